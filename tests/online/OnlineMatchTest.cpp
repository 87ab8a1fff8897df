// Online matches between devices through a real ludo-server on 127.0.0.1: they meet in rooms, play
// whole matches, and every device writes the same record of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <iostream>

#include "game/core/config/Config.h"
#include "game/core/ui/Events.h"
#include "game/online/rooms/RoomCodes.h"
#include "tests/online/OnlineDevices.h"
#include "tests/server/support/TestServer.h"

namespace ludo {
namespace {

using testing::Client;
using testing::RunAll;

class OnlineMatch : public testing::OnlineDevices {
protected:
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
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true)) << "the match scene did not load";
    EXPECT_EQ(ann->state.mOpponents.size(), 1u);
    EXPECT_EQ(ann->state.mOpponents.front().mId, bob->rooms->BackendId);
    EXPECT_EQ(bob->state.mOpponents.front().mId, ann->rooms->BackendId);

    // Bob's messages show over his seat on Ann's screen; a phrase with ';' names no sender.
    PlayerController* bobSeat = nullptr;
    for (PlayerController* p : ann->Gui()->mPlayers)
        if (p->mId == bob->id()) bobSeat = p;
    ASSERT_NE(bobSeat, nullptr);
    bob->roomService().RaiseEvent(Code(EnumRoom::SendChatMessage), "Good luck!;" + bob->id());
    ASSERT_TRUE(RunAll(all, [&] { return bobSeat->mChatBubble->activeSelf(); }, 2, true));
    EXPECT_EQ(bobSeat->mChatBubbleText->GetComponent<engine::Text>()->text, "Good luck!");
    EXPECT_FALSE(bobSeat->mChatbubbleImage->activeSelf());
    RunAll(all, [] { return false; }, 3.5);
    EXPECT_FALSE(bobSeat->mChatBubble->activeSelf()) << "the bubble goes after a while";
    bob->roomService().RaiseEvent(Code(EnumRoom::SendChatEmojiMessage), "99;" + bob->id());
    ASSERT_TRUE(RunAll(all, [&] { return bobSeat->mChatBubble->activeSelf(); }, 2, true));
    EXPECT_TRUE(bobSeat->mChatbubbleImage->activeSelf()) << "an index past the last emoji shows the last one";
    EXPECT_FALSE(bobSeat->mChatBubbleText->activeSelf());
    RunAll(all, [] { return false; }, 3.5);
    bob->roomService().RaiseEvent(Code(EnumRoom::SendChatMessage), "a;b;" + bob->id());
    RunAll(all, [] { return false; }, 1, true);
    EXPECT_FALSE(bobSeat->mChatBubble->activeSelf());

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

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(OnlineMatch, AModifiedClientsIllegalEventsAreIgnoredAndTheMatchGoesOn) {
    auto ann = NewClient("Ann", 21);
    auto bob = NewClient("Bob", 22);
    ann->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 500);
    bob->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 500);
    std::vector<Client*> all{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));

    // Bob's device is modified: besides its own honest events it sends ones the rules forbid.
    const std::string b = bob->id();
    auto raise = [&](EnumGame code, const std::string& content) { bob->roomService().RaiseEvent(Code(code), content); };
    bool outOfTurn = false, badRoll = false, yardPawn = false, duplicate = false;
    bob->beforeTap = [&] {
        auto* gui = bob->Gui();
        if (!gui || gui->IsGameFinished || gui->turnSerial == 0) return;
        const std::string inTurn = bob->InTurn();
        if (!outOfTurn && inTurn == ann->id() && ann->InTurn() == ann->id()) {
            outOfTurn = true;
            raise(EnumGame::DiceRoll, "6;" + b);
            bob->roomService().RaiseEvent(Code(EnumRoom::NextPlayerTurn), b);
        }
        if (!badRoll && inTurn == b && gui->mPlayers[0]->mDice->clickable()) {
            badRoll = true;
            raise(EnumGame::DiceRoll, "7;" + b);
            raise(EnumGame::PawnMove, "9;" + b + ";3");
        }
        // Its honest roll once more.
        if (!duplicate && badRoll && inTurn == b && !bob->record.empty() && bob->record.back().rfind("roll " + b + " ", 0) == 0) {
            duplicate = true;
            raise(EnumGame::DiceRoll, bob->record.back().substr(bob->record.back().size() - 1) + ";" + b);
            return;
        }
        // A roll below 6 with a pawn out and one in the yard: the yard pawn may not move.
        if (!yardPawn && inTurn == b && !bob->record.empty() && bob->record.back().rfind("roll " + b + " ", 0) == 0) {
            const int roll = bob->record.back().back() - '0';
            const match::Position& pos = gui->rules->pos;
            int inYard = -1, out = 0;
            for (int i = 0; i < 4; ++i) {
                const auto& pawn = pos.Pawn(match::MakePawn(0, i));
                if (pawn.currentPosition == match::kYard) inYard = i;
                else if (pawn.currentPosition < match::kHomeIndex) ++out;
            }
            if (roll < 6 && inYard >= 0 && out > 0) {
                yardPawn = true;
                raise(EnumGame::PawnMove, std::to_string(inYard) + ";" + b + ";" + std::to_string(roll));
            }
        }
    };
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 3000)) << "the match did not end";
    EXPECT_TRUE(outOfTurn && badRoll && yardPawn && duplicate);
    const auto& ignored = ann->Ignored();
    EXPECT_TRUE(Contains(ignored, "no roll expected now")) << Joined(ignored);
    EXPECT_TRUE(Contains(ignored, "is not in turn")) << Joined(ignored);
    EXPECT_TRUE(Contains(ignored, "not a roll of 1 to 6")) << Joined(ignored);
    EXPECT_TRUE(Contains(ignored, "no move expected now")) << Joined(ignored);
    EXPECT_TRUE(Contains(ignored, "may not move with")) << Joined(ignored);
    // Ann's match is Bob's honest match: nothing forged moved a pawn.
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
}

