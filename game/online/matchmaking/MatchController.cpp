#include "game/online/matchmaking/MatchController.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/core/Engine.h"
#include "game/account/StoredKeys.h"
#include "game/core/config/Config.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Widgets.h"
#include "game/online/rooms/BackendRooms.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

namespace {

using art::kIconBack;
using art::kIconCoin;
using art::kIconPlay;
using art::kIconFriends;
constexpr const char* kDefaultAvatar = "art/avatars/avatar_01.svg";
constexpr const char* kDefaultFrame = "art/frames/frame_01.svg";
constexpr int kCoinsPerSeat = 6;  // coins drawn for one seat's entry fee

std::string ArtOf(const std::optional<Picture>& picture, const char* fallback) {
    return picture && !picture->name.empty() ? "art/" + picture->name + ".svg" : std::string(fallback);
}

std::string DataOr(const Opponent& o, std::string_view key, std::string fallback) {
    auto it = o.data.find(key);
    return it != o.data.end() && !it->second.Value.empty() ? it->second.Value : fallback;
}

void Punch(Node* n) { engine::DOPunchScale(n, {1.2f, 1.2f, 1.2f}, 0.25f, 10, 1); }

}  // namespace

void MatchController::Subscribe() {
    Events::RequestGameMatch += ludo::Event<std::string>::Bind(this, &MatchController::OnRequestGameMatch);
    Events::RequestUpdateRoomCode += ludo::Event<std::string>::Bind(this, &MatchController::OnRoomCode);
    // This device's room side tells who sat down or left and when the room starts (on its owner
    // directly, elsewhere through the owner's event); its hooks rather than the named events, which
    // every device of a test process shares.
    if (!state_.returnToRoom.empty()) {
        // The results window of a private match came back to its room: its waiting screen shows.
        std::string room = std::move(state_.returnToRoom);
        state_.returnToRoom.clear();
        returning_ = state_.mOpponents;
        // After the scene's set-up, which leaves this screen inactive and its own timers paused.
        engine().mainThread().Post([this, alive = LifeToken(), room] {
            if (!alive.expired()) OnRequestGameMatch(room);
        });
    }
    if (!rooms_) return;
    rooms_->onOpponentJoined = [this](const Opponent& o) { OnOpponentJoined(o); };
    rooms_->onOpponentLeft = [this](const Opponent& o) { OnOpponentLeft(o); };
    rooms_->onStartSequence = [this] { OnRequestStart(); };
    rooms_->onConnectionLost = [this] { OnConnectionLost(); };
}

void MatchController::Unsubscribe() {
    Events::RequestGameMatch -= ludo::Event<std::string>::Bind(this, &MatchController::OnRequestGameMatch);
    Events::RequestUpdateRoomCode -= ludo::Event<std::string>::Bind(this, &MatchController::OnRoomCode);
    if (rooms_) {
        rooms_->onOpponentJoined = nullptr;
        rooms_->onOpponentLeft = nullptr;
        rooms_->onStartSequence = nullptr;
        rooms_->onConnectionLost = nullptr;
    }
    StopSearchSound();
}

engine::TaskHandle MatchController::After(float seconds, std::function<void()> step) {
    engine::TaskHandle h = DelayAction(seconds, std::move(step), false);
    steps_.push_back(h);
    return h;
}

void MatchController::CancelSteps() {
    for (engine::TaskHandle& h : steps_) StopCoroutine(h);
    steps_.clear();
    StopCoroutine(timeout_);
}

void MatchController::OnRequestGameMatch(std::string room) {
    if (IsShown()) return;  // already waiting for this room
    mRoomID = std::move(room);
    Show();
}

