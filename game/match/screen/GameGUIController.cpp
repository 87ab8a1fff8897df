#include "game/match/screen/GameGUIController.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/account/Achievements.h"
#include "game/core/config/Config.h"
#include "game/core/sound/SoundsController.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/Events.h"
#include "game/match/Board.h"
#include "game/match/Bots.h"
#include "game/match/TurnRules.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/PlayerController.h"
#include "game/match/screen/UpdatePlayerTimer.h"
#include "game/account/StoredKeys.h"

namespace ludo {

namespace {

constexpr const char* kLocalOfflineId = "Player_1";

int IntValue(const UserData& data, std::string_view key, int fallback) {
    auto it = data.find(key);
    if (it == data.end()) return fallback;
    int v = fallback;
    const std::string& s = it->second.Value;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() ? v : fallback;
}

std::string TextValue(const UserData& data, std::string_view key, std::string fallback) {
    auto it = data.find(key);
    return it == data.end() || it->second.Value.empty() ? fallback : it->second.Value;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// What a newcomer needs to know about a rule set, shown in the info panel.
const char* RulesOf(match::Mode mode) {
    switch (mode) {
        case match::Mode::Classic: return "Bring all four pawns home first. A 6 brings a pawn out of its yard.";
        case match::Mode::Quick: return "Bring two pawns home first. Capture a rival pawn before entering your home column.";
        case match::Mode::Master:
            return "Bring all four pawns home first. Capture before entering home; two of your pawns on one square "
                   "form a block nobody can pass.";
    }
    return "";
}

// Shows or hides a caption-and-value row of the info panel (the value and its "<name>Caption").
void ShowRow(engine::Text* value, bool shown) {
    if (!value) return;
    value->node()->SetActive(shown);
    if (engine::Node* caption = value->node()->parent()->Find(value->node()->name() + "Caption")) caption->SetActive(shown);
}

const char* Ordinal(int place) {
    switch (place) {
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return "4th";
    }
}

}  // namespace

void GameGUIController::Awake() { instance_ = this; }

void GameGUIController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
    GameManager& gm = *match_->state;
    gm.mActivePlayers.clear();
    gm.mCurrentPlayer = nullptr;
    gm.IsMyTurn = false;
}

int GameGUIController::ActivePlayersInRoom() const { return flow ? flow->ActivePlayersInRoom() : 0; }
bool GameGUIController::iFinished() const { return flow && flow->iFinished(); }
const std::vector<int>& GameGUIController::playersFinished() const {
    static const std::vector<int> none;
    return flow ? flow->playersFinished() : none;
}

void GameGUIController::PlaySound(const std::string& clip) {
    if (clip.empty() || !mAudioSource) return;
    if (SoundsController::m_Instance) SoundsController::m_Instance->PlayOneShot(mAudioSource, clip);
    else mAudioSource->PlayOneShot(clip);
}

void GameGUIController::OnEnable() {
    GameManager& gm = *match_->state;
    mConfig = match_->config;
    // The local seat's id: the backend id once the login issue provides one; offline "Player_1".
    myId = kLocalOfflineId;
    mAutoPlay.Reset();
    if (autoPlay) autoPlay->SetActive(false);
    gm.StopTimer = false;
    gm.IsMyTurn = false;
    PrepareBoard();
    StartCoroutine(StartAnimation());
}

void GameGUIController::PrepareBoard() {
    GameManager& gm = *match_->state;
    const int boardTurn = rules->random->Range(0, match::kSeatCount);
    rules->layout.SetBoardTurn(boardTurn);
    if (ludoBoard) ludoBoard->localEulerAngles.z = static_cast<float>(match::BoardTurnDegrees(boardTurn));
    for (int i = 0; i < match::kSeatCount; ++i) {
        PlayerController* seat = mPlayers[static_cast<std::size_t>(i)];
        seat->mColor = match::SeatColour(boardTurn, i);
        seat->Clear();
    }

    std::vector<std::string> others;
    for (const Opponent& o : gm.mOpponents) others.push_back(o.mId);
    const std::vector<std::string> ids = match::OrderPlayerIds(myId, others);
    const std::vector<int> seats = match::SeatsForPlayers(static_cast<int>(ids.size()));
    if (seats.empty()) engine::Log::Error("A match needs 2 to 4 players, got " + std::to_string(ids.size()));
    rules->pos = match::Position::Start(static_cast<match::Mode>(gm.Mode), boardTurn, seats);
    rules->pace = gm.OfflineMode ? MatchPace::ForSetting(engine().settings().GetInt(MatchPace::kSettingKey, MatchPace::kNormal))
                                 : MatchPace::Normal();
    rules->turn = match::TurnState{};
    gm.needToKillOpponentToEnterHome = rules->pos.needToKillOpponentToEnterHome;

    gm.mActivePlayers.clear();
    const Config* config = mConfig.get();
    for (std::size_t k = 0; k < seats.size(); ++k) {
        const int s = seats[k];
        PlayerController* seat = mPlayers[static_cast<std::size_t>(s)];
        const std::string& id = ids[k];
        if (id == myId) {
            const PlayerData& me = gm.PlayerData;
            const bool anonymous = gm.OfflineMode && !gm.IsConnected();
            std::string name = anonymous ? std::string("Player 1") : me.PlayerName();
            if (name.empty()) name = "Player 1";  // no name yet: what the winner text can say
            Picture avatar, frame;
            if (config && !config->customAvatars.empty())
                avatar = config->customAvatars[static_cast<std::size_t>(me.AvatarIndex()) < config->customAvatars.size()
                                                   ? static_cast<std::size_t>(me.AvatarIndex())
                                                   : 0];
            if (config) frame = config->GetFrame(anonymous ? 0 : me.AvatarFrameIndex());
            seat->SetupPlayer(name, id, avatar, frame, anonymous ? 1 : me.PlayerLevel(), anonymous ? 0 : me.DiceIndex(),
                              anonymous ? 0 : me.PawnIndex(), seat->mColor);
        } else {
            const Opponent* o = nullptr;
            for (const Opponent& op : gm.mOpponents)
                if (op.mId == id) o = &op;
            Picture avatar = o && o->mAvatar ? *o->mAvatar : Picture{};
            Picture frame = o && o->mFrame ? *o->mFrame : Picture{};
            if (config && avatar.name.empty() && !avatar.texture)
                avatar = config->RandomAvatar(o ? IntValue(o->data, StoredKeys::AVATAR_INDEX_KEY, 0) : 0);
            if (config && frame.name.empty() && !frame.texture)
                frame = config->GetFrame(o ? IntValue(o->data, StoredKeys::AVATAR_FRAME_INDEX_KEY, 0) : 0);
            const UserData empty;
            const UserData& data = o ? o->data : empty;
            seat->SetupPlayer(TextValue(data, StoredKeys::PLAYER_NAME_KEY, id), id, avatar, frame, IntValue(data, StoredKeys::PLAYER_LEVEL_KEY, 1),
                              IntValue(data, StoredKeys::PLAYER_DICE_KEY, 0), IntValue(data, StoredKeys::PLAYER_PAWN_KEY, 0), seat->mColor);
        }
        rules->pos.seats[static_cast<std::size_t>(s)].isComputer = seat->IsBot;
        gm.mActivePlayers.push_back(seat);
    }
    for (PlayerController* seat : gm.mActivePlayers) {
        for (LudoPawnController* p : seat->mPawns) p->PreparePawn(seat);
        seat->mDice->node()->SetActive(true);
        seat->mDice->PrepareDice(seat);
        seat->mDice->DisableShot();
        // The lock shows that this seat's home column stays shut until it has captured.
        seat->canEnterHome = !gm.needToKillOpponentToEnterHome;
        if (seat->mHomeLock) {
            seat->mHomeLock->SetActive(gm.needToKillOpponentToEnterHome);
            const engine::Vec2 lock = rules->layout.PathCentre(seat->mColor, match::kHomeColumnFirst);
            seat->mHomeLock->anchoredPosition = lock;
        }
    }

    // Offline the local player moves first.
    currentPlayerIndex = gm.OfflineMode || gm.firstPlayerInGame.empty() ? myId : gm.firstPlayerInGame;
    SetCurrentPlayerIndex(currentPlayerIndex);
    flow = std::make_unique<match::MatchFlow>(rules->pos, 0);
    requiredToStart = gm.RequiredPlayers;
    if (mInfoObject && mInfoObject->panel) mInfoObject->panel->SetActive(false);
    if (mMenuObject && mMenuObject->panel) mMenuObject->panel->SetActive(false);
    if (gm.OfflineMode && mChatButton) mChatButton->SetActive(false);
    if (gameTypeText) gameTypeText->text = Upper(match::ModeName(rules->pos.mode));
    // Offline the info panel tells the rules; a match with an entry fee shows its prizes.
    if (infoModeText) infoModeText->text = match::ModeName(rules->pos.mode);
    if (infoPlayersText) infoPlayersText->text = std::to_string(seats.size());
    if (entryText) entryText->text = gm.OfflineMode ? "Free" : std::to_string(gm.PayoutCoins);
    if (firstPrizeText) firstPrizeText->text = std::to_string(firstPlacePrize);
    if (secondPrizeText) secondPrizeText->text = std::to_string(secondPlacePrize);
    ShowRow(firstPrizeText, !gm.OfflineMode);
    ShowRow(secondPrizeText, !gm.OfflineMode);
    if (infoRulesText) {
        infoRulesText->text = RulesOf(rules->pos.mode);
        infoRulesText->node()->SetActive(gm.OfflineMode);
    }
}

void GameGUIController::SetCurrentPlayerIndex(const std::string& id) {
    int seat = -1;
    for (PlayerController* p : mPlayers)
        if (!p->mId.empty() && p->mId == id) seat = p->seatIndex;
    if (seat < 0) return;
    rules->pos.currentSeat = seat;
    currentPlayerIndex = id;
    match_->state->mCurrentPlayer = mPlayers[static_cast<std::size_t>(seat)];
}

engine::Task GameGUIController::StartAnimation() {
    co_await engine::EndOfFrame();
    const std::string hint = rules->pos.mode == match::Mode::Quick ? "Score 2 pawns to win the game"
                                                                   : "Score all 4 pawns to win the game";
    if (Popup_Start && Popup_StartPanel) {
        Popup_StartPanel->localScale = {0, 0, 1};
        PlaySound(m_AudioClipOut);
        Popup_Start->SetActive(true);
        engine::DOScale(Popup_StartPanel, 1.0f, 0.2f)->SetEase(engine::Ease::OutBack);
        if (You_Start) You_Start->SetActive(currentPlayerIndex == myId);
        if (Opp_Start) Opp_Start->SetActive(currentPlayerIndex != myId);
        if (gameHint) gameHint->text = hint;
    }
    co_await engine::WaitSeconds(3.0);
    if (Popup_Start && Popup_StartPanel) {
        PlaySound(m_AudioClipIn);
        engine::Node* popup = Popup_Start;
        engine::Node* panel = Popup_StartPanel;
        auto life = popup->LifeToken();
        engine::DOScale(panel, 0.0f, 0.2f)->SetEase(engine::Ease::InBack)->OnComplete([popup, panel, life] {
            if (life.expired()) return;
            panel->localScale = {1, 1, 1};
            popup->SetActive(false);
        });
    }
    StartCoroutine(WaitForPlayersToStart());
    co_await engine::WaitSeconds(3.0);
    if (autoPlay) autoPlay->SetActive(mAutoPlay.on() && !IsGameFinished);
    co_await engine::WaitSeconds(3.0);
    Events::RequestToast.Call(hint);
}

engine::Task GameGUIController::WaitForPlayersToStart() {
    GameManager& gm = *match_->state;
    // Every seat of an offline match is on this device and ready at once.
    while (!gm.OfflineMode && gm.ReadyPlayersCount < requiredToStart) {
        co_await engine::WaitSeconds(0.1);
    }
    SetTurn();
}

void GameGUIController::SetTurn() {
    if (IsGameFinished) return;
    GameManager& gm = *match_->state;
    ++turnSerial;
    for (PlayerController* seat : gm.mActivePlayers) {
        seat->mDice->DisableShot();
        seat->SetTurnShown(false);
    }
    SetCurrentPlayerIndex(currentPlayerIndex);
    PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
    seat->mDice->DisableDiceShadow();
    seat->SetTurnShown(true);
    rules->movedThisTurn = false;
    if (seat->mId == myId) {
        gm.IsMyTurn = true;
        rules->setMyTurn();
        StartTimer();
    } else if (seat->IsBot) {
        PlaySound(oppoTurnAudioClip);
        gm.IsMyTurn = false;
        StartTimer();
        rules->BotTurn(true);
    } else {
        engine::Log::Info("Opponent turn");
        PlaySound(oppoTurnAudioClip);
        gm.IsMyTurn = false;
        rules->setOpponentTurn();
        StartTimer();
    }
    UpdateStatus();
}

void GameGUIController::UpdateStatus() {
    if (!statusText) return;
    PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
    if (IsGameFinished) statusText->text = "Match over";
    else if (seat->mId == myId) statusText->text = "Your turn: tap the dice!";
    else statusText->text = seat->mName + " is playing";
}

void GameGUIController::ShowRoll(const PlayerController* seat, int roll, match::HighlightOutcome outcome) {
    if (!statusText || IsGameFinished) return;
    const std::string n = std::to_string(roll);
    if (seat->mId != myId) {
        statusText->text = seat->mName + " rolled " + n;
        return;
    }
    switch (outcome) {
        case match::HighlightOutcome::WaitForTap: statusText->text = "You rolled " + n + ": tap a glowing pawn"; break;
        case match::HighlightOutcome::EndTurnNoMove: statusText->text = "You rolled " + n + ": no pawn can move"; break;
        case match::HighlightOutcome::EndTurnThreeSixes: statusText->text = "Three sixes: your turn ends"; break;
        default: statusText->text = "You rolled " + n; break;
    }
}

void GameGUIController::ShowOwnMove(int roll, bool block) {
    if (!statusText || IsGameFinished) return;
    statusText->text = "You rolled " + std::to_string(roll) +
                       (block ? ": your block moves " + std::to_string(roll / 2) : std::string(": your pawn moves"));
}

void GameGUIController::ShowRollAgain(const PlayerController* seat) {
    if (!statusText || IsGameFinished) return;
    statusText->text = seat->mId == myId ? "Roll again: tap the dice!" : seat->mName + " rolls again";
}

void GameGUIController::StartTimer() {
    for (PlayerController* seat : match_->state->mActivePlayers) {
        if (!seat->mTimer) continue;
        const bool inTurn = seat->mId == currentPlayerIndex;
        // A ring that shows again starts fresh, also for a seat that plays twice in a row.
        seat->mTimer->SetActive(false);
        seat->mTimer->SetActive(inTurn);
    }
}

void GameGUIController::PauseTimers() {
    PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
    if (UpdatePlayerTimer* t = seat->timer(); t && seat->mTimer->activeSelf()) t->Pause();
    else match_->state->StopTimer = true;
}

void GameGUIController::RestartTimer(match::TimerAction action) {
    PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
    if (UpdatePlayerTimer* t = seat->timer(); t && seat->mTimer->activeSelf()) t->RestartTimer(action);
}

void GameGUIController::StopTimers() {
    for (PlayerController* seat : match_->state->mActivePlayers)
        if (seat->mTimer) seat->mTimer->SetActive(false);
}

void GameGUIController::CheckForAutoPlay(bool check) {
    if (check) {
        if (mAutoPlay.CountRunOut() && autoPlay && !IsGameFinished) autoPlay->SetActive(true);
    } else if (mAutoPlay.Reset() && autoPlay) {
        autoPlay->SetActive(false);
    }
}

void GameGUIController::Update() {
    const bool held = engine().input().PointerHeld();
    // Any press anywhere hands the game back to the player.
    if (held && !pointerWasHeld_) CheckForAutoPlay(false);
    pointerWasHeld_ = held;
}

void GameGUIController::SendFinishTurn() {
    if (IsGameFinished || !flow || flow->ActivePlayersInRoom() <= 1) return;
    if (!rules->movedThisTurn && match::IsStalled(rules->pos)) {
        // Nobody can ever move again: rolling would go on forever.
        flow->FinishStalled();
        for (int s : flow->playersFinished()) ShowPlace(s);
        StopAndFinishGame();
        return;
    }
    flow->PassTurn();
    currentPlayerIndex = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)]->mId;
    SetTurn();
}

