#include "game/match/Random.h"

#include <cassert>

namespace ludo::match {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

int RandomSource::Range(int lo, int hiExclusive) {
    assert(hiExclusive > lo);
    return UniformRange(*this, lo, hiExclusive);
}

float RandomSource::RangeFloat(float lo, float hi) {
    if (hi < lo) {
        const float t = lo;
        lo = hi;
        hi = t;
    }
    // 24 random bits: every representable step of a float in [0, 1].
    const float unit = static_cast<float>(NextBits() >> 40) / static_cast<float>(1 << 24);
    const float v = lo + (hi - lo) * unit;
    // Rounding in the sum could land just above the upper bound.
    return v > hi ? hi : v;
}

SeededRandom::SeededRandom(std::uint64_t seed) {
    // SplitMix advances the seed through its reference, so each word comes from a different step.
    for (auto& word : s_) word = SplitMix(seed);
}

void SeededRandom::SetState(const State& s) {
    for (std::size_t i = 0; i < 4; ++i) s_[i] = s[i];
    // The all-zero state is xoshiro's one fixed point: it would give zeros for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint64_t SeriesSeed(std::uint64_t seed, std::uint64_t n) {
    std::uint64_t x = seed ^ (n * 0xD1B54A32D192ED03ULL);
    return SplitMix(x);
}

}  // namespace ludo::match
