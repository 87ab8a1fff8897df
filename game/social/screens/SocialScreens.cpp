#include "game/social/screens/SocialScreens.h"

#include <spdlog/spdlog.h>

#include <chrono>

#include "game/account/login/PushManager.h"
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/UiSound.h"
#include "game/core/ui/Widgets.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/EconomyArt.h"
#include "game/social/FriendActions.h"
#include "game/social/FriendStatus.h"
#include "game/social/screens/ShellPopup.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {

constexpr const char* kIconGift = "art/rewards/icon_gift.svg";
using art::kIconGem;
constexpr const char* kIconOnline = "art/ui/icon_online.svg";
constexpr const char* kIconOffline = "art/ui/icon_offline.svg";
using art::kIconPlay;
using art::kIconDice;
constexpr const char* kToggleOn = "art/ui/toggle_on.svg";
constexpr const char* kToggleOff = "art/ui/toggle_off.svg";

FriendActions* Social() { return FriendActions::Instance(); }

const std::vector<PlayerFriend>& FriendList() {
    static const std::vector<PlayerFriend> none;
    return Social() ? Social()->Friends() : none;
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
std::int64_t NowTicks() {
    return Social() ? Social()->clock().UtcTicks() : engine::SystemWallClock().UtcTicks();
}

std::string CardName(int region) {
    const Config* c = Social() ? Social()->config() : nullptr;
    if (!c || region < 0 || region >= static_cast<int>(c->bidCards.size())) return "";
    return c->bidCards[static_cast<std::size_t>(region)].mName;
}

void DestroyChildren(Node* container) {
    if (!container) return;
    std::vector<Node*> kids;
    for (const auto& c : container->children()) kids.push_back(c.get());
    // Destroying waits for the frame's end: hidden at once, a row no longer takes a place in the list.
    for (Node* k : kids) {
        k->SetActive(false);
        k->Destroy();
    }
}

// Avatar in its frame, as on the player's own card.
std::pair<engine::Image*, engine::Image*> FriendPicture(Node* parent, Vec2 at, float size) {
    auto* avatar = AddImage(parent, "Avatar", "art/avatars/avatar_01.svg", at, {size, size});
    auto* frame = AddImage(parent, "Frame", "art/frames/frame_01.svg", at, {size * 1.25f, size * 1.25f});
    return {avatar, frame};
}

engine::Text* LevelBadge(Node* parent, Vec2 at, int level) {
    const Theme& theme = Theme::Current();
    auto* star = AddImage(parent, "LevelStar", art::kIconStar, at, {64, 64});
    return Line(star->node(), "Level", std::to_string(ShownLevel(level)), 26, theme.Color("textDark"),
                FontRole::Display, {0, -2}, {56, 40});
}

engine::Button* SmallButton(Node* parent, const std::string& name, const std::string& label, ButtonStyle style,
                            Vec2 at, Vec2 size, const char* icon = nullptr) {
    auto* b = AddButton(parent, name, label, style, at, size);
    if (Node* l = b->node()->Find("Label")) l->GetComponent<engine::Text>()->fontSize = 30;
    if (Node* l = b->node()->Find("LabelShadow")) l->GetComponent<engine::Text>()->fontSize = 30;
    if (icon) AddImage(b->node(), "Icon", icon, {0, 4}, {size.y * 0.62f, size.y * 0.62f});
    return b;
}

// A scrolling list in a panel; returns the list.
engine::ScrollList* List(Node* parent, Vec2 at, Vec2 size) {
    Panel(parent, "ListPanel", at, size);
    return VerticalList(parent, "List", at, {size.x - 20, size.y - 20}, 12, 14);
}

// A row's card inside a list: full width, fixed height.
Node* RowCard(Node* content, const std::string& name, float height) {
    Node* row = content->AddChild(name)->SetRect({0, 0}, {960, height});
    row->anchorMin = {0.5f, 1};
    row->anchorMax = {0.5f, 1};
    Panel(row, "Card", {0, 0}, {960, height}, Theme::Current().Color("panelLight"));
    return row;
}

// Two share buttons: the messenger's when it is there, the share sheet's when it is not.
void ShareButtons(Node* parent, Vec2 at, Node** whatsApp, Node** share) {
    auto* w = SmallButton(parent, "ShareWhatsApp", "INVITE FRIENDS", ButtonStyle::Primary, at, {520, 110});
    w->AddListener([] {
        if (FriendActions* s = Social()) {
            s->platform().Share({"", s->ShareText(true), "", "com.whatsapp"}, [](engine::ShareResult r) {
                if (r == engine::ShareResult::Unavailable) return Events::RequestToast.Call("WhatsApp not installed");
                Events::RequestToast.Call("Share result: " + std::string(engine::ShareResultName(r)));
            });
        }
    });
    auto* g = SmallButton(parent, "Share", "INVITE FRIENDS", ButtonStyle::Primary, at, {520, 110});
    g->AddListener([] {
        if (FriendActions* s = Social())
            s->platform().Share({"", s->ShareText(false), s->StoreLink(), ""}, [](engine::ShareResult r) {
                spdlog::info("Share result: {}", engine::ShareResultName(r));
            });
    });
    *whatsApp = w->node();
    *share = g->node();
    const bool hasWhatsApp = parent->engine().platform().HasApp("com.whatsapp");
    w->node()->SetActive(hasWhatsApp);
    g->node()->SetActive(!hasWhatsApp);
}

Node* NotificationRoot(Node* canvas, const std::string& name, Vec2 size) {
    Node* root = canvas->AddChild(name)->Stretch();
    Node* frame = Panel(root, "Frame", {0, 640}, size, Theme::Current().Color("panel"))->node();
    frame->GetComponent<engine::Image>()->raycastTarget = true;
    return frame;
}

}  // namespace

void ShowFriendPicture(engine::Image* avatar, engine::Image* frame, const PlayerFriend& f, const Config* config) {
    if (!config) return;
    int index = UsesCatalogueAvatar(f) ? f.mAvatar : 0;
    if (index < 0 || index >= static_cast<int>(config->customAvatars.size())) index = 0;
    if (avatar && !config->customAvatars.empty())
        avatar->sprite = Art(config->customAvatars[static_cast<std::size_t>(index)].name);
    if (frame) frame->sprite = Art(config->GetFrame(f.mFrame).name);
}

// ---- Friend rows and the friends page ----

void FriendListItem::RefreshStatus(std::int64_t nowMs) {
    if (onlineIndicator) onlineIndicator->sprite = mFriend.isOnline ? kIconOnline : kIconOffline;
    if (statusText) {
        statusText->text = FriendStatusText(mFriend, nowMs);
        statusText->color = Theme::Current().Color(mFriend.isOnline ? "success" : "textMuted");
    }
}

