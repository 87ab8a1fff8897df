// Achievements: the table of identifiers and thresholds checked like the other catalogues, what
// the results window reports for a place, and reports of the running app reaching a real server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "game/account/Achievements.h"
#include "game/account/login/PlayGamesController.h"
#include "game/core/ui/Events.h"
#include "tests/login/OnlineApp.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

namespace fs = std::filesystem;

fs::path Shipped() { return fs::path("assets") / "data" / "achievements.json"; }

nlohmann::json ShippedJson() {
    std::ifstream in(Shipped());
    return nlohmann::json::parse(in);
}

TEST(AchievementTable, TheShippedFileNamesEveryAchievementAndBrokenFilesAreRefusedByName) {
    PlayGamesController games(nullptr);
    ASSERT_TRUE(games.Load(Shipped()).ok()) << games.Load(Shipped()).ToString();
    EXPECT_EQ(games.table().size(), kAchievementNames.size());
    EXPECT_EQ(games.table().at("achievement_first_blood").unlockAt, 1);
    EXPECT_EQ(games.table().at("achievement_spin_leisure").unlockAt, 0);

    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a name missing", [](auto& j) { j.erase("achievement_smasher"); }, "achievement_smasher is missing"},
        {"an unknown name", [](auto& j) { j["achievement_typo"] = {{"id", "x"}}; }, "achievement_typo: the game reports"},
        {"an empty id", [](auto& j) { j["achievement_smasher"]["id"] = ""; }, "achievement_smasher: needs an \"id\""},
        {"an id twice", [](auto& j) { j["achievement_smasher"]["id"] = "achievement_first_blood"; }, "used twice"},
        {"a negative threshold", [](auto& j) { j["achievement_smasher"]["unlock_at"] = -1; }, "unlock_at must be"},
        {"a text threshold", [](auto& j) { j["achievement_smasher"]["unlock_at"] = "5"; }, "unlock_at must be"},
        {"a leaderboard threshold", [](auto& j) { j["leaderboard_top_score"]["unlock_at"] = 5; }, "unlocks nothing"},
    };
    const fs::path file = fs::temp_directory_path() / ("ludo-achievements-" + std::to_string(getpid()) + ".json");
    for (const Case& c : cases) {
        nlohmann::json j = ShippedJson();
        c.edit(j);
        std::ofstream(file) << j.dump();
        engine::Status loaded = games.Load(file);
        EXPECT_EQ(loaded.code(), engine::StatusCode::kInvalidArgument) << c.what;
        EXPECT_NE(loaded.message().find(c.message), std::string::npos) << c.what << ": " << loaded.ToString();
        EXPECT_TRUE(games.table().empty()) << c.what << ": a refused file keeps no table";
    }
    fs::remove(file);
}

