#include "game/match/screen/GameGUIController.h"

#include <algorithm>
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
#include "game/match/screen/DiceCheckPopup.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameFinishWindowController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchRoom.h"
#include "services/rooms/RoomService.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/PlayerController.h"
#include "game/match/screen/UpdatePlayerTimer.h"
#include "game/account/StoredKeys.h"
#include "game/economy/Levels.h"
#include "game/economy/Wallet.h"
#include "engine/time/WallClock.h"
#include "game/online/setup/OfflineMatchSetup.h"

namespace ludo {

namespace {

constexpr const char* kLocalOfflineId = "Player_1";

// Accepts a value only when the whole text is a number that fits an int. "12" gives 12, while
// "12a", an empty text or an overflowing number gives the fallback, because from_chars must report
// no error and also stop exactly at the end.
int IntValue(const UserData& data, std::string_view key, int fallback) {
    auto it = data.find(key);
    if (it == data.end()) return fallback;
    int v = fallback;
    const std::string& s = it->second.Value;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() ? v : fallback;
}

// An empty value counts as missing, so a player with a blank name gets the fallback too.
std::string TextValue(const UserData& data, std::string_view key, std::string fallback) {
    auto it = data.find(key);
    return it == data.end() || it->second.Value.empty() ? fallback : it->second.Value;
}

std::string Upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold.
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

// Every place outside 1 to 3 reads "4th", also 0, so call it only for a seat that has been placed.
const char* Ordinal(int place) {
    switch (place) {
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return "4th";
    }
}

}  // namespace

GameGUIController::GameGUIController(std::shared_ptr<MatchContext> match) : match_(std::move(match)) {}

void GameGUIController::ShowDiceHash() {
    const std::string& hash = match_->dice.hash;
    if (infoDiceHashText) infoDiceHashText->text = TwoLines(hash);
    for (engine::Text* t : {infoDiceCaption, infoDiceHashText})
        if (t) t->node()->SetActive(!hash.empty());
    // The rules are told offline only, where no server draws the dice: the two never share the panel.
    if (!hash.empty() && infoRulesText) infoRulesText->node()->SetActive(false);
}

GameGUIController::~GameGUIController() = default;

void GameGUIController::Awake() { instance_ = this; }

bool GameGUIController::Online() const { return room != nullptr; }

void GameGUIController::Record(const std::string& line) {
    if (line.rfind("roll ", 0) == 0) diceRecord_.push_back(line);
    if (match_->record) match_->record(line);
}

void GameGUIController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
    match_->room = nullptr;
    room.reset();
    GameManager& gm = *match_->state;
    gm.mActivePlayers.clear();
    gm.mCurrentPlayer = nullptr;
    gm.IsMyTurn = false;
}

int GameGUIController::ActivePlayersInRoom() const { return flow ? flow->ActivePlayersInRoom() : 0; }
bool GameGUIController::iFinished() const { return flow && flow->iFinished(); }
// Returns a reference, so the empty list must be static: it has to outlive the call when there is
// no flow yet.
const std::vector<int>& GameGUIController::playersFinished() const {
    static const std::vector<int> none;
    return flow ? flow->playersFinished() : none;
}

// An empty clip name means no sound. The shared sounds controller is preferred, and the source
// plays directly only when that controller is absent.
void GameGUIController::PlaySound(const std::string& clip) {
    if (clip.empty() || !mAudioSource) return;
    if (SoundsController::m_Instance) SoundsController::m_Instance->PlayOneShot(mAudioSource, clip);
    else mAudioSource->PlayOneShot(clip);
}

void GameGUIController::OnEnable() {
    GameManager& gm = *match_->state;
    mConfig = match_->config;
    // The local seat's id: the room service's user id (the account) in a room match, else "Player_1".
    myId = kLocalOfflineId;
    room.reset();
    if (!gm.OfflineMode && match_->rooms && !match_->rooms->userId().empty()) {
        myId = match_->rooms->userId();
        room = std::make_unique<MatchRoom>(match_);
    }
    match_->room = room.get();
    finishWindowStarted_ = false;
    diceRecord_.clear();
    mAutoPlay.Reset();
    if (autoPlay) autoPlay->SetActive(false);
    gm.StopTimer = false;
    gm.IsMyTurn = false;
    PrepareBoard();
    StartCoroutine(StartAnimation());
}

