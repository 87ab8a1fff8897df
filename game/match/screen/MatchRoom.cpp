#include "game/match/screen/MatchRoom.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <chrono>
#include <sstream>

#include "engine/core/Engine.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/match/fairdice/FairDice.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameFinishWindowController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchContext.h"
#include "game/match/screen/PlayerController.h"
#include "game/online/rooms/RoomCodes.h"

namespace ludo {

namespace {

constexpr double kMoveEventDelay = 0.5;   // a pawn's move goes out this long after it started
constexpr double kBubbleSeconds = 3.0;    // a received message stays this long over its seat
constexpr double kContributionWait = 3.0; // the first roll waits this long at most for contributions
constexpr double kAskAgainSeconds = 1.0;  // after a resume or a refusal, a roll still missing is asked again

std::string Text(const services::EventContent& c) {
    if (const auto* s = std::get_if<std::string>(&c)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&c)) return std::to_string(*i);
    return "null";
}

}  // namespace

MatchRoom::MatchRoom(std::shared_ptr<MatchContext> match) : match_(std::move(match)), rooms_(match_->rooms) {
    if (!rooms_) return;
    rooms_->AddListener(this);
    roomsAlive_ = rooms_->lifeToken();
    roomName_ = rooms_->roomName();
    // A seat of this room kept by an earlier run: the match comes back from its journal.
    const auto kept = nlohmann::json::parse(match_->gui->engine().settings().GetString(kRoomSeatKey), nullptr, false);
    if (kept.is_object() && kept.value("room", "") == rooms_->roomName() && kept.contains("journal") &&
        kept["journal"].is_array()) {
        for (const auto& line : kept["journal"])
            if (line.is_string()) replay_.push_back(line.get<std::string>());
        appliedRs_ = kept.value("rs", std::int64_t{0});
        if (auto sent = kept.find("sent"); sent != kept.end() && sent->is_array()) {
            seqsKept_ = true;
            for (const auto& n : *sent)
                if (n.is_number_integer()) replaySeqs_.push_back(n.get<std::int64_t>());
        }
        feeTaken_ = kept.value("fee_taken", false);
        matchId_ = kept.value("match", "");
        restoring_ = true;
        spdlog::info("Rebuilding the match of room {} from {} journal lines", rooms_->roomName(), replay_.size());
    }
    if (matchId_.empty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        matchId_ = roomName_ + "-" + std::to_string(ms);
    }
    match_->dice = {};
    OnDiceChanged(rooms_->dice());
    Persist();
}

void MatchRoom::BoardReady() {
    boardReady_ = true;
    boardReadyAt_ = match_->gui->engine().time().unscaledTime;
    Contribute();
    // What the room sent while the match was not standing yet.
    if (rooms_) rooms_->ReleaseHeldEvents();
}
bool MatchRoom::ServerDice() const { return rooms_ && rooms_->dice().match > 0; }

void MatchRoom::OnDiceChanged(const services::RoomDice& dice) {
    // A scene plays one match: a rematch's scene waits for the new seed's hash, and a seed shown
    // for another match is not this one's.
    if (dice.match == 0) return;
    if (diceMatch_ == 0 && dice.seed.empty()) diceMatch_ = dice.match;
    if (dice.match != diceMatch_) return;
    match::fair::MatchLogDice& mine = match_->dice;
    mine.hash = dice.hash;
    mine.contributions.clear();
    for (const auto& [id, value] : dice.contributions) mine.contributions.push_back({id, value});
    if (!dice.seed.empty() && mine.seed.empty()) {
        mine.seed = dice.seed;
        match_->gui->Record(match::fair::DiceSeedLine(dice.seed));
    }
    match_->gui->ShowDiceHash();
    Contribute();
}

