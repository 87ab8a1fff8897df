#include <set>

#include "engine/core/Audio.h"
#include "tests/match_screen/MatchFixture.h"

namespace ludo::testing {
namespace {

int CountSounds(engine::Engine& engine, const std::string& clip) {
    auto* audio = dynamic_cast<engine::RecordingAudio*>(&engine.audio());
    if (!audio) return 0;
    int n = 0;
    for (const auto& p : audio->played) n += p.clip == clip;
    return n;
}

struct WholeMatchCase {
    GameMode mode;
    int players;
    std::uint64_t seed;
};

class WholeMatch : public MatchFixture, public ::testing::WithParamInterface<WholeMatchCase> {};

TEST_P(WholeMatch, LocalSeatPlayedByTapsEndsAtTheWinnerPopupWithEveryPlaceShown) {
    const WholeMatchCase c = GetParam();
    StartMatch(c.mode, c.players, c.seed);
    const int taps = PlayToTheEnd(4000);
    ASSERT_TRUE(WinnerShown()) << "no winner after " << engine.time().time << " s";
    EXPECT_GT(taps, 10);
    EXPECT_TRUE(gui()->IsGameFinished);

    // Every seat in play took a place, each place once, and shows its badge.
    const auto& order = gui()->playersFinished();
    ASSERT_EQ(static_cast<int>(order.size()), c.players);
    std::set<int> places;
    for (int s : order) {
        PlayerController* p = seat(s);
        places.insert(p->matchPosition);
        EXPECT_TRUE(p->mPosition->activeSelf()) << "seat " << s;
        EXPECT_EQ(p->mPositionImage->sprite, "art/match/place_" + std::to_string(p->matchPosition) + ".svg");
    }
    EXPECT_EQ(places.size(), static_cast<std::size_t>(c.players));
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(bot.ReadText("GameCanvas/GameOverPopupHolder/GameOverPopup/Frame/Winner"),
              seat(order.front())->mName + " wins this game!");

    // The sounds of a match were played.
    for (const char* clip : {"sounds/dice_roll.wav", "sounds/pawn_step.wav", "sounds/pawn_home.wav",
                             "sounds/pawn_out.wav", "sounds/my_turn.wav", "sounds/opponent_turn.wav",
                             "sounds/popup_open.wav"})
        EXPECT_GT(CountSounds(engine, clip), 0) << clip;
}

INSTANTIATE_TEST_SUITE_P(PerMode, WholeMatch,
                         ::testing::Values(WholeMatchCase{GameMode::Classic, 2, 11}, WholeMatchCase{GameMode::Quick, 4, 12},
                                           WholeMatchCase{GameMode::Master, 3, 13}),
                         [](const auto& param) { return std::string(ToString(param.param.mode)) + std::to_string(param.param.players); });

}  // namespace
}  // namespace ludo::testing