void GameGUIController::ShowPlace(int seatIndex) {
    PlayerController* seat = mPlayers[static_cast<std::size_t>(seatIndex)];
    if (seat->isFinished) return;
    seat->OnPlayerFinishedGame(rules->pos.seats[static_cast<std::size_t>(seatIndex)].place);
    seat->mDice->node()->SetActive(false);
    if (seat->mTimer) seat->mTimer->SetActive(false);
}

void GameGUIController::FinishedGame() {
    const match::MatchFlow::Finish f = flow->FinishedGame();
    if (f.place == 0) return;
    engine::Log::Info("SET FINISH");
    ShowPlace(f.seat);
    if (f.own && f.place == 1) PlaySound(WinSoundClip);
    if (f.matchOver) {
        for (int s : flow->playersFinished()) ShowPlace(s);
        StopAndFinishGame();
        return;
    }
    if (f.own) StartCoroutine(FinishAnimation());
    if (f.passTurn) SendFinishTurn();
}

void GameGUIController::StopAndFinishGame() {
    StopTimers();
    for (PlayerController* seat : match_->state->mActivePlayers) seat->mDice->DisableShot();
    rules->Unhighlight();
    StartCoroutine(ShowGameFinishWindow());
}

engine::Task GameGUIController::ShowGameFinishWindow() {
    if (finishWindowStarted_) co_return;
    finishWindowStarted_ = true;
    IsGameFinished = true;
    // Nothing plays any more: the notice would only sit under the winner popup.
    if (autoPlay) autoPlay->SetActive(false);
    match_->state->IsMyTurn = false;
    UpdateStatus();
    co_await engine::WaitSeconds(1.5);
    const auto& order = flow->playersFinished();
    GameOver(order.empty() ? std::string() : mPlayers[static_cast<std::size_t>(order.front())]->mName);
}