void MatchController::OnStartShowing() {
    state_.mOpponents.clear();
    starting_ = false;
    coinsFlown = 0;
    if (buttonStart) buttonStart->node()->SetActive(false);
    if (targetText) targetText->text = "";
    for (Node* n : {matchPlayers, randomMatch, privateMatch, Me.root, coinsTarget, vsObject})
        if (n) n->SetActive(false);
    if (backButton) {
        backButton->node()->SetActive(true);
        SetUsable(backButton, true);
    }
    for (MatchSlot& s : Opponents) {
        s.animating = false;
        s.connected = false;
        s.mOpponent = {};
        if (s.inviteButton) s.inviteButton->SetActive(false);
        s.root->SetActive(false);
    }
    if (flyingCoins) {
        std::vector<Node*> old;
        for (const auto& c : flyingCoins->children()) old.push_back(c.get());
        for (Node* c : old) c->Destroy();
    }

    const bool isPrivate = state_.Type == GameType::Private;
    if (isPrivate) {
        if (privateMatch) privateMatch->SetActive(true);
        SetUsable(buttonStart, false);
        SetUsable(buttonShare, false);
        if (roomIDText) roomIDText->text = "Fetching...";
        if (buttonStart) buttonStart->node()->SetActive(!state_.JoinedByID);
        state_.RequiredPlayers = 4;
    } else {
        state_.RequiredPlayers = state_.Type == GameType::FourPlayer ? 4 : 2;
        if (randomMatch) randomMatch->SetActive(true);
    }
    // The two-seat row keeps the opponent's slot beside the player; four seats line up below.
    const bool four = state_.RequiredPlayers == 4;
    if (Me.root) Me.root->anchoredPosition = four ? Vec2{0, 330} : Vec2{-250, 120};
    if (vsObject) vsObject->anchoredPosition = four ? Vec2{0, 90} : Vec2{0, 120};
    if (!Opponents.empty()) Opponents[0].root->anchoredPosition = four ? Vec2{-320, -170} : Vec2{250, 120};
    if (Opponents.size() > 2) {
        Opponents[1].root->anchoredPosition = {0, -170};
        Opponents[2].root->anchoredPosition = {320, -170};
    }
    if (coinsTarget) coinsTarget->anchoredPosition = four ? Vec2{0, 90} : Vec2{0, 120};
    // Me: the local player's own picture, name and level.
    if (Me.name) Me.name->text = state_.PlayerData.PlayerName().empty() ? "You" : state_.PlayerData.PlayerName();
    if (Me.level) Me.level->text = "Level " + std::to_string(state_.PlayerData.PlayerLevel());
    if (Me.avatar && config_) {
        const int index = state_.PlayerData.AvatarIndex();
        if (index >= 0 && index < static_cast<int>(config_->customAvatars.size()))
            Me.avatar->sprite = "art/" + config_->customAvatars[static_cast<std::size_t>(index)].name + ".svg";
        if (Me.frame) Me.frame->sprite = "art/" + config_->GetFrame(state_.PlayerData.AvatarFrameIndex()).name + ".svg";
    }
    if (!mRoomID.empty()) OnRoomCode(mRoomID);
    if (gameHint) gameHint->text = "";
    if (gameTip) gameTip->SetActive(!isPrivate);
    MatchingSteps();
}

void MatchController::MatchingSteps() {
    if (matchPlayers) matchPlayers->SetActive(true);
    if (vsObject) {
        vsObject->SetActive(true);
        Punch(vsObject);
    }
    if (!m_initClip.empty()) engine().audio().Play(m_initClip, 1, false);
    After(0.5f, [this] {
        if (Me.root) {
            Me.root->SetActive(true);
            Punch(Me.root);
        }
        if (!m_initClip.empty()) engine().audio().Play(m_initClip, 1, false);
        const bool isPrivate = state_.Type == GameType::Private;
        for (int i = 0; i < state_.RequiredPlayers - 1 && i < static_cast<int>(Opponents.size()); ++i) {
            MatchSlot& s = Opponents[static_cast<std::size_t>(i)];
            s.root->SetActive(true);
            Punch(s.root);
            // A slot seated before its punch ended keeps its person.
            if (!s.connected) s.animating = !isPrivate;
            Refresh(s);
        }
        SeatReturning();
        After(0.1f, [this] {
            const bool inRoom = rooms_ && rooms_->rooms() && rooms_->rooms()->inRoom();
            if (!inRoom && rooms_) {
                if (state_.Type == GameType::TwoPlayer || state_.Type == GameType::FourPlayer) {
                    rooms_->JoinRoomAndStartGame();
                    if (!state_.JoinedByID && !searchClip.empty() && searchChannel_ < 0)
                        searchChannel_ = engine().audio().Play(searchClip, 0.6f, true);
                } else if (!state_.JoinedByID) {
                    rooms_->CreatePrivateRoom(mRoomID);
                }
            }
            if (state_.Type != GameType::Private)
                timeout_ = DelayAction(static_cast<float>(kTimeout), [this] { TimeOut(); }, false);
        });
    });
}