void MatchRoom::Contribute() {
    if (!boardReady_ || contributed_ || restoring_ || !ServerDice()) return;
    const services::RoomDice& dice = rooms_->dice();
    if (dice.match != diceMatch_ || !dice.open) return;
    contributed_ = true;
    for (const auto& c : dice.contributions)
        if (c.first == match_->gui->myId) return;  // taken before a restart
    rooms_->ContributeToDice(match::fair::NewSecret());
}

bool MatchRoom::EveryoneContributed() const {
    if (rooms_->dice().match != diceMatch_) return false;  // the last match's, before the new seed
    const auto& contributions = rooms_->dice().contributions;
    for (const PlayerController* seat : match_->state->mActivePlayers) {
        if (!seat || seat->IsBot || seat->mId.empty() || !InRoom(seat->mId)) continue;
        bool found = false;
        for (const auto& c : contributions) found = found || c.first == seat->mId;
        if (!found) return false;
    }
    return true;
}

void MatchRoom::RollDue(const PlayerController* seat) {
    if (!seat) return;
    rollFor_ = seat->mId;
    rollAsked_ = false;
    askAgainAt_ = -1;
    AskForRoll();
}

void MatchRoom::OnResumed() {
    // A request sent as the connection died is lost with it; one the server took comes back with
    // what the room sent meanwhile. Asked again a moment later only when nothing came, and the
    // server draws no second roll for one that is due once.
    if (!rollFor_.empty() && rollAsked_) askAgainAt_ = match_->gui->engine().time().unscaledTime + kAskAgainSeconds;
}

void MatchRoom::OnRollRefused(const std::string& code) {
    // Asked too soon (the move before it not yet taken) or in a view the room does not share:
    // asked again in a moment, unless the roll comes meanwhile.
    if (rollFor_.empty() || !rollAsked_) return;
    if (code == "match_over" || code == "dice_revealed") return rollFor_.clear();  // nothing left to roll for
    spdlog::info("The room refused the roll of {} ({}): asking again", rollFor_, code);
    askAgainAt_ = match_->gui->engine().time().unscaledTime + kAskAgainSeconds;
}

void MatchRoom::AskForRoll() {
    // Behind whatever waits to go out: the others must have the move before the roll after it.
    if (rollFor_.empty() || restoring_ || !outbox_.empty() || !rooms_ || !rooms_->inRoom()) return;
    const double now = match_->gui->engine().time().unscaledTime;
    if (rollAsked_) {
        if (askAgainAt_ < 0 || now < askAgainAt_) return;
        for (const auto* queue : {&inbox_, &live_})
            for (const Incoming& in : *queue)
                if (!in.left && in.event.code == Code(EnumGame::DiceRoll) && Text(in.event.content).ends_with(";" + rollFor_)) {
                    askAgainAt_ = -1;  // it came
                    return;
                }
        spdlog::info("Asking again for the roll of {}: nothing came", rollFor_);
        askAgainAt_ = -1;
    }
    const PlayerController* seat = SeatOf(rollFor_);
    if (!seat) return;
    if (seat->mId != match_->gui->myId && !(seat->IsBot && rooms_->isMasterClient())) return;
    // The first roll closes the contributions: it gives every person's a moment to arrive.
    if (drawnRolls_ == 0 && !EveryoneContributed() && now - boardReadyAt_ < kContributionWait) return;
    rollAsked_ = true;
    rooms_->RequestRoll(rollFor_);
}

void MatchRoom::NoteDrawnRoll(const Incoming& in) {
    const auto fields = SplitFields(std::get<std::string>(in.event.content));
    int value = 0;
    if (fields.size() < 2 || !ParseField(fields[0], value)) return;
    match::fair::MatchLogDice& dice = match_->dice;
    if (drawnRolls_++ == 0) {
        // Every contribution came before the first roll: each device writes the same lines here.
        match_->gui->Record(match::fair::DiceHashLine(dice.hash));
        for (const auto& c : dice.contributions)
            match_->gui->Record(match::fair::DiceContributionLine(c.playerId, c.value));
    }
    dice.rolls.push_back({fields[1], value});
    if (fields[1] == rollFor_) {
        rollFor_.clear();
        rollAsked_ = false;
        askAgainAt_ = -1;
    }
}

