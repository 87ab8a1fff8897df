#include "game/match/screen/GameFinishWindowController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/WallClock.h"
#include "game/core/config/Config.h"
#include "game/core/startup/Loading.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/UiSound.h"
#include "game/core/ui/Widgets.h"
#include "game/economy/Levels.h"
#include "game/economy/Wallet.h"
#include "game/economy/screens/CurrencyController.h"
#include "game/economy/screens/EconomyArt.h"
#include "game/economy/screens/EconomyScreens.h"
#include "game/economy/screens/LevelUpPopup.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/MatchRoom.h"
#include "game/match/screen/PlayAgainRequestNotification.h"
#include "game/match/screen/PlayerController.h"
#include "game/online/rooms/RoomCodes.h"

namespace ludo {

namespace {

constexpr double kBubbleSeconds = 3.0;
// A rematch asked for and not answered within this long is taken as refused (the other side's
// popup refuses by itself after 10 s; this covers a device that went away meanwhile).
constexpr double kRematchWait = 15.0;

const engine::WallClock& Clock() {
    static const engine::SystemWallClock clock;
    return clock;
}

}  // namespace

void GameFinishWindowController::ShowWindow(std::vector<PlayerController*> order, int first, int second,
                                            std::optional<GrantedResult> result) {
    mPlayers = std::move(order);
    firstPlacePrize = first;
    secondPlacePrize = second;
    granted = std::move(result);
    position = 4;
    settled_ = false;
    leaving_ = false;
    levelChecked_ = false;
    mWindow->SetActive(true);
    if (wallet) wallet->node()->SetActive(true);
    for (engine::Node* n : {mRematch, mTitleObject, mChatButton, mCoinsObject, mStats, mDiceCheckButton})
        if (n) n->SetActive(false);
    if (mRegionObject) mRegionObject->node()->SetActive(false);
    if (mChestObject) mChestObject->node()->SetActive(false);
    if (mBackButton) mBackButton->SetActive(true);
    // Four seats have no rematch: the way out stands alone in the middle.
    if (mBackButton && match_->state->Type == GameType::FourPlayer) mBackButton->anchoredPosition.x = 0;
    else if (mBackButton) mBackButton->anchoredPosition.x = -250;
    if (mPrize) mPrize->text.clear();
    if (mHeadline) mHeadline->text.clear();
    if (mTableName) mTableName->text.clear();
    for (Row& r : rows) {
        r.mObject->SetActive(false);
        if (r.mChatBubble) r.mChatBubble->SetActive(false);
        r.id.clear();
    }
    StopCoroutine(steps_);
    steps_ = StartCoroutine(Showing());
}

void GameFinishWindowController::FitRows(std::size_t seats) {
    if (!mFrame || layout_.empty()) return;
    // Fewer rows, a shorter window: the panels under the rows follow the last row and the
    // buttons keep to the bottom edge.
    const float n = static_cast<float>(std::clamp<std::size_t>(seats, 2, 4));
    const float shrink = std::max(0.0f, 166.0f * (4 - n) - 110.0f);
    mFrame->sizeDelta.y = kFrameHeight - shrink;
    const float statsY = std::max(-300.0f, 400.0f - 166.0f * n - 60.0f);
    for (const auto& [node, base, bottom] : layout_) {
        engine::Vec2 at = base;
        if (node == mStats) at.y = statsY;
        if (mGameHint && node == mGameHint->node()) at.y = statsY - 145;
        if (node == mDiceCheckButton) at.y = statsY - 245;
        at.y += bottom ? shrink / 2 : -shrink / 2;
        node->anchoredPosition = at;
    }
}

engine::Task GameFinishWindowController::Showing() {
    co_await engine::NextFrame();
    GameManager& gm = *match_->state;
    const std::string& me = match_->gui->myId;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < mPlayers.size() && mPlayers[i]) {
            const PlayerController* seat = mPlayers[i];
            Row& r = rows[i];
            r.id = seat->mId;
            r.mObject->SetActive(true);
            r.mObject->localScale = {1, 1, 1};
            engine::DOPunchScale(r.mObject, {0.2f, 0.2f, 0}, 0.3f, 10, 1);
            const int place = std::clamp(seat->matchPosition, 1, 4);
            if (r.mPlace) r.mPlace->sprite = match_art::PlaceBadge(place);
            if (r.mAvatar) r.mAvatar->sprite = match_art::PictureFile(seat->mAvatar);
            if (r.mFrame) {
                r.mFrame->sprite = match_art::PictureFile(seat->mFrame);
                r.mFrame->node()->SetActive(!r.mFrame->sprite.empty());
            }
            if (r.mRank) r.mRank->text = "Level " + std::to_string(seat->mRank);
            if (r.mName) r.mName->text = seat->mName;
            if (r.mYou) r.mYou->SetActive(seat->mId == me);
            if (seat->mId == me) position = seat->matchPosition;
        }
        co_await engine::WaitSeconds(0.1);
    }
    FitRows(mPlayers.size());
    if (mGameHint)
        mGameHint->text = gm.Mode == GameMode::Quick ? "Score 2 pawns to win the game" : "Score all 4 pawns to win the game";
    // The dice of the match can be checked where something listens and the match kept its rolls.
    if (mDiceCheckButton)
        mDiceCheckButton->SetActive(Events::RequestDiceCheck.Count() > 0 && !match_->gui->diceRecord().empty());
    co_await engine::WaitSeconds(0.3);
    Pay();
}