TEST_F(OnlineMatch, ATwoSeatRoomNobodyJoinsGetsOneComputerAfterFiveSeconds) {
    auto ann = NewClient("Ann", 31);
    ann->LookForMatch(GameMode::Quick, GameType::TwoPlayer, 250);
    std::vector<Client*> all{ann.get()};
    ASSERT_TRUE(RunAll(all, [&] { return ann->rooms->roomOwner; }, 5, true));
    const double created = ann->engine.time().unscaledTime;
    ASSERT_TRUE(RunAll(all, [&] { return !ann->state.mOpponents.empty(); }, 10, true));
    const double waited = ann->engine.time().unscaledTime - created;
    EXPECT_GE(waited, 5.0);
    EXPECT_LT(waited, 8.0);
    ASSERT_EQ(ann->state.mOpponents.size(), 1u);
    EXPECT_EQ(ann->state.mOpponents[0].mId, "_BOT_2");
    EXPECT_TRUE(ann->state.mOpponents[0].isBot());
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished(); }, 3000)) << "the match did not end";
    EXPECT_TRUE(Contains(ann->record, "roll _BOT_2 "));
}

TEST_F(OnlineMatch, AFourSeatQuickRoomWithTwoPeopleGetsTwoComputersThatPlayAlikeEverywhere) {
    auto ann = NewClient("Ann", 41);
    auto bob = NewClient("Bob", 42);
    ann->LookForMatch(GameMode::Quick, GameType::FourPlayer, 2000);
    std::vector<Client*> all{ann.get(), bob.get()};
    RunAll(all, [] { return false; }, 1, true);
    bob->LookForMatch(GameMode::Quick, GameType::FourPlayer, 2000);
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true)) << "the match scene did not load";
    for (Client* c : all) {
        ASSERT_EQ(c->state.mOpponents.size(), 3u) << c->name;
        EXPECT_EQ(c->state.mOpponents[1].mId, "_BOT_3") << c->name;
        EXPECT_EQ(c->state.mOpponents[2].mId, "_BOT_4") << c->name;
    }
    EXPECT_EQ(ann->state.mOpponents[1].data.at("PLAYER_NAME").Value, bob->state.mOpponents[1].data.at("PLAYER_NAME").Value)
        << "a computer has one profile everywhere";
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 6000)) << "the match did not end";
    EXPECT_TRUE(Contains(ann->record, "roll _BOT_3 "));
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
    EXPECT_EQ(ann->Gui()->firstPlacePrize, 8000);
    EXPECT_EQ(ann->Gui()->secondPlacePrize, 4000);
}

