// Online matches between devices through a real ludo-server on 127.0.0.1: they meet in rooms, play
// whole matches, and every device writes the same record of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <iostream>

#include "game/core/config/Config.h"
#include "game/account/UserDataUpload.h"
#include "game/core/ui/Events.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/match/fairdice/FairDice.h"
#include "game/match/screen/GameFinishWindowController.h"
#include "game/match/screen/PlayAgainRequestNotification.h"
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
    // A record's departures, and the record without them. A device records its own roll when it
    // rolls, and a departure when the server's notice comes: a leave that reached the server just
    // before that roll stands after it on the roller's device and before it on the others.
    static std::string Departures(const std::vector<std::string>& lines, bool only) {
        std::string out;
        for (const auto& l : lines)
            if ((l.rfind("left ", 0) == 0) == only) out += l + "\n";
        return out;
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

TEST_F(OnlineMatch, AModifiedClientsIllegalEventsAreDroppedByTheServerAndTheMatchGoesOn) {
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
    // The server draws the rolls and follows the match with the rules: nothing Bob forged
    // reached Ann's device, so it had nothing to ignore.
    EXPECT_TRUE(ann->Ignored().empty()) << Joined(ann->Ignored());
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
    // The pot is what the two people paid: 2 x 2000, all of it to the winner (half a fee for
    // each payer beyond two goes to second place: none here).
    EXPECT_EQ(ann->Gui()->payers, 2);
    EXPECT_EQ(ann->Gui()->firstPlacePrize, 4000);
    EXPECT_EQ(ann->Gui()->secondPlacePrize, 0);

    // The coins balance over the match: the fees the people paid are what the places pay, the
    // prize of a place a computer took staying with nobody.
    ASSERT_TRUE(RunAll(all, [&] { return ann->Gui()->finishWindow->settled() && bob->Gui()->finishWindow->settled(); }, 20))
        << "the results windows did not pay";
    int fees = 0, paid = 0, nobody = 0;
    for (Client* c : all) {
        const int place = c->Gui()->mPlayers[0]->matchPosition;
        const int prize = place == 1 ? 4000 : 0;
        EXPECT_EQ(c->state.PlayerData.Coins(), 10000 - 2000 + prize) << c->name << " place " << place;
        EXPECT_EQ(c->state.PlayerData.PlayerXp(), place == 1 ? 41 : 1) << c->name;
        EXPECT_EQ(c->state.PlayerData.FourPlayerWins(), place == 1 ? 1 : 0) << c->name;
        fees += 2000;
        paid += c->state.PlayerData.Coins() - (10000 - 2000);
    }
    for (PlayerController* seat : ann->state.mActivePlayers)
        if (seat->IsBot) nobody += seat->matchPosition == 1 ? 4000 : 0;
    EXPECT_EQ(fees, paid + nobody);

    // The server drew every roll, the computers' too: after the reveal each device checks them all.
    ASSERT_TRUE(RunAll(all, [&] { return !ann->Gui()->match().dice.seed.empty() && !bob->Gui()->match().dice.seed.empty(); }, 20))
        << "the seed was not revealed";
    const std::size_t rolls = std::count_if(ann->record.begin(), ann->record.end(),
                                            [](const std::string& line) { return line.rfind("roll ", 0) == 0; });
    for (Client* c : all) {
        const auto& dice = c->Gui()->match().dice;
        EXPECT_EQ(dice.contributions.size(), 2u) << c->name << ": both people contributed";
        const auto verdict = match::fair::Verify(dice.hash, dice.seed, dice.contributions, dice.rolls);
        EXPECT_TRUE(verdict.ok) << c->name << ": " << verdict.message;
        EXPECT_EQ(verdict.rolls, rolls) << c->name;
    }
    EXPECT_EQ(ann->Gui()->match().dice.seed, bob->Gui()->match().dice.seed);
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
    // Each step of the server's clock gives the devices time to finish a move under way: the
    // departure waits for it.
    EXPECT_TRUE(server_.AdvanceTimersUntil([&] {
        for (int frame = 0; frame < 5; ++frame)
            for (Client* p : two) p->Step(0.05);
        return Contains(bob.record, "left " + dee.id()) && Contains(cid.record, "left " + dee.id());
    }, std::chrono::milliseconds(500), std::chrono::milliseconds(15000)));
    ASSERT_TRUE(RunAll(two, [&] { return bob.Finished() && cid.Finished(); }, 6000)) << "the match did not end";
    EXPECT_EQ(Departures(bob.record, false), Departures(cid.record, false));
    EXPECT_EQ(Departures(bob.record, true), Departures(cid.record, true));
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

TEST_F(OnlineMatch, AnEventLostWithItsConnectionIsSentAgainOnceAndTheMatchGoesOn) {
    auto ann = NewClient("Ann", 75);
    auto bob = NewClient("Bob", 76);
    ann->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 100);
    bob->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 100);
    std::vector<Client*> all{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));
    // Bob's move, roll and turn end, each in its turn, die with the socket that was to carry them.
    int lost = 0;
    for (std::uint8_t code : {Code(EnumGame::PawnMove), Code(EnumGame::DiceRoll), Code(EnumRoom::NextPlayerTurn),
                              Code(EnumGame::PawnMove)}) {
        ASSERT_TRUE(RunAll(all, [&] { return ann->record.size() > static_cast<std::size_t>(20 + 30 * lost); }, 600));
        bob->roomService().LoseNextEvent(code);
        ASSERT_TRUE(RunAll(all, [&] { return bob->roomService().lostEvents() > lost; }, 600))
            << "Bob raised no event " << int(code);
        ++lost;
    }
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 4000)) << "the match did not end";
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
    EXPECT_FALSE(Contains(ann->record, "left "));
    EXPECT_TRUE(ann->Ignored().empty()) << Joined(ann->Ignored());
    EXPECT_TRUE(bob->Ignored().empty()) << Joined(bob->Ignored());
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