TEST(AchievementTable, TheResultsWindowReportsByTypePlaceAndPrize) {
    const std::vector<AchievementReport> played = {
        {"achievement_first_conquest", 1}, {"achievement_head_of_ludo", 1}, {"achievement_ludo_emperor", 1},
        {"achievement_ludo_prince", 1},    {"achievement_smasher", 1},      {"achievement_destroyer_king", 1}};
    auto with = [&](std::vector<AchievementReport> first) {
        first.insert(first.end(), played.begin(), played.end());
        return first;
    };
    const std::vector<AchievementReport> coins1200 = {
        {"leaderboard_top_score", 1200}, {"achievement_ludo_starter", 2}, {"achievement_coin_emperor", 2},
        {"achievement_ludo_bomber", 2},  {"achievement_coin_prince", 2}};
    auto then = [](std::vector<AchievementReport> a, const std::vector<AchievementReport>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        GameType type;
        int place;
        std::int64_t prize;
        std::vector<AchievementReport> expected;
    };
    const std::vector<Case> cases = {
        {GameType::TwoPlayer, 1, 1200, with(then({{"achievement_ludo_starter", 1}}, coins1200))},
        {GameType::FourPlayer, 1, 1200,
         with(then({{"achievement_king_of_four", 1}, {"achievement_ludo_starter", 1}}, coins1200))},
        {GameType::Challange, 1, 1200, with(then({{"achievement_ludo_starter", 1}}, coins1200))},
        {GameType::FourPlayer, 2, 1200, with(coins1200)},
        // 499 coins score but make no coin step; an unpaid win only counts the win.
        {GameType::TwoPlayer, 2, 499, with({{"leaderboard_top_score", 499}})},
        {GameType::TwoPlayer, 1, 0, with({{"achievement_ludo_starter", 1}})},
        {GameType::FourPlayer, 3, 0, played},
        {GameType::FourPlayer, 4, 0, played},
        {GameType::Private, 1, 0, with({{"achievement_private_ruler", 1}})},
        {GameType::Private, 3, 0, with({{"achievement_private_ruler", 1}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultAchievements(c.type, c.place, c.prize), c.expected)
            << "type " << static_cast<int>(c.type) << " place " << c.place << " prize " << c.prize;
}

struct AchievementsOnline : ::testing::Test {
    test::TestServer server;
    fs::path dir = fs::temp_directory_path() / ("ludo-achievements-" + std::to_string(getpid()));
    std::unique_ptr<testing::OnlineApp> app;
    AchievementsOnline() {
        fs::remove_all(dir);
        app = std::make_unique<testing::OnlineApp>(dir, server.port());
    }
    ~AchievementsOnline() override {
        app.reset();
        fs::remove_all(dir);
    }
    nlohmann::json Listed() {
        auto r = server.Http(app->connection->http().token()).Get("/v1/achievements");
        nlohmann::json byId = nlohmann::json::object();
        for (const auto& a : r.body.value("achievements", nlohmann::json::array())) byId[a.value("id", "")] = a;
        return byId;
    }
};

TEST_F(AchievementsOnline, ReportsBeforeTheLoginAreDroppedAndThoseAfterItReachTheServerUnlockingAtTheirThreshold) {
    app->Start();
    // Signed out, the sign-in fails and the report goes nowhere: nothing is queued for later.
    Achievements::Increment("achievement_smasher", 1);
    ASSERT_TRUE(app->bot.Tap(testing::kGuestButton).ok());
    ASSERT_TRUE(app->WaitFor([&] { return app->InMenu(); }));

    Achievements::Increment("achievement_first_blood", 1);  // unlocks at 1
    Achievements::Increment("achievement_pawn_destroyer", 1);  // at 100
    Achievements::Increment("achievement_spin_leisure", 3);  // never by the game
    Achievements::ReportScore("leaderboard_top_score", 1200);
    ASSERT_TRUE(app->WaitFor([&] {
        auto listed = Listed();
        return listed.contains("achievement_first_blood") && listed["achievement_first_blood"].value("unlocked", false) &&
               listed.contains("achievement_pawn_destroyer") && listed.contains("achievement_spin_leisure");
    })) << Listed().dump();
    auto listed = Listed();
    EXPECT_EQ(listed["achievement_first_blood"].value("progress", 0.0), 1);
    EXPECT_FALSE(listed["achievement_pawn_destroyer"].value("unlocked", true));
    EXPECT_FALSE(listed["achievement_spin_leisure"].value("unlocked", true));
    EXPECT_FALSE(listed.contains("achievement_smasher")) << "a report from before the login was kept";
    ASSERT_TRUE(app->WaitFor([&] {
        auto board = server.Http(app->connection->http().token()).Get("/v1/leaderboards/leaderboard_top_score");
        return board.body.dump().find("1200") != std::string::npos;
    })) << "the score did not reach the leaderboard";

    // The services' own screens show what the server holds.
    std::vector<std::pair<std::string, std::string>> shown;
    Events::RequestListPopup += Event<std::string, std::string>::Of(this, "alerts", [&](std::string t, std::string m) {
        shown.emplace_back(std::move(t), std::move(m));
    });
    app->backend->achievements().ShowAchivements();
    ASSERT_TRUE(app->WaitFor([&] { return !shown.empty(); }));
    EXPECT_EQ(shown[0].first, "ACHIEVEMENTS");
    EXPECT_NE(shown[0].second.find("First Blood: unlocked"), std::string::npos) << shown[0].second;
    EXPECT_NE(shown[0].second.find("Pawn Destroyer: 1 / 100"), std::string::npos) << shown[0].second;
    EXPECT_EQ(shown[0].second.find("Spin Leisure"), std::string::npos) << "one the game never unlocks is listed";
    app->backend->achievements().ShowLeaderboard();
    ASSERT_TRUE(app->WaitFor([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown[1].first, "LEADERBOARD");
    EXPECT_NE(shown[1].second.find("1. " + GameManager::Instance().PlayerData.PlayerName() + "  1200"), std::string::npos)
        << shown[1].second;
    Events::RequestListPopup -= Event<std::string, std::string>::Of(this, "alerts", [](std::string, std::string) {});
}

}  // namespace
}  // namespace ludo
