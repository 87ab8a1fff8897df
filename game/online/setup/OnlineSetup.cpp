#include "game/online/setup/OnlineSetup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/core/Engine.h"
#include "engine/core/components/TextInput.h"
#include "game/core/config/Config.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Widgets.h"
#include "game/online/rooms/BackendRooms.h"
#include "game/online/setup/OfflineConfigPopup.h"
#include "game/social/FriendActions.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

namespace {

using art::kIconCoin;
using art::kIconTrophy;
using art::kIconBack;
using art::kIconPlay;
using art::kIconFriends;
using art::kInputField;
constexpr float kPopupSwap = 0.6f;  // the hide animation of one private popup before the next shows

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// A full-screen page with the background, a title bar and a back button.
struct Page {
    Node* root;
    engine::Text* title;
    engine::Button* back;
};

// The page's title sits under the wallet's top row, which stays over the online screens.
constexpr float kHeaderY = 690;

Page BuildPage(Node* canvas, const std::string& name, const std::string& title) {
    const Theme& theme = Theme::Current();
    Node* root = canvas->AddChild(name)->Stretch();
    AddImage(root, "Background", art::kBackground, {0, 0}, {1080, 1920})->node()->Stretch();
    auto* header = AddImage(root, "Header", art::kPopupHeader, {0, kHeaderY}, {860, 150});
    SetBorder(header, 60, 60, 40, 40);
    auto* text = AddLabel(header->node(), "Title", title, 60, theme.Color("textLight"), FontRole::Display, {0, 6},
                          {760, 110});
    text->wrap = false;
    auto* back = AddButton(root, "Back", "", ButtonStyle::Round, {-450, kHeaderY}, {120, 120});
    AddImage(back->node(), "Icon", kIconBack, {0, 2}, {70, 70});
    return {root, text, back};
}

}  // namespace

bool IsRoomCode(const std::string& code) {
    return code.size() == 8 && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); });
}

// ---- the bet cards ----

std::string PlayersCountText(const BackendRooms* rooms, GameMode mode, GameType type, int fee) {
    const services::RoomService* service = rooms ? rooms->rooms() : nullptr;
    if (!service || !service->connected() || service->playerCount().online < 0) return "";
    const auto& count = service->playerCount();
    const auto at = count.inRooms.find(RandomRoomKind(mode, type, fee));
    const int here = at == count.inRooms.end() ? 0 : at->second;
    return std::to_string(count.online) + " online, " + std::to_string(here) + " at this table";
}

void BidCardItem::UpdateUI() {
    if (prizeText) prizeText->text = Config::GetAbreviation(2LL * entryFee);
    if (entryFeeText) entryFeeText->text = Config::GetAbreviation(entryFee);
    if (playersCountText) playersCountText->text = PlayersCountText(rooms, state_.Mode, state_.Type, entryFee);
    if (gameModeText) gameModeText->text = Upper(ToString(state_.Mode)) + ":";
    if (gameModeHintText) gameModeHintText->text = std::string(Config::ModeHints(state_.Mode));
}

bool BidCardItem::ChooseBet() {
    if (state_.PlayerData.Coins() < entryFee) {
        Events::RequestNotEnoughCoinsPopup.Call("50,000", "20,000", [] { Events::RequestShop.Call(); });
        return false;
    }
    state_.PayoutCoins = entryFee;
    state_.mRegion = currentIndex;
    return true;
}

void BidCardItem::OnClick() {
    if (ChooseBet()) Events::RequestGameMatch.Call(std::string());
}

void BidCardItem::OnSendChallenge() {
    if (!ChooseBet()) return;
    Events::RequestSendChallenge.Call();
    if (onChallengeSent) onChallengeSent();
}

// ---- the carousel ----

int SliderMenu::Last() const {
    return std::min<int>(TOTAL_MENU_ITEMS, static_cast<int>(selectableMenuItemsArray.size())) - 1;
}

void SliderMenu::Select(int index) {
    currentItemIndex = std::clamp(index, 0, std::max(0, Last()));
    RefreshButtons();
}

void SliderMenu::Next() { Select(currentItemIndex + 1); }
void SliderMenu::Prev() { Select(currentItemIndex - 1); }