void MatchRoom::Journal(std::string line) {
    journal_.push_back(std::move(line));
    Persist();
}

void MatchRoom::Persist() {
    if (forgotten_ || !rooms_) return;
    const GameManager& gm = *match_->state;
    nlohmann::json opponents = nlohmann::json::array();
    for (const Opponent& o : gm.mOpponents) {
        nlohmann::json data = nlohmann::json::object();
        for (const auto& [key, record] : o.data) data[key] = record.Value;
        opponents.push_back({{"id", o.mId}, {"data", data}});
    }
    nlohmann::json lines = journal_;
    for (const auto& l : replay_) lines.push_back(l);
    nlohmann::json seat = {
        {"room", roomName_},
        {"token", rooms_->resumeToken()},
        {"rs", appliedRs_},
        {"setup",
         {{"mode", ToInt(gm.Mode)}, {"type", ToInt(gm.Type)}, {"required", gm.RequiredPlayers},
          {"fee", gm.PayoutCoins}, {"region", gm.mRegion}, {"first", gm.firstPlayerInGame},
          {"players", gm.mPlayersCount}, {"dice", gm.botDiceValues}, {"delays", gm.botDelays},
          {"opponents", opponents}}},
        {"fee_taken", feeTaken_},
        {"match", matchId_},
        {"journal", lines}};
    nlohmann::json sent = sentSeqs_;
    for (std::int64_t n : replaySeqs_) sent.push_back(n);
    seat["sent"] = sent;
    engine::SettingsStore& settings = match_->gui->engine().settings();
    settings.SetString(kRoomSeatKey, seat.dump());
    (void)settings.Save();
}

void MatchRoom::MarkFeeTaken() {
    feeTaken_ = true;
    Persist();
}

void MatchRoom::ForgetSeat() {
    if (forgotten_) return;
    forgotten_ = true;
    engine::SettingsStore& settings = match_->gui->engine().settings();
    settings.DeleteKey(kRoomSeatKey);
    (void)settings.Save();
}

bool MatchRoom::ReplayOwnRoll(int& value) const {
    if (!restoring_ || replay_.empty() || replay_.front().rfind("own 50 ", 0) != 0) return false;
    const auto fields = SplitFields(std::string_view(replay_.front()).substr(7));
    return !fields.empty() && ParseField(fields[0], value);
}

void MatchRoom::Replay() {
    GameGUIController* gui = match_->gui;
    while (!replay_.empty()) {
        const std::string line = replay_.front();
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "in" || kind == "left") {
            Incoming next;
            in >> next.rs;
            if (kind == "left") {
                next.left = true;
                in >> next.userId;
            } else {
                int code = 0;
                std::string content;
                in >> code >> next.userId >> content;
                next.event.code = static_cast<std::uint8_t>(code);
                next.event.senderId = next.userId;
                next.event.content = content;
            }
            replay_.pop_front();
            inbox_.push_back(std::move(next));
            continue;
        }
        if (gui->turnSerial == 0) return;
        PlayerController* me = gui->mPlayers[0];
        // The local player's own steps: taken as the journal has them, when the match asks for them.
        if (line.rfind("own 50 ", 0) == 0) {
            if (me->mDice->clickable() && !me->mDice->rolling) me->mDice->RollDice();
            return;
        }
        if (line.rfind("own 51 ", 0) == 0) {
            int pawn = -1;
            const auto fields = SplitFields(std::string_view(line).substr(7));
            if (!fields.empty() && ParseField(fields[0], pawn) && pawn >= 0 && pawn < match::kPawnsPerSeat) {
                LudoPawnController* p = me->mPawns[static_cast<std::size_t>(pawn)];
                if (p->button && p->button->interactable) p->MakeMove();
            }
            return;
        }
        return;  // a turn end or a finish: the match gets there by itself
    }
    restoring_ = false;
    Contribute();  // held back while rebuilding; sent now unless the room took it before the restart
    spdlog::info("The match of room {} is rebuilt; {} events came meanwhile", roomName_, live_.size());
    for (Incoming& in : live_) inbox_.push_back(std::move(in));
    live_.clear();
}