TEST_F(OnlineMatch, AnAppKilledAsItsMoveDiedWithTheSocketSendsTheMoveAgainWhenStartedAgain) {
    const auto dir = std::filesystem::temp_directory_path() / ("ludo-rooms-kill-move-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    auto ann = NewClient("Ann", 91);
    auto bob = std::make_unique<Client>(server_.port(), config_, "Bob", 92, dir);
    ann->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 1000);
    bob->LookForMatch(GameMode::Classic, GameType::TwoPlayer, 1000);
    ASSERT_TRUE(RunAll({ann.get(), bob.get()}, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));
    ASSERT_TRUE(RunAll({ann.get(), bob.get()}, [&] { return ann->record.size() > 60; }, 600));

    // Bob's next move goes down with the socket, and the app with it.
    bob->roomService().LoseNextEvent(Code(EnumGame::PawnMove), false);
    ASSERT_TRUE(RunAll({ann.get(), bob.get()}, [&] { return bob->roomService().lostEvents() > 0; }, 600));
    bob->Pump([&] { return !bob->roomService().connected(); });
    bob.reset();
    RunAll({ann.get()}, [] { return false; }, 5);

    bob = std::make_unique<Client>(server_.port(), config_, "Bob", 93, dir);
    std::vector<Client*> both{ann.get(), bob.get()};
    ASSERT_TRUE(RunAll(both, [&] { return ann->Finished() && bob->Finished(); }, 3000)) << "the match did not end";
    EXPECT_EQ(Joined(ann->record), Joined(bob->record));
    EXPECT_FALSE(Contains(ann->record, "left "));
    EXPECT_TRUE(ann->Ignored().empty()) << Joined(ann->Ignored());
    EXPECT_TRUE(bob->Ignored().empty()) << Joined(bob->Ignored());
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
    EXPECT_EQ(ann->Gui()->firstPlacePrize, 2 * fee);
    // Once both windows have paid: the winner has the two fees, and a challenge win gives no
    // experience and counts as no two-seat win.
    ASSERT_TRUE(RunAll(all, [&] { return ann->Gui()->finishWindow->settled() && bob->Gui()->finishWindow->settled(); }, 20))
        << "the results windows did not pay";
    for (Client* c : all) {
        const bool won = c->Gui()->mPlayers[0]->matchPosition == 1;
        EXPECT_EQ(c->state.PlayerData.Coins(), 10000 - fee + (won ? 2 * fee : 0)) << c->name;
        EXPECT_EQ(c->state.PlayerData.TotalWins(), won ? 1 : 0) << c->name;
        EXPECT_EQ(c->state.PlayerData.TwoPlayerWins(), 0) << c->name;
        EXPECT_EQ(c->state.PlayerData.PlayerXp(), 1) << c->name;
    }
}

}  // namespace
}  // namespace ludo