void SliderMenu::RefreshButtons() {
    for (int i = 0; i < static_cast<int>(selectableMenuItemsArray.size()); ++i)
        if (auto* b = selectableMenuItemsArray[static_cast<std::size_t>(i)]->button) b->interactable = i == currentItemIndex;
    if (nextBtn) nextBtn->interactable = currentItemIndex < Last();
    if (prevBtn) prevBtn->interactable = currentItemIndex > 0;
    if (nextBtn) nextBtn->node()->SetActive(currentItemIndex < Last());
    if (prevBtn) prevBtn->node()->SetActive(currentItemIndex > 0);
    if (positionText)
        positionText->text = "TABLE " + std::to_string(currentItemIndex + 1) + " OF " + std::to_string(Last() + 1);
    if (currentItemIndex >= 0 && currentItemIndex < static_cast<int>(selectableMenuItemsArray.size())) {
        SelectedDidItem = selectableMenuItemsArray[static_cast<std::size_t>(currentItemIndex)];
        SelectedDidItem->UpdateUI();
    }
}

void SliderMenu::Update() {
    if (!Parent) return;
    // The strip glides to the current card; the current card grows, the others shrink back.
    const float dt = static_cast<float>(engine().time().unscaledDeltaTime);
    const float glide = std::min(1.0f, dt * 15);
    const float targetX = -currentItemIndex * ADJACENTDISTANCE;
    Parent->anchoredPosition.x += (targetX - Parent->anchoredPosition.x) * (glide > 0 ? glide : 1);
    // The glide only nears its card: the last fraction of a unit is put right, so the cards' frames
    // are drawn on whole pixels and show no seams.
    if (std::abs(targetX - Parent->anchoredPosition.x) < 0.5f) Parent->anchoredPosition.x = targetX;
    const float grow = std::min(1.0f, dt * 50);
    for (int i = 0; i < static_cast<int>(selectableMenuItemsArray.size()); ++i) {
        Node* card = selectableMenuItemsArray[static_cast<std::size_t>(i)]->node();
        const float target = i == currentItemIndex ? HIGHLIGHTEDSCALEFACTOR : 1.0f;
        const float s = card->localScale.x + (target - card->localScale.x) * (grow > 0 ? grow : 1);
        card->localScale = {s, s, 1};
    }
}

void SliderMenu::OnPlayButton() {
    if (!SelectedDidItem) {
        spdlog::info("BidCardItem Not Selected");
        return;
    }
    if (challenge) SelectedDidItem->OnSendChallenge();
    else SelectedDidItem->OnClick();
}

// ---- the online set-up ----

void GameConfigrationController::Subscribe() {
    Events::RequestGameConfig += ludo::Event<>::Bind(this, &GameConfigrationController::OnRequest);
    Events::RequestUpdateUI += ludo::Event<>::Bind(this, &GameConfigrationController::UpdateUI);
}

void GameConfigrationController::Unsubscribe() {
    Events::RequestGameConfig -= ludo::Event<>::Bind(this, &GameConfigrationController::OnRequest);
    Events::RequestUpdateUI -= ludo::Event<>::Bind(this, &GameConfigrationController::UpdateUI);
}

void GameConfigrationController::OnRequest() { Show(); }

namespace {

constexpr GameMode kModes[] = {GameMode::Classic, GameMode::Quick, GameMode::Master};

// The mode chips: the one turned on sets the match's mode and turns the others off; `changed`
// refreshes what shows the mode.
void ListenToModes(const std::vector<engine::Toggle*>& toggles, GameManager& state, std::function<void()> changed) {
    for (std::size_t i = 0; i < toggles.size() && i < 3; ++i)
        toggles[i]->onValueChanged = [&toggles, &state, changed, mode = kModes[i]](bool on) {
            if (!on) return;
            state.Mode = mode;
            for (std::size_t j = 0; j < toggles.size(); ++j)
                if (toggles[j]->isOn() && kModes[j] != mode) toggles[j]->SetIsOn(false, false);
            changed();
        };
}

// Turns the chip of `index` on, and only it.
void ChooseMode(const std::vector<engine::Toggle*>& toggles, GameManager& state, std::size_t index) {
    if (index >= toggles.size()) return;
    for (engine::Toggle* t : toggles) t->SetIsOn(false, false);
    toggles[index]->SetIsOn(true, false);
    state.Mode = kModes[index];
}

}  // namespace