void FriendListItem::RefreshGiftTimer() {
    if (!Social() || !giftTimer) return;
    const GiftWait wait = Social()->FriendRowWait(friendID);
    giftTimer->SetActive(!wait.over());
    if (giftTimerText && !wait.over())
        giftTimerText->text = std::to_string(wait.hours) + "h " + std::to_string(wait.minutes) + "m";
}

void FriendListItem::SetRemoveMode(bool on) {
    if (removeButton) removeButton->SetActive(on);
    if (challengeButton) challengeButton->SetActive(!on);
    if (giftButton) giftButton->SetActive(!on);
}

void FriendsController::Subscribe() {
    Events::RequestUpdateFriends += ludo::Event<>::Of(this, "friends", [this] { OnUpdateFriends(); });
}
void FriendsController::Unsubscribe() { Events::RequestUpdateFriends -= ludo::Event<>::Of(this, "friends", nullptr); }

void FriendsController::OnStartShowing() {
    canRemove = false;
    Rebuild();
}

void FriendsController::OnFinishHiding() {
    DestroyChildren(container);
    rows.clear();
}

void FriendsController::Rebuild() {
    DestroyChildren(container);
    rows.clear();
    const Theme& theme = Theme::Current();
    const auto& friends = FriendList();
    if (placeholder) placeholder->SetActive(friends.empty());
    if (list) list->node()->SetActive(!friends.empty());
    if (Node* p = node()->Find("ListPanel")) p->SetActive(!friends.empty());
    for (const auto& f : friends) {
        Node* row = RowCard(container, "Friend_" + f.mId, 150);
        auto* item = row->AddComponent<FriendListItem>();
        item->mFriend = f;
        item->mFriend.mRank = ShownLevel(f.mRank);
        item->friendID = f.mId;
        auto [avatar, frame] = FriendPicture(row, {-400, 0}, 104);
        ShowFriendPicture(avatar, frame, f, config);
        item->levelText = LevelBadge(row, {-350, 44}, f.mRank);
        item->nameText = Line(row, "Name", f.mName, 38, theme.Color("textLight"), FontRole::Display, {-110, 26},
                              {360, 52});
        item->nameText->align = engine::TextAlign::Left;
        item->onlineIndicator = AddImage(row, "Online", kIconOffline, {-300, -30}, {40, 40});
        item->statusText = Line(row, "Status", "", 28, theme.Color("textMuted"), FontRole::Bold, {-90, -30},
                                {380, 44});
        item->statusText->align = engine::TextAlign::Left;
        auto* challenge = SmallButton(row, "Challenge", "", ButtonStyle::Secondary, {250, 0}, {130, 110}, kIconDice);
        challenge->AddListener([f] {
            // The challenge set-up picks the table; without one (tests of the tab alone) the current table.
            if (Events::RequestChallengeConfig.Count() > 0) return Events::RequestChallengeConfig.Call(f, Picture{});
            if (Social()) Social()->ChallengeFriend(f, GameManager::Instance().mRegion);
        });
        item->challengeButton = challenge->node();
        auto* gift = SmallButton(row, "Gift", "", ButtonStyle::Primary, {395, 0}, {130, 110}, kIconGift);
        item->giftButton = gift->node();
        auto* timer = Panel(gift->node(), "Timer", {0, -58}, {130, 44}, theme.Color("shadow"));
        item->giftTimer = timer->node();
        item->giftTimerText = Line(timer->node(), "Text", "", 24, theme.Color("textGold"), FontRole::Bold, {0, 0},
                                   {120, 40});
        gift->AddListener([item] {
            if (!Social()) return;
            // The answer may come after the page rebuilt its rows.
            if (!Social()->SendFriendRowGift(item->mFriend, [item, life = item->LifeToken()](bool) {
                    if (!life.expired()) item->RefreshGiftTimer();
                }))
                item->RefreshGiftTimer();
        });
        auto* remove = SmallButton(row, "Remove", "REMOVE", ButtonStyle::Danger, {330, 0}, {260, 110});
        remove->AddListener([f, row] {
            Events::RequestConfirmPopup.Call("Confirm!", "Are you sure you want to remove " + f.mName + " from friend list?",
                                             [f, row] {
                                                 if (Social())
                                                     Social()->RemoveFriend(f, [row, life = row->LifeToken()](bool ok) {
                                                         if (ok && !life.expired()) row->SetActive(false);
                                                     });
                                             },
                                             true);
        });
        item->removeButton = remove->node();
        item->SetRemoveMode(false);
        item->RefreshStatus(NowMs());
        item->RefreshGiftTimer();
        rows.push_back(item);
    }
    if (filter) Filter(filter->text());
    if (list) list->Layout();
}

void FriendsController::OnUpdateFriends() {
    for (const auto& f : FriendList())
        for (FriendListItem* row : rows)
            if (row->friendID == f.mId) {
                row->mFriend.isOnline = f.isOnline;
                row->mFriend.LastSeen = f.LastSeen;
                row->RefreshStatus(NowMs());
            }
    if (rows.size() != FriendList().size()) Rebuild();
}

void FriendsController::ToggleRemove() {
    canRemove = !canRemove;
    for (FriendListItem* row : rows) row->SetRemoveMode(canRemove);
}

void FriendsController::Filter(const std::string& text) {
    for (FriendListItem* row : rows) {
        if (row->mFriend.mName.empty()) continue;
        row->node()->SetActive(text.empty() || FilterKeeps(row->mFriend.mName, text));
    }
    if (list) list->Layout();
}

// ---- The inbox page ----

void FriendsInboxController::OnStartShowing() { Rebuild(); }
void FriendsInboxController::OnFinishHiding() { DestroyChildren(container); }