void GameGUIController::PrepareBoard() {
    GameManager& gm = *match_->state;
    saved_.reset();
    resumed = false;
    if (gm.OfflineMode && !gm.savedMatch.empty()) {
        auto read = match::ReadSavedMatch(gm.savedMatch);
        if (read.ok()) saved_ = std::move(*read);
        else engine::Log::Warning("The saved match does not read; a new one starts: " + read.status().ToString());
        gm.savedMatch.clear();
    }
    const int boardTurn = saved_ ? saved_->boardTurn : rules->random->Range(0, match::kSeatCount);
    boardTurn_ = boardTurn;
    rules->layout.SetBoardTurn(boardTurn);
    if (ludoBoard) ludoBoard->localEulerAngles.z = static_cast<float>(match::BoardTurnDegrees(boardTurn));
    for (int i = 0; i < match::kSeatCount; ++i) {
        PlayerController* seat = mPlayers[static_cast<std::size_t>(i)];
        seat->mColor = match::SeatColour(boardTurn, i);
        seat->Clear();
    }

    std::vector<std::string> others;
    for (const Opponent& o : gm.mOpponents) others.push_back(o.mId);
    std::vector<std::string> ids;
    std::vector<int> seats;
    if (Online()) {
        // One table for every device of the room: the same turn order and the same meetings.
        match::SeatedPlayers table = match::SeatPlayersAtOneTable(myId, others);
        ids = std::move(table.ids);
        seats = std::move(table.seats);
    } else {
        // Offline the seats keep the set-up's order (people and computers as chosen).
        if (gm.OfflineMode) {
            ids = {myId};
            ids.insert(ids.end(), others.begin(), others.end());
        } else {
            ids = match::OrderPlayerIds(myId, others);
        }
        seats = match::SeatsForPlayers(static_cast<int>(ids.size()));
    }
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
            if (gm.OfflineMode && !gm.localPersonName.empty()) name = gm.localPersonName;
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

    facedSeat_ = 0;
    turnBoard = gm.OfflineMode && engine().settings().GetInt(StoredKeys::TURN_BOARD_KEY, 0) == 1;
    if (mTurnBoardButton) mTurnBoardButton->SetActive(gm.OfflineMode && PeopleShare());
    ShowTurnBoardChoice();

    // Offline the local player moves first.
    currentPlayerIndex = gm.OfflineMode || gm.firstPlayerInGame.empty() ? myId : gm.firstPlayerInGame;
    SetCurrentPlayerIndex(currentPlayerIndex);
    if (rules->pos.currentSeat < 0 || !rules->pos.seats[static_cast<std::size_t>(rules->pos.currentSeat)].inPlay ||
        mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)]->mId != currentPlayerIndex) {
        // The first mover is not at the table (it left before the match): the local player starts.
        currentPlayerIndex = myId;
        SetCurrentPlayerIndex(myId);
    }
    if (saved_ && !ResumeSaved()) saved_.reset();
    flow = std::make_unique<match::MatchFlow>(rules->pos, 0);
    if (saved_)
        for (int s : flow->playersFinished()) ShowPlace(s);
    if (Online() && gm.Type == GameType::Private) gm.RequiredPlayers = gm.mPlayersCount;
    requiredToStart = gm.RequiredPlayers;
    if (Online()) {
        // The pot is what the people at the table paid; computer seats pay nothing.
        payers = 0;
        for (PlayerController* seat : gm.mActivePlayers)
            if (!seat->IsBot) ++payers;
        const MatchPrizes prizes = PrizesForPot(gm.Type, payers, gm.PayoutCoins);
        firstPlacePrize = prizes.first;
        secondPlacePrize = prizes.second;
        // The entry fee is taken when the board is ready, also if the player leaves at once; a match
        // rebuilt after a restart took it already.
        if (!room->feeTaken()) {
            // The coins, the game played and the kept seat's mark reach the disk in one save.
            PlayerData::SaveBatch together(gm.PlayerData);
            Wallet wallet(gm.PlayerData);
            const int fee = gm.Type == GameType::Private ? 0 : std::max(0, gm.PayoutCoins);
            // The coins may have gone elsewhere since the bet was chosen: no match on credit.
            if (!wallet.Spend(Currency::Coins, fee)) {
                engine::Log::Warning("The entry fee of " + std::to_string(fee) + " is more than the wallet holds");
                LeaveNow();
                return;
            }
            const int played = ParseDecimalInt(gm.PlayerData.GetKeyValue(StoredKeys::GAMES_PLAYED_KEY)).value_or(0);
            gm.PlayerData.UpdateOrAddUserData(StoredKeys::GAMES_PLAYED_KEY, std::to_string(played + 1));
            // The kept seat's save carries the coins: a restart never takes the fee twice, nor never.
            room->MarkFeeTaken();
        }
        room->SendReady();
    }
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
    ShowDiceHash();
    if (Online() && !room->restoring()) {
        // A person who is no longer in the room takes no turn (in a rebuilt match the journal says
        // when each one left).
        std::vector<PlayerController*> gone;
        for (PlayerController* seat : gm.mActivePlayers)
            if (!seat->IsBot && seat->mId != myId && !room->InRoom(seat->mId)) gone.push_back(seat);
        for (PlayerController* seat : gone) {
            engine::Log::Info("Ready players: " + std::to_string(gm.ReadyPlayersCount));
            SetPlayerDisconnected(seat);
        }
    }
    if (room) room->BoardReady();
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
    if (saved_) {
        co_await ResumeAnimation();
        co_return;
    }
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