void GameConfigrationController::OnStartShowing() {
    ListenToModes(Toggles, state_, [this] {
        if (sliderMenu) sliderMenu->RefreshButtons();
        AskCount();
    });
    UpdateUI();
    AskCount();
}

void GameConfigrationController::AskCount() {
    countWait_ = kCountEverySeconds;
    services::RoomService* service = rooms_ ? rooms_->rooms() : nullptr;
    if (!service || !service->connected() || !sliderMenu) return;
    std::vector<std::string> kinds;
    for (const BidCardItem* card : sliderMenu->selectableMenuItemsArray)
        kinds.push_back(RandomRoomKind(state_.Mode, state_.Type, card->entryFee));
    service->CountPlayers("m", kinds);
}

void GameConfigrationController::Update() {
    // The answer comes a moment after the question; the current card shows it when it changes.
    const services::RoomService* service = rooms_ ? rooms_->rooms() : nullptr;
    const int online = service && service->connected() ? service->playerCount().online : -1;
    if (online != shownOnline_ && sliderMenu && sliderMenu->SelectedDidItem) {
        shownOnline_ = online;
        sliderMenu->SelectedDidItem->UpdateUI();
    }
    countWait_ -= engine().time().unscaledDeltaTime;
    if (countWait_ <= 0) {
        AskCount();
        shownOnline_ = -2;  // the next answer is shown even when the number stayed
    }
}

void GameConfigrationController::UpdateUI() {
    ChooseMode(Toggles, state_, 0);
    if (sliderMenu) sliderMenu->RefreshButtons();
    if (!titleText) return;
    if (state_.Type == GameType::TwoPlayer) titleText->text = "TWO PLAYERS";
    else if (state_.Type == GameType::FourPlayer) titleText->text = "FOUR PLAYERS";
    else if (state_.Type == GameType::Private) titleText->text = "PRIVATE ROOM";
}

void GameConfigrationController::OnBack() {
    Hide();
}

void GameConfigrationController::OnFinishHiding() {
    for (engine::Toggle* t : Toggles) t->onValueChanged = nullptr;
    currentBidIndex = 0;
}

// ---- the challenge set-up ----

void ChallengeConfigration::Subscribe() {
    Events::RequestChallengeConfig += ludo::Event<const PlayerFriend&, Picture>::Bind(this, &ChallengeConfigration::OnRequest);
    Events::RequestSendChallenge += ludo::Event<>::Bind(this, &ChallengeConfigration::OnSendChallenge);
    Events::RequestUpdateUI += ludo::Event<>::Bind(this, &ChallengeConfigration::UpdateUI);
}

void ChallengeConfigration::Unsubscribe() {
    Events::RequestChallengeConfig -= ludo::Event<const PlayerFriend&, Picture>::Bind(this, &ChallengeConfigration::OnRequest);
    Events::RequestSendChallenge -= ludo::Event<>::Bind(this, &ChallengeConfigration::OnSendChallenge);
    Events::RequestUpdateUI -= ludo::Event<>::Bind(this, &ChallengeConfigration::UpdateUI);
}

void ChallengeConfigration::OnRequest(const PlayerFriend& f, Picture picture) {
    mFriend = f;
    if (titleText) titleText->text = "CHALLENGE " + Upper(f.mName.empty() ? std::string("a friend") : f.mName);
    if (friendAvatar && !picture.name.empty()) friendAvatar->sprite = "art/" + picture.name + ".svg";
    if (friendLevel) friendLevel->text = std::to_string(f.mRank);
    Show();
}

void ChallengeConfigration::OnStartShowing() {
    state_.Type = GameType::TwoPlayer;
    ListenToModes(Toggles, state_, [this] {
        if (sliderMenu) sliderMenu->RefreshButtons();
    });
    UpdateUI();
}

void ChallengeConfigration::UpdateUI() {
    if (!IsShown()) return;
    ChooseMode(Toggles, state_, 1);
    if (sliderMenu) sliderMenu->RefreshButtons();
}

void ChallengeConfigration::OnSendChallenge() {
    spdlog::info("Challenge to {} at table {} ({})", mFriend.mId, state_.mRegion, ToString(state_.Mode));
    // The friend's answer comes back as a push; the challenges' side takes it from there.
    if (FriendActions* social = FriendActions::Instance()) social->ChallengeFriend(mFriend, state_.mRegion);
}