void FriendsInboxController::Rebuild() {
    DestroyChildren(container);
    const Theme& theme = Theme::Current();
    std::vector<InboxMessage> entries = Social() ? Social()->Inbox() : std::vector<InboxMessage>{};
    const bool empty = entries.empty();
    if (placeholder) placeholder->SetActive(empty);
    if (list) list->node()->SetActive(!empty);
    if (Node* p = node()->Find("ListPanel")) p->SetActive(!empty);
    if (empty) {
        bool anyRequestable = false;
        for (const auto& f : FriendList())
            if (engine::SettingsStore* store = GameManager::Instance().PlayerData.localStore();
                store && MaySend(*store, f, true, NowTicks()))
                anyRequestable = true;
        if (hint) hint->node()->SetActive(anyRequestable);
        if (sendRequest) sendRequest->SetActive(anyRequestable);
    }
    for (const auto& e : entries) {
        Node* row = RowCard(container, "Entry_" + std::to_string(e.Id), 150);
        auto [avatar, frame] = FriendPicture(row, {-400, 0}, 104);
        ShowFriendPicture(avatar, frame, e.mFriend, config);
        LevelBadge(row, {-350, 44}, e.mFriend.mRank);
        auto* name = Line(row, "Name", e.mFriend.mName.empty() ? std::string("guest") : e.mFriend.mName, 38,
                          theme.Color("textLight"), FontRole::Display, {-110, 26}, {360, 52});
        name->align = engine::TextAlign::Left;
        auto* message = Line(row, "Message", e.mMessage, 28, theme.Color("textMuted"), FontRole::Bold, {-60, -30},
                             {460, 44});
        message->align = engine::TextAlign::Left;
        const char* label = e.Action == InboxEvent::AcceptFriendRequest ? "ACCEPT"
                            : e.Action == InboxEvent::AcceptGift        ? "COLLECT"
                                                                        : "SEND";
        const bool request = e.Action == InboxEvent::AcceptFriendRequest;
        if (!request) AddImage(row, "MessageIcon", kIconGift, {-330, -30}, {44, 44});
        auto* act = SmallButton(row, "Act", label, ButtonStyle::Primary, {request ? 250.0f : 340.0f, 0},
                                {request ? 230.0f : 250.0f, 110});
        act->AddListener([this, e] {
            // One answer per entry: a second tap while the first is on its way sends nothing.
            if (acting_.insert(e.Id).second) Act(e);
        });
        if (request) {
            auto* reject = SmallButton(row, "Reject", "", ButtonStyle::Danger, {410, 0}, {110, 110});
            AddImage(reject->node(), "X", art::kIconClose, {0, 4}, {70, 70});
            reject->AddListener([this, e] { Reject(e); });
        }
    }
    if (list) list->Layout();
}

void FriendsInboxController::Act(const InboxMessage& e) {
    FriendActions* s = Social();
    if (!s) return;
    switch (e.Action) {
        case InboxEvent::AcceptFriendRequest:
            s->AcceptFriendRequest(e.mSender, [this, e, life = LifeToken()](bool) {
                if (life.expired()) return;
                acting_.erase(e.Id);
                RemoveRow(e);
            });
            break;
        case InboxEvent::AcceptGift: {
            const std::string heading = e.mFriend.mName + " Sent you a Gift";
            s->gifts().Collect(e, [this, heading, e, life = LifeToken()](CollectOutcome o, std::optional<GiftReward> r) {
                if (life.expired()) return;
                acting_.erase(e.Id);
                if (o == CollectOutcome::Failed) return Events::RequestToast.Call("Can't collect at the moment,Try Later");
                // The collector took the entry out of the inbox with the grant; the row follows.
                RemoveRow(e);
                if (o == CollectOutcome::TakenElsewhere)
                    return Events::RequestToast.Call("This gift was collected on another device");
                if (o != CollectOutcome::Granted || !r) return;
                if (Node* n = engine().Find("SocialPopups/CollectGift"))
                    if (auto* popup = n->GetComponent<CollectGiftCardPopup>())
                        popup->ShowReward(heading, *r, true, e.mGiftId);
            });
            break;
        }
        case InboxEvent::AcceptGiftRequest: {
            PlayerFriend f = e.mFriend;
            f.mId = e.mSender;
            s->SendGifts({f}, GiftSource::Answer, [this, e, name = f.mName, life = LifeToken()](bool ok) {
                if (life.expired()) return;
                acting_.erase(e.Id);
                if (!ok) return Events::RequestToast.Call("Can't send at the moment,Try Later");
                Events::RequestToast.Call("Gift sent to " + name);
                RemoveRow(e);
            });
            break;
        }
    }
}

void FriendsInboxController::Reject(const InboxMessage& e) { RemoveRow(e); }

void FriendsInboxController::RemoveRow(const InboxMessage& e) {
    Node* row = container ? container->Find("Entry_" + std::to_string(e.Id)) : nullptr;
    // Matched by more than the number: a push that comes while the row slides out may be given
    // the number this entry freed.
    auto drop = [this, e] {
        if (FriendActions* s = Social()) {
            auto& inbox = s->Inbox();
            std::erase_if(inbox, [&e](const InboxMessage& m) {
                return m.Id == e.Id && m.Action == e.Action && m.mSender == e.mSender && m.mGiftId == e.mGiftId;
            });
            if (s->push()) s->push()->StoreInbox();
        }
        Rebuild();
    };
    if (!row) return drop();
    engine::DOAnchorPos(row, {row->anchoredPosition.x + 1500, row->anchoredPosition.y}, 0.2f)
        ->SetEase(engine::Ease::InBack)
        ->OnComplete([drop, life = LifeToken()] {
            if (!life.expired()) drop();
        });
}

// ---- The gifts page ----

void FriendsGiftController::OnStartShowing() {
    const auto& friends = FriendList();
    engine::SettingsStore* store = GameManager::Instance().PlayerData.localStore();
    const bool anySendable = store && !Sendable(*store, friends, false, NowTicks()).empty();
    const bool anyRequestable = store && !Sendable(*store, friends, true, NowTicks()).empty();
    if (sendGifts) sendGifts->SetActive(anySendable);
    if (sendRequest) sendRequest->SetActive(anyRequestable);
    if (!hint) return;
    if (friends.empty()) hint->text = "You don't have any friends yet!";
    else if (anySendable) hint->text = "You can send free gifts to your friends once per day.";
    else if (anyRequestable) hint->text = "You have reached daily limit of sending gifts.Please come back later.";
    else hint->text = "You have reached daily limit of sending and requesting gifts.Please come back later.";
}

void SocialPage::ShowPage(int index) {
    current = index;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const bool on = static_cast<int>(i) == index;
        if (auto* element = pages[i]->GetComponent<CanvasElement>()) {
            if (on) {
                element->Activate();
                element->OnStartShowing();
            } else if (pages[i]->activeSelf()) {
                element->OnFinishHiding();
                element->Deactivate();
            }
        }
        if (i < buttons.size()) buttons[i]->sprite = on ? art::kButtonPrimary : art::kButtonSecondary;
    }
}

// ---- The selection popup ----

void SelectForGiftPopup::Subscribe() { Events::RequestSendGift += ludo::Event<int>::Bind(this, &SelectForGiftPopup::Open); }
void SelectForGiftPopup::Unsubscribe() { Events::RequestSendGift -= ludo::Event<int>::Bind(this, &SelectForGiftPopup::Open); }

void SelectForGiftPopup::Open(int mode) {
    mRequest = mode;
    AnimateShow();
}