void MatchController::SeatReturning() {
    std::vector<Opponent> people = std::move(returning_);
    returning_.clear();
    if (people.empty() || !rooms_ || !rooms_->rooms()) return;
    // Those still in the room sit down again, in the order they had; computers and leavers do not.
    const auto& members = rooms_->rooms()->members();
    state_.mPlayersCount = 1;
    for (const Opponent& o : people) {
        const bool here = std::any_of(members.begin(), members.end(), [&](const services::RoomMember& m) {
            return m.userId == o.mId;
        });
        if (!here) continue;
        state_.mOpponents.push_back(o);
        ++state_.mPlayersCount;
        OnOpponentJoined(o);
    }
}

void MatchController::Refresh(MatchSlot& s) {
    const Theme& theme = Theme::Current();
    if (s.connected) {
        if (s.avatar) s.avatar->sprite = ArtOf(s.mOpponent.mAvatar, kDefaultAvatar);
        if (s.frame) s.frame->sprite = ArtOf(s.mOpponent.mFrame, kDefaultFrame);
        if (s.name) {
            s.name->text = DataOr(s.mOpponent, StoredKeys::PLAYER_NAME_KEY, "Guest");
            s.name->color = theme.Color("textLight");
        }
        if (s.level) s.level->text = "Level " + DataOr(s.mOpponent, StoredKeys::PLAYER_LEVEL_KEY, "1");
    } else {
        if (s.frame) s.frame->sprite = kDefaultFrame;
        if (s.name) {
            s.name->text = state_.Type == GameType::Private ? "Waiting..." : "Searching...";
            s.name->color = theme.Color("textMuted");
        }
        if (s.level) s.level->text = "";
        if (s.avatar && !s.animating) s.avatar->sprite = "art/avatars/bot_01.svg";
    }
}

void MatchController::Update() {
    // The searching slots cycle through the computer faces until someone sits there.
    searchFlip_ += engine().time().deltaTime;
    if (searchFlip_ < 0.18) return;
    searchFlip_ = 0;
    ++searchFace_;
    const int faces = config_ && !config_->botAvatars.empty() ? static_cast<int>(config_->botAvatars.size()) : 0;
    int k = 0;
    for (MatchSlot& s : Opponents) {
        ++k;
        if (!s.animating || s.connected || !s.avatar || faces == 0) continue;
        s.avatar->sprite = "art/" + config_->botAvatars[static_cast<std::size_t>((searchFace_ + k * 5) % faces)].name + ".svg";
    }
}

void MatchController::OnOpponentJoined(const Opponent& opponent) {
    spdlog::info("PLAYJOINED");
    SetUsable(backButton, false);
    if (!m_PlayerJoinClip.empty()) engine().audio().Play(m_PlayerJoinClip, 1, false);
    // The room side has counted the seat and listed the opponent; the slots follow its list.
    int index = 0;
    for (const Opponent& o : state_.mOpponents) {
        if (o.mId == opponent.mId) break;
        ++index;
    }
    if (index >= static_cast<int>(state_.mOpponents.size()) || index >= static_cast<int>(Opponents.size())) return;
    MatchSlot& s = Opponents[static_cast<std::size_t>(index)];
    s.mOpponent = opponent;
    s.connected = true;
    s.animating = false;
    if (s.inviteButton) s.inviteButton->SetActive(false);
    s.root->SetActive(true);
    Punch(s.root);
    Refresh(s);
    SetUsable(buttonStart, true);
    spdlog::info("Current players count: {}", state_.mPlayersCount);
    if (state_.mPlayersCount >= state_.RequiredPlayers) {
        SetUsable(backButton, false);
        StopSearchSound();
    }
}