void ChallengeConfigration::OnBack() { Hide(); }

void ChallengeConfigration::OnFinishHiding() {
    for (engine::Toggle* t : Toggles) t->onValueChanged = nullptr;
}

// ---- the private set-up ----

void PrivateConfigrationController::Subscribe() {
    Events::RequestPrivateConfig += ludo::Event<int>::Bind(this, &PrivateConfigrationController::OnRequest);
}

void PrivateConfigrationController::Unsubscribe() {
    Events::RequestPrivateConfig -= ludo::Event<int>::Bind(this, &PrivateConfigrationController::OnRequest);
}

void PrivateConfigrationController::OnRequest(int which) {
    Show();
    ShowPopup(which);
}

void PrivateConfigrationController::ShowPopup(int which) {
    for (Node* p : {popupPlayWithFriends, popupSelectMode, popupJoinRoom, popupRoomUnavalible})
        if (p) p->SetActive(false);
    Node* shown = which == 0 ? popupPlayWithFriends : which == 1 ? popupSelectMode : which == 2 ? popupJoinRoom : nullptr;
    if (!shown) return;
    if (shown == popupJoinRoom) OnJoin();
    shown->SetActive(true);
    shown->localScale = {0.6f, 0.6f, 1};
    engine::DOScale(shown, 1.0f, 0.25f)->SetEase(engine::Ease::OutBack);
}

void PrivateConfigrationController::Swap(Node* from, Node* to) {
    if (from) engine::DOScale(from, 0.6f, 0.2f)->OnComplete([from] { from->SetActive(false); });
    steps_.push_back(DelayAction(kPopupSwap, [this, to] {
        if (!to) return;
        to->SetActive(true);
        to->localScale = {0.6f, 0.6f, 1};
        engine::DOScale(to, 1.0f, 0.25f)->SetEase(engine::Ease::OutBack);
    }, true));
}

void PrivateConfigrationController::OnCreate() { Swap(popupPlayWithFriends, popupSelectMode); }

void PrivateConfigrationController::OnModeChosen(int mode) {
    state_.Mode = mode == 1 ? GameMode::Quick : mode == 2 ? GameMode::Master : GameMode::Classic;
    Swap(popupSelectMode, nullptr);
    steps_.push_back(DelayAction(kPopupSwap, [this] {
        spdlog::info("Joined and created");
        state_.Type = GameType::Private;
        state_.JoinedByID = false;
        state_.PayoutCoins = 0;
        Events::RequestGameMatch.Call(std::string());
        Hide();
    }, true));
}

void PrivateConfigrationController::OnJoin() {
    if (popupPlayWithFriends && popupPlayWithFriends->activeSelf()) Swap(popupPlayWithFriends, popupJoinRoom);
    if (roomCodeInput) roomCodeInput->SetText("");
    OnCodeChanged("");
}

void PrivateConfigrationController::OnCodeChanged(const std::string& code) {
    // Only a whole code can be sent; the hint says what is missing.
    const bool whole = IsRoomCode(code);
    SetUsable(buttonJoinById, whole);
    if (codeHint) codeHint->node()->SetActive(!whole);
}

void PrivateConfigrationController::OnJoinById() {
    const std::string code = roomCodeInput ? roomCodeInput->text() : std::string();
    if (!IsRoomCode(code)) return OnCodeChanged(code);
    Swap(popupJoinRoom, nullptr);
    steps_.push_back(DelayAction(kPopupSwap, [this, code] {
        state_.Type = GameType::Private;
        state_.JoinedByID = true;
        state_.PayoutCoins = 0;
        Hide();
        // The rooms answer: the matchmaking screen when the room is there, a toast when not.
        if (rooms_) rooms_->JoinRoomByID(code, 0, state_.Mode);
    }, true));
}

void PrivateConfigrationController::OnClose() {
    for (Node* p : {popupPlayWithFriends, popupSelectMode, popupJoinRoom, popupRoomUnavalible})
        if (p && p->activeSelf()) engine::DOScale(p, 0.6f, 0.2f);
    steps_.push_back(DelayAction(kPopupSwap, [this] {
        Hide();
    }, true));
}

