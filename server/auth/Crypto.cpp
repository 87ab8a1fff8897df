/*
 * Wraps libsodium for the rest of the server: random tokens, token and password hashes, base64url
 * text and message authentication. Tokens get a fast hash without salt, because they are random
 * and are looked up by their hash; passwords get the slow, salted Argon2id. The base64url pair
 * also carries the payload and MAC of signed tokens. InitCrypto has to succeed before the other
 * functions are used.
 */
#include "server/auth/Crypto.h"

#include <sodium.h>

#include <vector>

namespace ludo::server {

// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure, so a
// repeated call also counts as success.
bool InitCrypto() { return sodium_init() >= 0; }

std::string RandomToken(std::size_t bytes) {
    std::string raw(bytes, '\0');
    // Every 3 bytes become 4 characters, so 32 bytes give a token of 43 characters.
    randombytes_buf(raw.data(), raw.size());
    return Base64UrlEncode(raw);
}

std::string RandomHex(std::size_t digits) {
    static const char* hex = "0123456789ABCDEF";
    std::string out(digits, '0');
    for (auto& c : out) c = hex[randombytes_uniform(16)];
    return out;
}

std::string HashToken(std::string_view token) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    // Two digits for each of the 32 bytes plus the terminating NUL; the returned text has 64
    // characters.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

PasswordCost MinimumPasswordCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

// The result text holds the algorithm, the cost and a fresh salt beside the hash. VerifyPassword
// therefore needs no cost argument, and stored hashes still verify after the configured cost
// changes.
Result<std::string> HashPassword(std::string_view password, const PasswordCost& cost) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return Error{503, "hash_failed", "out of memory while hashing a password"};
    }
    return std::string(out);
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string Base64UrlEncode(std::string_view bytes) {
    const auto variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      variant);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

Result<std::string> Base64UrlDecode(std::string_view text) {
    // Decoding never yields more bytes than there are characters, so this buffer is large enough;
    // it is cut to the real length afterwards.
    std::string out(text.size(), '\0');
    std::size_t len = 0;
    // With a null end pointer the decoder fails on anything left over instead of stopping there,
    // so the whole text has to be valid.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
        return BadRequest("invalid_token", "malformed token");
    }
    out.resize(len);
    return out;
}

std::string HmacSha256(std::string_view key, std::string_view message) {
    unsigned char k[crypto_auth_hmacsha256_KEYBYTES] = {};
    // Keys of any length are folded to the MAC's key size by hashing.
    crypto_hash_sha256(k, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(), k);
    // The MAC is raw bytes and may contain zeros, so its length is passed explicitly.
    return std::string(reinterpret_cast<char*>(mac), sizeof mac);
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    // sodium_memcmp reads the same number of bytes from both sides, so the sizes have to match
    // first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ludo::server