TEST_F(OnlineMatch, PrivateRoomsByCodeForThreeAndFourPeopleStartAndFinish) {
    struct Case {
        GameMode mode;
        int people;
    };
    for (const Case c : {Case{GameMode::Master, 3}, Case{GameMode::Classic, 4}}) {
        SCOPED_TRACE(c.people);
        std::vector<std::unique_ptr<Client>> people;
        const std::string names[] = {"Ann", "Bob", "Cid", "Dee"};
        for (int i = 0; i < c.people; ++i) people.push_back(NewClient(names[i] + std::to_string(c.people), 50 + i));
        std::vector<Client*> all;
        for (auto& p : people) all.push_back(p.get());
        Client& host = *people[0];
        const std::string code = host.HostPrivate(c.mode);
        ASSERT_EQ(code.size(), 8u);
        ASSERT_TRUE(RunAll(all, [&] { return host.rooms->roomOwner; }, 5, true));
        if (c.people == 3) {
            // A code that names no room: the player is told, and stays where it was.
            people[1]->JoinPrivate(code == "00000000" ? "00000001" : "00000000", c.mode);
            ASSERT_TRUE(RunAll(all, [&] { return !people[1]->toasts.empty(); }, 5, true));
            EXPECT_EQ(people[1]->toasts.front(), "Room not avalible");
        }
        // The lobby lists the new room within a fifth of a second of real time.
        for (int i = 1; i < c.people; ++i) {
            Client& p = *people[static_cast<std::size_t>(i)];
            p.Pump([&] {
                for (const auto& r : p.rooms->rooms()->roomList())
                    if (r.name == code) return true;
                return false;
            });
            p.JoinPrivate(code, c.mode);
        }
        // Each person counts once on every device: the room is not full before the last one.
        ASSERT_TRUE(RunAll(all, [&] {
            for (Client* p : all)
                if (p->state.mPlayersCount != c.people) return false;
            return true;
        }, 20, true)) << "host counts " << host.state.mPlayersCount;
        for (Client* p : all) EXPECT_EQ(p->state.mOpponents.size(), static_cast<std::size_t>(c.people - 1)) << p->name;
        host.rooms->StartPrivateMatch();
        ASSERT_TRUE(RunAll(all, [&] {
            for (Client* p : all)
                if (!p->InMatch()) return false;
            return true;
        }, 30, true)) << "the match scene did not load everywhere";
        EXPECT_EQ(host.Gui()->ActivePlayersInRoom(), c.people);
        ASSERT_TRUE(RunAll(all, [&] {
            for (Client* p : all)
                if (!p->Finished()) return false;
            return true;
        }, 12000)) << "the match did not end";
        for (Client* p : all) {
            EXPECT_EQ(Joined(p->record), Joined(host.record)) << p->name;
            EXPECT_TRUE(p->Ignored().empty()) << p->name << ": " << Joined(p->Ignored());
        }
        EXPECT_EQ(host.Gui()->firstPlacePrize, 0) << "private matches play for nothing";
    }
}

