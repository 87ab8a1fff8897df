#pragma once

#include <array>
#include <cstdint>

namespace ludo::match {

// Where the rules get their chance from. Injected everywhere a rule draws, so a seed replays a
// match. Draws follow the game's convention: whole numbers from the lower bound up to but not
// including the upper bound.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // 64 uniformly distributed bits.
    virtual std::uint64_t NextBits() = 0;

    // Uniform in [lo, hiExclusive); hiExclusive must be greater than lo.
    int Range(int lo, int hiExclusive);
    // Uniform in [lo, hi] (either order; equal bounds give that value).
    float RangeFloat(float lo, float hi);
};

// Uniform in [lo, hiExclusive) from any generator with NextBits(): Lemire's multiply-and-reject,
// exactly uniform, one multiplication in the common case. Inline so that loops over a concrete
// generator (whole simulated matches, rollouts) make no call per draw.
template <typename Generator>
inline int UniformRange(Generator& g, int lo, int hiExclusive) {
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    const auto span32 = static_cast<std::uint32_t>(span);
    std::uint64_t product = (g.NextBits() >> 32) * span32;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span32) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span32) % span32;
        while (low < threshold) {
            product = (g.NextBits() >> 32) * span32;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return lo + static_cast<int>(product >> 32);
}

// xoshiro256** seeded through splitmix64: fast, small, and the same sequence on every platform.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    std::uint64_t NextBits() override {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    // The generator's whole state: a source set to a state it gave goes on with the same sequence
    // (a saved match continues its draws).
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void SetState(const State& s);

private:
    static constexpr std::uint64_t Rotl(std::uint64_t x, int k) {
        return (x << k) | (x >> (64 - k));
    }
    std::uint64_t s_[4];
};

// A seed for the n-th item of a seeded series (match n of a simulation run), independent of the
// order in which items are played, so results do not depend on the thread count.
std::uint64_t SeriesSeed(std::uint64_t seed, std::uint64_t n);

}  // namespace ludo::match
