#include "game/social/screens/ProfileScreens.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/PlayerNameRule.h"
#include "game/account/login/CustomLoginScreen.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/EconomyArt.h"
#include "game/social/screens/ShellPopup.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
using LockedEvent = ludo::Event<int, int, int>;
constexpr const char* kFailedToast = "Unable get user data.\nTry again later!";
constexpr float kCardStep = 110;
constexpr int kCardColumns = 8;

std::string AvatarFile(const Config* config, int index, bool bot) {
    if (!config) return {};
    if (bot) return Art(config->RandomAvatar(index).name);
    const auto& list = config->customAvatars;
    if (list.empty()) return {};
    return Art(list[index >= 0 && index < static_cast<int>(list.size()) ? index : 0].name);
}
std::string FrameFile(const Config* config, int index) { return config ? Art(config->GetFrame(index).name) : ""; }
constexpr float kSideBarY = 100, kSideBarHeight = 84;  // the dice's side bars in the statistics block
constexpr const char* kTierNames[kSkinTierCount] = {"Classic", "Palladium", "Silver",   "Gold",
                                                    "Ruthenium", "Iridium", "Platinum", "Rhodium"};
// "Gold", or "Lucky · Gold" when the skin's name is not its tier's.
std::string SkinLine(const std::string& name, int tier) {
    const char* tierName = tier >= 0 && tier < kSkinTierCount ? kTierNames[tier] : "";
    return name == tierName || !*tierName ? name : name + " \u00b7 " + tierName;
}
void Set(engine::Text* t, const std::string& v) {
    if (t) t->text = v;
}
}  // namespace

void ProfileView::Fill(const Config* config, const profiles::PlayerStats& s, int totalWins, bool bot,
                       const PlayerData&) const {
    if (avatar) avatar->sprite = AvatarFile(config, s.avatarIndex, bot);
    if (frame) frame->sprite = FrameFile(config, s.frameIndex);
    if (flag && config) flag->sprite = Art(config->GetCountryFlag(s.country).name);
    Set(name, s.name);
    Set(id, s.idText.empty() ? std::string() : "ID: " + s.idText);
    Set(rank, std::string(Config::GetRankName(s.level)));
    Set(level, std::to_string(s.level));
    const profiles::Progress p = profiles::LevelProgress(s.level, s.experience);
    Set(progress, std::to_string(p.value) + "/" + std::to_string(p.capacity));
    if (progressFill) SetBar(progressFill, static_cast<float>(p.value) / static_cast<float>(p.capacity));
    Set(earnings, std::to_string(s.totalEarnings));
    Set(gamesWon, std::to_string(totalWins) + " out of " + std::to_string(s.gamesPlayed));
    Set(winRate, std::to_string(profiles::WinRate(totalWins, s.gamesPlayed)) + "%");
    Set(twoWins, std::to_string(s.twoPlayerWins));
    Set(fourWins, std::to_string(s.fourPlayerWins));
    Set(worldRank, "-");
    Set(countryRank, "-");
    if (!config) return;
    for (const Dice& d : config->customDices)
        if (d.id == s.dice) {
            if (diceIcon) diceIcon->sprite = Art(d.mIcon.name);
            Set(diceName, SkinLine(d.mName, ToInt(d.mType)));
            for (std::size_t i = 0; i < sideBars.size(); ++i) {
                const float share = i < d.mSides.size() ? std::clamp(d.mSides[i].Probability / 100.0f, 0.0f, 1.0f) : 0;
                // The bar grows from the track's foot.
                engine::Node* bar = sideBars[i]->node();
                bar->sizeDelta.y = kSideBarHeight * share;
                bar->anchoredPosition.y = kSideBarY - kSideBarHeight / 2 * (1 - share);
            }
        }
    for (const Pawn& pawn : config->customPawns)
        if (pawn.id == s.pawn) {
            if (pawnIcon) pawnIcon->sprite = Art(pawn.mIcon.name);
            Set(pawnName, SkinLine(pawn.mName, ToInt(pawn.mType)));
        }
}

// ---- The full profile ----

void PlayerProfileController::Subscribe() {
    Events::RequestPlayerProfile += ludo::Event<>::Bind(this, &PlayerProfileController::OnRequest);
    Events::RequestProfileUpdateUI += ludo::Event<>::Bind(this, &PlayerProfileController::Refresh);
}
void PlayerProfileController::Unsubscribe() {
    Events::RequestPlayerProfile -= ludo::Event<>::Bind(this, &PlayerProfileController::OnRequest);
    Events::RequestProfileUpdateUI -= ludo::Event<>::Bind(this, &PlayerProfileController::Refresh);
}

