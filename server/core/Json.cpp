#include "server/core/Json.h"

#include <cmath>

namespace ludo::server {

namespace {

Error Invalid(const char* field, const char* what) {
    return BadRequest("invalid_field", std::string("field \"") + field + "\" " + what);
}
Error Missing(const char* field) { return BadRequest("missing_field", std::string("missing field \"") + field + "\""); }

// The field's value, or nullptr when absent (or when `obj` is not an object at all).
const Json* Find(const Json& obj, const char* field) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(field);
    return it == obj.end() ? nullptr : &*it;
}

Result<std::int64_t> CheckedInt(const Json& v, const char* field, std::int64_t min, std::int64_t max) {
    if (!v.is_number_integer()) return Invalid(field, "must be an integer");
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return Invalid(field, "is out of range");
    const auto n = v.get<std::int64_t>();
    if (n < min || n > max) return Invalid(field, "is out of range");
    return n;
}

Result<std::string> CheckedString(const Json& v, const char* field, std::size_t maxLen, bool allowEmpty) {
    if (!v.is_string()) return Invalid(field, "must be a text");
    const auto& s = v.get_ref<const std::string&>();
    if (s.empty() && !allowEmpty) return Invalid(field, "must not be empty");
    if (s.size() > maxLen)
        return BadRequest("invalid_field",
                          std::string("field \"") + field + "\" is longer than " + std::to_string(maxLen) + " bytes");
    if (!IsCleanText(s)) return Invalid(field, "holds control characters");
    return s;
}

}  // namespace

bool WithinDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

Result<Json> ParseObject(std::string_view text, int maxDepth) {
    if (!WithinDepth(text, maxDepth))
        return BadRequest("malformed_json", "the JSON nests deeper than " + std::to_string(maxDepth) + " levels");
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return BadRequest("malformed_json", "the body is not valid JSON");
    if (!j.is_object()) return BadRequest("malformed_json", "the body must be a JSON object");
    return j;
}

Result<std::string> GetString(const Json& obj, const char* field, std::size_t maxLen, bool allowEmpty) {
    const Json* v = Find(obj, field);
    if (!v) return Missing(field);
    return CheckedString(*v, field, maxLen, allowEmpty);
}

Result<std::string> GetOptString(const Json& obj, const char* field, std::size_t maxLen, std::string fallback) {
    const Json* v = Find(obj, field);
    if (!v) return fallback;
    return CheckedString(*v, field, maxLen, true);
}

Result<bool> GetBool(const Json& obj, const char* field, std::optional<bool> fallback) {
    const Json* v = Find(obj, field);
    if (!v) {
        if (fallback) return *fallback;
        return Missing(field);
    }
    if (!v->is_boolean()) return Invalid(field, "must be true or false");
    return v->get<bool>();
}

Result<std::int64_t> GetInt(const Json& obj, const char* field, std::int64_t min, std::int64_t max) {
    const Json* v = Find(obj, field);
    if (!v) return Missing(field);
    return CheckedInt(*v, field, min, max);
}

Result<std::int64_t> GetOptInt(const Json& obj, const char* field, std::int64_t min, std::int64_t max,
                               std::int64_t fallback) {
    const Json* v = Find(obj, field);
    if (!v) return fallback;
    return CheckedInt(*v, field, min, max);
}

Result<double> GetNumber(const Json& obj, const char* field, double min, double max) {
    const Json* v = Find(obj, field);
    if (!v) return Missing(field);
    if (!v->is_number()) return Invalid(field, "must be a number");
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < min || d > max) return Invalid(field, "is out of range");
    return d;
}

Result<const Json*> GetObject(const Json& obj, const char* field, bool required) {
    const Json* v = Find(obj, field);
    if (!v) {
        if (required) return Missing(field);
        return static_cast<const Json*>(nullptr);
    }
    if (!v->is_object()) return Invalid(field, "must be an object");
    return v;
}

Result<const Json*> GetArray(const Json& obj, const char* field, bool required) {
    const Json* v = Find(obj, field);
    if (!v) {
        if (required) return Missing(field);
        return static_cast<const Json*>(nullptr);
    }
    if (!v->is_array()) return Invalid(field, "must be a list");
    return v;
}

Result<std::int64_t> GetIntOrText(const Json& obj, const char* field, std::int64_t min, std::int64_t max) {
    const Json* v = Find(obj, field);
    if (!v || !v->is_string()) return GetInt(obj, field, min, max);
    // Decimal digits with an optional minus only: no spaces, no '+', no hexadecimal.
    const auto& s = v->get_ref<const std::string&>();
    const std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() == start || s.size() - start > 18) return Invalid(field, "must be an integer");
    std::int64_t n = 0;
    for (std::size_t i = start; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return Invalid(field, "must be an integer");
        n = n * 10 + (s[i] - '0');
    }
    if (start) n = -n;
    if (n < min || n > max) return Invalid(field, "is out of range");
    return n;
}

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string ErrorBody(const Error& e) { return Dump(Json{{"error", {{"code", e.code}, {"message", e.message}}}}); }

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;  // a continuation byte first, C0/C1 (always overlong) or F5..FF
        }
        if (s.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

bool IsCleanText(std::string_view s) {
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) return false;
    }
    return IsValidUtf8(s);
}

}  // namespace ludo::server
