// The room service's client in a room whose server draws the dice, against a real ludo-server:
// the seed hash from the start, the contributions, the rolls asked for (a computer seat's by the
// master client) coming back to every device in one order, and the reveal that checks them all.
#include <gtest/gtest.h>

#include "game/match/fairdice/FairDice.h"
#include "services/ServerConnection.h"
#include "services/backend/BackendService.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/Pump.h"

namespace ludo {
namespace {

using testing::Await;
namespace fair = match::fair;

struct Device : services::RoomListener {
    engine::MainThreadQueue queue;
    services::ServerConnection connection;
    services::BackendService& backend;
    services::ServerRooms& rooms;
    std::vector<fair::PlayedRoll> rolls;
    int diceChanges = 0, joins = 0, resumes = 0;

    // `backgroundTimeout`: how long the room keeps the seat of a lost connection for its resume.
    Device(std::uint16_t port, const std::string& id, double backgroundTimeout = 0)
        : connection(testing::Into(queue), {"127.0.0.1", port}), backend(*connection.services().backend),
          rooms(connection.rooms()) {
        auto login = Await<services::LoginResult>(
            queue, [&](auto cb) { backend.LoginWithCustomId(id, "0123456789abcdef0123456789abcdef", true, cb); });
        EXPECT_TRUE(login.ok()) << login.status().ToString();
        auto token = Await<std::string>(queue, [&](auto cb) { backend.GetRoomToken(cb); });
        EXPECT_TRUE(token.ok());
        rooms.AddListener(this);
        rooms.Connect(*token, "1.4", backgroundTimeout);
        EXPECT_TRUE(testing::PumpUntil(queue, [&] { return rooms.connected(); }));
    }
    ~Device() override { rooms.RemoveListener(this); }
    void OnRoomJoined() override { ++joins; }
    void OnResumed() override { ++resumes; }
    void OnDiceChanged(const services::RoomDice&) override { ++diceChanges; }
    void OnEvent(const services::RoomEvent& e) override {
        const auto* text = std::get_if<std::string>(&e.content);
        if (e.code != 50 || !text) return;
        const auto semi = text->find(';');
        rolls.push_back({text->substr(semi + 1), std::stoi(text->substr(0, semi))});
    }
    bool Until(const std::function<bool()>& done) { return testing::PumpUntil(queue, done, 10); }
};

TEST(RoomDice, RollsAskedForComeBackToEveryDeviceAndCheckOutAfterTheReveal) {
    test::TestServer server;
    Device host(server.port(), "dice-host");
    Device guest(server.port(), "dice-guest");
    services::RoomOptions options;
    options.maxPlayers = 4;
    options.serverDice = true;
    host.rooms.CreateRoom("", options);
    ASSERT_TRUE(host.Until([&] { return host.joins == 1; }));
    const std::string hash = host.rooms.dice().hash;
    EXPECT_EQ(hash.size(), 64u);
    EXPECT_TRUE(host.rooms.dice().open);
    guest.rooms.JoinRoom(host.rooms.roomName());
    ASSERT_TRUE(guest.Until([&] { return guest.joins == 1; }));
    EXPECT_EQ(guest.rooms.dice().hash, hash);

    host.rooms.ContributeToDice(fair::NewSecret());
    guest.rooms.ContributeToDice(fair::NewSecret());
    for (Device* d : {&host, &guest}) ASSERT_TRUE(d->Until([&] { return d->rooms.dice().contributions.size() == 2; }));

    constexpr std::size_t kRolls = 40;
    for (std::size_t n = 0; n < kRolls; ++n) {
        if (n % 3 == 0) host.rooms.RequestRoll(host.backend.accountId());
        else if (n % 3 == 1) host.rooms.RequestRoll("_BOT_3");
        else guest.rooms.RequestRoll(guest.backend.accountId());
        ASSERT_TRUE(host.Until([&] { return host.rolls.size() == n + 1; })) << n;
        ASSERT_TRUE(guest.Until([&] { return guest.rolls.size() == n + 1; })) << n;
    }
    EXPECT_EQ(host.rolls[1].seat, "_BOT_3");

    host.rooms.AskDiceReveal();
    guest.rooms.AskDiceReveal();
    for (Device* d : {&host, &guest}) {
        ASSERT_TRUE(d->Until([&] { return !d->rooms.dice().seed.empty(); }));
        std::vector<fair::Contribution> contributions;
        for (const auto& [id, value] : d->rooms.dice().contributions) contributions.push_back({id, value});
        EXPECT_EQ(fair::Verify(hash, d->rooms.dice().seed, contributions, d->rolls).message,
                  "All 40 rolls of this match check out");
    }
}

TEST(RoomDice, AResumedDeviceKeepsOneContributionPerMember) {
    test::TestServer server;
    Device host(server.port(), "dice-host");
    Device guest(server.port(), "dice-guest", 30);
    services::RoomOptions options;
    options.maxPlayers = 2;
    options.serverDice = true;
    host.rooms.CreateRoom("", options);
    ASSERT_TRUE(host.Until([&] { return host.joins == 1; }));
    guest.rooms.JoinRoom(host.rooms.roomName());
    ASSERT_TRUE(guest.Until([&] { return guest.joins == 1; }));

    // The host's contribution comes while the guest's connection is gone: the resume hands over
    // the room's dice with it, and the replayed frame names it again.
    guest.rooms.DropConnection();
    host.rooms.ContributeToDice(fair::NewSecret());
    ASSERT_TRUE(host.Until([&] { return host.rooms.dice().contributions.size() == 1; }));
    ASSERT_TRUE(guest.Until([&] { return guest.resumes == 1; }));
    testing::PumpUntil(guest.queue, [] { return false; }, 1);  // whatever the resume replays has come
    EXPECT_EQ(guest.rooms.dice().contributions, host.rooms.dice().contributions);

    guest.rooms.ContributeToDice(fair::NewSecret());
    for (Device* d : {&host, &guest}) ASSERT_TRUE(d->Until([&] { return d->rooms.dice().contributions.size() == 2; }));
}

}  // namespace
}  // namespace ludo