void GameGUIController::SetTurn() { BeginSeatTurn(true); }

void GameGUIController::BeginSeatTurn(bool fresh) {
    if (IsGameFinished) return;
    GameManager& gm = *match_->state;
    // What the turn starts from is saved below, once its draws (the ring's) are made.
    if (fresh) match::BeginTurn(rules->turn);
    const match::TurnState turnAtStart = rules->turn;
    ++turnSerial;
    for (PlayerController* seat : gm.mActivePlayers) {
        seat->mDice->DisableShot();
        seat->SetTurnShown(false);
    }
    SetCurrentPlayerIndex(currentPlayerIndex);
    PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
    Record("turn " + seat->mId);
    if (room) room->TurnStarted(seat);
    seat->mDice->DisableDiceShadow();
    if (turnBoard && PeopleShare() && IsLocalPerson(seat)) FaceSeat(seat->seatIndex);
    seat->SetTurnShown(true);
    rules->movedThisTurn = false;
    if (IsLocalPerson(seat)) {
        gm.IsMyTurn = true;
        if (fresh) rules->setMyTurn();
        else seat->mDice->EnableShot();
        StartTimer();
    } else if (seat->IsBot) {
        PlaySound(oppoTurnAudioClip);
        gm.IsMyTurn = false;
        StartTimer();
        if (fresh) rules->BotTurn(true);
        else seat->mDice->EnableShot();
    } else {
        engine::Log::Info("Opponent turn");
        PlaySound(oppoTurnAudioClip);
        gm.IsMyTurn = false;
        rules->setOpponentTurn();
        StartTimer();
    }
    UpdateStatus();
    if (!fresh) ShowRollAgain(seat);
    if (saved_) {
        // A match going on from a save continues the random sequence it had reached there.
        if (auto* seeded = dynamic_cast<match::SeededRandom*>(rules->random.get())) seeded->SetState(saved_->random);
        saved_.reset();
    }
    SaveMatch(fresh ? match::SavedMatch::Next::StartTurn : match::SavedMatch::Next::RollAgain, turnAtStart);
}

void GameGUIController::FaceSeat(int seat) {
    if (seat == facedSeat_ || seat < 0 || seat >= match::kSeatCount) return;
    facedSeat_ = seat;
    // The view's turn that brings this seat's colour to the bottom left; every other seat moves
    // round with it.
    const int view = (boardTurn_ + seat) % match::kSeatCount;
    rules->layout.SetBoardTurn(view);
    if (ludoBoard) ludoBoard->localEulerAngles.z = static_cast<float>(match::BoardTurnDegrees(view));
    for (int j = 0; j < match::kSeatCount; ++j) {
        const int corner = (j - seat + match::kSeatCount) % match::kSeatCount;
        mPlayers[static_cast<std::size_t>(j)]->MoveToCorner(corner, seatCorners[static_cast<std::size_t>(corner)]);
    }
    for (PlayerController* s : match_->state->mActivePlayers) {
        for (LudoPawnController* p : s->mPawns) p->initPosition = rules->layout.YardSpot(s->mColor, p->index);
        if (s->mHomeLock) s->mHomeLock->anchoredPosition = rules->layout.PathCentre(s->mColor, match::kHomeColumnFirst);
    }
    rules->LayOutPosition();
}