MatchRoom::~MatchRoom() {
    if (rooms_ && roomsAlive_.lock()) rooms_->RemoveListener(this);
}

void MatchRoom::Send(std::uint8_t code, services::EventContent content, double delay) {
    const std::string line = "own " + std::to_string(code) + " " + Text(content);
    // The journal keeps what moves the match; chat, readiness and rematch requests are not replayed.
    const bool journaled = code == Code(EnumGame::DiceRoll) || code == Code(EnumGame::PawnMove) ||
                           code == Code(EnumRoom::NextPlayerTurn) || code == Code(EnumRoom::FinishedGame);
    if (restoring_ && journaled) {
        if (!replay_.empty() && replay_.front() == line) {
            replay_.pop_front();
            // Sent before the restart, and the room took it: the others have it. One the app
            // died before raising, or whose socket died with it, goes out now.
            const std::int64_t taken = rooms_ ? rooms_->takenSeq() : -1;
            bool had = !seqsKept_;
            if (!seqsKept_) sentSeqs_.push_back(0);  // an older app's seat: sent, as it said
            if (!replaySeqs_.empty()) {
                const std::int64_t seq = replaySeqs_.front();
                replaySeqs_.pop_front();
                had = taken < 0 || seq <= taken;
                if (had) sentSeqs_.push_back(seq);
            }
            if (had) {
                Journal(line);
                return;
            }
            spdlog::info("Sending again \"{}\": the room never took it", line);
            replaySeqs_.clear();  // numbers only grow: nothing after it was taken either
            Journal(line);
            QueueOut(code, std::move(content), delay, true);
            return;
        }
        // The rebuild went another way than the journal; from here the match is this device's own.
        spdlog::error("The rebuilt match left its journal at \"{}\" (journal: \"{}\")", line,
                      replay_.empty() ? std::string() : replay_.front());
        replay_.clear();
        Replay();
    }
    if (journaled) Journal(line);
    QueueOut(code, std::move(content), delay, journaled);
}

void MatchRoom::QueueOut(std::uint8_t code, services::EventContent content, double delay, bool journaled) {
    const double now = match_->gui->engine().time().unscaledTime;
    // Nothing overtakes a move that waits for its moment.
    double due = now + delay;
    if (!outbox_.empty() && outbox_.back().due > due) due = outbox_.back().due;
    outbox_.push_back({due, code, std::move(content), journaled});
    Update();
}

void MatchRoom::Raise(const Outgoing& o) {
    if (o.journaled) {
        // Kept before it goes: killed in between, the next run finds the room did not take it.
        sentSeqs_.push_back(rooms_->lastRaisedSeq() + 1);
        Persist();
    }
    rooms_->RaiseEvent(o.code, o.content);
}

void MatchRoom::SendRoll(int value) {
    Send(Code(EnumGame::DiceRoll), std::to_string(value) + ";" + match_->gui->myId);
}

void MatchRoom::SendMove(int pawnIndex, int steps) {
    Send(Code(EnumGame::PawnMove), std::to_string(pawnIndex) + ";" + match_->gui->myId + ";" + std::to_string(steps),
         kMoveEventDelay);
}

void MatchRoom::SendTurnEnd() { Send(Code(EnumRoom::NextPlayerTurn), match_->gui->myId); }
void MatchRoom::SendFinished() { Send(Code(EnumRoom::FinishedGame), match_->gui->myId); }
void MatchRoom::SendReady() {
    if (!restoring_) Send(Code(EnumRoom::ReadyToPlay), std::int32_t{0});
}

