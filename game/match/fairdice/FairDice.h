#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Provably fair rolls of an online match (docs/fair-dice.md says the construction in full).
//
// The room's server keeps a secret seed and shows its hash when the match starts; every member
// device adds a contribution before the first roll; roll n of the match is HMAC-SHA-256 under a
// key made of the seed and every contribution, rejection-sampled into 1..6. The seed is revealed
// when the match ends, and anyone can then recompute every roll.
namespace ludo::match::fair {

// Seeds and contributions are 32 bytes, written as 64 lower-case hexadecimal digits.
inline constexpr std::size_t kSecretBytes = 32;
inline constexpr std::size_t kSecretHexDigits = 2 * kSecretBytes;

// Texts that are one seed or contribution: exactly 64 digits of 0-9 a-f.
bool IsSecretText(std::string_view text);

// 32 fresh random bytes from the operating system, as hexadecimal text.
std::string NewSecret();

// The commitment shown at the start: SHA-256 of the seed's 32 bytes, as 64 hexadecimal digits.
std::string SeedHash(std::string_view seedHex);

struct Contribution {
    std::string playerId;  // the member's account id
    std::string value;     // IsSecretText
};

// Everything a roll is derived from; computing it once makes each roll one HMAC.
class DiceKey {
public:
    // Nothing when the seed or a contribution is not a secret text. The order of `contributions`
    // does not matter: they are taken in byte order of the player id.
    static std::optional<DiceKey> Make(std::string_view seedHex, std::vector<Contribution> contributions);

    // Roll `index` (0 for the match's first roll, of any seat), 1 to 6.
    int Roll(std::uint64_t index) const;

    const std::array<std::uint8_t, 32>& bytes() const { return key_; }

private:
    std::array<std::uint8_t, 32> key_{};
};

// One roll as it was played, in the order of the match.
struct PlayedRoll {
    std::string seat;  // the seat's player id, for the message
    int value = 0;
};

struct Verification {
    bool ok = false;
    std::size_t rolls = 0;  // rolls looked at
    // The first roll that does not check out (0-based), when the seed itself did.
    std::optional<std::size_t> failingRoll;
    std::string message;  // for the player: "All 412 rolls of this match check out", or why not
};

// Recomputes every played roll from the revealed seed and the contributions and compares.
Verification Verify(std::string_view seedHash, std::string_view seedHex, const std::vector<Contribution>& contributions,
                    const std::vector<PlayedRoll>& rolls);

}  // namespace ludo::match::fair