void GameFinishWindowController::Pay() {
    GameManager& gm = *match_->state;
    if (mBackButton) mBackButton->SetActive(true);
    if (mHeadline) {
        static const char* places[] = {"YOU WON!", "2ND PLACE", "3RD PLACE", "4TH PLACE"};
        mHeadline->text = places[std::clamp(position, 1, 4) - 1];
    }
    ShowStats();
    if (gm.Type == GameType::Private) {
        // No coins, no experience, no level check; the friends are offered another match, and a
        // refusal takes everyone back to the room.
        if (mTitleObject) mTitleObject->SetActive(true);
        if (granted) Wallet(gm.PlayerData).Settle(granted->prizeId);
        AfterLevelCheck();
        return;
    }
    if (mRegionObject && match_->config) {
        const auto& cards = match_->config->bidCards;
        if (gm.mRegion >= 0 && static_cast<std::size_t>(gm.mRegion) < cards.size()) {
            const BidCard& card = cards[static_cast<std::size_t>(gm.mRegion)];
            mRegionObject->sprite = match_art::PictureFile(card.logo);
            mRegionObject->node()->SetActive(!mRegionObject->sprite.empty());
            if (mTableName) mTableName->text = card.mName + "   Entry " + Config::GetAbreviation(gm.PayoutCoins);
        }
    }
    const int prize = position == 1 ? firstPlacePrize : position == 2 ? secondPlacePrize : 0;
    if (position > 2) {
        // Unpaid places wait for the back button; the prize id was owed with nothing on it.
        if (granted) Wallet(gm.PlayerData).Settle(granted->prizeId);
        settled_ = true;
        return;
    }
    if (prize <= 0) {
        if (granted) Wallet(gm.PlayerData).Settle(granted->prizeId);
        auto life = LifeToken();
        DelayAction(1.0f, [this, life] {
            if (!life.expired()) CheckForLevelUp();
        }, false);
        return;
    }
    if (mCoinsObject) {
        mCoinsObject->SetActive(true);
        mCoinsObject->localScale = {1, 1, 1};
        engine::DOPunchScale(mCoinsObject, {0.2f, 0.2f, 0}, 0.3f, 10, 1);
    }
    if (mPrize) mPrize->text = Config::GetAbreviation(prize);
    steps_ = StartCoroutine(CoinFlight(prize));
}

