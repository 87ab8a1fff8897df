#pragma once

#include <string_view>

namespace ludo {

// The e-mail rule of the sign-in and sign-up forms, on the whole text: a quoted local part, or one
// that starts and ends with a lower-case letter or digit (dots never doubled); then a domain of
// lower-case labels whose last one has 2 to 24 characters, or an address literal [1.2.3.4].
// Letters of other scripts count as word characters (any byte of a multi-byte UTF-8 sequence).
bool IsValidEmail(std::string_view text);

}  // namespace ludo