void PlayerProfileController::OnStartShowing() {
    Events::RequestItemLocked += LockedEvent::Bind(this, &PlayerProfileController::OnItemLocked);
    if (lockedPanel) lockedPanel->SetActive(false);
    for (Card& c : cards) c.node->Destroy();
    cards.clear();
    if (!config_) return;
    PlayerData& player = state_.PlayerData;
    auto addCards = [&](profiles::ItemKind kind, Node* grid, std::vector<std::pair<int, int>> items, int inUse) {
        // The one in use first, then the others in list order.
        std::stable_partition(items.begin(), items.end(), [inUse](const auto& i) { return i.first == inUse; });
        int slot = 0;
        for (auto [id, price] : items) {
            const Vec2 at{(slot % kCardColumns - (kCardColumns - 1) / 2.0f) * kCardStep, -(slot / kCardColumns) * kCardStep};
            ++slot;
            const bool avatar = kind == profiles::ItemKind::Avatar;
            Node* n = grid->AddChild((avatar ? "Avatar_" : "Frame_") + std::to_string(id))->SetRect(at, {106, 106});
            n->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
            AddImage(n, "Picture", avatar ? AvatarFile(config_, id, false) : AvatarFile(config_, player.AvatarIndex(), false),
                     {0, 0}, {76, 76});
            AddImage(n, "Frame", FrameFile(config_, avatar ? player.AvatarFrameIndex() : id), {0, 0}, {100, 100});
            Node* lock = AddImage(n, "Lock", kLock, {32, -32}, {42, 42})->node();
            Node* selected = AddImage(n, "Selected", kStar, {34, 34}, {40, 40})->node();
            auto* b = n->AddComponent<engine::Button>();
            b->clickSound = art::kClickSound;
            b->AddListener([this, kind, id] { OnCard(kind, id); });
            (void)price;
            cards.push_back({kind, id, n, lock, selected});
        }
    };
    std::vector<std::pair<int, int>> avatars, frames;
    for (const UserAvatar& a : player.AvatarsList(static_cast<int>(config_->customAvatars.size())))
        avatars.push_back({a.id, a.price});
    for (const UserAvatarFrame& f : player.AvatarFramesList(static_cast<int>(config_->customAvatarFrames.size())))
        frames.push_back({f.id, f.price});
    if (avatarGrid) addCards(profiles::ItemKind::Avatar, avatarGrid, avatars, player.AvatarIndex());
    if (frameGrid) addCards(profiles::ItemKind::Frame, frameGrid, frames, player.AvatarFrameIndex());
    Refresh();
}

void PlayerProfileController::OnFinishHiding() {
    Events::RequestItemLocked -= LockedEvent::Bind(this, &PlayerProfileController::OnItemLocked);
    for (Card& c : cards) c.node->Destroy();
    cards.clear();
}

void PlayerProfileController::Refresh() {
    if (!config_ || !IsShown()) return;
    PlayerData& player = state_.PlayerData;
    const auto& avatars = player.AvatarsList(static_cast<int>(config_->customAvatars.size()));
    const auto& frames = player.AvatarFramesList(static_cast<int>(config_->customAvatarFrames.size()));
    for (Card& c : cards) {
        bool locked = true, inUse = false;
        if (c.kind == profiles::ItemKind::Avatar) {
            for (const UserAvatar& a : avatars)
                if (a.id == c.id) locked = a.isLocked, inUse = a.InUse(player.AvatarIndex());
        } else {
            for (const UserAvatarFrame& f : frames)
                if (f.id == c.id) locked = f.isLocked, inUse = f.InUse(player.AvatarFrameIndex());
        }
        c.lock->SetActive(locked);
        c.selected->SetActive(inUse);
        if (Node* pic = c.node->Find("Picture"))
            if (auto* image = pic->GetComponent<engine::Image>()) {
                image->color.a = locked ? 0.5f : 1.0f;
                if (c.kind == profiles::ItemKind::Frame) image->sprite = AvatarFile(config_, player.AvatarIndex(), false);
            }
        if (c.kind == profiles::ItemKind::Avatar)
            if (Node* fr = c.node->Find("Frame"))
                fr->GetComponent<engine::Image>()->sprite = FrameFile(config_, player.AvatarFrameIndex());
    }
    profiles::PlayerStats s;
    s.name = player.PlayerName().empty() ? std::string("Player_1") : player.PlayerName();
    s.idText = player.PlayerID();
    s.avatarIndex = player.AvatarIndex();
    s.frameIndex = player.AvatarFrameIndex();
    s.level = player.PlayerLevel();
    s.experience = player.PlayerXp();
    s.country = player.PlayerCountryFlag();
    s.dice = player.DiceIndex();
    s.pawn = player.PawnIndex();
    s.gamesPlayed = player.PlayedGames();
    s.twoPlayerWins = player.TwoPlayerWins();
    s.fourPlayerWins = player.FourPlayerWins();
    s.totalEarnings = player.TotalEarnings();
    view.Fill(config_, s, player.TotalWins(), false, player);
}