engine::Task GameFinishWindowController::CoinFlight(int prize) {
    co_await engine::WaitSeconds(1.0);
    GameManager& gm = *match_->state;
    auto life = LifeToken();
    auto landed = [this, life] {
        if (life.expired()) return;
        // The pot empties and goes; a win's chest follows.
        if (mPrize) mPrize->text.clear();
        if (mCoinsObject)
            engine::DOScale(mCoinsObject, 0.0f, 0.3f)->OnComplete([this, life] {
                if (life.expired()) return;
                mCoinsObject->SetActive(false);
                mCoinsObject->localScale = {1, 1, 1};
                if (granted && granted->chest) steps_ = StartCoroutine(ChestAward());
                else DelayAction(1.0f, [this, life] {
                    if (!life.expired()) CheckForLevelUp();
                }, false);
            });
        else CheckForLevelUp();
    };
    // Paid when the coins land: a run killed while they fly finds the prize owed, and the menu's
    // wallet pays it. Settling an id pays it once, whatever calls it.
    const std::string id = granted ? granted->prizeId : std::string();
    auto pay = [&gm, id] {
        if (!id.empty()) Wallet(gm.PlayerData).Settle(id);
    };
    if (wallet && mCoinsObject) {
        wallet->FlyAndPay(Currency::Coins, mCoinsObject, pay, landed);
        // The pot counts down while its coins are in the air.
        engine::DOFloat(
            engine(), [prize] { return static_cast<float>(prize); },
            [this, life](const float& v) {
                if (!life.expired() && mPrize) mPrize->text = Config::GetAbreviation(static_cast<std::int64_t>(v));
            },
            0.0f, 1.2f)
            ->SetTarget(mCoinsObject);
    } else {
        pay();
        landed();
    }
}

engine::Task GameFinishWindowController::ChestAward() {
    co_await engine::WaitSeconds(0.5);
    if (mChestObject && granted && granted->chest) {
        engine::Node* chest = mChestObject->node();
        mChestObject->sprite = match_art::PictureFile(granted->chest->mIcon);
        chest->anchoredPosition = mCoinsObject ? mCoinsObject->anchoredPosition : engine::Vec2{};
        chest->localScale = {1, 1, 1};
        chest->SetActive(true);
        PlayUiSound(m_AudioClipIn);
        engine::DOPunchScale(chest, {0.5f, 0.5f, 0}, 0.3f, 10, 1);
        co_await engine::WaitSeconds(2.0);
        // Into the winner's row: the slot it went into is the menu's.
        PlayUiSound(m_AudioClipOut);
        const engine::Vec2 to = rows[0].mObject->anchoredPosition;
        engine::DOAnchorPos(chest, to, 0.42f)->SetEase(engine::Ease::InOutFlash);
        engine::DOScale(chest, 0.3f, 0.42f);
        co_await engine::WaitSeconds(0.45);
        chest->SetActive(false);
        chest->localScale = {1, 1, 1};
    }
    co_await engine::WaitSeconds(1.0);
    CheckForLevelUp();
}

void GameFinishWindowController::CheckForLevelUp() {
    if (mBackButton) mBackButton->SetActive(true);
    GameManager& gm = *match_->state;
    levelChecked_ = true;
    if (granted && granted->reward.levelCheck && match_->config) {
        Wallet w(gm.PlayerData);
        if (CheckLevel(gm.PlayerData, w, *match_->config, Clock())) {
            ShowStats();
            auto life = LifeToken();
            if (levelUp) {
                levelUp->OnShow([this, life] {
                    if (!life.expired()) AfterLevelCheck();
                });
                return;
            }
            // No popup to show the rewards arriving: they are paid now.
            const std::string level = std::to_string(gm.PlayerData.PlayerLevel());
            w.Settle("LEVEL-" + level + "-COINS");
            w.Settle("LEVEL-" + level + "-GEMS");
        }
    }
    AfterLevelCheck();
}