void MatchRoom::SendPlayAgain(const std::string& playerName) {
    Send(Code(EnumRoom::PlayAgain), playerName + " Want's to Play Again;" + match_->gui->myId);
}

void MatchRoom::SendCanNotPlayAgain() {
    Send(Code(EnumRoom::CanNotPlayAgain), "Can't Play right now;" + match_->gui->myId);
}

void MatchRoom::SendAddFriend(const std::string& ownName, const std::string& friendId) {
    Send(Code(EnumRoom::AddFriend), match_->gui->myId + ";" + ownName + ";" + friendId);
}

void MatchRoom::SendStartGame() {
    // Raised at once: the scene that sends it is replaced right after.
    if (rooms_ && roomsAlive_.lock()) rooms_->RaiseEvent(Code(EnumRoom::StartGame), std::monostate{});
}

void MatchRoom::ReopenForJoiners() {
    if (rooms_ && roomsAlive_.lock()) rooms_->SetRoomOpen(true, true);
}

void MatchRoom::SendChat(const std::string& phrase) {
    Send(Code(EnumRoom::SendChatMessage), phrase + ";" + match_->gui->myId);
}

void MatchRoom::SendChatEmoji(int index) {
    Send(Code(EnumRoom::SendChatEmojiMessage), std::to_string(index) + ";" + match_->gui->myId);
}

void MatchRoom::SetAllowance(double seconds) {
    if (rooms_) rooms_->SetBackgroundTimeout(seconds);
}

void MatchRoom::Leave() {
    ForgetSeat();
    // What waits still goes: the others learn the last move before the departure.
    if (rooms_)
        for (const Outgoing& o : outbox_) rooms_->RaiseEvent(o.code, o.content);
    outbox_.clear();
    if (rooms_) {
        rooms_->SetBackgroundTimeout(300);
        rooms_->LeaveRoom();
    }
}

bool MatchRoom::InRoom(const std::string& userId) const {
    if (!rooms_) return false;
    for (const auto& m : rooms_->members())
        if (m.userId == userId) return true;
    return false;
}

bool MatchRoom::IsRemote(const PlayerController* seat) const {
    return seat && !seat->IsBot && !seat->mId.empty() && seat->mId != match_->gui->myId;
}

PlayerController* MatchRoom::SeatOf(const std::string& id) const {
    for (PlayerController* p : match_->gui->mPlayers)
        if (p && !p->mId.empty() && p->mId == id) return p;
    return nullptr;
}

void MatchRoom::TurnStarted(const PlayerController* seat) {
    phase_ = IsRemote(seat) ? Phase::AwaitRoll : Phase::Idle;
    if (!seat || !seat->mDice || !seat->mDice->awaitingServer) {
        rollFor_.clear();
        rollAsked_ = false;
    }
    // A turn that passed on while its roll was asked for (the seat left) waits for it no more.
    for (PlayerController* p : match_->gui->mPlayers)
        if (p && p->mDice && p != seat) p->mDice->awaitingServer = false;
    rolled_ = 0;
    movable_ = 0;
}

void MatchRoom::RemoteRollShown(int steps, const match::HighlightDecision& decision) {
    rolled_ = steps;
    movable_ = decision.movable;
    phase_ = movable_ ? Phase::AwaitMove : Phase::AwaitTurnEnd;
}

void MatchRoom::RemoteMoveEnded(match::TurnContinuation next) {
    switch (next) {
        case match::TurnContinuation::None: return;
        case match::TurnContinuation::RollAgain: phase_ = Phase::AwaitRoll; break;
        case match::TurnContinuation::SeatFinished: phase_ = Phase::AwaitFinish; break;
        default: phase_ = Phase::AwaitTurnEnd; break;
    }
}

