#include "game/match/fairdice/FairDice.h"

#include <algorithm>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace ludo::match::fair {

namespace {

// The first line of the key's message: a later construction gets another one.
constexpr std::string_view kKeyLabel = "ludo-dice-1";
// Bytes below 252 = 42 × 6 map to 1..6 evenly; the four above are thrown away.
constexpr unsigned kAcceptBelow = 252;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::array<std::uint8_t, kSecretBytes> Bytes(std::string_view hex) {
    std::array<std::uint8_t, kSecretBytes> out{};
    for (std::size_t i = 0; i < kSecretBytes; ++i)
        out[i] = static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    return out;
}

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

std::array<std::uint8_t, 32> Mac(const std::uint8_t* key, std::size_t keyLen, std::string_view message) {
    std::array<std::uint8_t, 32> out{};
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key, static_cast<int>(keyLen), reinterpret_cast<const unsigned char*>(message.data()),
              message.size(), out.data(), &len) ||
        len != out.size())
        throw std::runtime_error("HMAC-SHA-256 failed");
    return out;
}

}  // namespace

bool IsSecretText(std::string_view text) {
    return text.size() == kSecretHexDigits && std::all_of(text.begin(), text.end(), [](char c) { return HexDigit(c) >= 0; });
}

std::string NewSecret() {
    std::array<unsigned char, kSecretBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("the operating system gave no random bytes");
    return Hex(bytes.data(), bytes.size());
}

std::string SeedHash(std::string_view seedHex) {
    const auto seed = Bytes(seedHex);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!IsSecretText(seedHex) || !EVP_Digest(seed.data(), seed.size(), digest, &len, EVP_sha256(), nullptr))
        return {};
    return Hex(digest, len);
}

std::optional<DiceKey> DiceKey::Make(std::string_view seedHex, std::vector<Contribution> contributions) {
    if (!IsSecretText(seedHex)) return std::nullopt;
    std::sort(contributions.begin(), contributions.end(),
              [](const Contribution& a, const Contribution& b) { return a.playerId < b.playerId; });
    std::string message(kKeyLabel);
    for (const auto& c : contributions) {
        if (!IsSecretText(c.value) || c.playerId.empty()) return std::nullopt;
        message += '\n';
        message += c.playerId;
        message += ' ';
        message += c.value;
    }
    const auto seed = Bytes(seedHex);
    DiceKey key;
    key.key_ = Mac(seed.data(), seed.size(), message);
    return key;
}

int DiceKey::Roll(std::uint64_t index) const {
    // A block rejects all 32 of its bytes with probability (4/256)^32: the next block follows.
    for (std::uint64_t block = 0;; ++block) {
        const auto bytes = Mac(key_.data(), key_.size(), "roll " + std::to_string(index) + " " + std::to_string(block));
        for (std::uint8_t b : bytes)
            if (b < kAcceptBelow) return b % 6 + 1;
    }
}

Verification Verify(std::string_view seedHash, std::string_view seedHex, const std::vector<Contribution>& contributions,
                    const std::vector<PlayedRoll>& rolls) {
    Verification v;
    v.rolls = rolls.size();
    if (!IsSecretText(seedHex) || SeedHash(seedHex) != seedHash) {
        v.message = "The revealed seed does not match the hash shown at the start of the match";
        return v;
    }
    const auto key = DiceKey::Make(seedHex, contributions);
    if (!key) {
        v.message = "A contribution of this match is not 64 hexadecimal digits";
        return v;
    }
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        const int expected = key->Roll(i);
        if (rolls[i].value != expected) {
            v.failingRoll = i;
            v.message = "Roll " + std::to_string(i + 1) + " of " + std::to_string(rolls.size()) + " (" + rolls[i].seat +
                        ") was a " + std::to_string(rolls[i].value) + ", but the seed gives a " +
                        std::to_string(expected);
            return v;
        }
    }
    v.ok = true;
    v.message = "All " + std::to_string(rolls.size()) + " rolls of this match check out";
    return v;
}

}  // namespace ludo::match::fair