void MatchController::OnOpponentLeft(const Opponent& opponent) {
    if (!m_PlayerLeftClip.empty()) engine().audio().Play(m_PlayerLeftClip, 1, false);
    // The remaining opponents move to the first slots, in the room's order.
    for (MatchSlot& s : Opponents) {
        s.mOpponent = {};
        s.connected = false;
        s.animating = state_.Type != GameType::Private && s.root->activeSelf();
    }
    std::size_t i = 0;
    for (const Opponent& o : state_.mOpponents) {
        if (o.mId == opponent.mId || i >= Opponents.size()) continue;
        Opponents[i].mOpponent = o;
        Opponents[i].connected = true;
        Opponents[i].animating = false;
        ++i;
    }
    for (MatchSlot& s : Opponents) Refresh(s);
    if (i == 0) SetUsable(buttonStart, false);
    if (i == 0) SetUsable(backButton, true);
}

void MatchController::OnRoomCode(std::string code) {
    if (code.empty()) return;
    // Another device's room in the same process is not ours.
    if (rooms_ && rooms_->rooms() && rooms_->rooms()->inRoom() && rooms_->rooms()->roomName() != code) return;
    if (roomIDText) roomIDText->text = code;
    SetUsable(buttonShare, true);
    // Inviting needs the friends list, which this device does not keep yet.
    const bool invite = false;
    for (MatchSlot& s : Opponents)
        if (s.inviteButton) s.inviteButton->SetActive(invite && !s.connected);
}

void MatchController::OnRequestStart() {
    if (!IsShown() || starting_) return;
    StartSequence();
}

void MatchController::StartSequence() {
    starting_ = true;
    StopCoroutine(timeout_);
    StopSearchSound();
    SetUsable(backButton, false);
    After(0.5f, [this] {
        if (vsObject) vsObject->SetActive(false);
        if (coinsTarget) coinsTarget->SetActive(true);
        if (coinsTargetText) coinsTargetText->text = Config::GetAbreviation(0);
        After(0.5f, [this] {
            std::vector<Node*> from{Me.coinsFrom};
            for (MatchSlot& s : Opponents)
                if (s.connected) from.push_back(s.coinsFrom);
            float wait = 0;
            int seat = 0;
            for (Node* f : from) {
                ++seat;
                After(wait, [this, f, seat] {
                    FlyCoins(f, state_.PayoutCoins);
                    if (coinsTargetText) coinsTargetText->text = Config::GetAbreviation(std::int64_t{seat} * state_.PayoutCoins);
                });
                wait += 0.5f;
            }
        });
    });
}

void MatchController::FlyCoins(Node* from, int amount) {
    if (!flyingCoins || !from || !coinsTarget) return;
    const engine::Vec3 start = from->position();
    const engine::Vec3 end = coinsTarget->position();
    for (int i = 0; i < kCoinsPerSeat; ++i) {
        Node* coin = AddImage(flyingCoins, "Coin", kIconCoin, {0, 0}, {64, 64})->node();
        coin->SetPosition({start.x + (i % 3 - 1) * 24.0f, start.y + (i / 3) * 20.0f, 0});
        ++coinsFlown;
        engine::DOMove(coin, end, 0.45f + 0.06f * i)
            ->SetEase(engine::Ease::InOutSine)
            ->OnComplete([coin] { coin->SetActive(false); });
    }
    (void)amount;
}

void MatchController::TimeOut() {
    if (state_.mPlayersCount > 1) return;
    DoTheLeave();
    Events::RequestToast.Call(kNotFound);
    state_.RestartForConnectionRefresh();
}

void MatchController::OnConnectionLost() {
    // No room can come any more: the wait ends, every timed step with it, and the player is told
    // over the menu, which goes on working offline.
    if (!IsShown()) return;
    DoTheLeave();
    Events::RequestAlertPopup.Call(kLostTitle, kLostText);
}

