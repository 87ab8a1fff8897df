#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/match/Position.h"
#include "game/match/Random.h"

// Whole matches between computer seats on the rules alone: no animation, no delays, no room. The
// simulator, the benchmarks and the rule signature tests play through here, on the same rule
// functions the match screen calls.
namespace ludo::match {

// How a seat chooses among several movable pawns.
enum class Policy : std::uint8_t {
    Heuristic,  // the computer seats' own choice: the best-scoring pawn (level normal)
    Random,     // uniform among the movable pawns, for comparisons with other engines
    Hard,       // the hard level: a search over the dice (Search.h)
};
inline constexpr int kPolicyCount = 3;

const char* PolicyName(Policy p);  // "heuristic", "random", "hard"

struct MatchSetup {
    Mode mode = Mode::Classic;
    int players = 4;                          // 2, 3 or 4
    std::array<Policy, kSeatCount> policy{};  // per seat (by seat number)
    bool checkInvariants = true;              // run the whole-board check after every move
    bool timeDecisions = false;  // measure each choice among several pawns (costs a clock read)
    int maxRolls = 20000;        // a match still running after this many rolls is reported

    void SetPolicy(Policy p) { policy.fill(p); }
};

// Processor time spent on choices among several pawns, per policy (the thread clock's own reading,
// about half a microsecond on Linux, included).
struct DecisionTime {
    std::int64_t count = 0;
    std::int64_t totalNs = 0;
    std::int64_t maxNs = 0;

    void Add(std::int64_t ns) {
        ++count;
        totalNs += ns;
        if (ns > maxNs) maxNs = ns;
    }
    void Merge(const DecisionTime& o) {
        count += o.count;
        totalNs += o.totalNs;
        if (o.maxNs > maxNs) maxNs = o.maxNs;
    }
};

struct MatchRecord {
    int rolls = 0;
    int turns = 0;
    int captures = 0;      // pawns sent back to their yards
    int blocksFormed = 0;
    int stalls = 0;        // 1 when the match ended because no seat could ever move again
    int boardTurn = 0;
    // Seats in finishing order; entries beyond `placed` are -1.
    std::array<std::int8_t, kSeatCount> finishingOrder{-1, -1, -1, -1};
    int placed = 0;
    std::optional<std::string> broken;                   // the first broken invariant, if any
    std::array<DecisionTime, kPolicyCount> decisions{};  // filled when the setup times decisions
};

// Processor time of the calling thread in nanoseconds: the cost of work itself, not the time other
// programs or threads took the core from it.
std::int64_t ThreadNanoseconds();

// Plays one match. The board turn is drawn first from `random`; seat 0 moves first.
MatchRecord PlayHeadlessMatch(const MatchSetup& setup, RandomSource& random);

}  // namespace ludo::match