void PrivateConfigrationController::OnFinishHiding() {
    for (engine::TaskHandle& h : steps_) StopCoroutine(h);
    steps_.clear();
}

// ---- building ----

namespace {

BidCardItem* BuildCard(Node* strip, GameManager& state, const BidCard& entry, int index, BackendRooms* rooms) {
    const Theme& theme = Theme::Current();
    const Vec2 size{360, 520};
    Node* n = strip->AddChild("MenuItem_" + std::to_string(index + 1))
                  ->SetRect({index * SliderMenu::ADJACENTDISTANCE, 0}, size);
    auto* face = n->AddComponent<engine::Image>(art::kPopupFrame);
    SetBorder(face, 60, 60, 60, 60);
    face->raycastTarget = true;
    auto* card = n->AddComponent<BidCardItem>(state);
    card->currentIndex = entry.mId;
    card->entryFee = entry.entryFee;
    card->rooms = rooms;
    card->logo = AddImage(n, "Logo", "art/" + entry.logo.name + ".svg", {0, 120}, {200, 200});
    card->nameText = AddLabel(n, "Name", Upper(entry.mName), 36, theme.Color("textDark"), FontRole::Display,
                              {0, -12}, {320, 50});
    card->nameText->wrap = false;
    // The prize in a green band, the fee under it. The band is stretched whole: sliced, its seams
    // show on the card grown in the middle.
    auto* prize = AddImage(n, "Prize", art::kButtonPrimary, {0, -92}, {300, 100});
    AddImage(prize->node(), "Icon", kIconTrophy, {-112, 4}, {56, 56});
    card->prizeText = AddLabel(prize->node(), "Text", "", 38, theme.Color("textLight"), FontRole::Display, {30, 5},
                               {210, 60});
    card->prizeText->wrap = false;
    auto* feeTitle = AddLabel(n, "FeeTitle", "ENTRY", 26, theme.Color("textOnLight"), FontRole::Bold, {-70, -170},
                              {140, 40});
    feeTitle->wrap = false;
    AddImage(n, "CoinIcon", kIconCoin, {20, -170}, {44, 44});
    card->entryFeeText = AddLabel(n, "Fee", "", 34, theme.Color("textDark"), FontRole::Display, {100, -170},
                                  {120, 44});
    card->entryFeeText->wrap = false;
    card->entryFeeText->align = engine::TextAlign::Left;
    card->playersCountText = AddLabel(n, "Players", "", 24, theme.Color("textOnLight"), FontRole::Text,
                                      {0, -222}, {320, 34});
    card->button = n->AddComponent<engine::Button>();
    card->button->clickSound = art::kClickSound;
    card->button->AddListener([card] { card->OnClick(); });
    card->UpdateUI();
    return card;
}


// The mode chips, the bet carousel with its arrows, the mode's line and PLAY, under a page.
SliderMenu* BuildModesAndBets(Node* root, GameManager& state, const Config* config, BackendRooms* rooms,
                              std::vector<engine::Toggle*>& toggles, const std::string& play) {
    const Theme& theme = Theme::Current();
    auto* modeTitle = AddLabel(root, "ModeTitle", "GAME MODE", 44, theme.Color("textGold"), FontRole::Display,
                               {0, 575}, {900, 60});
    modeTitle->wrap = false;
    Node* modes = root->AddChild("Mode")->SetRect({0, 470}, {960, 130});
    const char* names[] = {"Classic", "Quick", "Master"};
    for (int i = 0; i < 3; ++i)
        toggles.push_back(AddChoice(modes, names[i], Upper(names[i]), "", {(i - 1) * 300.0f, 0}, {280, 118}));

    // The card's mode line: the rule set's name and hint, shared by every card.
    Node* carousel = root->AddChild("Bets")->SetRect({0, 0}, {1080, 900});
    auto* betTitle = AddLabel(root, "BetTitle", "CHOOSE YOUR TABLE", 44, theme.Color("textGold"), FontRole::Display,
                              {0, 375}, {900, 60});
    betTitle->wrap = false;
    Node* strip = carousel->AddChild("Strip")->SetRect({0, 0}, {360, 520});
    auto* slider = carousel->AddComponent<SliderMenu>();
    slider->Parent = strip;
    if (config) {
        for (std::size_t i = 0; i < config->bidCards.size(); ++i)
            slider->selectableMenuItemsArray.push_back(BuildCard(strip, state, config->bidCards[i], static_cast<int>(i), rooms));
    }
    if (slider->selectableMenuItemsArray.empty()) spdlog::info("No MenuItems found!");
    slider->prevBtn = AddButton(carousel, "Prev", "<", ButtonStyle::Round, {-200, -398}, {96, 96});
    slider->nextBtn = AddButton(carousel, "Next", ">", ButtonStyle::Round, {200, -398}, {96, 96});
    slider->positionText = AddLabel(carousel, "Position", "", 30, theme.Color("textMuted"), FontRole::Bold, {0, -398},
                                    {300, 50});
    slider->positionText->wrap = false;
    slider->prevBtn->AddListener([slider] { slider->Prev(); });
    slider->nextBtn->AddListener([slider] { slider->Next(); });

    auto* modeText = AddLabel(root, "GameMode", "", 40, theme.Color("textLight"), FontRole::Display, {0, -480},
                              {900, 56});
    modeText->wrap = false;
    auto* modeHint = AddLabel(root, "GameModeHint", "", 32, theme.Color("textMuted"), FontRole::Bold, {0, -545},
                              {900, 90});
    for (BidCardItem* card : slider->selectableMenuItemsArray) {
        card->gameModeText = modeText;
        card->gameModeHintText = modeHint;
    }

    slider->startButton = AddButton(root, "Play", play, ButtonStyle::Primary, {0, -710}, {600, 150});
    AddImage(slider->startButton->node(), "Icon", kIconPlay, {-220, 5}, {90, 90});
    slider->startButton->AddListener([slider] { slider->OnPlayButton(); });
    slider->Select(0);
    return slider;
}

}  // namespace

