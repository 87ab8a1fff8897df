/*
 * Parses request bodies, reads typed fields from them and builds the JSON text of an error answer.
 * ParseObject comes first, and the readers look fields up in the object it returns. The readers
 * that return a Result test presence and type before limits, and hand the first failure back as a
 * 400 error. GetOptString differs: it reports no reason and applies no limits.
 */
#include "server/core/Json.h"

#include <cmath>

namespace ludo::server {

Result<Json> ParseObject(std::string_view text) {
    // With exceptions off, a parse failure comes back as a discarded value. It is tested before
    // the object check so that broken JSON gets its own message.
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return BadRequest("malformed_json", "the body is not valid JSON");
    if (!j.is_object()) return BadRequest("malformed_json", "the body must be a JSON object");
    return j;
}

Result<std::string> GetString(const Json& obj, const char* field, std::size_t maxLen, bool allowEmpty) {
    auto it = obj.find(field);
    if (it == obj.end()) return BadRequest("missing_field", std::string("missing field \"") + field + "\"");
    if (!it->is_string()) return BadRequest("invalid_field", std::string("field \"") + field + "\" must be a text");
    const auto& s = it->get_ref<const std::string&>();
    if (s.empty() && !allowEmpty)
        return BadRequest("invalid_field", std::string("field \"") + field + "\" must not be empty");
    // The limit counts bytes, not characters: "é" in UTF-8 uses up two of maxLen.
    if (s.size() > maxLen)
        return BadRequest("invalid_field", std::string("field \"") + field + "\" is longer than " +
                                               std::to_string(maxLen) + " bytes");
    if (!IsCleanText(s))
        return BadRequest("invalid_field", std::string("field \"") + field + "\" holds control characters");
    return s;
}

// An absent field and one of the wrong type both give nullopt. Length and control characters are
// not checked here, so a caller that needs those limits must apply them.
std::optional<std::string> GetOptString(const Json& obj, const char* field) {
    auto it = obj.find(field);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

Result<std::int64_t> GetInt(const Json& obj, const char* field, std::int64_t min, std::int64_t max) {
    auto it = obj.find(field);
    if (it == obj.end()) return BadRequest("missing_field", std::string("missing field \"") + field + "\"");
    if (!it->is_number_integer())
        return BadRequest("invalid_field", std::string("field \"") + field + "\" must be an integer");
    // Large positive integers are held as unsigned, and casting 9223372036854775808 to int64 would
    // make it negative. Clamping to INT64_MAX keeps it on the high side of the range check.
    std::int64_t v = it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                         ? INT64_MAX
                         : it->get<std::int64_t>();
    if (v < min || v > max)
        return BadRequest("invalid_field", std::string("field \"") + field + "\" is out of range");
    return v;
}

Result<double> GetNumber(const Json& obj, const char* field, double min, double max) {
    auto it = obj.find(field);
    if (it == obj.end()) return BadRequest("missing_field", std::string("missing field \"") + field + "\"");
    if (!it->is_number()) return BadRequest("invalid_field", std::string("field \"") + field + "\" must be a number");
    double v = it->get<double>();
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(v) || v < min || v > max)
        return BadRequest("invalid_field", std::string("field \"") + field + "\" is out of range");
    return v;
}

Result<std::int64_t> GetIntOrText(const Json& obj, const char* field, std::int64_t min, std::int64_t max) {
    auto it = obj.find(field);
    if (it != obj.end() && it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        std::size_t used = 0;
        long long v = 0;
        try {
            v = std::stoll(s, &used);
        } catch (...) {
            used = 0;
        }
        // stoll stops at the first character it cannot use: "12abc" gives used = 2 against a size
        // of 5 and is refused. Empty or overflowing text throws and arrives here with used = 0.
        if (used == 0 || used != s.size())
            return BadRequest("invalid_field", std::string("field \"") + field + "\" must be an integer");
        if (v < min || v > max)
            return BadRequest("invalid_field", std::string("field \"") + field + "\" is out of range");
        return static_cast<std::int64_t>(v);
    }
    return GetInt(obj, field, min, max);
}

std::string ErrorBody(const Error& e) {
    Json j = {{"error", {{"code", e.code}, {"message", e.message}}}};
    return j.dump();
}

bool IsCleanText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) return false;
            ++i;
            continue;
        }
        // n is how many continuation bytes the lead byte announces: 0xC3 gives 1, 0xE2 gives 2,
        // 0xF0 gives 3. A stray continuation byte gives 0 and is refused, as is a sequence cut off
        // by the end of the text.
        std::size_t n = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : 0;
        if (n == 0 || i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        }
        i += n + 1;
    }
    return true;
}

}  // namespace ludo::server