void MatchRoom::OnEvent(const services::RoomEvent& event) {
    switch (event.code) {
        case Code(EnumGame::DiceRoll):
        case Code(EnumGame::PawnMove):
        case Code(EnumRoom::NextPlayerTurn):
        case Code(EnumRoom::FinishedGame):
            (restoring_ ? live_ : inbox_).push_back({false, event, event.senderId, rooms_->frameRs()});
            Update();
            break;
        case Code(EnumRoom::StartGame):
            // Another device took this device's rematch.
            if (match_->finishWindow && match_->finishWindow->IsOpen()) match_->finishWindow->OnRoomEvent(event.code, "");
            break;
        case Code(EnumRoom::PlayAgain):
        case Code(EnumRoom::CanNotPlayAgain): {
            if (const auto* text = std::get_if<std::string>(&event.content);
                text && match_->finishWindow && match_->finishWindow->IsOpen()) {
                match_->finishWindow->OnRoomEvent(event.code, *text);
                break;
            }
            const auto* text = std::get_if<std::string>(&event.content);
            if (!text) break;
            const auto fields = SplitFields(*text);
            PlayerController* seat = fields.size() >= 2 ? SeatOf(fields[1]) : nullptr;
            if (!seat || !IsRemote(seat)) break;
            ShowBubble(seat, &fields[0], -1);
            if (event.code == Code(EnumRoom::PlayAgain)) Events::RequestPlayAgainNotification.Call(seat);
            break;
        }
        case Code(EnumRoom::AddFriend): {
            // "senderId;name;addedId": only the person it names sees the dialog (in a room of four
            // the others would be asked about someone else's friendship).
            const auto* text = std::get_if<std::string>(&event.content);
            if (!text) break;
            const auto fields = SplitFields(*text);
            if (fields.size() < 2 || fields[0] != event.senderId) break;
            if (fields.size() >= 3 && !fields[2].empty() && fields[2] != match_->gui->myId) break;
            Events::RequestInMatchFriendRequest.Call(fields[0], fields[1]);
            break;
        }
        case Code(EnumRoom::SendChatMessage):
        case Code(EnumRoom::SendChatEmojiMessage): {
            const auto* text = std::get_if<std::string>(&event.content);
            if (!text) break;
            if (match_->finishWindow && match_->finishWindow->IsOpen()) {
                match_->finishWindow->OnRoomEvent(event.code, *text);
                break;
            }
            const auto fields = SplitFields(*text);
            if (fields.size() < 2) break;
            spdlog::info("Received message {} from {}", fields[0], fields[1]);
            PlayerController* seat = SeatOf(fields[1]);
            if (!seat) break;
            int emoji = -1;
            if (event.code == Code(EnumRoom::SendChatEmojiMessage) && (!ParseField(fields[0], emoji) || emoji < 0)) break;
            ShowBubble(seat, event.code == Code(EnumRoom::SendChatMessage) ? &fields[0] : nullptr, emoji);
            break;
        }
        default: break;
    }
}

void MatchRoom::OnMemberLeft(const services::RoomMember& member, const std::string& reason) {
    spdlog::info("Player disconnected: {} ({})", member.userId, reason);
    (restoring_ ? live_ : inbox_).push_back({true, {}, member.userId, rooms_->frameRs()});
    Update();
}

void MatchRoom::ShowBubble(PlayerController* seat, const std::string* text, int emoji) {
    const Config* config = match_->config.get();
    const Picture* picture = nullptr;
    if (!text && config && !config->emojis.empty()) {
        // An index past the last emoji shows the last one.
        const std::size_t last = config->emojis.size() - 1;
        picture = &config->emojis[static_cast<std::size_t>(emoji) > last ? last : static_cast<std::size_t>(emoji)];
    }
    seat->ShowMessage(text, picture, kBubbleSeconds);
    match_->gui->PlaySound(match_->gui->messageClip);
}

bool MatchRoom::Busy() const {
    for (PlayerController* p : match_->gui->mPlayers) {
        if (!p || p->mId.empty()) continue;
        if (p->mDice && p->mDice->rolling) return true;
        for (LudoPawnController* pawn : p->mPawns)
            if (pawn && pawn->moving) return true;
    }
    return false;
}

