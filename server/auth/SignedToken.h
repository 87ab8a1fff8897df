#pragma once

#include <cstdint>
#include <string>

#include "server/core/Json.h"

namespace ludo::server {

// A compact signed token: base64url(claims JSON) "." base64url(HMAC-SHA-256). The claims must
// hold "exp" (UTC milliseconds) and "aud" (what the token is for); Verify checks both.
std::string SignToken(const Json& claims, const std::string& key);
Result<Json> VerifyToken(const std::string& token, const std::string& key, const std::string& audience,
                         std::int64_t nowMs);

}  // namespace ludo::server
