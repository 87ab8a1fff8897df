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

}  // namespace

MatchRecord PlayHeadlessMatch(const MatchSetup& setup, RandomSource& random) {
    if (auto* seeded = dynamic_cast<SeededRandom*>(&random)) return Play(setup, *seeded);
    return Play(setup, random);
}

}  // namespace ludo::match