void GameGUIController::ToggleTurnBoard() {
    turnBoard = !turnBoard;
    engine::SettingsStore& settings = engine().settings();
    settings.SetInt(StoredKeys::TURN_BOARD_KEY, turnBoard ? 1 : 0);
    if (engine::Status saved = settings.Save(); !saved.ok())
        engine::Log::Warning("The board's turning is not saved yet: " + saved.ToString());
    ShowTurnBoardChoice();
    PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
    // Turned while a pawn walks, the board would leave it off its square: the change waits for the
    // next turn then.
    bool moving = false;
    for (PlayerController* s : match_->state->mActivePlayers)
        for (LudoPawnController* p : s->mPawns) moving = moving || p->moving;
    if (!moving) {
        if (!turnBoard) FaceSeat(0);
        else if (IsLocalPerson(seat)) FaceSeat(seat->seatIndex);
    }
    Events::RequestToast.Call(turnBoard ? "The board turns to the player in turn"
                                        : "The board stays with " + mPlayers[0]->mName + " at the bottom");
}

void GameGUIController::ShowTurnBoardChoice() {
    if (mTurnBoardIcon) mTurnBoardIcon->color = engine::Color{}.WithAlpha(turnBoard ? 1.0f : 0.45f);
}

bool GameGUIController::IsLocalPerson(const PlayerController* seat) const {
    if (!seat || seat->mId.empty()) return false;
    return seat->mId == myId || (match_->state->OfflineMode && !seat->IsBot);
}

bool GameGUIController::PeopleShare() const {
    int people = 0;
    for (PlayerController* seat : mPlayers) people += IsLocalPerson(seat);
    return people > 1;
}

void GameGUIController::SaveMatch(match::SavedMatch::Next next, const match::TurnState& turn) {
    GameManager& gm = *match_->state;
    if (!gm.OfflineMode || IsGameFinished) return;
    match::SavedMatch s;
    s.position = rules->pos;
    s.boardTurn = boardTurn_;
    s.next = next;
    s.sixes = turn.SixStepsCount;
    s.botCounter = turn.botCounter;
    s.hardComputer = gm.HardComputer;
    for (PlayerController* seat : gm.mActivePlayers) {
        match::SavedMatch::Seat saved;
        saved.seat = seat->seatIndex;
        saved.id = seat->mId;
        saved.name = seat->mName;
        saved.computer = seat->IsBot;
        saved.level = seat->mRank;
        for (const Opponent& o : gm.mOpponents)
            if (o.mId == seat->mId) {
                saved.avatar = IntValue(o.data, StoredKeys::AVATAR_INDEX_KEY, 0);
                saved.frame = IntValue(o.data, StoredKeys::AVATAR_FRAME_INDEX_KEY, 0);
            }
        s.seats.push_back(std::move(saved));
    }
    s.botDiceValues = gm.botDiceValues;
    s.botDelays = gm.botDelays;
    if (auto* seeded = dynamic_cast<const match::SeededRandom*>(rules->random.get())) s.random = seeded->state();
    // A failed save keeps the text pending; the engine retries it, and the next move writes anew.
    if (engine::Status stored = OfflineMatchSetup::Store(engine().settings(), s); !stored.ok())
        engine::Log::Warning("The offline match is not saved yet: " + stored.ToString());
}