void SelectForGiftPopup::OnStartShowing() {
    if (title) title->text = mRequest == 0 ? "SEND A GIFT" : "REQUEST GIFTS";
    DestroyChildren(container);
    rows.clear();
    engine::SettingsStore* store = GameManager::Instance().PlayerData.localStore();
    if (FriendList().empty() || !store) return;
    const Theme& theme = Theme::Current();
    float y = 0;
    for (const auto& f : Sendable(*store, FriendList(), mRequest == 1, NowTicks())) {
        Node* row = container->AddChild("Friend_" + f.mId)->SetRect({0, y}, {760, 130});
        Panel(row, "Card", {0, 0}, {760, 120}, theme.Color("panelLight"));
        auto [avatar, frame] = FriendPicture(row, {-300, 0}, 90);
        ShowFriendPicture(avatar, frame, f, config);
        auto* name = Line(row, "Name", f.mName, 36, theme.Color("textLight"), FontRole::Display, {-20, 0}, {360, 50});
        name->align = engine::TextAlign::Left;
        Node* t = row->AddChild("Toggle")->SetRect({290, 0}, {150, 80});
        t->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
        auto* on = AddImage(t, "On", kToggleOn, {0, 0}, {150, 80});
        auto* off = AddImage(t, "Off", kToggleOff, {0, 0}, {150, 80});
        auto* toggle = t->AddComponent<engine::Toggle>();
        toggle->onGraphic = on->node();
        toggle->offGraphic = off->node();
        toggle->clickSound = art::kClickSound;
        toggle->SetIsOn(true, false);
        toggle->onValueChanged = [this](bool) { OnRowChanged(); };
        rows.push_back({f, toggle, row});
        y -= 136;
    }
    if (selectAll) selectAll->SetIsOn(true, false);
}

void SelectForGiftPopup::OnStartHiding() {
    DestroyChildren(container);
    rows.clear();
}

void SelectForGiftPopup::OnSelectAll(bool on) {
    if (!applyAll) return;
    for (auto& r : rows) r.toggle->SetIsOn(on, false);
}

void SelectForGiftPopup::OnRowChanged() {
    bool all = !rows.empty();
    for (const auto& r : rows) all = all && r.toggle->isOn();
    applyAll = false;
    if (selectAll) selectAll->SetIsOn(all);
    applyAll = true;
}

void SelectForGiftPopup::Send() {
    std::vector<PlayerFriend> chosen;
    for (const auto& r : rows)
        if (r.toggle->isOn()) chosen.push_back(r.f);
    if (chosen.empty() || !Social()) return;
    const int mode = mRequest;
    Social()->SendGifts(chosen, mode == 0 ? GiftSource::Send : GiftSource::Request, [mode](bool ok) {
        if (ok) Events::RequestToast.Call(mode == 0 ? "Gift sent to friends" : "Request sent to friends");
    });
    AnimateHide();
}

// ---- The gift card ----

void CollectGiftCardPopup::Subscribe() {
    Events::RequestCollectGift += ludo::Event<std::string, bool>::Bind(this, &CollectGiftCardPopup::OnCollectGift);
}
void CollectGiftCardPopup::Unsubscribe() {
    Events::RequestCollectGift -= ludo::Event<std::string, bool>::Bind(this, &CollectGiftCardPopup::OnCollectGift);
}

void CollectGiftCardPopup::OnCollectGift(std::string heading, bool freeCard) {
    // Raised without a reward (a request from elsewhere): only the heading; the card shows nothing.
    if (title) title->text = heading;
    canGetFreeCard = freeCard;
    if (freeCardButton) freeCardButton->SetActive(freeCard && !giftId.empty());
    AnimateShow();
}

void CollectGiftCardPopup::ShowReward(const std::string& heading, const GiftReward& granted, bool freeCard,
                                      const std::string& gift) {
    reward = granted;
    giftId = gift;
    if (title) title->text = heading;
    canGetFreeCard = freeCard;
    if (freeCardButton) freeCardButton->SetActive(freeCard);
    const bool gems = granted.kind == RewardCardKind::Gems;
    if (cardIcon)
        cardIcon->sprite = gems                                       ? kIconGem
                           : granted.kind == RewardCardKind::Coins    ? art::kIconCoin
                                                                      : kIconDice;
    if (cardName)
        cardName->text = gems ? "GEMS" : granted.kind == RewardCardKind::Coins ? "COINS" : "PIECES";
    if (cardAmount) cardAmount->text = "+" + std::to_string(granted.amount > 0 ? granted.amount : granted.pieces);
    if (effect) effect->SetActive(false);
    if (card) card->SetActive(false);
    AnimateShow();
    engine().scheduler().Start(Reveal(), this);
}

engine::Task CollectGiftCardPopup::Reveal() {
    co_await engine::WaitSeconds(0.1);
    if (effect) effect->SetActive(true);
    co_await engine::WaitSeconds(0.1);
    if (!card) co_return;
    card->SetActive(true);
    PlayUiSound("sounds/reward.wav");
    card->localScale = {0, 0, 1};
    engine::DOScale(card, 1.0f, 0.2f)->SetEase(engine::Ease::InOutBack);
}

void CollectGiftCardPopup::FreeCard() {
    Events::ShowUILoader.Call(true);
    auto life = LifeToken();
    Events::RequestRewardedVideo.Call(
        "gift_free_card",
        [this, life] {
            Events::ShowUILoader.Call(false);
            if (life.expired() || !Social()) return;
            auto extra = Social()->gifts().GrantFreeCard(giftId);
            if (reward && reward->owedId.size()) Wallet(GameManager::Instance().PlayerData).Settle(reward->owedId);
            if (extra) ShowReward("You won a free gift card!", *extra, false, giftId);
        },
        [] { Events::ShowUILoader.Call(false); });
    if (Events::RequestRewardedVideo.Count() == 0) Events::ShowUILoader.Call(false);
}

void CollectGiftCardPopup::Close() {
    // What the card showed is paid when it goes (and by the wallet at the next start after a kill).
    if (reward && !reward->owedId.empty()) Wallet(GameManager::Instance().PlayerData).Settle(reward->owedId);
    reward.reset();
    engine().scheduler().StopAll(this);
    AnimateHide();
}

// ---- The notifications ----

void FriendNotification::Subscribe() {
    switch (kind) {
        case Kind::FriendRequest:
            Events::RequestFriendNotification += ludo::Event<const PlayerFriend&>::Of(this, "n", [this](const PlayerFriend& f) {
                Open(f);
            });
            break;
        case Kind::Online:
            Events::RequestOnlineNotification += ludo::Event<const PlayerFriend&>::Of(this, "n", [this](const PlayerFriend& f) {
                Open(f);
            });
            break;
        case Kind::Challenge:
            Events::RequestChallengeNotification += ludo::Event<const PlayerFriend&, int, GameMode>::Of(
                this, "n", [this](const PlayerFriend& f, int region, GameMode m) {
                    mRegion = region;
                    mode = m;
                    GameManager::Instance().Mode = m;
                    Open(f);
                });
            break;
        case Kind::ChallengeAccepted:
            Events::RequestChallengeAcceptedNotification += ludo::Event<const PlayerFriend&, std::string, int, GameMode>::Of(
                this, "n", [this](const PlayerFriend& f, std::string room, int region, GameMode m) {
                    mRoomID = std::move(room);
                    mRegion = region;
                    mode = m;
                    GameManager::Instance().Mode = m;
                    Open(f);
                });
            break;
    }
}