void MatchRoom::Update() {
    if (!rooms_) return;
    if (restoring_) Replay();
    const double now = match_->gui->engine().time().unscaledTime;
    while (!outbox_.empty() && outbox_.front().due <= now) {
        const Outgoing o = outbox_.front();
        outbox_.pop_front();
        Raise(o);
    }
    AskForRoll();
    while (!inbox_.empty()) {
        std::string why;
        const Verdict v = Try(inbox_.front(), why);
        if (v == Verdict::Wait) return;
        Incoming in = std::move(inbox_.front());
        inbox_.pop_front();
        if (in.rs > appliedRs_) appliedRs_ = in.rs;
        // Every roll the server drew counts in its numbering, also one that does not fit here.
        if (!in.left && in.event.code == Code(EnumGame::DiceRoll) && ServerDice() &&
            std::holds_alternative<std::string>(in.event.content))
            NoteDrawnRoll(in);
        if (v == Verdict::Apply) Apply(in);
        else if (!why.empty()) Ignore(in, why);
        if (v != Verdict::Apply) Persist();
    }
    if (match_->gui->IsGameFinished) {
        ForgetSeat();
        // The seed is shown once every member has asked: this device has seen the match out.
        if (!revealAsked_ && ServerDice() && rooms_->inRoom()) {
            revealAsked_ = true;
            rooms_->AskDiceReveal();
        }
    }
}

void MatchRoom::Ignore(const Incoming& in, const std::string& why) {
    const std::string line = "ignored " + std::to_string(in.event.code) + " " + Text(in.event.content) + " from " +
                             in.userId + ": " + why;
    spdlog::warn("{}", line);
    ignored_.push_back(line);
}