void PlayerProfileController::OnCard(profiles::ItemKind kind, int id) {
    if (!config_) return;
    PlayerData& player = state_.PlayerData;
    if (kind == profiles::ItemKind::Avatar) {
        for (const UserAvatar& a : player.AvatarsList(static_cast<int>(config_->customAvatars.size()))) {
            if (a.id != id) continue;
            if (a.isLocked) return Events::RequestItemLocked.Call(0, id, avatarPrice);
            if (a.InUse(player.AvatarIndex())) return;
            player.SetAvatarIndex(id);
        }
    } else {
        for (const UserAvatarFrame& f : player.AvatarFramesList(static_cast<int>(config_->customAvatarFrames.size()))) {
            if (f.id != id) continue;
            if (f.isLocked) return Events::RequestItemLocked.Call(1, id, framePrice);
            if (f.InUse(player.AvatarFrameIndex())) return;
            player.SetAvatarFrameIndex(id);
        }
    }
    Events::RequestProfileUpdateUI.Call();
    Events::RequestUpdateUI.Call();
}

void PlayerProfileController::OnItemLocked(int kind, int id, int price) {
    lockedKind_ = kind;
    lockedId_ = id;
    lockedPriceValue_ = price;
    if (kind == 0) avatarPrice = price;
    else framePrice = price;
    PlayerData& player = state_.PlayerData;
    Set(lockedItem, kind == 0 ? "Avatar" : "Frame");
    Set(lockedPrice, std::to_string(price));
    if (lockedAvatar) lockedAvatar->sprite = AvatarFile(config_, kind == 0 ? id : player.AvatarIndex(), false);
    if (lockedFrame) lockedFrame->sprite = FrameFile(config_, kind == 1 ? id : player.AvatarFrameIndex());
    if (lockedPanel) lockedPanel->SetActive(true);
}

void PlayerProfileController::Unlock() {
    if (!config_) return;
    const auto kind = lockedKind_ == 0 ? profiles::ItemKind::Avatar : profiles::ItemKind::Frame;
    const int count = static_cast<int>(kind == profiles::ItemKind::Avatar ? config_->customAvatars.size()
                                                                          : config_->customAvatarFrames.size());
    switch (profiles::UnlockItem(state_.PlayerData, kind, lockedId_, lockedPriceValue_, count)) {
        case profiles::Unlock::NotEnoughGems:
            Events::RequestNotEnoughGemsPopup.Call("500", "200", [] { Events::RequestShop.Call(); });
            return;
        case profiles::Unlock::Done: Events::RequestCurrencyUpdateUI.Call(false); break;
        default: break;
    }
    if (lockedPanel) lockedPanel->SetActive(false);
    Refresh();
}

// ---- The name editor ----

void EditProfileController::Subscribe() {
    Events::RequestNameChange += ludo::Event<>::Bind(this, &EditProfileController::OnRequest);
}
void EditProfileController::Unsubscribe() {
    Events::RequestNameChange -= ludo::Event<>::Bind(this, &EditProfileController::OnRequest);
}

void EditProfileController::OnStartShowing() {
    if (input) input->SetText(state_.PlayerData.PlayerName());
    Set(error, "");
}

bool EditProfileController::Save() {
    const std::string name = input ? input->text() : std::string();
    if (auto problem = names::Problem(name)) {
        Set(error, *problem);
        return false;
    }
    state_.PlayerData.SetPlayerName(name);
    // The account's display name follows (friends' lists and the leaderboard show it).
    if (backend_ && backend_->loggedIn())
        backend_->SetDisplayName(name, [](engine::Status s) {
            if (!s.ok()) engine::Log::Warning("the display name was not changed: " + s.ToString());
        });
    Events::RequestProfileUpdateUI.Call();
    Events::RequestUpdateUI.Call();
    AnimateHide();
    return true;
}