void FriendNotification::Unsubscribe() {
    Events::RequestFriendNotification -= ludo::Event<const PlayerFriend&>::Of(this, "n", nullptr);
    Events::RequestOnlineNotification -= ludo::Event<const PlayerFriend&>::Of(this, "n", nullptr);
    Events::RequestChallengeNotification -= ludo::Event<const PlayerFriend&, int, GameMode>::Of(this, "n", nullptr);
    Events::RequestChallengeAcceptedNotification -=
        ludo::Event<const PlayerFriend&, std::string, int, GameMode>::Of(this, "n", nullptr);
}

void FriendNotification::Open(const PlayerFriend& f) {
    mFriend = f;
    mFriend.mRank = ShownLevel(f.mRank);
    AnimateShow();
}

void FriendNotification::OnStartShowing() {
    ShowFriendPicture(avatar, frame, mFriend, config);
    if (playerName) playerName->text = mFriend.mName.empty() ? std::string("guest") : mFriend.mName;
    if (notificationMessage) {
        switch (kind) {
            case Kind::FriendRequest: notificationMessage->text = "Sent you Friend Request"; break;
            case Kind::Online: notificationMessage->text = "is Online. Why not challenge?"; break;
            case Kind::Challenge: notificationMessage->text = "Challenged you in " + CardName(mRegion); break;
            case Kind::ChallengeAccepted:
                notificationMessage->text = "Accepted your Challenge in " + CardName(mRegion);
                break;
        }
    }
    engine().scheduler().Stop(hide_);
    hide_ = engine().scheduler().Start(HideLater(), this);
}

engine::Task FriendNotification::HideLater() {
    co_await engine::WaitSeconds(hideAfter);
    AnimateHide();
}

void FriendNotification::Accept() {
    engine().scheduler().Stop(hide_);
    FriendActions* s = Social();
    GameManager& gm = GameManager::Instance();
    switch (kind) {
        case Kind::FriendRequest:
            if (s) s->AcceptFriendRequest(mFriend.mId, [id = mFriend.mId](bool added) {
                if (added && Social()) Social()->RejectFriendRequest(id);  // its entry is answered
            });
            break;
        case Kind::Online:
            gm.Mode = GameMode::Classic;
            if (s) s->ChallengeFriend(mFriend, gm.mRegion);
            break;
        case Kind::Challenge: {
            // The challenged player makes the room; the challenger joins it by this name.
            const std::string room = "CH-" + mFriend.mId;
            gm.Type = GameType::Challange;
            gm.JoinedByID = false;
            const Config* c = s ? s->config() : nullptr;
            if (c && mRegion >= 0 && mRegion < static_cast<int>(c->bidCards.size()))
                gm.PayoutCoins = c->bidCards[static_cast<std::size_t>(mRegion)].entryFee;
            gm.mRegion = mRegion;
            gm.RequiredPlayers = 2;
            gm.OfflineMode = false;
            if (Events::RequestGameMatch.Count() == 0 && onCreateRoom) onCreateRoom(room);
            else Events::RequestGameMatch.Call(room);
            spdlog::info("roomID= {}", room);
            if (s) s->AcceptChallenge(mFriend, room, mRegion, gm.Mode);
            break;
        }
        case Kind::ChallengeAccepted:
            if (onPlayNow) onPlayNow(mRoomID, mRegion, gm.Mode);
            break;
    }
    AnimateHide();
}

void FriendNotification::Close() {
    engine().scheduler().Stop(hide_);
    if (kind == Kind::FriendRequest && Social()) Social()->RejectFriendRequest(mFriend.mId);
    AnimateHide();
}

// ---- The invitation and the invite list ----

void PrivateGameInvitationPopup::Subscribe() {
    Events::RequestPrivateGameInvitation += ludo::Event<const PlayerFriend&, std::string, GameMode>::Bind(
        this, &PrivateGameInvitationPopup::OnInvitation);
}
void PrivateGameInvitationPopup::Unsubscribe() {
    Events::RequestPrivateGameInvitation -= ludo::Event<const PlayerFriend&, std::string, GameMode>::Bind(
        this, &PrivateGameInvitationPopup::OnInvitation);
}

void PrivateGameInvitationPopup::OnInvitation(const PlayerFriend& f, std::string room, GameMode m) {
    mFriend = f;
    mRoomID = std::move(room);
    mode = m;
    GameManager::Instance().Mode = m;
    AnimateShow();
}

void PrivateGameInvitationPopup::OnStartShowing() {
    if (payoutCoinsText) payoutCoinsText->text = "200";
    ShowFriendPicture(avatar, frame, mFriend, config);
    mFriend.mRank = ShownLevel(mFriend.mRank);
    if (playerLevel) playerLevel->text = std::to_string(mFriend.mRank);
    if (playerName) playerName->text = mFriend.mName;
}

void PrivateGameInvitationPopup::Accept() {
    if (joinRoom) joinRoom(mRoomID, 0, GameManager::Instance().Mode);
    AnimateHide();
}

void PrivateGameInvitationPopup::Close() { AnimateHide(); }

void InviteFriendsPopup::Subscribe() { Events::RequestInvite += ludo::Event<std::string>::Bind(this, &InviteFriendsPopup::Open); }
void InviteFriendsPopup::Unsubscribe() { Events::RequestInvite -= ludo::Event<std::string>::Bind(this, &InviteFriendsPopup::Open); }

void InviteFriendsPopup::Open(std::string roomCode) {
    mRoomCode = std::move(roomCode);
    AnimateShow();
}

void InviteFriendsPopup::OnStartShowing() {
    if (roomCodeText) roomCodeText->text = "ROOM CODE: " + mRoomCode;
    DestroyChildren(container);
    const Theme& theme = Theme::Current();
    float y = 0;
    for (const auto& f : FriendList()) {
        Node* row = container->AddChild("Friend_" + f.mId)->SetRect({0, y}, {760, 130});
        Panel(row, "Card", {0, 0}, {760, 120}, theme.Color("panelLight"));
        auto [avatar, frame] = FriendPicture(row, {-300, 0}, 90);
        ShowFriendPicture(avatar, frame, f, config);
        LevelBadge(row, {-255, 36}, f.mRank);
        auto* name = Line(row, "Name", f.mName, 34, theme.Color("textLight"), FontRole::Display, {-40, 18}, {320, 46});
        name->align = engine::TextAlign::Left;
        const engine::Color tint = theme.Color(f.isOnline ? "success" : "textMuted");
        AddImage(row, "Status", f.isOnline ? kIconOnline : kIconOffline, {-185, -26}, {34, 34})->color = tint;
        auto* status = Line(row, "StatusText", f.isOnline ? "Online" : "Offline", 26, tint, FontRole::Bold,
                            {-40, -26}, {240, 40});
        status->align = engine::TextAlign::Left;
        auto* invite = SmallButton(row, "Invite", "INVITE", ButtonStyle::Primary, {255, 0}, {220, 100});
        invite->AddListener([this, f, invite] {
            if (Social()) Social()->InviteFriend(f, mRoomCode);
            invite->node()->SetActive(false);
        });
        y -= 136;
    }
}