void GameFinishWindowController::AfterLevelCheck() {
    GameManager& gm = *match_->state;
    settled_ = true;
    if (mChatButton) mChatButton->SetActive(Events::RequestChatPopup.Count() > 0);
    if (gm.Type == GameType::FourPlayer) {
        steps_ = StartCoroutine(LeaveResultScreen(true));
        return;
    }
    if (OthersInRoom() > 0) {
        if (mRematch) {
            mRematch->SetActive(true);
            const engine::Vec2 rest = mRematch->anchoredPosition;
            mRematch->anchoredPosition = {rest.x, rest.y - 240};
            engine::DOAnchorPos(mRematch, rest, 0.2f)->SetEase(engine::Ease::OutBack);
        }
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].id.empty() && rows[i].id != match_->gui->myId) ShowMessage(static_cast<int>(i), "Can't Play right now");
    steps_ = StartCoroutine(LeaveResultScreen(gm.Type != GameType::Private));
}

engine::Task GameFinishWindowController::LeaveResultScreen(bool leave) {
    co_await engine::WaitSeconds(2.0);
    MatchRoom* room = match_->room;
    if (!leave && room && room->InRoom(match_->gui->myId)) {
        // A private room opens again and the players go back to its waiting screen.
        room->ReopenForJoiners();
        GameManager& gm = *match_->state;
        gm.returnToRoom = room->roomName();
        gm.gameSceneStarted = false;
        if (loading) loading->OnRequestLoading(1);
        co_return;
    }
    DoTheLeave();
}

void GameFinishWindowController::DoTheLeave() {
    if (leaving_) return;
    leaving_ = true;
    if (rematchPopup) rematchPopup->HideNow();
    GameManager& gm = *match_->state;
    MatchRoom* room = match_->room;
    const bool inRoom = room && room->InRoom(match_->gui->myId);
    if (inRoom) room->Leave();
    gm.RoomOwner = false;
    if (!inRoom && !gm.IsConnected()) {
        // Nothing to go back through: the connection starts afresh.
        gm.RestartForConnectionRefresh();
        return;
    }
    gm.resetAllData();
    if (loading) loading->OnRequestLoading(1);
}

void GameFinishWindowController::OnClose() {
    StopCoroutine(steps_);
    // A prize still flying is paid now: leaving does not wait for the coins, nor the level its
    // experience reached (its rewards are paid at once, without the popup).
    PlayerData& player = match_->state->PlayerData;
    Wallet owed(player);
    if (granted) owed.Settle(granted->prizeId);
    if (!levelChecked_ && granted && granted->reward.levelCheck && match_->config) {
        levelChecked_ = true;
        if (CheckLevel(player, owed, *match_->config, Clock())) {
            const std::string level = std::to_string(player.PlayerLevel());
            owed.Settle("LEVEL-" + level + "-COINS");
            owed.Settle("LEVEL-" + level + "-GEMS");
        }
    }
    DoTheLeave();
}

void GameFinishWindowController::ReMatch() {
    if (mRematch) mRematch->SetActive(false);
    MatchRoom* room = match_->room;
    if (room && OthersInRoom() > 0) {
        room->SendPlayAgain(match_->state->PlayerData.PlayerName());
        if (const int mine = RowOf(match_->gui->myId); mine >= 0) ShowMessage(mine, "Want't to Play Again");
        Events::RequestToast.Call("Play Again request sent");
        rematchAsked_ = true;
        auto life = LifeToken();
        rematchWait_ = DelayAction(static_cast<float>(kRematchWait), [this, life] {
            if (life.expired() || !rematchAsked_) return;
            engine::Log::Info("Nobody answered the rematch");
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (!rows[i].id.empty() && rows[i].id != match_->gui->myId)
                    OnRoomEvent(Code(EnumRoom::CanNotPlayAgain), "Can't Play right now;" + rows[i].id);
        }, false);
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].id.empty() && rows[i].id != match_->gui->myId)
            OnRoomEvent(Code(EnumRoom::CanNotPlayAgain), "Can't Play right now;" + rows[i].id);
}

void GameFinishWindowController::AcceptRematch() {
    if (MatchRoom* room = match_->room) room->SendStartGame();
    StartRematch();
}