void MatchController::OnBack() {
    if (backButton && !backButton->interactable) return;
    if (state_.Type == GameType::Private && Events::RequestLeaveRoom.Count() > 0) {
        Events::RequestLeaveRoom.Call([this] { DoTheLeave(); });
        return;
    }
    DoTheLeave();
}

void MatchController::DoTheLeave() {
    if (rooms_) {
        rooms_->StopMatching();
        rooms_->roomOwner = false;
    }
    state_.RoomOwner = false;
    state_.JoinedByID = false;
    if (buttonStart) buttonStart->node()->SetActive(true);
    if (rooms_) rooms_->LeaveRoom();
    if (matchPlayers) matchPlayers->SetActive(false);
    for (MatchSlot& s : Opponents) {
        s.animating = false;
        s.connected = false;
        Refresh(s);
        s.root->SetActive(false);
    }
    CancelSteps();
    StopSearchSound();
    Hide();
}

void MatchController::OnPlay() {
    if (!rooms_ || state_.mPlayersCount < 2) return;
    SetUsable(buttonStart, false);
    rooms_->StartPrivateMatch();
}

void MatchController::StopSearchSound() {
    if (searchChannel_ >= 0) engine().audio().Stop(searchChannel_);
    searchChannel_ = -1;
}

void MatchController::OnFinishHiding() {
    CancelSteps();
    StopSearchSound();
}

// ---- building ----

namespace {

MatchSlot BuildSlot(Node* parent, const std::string& name, Vec2 at) {
    const Theme& theme = Theme::Current();
    MatchSlot s;
    s.root = parent->AddChild(name)->SetRect(at, {300, 380});
    auto* plate = AddImage(s.root, "Plate", art::kPanel, {0, 0}, {300, 380});
    SetBorder(plate, 48, 48, 48, 48);
    s.avatar = AddImage(s.root, "Avatar", kDefaultAvatar, {0, 60}, {180, 180});
    s.frame = AddImage(s.root, "Frame", kDefaultFrame, {0, 60}, {226, 226});
    s.name = AddLabel(s.root, "Name", "", 36, theme.Color("textLight"), FontRole::Display, {0, -90}, {280, 50});
    s.name->wrap = false;
    s.level = AddLabel(s.root, "Level", "", 28, theme.Color("textMuted"), FontRole::Bold, {0, -140}, {280, 40});
    s.level->wrap = false;
    s.coinsFrom = s.avatar->node();
    return s;
}

}  // namespace

