#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/core/Result.h"

namespace ludo::server {

// Must run once before any other function here (it is cheap to call again).
bool InitCrypto();

// `bytes` random bytes as URL-safe base64 without padding.
std::string RandomToken(std::size_t bytes = 32);
// Random upper-case hexadecimal text of `digits` characters (account ids, room names).
std::string RandomHex(std::size_t digits);

// SHA-256 of a token as hex: what the database keeps instead of the token.
std::string HashToken(std::string_view token);

// Argon2id cost. The defaults are libsodium's "interactive" limits; tests use the minimum.
struct PasswordCost {
    unsigned long long ops = 2;
    std::size_t memBytes = 64u * 1024u * 1024u;
};
PasswordCost MinimumPasswordCost();

Result<std::string> HashPassword(std::string_view password, const PasswordCost& cost);
bool VerifyPassword(const std::string& hash, std::string_view password);

std::string Base64UrlEncode(std::string_view bytes);
Result<std::string> Base64UrlDecode(std::string_view text);

// HMAC-SHA-256 of `message` under `key`, and a comparison of MACs in constant time.
std::string HmacSha256(std::string_view key, std::string_view message);
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace ludo::server