void InviteFriendsPopup::OnStartHiding() { DestroyChildren(container); }

void InviteFriendsPopup::Share() {
    if (!Social()) return;
    engine().platform().Share({"LET'S PLAY THIS AWESOME GAME", Social()->RoomShareText(mRoomCode),
                                   Social()->StoreLink(), ""},
                                  [](engine::ShareResult r) { spdlog::info("Share result: {}", engine::ShareResultName(r)); });
}

// ---- The friend request of a match ----

void ChatListener::Subscribe() {
    Events::RequestInMatchFriendRequest += ludo::Event<std::string, std::string>::Of(
        this, "dialog", [this](std::string id, std::string name) { showInvitationDialog(id, name, ""); });
}
void ChatListener::Unsubscribe() {
    Events::RequestInMatchFriendRequest -= ludo::Event<std::string, std::string>::Of(this, "dialog", nullptr);
}

void ChatListener::showInvitationDialog(const std::string& friendId, const std::string& name, const std::string& room) {
    friendID = friendId;
    senderID = name;
    roomName = room;
    type = "invited";
    if (rejectButton) rejectButton->SetActive(true);
    if (acceptButton) acceptButton->SetActive(true);
    if (addedFriendWindow) addedFriendWindow->SetActive(false);
    if (text) text->text = name + " want to add you to Friends";
    Activate();
    if (dialog) {
        engine().tweens().Kill(dialog);
        dialog->anchoredPosition = {0, 1200};
        engine::DOAnchorPos(dialog, {0, 560}, 0.4f)->SetEase(engine::Ease::OutBack);
    }
}

void ChatListener::accept() {
    if (rejectButton) rejectButton->SetActive(false);
    if (acceptButton) acceptButton->SetActive(false);
    auto life = LifeToken();
    auto shown = [this, life](bool added) {
        if (life.expired()) return;
        spdlog::info(added ? "Added friend successfully" : "Error adding friend: Rejected");
        if (addedFriendWindow) addedFriendWindow->SetActive(true);
        DelayAction(2.0f, [this] { hideDialog(); }, false);
    };
    if (FriendActions* s = Social()) s->AcceptFriendRequest(friendID, shown);
    else shown(false);
}

void ChatListener::hideDialog() {
    if (!dialog) return Deactivate();
    auto life = LifeToken();
    engine::DOAnchorPos(dialog, {0, 1200}, 0.3f)->SetEase(engine::Ease::InBack)->OnComplete([this, life] {
        if (!life.expired()) Deactivate();
    });
}

ChatListener* BuildChatListener(engine::Engine& engine) {
    const Theme& theme = Theme::Current();
    Node* root = engine.CreateRoot("FriendRequestCanvas", 19)->Stretch();
    Node* holder = root->AddChild("FriendRequestDialog")->Stretch();
    auto* listener = holder->AddComponent<ChatListener>();
    Node* dialog = Panel(holder, "Dialog", {0, 560}, {1000, 280}, theme.Color("panel"))->node();
    dialog->GetComponent<engine::Image>()->raycastTarget = true;
    listener->dialog = dialog;
    AddImage(dialog, "Icon", art::kIconFriends, {-400, 30}, {120, 120});
    listener->text = AddLabel(dialog, "Text", "", 38, theme.Color("textLight"), FontRole::Bold, {70, 60}, {780, 110});
    auto* no = SmallButton(dialog, "Reject", "NOT NOW", ButtonStyle::Secondary, {-150, -70}, {300, 104});
    no->AddListener([listener] { listener->hideDialog(); });
    listener->rejectButton = no->node();
    auto* yes = SmallButton(dialog, "Accept", "ADD FRIEND", ButtonStyle::Primary, {210, -70}, {360, 104});
    yes->AddListener([listener] { listener->accept(); });
    listener->acceptButton = yes->node();
    Node* added = dialog->AddChild("Added")->SetRect({70, -70}, {700, 100});
    Line(added, "Text", "Added to your friends!", 40, theme.Color("success"), FontRole::Display, {0, 0}, {700, 60});
    added->SetActive(false);
    listener->addedFriendWindow = added;
    root->AddComponent<CanvasManager>();
    return listener;
}

// ---- Building ----