void GameFinishWindowController::RefuseRematch() {
    if (MatchRoom* room = match_->room) room->SendCanNotPlayAgain();
}

void GameFinishWindowController::StartRematch() {
    if (leaving_) return;
    leaving_ = true;
    StopCoroutine(steps_);
    StopCoroutine(rematchWait_);
    rematchAsked_ = false;
    if (rematchPopup) rematchPopup->HideNow();
    GameManager& gm = *match_->state;
    // A new match in the same room: its own id, its own fee and prizes, every seat ready again.
    int bots = 0;
    for (const Opponent& o : gm.mOpponents)
        if (o.isBot()) ++bots;
    gm.ReadyPlayersCount = 1 + bots;
    gm.IsMyTurn = false;
    gm.gameSceneStarted = true;
    engine::Log::Info("Rematch in room " + (match_->room ? match_->room->roomName() : std::string()));
    if (loading) loading->OnRequestLoading(2);
    else engine().scenes().LoadSceneAsync(2);
}

void GameFinishWindowController::ShowChat() {
    const int mine = RowOf(match_->gui->myId);
    if (mine < 0) return;
    Row& r = rows[static_cast<std::size_t>(mine)];
    Events::RequestChatPopup.Call(r.mChatBubble, r.mChatBubbleText ? r.mChatBubbleText->node() : nullptr,
                                  r.mChatbubbleImage ? r.mChatbubbleImage->node() : nullptr);
}

void GameFinishWindowController::CheckDice() {
    Events::RequestDiceCheck.Call(granted ? granted->prizeId : std::string(), match_->gui->diceRecord());
}

void GameFinishWindowController::ShowMessage(int row, const std::string& text) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    Row& r = rows[static_cast<std::size_t>(row)];
    if (!r.mChatBubble) return;
    r.mChatBubble->SetActive(true);
    if (r.mChatBubbleText) {
        r.mChatBubbleText->node()->SetActive(true);
        r.mChatBubbleText->text = text;
    }
    if (r.mChatbubbleImage) r.mChatbubbleImage->node()->SetActive(false);
    r.mChatBubble->localScale = {1, 1, 1};
    engine::DOPunchScale(r.mChatBubble, {0.15f, 0.15f, 0}, 0.3f, 8, 1);
    PlayUiSound(messageClip);
    HideBubbleLater(row);
}

void GameFinishWindowController::ShowEmojy(int row, int emoji) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    Row& r = rows[static_cast<std::size_t>(row)];
    if (!r.mChatBubble) return;
    r.mChatBubble->SetActive(true);
    if (r.mChatBubbleText) r.mChatBubbleText->node()->SetActive(false);
    if (r.mChatbubbleImage) {
        r.mChatbubbleImage->node()->SetActive(true);
        const Config* config = match_->config.get();
        if (config && !config->emojis.empty()) {
            // An index past the last emoji shows the last one.
            const std::size_t last = config->emojis.size() - 1;
            const std::size_t at = emoji < 0 ? 0 : std::min(static_cast<std::size_t>(emoji), last);
            r.mChatbubbleImage->sprite = match_art::PictureFile(config->emojis[at]);
        }
    }
    r.mChatBubble->localScale = {1, 1, 1};
    engine::DOPunchScale(r.mChatBubble, {0.15f, 0.15f, 0}, 0.3f, 8, 1);
    PlayUiSound(messageClip);
    HideBubbleLater(row);
}

void GameFinishWindowController::HideBubbleLater(int row) {
    Row& r = rows[static_cast<std::size_t>(row)];
    const unsigned serial = ++r.bubbleSerial;
    auto life = LifeToken();
    DelayAction(static_cast<float>(kBubbleSeconds), [this, life, row, serial] {
        if (life.expired()) return;
        Row& shown = rows[static_cast<std::size_t>(row)];
        if (shown.bubbleSerial == serial && shown.mChatBubble) shown.mChatBubble->SetActive(false);
    }, false);
}

