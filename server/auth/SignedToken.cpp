#include "server/auth/SignedToken.h"

#include "server/auth/Crypto.h"

namespace ludo::server {

std::string SignToken(const Json& claims, const std::string& key) {
    std::string payload = Base64UrlEncode(Dump(claims));
    return payload + "." + Base64UrlEncode(HmacSha256(key, payload));
}

Result<Json> VerifyToken(const std::string& token, const std::string& key, const std::string& audience,
                         std::int64_t nowMs) {
    auto dot = token.find('.');
    if (dot == std::string::npos || token.size() > 4096) return Unauthorized("malformed token");
    std::string payload = token.substr(0, dot);
    auto mac = Base64UrlDecode(token.substr(dot + 1));
    if (!mac.ok() || !ConstantTimeEqual(*mac, HmacSha256(key, payload))) return Unauthorized("bad token signature");
    auto text = Base64UrlDecode(payload);
    if (!text.ok()) return Unauthorized("malformed token");
    auto claims = ParseObject(*text);
    if (!claims.ok()) return Unauthorized("malformed token");
    const Json& c = *claims;
    auto aud = GetString(c, "aud", 256);
    if (!aud.ok() || *aud != audience) return Unauthorized("token is not for this use");
    auto exp = GetInt(c, "exp", 0, INT64_MAX);
    if (!exp.ok() || *exp <= nowMs) return Unauthorized("token expired");
    return claims;
}

}  // namespace ludo::server