bool GameGUIController::ResumeSaved() {
    const match::SavedMatch& s = *saved_;
    for (const match::SavedMatch::Seat& seat : s.seats) {
        PlayerController* shown = mPlayers[static_cast<std::size_t>(seat.seat)];
        if (shown->mId != seat.id || !rules->pos.seats[static_cast<std::size_t>(seat.seat)].inPlay) {
            engine::Log::Warning("The saved match's seats are not those set up; a new match starts");
            return false;
        }
    }
    rules->pos = s.position;
    for (int i = 0; i < match::kSeatCount; ++i)
        rules->pos.seats[static_cast<std::size_t>(i)].isComputer = mPlayers[static_cast<std::size_t>(i)]->IsBot;
    rules->turn.SixStepsCount = s.sixes;
    rules->turn.botCounter = s.botCounter;
    rules->LayOutPosition();
    currentPlayerIndex = mPlayers[static_cast<std::size_t>(s.position.currentSeat)]->mId;
    SetCurrentPlayerIndex(currentPlayerIndex);
    resumed = true;
    return true;
}

engine::Task GameGUIController::ResumeAnimation() {
    // No start popup: the board shows where every pawn was, and the seat in turn goes on.
    co_await engine::WaitSeconds(0.5);
    if (!saved_) co_return;
    Events::RequestToast.Call("The saved match goes on");
    switch (saved_->next) {
        case match::SavedMatch::Next::StartTurn: BeginSeatTurn(true); break;
        case match::SavedMatch::Next::RollAgain: BeginSeatTurn(false); break;
        case match::SavedMatch::Next::PassTurn:
            // The move of that turn was made; the turn passes on, its random draws where they were.
            if (auto* seeded = dynamic_cast<match::SeededRandom*>(rules->random.get())) seeded->SetState(saved_->random);
            saved_.reset();
            rules->movedThisTurn = true;
            SendFinishTurn();
            break;
    }
}

void GameGUIController::UpdateStatus() {
    if (!statusText) return;
    PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
    if (IsGameFinished) statusText->text = "Match over";
    else if (IsLocalPerson(seat) && PeopleShare()) statusText->text = seat->mName + ": tap the dice";
    else if (seat->mId == myId) statusText->text = "Your turn: tap the dice!";
    else statusText->text = seat->mName + " is playing";
}

void GameGUIController::ShowRoll(const PlayerController* seat, int roll, match::HighlightOutcome outcome) {
    if (!statusText || IsGameFinished) return;
    const std::string n = std::to_string(roll);
    if (!IsLocalPerson(seat)) {
        statusText->text = seat->mName + " rolled " + n;
        return;
    }
    if (PeopleShare()) {
        switch (outcome) {
            case match::HighlightOutcome::WaitForTap: statusText->text = seat->mName + " rolled " + n + ": tap a glowing pawn"; break;
            case match::HighlightOutcome::EndTurnNoMove: statusText->text = seat->mName + " rolled " + n + ": no pawn can move"; break;
            case match::HighlightOutcome::EndTurnThreeSixes: statusText->text = "Three sixes: " + seat->mName + "'s turn ends"; break;
            default: statusText->text = seat->mName + " rolled " + n; break;
        }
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
    if (PeopleShare()) {
        const PlayerController* seat = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)];
        statusText->text = seat->mName + " rolled " + std::to_string(roll) +
                           (block ? ": the block moves " + std::to_string(roll / 2) : std::string(": the pawn moves"));
        return;
    }
    statusText->text = "You rolled " + std::to_string(roll) +
                       (block ? ": your block moves " + std::to_string(roll / 2) : std::string(": your pawn moves"));
}

void GameGUIController::ShowRollAgain(const PlayerController* seat) {
    if (!statusText || IsGameFinished) return;
    if (IsLocalPerson(seat) && PeopleShare()) statusText->text = seat->mName + ": roll again, tap the dice";
    else statusText->text = seat->mId == myId ? "Roll again: tap the dice!" : seat->mName + " rolls again";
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

// Does nothing when the seat has no timer or its ring is hidden, so a seat that is already placed
// does not get its ring back.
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
    if (room) room->Update();
    const bool held = engine().input().PointerHeld();
    // Any press anywhere hands the game back to the player.
    if (held && !pointerWasHeld_) CheckForAutoPlay(false);
    pointerWasHeld_ = held;
}

void GameGUIController::SendFinishTurn() {
    if (IsGameFinished || !flow || flow->ActivePlayersInRoom() <= 1) return;
    const bool own = room && mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)]->mId == myId;
    // The others learn of the turn's end also when it ends the match: they judge the stall alike.
    if (own) room->SendTurnEnd();
    if (FinishIfStalled()) return;
    PassTurnOn();
}

