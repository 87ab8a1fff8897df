#pragma once

#include <array>
#include <cstdint>

namespace ludo::match {

// Where the rules get their chance from. Injected everywhere a rule draws, so a seed replays a match.
// Draws follow the game's convention: whole numbers from the lower bound up to but not including the
// upper bound.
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

// xoshiro256** seeded through splitmix64: fast, small, and the same sequence on every platform.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    std::uint64_t NextBits() override;

    // The generator's whole state: a source set to a state it gave goes on with the same sequence
    // (a saved match continues its draws).
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void SetState(const State& s);

private:
    std::uint64_t s_[4];
};

// A seed for the n-th item of a seeded series (match n of a simulation run), independent of the order
// in which items are played, so results do not depend on the thread count.
std::uint64_t SeriesSeed(std::uint64_t seed, std::uint64_t n);

}  // namespace ludo::match
