#include "services/rooms/ServerRooms.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace ludo::services {

using engine::Status;
using Json = nlohmann::json;

// One connection and the worker that reads it. The client is replaced when a lost connection is
// resumed, so every use of it goes through the lock.
struct ServerRooms::Link {
    std::mutex mutex;
    std::unique_ptr<net::RealtimeClient> client;
    std::atomic<bool> stop{false};
    std::atomic<bool> inRoom{false};
    std::atomic<bool> noResume{false};
    std::atomic<std::int64_t> lastRs{0};
    std::atomic<double> timeout{0};
    std::string resumeToken;  // under the lock
    bool away = false;         // under the lock: the connection is lost and being resumed
    std::vector<Json> held;    // under the lock: what the device sent meanwhile, in order
    // Under the lock: room events (numbered by ServerRooms) written to a socket are kept, since
    // a socket that dies takes its unwritten frames with it; a resume sends again the ones the
    // room did not take. The last kKeptEvents are enough: a connection dies with seconds of
    // events in flight, never hundreds.
    std::deque<Json> kept;
    static constexpr std::size_t kKeptEvents = 512;
    int loseCode = -1;  // under the lock: the next event of this code dies with its socket
    static constexpr int kRollCode = 50;  // a roll asked of the server counts as the roll event
    std::atomic<int> lost{0};
    std::thread worker;

    void Write(const Json& message) {
        client->Send(message);
        if (!message.contains("seq")) return;
        kept.push_back(message);
        if (kept.size() > kKeptEvents) kept.pop_front();
    }
    void Send(Json message) {
        std::lock_guard lock(mutex);
        if (away || (client && client->closed())) {
            away = true;
            held.push_back(std::move(message));
        } else if (client && (message.value("code", -2) == loseCode || (loseCode == kRollCode && message.value("t", "") == "roll"))) {
            // Written, as far as the device can tell, but the socket dies with it in its queue.
            loseCode = -1;
            if (message.contains("seq")) kept.push_back(std::move(message));
            away = true;
            client->Drop();
            ++lost;
        } else if (client) {
            Write(message);
        }
    }
    void Drop() {
        std::lock_guard lock(mutex);
        away = true;
        if (client) client->Drop();
    }
    // The new connection takes over. After a resume the room's answer says which of this
    // device's events it took last; those after it that went out on the lost socket go again,
    // then what waited, in order. A fresh seat owes nothing of the old one.
    void Back(std::unique_ptr<net::RealtimeClient> fresh, const Json& answer) {
        std::lock_guard lock(mutex);
        client = std::move(fresh);
        std::deque<Json> resend;
        if (answer.value("t", "") == "resumed" && answer.contains("last_seq") && answer["last_seq"].is_number_integer()) {
            const auto taken = answer["last_seq"].get<std::int64_t>();
            for (Json& m : kept)
                if (m["seq"].get<std::int64_t>() > taken) resend.push_back(std::move(m));
        }
        kept.clear();
        for (const Json& m : resend) Write(m);
        for (const Json& m : held) Write(m);
        held.clear();
        away = false;
    }
    ~Link() {
        stop = true;
        {
            std::lock_guard lock(mutex);
            if (client) client->Close();
        }
        if (worker.joinable()) worker.join();
    }
};