void GameGUIController::GameOver(const std::string& name) {
    if (winnerText) winnerText->text = name + " wins this game!";
    if (resultsText) {
        std::string lines;
        for (int s : flow->playersFinished()) {
            PlayerController* seat = mPlayers[static_cast<std::size_t>(s)];
            if (!lines.empty()) lines += "\n";
            lines += std::string(Ordinal(seat->matchPosition)) + "   " + seat->mName;
        }
        resultsText->text = lines;
    }
    if (!playersFinished().empty() && mPlayers[static_cast<std::size_t>(playersFinished().front())]->mId == myId)
        PlaySound(WinSoundClip);
    ReportResultAchievements();
    if (mGameOverPopup) mGameOverPopup->AnimateShow();
}

void GameGUIController::ReportResultAchievements() {
    const GameManager& gm = *match_->state;
    const int place = mPlayers.empty() ? 4 : mPlayers[0]->matchPosition;
    const int prize = gm.OfflineMode ? 0 : place == 1 ? firstPlacePrize : place == 2 ? secondPlacePrize : 0;
    for (const AchievementReport& r : ResultAchievements(gm.Type, place, prize)) {
        if (r.name == kTopScoreBoard) Achievements::ReportScore(r.name, static_cast<std::int64_t>(r.amount));
        else Achievements::Increment(r.name, r.amount);
    }
}