// ---- The short profile ----

// An opponent's slot on the matchmaking screens asks the same way.
void PlayerProfileInfo::Subscribe() {
    Events::RequestPlayerInfo += ludo::Event<std::string>::Bind(this, &PlayerProfileInfo::OnRequest);
    Events::RequestOpponentProfile += ludo::Event<std::string>::Bind(this, &PlayerProfileInfo::OnRequest);
}
void PlayerProfileInfo::Unsubscribe() {
    Events::RequestPlayerInfo -= ludo::Event<std::string>::Bind(this, &PlayerProfileInfo::OnRequest);
    Events::RequestOpponentProfile -= ludo::Event<std::string>::Bind(this, &PlayerProfileInfo::OnRequest);
}

void PlayerProfileInfo::OnRequest(std::string accountId) {
    mUserId = std::move(accountId);
    AnimateShow();
}

void PlayerProfileInfo::Fail() {
    Events::RequestToast.Call(kFailedToast);
    AnimateHide();
}

void PlayerProfileInfo::OnStartShowing() {
    if (loading) loading->SetActive(true);
    if (content) content->SetActive(false);
    const unsigned serial = ++serial_;
    if (mUserId.find("_BOT_") != std::string::npos) {
        for (const Opponent& o : state_.mOpponents)
            if (o.mId == mUserId) {
                services::UserData values;
                for (const auto& [key, record] : o.data) values[key] = record.Value;
                StartCoroutine(FillAfter(1.0, profiles::ReadStats(mUserId, values), true, serial));
                return;
            }
        return Fail();
    }
    if (!backend_ || !backend_->loggedIn()) return Fail();
    auto life = LifeToken();
    const std::string id = mUserId;
    backend_->GetUserData(id, {}, [this, life, id, serial](engine::StatusOr<services::UserData> data) {
        if (life.expired() || serial != serial_) return;
        if (!data.ok()) {
            engine::Log::Warning("Get user data error: " + data.status().message());
            return Fail();
        }
        StartCoroutine(FillAfter(0.5, profiles::ReadStats(id, *data), false, serial));
    });
}

engine::Task PlayerProfileInfo::FillAfter(double seconds, profiles::PlayerStats stats, bool bot, unsigned serial) {
    co_await engine::WaitSeconds(seconds);
    if (serial != serial_) co_return;
    // The owner's own "PLAYER_COUNTRY" stands in for a player who has none.
    if (stats.country.empty()) stats.country = state_.PlayerData.PlayerCountryFlag();
    view.Fill(config_, stats, stats.totalWins(), bot, state_.PlayerData);
    if (loading) loading->SetActive(false);
    if (content) content->SetActive(true);
}

// ---- The picture widget ----

// The menu's refresh (RequestUpdateUI) switches it between the online and the offline look too.
void ProfilePictureController::OnEnable() {
    Events::RequestProfileUpdateUI += ludo::Event<>::Bind(this, &ProfilePictureController::Refresh);
    Events::RequestUpdateUI += ludo::Event<>::Bind(this, &ProfilePictureController::Refresh);
    Refresh();
}
void ProfilePictureController::OnDisable() {
    Events::RequestProfileUpdateUI -= ludo::Event<>::Bind(this, &ProfilePictureController::Refresh);
    Events::RequestUpdateUI -= ludo::Event<>::Bind(this, &ProfilePictureController::Refresh);
    Base::OnDisable();
}
void ProfilePictureController::Refresh() {
    const PlayerData& player = state_.PlayerData;
    if (avatar) avatar->sprite = AvatarFile(config_, player.AvatarIndex(), false);
    if (frame) frame->sprite = FrameFile(config_, player.AvatarFrameIndex());
    Set(level, "Level " + std::to_string(player.PlayerLevel()));
    const std::string n = player.PlayerName();
    Set(name, n.empty() ? std::string("Player_1") : n);
    // The profile is the account's: it opens only while connected and not playing offline.
    if (auto* button = node()->GetComponent<engine::Button>()) button->interactable = state_.IsConnected() && !state_.OfflineMode;
}

// ---- Building ----

