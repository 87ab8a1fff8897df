/*
 * Plays a match in two nested loops: the outer one runs once per turn, the inner one once per roll
 * until the turn ends. A roll goes through HighlightPawnsToMove, then Choose and MakeWholeMove if
 * a pawn can move, all working on one Position and one TurnState. MatchFlow refers to the same
 * Position, so a finish or a change of seat is seen by the next roll.
 */
#include "game/match/HeadlessMatch.h"

#include "game/match/Dice.h"
#include "game/match/MatchFlow.h"
#include "game/match/PawnRules.h"
#include "game/match/TurnRules.h"

namespace ludo::match {

namespace {

// The random policy spends a draw only when the outcome is ComputerChoice; otherwise the pawn
// already decided is used.
PawnId Choose(const HighlightDecision& d, const TurnState& turn, Policy policy,
              RandomSource& random) {
    if (policy == Policy::Random && d.outcome == HighlightOutcome::ComputerChoice)
        return turn.botPawns[random.Range(0, turn.botPawnCount)];
    return d.pawn;
}

}  // namespace

MatchRecord PlayHeadlessMatch(const MatchSetup& setup, RandomSource& random) {
    MatchRecord record;
    record.boardTurn = random.Range(0, kSeatCount);
    Position pos = Position::Start(setup.mode, record.boardTurn, SeatsForPlayers(setup.players));
    for (SeatState& s : pos.seats) s.isComputer = true;
    TurnState turn;
    MatchFlow flow(pos, /*localSeat=*/-1);

    // Keeps only the first reason. A failed invariant does not stop play, but reaching the roll
    // limit or a turn with no continuation returns at once, with finishingOrder still unfilled.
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
            const HighlightDecision d = HighlightPawnsToMove(pos, turn, RollDiceValue(random));
            if (d.pawn == kNoPawn) break;  // third six or nothing movable: the turn ends
            moved = true;

            const MoveEnd end = MakeWholeMove(pos, turn, Choose(d, turn, setup.policy, random),
                                              /*decidesHere=*/true);
            record.captures += end.capturedCount;
            record.blocksFormed += end.blockFormedWith != kNoPawn;
            if (setup.checkInvariants) {
                if (auto why = CheckInvariants(pos)) fail(*why);
                if (pos.mode != Mode::Master && end.blockFormedWith != kNoPawn)
                    fail("a block formed outside Master");
            }
            switch (end.next) {
                // The inner loop goes on without another BeginTurn, so the turn's state carries
                // over to the extra roll.
                case TurnContinuation::RollAgain: break;
                case TurnContinuation::SeatFinished:
                    // Must come before PassTurn, because it places pos.currentSeat. Its result is
                    // not needed: PassTurn follows below and does nothing once the match is over.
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

}  // namespace ludo::match