bool GameFinishWindowController::OnRoomEvent(std::uint8_t code, const std::string& text) {
    GameManager& gm = *match_->state;
    if (code == Code(EnumRoom::StartGame)) {
        // The other side took the rematch: the new match starts here too.
        if (gm.Type == GameType::FourPlayer) return true;
        StartRematch();
        return true;
    }
    const auto fields = SplitFields(text);
    if (fields.size() < 2) return false;
    const int row = RowOf(std::string(fields[1]));
    const bool known = code == Code(EnumRoom::SendChatMessage) || code == Code(EnumRoom::SendChatEmojiMessage) ||
                       code == Code(EnumRoom::PlayAgain) || code == Code(EnumRoom::CanNotPlayAgain);
    if (!known) return false;
    // A sender that has no row is nobody at this table.
    if (row < 0) return true;
    const std::string first(fields[0]);
    if (code == Code(EnumRoom::SendChatMessage)) {
        ShowMessage(row, first);
    } else if (code == Code(EnumRoom::SendChatEmojiMessage)) {
        int emoji = 0;
        if (ParseField(fields[0], emoji)) ShowEmojy(row, emoji);
    } else if (code == Code(EnumRoom::PlayAgain)) {
        ShowMessage(row, first);
        if (rematchAsked_) {
            // Both asked: the one whose id sorts first starts the match, the other follows its start.
            if (match_->gui->myId < rows[static_cast<std::size_t>(row)].id) AcceptRematch();
            return true;
        }
        for (PlayerController* seat : mPlayers)
            if (seat && seat->mId == rows[static_cast<std::size_t>(row)].id) Events::RequestPlayAgainNotification.Call(seat);
    } else {
        ShowMessage(row, first);
        StopCoroutine(rematchWait_);
        rematchAsked_ = false;
        if (mRematch) mRematch->SetActive(false);
        if (rematchPopup) rematchPopup->HideNow();
        if (gm.Type != GameType::FourPlayer && !leaving_) {
            StopCoroutine(steps_);
            steps_ = StartCoroutine(LeaveResultScreen(gm.Type != GameType::Private));
        }
    }
    return true;
}

void GameFinishWindowController::ShowStats() {
    const PlayerData& p = match_->state->PlayerData;
    if (mStats) mStats->SetActive(true);
    if (mStatsText)
        mStatsText->text = "Wins " + std::to_string(p.TotalWins()) + "     Played " +
                           std::to_string(ParseDecimalInt(p.GetKeyValue("GAMES_PLAYED")).value_or(0)) + "     Earned " +
                           Config::GetAbreviation(p.TotalEarnings());
    const int xp = granted ? granted->reward.xp : 0;
    if (mXpText) mXpText->text = xp > 0 ? "+" + std::to_string(xp) + " XP" : "+0 XP";
    const LevelProgress progress = Progress(p.PlayerLevel(), p.PlayerXp());
    if (mLevelText) mLevelText->text = "Level " + std::to_string(p.PlayerLevel()) + "   " + progress.Text();
    if (mLevelBar)
        economy_art::SetBar(mLevelBar, progress.max > 0 ? static_cast<float>(progress.value) / progress.max : 0.0f);
}

int GameFinishWindowController::RowOf(const std::string& id) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].id.empty() && rows[i].id == id) return static_cast<int>(i);
    return -1;
}

int GameFinishWindowController::OthersInRoom() const {
    if (othersInRoom) return othersInRoom();
    MatchRoom* room = match_->room;
    if (!room) return 0;
    int others = 0;
    for (const PlayerController* seat : mPlayers)
        if (seat && !seat->IsBot && seat->mId != match_->gui->myId && room->InRoom(seat->mId)) ++others;
    return others;
}

void GameFinishWindowController::OnDisable() {
    StopCoroutine(rematchWait_);
    Base::OnDisable();
}