MatchRoom::Verdict MatchRoom::Try(const Incoming& in, std::string& why) {
    GameGUIController* gui = match_->gui;
    LudoGameController* rules = match_->rules;
    if (in.left) return Busy() ? Verdict::Wait : Verdict::Apply;

    const auto* text = std::get_if<std::string>(&in.event.content);
    if (!text) return why = "content is not text", Verdict::Drop;
    const auto fields = SplitFields(*text);
    const std::uint8_t code = in.event.code;
    int value = 0, steps = 0;
    const std::size_t idField = code == Code(EnumGame::DiceRoll) || code == Code(EnumGame::PawnMove) ? 1 : 0;
    const std::size_t needed = code == Code(EnumGame::PawnMove) ? 3 : code == Code(EnumGame::DiceRoll) ? 2 : 1;
    if (fields.size() < needed) return why = "too few fields", Verdict::Drop;
    PlayerController* sender = SeatOf(fields[idField]);
    if (!sender) {
        if (code == Code(EnumRoom::NextPlayerTurn)) spdlog::error("Ghoost {}", fields[0]);
        return why = "no seat has id " + fields[idField], Verdict::Drop;
    }
    // The server's roll for this device's own seat or a computer's is taken like another person's.
    const bool drawn = code == Code(EnumGame::DiceRoll) && ServerDice();
    if (!drawn && !IsRemote(sender)) return why = "not another person's seat", Verdict::Drop;
    if (gui->IsGameFinished) return why = "the match is over", Verdict::Drop;
    // Before the first turn, during a computer turn or an animation, this device has not come to
    // the point the event speaks of yet.
    if (gui->turnSerial == 0 || Busy()) return Verdict::Wait;
    PlayerController* inTurn = rules->SeatInTurn();
    // A finisher ends its turn after its finish; the turn has already gone on here.
    if (code == Code(EnumRoom::NextPlayerTurn) && sender->isFinished && sender != inTurn) return Verdict::Drop;
    if (inTurn->IsBot && sender != inTurn) {
        // A computer's turn is played here; what comes after it waits. With the server's dice
        // nothing can come before the roll the computer waits for: what stands there is not for later.
        if (ServerDice() && inTurn->mDice->awaitingServer)
            return why = "seat " + sender->mId + " is not in turn", Verdict::Drop;
        return Verdict::Wait;
    }
    if (drawn && !IsRemote(sender)) {
        if (sender != inTurn) return why = "seat " + sender->mId + " is not in turn", Verdict::Drop;
        if (!ParseField(fields[0], value) || value < 1 || value > 6) return why = "not a roll of 1 to 6", Verdict::Drop;
        GameDiceController* dice = sender->mDice;
        if (dice->awaitingServer || (!sender->IsBot && dice->clickable())) return Verdict::Apply;
        // A computer still thinking rolls in a moment; a rebuilt match gets to the roll it kept.
        if (sender->IsBot || restoring_) return Verdict::Wait;
        return why = "no roll expected now", Verdict::Drop;
    }
    if (sender != inTurn) return why = "seat " + sender->mId + " is not in turn", Verdict::Drop;
    switch (code) {
        case Code(EnumGame::DiceRoll):
            if (phase_ != Phase::AwaitRoll) return why = "no roll expected now", Verdict::Drop;
            if (!ParseField(fields[0], value) || value < 1 || value > 6) return why = "not a roll of 1 to 6", Verdict::Drop;
            return Verdict::Apply;
        case Code(EnumGame::PawnMove):
            if (phase_ != Phase::AwaitMove) return why = "no move expected now", Verdict::Drop;
            if (!ParseField(fields[0], value) || value < 0 || value >= match::kPawnsPerSeat)
                return why = "no such pawn", Verdict::Drop;
            if (!ParseField(fields[2], steps) || steps != rolled_) return why = "steps differ from the roll", Verdict::Drop;
            if (!((movable_ >> value) & 1)) return why = "that pawn may not move with " + std::to_string(rolled_), Verdict::Drop;
            return Verdict::Apply;
        case Code(EnumRoom::NextPlayerTurn):
            if (phase_ != Phase::AwaitTurnEnd) return why = "the turn cannot end now", Verdict::Drop;
            return Verdict::Apply;
        case Code(EnumRoom::FinishedGame):
            if (phase_ != Phase::AwaitFinish) return why = "the seat has not finished", Verdict::Drop;
            return Verdict::Apply;
        default: return why = "unknown code", Verdict::Drop;
    }
}

void MatchRoom::Apply(const Incoming& in) {
    GameGUIController* gui = match_->gui;
    LudoGameController* rules = match_->rules;
    if (in.left) {
        Journal("left " + std::to_string(in.rs) + " " + in.userId);
        if (PlayerController* seat = SeatOf(in.userId)) gui->SetPlayerDisconnected(seat);
        return;
    }
    Journal("in " + std::to_string(in.rs) + " " + std::to_string(in.event.code) + " " + in.userId + " " +
            std::get<std::string>(in.event.content));
    const auto fields = SplitFields(std::get<std::string>(in.event.content));
    PlayerController* seat = rules->SeatInTurn();
    int value = 0;
    switch (in.event.code) {
        case Code(EnumGame::DiceRoll):
            ParseField(fields[0], value);
            if (!IsRemote(seat)) {
                seat->mDice->ServerRolled(value);
                break;
            }
            phase_ = Phase::Rolling;
            match::BeginRoll(rules->turn);
            gui->PauseTimers();
            seat->mDice->RollDice(value);
            break;
        case Code(EnumGame::PawnMove):
            ParseField(fields[0], value);
            phase_ = Phase::Moving;
            rules->turn.Steps = rolled_;
            seat->mPawns[static_cast<std::size_t>(value)]->MakeMovePC();
            break;
        case Code(EnumRoom::NextPlayerTurn):
            phase_ = Phase::Idle;
            gui->RemoteTurnEnded();
            break;
        case Code(EnumRoom::FinishedGame):
            phase_ = Phase::Idle;
            gui->FinishedGame();
            break;
        default: break;
    }
}

}  // namespace ludo
