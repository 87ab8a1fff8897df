/*
 * Converts text to and from URL form, splits query strings and escapes text for HTML. ParseQuery
 * cuts the raw query first and passes the pieces to UrlDecode, so an encoded separator inside a
 * value does not split it. None of these functions reports an error; odd input still gives a
 * result.
 */
#include "server/core/Url.h"

namespace ludo::server {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string UrlDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            // "a+b%21" becomes "a b!", while "100%" and "%zz" pass through unchanged because two
            // hex digits must follow the percent sign.
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 &&
                   HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string UrlEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned here: a negative char would make c >> 4 a negative index into
    // hex. '/' (0x2F) becomes "%2F" and a space "%20", not '+'.
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    while (!query.empty()) {
        auto amp = query.find('&');
        auto part = query.substr(0, amp);
        // Only the first '=' separates, so "a=b=c" gives a the value "b=c". A part without '='
        // gets an empty value, and empty parts, as in "a=1&&b=2", are skipped.
        auto eq = part.find('=');
        if (!part.empty()) {
            if (eq == std::string_view::npos) out[UrlDecode(part)] = "";
            else out[UrlDecode(part.substr(0, eq))] = UrlDecode(part.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

std::string HtmlEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace ludo::server