namespace {
// The head of both profiles: avatar in its frame, flag, name, id, rank, level and its bar.
void BuildHead(Node* parent, ProfileView& v, float y) {
    const Theme& theme = Theme::Current();
    Node* head = Panel(parent, "Head", {0, y}, {880, 300}, theme.Color("headerBottom"))->node();
    v.avatar = AddImage(head, "Avatar", "", {-320, 10}, {190, 190});
    v.frame = AddImage(head, "Frame", "", {-320, 10}, {240, 240});
    v.flag = AddImage(head, "Flag", "", {-230, -90}, {84, 56});
    v.name = Line(head, "Name", "", 52, theme.Color("textLight"), FontRole::Display, {10, 92}, {380, 70});
    v.name->align = engine::TextAlign::Left;
    v.id = Line(head, "Id", "", 26, theme.Color("textMuted"), FontRole::Bold, {90, 42}, {540, 40});
    v.id->align = engine::TextAlign::Left;
    v.rank = Line(head, "Rank", "", 36, theme.Color("textGold"), FontRole::Display, {90, -8}, {540, 50});
    v.rank->align = engine::TextAlign::Left;
    AddImage(head, "LevelStar", kStar, {-120, -80}, {84, 84});
    v.level = Line(head, "Level", "", 32, theme.Color("textDark"), FontRole::Display, {-120, -78}, {70, 44});
    v.progressFill = Bar(head, "Progress", {160, -80}, {440, 44}, 0);
    v.progress = Line(head, "ProgressText", "", 28, theme.Color("textLight"), FontRole::Bold, {160, -80}, {400, 40});
}

// The statistics block: caption and value rows, then the dice and pawn in use.
void BuildStats(Node* parent, ProfileView& v, float y) {
    const Theme& theme = Theme::Current();
    Node* stats = Panel(parent, "Stats", {0, y}, {880, 420})->node();
    struct Row {
        const char* caption;
        engine::Text** value;
    };
    const Row rows[] = {{"Total earnings", &v.earnings}, {"Games won", &v.gamesWon},  {"Win rate", &v.winRate},
                        {"2 player wins", &v.twoWins},   {"4 player wins", &v.fourWins}, {"World ranking", &v.worldRank},
                        {"Country ranking", &v.countryRank}};
    for (int i = 0; i < 7; ++i) {
        const float rowY = 170 - 52.0f * i;
        Line(stats, std::string("Caption") + std::to_string(i), rows[i].caption, 32, theme.Color("textMuted"),
             FontRole::Bold, {-250, rowY}, {300, 46})->align = engine::TextAlign::Left;
        *rows[i].value = Line(stats, std::string("Value") + std::to_string(i), "", 34, theme.Color("textLight"),
                              FontRole::Display, {10, rowY}, {220, 46});
        (*rows[i].value)->align = engine::TextAlign::Left;
    }
    v.diceIcon = AddImage(stats, "Dice", "", {255, 100}, {100, 100});
    // The dice's sides: how often each comes up, as the equipment's cards show it.
    for (int i = 0; i < 6; ++i) {
        const engine::Vec2 at{328 + 18.0f * i, kSideBarY};
        AddImage(stats, "SideTrack" + std::to_string(i), "", at, {12, kSideBarHeight}, theme.Color("shadow").WithAlpha(0.55f));
        v.sideBars.push_back(AddImage(stats, "Side" + std::to_string(i), "", at, {12, kSideBarHeight}, theme.Color("accent")));
    }
    v.diceName = Line(stats, "DiceName", "", 28, theme.Color("textGold"), FontRole::Bold, {300, 25}, {240, 40});
    v.pawnIcon = AddImage(stats, "Pawn", "", {300, -95}, {80, 100});
    v.pawnName = Line(stats, "PawnName", "", 28, theme.Color("textGold"), FontRole::Bold, {300, -170}, {220, 40});
}
}  // namespace