namespace ludo {
namespace {

// The player's data as the device's upload leaves it on the server.
services::UserData Uploaded(Client& c, const std::vector<std::string>& keys) {
    UserDataUpload upload(*c.connection->services().backend, c.state.PlayerData);
    bool uploaded = false;
    upload.Start([&] { uploaded = true; });
    double now = 0;
    c.Pump([&] {
        upload.Tick(now += 0.02);
        return uploaded;
    });
    EXPECT_TRUE(uploaded) << c.name << "'s upload did not end";
    services::UserData data;
    bool read = false;
    c.connection->services().backend->GetUserData("", keys, [&](engine::StatusOr<services::UserData> r) {
        if (r.ok()) data = *r;
        read = true;
    });
    c.Pump([&] { return read; });
    return data;
}

int Place(Client& c) { return c.Gui()->mPlayers[0]->matchPosition; }

class MatchResults : public OnlineMatch {};

TEST_F(MatchResults, ATwoSeatWinPaysTwiceTheFeeOnceAlsoWhenKilledOnTheResultsAndBothResultsReachTheServer) {
    const auto base = std::filesystem::temp_directory_path() / ("ludo-results-kill-" + std::to_string(getpid()));
    std::filesystem::remove_all(base);
    std::vector<std::unique_ptr<Client>> c;
    c.push_back(std::make_unique<Client>(server_.port(), config_, "Ann", 21, base / "ann"));
    c.push_back(std::make_unique<Client>(server_.port(), config_, "Bob", 22, base / "bob"));
    for (auto& d : c) {
        d->state.mRegion = 3;
        d->LookForMatch(GameMode::Quick, GameType::TwoPlayer, 1000);
    }
    auto all = [&] { return std::vector<Client*>{c[0].get(), c[1].get()}; };
    ASSERT_TRUE(RunAll(all(), [&] { return c[0]->InMatch() && c[1]->InMatch(); }, 30, true));
    ASSERT_TRUE(RunAll(all(), [&] { return c[0]->Finished() && c[1]->Finished(); }, 3000));
    const int places[2] = {Place(*c[0]), Place(*c[1])};
    ASSERT_EQ(places[0] + places[1], 1 + 2) << "one wins, the other is second";
    const std::string prizeIds[2] = {c[0]->Gui()->result()->prizeId, c[1]->Gui()->result()->prizeId};
    EXPECT_NE(prizeIds[0], prizeIds[1]);

    // Both prizes are owed at the end and paid by the results window: the loser's (nothing) when
    // its window reaches the payment, the winner's when the coins from the pot land on the wallet.
    // The loser is killed at once, before its window opened; the winner while its coins fly.
    const int win = places[0] == 1 ? 0 : 1;
    const int lose = 1 - win;
    ASSERT_TRUE(Wallet(c[lose]->state.PlayerData).IsOwed(prizeIds[lose]));
    ASSERT_TRUE(Wallet(c[win]->state.PlayerData).IsOwed(prizeIds[win]));
    RunAll({c[lose].get()}, [&] { return !c[lose]->engine.settings().HasKey(kRoomSeatKey); }, 0.2);
    ASSERT_FALSE(c[lose]->engine.settings().HasKey(kRoomSeatKey)) << "a finished match is not kept";
    EXPECT_EQ(c[lose]->state.PlayerData.Coins(), 9000);
    GameFinishWindowController* window = c[win]->Gui()->finishWindow;
    ASSERT_TRUE(window);
    ASSERT_TRUE(RunAll({c[win].get()}, [&] { return window->wallet->IdleCoins() < 10; }, 10)) << "no coins flew";
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(c[win]->state.PlayerData.Coins(), 9000) << "paid only when the coins land";
    EXPECT_TRUE(Wallet(c[win]->state.PlayerData).IsOwed(prizeIds[win]));
    for (int i : {lose, win}) {
        const std::string name = c[static_cast<std::size_t>(i)]->name;
        c[static_cast<std::size_t>(i)]->roomService().DropConnection(false);
        c[static_cast<std::size_t>(i)].reset();
        c[static_cast<std::size_t>(i)] = std::make_unique<Client>(server_.port(), config_, name, 30 + i, base / (i == 0 ? "ann" : "bob"));
    }
    // Started again: the menu's wallet display pays what the killed windows owed, once.
    EXPECT_EQ(Wallet(c[win]->state.PlayerData).SettleAll(), 1);
    EXPECT_EQ(Wallet(c[lose]->state.PlayerData).SettleAll(), 1);
    EXPECT_EQ(Wallet(c[win]->state.PlayerData).SettleAll(), 0);
    EXPECT_EQ(Wallet(c[lose]->state.PlayerData).SettleAll(), 0);
    EXPECT_TRUE(Wallet(c[win]->state.PlayerData).WasPaid(prizeIds[win]));
    int total = 0;
    for (int i : {0, 1}) {
        const int coins = c[static_cast<std::size_t>(i)]->state.PlayerData.Coins();
        EXPECT_EQ(coins, places[i] == 1 ? 11000 : 9000) << c[static_cast<std::size_t>(i)]->name;
        total += coins;
    }
    // Fees and prizes balance across the two devices: 2 x 1000 taken, 2 x 1000 paid to the winner.
    EXPECT_EQ(total, 2 * 10000);

    Client& winner = *c[places[0] == 1 ? 0 : 1];
    Client& loser = *c[places[0] == 1 ? 1 : 0];
    EXPECT_EQ(winner.state.PlayerData.TotalWins(), 1);
    EXPECT_EQ(winner.state.PlayerData.TwoPlayerWins(), 1);
    EXPECT_EQ(winner.state.PlayerData.PlayerXp(), 21);
    ASSERT_EQ(winner.state.PlayerData.ChestList().size(), 1u) << "a chest in a free slot";
    EXPECT_EQ(winner.state.PlayerData.ChestList()[0].mType, 1) << "bet card 3 wins a chest of kind 1";
    EXPECT_EQ(loser.state.PlayerData.TotalWins(), 0);
    EXPECT_TRUE(loser.state.PlayerData.ChestList().empty());

    const std::vector<std::string> keys{"COINS", "TOTAL_WINS_WINS", "TWO_PLAYER_WINS", "PLAYER_XP", "GAMES_PLAYED"};
    const services::UserData w = Uploaded(winner, keys), l = Uploaded(loser, keys);
    EXPECT_EQ(w.count("COINS") ? w.at("COINS") : "", "11000");
    EXPECT_EQ(w.count("TOTAL_WINS_WINS") ? w.at("TOTAL_WINS_WINS") : "", "1");
    EXPECT_EQ(w.count("TWO_PLAYER_WINS") ? w.at("TWO_PLAYER_WINS") : "", "1");
    EXPECT_EQ(w.count("PLAYER_XP") ? w.at("PLAYER_XP") : "", "21");
    EXPECT_EQ(l.count("COINS") ? l.at("COINS") : "", "9000");
    // A loss is a game played without a win.
    EXPECT_EQ(l.count("GAMES_PLAYED") ? l.at("GAMES_PLAYED") : "", "1");
    EXPECT_FALSE(l.count("TOTAL_WINS_WINS") && l.at("TOTAL_WINS_WINS") != "0");
    c.clear();
    std::filesystem::remove_all(base);
}

constexpr const char* kWindow = "ResultsCanvas/GameFinishWindow";

// Rematch: asked by one and taken by the other, a new match starts in the same room on both, with
// its own id and its own fee; asked again and left unanswered, the other side's popup refuses by
// itself and the asking window leaves the room.
TEST_F(MatchResults, ARematchTakenStartsANewMatchInTheSameRoomAndOneLeftUnansweredLeaves) {
    auto ann = NewClient("Ann", 61);
    auto bob = NewClient("Bob", 62);
    std::vector<Client*> all{ann.get(), bob.get()};
    // Two points short of level 2: the winner's 20 pass it.
    for (Client* c : all) c->state.PlayerData.SetPlayerXp(150);
    const int gems = ann->state.PlayerData.Gems();
    for (Client* c : all) c->LookForMatch(GameMode::Quick, GameType::TwoPlayer, 500);
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));
    const std::string room = ann->roomService().roomName();
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 3000))
        << "the match did not end: " << Joined(ann->Ignored()) << Joined(bob->Ignored());
    const std::string firstMatch = ann->Gui()->result()->prizeId;
    Client& winner = *(ann->Gui()->mPlayers[0]->matchPosition == 1 ? ann : bob);
    Client& loser = *(&winner == ann.get() ? bob : ann);
    auto settled = [&] { return ann->Gui()->finishWindow->settled() && bob->Gui()->finishWindow->settled(); };
    ASSERT_TRUE(RunAll(all, [&] { return winner.bot.IsActive("ResultsPopups/LevelUp"); }, 20)) << "no level-up";
    EXPECT_EQ(winner.state.PlayerData.PlayerLevel(), 2);
    const int beforeRewards = winner.state.PlayerData.Coins();
    ASSERT_TRUE(RunAll(all, settled, 40)) << "the windows did not reach their offer";
    EXPECT_EQ(winner.state.PlayerData.Coins(), beforeRewards + 1000) << "the level's coins, credited as they flew in";
    EXPECT_EQ(winner.state.PlayerData.Gems(), gems + 10);
    EXPECT_EQ(loser.state.PlayerData.PlayerLevel(), 1);
    EXPECT_FALSE(Wallet(winner.state.PlayerData).IsOwed("LEVEL-2-COINS"));
    EXPECT_TRUE(Wallet(winner.state.PlayerData).WasPaid("LEVEL-2-GEMS"));
    RunAll(all, [] { return false; }, 1);  // the level-up popup flies out
    for (Client* c : all) {
        EXPECT_TRUE(c->bot.IsActive(std::string(kWindow) + "/Frame/CheckDice")) << c->name << ": the dice check listens";
        EXPECT_TRUE(c->bot.IsActive(std::string(kWindow) + "/Frame/Rematch")) << c->name << ": the rematch is offered";
        EXPECT_TRUE(c->bot.IsActive(std::string(kWindow) + "/Frame/Row1")) << c->name << ": both rows";
        EXPECT_FALSE(c->bot.IsActive(std::string(kWindow) + "/Frame/Row2"));
    }
    const int annCoins = ann->state.PlayerData.Coins(), bobCoins = bob->state.PlayerData.Coins();
    EXPECT_EQ(annCoins + bobCoins, 2 * 10000 + 1000) << "one fee each, both to the winner, and the level's 1000";

    ASSERT_TRUE(ann->bot.Tap(std::string(kWindow) + "/Frame/Rematch").ok());
    ASSERT_TRUE(RunAll(all, [&] { return bob->bot.IsActive("ResultsPopups/PlayAgainPopup"); }, 5)) << "no request shown";
    EXPECT_EQ(bob->bot.ReadText("ResultsPopups/PlayAgainPopup/Frame/Name").value_or(""), "Ann");
    EXPECT_FALSE(ann->bot.IsActive("ResultsPopups/PlayAgainPopup")) << "the asker sees no popup";
    RunAll(all, [] { return false; }, 0.6);  // the popup has flown in
    ASSERT_TRUE(bob->bot.Tap("ResultsPopups/PlayAgainPopup/Frame/Accept").ok());
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch() && !ann->Finished() && !bob->Finished() &&
                                         ann->Gui()->turnSerial > 0 && bob->Gui()->turnSerial > 0; },
                       30, true))
        << "the rematch did not start on both";
    EXPECT_EQ(ann->roomService().roomName(), room) << "the same room";
    EXPECT_EQ(bob->roomService().roomName(), room);
    EXPECT_EQ(ann->state.PlayerData.Coins(), annCoins - 500) << "the new match takes its fee";
    EXPECT_EQ(bob->state.PlayerData.Coins(), bobCoins - 500);
    EXPECT_EQ(winner.Gui()->mPlayers[0]->levelText->text, "Level 2") << "the new level on the seat";

    // Something listens for the dice check now: the window offers it and hands over the rolls.
    std::vector<std::string> checked;
    std::string checkedMatch;
    Events::RequestDiceCheck += Event<std::string, std::vector<std::string>>::Of(
        this, "check", [&](std::string id, std::vector<std::string> rolls) {
            checkedMatch = std::move(id);
            checked = std::move(rolls);
        });
    const std::size_t rematchStart = ann->record.size();
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 3000))
        << "the rematch did not end: " << Joined(ann->Ignored()) << Joined(bob->Ignored());
    EXPECT_NE(ann->Gui()->result()->prizeId, firstMatch) << "a rematch is a match of its own";
    EXPECT_TRUE(ann->Gui()->result()->granted);
    ASSERT_TRUE(RunAll(all, settled, 40));
    RunAll(all, [] { return false; }, 1);
    const int levelCoins = winner.state.PlayerData.PlayerLevel() + loser.state.PlayerData.PlayerLevel() - 2;
    EXPECT_EQ(ann->state.PlayerData.Coins() + bob->state.PlayerData.Coins(), 2 * 10000 + 1000 * levelCoins);
    ASSERT_TRUE(ann->bot.Tap(std::string(kWindow) + "/Frame/CheckDice").ok());
    std::vector<std::string> rolls;
    for (std::size_t i = rematchStart; i < ann->record.size(); ++i)
        if (ann->record[i].rfind("roll ", 0) == 0) rolls.push_back(ann->record[i]);
    EXPECT_FALSE(rolls.empty());
    EXPECT_EQ(checked, rolls) << "the rolls of this match, as its record has them";
    EXPECT_EQ(checkedMatch, ann->Gui()->result()->prizeId);

    // Bob asks; Ann lets the popup go by itself, which refuses; Bob's window leaves the room.
    ASSERT_TRUE(bob->bot.Tap(std::string(kWindow) + "/Frame/Rematch").ok());
    ASSERT_TRUE(RunAll(all, [&] { return ann->bot.IsActive("ResultsPopups/PlayAgainPopup"); }, 5));
    ASSERT_TRUE(RunAll(all, [&] { return !bob->roomService().inRoom(); }, 20)) << "the unanswered asker stayed";
    EXPECT_FALSE(ann->bot.IsActive("ResultsPopups/PlayAgainPopup"));
    const int annRow = bob->Gui()->finishWindow->rows[0].id == ann->id() ? 0 : 1;
    EXPECT_EQ(bob->bot.ReadText(std::string(kWindow) + "/Frame/Row" + std::to_string(annRow) + "/Bubble/Text").value_or(""),
              "Can't Play right now");
}