// Four people in a private room: the host (the master client) leaves mid-match, later a device
// loses its network for good. The master hands over, each seat shows it left, its turns pass, and
// the two who stay play to the end and agree on every step.
TEST_F(OnlineMatch, TheMasterLeavesAndASeatThatStaysAwayIsMarkedLeftAndTheOthersPlayOn) {
    std::vector<std::unique_ptr<Client>> people;
    for (const char* n : {"Ann", "Bob", "Cid", "Dee"}) people.push_back(NewClient(n, 60 + people.size()));
    Client& ann = *people[0];
    Client& bob = *people[1];
    Client& cid = *people[2];
    Client& dee = *people[3];
    std::vector<Client*> all{&ann, &bob, &cid, &dee};
    const std::string code = ann.HostPrivate(GameMode::Classic);
    ASSERT_TRUE(RunAll(all, [&] { return ann.rooms->roomOwner; }, 5, true));
    for (Client* p : {&bob, &cid, &dee}) {
        p->Pump([&] {
            for (const auto& r : p->rooms->rooms()->roomList())
                if (r.name == code) return true;
            return false;
        });
        p->JoinPrivate(code, GameMode::Classic);
    }
    ASSERT_TRUE(RunAll(all, [&] { return ann.state.mPlayersCount == 4 && dee.state.mPlayersCount == 4; }, 20, true));
    ann.rooms->StartPrivateMatch();
    ASSERT_TRUE(RunAll(all, [&] { return ann.InMatch() && bob.InMatch() && cid.InMatch() && dee.InMatch(); }, 30, true));
    ASSERT_TRUE(ann.roomService().isMasterClient());

    ASSERT_TRUE(RunAll(all, [&] { return ann.record.size() > 40; }, 600));
    ann.Gui()->LeaveNow();
    ann.plays = false;
    std::vector<Client*> rest{&bob, &cid, &dee};
    ASSERT_TRUE(RunAll(rest, [&] { return Contains(bob.record, "left " + ann.id()) && Contains(dee.record, "left " + ann.id()); }, 60));
    EXPECT_TRUE(bob.roomService().isMasterClient() || cid.roomService().isMasterClient() ||
                dee.roomService().isMasterClient());
    EXPECT_FALSE(bob.Finished()) << "three people still play";

    // Dee's network goes and never comes back: after its allowance the seat is given up.
    ASSERT_TRUE(RunAll(rest, [&] { return bob.record.size() > 100; }, 600));
    dee.roomService().DropConnection(false);
    std::vector<Client*> two{&bob, &cid};
    RunAll(two, [] { return false; }, 2);
    EXPECT_FALSE(Contains(bob.record, "left " + dee.id())) << "the seat is kept during the allowance";
    EXPECT_TRUE(server_.AdvanceTimersUntil([&] {
        for (Client* p : two) p->Step(0.05);
        return Contains(bob.record, "left " + dee.id()) && Contains(cid.record, "left " + dee.id());
    }, std::chrono::milliseconds(500), std::chrono::milliseconds(15000)));
    ASSERT_TRUE(RunAll(two, [&] { return bob.Finished() && cid.Finished(); }, 6000)) << "the match did not end";
    EXPECT_EQ(Joined(bob.record), Joined(cid.record));
    EXPECT_TRUE(bob.Ignored().empty()) << Joined(bob.Ignored());
    // After Dee left no turn of Dee's came.
    const auto since = std::find(bob.record.begin(), bob.record.end(), "left " + dee.id());
    EXPECT_EQ(std::find(since, bob.record.end(), "turn " + dee.id()), bob.record.end());
}

TEST_F(OnlineMatch, AConnectionLostMidMatchIsResumedWithNothingMissed) {
    auto ann = NewClient("Ann", 71);
    auto bob = NewClient("Bob", 72);
    ann->LookForMatch(GameMode::Master, GameType::TwoPlayer, 100);
    bob->LookForMatch(GameMode::Master, GameType::TwoPlayer, 100);
    std::vector<Client*> all{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));
    for (int drop = 0; drop < 3; ++drop) {
        ASSERT_TRUE(RunAll(all, [&] { return ann->record.size() > static_cast<std::size_t>(40 + 60 * drop); }, 600));
        bob->roomService().DropConnection();
        // Bob's device goes on while its connection comes back; what either side sent meanwhile waits.
        RunAll(all, [] { return false; }, 1);
    }
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 4000)) << "the match did not end";
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
    EXPECT_FALSE(Contains(ann->record, "left "));
    EXPECT_TRUE(ann->Ignored().empty()) << Joined(ann->Ignored());
}