namespace {

RoomProperties ReadProps(const Json& j) {
    RoomProperties props;
    if (!j.is_object()) return props;
    for (const auto& [key, value] : j.items()) {
        if (value.is_string()) props[key] = value.get<std::string>();
        else if (value.is_number_integer()) props[key] = value.get<std::int64_t>();
        else if (value.is_boolean()) props[key] = std::int64_t{value.get<bool>() ? 1 : 0};
    }
    return props;
}

Json WriteProps(const RoomProperties& props) {
    Json j = Json::object();
    for (const auto& [key, value] : props) {
        if (const auto* s = std::get_if<std::string>(&value)) j[key] = *s;
        else j[key] = std::get<std::int64_t>(value);
    }
    return j;
}

std::vector<RoomInfo> ReadRooms(const Json& list) {
    std::vector<RoomInfo> rooms;
    if (!list.is_array()) return rooms;
    for (const auto& r : list) {
        if (!r.is_object()) continue;
        RoomInfo info;
        info.name = r.value("name", "");
        info.players = r.value("players", 0);
        info.maxPlayers = r.value("max_players", 0);
        info.open = r.value("open", true);
        if (auto p = r.find("props"); p != r.end()) info.properties = ReadProps(*p);
        rooms.push_back(std::move(info));
    }
    return rooms;
}

RoomMember ReadMember(const Json& m) {
    return {m.value("actor", 0), m.value("user_id", ""), m.value("active", true)};
}

Status Refusal(const Json& frame) {
    const std::string code = frame.value("code", "refused");
    std::string message = frame.value("message", code);
    // A room that does not exist is told apart: the screens answer it with their own message.
    if (code == "room_not_found") return Status::NotFound(std::move(message));
    return Status::Rejected(std::move(message));
}

}  // namespace

ServerRooms::ServerRooms(net::Endpoint endpoint, net::Deliver deliver)
    : endpoint_(std::move(endpoint)), deliver_(std::move(deliver)) {}

ServerRooms::~ServerRooms() {
    *alive_ = false;
    link_.reset();
}