void GameGUIController::RemoteTurnEnded() {
    if (IsGameFinished || !flow || flow->ActivePlayersInRoom() <= 1) return;
    if (FinishIfStalled()) return;
    PassTurnOn();
}

bool GameGUIController::FinishIfStalled() {
    if (rules->movedThisTurn || !match::IsStalled(rules->pos)) return false;
    // Nobody can ever move again: rolling would go on forever.
    flow->FinishStalled();
    for (int s : flow->playersFinished()) ShowPlace(s);
    StopAndFinishGame();
    return true;
}

void GameGUIController::PassTurnOn() {
    if (IsGameFinished || !flow || flow->ActivePlayersInRoom() <= 1) return;
    flow->PassTurn();
    currentPlayerIndex = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)]->mId;
    SetTurn();
}

void GameGUIController::SetPlayerDisconnected(PlayerController* seat) {
    GameManager& gm = *match_->state;
    requiredToStart -= 1;
    gm.ReadyPlayersCount -= 1;
    if (!seat || IsGameFinished || !flow) return;
    const int s = seat->seatIndex;
    if (rules->pos.seats[static_cast<std::size_t>(s)].left) return;
    const bool inTurn = s == rules->pos.currentSeat;
    int sent = 0;
    const auto home = match::SeatLeaves(rules->pos, s, &sent);
    Record("left " + seat->mId);
    seat->OnPlayerLeftRoom();
    seat->mDice->node()->SetActive(false);
    if (seat->mTimer) seat->mTimer->SetActive(false);
    seat->finishedPawns = 0;
    for (int i = 0; i < sent; ++i) rules->Pawn(home[static_cast<std::size_t>(i)])->GoToInitPosition();
    for (LudoPawnController* p : seat->mPawns) p->Highlight(false);
    rules->RefreshBlocks();
    const bool over = flow->SeatLeft(s);
    engine::Log::Info("Active players: " + std::to_string(flow->ActivePlayersInRoom()));
    if (over) {
        for (int f : flow->playersFinished()) ShowPlace(f);
        StopAndFinishGame();
        return;
    }
    if (inTurn) {
        flow->PassTurn();
        currentPlayerIndex = mPlayers[static_cast<std::size_t>(rules->pos.currentSeat)]->mId;
        if (turnSerial > 0 && gm.ReadyPlayersCount >= requiredToStart) SetTurn();
        else SetCurrentPlayerIndex(currentPlayerIndex);
    }
}

void GameGUIController::ShowPlace(int seatIndex) {
    PlayerController* seat = mPlayers[static_cast<std::size_t>(seatIndex)];
    // A seat already shown as finished is skipped, so callers can pass the whole finishing list
    // again and only the new places appear.
    if (seat->isFinished) return;
    seat->OnPlayerFinishedGame(rules->pos.seats[static_cast<std::size_t>(seatIndex)].place);
    seat->mDice->node()->SetActive(false);
    if (seat->mTimer) seat->mTimer->SetActive(false);
}

void GameGUIController::FinishedGame() {
    match::MatchFlow::Finish f = flow->FinishedGame();
    if (f.place == 0) return;
    engine::Log::Info("SET FINISH");
    Record("finish " + mPlayers[static_cast<std::size_t>(f.seat)]->mId + " " + std::to_string(f.place));
    if (room && f.own) {
        room->SetAllowance(300);
        room->SendFinished();
    }
    ShowPlace(f.seat);
    // With people sharing the device each of them sees the popup of its own finish.
    f.own = f.own || (PeopleShare() && IsLocalPerson(mPlayers[static_cast<std::size_t>(f.seat)]));
    if (f.own && f.place == 1) PlaySound(WinSoundClip);
    if (f.matchOver) {
        for (int s : flow->playersFinished()) ShowPlace(s);
        StopAndFinishGame();
        return;
    }
    if (f.own) StartCoroutine(FinishAnimation(f.seat));
    if (f.passTurn) SendFinishTurn();
}