namespace {

Node* BuildFriendsList(Node* page, const Config* config) {
    const Theme& theme = Theme::Current();
    Node* n = page->AddChild("FriendsList")->Stretch();
    auto* controller = n->AddComponent<FriendsController>();
    controller->config = config;
    // The name filter and remove mode.
    auto* field = AddImage(n, "Filter", art::kInputField, {-120, 420}, {740, 100});
    SetBorder(field, 40, 40, 40, 40);
    auto* typed = AddLabel(field->node(), "Text", "", 34, theme.Color("textDark"), FontRole::Text, {0, 0}, {660, 80});
    typed->align = engine::TextAlign::Left;
    auto* hintText = AddLabel(field->node(), "Placeholder", "Search friends", 34, theme.Color("textOnLight").WithAlpha(0.6f),
                              FontRole::Text, {0, 0}, {660, 80});
    hintText->align = engine::TextAlign::Left;
    auto* input = field->node()->AddComponent<engine::TextInput>();
    input->textComponent = typed;
    input->placeholderComponent = hintText;
    input->characterLimit = 20;
    input->onValueChanged = [controller](const std::string& t) { controller->Filter(t); };
    controller->filter = input;
    auto* remove = SmallButton(n, "RemoveMode", "EDIT", ButtonStyle::Secondary, {380, 420}, {220, 100});
    remove->AddListener([controller] { controller->ToggleRemove(); });
    engine::ScrollList* list = List(n, {0, -110}, {1000, 940});
    controller->list = list;
    controller->container = list->content;
    // No friends yet: what to do about it.
    Node* empty = n->AddChild("Placeholder")->SetRect({0, -60}, {900, 600});
    AddImage(empty, "Icon", art::kIconFriends, {0, 170}, {200, 200});
    Line(empty, "Title", "NO FRIENDS YET", 52, theme.Color("textGold"), FontRole::Display, {0, 10}, {860, 70});
    AddLabel(empty, "Text", "Invite your friends, or add the players you meet in a match.", 34, theme.Color("textMuted"),
             FontRole::Bold, {0, -90}, {820, 110});
    ShareButtons(empty, {0, -230}, &controller->whatsAppShare, &controller->share);
    controller->placeholder = empty;
    // The private room's buttons.
    auto* create = SmallButton(n, "CreateRoom", "CREATE ROOM", ButtonStyle::Secondary, {-250, -650}, {460, 110});
    create->AddListener([] {
        GameManager::Instance().Type = GameType::Private;
        Events::RequestPrivateConfig.Call(1);
    });
    auto* join = SmallButton(n, "JoinRoom", "JOIN ROOM", ButtonStyle::Secondary, {250, -650}, {460, 110});
    join->AddListener([] {
        GameManager::Instance().Type = GameType::Private;
        Events::RequestPrivateConfig.Call(2);
    });
    return n;
}

Node* BuildInbox(Node* page, const Config* config) {
    const Theme& theme = Theme::Current();
    Node* n = page->AddChild("Inbox")->Stretch();
    auto* controller = n->AddComponent<FriendsInboxController>();
    controller->config = config;
    engine::ScrollList* list = List(n, {0, -40}, {1000, 1080});
    controller->list = list;
    controller->container = list->content;
    Node* empty = n->AddChild("Placeholder")->SetRect({0, -20}, {900, 700});
    AddImage(empty, "Icon", kIconGift, {0, 200}, {220, 220});
    Line(empty, "Title", "YOUR INBOX IS EMPTY", 50, theme.Color("textGold"), FontRole::Display, {0, 30}, {860, 70});
    controller->hint = AddLabel(empty, "Hint", "Request gifts and invite friends to get more gifts", 34,
                                theme.Color("textMuted"), FontRole::Bold, {0, -70}, {820, 100});
    auto* request = SmallButton(empty, "SendRequest", "REQUEST GIFTS", ButtonStyle::Primary, {0, -200}, {520, 110});
    request->AddListener([] { Events::RequestSendGift.Call(1); });
    controller->sendRequest = request->node();
    controller->placeholder = empty;
    return n;
}

Node* BuildGifts(Node* page) {
    const Theme& theme = Theme::Current();
    Node* n = page->AddChild("Gifts")->Stretch();
    auto* controller = n->AddComponent<FriendsGiftController>();
    Panel(n, "Card", {0, 0}, {1000, 1000});
    AddImage(n, "Gift", kIconGift, {0, 250}, {256, 256});
    Line(n, "Title", "FREE GIFTS", 60, theme.Color("textGold"), FontRole::Display, {0, 40}, {860, 80});
    controller->hint = AddLabel(n, "Hint", "", 34, theme.Color("textLight"), FontRole::Bold, {0, -70}, {860, 110});
    auto* send = SmallButton(n, "SendGifts", "SEND GIFTS", ButtonStyle::Primary, {0, -210}, {560, 120});
    send->AddListener([] { Events::RequestSendGift.Call(0); });
    controller->sendGifts = send->node();
    auto* request = SmallButton(n, "SendRequest", "REQUEST GIFTS", ButtonStyle::Secondary, {0, -350}, {560, 120});
    request->AddListener([] { Events::RequestSendGift.Call(1); });
    controller->sendRequest = request->node();
    return n;
}

void BuildSelectForGift(Node* canvas, const Config* config) {
    const Theme& theme = Theme::Current();
    const Vec2 size{920, 1360};
    auto [popup, layout] = ShellPopup<SelectForGiftPopup>(canvas, "SelectForGift", size, "");
    popup->config = config;
    popup->title = layout.title;
    CloseButton(layout.frame, size)->AddListener([popup] { popup->AnimateHide(); });
    auto* all = Line(layout.frame, "AllLabel", "Select all", 36, theme.Color("textDark"), FontRole::Bold, {-150, 480},
                     {400, 60});
    all->align = engine::TextAlign::Left;
    Node* t = layout.frame->AddChild("SelectAll")->SetRect({290, 480}, {150, 80});
    t->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
    auto* on = AddImage(t, "On", kToggleOn, {0, 0}, {150, 80});
    auto* off = AddImage(t, "Off", kToggleOff, {0, 0}, {150, 80});
    popup->selectAll = t->AddComponent<engine::Toggle>();
    popup->selectAll->onGraphic = on->node();
    popup->selectAll->offGraphic = off->node();
    popup->selectAll->clickSound = art::kClickSound;
    popup->selectAll->onValueChanged = [popup](bool v) { popup->OnSelectAll(v); };
    Panel(layout.frame, "ListBack", {0, -20}, {800, 860}, theme.Color("panel"));
    popup->container = layout.frame->AddChild("Rows")->SetRect({0, 340}, {760, 130});
    auto* send = AddButton(layout.frame, "Send", "SEND", ButtonStyle::Primary, {0, -560}, {420, 124});
    send->AddListener([popup] { popup->Send(); });
    layout.root->SetActive(false);
}

void BuildCollectGift(Node* canvas) {
    const Theme& theme = Theme::Current();
    const Vec2 size{900, 1100};
    auto [popup, layout] = ShellPopup<CollectGiftCardPopup>(canvas, "CollectGift", size, "YOUR GIFT");
    popup->title = Line(layout.frame, "Heading", "", 40, theme.Color("textDark"), FontRole::Display, {0, 390}, {780, 60});
    popup->effect = AddImage(layout.frame, "Glow", art::kIconStar, {0, 60}, {640, 640}, engine::Color{1, 0.85f, 0.4f, 0.35f})->node();
    AddImage(popup->effect, "Inner", art::kIconStar, {0, 0}, {380, 380}, engine::Color{1, 0.9f, 0.5f, 0.35f});
    Node* cardNode = Panel(layout.frame, "Card", {0, 60}, {360, 460}, theme.Color("panel"))->node();
    popup->card = cardNode;
    popup->cardIcon = AddImage(cardNode, "Icon", kIconGem, {0, 50}, {220, 220});
    popup->cardName = Line(cardNode, "Name", "GEMS", 40, theme.Color("textLight"), FontRole::Display, {0, -120}, {320, 56});
    popup->cardAmount = Line(cardNode, "Amount", "", 64, theme.Color("textGold"), FontRole::Display, {0, -180}, {320, 80});
    auto* free = AddButton(layout.frame, "FreeCard", "FREE CARD", ButtonStyle::Secondary, {-200, -400}, {360, 124});
    free->AddListener([popup] { popup->FreeCard(); });
    AddImage(free->node(), "Ad", kIconPlay, {-140, 6}, {56, 56});
    popup->freeCardButton = free->node();
    auto* collect = AddButton(layout.frame, "Collect", "COLLECT", ButtonStyle::Primary, {200, -400}, {360, 124});
    collect->AddListener([popup] { popup->Close(); });
    layout.root->SetActive(false);
}

FriendNotification* BuildNotification(Node* canvas, const std::string& name, FriendNotification::Kind kind,
                                       const char* accept, const Config* config) {
    const Theme& theme = Theme::Current();
    Node* frame = NotificationRoot(canvas, name, {1020, 270});
    Node* root = frame->parent();
    auto* popup = root->AddComponent<FriendNotification>();
    popup->kind = kind;
    popup->config = config;
    popup->target = frame;
    popup->m_AudioClipOut = art::kPopupOpenSound;
    popup->m_AudioClipIn = art::kPopupCloseSound;
    auto [avatar, pictureFrame] = FriendPicture(frame, {-390, 0}, 150);
    popup->avatar = avatar;
    popup->frame = pictureFrame;
    popup->playerName = Line(frame, "PlayerName", "", 44, theme.Color("textLight"), FontRole::Display, {-40, 60}, {460, 60});
    popup->playerName->align = engine::TextAlign::Left;
    popup->notificationMessage =
        Line(frame, "Message", "", 32, theme.Color("textGold"), FontRole::Bold, {-40, 2}, {460, 50});
    popup->notificationMessage->align = engine::TextAlign::Left;
    auto* ok = SmallButton(frame, "Accept", accept, ButtonStyle::Primary, {40, -74}, {300, 100});
    ok->AddListener([popup] { popup->Accept(); });
    if (kind == FriendNotification::Kind::FriendRequest) {
        auto* no = SmallButton(frame, "Reject", "REJECT", ButtonStyle::Danger, {360, -74}, {260, 100});
        no->AddListener([popup] { popup->Close(); });
    }
    auto* close = CloseButton(frame, {1020, 270});
    close->AddListener([popup] { popup->Close(); });
    root->SetActive(false);
    return popup;
}

PrivateGameInvitationPopup* BuildInvitation(Node* canvas, const Config* config) {
    const Theme& theme = Theme::Current();
    const Vec2 size{900, 1000};
    auto [popup, layout] = ShellPopup<PrivateGameInvitationPopup>(canvas, "PrivateInvitation", size, "PRIVATE ROOM");
    popup->config = config;
    popup->m_AnimationType = PopupAnimation::DOScale;
    popup->mShowVector = {0, 0, 1};
    popup->mHideVector = {0, 0, 1};
    popup->mDuration = 0.3f;
    auto [avatar, frame] = FriendPicture(layout.frame, {0, 250}, 200);
    popup->avatar = avatar;
    popup->frame = frame;
    auto* star = AddImage(layout.frame, "LevelStar", art::kIconStar, {95, 330}, {80, 80});
    popup->playerLevel = Line(star->node(), "Level", "1", 30, theme.Color("textDark"), FontRole::Display, {0, -2}, {70, 44});
    popup->playerName = Line(layout.frame, "PlayerName", "", 50, theme.Color("textDark"), FontRole::Display, {0, 80}, {760, 70});
    Line(layout.frame, "Message", "invited you to play in a private room!", 36, theme.Color("textOnLight"),
         FontRole::Bold, {0, 10}, {780, 56});
    auto* prize = Panel(layout.frame, "Prize", {0, -110}, {420, 110}, theme.Color("panel"));
    AddImage(prize->node(), "Coin", art::kIconCoin, {-130, 0}, {84, 84});
    popup->payoutCoinsText = Line(prize->node(), "Amount", "200", 52, theme.Color("textGold"), FontRole::Display,
                                  {40, 0}, {240, 70});
    auto* later = AddButton(layout.frame, "Close", "LATER", ButtonStyle::Secondary, {-200, -320}, {340, 124});
    later->AddListener([popup] { popup->Close(); });
    auto* accept = AddButton(layout.frame, "Accept", "JOIN", ButtonStyle::Primary, {200, -320}, {340, 124});
    accept->AddListener([popup] { popup->Accept(); });
    layout.root->SetActive(false);
    return popup;
}

void BuildInviteList(Node* canvas, const Config* config) {
    const Theme& theme = Theme::Current();
    const Vec2 size{920, 1300};
    auto [popup, layout] = ShellPopup<InviteFriendsPopup>(canvas, "InviteFriends", size, "INVITE FRIENDS");
    popup->config = config;
    CloseButton(layout.frame, size)->AddListener([popup] { popup->AnimateHide(); });
    popup->roomCodeText = Line(layout.frame, "RoomCode", "", 44, theme.Color("textDark"), FontRole::Display, {0, 470},
                               {780, 64});
    Panel(layout.frame, "ListBack", {0, -20}, {800, 860}, theme.Color("panel"));
    popup->container = layout.frame->AddChild("Rows")->SetRect({0, 340}, {760, 130});
    auto* share = AddButton(layout.frame, "Share", "SHARE CODE", ButtonStyle::Primary, {0, -540}, {460, 124});
    share->AddListener([popup] { popup->Share(); });
    layout.root->SetActive(false);
}

}  // namespace

