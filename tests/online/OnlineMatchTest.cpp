// Online matches between devices through a real ludo-server on 127.0.0.1: they meet in rooms, play
// whole matches, and every device writes the same record of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "game/core/ui/Events.h"
#include "tests/online/OnlineClients.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::Client;
using testing::RunAll;

class OnlineMatch : public ::testing::Test {
protected:
    test::TestServer server_{"sqlite"};
    std::shared_ptr<const Config> config_ = testing::LoadConfig();

    void SetUp() override {
        engine::Log::SetQuiet(true);
        Events::ClearAll();
        ASSERT_TRUE(config_);
    }
    void TearDown() override { Events::ClearAll(); }

    std::unique_ptr<Client> NewClient(const std::string& name, std::uint64_t seed) {
        auto c = std::make_unique<Client>(server_.port(), config_, name, seed);
        EXPECT_TRUE(c->rooms && c->rooms->isInLobby) << name << " did not reach the lobby";
        return c;
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
};

TEST_F(OnlineMatch, TwoPeopleMeetInARandomClassicRoomAndEveryDeviceRecordsTheSameMatch) {
    auto ann = NewClient("Ann", 11);
    auto bob = NewClient("Bob", 12);
    ann->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 1000);
    bob->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 1000);
    std::vector<Client*> all{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30)) << "the match scene did not load";
    EXPECT_EQ(ann->state.mOpponents.size(), 1u);
    EXPECT_EQ(ann->state.mOpponents.front().mId, bob->rooms->BackendId);
    EXPECT_EQ(bob->state.mOpponents.front().mId, ann->rooms->BackendId);

    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 3000)) << "the match did not end";
    EXPECT_GT(ann->record.size(), 100u);
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
    if (std::getenv("LUDO_SHOW_RECORD")) std::cout << Joined(ann->record);
    EXPECT_TRUE(ann->Gui()->room->ignored().empty()) << ann->Gui()->room->ignored().front();
    EXPECT_TRUE(bob->Gui()->room->ignored().empty()) << bob->Gui()->room->ignored().front();
    // The entry fee went, the prizes stand for two seats.
    EXPECT_EQ(ann->state.PlayerData.Coins(), 10000 - 1000);
    EXPECT_EQ(ann->Gui()->firstPlacePrize, 2000);
    EXPECT_EQ(ann->Gui()->secondPlacePrize, 0);
}

}  // namespace
}  // namespace ludo