void GameGUIController::StopAndFinishGame() {
    // A finished match is not offered again.
    if (match_->state->OfflineMode) OfflineMatchSetup::Forget(engine().settings());
    StopTimers();
    for (PlayerController* seat : match_->state->mActivePlayers) seat->mDice->DisableShot();
    rules->Unhighlight();
    // Granted before the kept seat is forgotten (it goes once the match is over): a run killed in
    // between rebuilds the match, which ends again and finds the grant made.
    if (room) GrantResult();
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
    if (room && finishWindow) {
        // Online: the results window shows the order and pays.
        if (Popup_WatchorLeave && Popup_WatchorLeave->panel) Popup_WatchorLeave->panel->SetActive(false);
        if (Popup_Finish) Popup_Finish->SetActive(false);
        std::vector<PlayerController*> seats;
        for (int s : order) seats.push_back(mPlayers[static_cast<std::size_t>(s)]);
        // Seats that never finished (left the room) come last.
        for (PlayerController* seat : match_->state->mActivePlayers)
            if (std::find(seats.begin(), seats.end(), seat) == seats.end()) seats.push_back(seat);
        if (!order.empty() && mPlayers[static_cast<std::size_t>(order.front())]->mId == myId) PlaySound(WinSoundClip);
        ReportResultAchievements();
        finishWindow->ShowWindow(std::move(seats), firstPlacePrize, secondPlacePrize, result_);
        co_return;
    }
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

namespace {
const engine::WallClock& Clock() {
    static const engine::SystemWallClock clock;
    return clock;
}
}  // namespace

void GameGUIController::GrantResult() {
    if (result_ || !room) return;
    GameManager& gm = *match_->state;
    MatchOutcome outcome;
    outcome.matchId = room->matchId();
    outcome.type = gm.Type;
    outcome.region = gm.mRegion;
    outcome.place = mPlayers[0] ? mPlayers[0]->matchPosition : 4;
    outcome.firstPrize = firstPlacePrize;
    outcome.secondPrize = secondPlacePrize;
    Wallet wallet(gm.PlayerData);
    result_ = GrantMatchResult(gm.PlayerData, wallet, mConfig.get(), Clock(), outcome);
    const PlaceReward& r = result_->reward;
    engine::Log::Info("Match " + outcome.matchId + " place " + std::to_string(outcome.place) + ": " +
                      std::to_string(r.coins) + " coins, " + std::to_string(r.xp) + " xp" +
                      (result_->chest ? ", chest " + result_->chest->mName : std::string()) +
                      (result_->granted ? "" : " (granted before)"));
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

engine::Task GameGUIController::FinishAnimation(int seatIndex) {
    co_await engine::WaitSeconds(1.0);
    if (IsGameFinished || !Popup_Finish || !Popup_FinishPanel) co_return;
    Popup_FinishPanel->localScale = {0, 0, 1};
    PlaySound(m_AudioClipOut);
    Popup_Finish->SetActive(true);
    engine::DOScale(Popup_FinishPanel, 1.0f, 0.2f)->SetEase(engine::Ease::OutBack);
    const PlayerController* finisher = mPlayers[static_cast<std::size_t>(seatIndex)];
    const bool iWon = !playersFinished().empty() && playersFinished().front() == seatIndex;
    if (You_Won) You_Won->SetActive(iWon);
    if (Opp_Won) Opp_Won->SetActive(!iWon);
    const int place = finisher->matchPosition;
    if (finishPlaceText)
        finishPlaceText->text = (PeopleShare() ? finisher->mName : std::string("You")) + " finished " + Ordinal(place) + "!";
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
    // While another person of this device still plays there is nothing to choose.
    bool personPlays = false;
    for (PlayerController* seat : mPlayers)
        personPlays = personPlays || (IsLocalPerson(seat) && !seat->isFinished);
    if (!IsGameFinished && !personPlays && ActivePlayersInRoom() > 1 && Popup_WatchorLeave) Popup_WatchorLeave->AnimateShow();
}

void GameGUIController::Watch() {
    if (Popup_WatchorLeave) Popup_WatchorLeave->AnimateHide();
}

// Hands the leave action to the confirm popup, which runs it only if the player agrees. The token
// covers a screen that closes while the question is open.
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
    // Leaving is giving the match up: it is not offered again.
    if (gm.OfflineMode) OfflineMatchSetup::Forget(engine().settings());
    if (room) room->Leave();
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