void ServerRooms::AddListener(RoomListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void ServerRooms::RemoveListener(RoomListener* listener) { std::erase(listeners_, listener); }

template <typename F>
void ServerRooms::Notify(F call) {
    // A listener may remove itself or another one while it is called.
    const auto snapshot = listeners_;
    std::weak_ptr<bool> alive = alive_;
    for (RoomListener* l : snapshot) {
        if (!alive.lock()) return;
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
    }
}

void ServerRooms::ResumeSeat(const std::string& resumeToken, std::int64_t lastRs) {
    seatToken_ = resumeToken;
    seatRs_ = lastRs;
}

void ServerRooms::Connect(const std::string& roomToken, const std::string& gameVersion, double backgroundTimeout) {
    Disconnect();
    backgroundTimeout_ = backgroundTimeout;
    auto link = std::make_shared<Link>();
    link->timeout = backgroundTimeout;
    link_ = link;
    Link* raw = link.get();
    const std::string seatToken = std::exchange(seatToken_, {});
    const std::int64_t seatRs = std::exchange(seatRs_, 0);
    raw->lastRs = seatRs;
    raw->worker = std::thread([this, raw, endpoint = endpoint_, deliver = deliver_, roomToken, gameVersion, seatToken,
                               alive = std::weak_ptr<bool>(alive_)]() {
        auto toMain = [&](Json frame) {
            deliver([this, alive, raw, frame = std::move(frame)] {
                if (alive.lock() && link_.get() == raw) Handle(frame);
            });
        };
        // One hello on a fresh socket: the answer, or nothing when the server cannot be reached.
        auto open = [&](const std::string& resumeToken) -> std::optional<Json> {
            auto client = std::make_unique<net::RealtimeClient>();
            std::string error;
            if (!client->Connect(endpoint.host, endpoint.port, &error)) return std::nullopt;
            std::optional<std::pair<std::string, std::int64_t>> resume;
            if (!resumeToken.empty()) resume = std::make_pair(resumeToken, raw->lastRs.load());
            auto answer = client->Hello(roomToken, gameVersion, raw->timeout.load(), resume);
            if (!answer) return std::nullopt;
            {
                std::lock_guard lock(raw->mutex);
                if ((*answer).value("resume_token", "") != "") raw->resumeToken = (*answer)["resume_token"];
            }
            raw->Back(std::move(client), *answer);
            return answer;
        };

        auto first = open(seatToken);
        if (!first) {
            toMain({{"t", "connect_failed"}, {"message", "cannot reach the room service at " + endpoint.ToString()}});
            return;
        }
        if (first->value("t", "") == "resumed") raw->inRoom = true;
        toMain(*first);
        for (;;) {
            net::RealtimeClient* client;
            {
                std::lock_guard lock(raw->mutex);
                client = raw->client.get();
            }
            while (!raw->stop) {
                auto frame = client->Next(std::chrono::milliseconds(100));
                if (!frame) {
                    if (client->closed()) break;
                    continue;
                }
                if (frame->contains("rs") && (*frame)["rs"].is_number_integer()) {
                    const auto rs = (*frame)["rs"].get<std::int64_t>();
                    if (rs > raw->lastRs) raw->lastRs = rs;
                }
                const std::string t = frame->value("t", "");
                if (t == "push") continue;  // push delivery has its own connection
                if (t == "joined" || t == "resumed") raw->inRoom = true;
                if (t == "left") raw->inRoom = false;
                toMain(std::move(*frame));
            }
            if (raw->stop) return;
            const int code = client->closeCode();
            // A close the server chose (logged out, replaced, refused) is final; so is a loss
            // with no seat to keep.
            std::string token;
            {
                std::lock_guard lock(raw->mutex);
                token = raw->resumeToken;
            }
            if (code != 0 || !raw->inRoom || raw->timeout <= 0 || token.empty() || raw->noResume) {
                toMain({{"t", "lost"}, {"code", code}});
                return;
            }
            {
                std::lock_guard lock(raw->mutex);
                raw->away = true;
            }
            toMain({{"t", "reconnecting"}});
            const auto deadline = std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(static_cast<std::int64_t>(raw->timeout * 1000));
            std::optional<Json> back;
            while (!raw->stop && std::chrono::steady_clock::now() < deadline) {
                back = open(token);
                if (back) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            if (raw->stop) return;
            if (!back || back->value("t", "") != "resumed") {
                toMain({{"t", "lost"}, {"code", 0}, {"message", back ? back->value("code", "") : "no answer"}});
                return;
            }
            toMain(*back);
        }
    });
}

void ServerRooms::Disconnect() {
    link_.reset();
    connected_ = welcomed_ = false;
    inLobby_ = false;
    pending_.clear();
    if (inRoom_) ClearRoom();
}

void ServerRooms::DropConnection(bool resume) {
    if (!link_) return;
    link_->noResume = !resume;
    link_->Drop();
}

void ServerRooms::LoseNextEvent(std::uint8_t code, bool resume) {
    if (!link_) return;
    link_->noResume = !resume;
    std::lock_guard lock(link_->mutex);
    link_->loseCode = code;
}

int ServerRooms::lostEvents() const { return link_ ? link_->lost.load() : 0; }

void ServerRooms::Send(Json message) {
    if (!link_) return;
    if (!welcomed_) {
        pending_.push_back(std::move(message));
        return;
    }
    link_->Send(message);
}

void ServerRooms::SetBackgroundTimeout(double seconds) {
    backgroundTimeout_ = seconds;
    if (link_) link_->timeout = seconds;
    Send({{"t", "set_background_timeout"}, {"background_timeout", seconds}});
}

void ServerRooms::JoinLobby() { Send({{"t", "join_lobby"}, {"limit", 100}}); }
void ServerRooms::LeaveLobby() { Send({{"t", "leave_lobby"}}); }
void ServerRooms::CountPlayers(const std::string& key, const std::vector<std::string>& values) {
    Send({{"t", "count_players"}, {"key", key}, {"values", values}});
}

namespace {

Json CreateOptions(const std::string& name, const RoomOptions& options) {
    return {{"name", name},
            {"max_players", options.maxPlayers},
            {"open", options.isOpen},
            {"visible", options.isVisible},
            {"publish_user_id", true},
            {"props", WriteProps(options.properties)},
            {"lobby_props", options.lobbyProperties},
            {"server_dice", options.serverDice}};
}

// The room's dice from the state a joined or resumed room carries, or from a dice frame.
void ReadDice(const Json& j, RoomDice& dice) {
    const int match = j.value("match", 0);
    if (match != dice.match) dice = RoomDice{};
    dice.match = match;
    dice.hash = j.value("hash", dice.hash);
    dice.seed = j.value("seed", dice.seed);
    dice.open = j.value("open", dice.open);
    if (auto c = j.find("contributions"); c != j.end() && c->is_array()) {
        dice.contributions.clear();
        for (const auto& one : *c)
            if (one.is_object()) dice.contributions.emplace_back(one.value("user_id", ""), one.value("value", ""));
    }
}

}  // namespace

void ServerRooms::JoinRandom(const RoomProperties& expected, const RoomOptions* createIfNone) {
    Json m = {{"t", "join_random"}, {"rid", "random"}, {"expected", WriteProps(expected)}, {"max_players", 0}};
    if (createIfNone) {
        Json create = CreateOptions("", *createIfNone);
        create.erase("name");
        m["create_if_none"] = create;
    }
    Send(m);
}

void ServerRooms::CreateRoom(const std::string& name, const RoomOptions& options) {
    Json m = CreateOptions(name, options);
    m["t"] = "create";
    m["rid"] = "create";
    Send(m);
}

void ServerRooms::JoinRoom(const std::string& name) { Send({{"t", "join"}, {"rid", "join"}, {"name", name}}); }

void ServerRooms::LeaveRoom() {
    if (inRoom_) Send({{"t", "leave"}});
}

void ServerRooms::SetRoomOpen(bool open, bool visible) {
    if (inRoom_) Send({{"t", "set_room"}, {"open", open}, {"visible", visible}});
}

void ServerRooms::RaiseEvent(std::uint8_t code, const EventContent& content) {
    if (!inRoom_) return;
    Json c;
    if (const auto* s = std::get_if<std::string>(&content)) c = *s;
    else if (const auto* i = std::get_if<std::int32_t>(&content)) c = *i;
    Send({{"t", "event"}, {"code", code}, {"content", c}, {"seq", ++seq_}});
}

void ServerRooms::ContributeToDice(const std::string& value) {
    if (inRoom_) Send({{"t", "dice_contribute"}, {"value", value}});
}

void ServerRooms::RequestRoll(const std::string& seat) {
    if (inRoom_) Send({{"t", "roll"}, {"seat", seat}});
}

void ServerRooms::AskDiceReveal() {
    if (inRoom_) Send({{"t", "dice_reveal"}});
}

RoomMember* ServerRooms::Member(int actor) {
    for (RoomMember& m : members_)
        if (m.actor == actor) return &m;
    return nullptr;
}

void ServerRooms::TakeRoom(const Json& room) {
    inRoom_ = true;
    inLobby_ = false;
    roomName_ = room.value("name", "");
    maxPlayers_ = room.value("max_players", 0);
    props_ = ReadProps(room.value("props", Json::object()));
    master_ = room.value("master", 0);
    members_.clear();
    if (auto m = room.find("members"); m != room.end() && m->is_array())
        for (const auto& member : *m) members_.push_back(ReadMember(member));
    dice_ = RoomDice{};
    if (auto d = room.find("dice"); d != room.end() && d->is_object()) ReadDice(*d, dice_);
}

void ServerRooms::ClearRoom() {
    inRoom_ = false;
    roomName_.clear();
    props_.clear();
    members_.clear();
    dice_ = RoomDice{};
    actor_ = master_ = 0;
    if (link_) link_->inRoom = false;
}

void ServerRooms::ReleaseHeldEvents() {
    holding_ = false;
    std::weak_ptr<bool> alive = alive_;
    for (Json& frame : std::exchange(held_, {})) {
        if (!alive.lock()) return;
        Handle(frame);
    }
}

void ServerRooms::Handle(const Json& frame) {
    if (!frame.is_object()) return;
    const std::string t = frame.value("t", "");
    if (holding_ && (t == "event" || t == "player_left")) return held_.push_back(frame);
    if (frame.contains("rs") && frame["rs"].is_number_integer()) {
        frameRs_ = frame["rs"].get<std::int64_t>();
        lastRs_ = std::max(lastRs_, frameRs_);
    }
    if (t == "welcome" || t == "resumed") {
        const bool first = !welcomed_;
        welcomed_ = connected_ = true;
        userId_ = frame.value("user_id", userId_);
        resumeToken_ = frame.value("resume_token", resumeToken_);
        if (t == "resumed" && frame.contains("last_seq") && frame["last_seq"].is_number_integer()) {
            // A restarted app goes on numbering after what its seat sent before.
            takenSeq_ = frame["last_seq"].get<std::int64_t>();
            const bool stale = std::any_of(pending_.begin(), pending_.end(), [&](const Json& m) {
                return m.contains("seq") && m["seq"].get<std::int64_t>() <= takenSeq_;
            });
            seq_ = std::max(seq_, takenSeq_);
            if (stale)
                for (Json& m : pending_)
                    if (m.contains("seq")) m["seq"] = ++seq_;
        }
        for (auto& m : std::exchange(pending_, {})) link_->Send(m);
        if (t == "resumed") {
            actor_ = frame.value("actor", actor_);
            TakeRoom(frame.value("room", Json::object()));
            if (userId_.empty())
                for (const RoomMember& m : members_)
                    if (m.actor == actor_) userId_ = m.userId;
            if (first) Notify([](RoomListener& l) { l.OnConnected(); });
            Notify([](RoomListener& l) { l.OnResumed(); });
        } else {
            Notify([](RoomListener& l) { l.OnConnected(); });
        }
    } else if (t == "connect_failed" || (!welcomed_ && (t == "error" || t == "resume_failed"))) {
        const Status why = Status::Unavailable(frame.value("message", "the room service refused this device"));
        link_.reset();
        Notify([&](RoomListener& l) { l.OnConnectFailed(why); });
    } else if (t == "lost") {
        const Status why = Status::Unavailable("the room service connection was lost" +
                                               (frame.value("message", "").empty() ? std::string() : ": " + frame.value("message", "")));
        spdlog::info("Rooms: {}", why.message());
        link_.reset();
        connected_ = welcomed_ = inLobby_ = false;
        if (inRoom_) ClearRoom();
        Notify([&](RoomListener& l) { l.OnDisconnected(why); });
    } else if (t == "reconnecting") {
        spdlog::info("Rooms: the connection was lost; resuming the seat");
    } else if (t == "lobby_joined" || t == "room_list") {
        const bool entered = !inLobby_ && t == "lobby_joined";
        inLobby_ = true;
        roomList_ = ReadRooms(frame.value("rooms", Json::array()));
        if (entered) Notify([](RoomListener& l) { l.OnJoinedLobby(); });
        Notify([&](RoomListener& l) { l.OnRoomListUpdate(roomList_); });
    } else if (t == "player_count") {
        PlayerCount count;
        const Json online = frame.value("online", Json());
        count.online = online.is_number_integer() ? online.get<int>() : -1;
        const Json inRooms = frame.value("in_rooms", Json::object());
        if (inRooms.is_object())
            for (const auto& [value, n] : inRooms.items())
                if (n.is_number_integer()) count.inRooms[value] = n.get<int>();
        playerCount_ = std::move(count);
    } else if (t == "lobby_left") {
        inLobby_ = false;
        Notify([](RoomListener& l) { l.OnLeftLobby(); });
    } else if (t == "joined") {
        actor_ = frame.value("actor", 0);
        TakeRoom(frame.value("room", Json::object()));
        if (frame.value("created", false)) Notify([](RoomListener& l) { l.OnRoomCreated(); });
        Notify([](RoomListener& l) { l.OnRoomJoined(); });
    } else if (t == "create_failed") {
        const Status why = Refusal(frame);
        Notify([&](RoomListener& l) { l.OnCreateFailed(why); });
    } else if (t == "join_failed") {
        const Status why = Refusal(frame);
        if (frame.value("rid", "") == "random") Notify([&](RoomListener& l) { l.OnRandomJoinFailed(why); });
        else Notify([&](RoomListener& l) { l.OnJoinFailed(why); });
    } else if (t == "left") {
        ClearRoom();
        Notify([](RoomListener& l) { l.OnRoomLeft(); });
    } else if (t == "player_entered") {
        if (!inRoom_) return;
        RoomMember m{frame.value("actor", 0), frame.value("user_id", ""), true};
        if (!Member(m.actor)) members_.push_back(m);
        Notify([&](RoomListener& l) { l.OnMemberEntered(m); });
    } else if (t == "player_left") {
        if (!inRoom_) return;
        RoomMember m{frame.value("actor", 0), frame.value("user_id", ""), false};
        std::erase_if(members_, [&](const RoomMember& x) { return x.actor == m.actor; });
        const std::string reason = frame.value("reason", "left");
        Notify([&](RoomListener& l) { l.OnMemberLeft(m, reason); });
    } else if (t == "player_paused" || t == "player_resumed") {
        RoomMember* m = Member(frame.value("actor", 0));
        if (!m) return;
        m->active = t == "player_resumed";
        const RoomMember copy = *m;
        if (copy.active) Notify([&](RoomListener& l) { l.OnMemberResumed(copy); });
        else Notify([&](RoomListener& l) { l.OnMemberPaused(copy); });
    } else if (t == "master_changed") {
        master_ = frame.value("actor", 0);
        RoomMember* m = Member(master_);
        const RoomMember copy = m ? *m : RoomMember{master_, "", true};
        Notify([&](RoomListener& l) { l.OnMasterChanged(copy); });
    } else if (t == "room_changed") {
        Notify([](RoomListener& l) { l.OnRoomChanged(); });
    } else if (t == "event") {
        if (!inRoom_) return;
        RoomEvent e;
        const int code = frame.value("code", -1);
        if (code < 0 || code > 255) return;
        e.code = static_cast<std::uint8_t>(code);
        const Json& c = frame.contains("content") ? frame["content"] : Json();
        if (c.is_string()) e.content = c.get<std::string>();
        else if (c.is_number_integer()) e.content = c.get<std::int32_t>();
        e.senderActor = frame.value("actor", 0);
        if (RoomMember* m = Member(e.senderActor)) e.senderId = m->userId;
        Notify([&](RoomListener& l) { l.OnEvent(e); });
    } else if (t == "dice_commit" || t == "dice_contribution" || t == "dice_revealed") {
        if (!inRoom_) return;
        ReadDice(frame, dice_);  // a new match number starts afresh
        if (t == "dice_commit") dice_.open = true;
        if (t == "dice_contribution") {
            // A resume sends the room's dice, then replays what this device missed: a contribution
            // may come twice, and the key takes one per member.
            const std::string user = frame.value("user_id", "");
            const bool known = std::any_of(dice_.contributions.begin(), dice_.contributions.end(),
                                           [&](const auto& c) { return c.first == user; });
            if (!known) dice_.contributions.emplace_back(user, frame.value("value", ""));
        }
        if (t == "dice_revealed") dice_.open = false;
        Notify([&](RoomListener& l) { l.OnDiceChanged(dice_); });
    } else if (t == "error") {
        spdlog::warn("Rooms: {} refused: {} {}", frame.value("in", "?"), frame.value("code", ""), frame.value("message", ""));
        if (frame.value("in", "") == "roll") {
            const std::string code = frame.value("code", "");
            Notify([&](RoomListener& l) { l.OnRollRefused(code); });
        }
    }
}

}  // namespace ludo::services