engine::Task GameGUIController::FinishAnimation() {
    co_await engine::WaitSeconds(1.0);
    if (IsGameFinished || !Popup_Finish || !Popup_FinishPanel) co_return;
    Popup_FinishPanel->localScale = {0, 0, 1};
    PlaySound(m_AudioClipOut);
    Popup_Finish->SetActive(true);
    engine::DOScale(Popup_FinishPanel, 1.0f, 0.2f)->SetEase(engine::Ease::OutBack);
    const bool iWon = !playersFinished().empty() && mPlayers[static_cast<std::size_t>(playersFinished().front())]->mId == myId;
    if (You_Won) You_Won->SetActive(iWon);
    if (Opp_Won) Opp_Won->SetActive(!iWon);
    const int place = mPlayers[0]->matchPosition;
    if (finishPlaceText) finishPlaceText->text = std::string("You finished ") + Ordinal(place) + "!";
    if (finishBadge) finishBadge->sprite = match_art::PlaceBadge(place < 1 ? 1 : place > 4 ? 4 : place);
    co_await engine::WaitSeconds(5.0);
    PlaySound(m_AudioClipIn);
    engine::Node* popup = Popup_Finish;
    engine::Node* panel = Popup_FinishPanel;
    auto life = popup->LifeToken();
    engine::DOScale(panel, 0.0f, 0.2f)->SetEase(engine::Ease::InBack)->OnComplete([popup, panel, life] {
        if (life.expired()) return;
        panel->localScale = {1, 1, 1};
        popup->SetActive(false);
    });
    co_await engine::WaitSeconds(1.0);
    if (!IsGameFinished && ActivePlayersInRoom() > 1 && Popup_WatchorLeave) Popup_WatchorLeave->AnimateShow();
}

void GameGUIController::Watch() {
    if (Popup_WatchorLeave) Popup_WatchorLeave->AnimateHide();
}

void GameGUIController::OnLeave() {
    auto life = LifeToken();
    Events::RequestLeaveRoom.Call([this, life] {
        if (!life.expired()) LeaveAction();
    });
}

void GameGUIController::LeaveNow() { LeaveAction(); }

void GameGUIController::LeaveAction() {
    GameManager& gm = *match_->state;
    for (PlayerController* seat : gm.mActivePlayers) seat->mDice->DisableShot();
    PauseTimers();
    StopTimers();
    IsGameFinished = true;
    gm.RoomOwner = false;
    gm.resetAllData();
    // Offline there is no connection to refresh: the player goes straight back to the menu.
    Events::RequestLoading.Call(1);
}

void GameGUIController::OnPlayAgain() { Events::RequestLoading.Call(2); }

void GameGUIController::OnShowSettings() { Events::RequestSettings.Call(); }

void GameGUIController::ShowInfo() {
    if (mInfoObject) mInfoObject->AnimateShow();
}

void GameGUIController::ShowMenu() {
    if (mMenuObject) mMenuObject->AnimateShow();
}

}  // namespace ludo
