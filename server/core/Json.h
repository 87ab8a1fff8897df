#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/core/Result.h"

namespace ludo::server {

using Json = nlohmann::json;

// Parses outside text; malformed JSON and a top level that is not an object are errors.
Result<Json> ParseObject(std::string_view text);

// Field readers for request bodies. A missing field, a field of the wrong type or a text longer
// than maxLen is a "bad_request" error naming the field.
Result<std::string> GetString(const Json& obj, const char* field, std::size_t maxLen, bool allowEmpty = false);
std::optional<std::string> GetOptString(const Json& obj, const char* field);
Result<std::int64_t> GetInt(const Json& obj, const char* field, std::int64_t min, std::int64_t max);
Result<double> GetNumber(const Json& obj, const char* field, double min, double max);

// Reads an integer field that the client may send as a JSON number or as decimal text
// (server-function parameters arrive both ways).
Result<std::int64_t> GetIntOrText(const Json& obj, const char* field, std::int64_t min, std::int64_t max);

// {"error": {"code": ..., "message": ...}}
std::string ErrorBody(const Error& e);

// True when every byte is valid UTF-8 and no control character other than tab occurs.
bool IsCleanText(std::string_view s);

}  // namespace ludo::server