void BuildProfileScreens(Node* canvas, GameManager& state, const Config* config, services::BackendService* backend) {
    const Theme& theme = Theme::Current();
    {
        const Vec2 size{980, 1560};
        auto [p, layout] = ShellPopup<PlayerProfileController>(canvas, "PlayerProfile", size, "PROFILE", state, config);
        layout.frame->anchoredPosition.y = -150;  // the wallet stays in sight above the header
        Node* f = layout.frame;
        BuildHead(f, p->view, 540);
        AddButton(f, "EditName", "EDIT", ButtonStyle::Primary, {350, 632}, {150, 84})->AddListener([] {
            Events::RequestNameChange.Call();
        });
        BuildStats(f, p->view, 165);
        Line(f, "AvatarsTitle", "AVATARS", 40, theme.Color("textDark"), FontRole::Display, {0, -65}, {600, 60});
        p->avatarGrid = f->AddChild("Avatars")->SetRect({0, -140}, {900, 10});
        Line(f, "FramesTitle", "FRAMES", 40, theme.Color("textDark"), FontRole::Display, {0, -330}, {600, 60});
        p->frameGrid = f->AddChild("Frames")->SetRect({0, -405}, {900, 10});
        AddButton(f, "ViewDice", "DICE", ButtonStyle::Secondary, {-200, -590}, {300, 104})->AddListener([p] {
            Events::RequestEquipments.Call(0, false);
            p->AnimateHide();
        });
        AddButton(f, "ViewPawns", "PAWNS", ButtonStyle::Secondary, {200, -590}, {300, 104})->AddListener([p] {
            Events::RequestEquipments.Call(1, false);
            p->AnimateHide();
        });
        CloseButton(f, size)->AddListener([p] { p->AnimateHide(); });

        // The offer of a locked card, over the profile.
        Node* locked = layout.root->AddChild("Locked")->Stretch();
        locked->AddComponent<engine::Image>()->color = theme.Color("shadow").WithAlpha(0.6f);
        Node* lf = locked->AddChild("Frame")->SetRect({0, 0}, {760, 760});
        SetBorder(lf->AddComponent<engine::Image>(art::kPopupFrame), 72, 72, 72, 72);
        p->lockedItem = Line(lf, "Item", "Avatar", 52, theme.Color("textDark"), FontRole::Display, {0, 280}, {600, 70});
        p->lockedAvatar = AddImage(lf, "Avatar", "", {0, 70}, {220, 220});
        p->lockedFrame = AddImage(lf, "Frame", "", {0, 70}, {280, 280});
        AddLabel(lf, "Hint", "Unlock it for good:", 34, theme.Color("textOnLight"), FontRole::Text, {0, -120}, {600, 50});
        auto* unlock = AddButton(lf, "Unlock", "", ButtonStyle::Primary, {0, -240}, {380, 124});
        AddImage(unlock->node(), "Gem", kGem, {-80, 6}, {70, 70});
        p->lockedPrice = Line(unlock->node(), "Price", "", 50, theme.Color("textLight"), FontRole::Display, {40, 6}, {160, 70});
        unlock->AddListener([p] { p->Unlock(); });
        CloseButton(lf, {760, 760})->AddListener([locked] { locked->SetActive(false); });
        locked->SetActive(false);
        p->lockedPanel = locked;
        layout.root->SetActive(false);
    }
    {
        const Vec2 size{900, 700};
        auto [e, layout] = ShellPopup<EditProfileController>(canvas, "EditProfile", size, "YOUR NAME", state, backend);
        layout.message->node()->SetActive(true);
        layout.message->text = "3 to 20 letters, digits, spaces or _ - . '";
        layout.message->fontSize = 34;
        layout.message->node()->SetRect({0, 180}, {780, 100});
        e->input = AddTextField(layout.frame, "Name", "Name", engine::ContentType::Standard, 40);
        e->input->characterLimit = 40;
        e->error = AddErrorLine(layout.frame, -80);
        AddButton(layout.frame, "Cancel", "CANCEL", ButtonStyle::Secondary, {-190, -230}, {320, 120})->AddListener([e] {
            e->AnimateHide();
        });
        AddButton(layout.frame, "Save", "SAVE", ButtonStyle::Primary, {190, -230}, {320, 120})->AddListener([e] { e->Save(); });
        layout.root->SetActive(false);
    }
    {
        const Vec2 size{980, 1000};
        auto [info, layout] = ShellPopup<PlayerProfileInfo>(canvas, "PlayerInfo", size, "PLAYER", state, config, backend);
        Node* content = layout.frame->AddChild("Content")->Stretch();
        BuildHead(content, info->view, 250);
        BuildStats(content, info->view, -160);
        info->content = content;
        info->loading = Line(layout.frame, "Loading", "Loading...", 48, theme.Color("textDark"), FontRole::Display, {0, 0},
                             {600, 80})->node();
        CloseButton(layout.frame, size)->AddListener([info] { info->AnimateHide(); });
        layout.root->SetActive(false);
    }
}

}  // namespace ludo