GameConfigrationController* BuildOnlineConfigScreen(Node* canvas, GameManager& state, const Config* config,
                                                    BackendRooms* rooms) {
    Page page = BuildPage(canvas, "OnlineConfig", "TWO PLAYERS");
    auto* screen = page.root->AddComponent<GameConfigrationController>(state, rooms);
    screen->titleText = page.title;
    page.back->AddListener([screen] { screen->OnBack(); });
    screen->sliderMenu = BuildModesAndBets(page.root, state, config, rooms, screen->Toggles, "PLAY");
    page.root->SetActive(false);
    return screen;
}

ChallengeConfigration* BuildChallengeConfigScreen(Node* canvas, GameManager& state, const Config* config) {
    const Theme& theme = Theme::Current();
    Page page = BuildPage(canvas, "ChallengeConfig", "CHALLENGE");
    auto* screen = page.root->AddComponent<ChallengeConfigration>(state);
    screen->titleText = page.title;
    page.back->AddListener([screen] { screen->OnBack(); });
    // The friend's picture at the header's other end, with the level under it.
    Node* pic = page.root->AddChild("Friend")->SetRect({450, kHeaderY}, {130, 130});
    screen->friendAvatar = AddImage(pic, "Avatar", "art/avatars/avatar_01.svg", {0, 0}, {110, 110});
    AddImage(pic, "Frame", "art/frames/frame_01.svg", {0, 0}, {138, 138});
    auto* badge = AddImage(pic, "Badge", art::kButtonRound, {44, -44}, {62, 62});
    screen->friendLevel = AddLabel(badge->node(), "Level", "1", 30, theme.Color("textLight"), FontRole::Display, {0, 2},
                                   {60, 40});
    screen->friendLevel->wrap = false;
    screen->sliderMenu = BuildModesAndBets(page.root, state, config, nullptr, screen->Toggles, "CHALLENGE");
    screen->sliderMenu->challenge = true;
    for (BidCardItem* card : screen->sliderMenu->selectableMenuItemsArray) card->onChallengeSent = [screen] { screen->Hide(); };
    page.root->SetActive(false);
    return screen;
}