TEST_F(OnlineMatch, AnAppKilledMidMatchAndStartedAgainComesBackIntoItAtTheCurrentTurn) {
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-rooms-kill-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    auto ann = NewClient("Ann", 81);
    auto bob = std::make_unique<Client>(server_.port(), config_, "Bob", 82, dir);
    ann->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 1000);
    bob->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 1000);
    ASSERT_TRUE(RunAll({ann.get(), bob.get()}, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));
    EXPECT_EQ(bob->state.PlayerData.Coins(), 9000);
    ASSERT_TRUE(RunAll({ann.get(), bob.get()}, [&] { return ann->record.size() > 80; }, 600));

    // Killed: the socket dies without a word, and the app with everything it held in memory.
    bob->roomService().DropConnection(false);
    bob->Pump([&] { return !bob->roomService().connected(); });
    bob.reset();
    // Ann plays on as far as she can without Bob: to Bob's turn, where she waits.
    const std::string bobId = ann->state.mOpponents.front().mId;
    RunAll({ann.get()}, [] { return false; }, 20);
    const std::string waitingFor = ann->InTurn();
    EXPECT_EQ(waitingFor, bobId);
    const std::size_t annBefore = ann->record.size();

    // Started again on the same device within the allowance: back in the match, at the current turn.
    bob = std::make_unique<Client>(server_.port(), config_, "Bob", 83, dir);
    std::vector<Client*> both{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(both, [&] { return bob->InMatch() && bob->record.size() >= annBefore; }, 600))
        << "Bob's match was not rebuilt";
    EXPECT_EQ(bob->state.PlayerData.Coins(), 9000) << "the entry fee is taken once";
    EXPECT_EQ(std::vector<std::string>(bob->record.begin(), bob->record.begin() + static_cast<std::ptrdiff_t>(annBefore)),
              std::vector<std::string>(ann->record.begin(), ann->record.begin() + static_cast<std::ptrdiff_t>(annBefore)));
    EXPECT_EQ(bob->InTurn(), waitingFor) << "back at the current turn";
    ASSERT_TRUE(RunAll(both, [&] { return ann->Finished() && bob->Finished(); }, 3000)) << "the match did not end";
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
    EXPECT_FALSE(Contains(ann->record, "left "));
    EXPECT_TRUE(ann->Ignored().empty()) << Joined(ann->Ignored());
    EXPECT_TRUE(bob->Ignored().empty()) << Joined(bob->Ignored());
    EXPECT_FALSE(bob->engine.settings().HasKey(kRoomSeatKey)) << "a finished match is not kept";
    bob.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(OnlineMatch, AChallengeRoomIsMadeByTheChallengedAndJoinedByTheChallengerAtTheBetOfItsTable) {
    auto ann = NewClient("Ann", 91);  // challenged: makes the room
    auto bob = NewClient("Bob", 92);  // challenger: joins it
    const int region = 1;
    const int fee = config_->bidCards[region].entryFee;
    const std::string room = "CH-" + bob->id();
    ann->state.Type = GameType::Challange;
    ann->state.Mode = GameMode::Quick;
    ann->state.RequiredPlayers = 2;
    ann->state.PayoutCoins = fee;
    ann->state.mRegion = region;
    ann->rooms->CreatePrivateRoom(room);
    std::vector<Client*> all{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(all, [&] { return ann->rooms->roomOwner; }, 5, true));
    bob->Pump([&] {
        for (const auto& r : bob->rooms->rooms()->roomList())
            if (r.name == room) return true;
        return false;
    });
    bob->state.RequiredPlayers = 2;
    bob->rooms->JoinChallenge(room, region, GameMode::Quick);
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true)) << "the match scene did not load";
    EXPECT_EQ(bob->state.Type, GameType::Challange);
    EXPECT_EQ(bob->state.PayoutCoins, fee);
    EXPECT_EQ(bob->state.Mode, GameMode::Quick);
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 3000)) << "the match did not end";
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
    EXPECT_EQ(bob->state.PlayerData.Coins(), 10000 - fee);
    EXPECT_EQ(ann->Gui()->firstPlacePrize, 2 * fee);
}

}  // namespace
}  // namespace ludo
