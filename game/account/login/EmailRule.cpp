#include "game/account/login/EmailRule.h"

#include <cstring>

namespace ludo {

namespace {

bool LowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool Word(char c) {
    return LowerOrDigit(c) || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool Digit(char c) { return c >= '0' && c <= '9'; }

bool PlainLocal(std::string_view local) {
    if (local.empty() || !LowerOrDigit(local.front()) || !LowerOrDigit(local.back())) return false;
    for (std::size_t i = 1; i < local.size(); ++i) {
        char c = local[i];
        if (c == '.') {
            if (i + 1 < local.size() && local[i + 1] == '.') return false;
        } else if (!Word(c) && !std::strchr("-!#$%&'*+/=?^`{}|~", c)) {
            return false;
        }
    }
    return true;
}

bool AddressLiteral(std::string_view d) {
    if (d.size() < 9 || d.front() != '[' || d.back() != ']') return false;
    d = d.substr(1, d.size() - 2);
    int groups = 0;
    while (true) {
        std::size_t n = 0;
        while (n < d.size() && Digit(d[n])) ++n;
        if (n < 1 || n > 3) return false;
        ++groups;
        d.remove_prefix(n);
        if (d.empty()) return groups == 4;
        if (d.front() != '.' || groups == 4) return false;
        d.remove_prefix(1);
    }
}

bool Domain(std::string_view d) {
    if (!d.empty() && d.front() == '[') return AddressLiteral(d);
    std::size_t lastDot = d.rfind('.');
    if (lastDot == std::string_view::npos) return false;
    std::string_view last = d.substr(lastDot + 1);
    if (last.size() < 2 || last.size() > 24 || !LowerOrDigit(last.front()) || !LowerOrDigit(last.back())) return false;
    for (char c : last)
        if (!LowerOrDigit(c) && c != '-') return false;
    std::string_view labels = d.substr(0, lastDot);
    while (true) {
        std::size_t dot = labels.find('.');
        std::string_view label = labels.substr(0, dot);
        if (label.empty() || !LowerOrDigit(label.front())) return false;
        for (char c : label)
            if (!Word(c) && c != '-') return false;
        if (dot == std::string_view::npos) return true;
        labels.remove_prefix(dot + 1);
    }
}

}  // namespace

bool IsValidEmail(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        // A quoted local part ends at a quote not escaped by a backslash, right before the at sign.
        for (std::size_t q = 2; q + 1 < text.size(); ++q)
            if (text[q] == '"' && text[q - 1] != '\\' && text[q + 1] == '@' && Domain(text.substr(q + 2))) return true;
        return false;
    }
    std::size_t at = text.find('@');
    if (at == std::string_view::npos) return false;
    return PlainLocal(text.substr(0, at)) && Domain(text.substr(at + 1));
}

}  // namespace ludo
