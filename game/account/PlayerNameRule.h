#pragma once

// The rule every player name follows, shared by the client's name editor and the server's check
// (header only, so ludo-server can apply it without linking the client).
//
// A name is 3 to 20 characters (UTF-8 code points): ASCII letters and digits, letters of other
// scripts (any code point from U+00A0), and the marks ' ', '_', '-', '.', '\''. Spaces neither lead,
// trail nor come two in a row. Everything else (control characters, ';' that the room protocol
// splits at, '<' '>' of markup, other symbols) is refused, so a name shows the same on every device.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::names {

inline constexpr std::size_t kMinLength = 3;
inline constexpr std::size_t kMaxLength = 20;

namespace detail {
// Length of the UTF-8 sequence at text[i] and its code point; 0 when it is not valid UTF-8.
inline std::size_t Decode(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c >> 6) != 0x2) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;  // overlong, surrogate
    return n;
}
inline bool Allowed(char32_t cp) {
    if (cp >= 0xA0) return true;
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) return true;
    return cp == ' ' || cp == '_' || cp == '-' || cp == '.' || cp == '\'';
}
}  // namespace detail

// Why the name is refused, as the editor shows it; nothing when it may be used.
inline std::optional<std::string> Problem(std::string_view name) {
    std::size_t count = 0;
    char32_t previous = 0;
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        const std::size_t n = detail::Decode(name, i, cp);
        if (n == 0) return "The name is not valid text";
        if (!detail::Allowed(cp)) return "Use letters, digits, spaces and _ - . ' only";
        if (cp == ' ' && (count == 0 || previous == ' ')) return "No space at the start or two in a row";
        previous = cp;
        ++count;
        i += n;
    }
    if (previous == ' ') return "No space at the end";
    if (count < kMinLength) return "The name needs at least 3 characters";
    if (count > kMaxLength) return "The name may have at most 20 characters";
    return std::nullopt;
}

// A name from elsewhere (a social account) made to follow the rule: refused characters dropped,
// spaces tidied, cut after 20 characters; "" when fewer than 3 remain.
inline std::string Fit(std::string_view name) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size() && count < kMaxLength;) {
        char32_t cp = 0;
        std::size_t n = detail::Decode(name, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        if (detail::Allowed(cp) && !(cp == ' ' && (out.empty() || out.back() == ' '))) {
            out.append(name.substr(i, n));
            ++count;
        }
        i += n;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return Problem(out) ? std::string() : out;
}

}  // namespace ludo::names