PrivateConfigrationController* BuildPrivateConfigScreen(Node* canvas, GameManager& state, BackendRooms* rooms) {
    const Theme& theme = Theme::Current();
    Page page = BuildPage(canvas, "PrivateConfig", "PRIVATE ROOM");
    auto* screen = page.root->AddComponent<PrivateConfigrationController>(state, rooms);
    page.back->AddListener([screen] { screen->OnClose(); });
    Node* root = page.root;

    auto dialog = [&](const std::string& name, const std::string& title, const std::string& message, float height) {
        auto* frame = AddImage(root, name, art::kPopupFrame, {0, 0}, {900, height});
        SetBorder(frame, 60, 60, 60, 60);
        auto* header = AddImage(frame->node(), "Header", art::kPopupHeader, {0, height / 2 - 10}, {640, 130});
        SetBorder(header, 60, 60, 40, 40);
        auto* t = AddLabel(header->node(), "Title", title, 50, theme.Color("textLight"), FontRole::Display, {0, 6},
                           {580, 100});
        t->wrap = false;
        AddLabel(frame->node(), "Message", message, 36, theme.Color("textOnLight"), FontRole::Text,
                 {0, height / 2 - 170}, {780, 110});
        frame->node()->SetActive(false);
        return frame->node();
    };

    Node* friends = dialog("PlayWithFriends", "PLAY WITH FRIENDS", "Make a room and share its code, or join a friend's room.", 760);
    auto* create = AddButton(friends, "Create", "CREATE ROOM", ButtonStyle::Primary, {0, -40}, {620, 140});
    AddImage(create->node(), "Icon", kIconFriends, {-220, 5}, {80, 80});
    create->AddListener([screen] { screen->OnCreate(); });
    auto* join = AddButton(friends, "Join", "JOIN ROOM", ButtonStyle::Secondary, {0, -220}, {620, 140});
    join->AddListener([screen] { screen->OnJoin(); });
    screen->popupPlayWithFriends = friends;

    Node* select = dialog("SelectMode", "GAME MODE", "Everyone in the room plays these rules. Private rooms play for no coins.", 860);
    const char* modes[] = {"CLASSIC", "QUICK", "MASTER"};
    for (int i = 0; i < 3; ++i) {
        auto* b = AddButton(select, std::string(modes[i] == std::string("CLASSIC") ? "Classic" : i == 1 ? "Quick" : "Master"),
                            modes[i], i == 0 ? ButtonStyle::Primary : ButtonStyle::Secondary, {0, 40 - i * 160.0f},
                            {620, 130});
        b->AddListener([screen, i] { screen->OnModeChosen(i); });
    }
    screen->popupSelectMode = select;

    Node* joinRoom = dialog("JoinRoom", "JOIN ROOM", "Type the room code your friend shared.", 760);
    Node* field = joinRoom->AddChild("Code")->SetRect({0, 10}, {620, 120});
    SetBorder(field->AddComponent<engine::Image>(kInputField), 36, 36, 36, 36);
    auto* input = field->AddComponent<engine::TextInput>();
    input->contentType = engine::ContentType::RoomCode;
    input->characterLimit = 8;
    auto* shown = AddLabel(field, "Text", "", 56, theme.Color("textDark"), FontRole::Display, {0, 0}, {560, 100});
    shown->wrap = false;
    auto* placeholder = AddLabel(field, "Placeholder", "00000000", 56, theme.Color("textDark").WithAlpha(0.3f),
                                 FontRole::Display, {0, 0}, {560, 100});
    placeholder->wrap = false;
    input->textComponent = shown;
    input->placeholderComponent = placeholder;
    input->onValueChanged = [screen](const std::string& code) { screen->OnCodeChanged(code); };
    screen->roomCodeInput = input;
    screen->codeHint = AddLabel(joinRoom, "Hint", "A room code has 8 digits", 30, theme.Color("danger"), FontRole::Bold,
                                {0, -85}, {620, 44});
    screen->buttonJoinById = AddButton(joinRoom, "JoinById", "JOIN", ButtonStyle::Primary, {0, -220}, {520, 140});
    screen->buttonJoinById->AddListener([screen] { screen->OnJoinById(); });
    screen->popupJoinRoom = joinRoom;

    Node* missing = dialog("RoomUnavailable", "SORRY!", "No room has this code. Check it with your friend.", 560);
    auto* ok = AddButton(missing, "Ok", "OK", ButtonStyle::Primary, {0, -150}, {420, 130});
    ok->AddListener([screen] { screen->ShowPopup(2); });
    screen->popupRoomUnavalible = missing;

    page.root->SetActive(false);
    return screen;
}

}  // namespace ludo