// A private match's results: another match is offered, and refused it goes back to the room,
// which opens to joiners again, instead of to the menu.
TEST_F(MatchResults, APrivateMatchRefusedARematchGoesBackToItsRoom) {
    auto ann = NewClient("Ann", 71);
    auto bob = NewClient("Bob", 72);
    std::vector<Client*> all{ann.get(), bob.get()};
    const std::string code = ann->HostPrivate(GameMode::Quick);
    ASSERT_TRUE(RunAll(all, [&] { return ann->rooms->roomOwner; }, 5, true));
    bob->Pump([&] {
        for (const auto& r : bob->rooms->rooms()->roomList())
            if (r.name == code) return true;
        return false;
    });
    bob->JoinPrivate(code, GameMode::Quick);
    ASSERT_TRUE(RunAll(all, [&] { return ann->state.mPlayersCount == 2 && bob->state.mPlayersCount == 2; }, 20, true));
    ann->rooms->StartPrivateMatch();
    ASSERT_TRUE(RunAll(all, [&] { return ann->InMatch() && bob->InMatch(); }, 30, true));
    ASSERT_TRUE(RunAll(all, [&] { return ann->Finished() && bob->Finished(); }, 3000));
    ASSERT_TRUE(RunAll(all, [&] { return ann->Gui()->finishWindow->settled() && bob->Gui()->finishWindow->settled(); }, 20));
    for (Client* c : all) {
        EXPECT_TRUE(c->bot.IsActive(std::string(kWindow) + "/Frame/PrivateTitle")) << c->name;
        EXPECT_EQ(c->state.PlayerData.Coins(), 10000) << c->name << ": a private match plays for nothing";
    }
    RunAll(all, [] { return false; }, 0.5);
    ASSERT_TRUE(ann->bot.Tap(std::string(kWindow) + "/Frame/Rematch").ok());
    ASSERT_TRUE(RunAll(all, [&] { return bob->bot.IsActive("ResultsPopups/PlayAgainPopup"); }, 5));
    RunAll(all, [] { return false; }, 0.6);
    ASSERT_TRUE(bob->bot.Tap("ResultsPopups/PlayAgainPopup/Frame/Reject").ok());
    ASSERT_TRUE(RunAll(all, [&] { return !ann->state.returnToRoom.empty(); }, 5)) << "the host did not go back";
    EXPECT_EQ(ann->state.returnToRoom, code);
    EXPECT_TRUE(ann->roomService().inRoom()) << "still in its room";
    EXPECT_EQ(ann->roomService().roomName(), code);
    EXPECT_FALSE(ann->state.gameSceneStarted);
}

}  // namespace
}  // namespace ludo