namespace {

using engine::Node;
using engine::Vec2;

engine::Text* ResultLine(Node* parent, const char* name, std::string text, float size, const char* colour, FontRole role,
                         Vec2 pos, Vec2 box) {
    auto* t = AddLabel(parent, name, std::move(text), size, Theme::Current().Color(colour), role, pos, box);
    t->wrap = false;
    t->fitWidth = true;
    return t;
}

}  // namespace

GameFinishWindowController* BuildGameFinishWindow(engine::Engine& engine, const std::shared_ptr<MatchContext>& match) {
    const Theme& theme = Theme::Current();
    Node* canvas = engine.CreateRoot("ResultsCanvas", 10)->Stretch();
    const Vec2 frameSize{1000, GameFinishWindowController::kFrameHeight};
    PopupLayout layout = BuildPopupLayout(canvas, "GameFinishWindow", frameSize);
    layout.frame->anchoredPosition = {0, -70};
    layout.title->text = "RESULTS";
    layout.message->node()->SetActive(false);
    auto* window = canvas->AddComponent<GameFinishWindowController>(match);
    window->mWindow = layout.root;
    Node* frame = layout.frame;

    window->mTitleObject =
        ResultLine(frame, "PrivateTitle", "PRIVATE MATCH", 52, "textOnLight", FontRole::Display, {0, 580}, {700, 80})->node();

    // The pot with the bet card's logo beside it; the chest of a win shows where the pot was.
    window->mRegionObject = AddImage(frame, "Table", "", {-350, 575}, {170, 170});
    window->mHeadline = ResultLine(frame, "Headline", "", 60, "textDark", FontRole::Display, {60, 640}, {640, 80});
    window->mTableName = ResultLine(frame, "TableName", "", 34, "textOnLight", FontRole::Bold, {60, 585}, {640, 50});
    Node* pot = AddImage(frame, "Pot", "art/ui/loading_bar_bg.svg", {60, 520}, {380, 100})->node();
    SetBorder(pot->GetComponent<engine::Image>(), 55, 55, 0, 0);
    AddImage(pot, "Coin", match_art::kIconCoin, {-150, 0}, {120, 120});
    window->mPrize = ResultLine(pot, "Prize", "", 60, "textGold", FontRole::Display, {40, 2}, {260, 90});
    window->mCoinsObject = pot;
    window->mChestObject = AddImage(frame, "Chest", "", {60, 510}, {150, 150});

    // One row per seat, in finishing order.
    for (std::size_t i = 0; i < window->rows.size(); ++i) {
        GameFinishWindowController::Row& r = window->rows[i];
        const float y = 400 - 166.0f * static_cast<float>(i);
        Node* row = frame->AddChild("Row" + std::to_string(i))->SetRect({0, y}, {900, 150});
        r.mObject = row;
        auto* you = AddImage(row, "You", art::kPanel, {0, 0}, {920, 170}, theme.Color("accent"));
        SetBorder(you, 52, 52, 52, 52);
        r.mYou = you->node();
        auto* plate = AddImage(row, "Plate", art::kPanel, {0, 0}, {900, 150});
        SetBorder(plate, 48, 48, 48, 48);
        plate->raycastTarget = true;
        r.mPlace = AddImage(row, "Place", match_art::PlaceBadge(1), {-370, 0}, {110, 110});
        r.mAvatar = AddImage(row, "Avatar", "", {-235, 0}, {112, 112});
        r.mFrame = AddImage(row, "Frame", "", {-235, 0}, {142, 142});
        r.mName = ResultLine(row, "Name", "", 44, "textLight", FontRole::Bold, {60, 22}, {400, 60});
        r.mName->align = engine::TextAlign::Left;
        r.mRank = ResultLine(row, "Level", "", 30, "textMuted", FontRole::Bold, {60, -32}, {400, 44});
        r.mRank->align = engine::TextAlign::Left;
        auto* bubble = AddImage(row, "Bubble", match_art::kBubble, {300, 60}, {300, 150});
        r.mChatBubble = bubble->node();
        r.mChatBubbleText = ResultLine(r.mChatBubble, "Text", "", 30, "textDark", FontRole::Bold, {0, 14}, {260, 80});
        r.mChatbubbleImage = AddImage(r.mChatBubble, "Emoji", "", {0, 14}, {90, 90});
        r.mChatBubble->SetActive(false);
        row->AddComponent<engine::Button>()->AddListener([window, i] {
            if (!window->rows[i].id.empty()) Events::RequestPlayerInfo.Call(window->rows[i].id);
        });
        row->SetActive(false);
    }

    // What the match gave: experience towards the next level, and the lifetime statistics.
    auto* stats = economy_art::Panel(frame, "Stats", {0, -300}, {900, 200});
    window->mStats = stats->node();
    window->mXpText = ResultLine(window->mStats, "Xp", "", 56, "textGold", FontRole::Display, {-300, 36}, {260, 80});
    window->mLevelText = ResultLine(window->mStats, "Level", "", 36, "textLight", FontRole::Bold, {130, 50}, {560, 50});
    window->mLevelText->align = engine::TextAlign::Left;
    window->mLevelBar = economy_art::Bar(window->mStats, "Progress", {130, 4}, {560, 30}, 0);
    window->mStatsText = ResultLine(window->mStats, "Totals", "", 32, "textMuted", FontRole::Bold, {0, -60}, {840, 50});

    window->mGameHint = ResultLine(frame, "Hint", "", 34, "textOnLight", FontRole::Text, {0, -440}, {860, 56});

    engine::Button* dice = AddButton(frame, "CheckDice", "CHECK THE DICE", ButtonStyle::Secondary, {0, -540}, {460, 100});
    dice->AddListener([window] { window->CheckDice(); });
    window->mDiceCheckButton = dice->node();
    engine::Button* back = AddButton(frame, "Back", "LEAVE", ButtonStyle::Danger, {-250, -670}, {400, 124});
    back->AddListener([window] { window->OnClose(); });
    window->mBackButton = back->node();
    engine::Button* rematch = AddButton(frame, "Rematch", "REMATCH", ButtonStyle::Primary, {250, -670}, {400, 124});
    rematch->AddListener([window] { window->ReMatch(); });
    window->mRematch = rematch->node();
    engine::Button* chat = AddButton(frame, "Chat", "", ButtonStyle::Round, {420, 700}, {110, 110});
    AddImage(chat->node(), "Icon", match_art::kIconChat, {0, 2}, {64, 64});
    chat->AddListener([window] { window->ShowChat(); });
    window->mChatButton = chat->node();
    window->mFrame = frame;
    for (const auto& child : frame->children()) {
        Node* c = child.get();
        window->layout_.push_back({c, c->anchoredPosition, c == back->node() || c == rematch->node()});
    }
    layout.root->SetActive(false);

    // The rematch request and the level-up popup above the window; the wallet above them all, so
    // that coins from the pot or the popup land on a wallet the player sees.
    Node* popups = engine.CreateRoot("ResultsPopups", 12)->Stretch();
    window->rematchPopup = BuildPlayAgainPopup(popups);
    window->rematchPopup->onAccept = [window] { window->AcceptRematch(); };
    window->rematchPopup->onReject = [window] { window->RefuseRematch(); };
    EconomyContext economy;
    economy.state = match->state;
    economy.config = match->config.get();
    economy.clock = std::make_shared<engine::SystemWallClock>();
    economy.random = std::make_shared<match::SeededRandom>(7);
    window->levelUp = BuildLevelUpPopup(popups, economy);
    Node* walletRoot = engine.CreateRoot("WalletCanvas", 14)->Stretch();
    window->wallet = BuildWallet(walletRoot, *match->state, [](CurrencyController& w) {
        // It pays only the window's own flights: other devices' scenes may share the process, and
        // a prize left owed by a killed run is the menu's to pay.
        w.takesNamedRequests = false;
        w.settlesOwedOnStart = false;
    });
    window->levelUp->wallet = window->wallet;
    window->wallet->node()->SetActive(false);
    popups->AddComponent<CanvasManager>();
    return window;
}

}  // namespace ludo
