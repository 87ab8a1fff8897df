#include "game/match/HeadlessMatch.h"

#include <ctime>

#include "game/match/MatchFlow.h"
#include "game/match/PawnRules.h"
#include "game/match/Search.h"
#include "game/match/TurnRules.h"

namespace ludo::match {

const char* PolicyName(Policy p) {
    switch (p) {
        case Policy::Heuristic:
            return "heuristic";
        case Policy::Random:
            return "random";
        case Policy::Hard:
            return "hard";
    }
    return "?";
}

std::int64_t ThreadNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

namespace {

template <typename Generator>
PawnId Choose(const Position& pos, const TurnState& turn, int roll, Policy policy,
              Generator& random) {
    switch (policy) {
        case Policy::Heuristic:
            return BestScoringPawn(pos, turn, roll);
        case Policy::Random:
            return turn.botPawns[UniformRange(random, 0, turn.botPawnCount)];
        case Policy::Hard:
            return SearchBestMove(pos, turn, roll).pawn;
    }
    return kNoPawn;
}

// One body for every generator: with the concrete seeded generator every draw is inlined.
template <typename Generator>
MatchRecord Play(const MatchSetup& setup, Generator& random) {
    MatchRecord record;
    record.boardTurn = UniformRange(random, 0, kSeatCount);
    Position pos = Position::Start(setup.mode, record.boardTurn, SeatsForPlayers(setup.players));
    for (SeatState& s : pos.seats) s.isComputer = true;
    TurnState turn;
    MatchFlow flow(pos, /*localSeat=*/-1);

    const auto fail = [&](std::string why) {
        if (!record.broken) record.broken = std::move(why);
    };

    while (!flow.IsGameFinished()) {
        ++record.turns;
        BeginTurn(turn);
        bool turnGoesOn = true;
        bool moved = false;
        while (turnGoesOn) {
            if (record.rolls >= setup.maxRolls) {
                fail("match did not end within " + std::to_string(setup.maxRolls) + " rolls");
                return record;
            }
            ++record.rolls;
            BeginRoll(turn);
            const int roll = UniformRange(random, 1, 7);  // the dice's own draw (RollDiceValue)
            HighlightDecision d = FindMovablePawns(pos, turn, roll);
            if (d.outcome == HighlightOutcome::ComputerChoice) {
                const Policy policy = setup.policy[static_cast<std::size_t>(pos.currentSeat)];
                if (setup.timeDecisions) {
                    const std::int64_t began = ThreadNanoseconds();
                    d.pawn = Choose(pos, turn, roll, policy, random);
                    record.decisions[static_cast<std::size_t>(policy)].Add(ThreadNanoseconds() - began);
                } else {
                    d.pawn = Choose(pos, turn, roll, policy, random);
                }
            }
            if (d.pawn == kNoPawn) break;  // third six or nothing movable: the turn ends
            moved = true;

            const MoveEnd end = MakeWholeMove(pos, turn, d.pawn, /*decidesHere=*/true);
            record.captures += end.capturedCount;
            record.blocksFormed += end.blockFormedWith != kNoPawn;
            if (setup.checkInvariants) {
                if (auto why = CheckInvariants(pos)) fail(*why);
                if (pos.mode != Mode::Master && end.blockFormedWith != kNoPawn)
                    fail("a block formed outside Master");
            }
            switch (end.next) {
                case TurnContinuation::RollAgain: break;
                case TurnContinuation::SeatFinished:
                    flow.FinishedGame();
                    turnGoesOn = false;
                    break;
                case TurnContinuation::EndTurnAfterDelay: turnGoesOn = false; break;
                case TurnContinuation::None:
                case TurnContinuation::WaitForTimer:
                    fail(std::string("a computer turn was left with no way to go on: ") +
                         ContinuationName(end.next));
                    return record;
            }
        }
        // A stalled match shows first as a turn without a move; checking only then is enough.
        if (!moved && !flow.IsGameFinished() && IsStalled(pos)) {
            ++record.stalls;
            flow.FinishStalled();
        }
        flow.PassTurn();
    }
    for (int seat : flow.playersFinished())
        record.finishingOrder[record.placed++] = static_cast<std::int8_t>(seat);
    if (record.placed != setup.players) fail("finishing order is incomplete");
    return record;
}

// The same match where no blocks exist (every mode but Master), on the one-pass move and the
// movable-pawn mask: what FindMovablePawns and MakeWholeMove do, without the screen's bookkeeping
// that nobody here reads. The draws and their order are those of Play, so a seed plays the same
// match either way.
template <typename Generator>
MatchRecord PlayWithoutBlocks(const MatchSetup& setup, Generator& random) {
    MatchRecord record;
    record.boardTurn = UniformRange(random, 0, kSeatCount);
    Position pos = Position::Start(setup.mode, record.boardTurn, SeatsForPlayers(setup.players));
    for (SeatState& s : pos.seats) s.isComputer = true;
    TurnState turn;
    MatchFlow flow(pos, /*localSeat=*/-1);
    // The seat after each seat (NextSeatInTurn), which changes only when a seat finishes.
    std::array<std::int8_t, kSeatCount> following{};
    const auto findFollowing = [&] {
        for (int s = 0; s < kSeatCount; ++s)
            following[static_cast<std::size_t>(s)] =
                static_cast<std::int8_t>(NextSeatInTurn(pos, s));
    };
    findFollowing();

    const auto fail = [&](std::string why) {
        if (!record.broken) record.broken = std::move(why);
    };

    while (!flow.IsGameFinished()) {
        ++record.turns;
        BeginTurn(turn);
        bool moved = false;
        for (;;) {
            if (record.rolls >= setup.maxRolls) {
                fail("match did not end within " + std::to_string(setup.maxRolls) + " rolls");
                return record;
            }
            ++record.rolls;
            const int roll = UniformRange(random, 1, 7);  // the dice's own draw (RollDiceValue)
            if (!NoteRoll(turn, roll)) break;             // the third six in a row ends the turn
            const unsigned mask = MovablePawnMask(pos, roll);
            if (mask == 0) break;  // nothing movable: the turn ends
            const detail::MaskFacts& facts = detail::kMaskFacts[mask];
            const int first = MakePawn(pos.currentSeat, 0);
            PawnId pawn = static_cast<PawnId>(first + facts.last);
            if (facts.count > 1) {
                const Policy policy = setup.policy[static_cast<std::size_t>(pos.currentSeat)];
                if (policy == Policy::Random && !setup.timeDecisions) {
                    pawn = static_cast<PawnId>(first + facts.index[static_cast<std::size_t>(
                                                           UniformRange(random, 0, facts.count))]);
                } else {
                    NoteMovablePawns(pos, turn, mask);
                    if (setup.timeDecisions) {
                        const std::int64_t began = ThreadNanoseconds();
                        pawn = Choose(pos, turn, roll, policy, random);
                        record.decisions[static_cast<std::size_t>(policy)].Add(ThreadNanoseconds() -
                                                                               began);
                    } else {
                        pawn = Choose(pos, turn, roll, policy, random);
                    }
                }
            }
            moved = true;

            int captured = 0;
            const TurnContinuation next =
                MoveWithoutBlocks(pos, turn, pawn, [&captured](PawnId) { ++captured; });
            record.captures += captured;
            if (setup.checkInvariants) {
                if (auto why = CheckInvariants(pos)) fail(*why);
            }
            if (next == TurnContinuation::RollAgain) continue;
            if (next == TurnContinuation::SeatFinished) {
                flow.FinishedGame();
                findFollowing();
            }
            break;
        }
        // A stalled match shows first as a turn without a move; checking only then is enough.
        if (!moved && !flow.IsGameFinished() && IsStalled(pos)) {
            ++record.stalls;
            flow.FinishStalled();
        }
        // MatchFlow::PassTurn by the table: while the match goes on, two or more seats play.
        if (flow.IsGameFinished()) break;
        const int nextSeat = following[static_cast<std::size_t>(pos.currentSeat)];
        if (nextSeat >= 0) pos.currentSeat = nextSeat;
    }
    for (int seat : flow.playersFinished())
        record.finishingOrder[record.placed++] = static_cast<std::int8_t>(seat);
    if (record.placed != setup.players) fail("finishing order is incomplete");
    return record;
}

template <typename Generator>
MatchRecord PlayMode(const MatchSetup& setup, Generator& random) {
    return setup.mode == Mode::Master ? Play(setup, random) : PlayWithoutBlocks(setup, random);
}

}  // namespace

MatchRecord PlayHeadlessMatch(const MatchSetup& setup, RandomSource& random) {
    if (auto* seeded = dynamic_cast<SeededRandom*>(&random)) return PlayMode(setup, *seeded);
    return PlayMode(setup, random);
}

}  // namespace ludo::match
