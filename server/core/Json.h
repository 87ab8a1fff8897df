#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/core/Result.h"

namespace ludo::server {

using Json = nlohmann::json;

// Outside JSON may nest at most this deep (objects and arrays), in every body and message: the
// library copies and compares values recursively, so depth is stack.
constexpr int kMaxJsonDepth = 32;

// Parses outside text; malformed JSON, nesting deeper than `maxDepth` and a top level that is
// not an object are "malformed_json" errors. Never throws.
Result<Json> ParseObject(std::string_view text, int maxDepth = kMaxJsonDepth);
// Whether the arrays and objects of `text` nest at most `maxDepth` deep (strings are skipped;
// the text need not be valid JSON).
bool WithinDepth(std::string_view text, int maxDepth);

// The typed field readers every request body and message goes through. A field of the wrong
// type is an "invalid_field" error (400) naming the field; a required field that is missing is
// "missing_field"; an optional one that is missing gives its fallback. Texts are checked with
// IsCleanText. None of them throws, whatever `obj` holds (it need not even be an object).
Result<std::string> GetString(const Json& obj, const char* field, std::size_t maxLen, bool allowEmpty = false);
Result<std::string> GetOptString(const Json& obj, const char* field, std::size_t maxLen, std::string fallback = {});
Result<bool> GetBool(const Json& obj, const char* field, std::optional<bool> fallback = std::nullopt);
Result<std::int64_t> GetInt(const Json& obj, const char* field, std::int64_t min, std::int64_t max);
Result<std::int64_t> GetOptInt(const Json& obj, const char* field, std::int64_t min, std::int64_t max,
                               std::int64_t fallback);
Result<double> GetNumber(const Json& obj, const char* field, double min, double max);
// An object or array field; a missing optional one reads as nullptr.
Result<const Json*> GetObject(const Json& obj, const char* field, bool required);
Result<const Json*> GetArray(const Json& obj, const char* field, bool required);

// Reads an integer field that the client may send as a JSON number or as decimal text
// (server-function parameters arrive both ways). The text is an optional '-' and digits only.
Result<std::int64_t> GetIntOrText(const Json& obj, const char* field, std::int64_t min, std::int64_t max);

// Serialises without ever throwing: a text that is not valid UTF-8 (it can only come from
// outside bytes put in by hand, such as a decoded address) has its bad bytes replaced.
std::string Dump(const Json& j);

// {"error": {"code": ..., "message": ...}}
std::string ErrorBody(const Error& e);

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);
// Valid UTF-8 holding no control character other than tab and newline (no NUL, no DEL).
bool IsCleanText(std::string_view s);

}  // namespace ludo::server