SocialScreens BuildSocialScreens(engine::Engine& engine, Node* menu, SocialHooks hooks) {
    const Config* config = nullptr;
    if (auto* holder = StaticDataController::Instance(); holder && holder->mConfig) config = holder->mConfig.get();
    SocialScreens screens;
    Node* page = menu->AddChild("Friends")->Stretch();
    auto* social = page->AddComponent<SocialPage>();
    // The three page buttons under the top row, clear of the menu's right-hand column.
    const char* labels[] = {"FRIENDS", "INBOX", "GIFTS"};
    for (int i = 0; i < 3; ++i) {
        auto* b = SmallButton(page, std::string("Page") + labels[i], labels[i], ButtonStyle::Secondary,
                              {-375.0f + 295.0f * i, 545}, {280, 104});
        b->AddListener([social, i] { social->ShowPage(i); });
        social->buttons.push_back(b->node()->GetComponent<engine::Image>());
    }
    social->pages = {BuildFriendsList(page, config), BuildInbox(page, config), BuildGifts(page)};
    for (Node* p : social->pages) p->SetActive(false);
    page->SetActive(false);
    screens.page = page;

    Node* popups = engine.CreateRoot("SocialPopups", 6)->Stretch();
    BuildSelectForGift(popups, config);
    BuildCollectGift(popups);
    BuildInviteList(popups, config);
    BuildInvitation(popups, config)->joinRoom = std::move(hooks.joinRoom);
    BuildNotification(popups, "FriendRequest", FriendNotification::Kind::FriendRequest, "ACCEPT", config);
    BuildNotification(popups, "FriendOnline", FriendNotification::Kind::Online, "CHALLENGE", config);
    auto* challenge = BuildNotification(popups, "Challenge", FriendNotification::Kind::Challenge, "ACCEPT", config);
    auto* accepted =
        BuildNotification(popups, "ChallengeAccepted", FriendNotification::Kind::ChallengeAccepted, "PLAY NOW", config);
    accepted->onPlayNow = std::move(hooks.joinChallenge);
    challenge->onCreateRoom = std::move(hooks.createChallengeRoom);
    popups->AddComponent<CanvasManager>();
    // The friends page's controllers listen while the menu lives.
    for (Node* p : social->pages)
        if (auto* element = p->GetComponent<CanvasElement>()) element->Subscribe();
    screens.popups = popups;
    return screens;
}

}  // namespace ludo
