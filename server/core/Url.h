#pragma once

#include <map>
#include <string>
#include <string_view>

namespace ludo::server {

// Decodes %XX escapes and '+' (form encoding). Malformed escapes are kept as they are.
std::string UrlDecode(std::string_view s);
std::string UrlEncode(std::string_view s);
// "a=1&b=2" -> {a: 1, b: 2}; a repeated key keeps its last value.
std::map<std::string, std::string> ParseQuery(std::string_view query);
// Escapes text for an HTML page.
std::string HtmlEscape(std::string_view s);

}  // namespace ludo::server