MatchController* BuildMatchScreen(Node* canvas, GameManager& state, BackendRooms* rooms, const Config* config) {
    const Theme& theme = Theme::Current();
    Node* root = canvas->AddChild("MatchScreen")->Stretch();
    AddImage(root, "Background", art::kBackground, {0, 0}, {1080, 1920})->node()->Stretch();
    // The screen is built inactive: its events are taken while it is hidden.
    root->SetActive(false);
    auto* screen = root->AddComponent<MatchController>(state, rooms, config);
    screen->m_initClip = art::kPopupOpenSound;
    screen->m_PlayerJoinClip = "sounds/my_turn.wav";
    screen->m_PlayerLeftClip = art::kPopupCloseSound;
    screen->searchClip = "sounds/dice_roll.wav";

    // Under the wallet's top row, which stays over the online screens.
    auto* header = AddImage(root, "Header", art::kPopupHeader, {0, 690}, {860, 150});
    SetBorder(header, 60, 60, 40, 40);
    Node* random = header->node()->AddChild("Random")->Stretch();
    auto* rt = AddLabel(random, "Title", "FINDING PLAYERS", 56, theme.Color("textLight"), FontRole::Display, {0, 6},
                        {760, 110});
    rt->wrap = false;
    screen->randomMatch = random;
    Node* priv = header->node()->AddChild("Private")->Stretch();
    auto* pt = AddLabel(priv, "Title", "PRIVATE ROOM", 56, theme.Color("textLight"), FontRole::Display, {0, 6},
                        {760, 110});
    pt->wrap = false;
    screen->privateMatch = priv;

    screen->backButton = AddButton(root, "Back", "", ButtonStyle::Round, {-450, 690}, {120, 120});
    AddImage(screen->backButton->node(), "Icon", kIconBack, {0, 2}, {70, 70});
    screen->backButton->AddListener([screen] { screen->OnBack(); });

    Node* players = root->AddChild("Players")->SetRect({0, 80}, {1080, 900});
    screen->matchPlayers = players;
    screen->Me = BuildSlot(players, "Me", {-250, 120});
    for (int i = 0; i < 3; ++i) screen->Opponents.push_back(BuildSlot(players, "Opponent" + std::to_string(i + 1), {0, 0}));
    for (MatchSlot& s : screen->Opponents) {
        auto* invite = AddButton(s.root, "Invite", "INVITE", ButtonStyle::Secondary, {0, -230}, {240, 90});
        AddImage(invite->node(), "Icon", kIconFriends, {-80, 4}, {50, 50});
        invite->AddListener([screen] { Events::RequestInvite.Call(screen->roomIDText ? screen->roomIDText->text : ""); });
        s.inviteButton = invite->node();
    }
    auto* vs = AddImage(players, "Vs", art::kButtonDanger, {0, 120}, {150, 150});
    auto* vsText = AddLabel(vs->node(), "Text", "VS", 64, theme.Color("textLight"), FontRole::Display, {0, 6}, {150, 100});
    vsText->wrap = false;
    screen->vsObject = vs->node();
    auto* pot = AddImage(players, "Pot", art::kButtonRound, {0, 120}, {200, 200});
    AddImage(pot->node(), "Coin", kIconCoin, {0, 24}, {110, 110});
    screen->coinsTargetText = AddLabel(pot->node(), "Sum", "", 36, theme.Color("textLight"), FontRole::Display,
                                       {0, -56}, {190, 50});
    screen->coinsTargetText->wrap = false;
    screen->coinsTarget = pot->node();

    // Under the seats: the bet and a tip (random), or the room code and its buttons (private).
    screen->targetText = AddLabel(root, "Target", "", 40, theme.Color("textGold"), FontRole::Display, {0, -420},
                                  {900, 60});
    screen->gameHint = AddLabel(root, "Hint", "", 32, theme.Color("textMuted"), FontRole::Bold, {0, -480}, {900, 50});
    auto* tip = AddImage(root, "Tip", art::kPanel, {0, -640}, {900, 200});
    SetBorder(tip, 48, 48, 48, 48);
    AddLabel(tip->node(), "Text", "TIP: a six brings a pawn out of the yard and rolls again.", 34,
             theme.Color("textLight"), FontRole::Bold, {0, 0}, {800, 150});
    screen->gameTip = tip->node();

    Node* code = priv->AddChild("Code");
    code->SetRect({0, -1220}, {900, 400});
    auto* codePanel = AddImage(code, "Panel", art::kPopupFrame, {0, 40}, {760, 200});
    SetBorder(codePanel, 60, 60, 60, 60);
    auto* codeTitle = AddLabel(codePanel->node(), "Title", "ROOM CODE", 32, theme.Color("textOnLight"), FontRole::Bold,
                               {0, 55}, {700, 44});
    codeTitle->wrap = false;
    screen->roomIDText = AddLabel(codePanel->node(), "Text", "Fetching...", 72, theme.Color("textDark"),
                                  FontRole::Display, {0, -20}, {700, 100});
    screen->roomIDText->wrap = false;
    screen->buttonShare = AddButton(code, "Share", "SHARE", ButtonStyle::Secondary, {-200, -140}, {360, 130});
    screen->buttonShare->AddListener([screen] { spdlog::info("Share result: {}, selected app: ", screen->roomIDText->text); });
    screen->buttonStart = AddButton(code, "Start", "START", ButtonStyle::Primary, {200, -140}, {360, 130});
    AddImage(screen->buttonStart->node(), "Icon", kIconPlay, {-120, 5}, {80, 80});
    screen->buttonStart->AddListener([screen] { screen->OnPlay(); });

    screen->flyingCoins = root->AddChild("Coins")->Stretch();
    return screen;
}

}  // namespace ludo
