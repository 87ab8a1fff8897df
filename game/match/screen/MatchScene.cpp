#include "game/match/screen/MatchScene.h"

#include <random>

#include "engine/core/Log.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/startup/Loading.h"
#include "game/core/state/GameManager.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/sound/SoundsController.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/ToastMessage.h"
#include "game/core/ui/Widgets.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameFinishWindowController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/DiceCheckPopup.h"
#include "game/match/screen/LeaveRoomPopup.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchArt.h"
#include "game/match/screen/PlayerController.h"
#include "game/match/screen/UpdatePlayerTimer.h"
#include "game/match/screen/MatchRoom.h"
#include "game/social/screens/ChatScreens.h"
#include "game/core/ui/Events.h"

namespace ludo {
namespace {

using engine::Node;
using engine::Vec2;

constexpr float kBoardSize = 1040;
constexpr float kSeatY = 655;
// The seats keep the timer ring 20 units inside the screen's edge and leave the dice of two seats
// on one side apart in the middle.
constexpr float kSeatX = 330;
constexpr Vec2 kPlateSize{340, 140};
constexpr float kDiceSize = 136;

// Seat corners: 0 bottom-left (the local player), 1 bottom-right, 2 top-right, 3 top-left.
Vec2 SeatPosition(int seat) {
    // Since y points up, seat 0 lands at {-346, -655} and seat 2 at {346, 655}.
    const float x = seat == 0 || seat == 3 ? -kSeatX : kSeatX;
    const float y = seat < 2 ? -kSeatY : kSeatY;
    return {x, y};
}

engine::Text* Label(Node* parent, const char* name, std::string text, float size, const char* colour, FontRole role,
                    Vec2 pos, Vec2 box) {
    auto* t = AddLabel(parent, name, std::move(text), size, Theme::Current().Color(colour), role, pos, box);
    // Text made here stays on one line, so the box must be wide enough for the longest string it
    // will show.
    t->wrap = false;
    return t;
}

// The icon is a child of the button's node and so follows it; the caller attaches the listener.
engine::Button* RoundButton(Node* parent, const char* name, const char* icon, Vec2 pos) {
    engine::Button* b = AddButton(parent, name, "", ButtonStyle::Round, pos, {128, 128});
    AddImage(b->node(), "Icon", icon, {0, 2}, {72, 72});
    return b;
}

GameDiceController* BuildDice(const std::shared_ptr<MatchContext>& match, Node* parent, Vec2 pos, bool hintBelow) {
    Node* n = parent->AddChild("Dice")->SetRect(pos, {kDiceSize, kDiceSize});
    auto* dice = n->AddComponent<GameDiceController>(match);
    dice->mBackground = AddImage(n, "Background", match_art::DiceBackground(match::Colour::Red), {0, 0}, {kDiceSize, kDiceSize});
    dice->mBackground->raycastTarget = true;
    const Vec2 face{kDiceSize * 0.8f, kDiceSize * 0.8f};
    dice->mDiceValue = AddImage(n, "Value", "", {0, 4}, face);
    dice->mDiceAnim = AddImage(n, "Anim", "", {0, 4}, face);
    dice->mDiceAnim->node()->SetActive(false);
    dice->mNotInteractable = AddImage(n, "Shadow", match_art::kDiceShadow, {0, 0}, {kDiceSize, kDiceSize})->node();
    Node* hint = AddImage(n, "Hint", match_art::kHintPointer, {0, hintBelow ? -kDiceSize : kDiceSize}, {84, 112})->node();
    if (hintBelow) hint->localEulerAngles.z = 180;
    hint->SetActive(false);
    dice->mHintPointer = hint;
    dice->mButton = n->AddComponent<engine::Button>();
    dice->mButton->pressedScale = 0.92f;
    dice->mButton->AddListener([dice, gui = match->gui] {
        gui->CheckForAutoPlay(false);
        dice->RollDice();
    });
    dice->mAudioSource = n->AddComponent<engine::SoundSource>();
    return dice;
}

PlayerController* BuildSeat(const std::shared_ptr<MatchContext>& match, Node* canvas, Node* pawnLayer, int index) {
    const Theme& theme = Theme::Current();
    const bool right = index == 1 || index == 2;
    const float side = right ? 1.0f : -1.0f;  // the avatar sits on the outer end of the plate
    Node* n = canvas->AddChild("Seat" + std::to_string(index))->SetRect(SeatPosition(index), kPlateSize);
    auto* seat = n->AddComponent<PlayerController>();
    seat->seatIndex = index;
    seat->corner = index;

    auto* glow = AddImage(n, "TurnGlow", match_art::kSeatPlate, {0, 0}, {kPlateSize.x + 22, kPlateSize.y + 22},
                          theme.Color("accent"));
    SetBorder(glow, 44, 44, 44, 44);
    seat->mTurnGlow = glow->node();
    auto* plate = AddImage(n, "Plate", match_art::kSeatPlate, {0, 0}, kPlateSize);
    SetBorder(plate, 44, 44, 44, 44);
    plate->raycastTarget = true;
    n->AddComponent<engine::Button>()->AddListener([seat] { seat->ButtonClick(); });

    const Vec2 avatarAt{side * (kPlateSize.x / 2 - 64), 4};
    Node* timer = n->AddChild("Timer")->SetRect(avatarAt, {170, 170});
    auto* ring = timer->AddComponent<engine::Image>(match_art::kTimerRing);
    ring->raycastTarget = false;
    ring->fillMethod = engine::FillMethod::Radial360;
    auto* timerComp = timer->AddComponent<UpdatePlayerTimer>(match);
    timerComp->mLoading = ring;
    timerComp->warning = timer->AddComponent<engine::SoundSource>();
    timerComp->warning->clip = match_art::kTimerWarningSound;
    timerComp->warning->loop = true;
    seat->mTimer = timer;
    timer->SetActive(false);

    seat->dPImage = AddImage(n, "Avatar", "", avatarAt, {116, 116});
    seat->frameImage = AddImage(n, "Frame", "", avatarAt, {148, 148});
    seat->mLeftRoom = AddImage(n, "Left", match_art::kLeftMarker, avatarAt, {140, 140})->node();
    seat->mLeftRoom->SetActive(false);
    seat->mPositionImage = AddImage(n, "Place", match_art::PlaceBadge(1), avatarAt + Vec2{side * -8, -4}, {110, 110});
    seat->mPosition = seat->mPositionImage->node();
    seat->mPosition->SetActive(false);

    // Name and level between the avatar and the plate's inner end: the name shrinks or is cut to
    // stay on the plate; the level sits in a pill under it.
    const float textWidth = 174;
    const float textInner = -side * (kPlateSize.x / 2 - 16);  // the plate's inner end
    const float textX = textInner + side * textWidth / 2;
    seat->nameText = Label(n, "Name", "", 31, "textLight", FontRole::Bold, {textX, 22}, {textWidth, 44});
    seat->nameText->fitWidth = true;
    auto* pill = AddImage(n, "LevelPill", art::kLoadingBarBg, {textX - side * (textWidth / 2 - 64), -26}, {128, 42});
    SetBorder(pill, 21, 21, 0, 0);
    seat->levelText = Label(pill->node(), "Level", "", 24, "textMuted", FontRole::Bold, {0, 1}, {116, 40});
    seat->levelText->fitWidth = true;
    seat->nameText->align = right ? engine::TextAlign::Right : engine::TextAlign::Left;

    // Chat bubble above the plate (room matches).
    Node* bubble = AddImage(n, "Bubble", match_art::kBubble, {side * 40, index < 2 ? 170.0f : -170.0f}, {300, 150})->node();
    seat->mChatBubble = bubble;
    seat->mChatBubbleText = Label(bubble, "Text", "", 32, "textDark", FontRole::Bold, {0, 14}, {260, 80})->node();
    seat->mChatbubbleImage = AddImage(bubble, "Emoji", "", {0, 14}, {90, 90})->node();
    bubble->SetActive(false);

    // The dice beside the plate, towards the middle of the screen.
    const float diceX = -side * (kPlateSize.x / 2 + 10 + kDiceSize / 2);
    seat->mDice = BuildDice(match, n, {diceX, 0}, index >= 2);

    // The home lock and the pawns live on the board.
    Node* lock = AddImage(pawnLayer, "HomeLock" + std::to_string(index), match_art::kHomeLock, {0, 0}, {58, 58})->node();
    lock->SetActive(false);
    seat->mHomeLock = lock;
    return seat;
}

// A pawn stands a little below its square's centre and no wider than the square, so it reads as
// standing on that square rather than on the one above or beside it.
constexpr float kPawnWidth = 1.0f;   // in squares; the art is 80 x 100
constexpr float kFootDrop = 0.26f;   // in squares, below the square's centre

void BuildPawns(const std::shared_ptr<MatchContext>& match, Node* pawnLayer, Node* arrowLayer, PlayerController* seat, float square) {
    const Vec2 size{square * kPawnWidth, square * kPawnWidth * 1.25f};
    for (int i = 0; i < match::kPawnsPerSeat; ++i) {
        Node* n = pawnLayer->AddChild("Pawn" + std::to_string(seat->seatIndex) + "_" + std::to_string(i))
                      ->SetRect({0, 0}, size);
        n->pivot = {0.5f, 0.075f};  // the foot: y points up, the art measures from the top
        auto* pawn = n->AddComponent<LudoPawnController>(match);
        pawn->index = i;
        pawn->footOffset = {0, -square * kFootDrop};
        // The choice: a glowing ring on the pawn's square, and an arrow bobbing over its head on
        // the layer above every pawn, so no neighbour hides it.
        Node* ring = AddImage(n, "Highlight", match_art::kPawnHighlight, {0, square * kFootDrop},
                              {square * 1.5f, square * 1.5f})
                         ->node();
        ring->anchorMin = ring->anchorMax = {0.5f, 0.075f};
        ring->SetActive(false);
        pawn->highlight = ring;
        Node* arrow = arrowLayer->AddChild("Arrow" + std::to_string(seat->seatIndex) + "_" + std::to_string(i))
                          ->SetRect({0, 0}, {0, 0});
        AddImage(arrow, "Pointer", match_art::kHintPointer, {0, size.y * 0.925f + square * 0.5f}, {square * 0.62f, square * 0.83f});
        arrow->SetActive(false);
        pawn->highlightArrow = arrow;
        pawn->pawnSprite = AddImage(n, "Sprite", "", {0, 0}, size);
        pawn->pawnSprite->node()->Stretch();
        pawn->pawnSprite->raycastTarget = true;
        Node* fx = n->AddChild("HomeEffect")->SetRect({0, 0}, {10, 10});
        auto* burst = fx->AddComponent<engine::ParticleBurst>();
        burst->sprite = match_art::kStar;
        burst->size = {30, 30};
        burst->minSpeed = 200;
        burst->maxSpeed = 600;
        burst->lifetime = 0.8f;
        burst->seed = static_cast<unsigned>(seat->seatIndex * 4 + i + 1);
        pawn->atHomeEffect = burst;
        pawn->button = n->AddComponent<engine::Button>();
        pawn->button->interactable = false;
        pawn->button->AddListener([pawn, gui = match->gui] {
            gui->CheckForAutoPlay(false);
            pawn->MakeMove();
        });
        seat->mPawns[static_cast<std::size_t>(i)] = pawn;
    }
}

// A popup whose frame scales in and out (start and finish popups).
Node* ScalingPopup(Node* canvas, const char* name, Vec2 size, const char* title, Node** panel) {
    PopupLayout layout = BuildPopupLayout(canvas, name, size);
    layout.title->text = title;
    // The standard message is hidden because callers put their own labels into the frame.
    layout.message->node()->SetActive(false);
    *panel = layout.frame;
    layout.root->SetActive(false);
    return layout.root;
}

// A popup shown and hidden through PlayTween by the screen that owns it.
PlayTween* TweenPopup(Node* canvas, const char* name, Vec2 size, const char* title, PopupLayout* out) {
    // The tween sits on this holder, which stays active while the popup's root is switched off, so
    // the component can still be used to show it again.
    Node* holder = canvas->AddChild(std::string(name) + "Holder")->Stretch();
    PopupLayout layout = BuildPopupLayout(holder, name, size);
    layout.title->text = title;
    auto* tween = holder->AddComponent<PlayTween>();
    tween->panel = layout.root;
    tween->target = layout.frame;
    tween->m_AudioClipOut = art::kPopupOpenSound;
    tween->m_AudioClipIn = art::kPopupCloseSound;
    layout.root->SetActive(false);
    *out = layout;
    return tween;
}

void BuildMatchPopupCanvas(engine::Engine& engine, const std::shared_ptr<MatchContext>& match) {
    Node* canvas = engine.CreateRoot("MatchPopupCanvas", 20)->Stretch();
    BuildDiceCheckPopup(canvas, match);

    BuildLeaveRoomPopup(canvas, "LEAVE MATCH", "Leave this match? It will be lost.");

    // The loading screen of the scene changes that start here (play again, back to the menu).
    BuildLoadingScreen(canvas);
    BuildToast(canvas);
    canvas->AddComponent<CanvasManager>();
}

}  // namespace

void BuildMatchScene(engine::Engine& engine, const MatchSceneOptions& options) {
    Theme::Load(engine.options().assetsRoot);
    const Theme& theme = Theme::Current();
    if (!SoundsController::m_Instance) engine.CreateRoot("Sounds")->AddComponent<SoundsController>();

    Node* canvas = engine.CreateRoot("GameCanvas", 0)->Stretch();
    // The screen controller sits under everything: a touch that no button takes reaches it.
    Node* gui = canvas->AddChild("GUI")->Stretch();
    gui->SetActive(false);  // enabled once everything below is wired
    auto* background = AddImage(gui, "Background", art::kBackground, {0, 0}, {1080, 1920});
    background->node()->Stretch();
    background->raycastTarget = true;

    auto match = std::make_shared<MatchContext>();
    match->state = options.state ? options.state : &GameManager::Instance();
    match->config = options.config;
    match->rooms = options.rooms;
    match->record = options.record;
    if (!match->config)
        if (auto* holder = StaticDataController::Instance()) match->config = holder->mConfig;

    Node* rulesNode = canvas->AddChild("Rules");
    auto* rules = rulesNode->AddComponent<LudoGameController>(match);
    match->rules = rules;
    const std::uint64_t seed = options.seed ? options.seed : std::random_device{}() * 0x9E3779B97F4A7C15ull + 1;
    rules->random = std::make_shared<match::SeededRandom>(seed);
    const auto boardJson = options.boardJson.empty() ? engine.options().assetsRoot / "data" / "board.json" : options.boardJson;
    if (engine::Status read = rules->layout.Load(boardJson); !read.ok())
        engine::Log::Error("Board geometry: " + read.ToString());
    rules->layout.SetSize(kBoardSize);

    // Board: the picture turns with the board turn; the pawns' layer stays upright over it.
    AddImage(gui, "BoardShadow", "", {0, -10}, {kBoardSize + 16, kBoardSize + 16}, theme.Color("shadow").WithAlpha(0.45f));
    auto* boardImage = AddImage(gui, "Board", match_art::kBoard, {0, 0}, {kBoardSize, kBoardSize});
    boardImage->raycastTarget = true;
    Node* board = boardImage->node();
    // Block plates lie on the board under every pawn.
    Node* blockLayer = canvas->AddChild("Blocks")->SetRect({0, 0}, {kBoardSize, kBoardSize});
    const float square = rules->layout.squareSize();
    for (int p = 0; p < match::kSeatCount * match::kPawnsPerSeat; ++p) {
        auto* plate = AddImage(blockLayer, "Block" + std::to_string(match::SeatOf(static_cast<match::PawnId>(p))) + "_" +
                                               std::to_string(match::IndexOf(static_cast<match::PawnId>(p))),
                               "", {0, 0}, {square * 1.08f, square * 1.08f});
        plate->node()->SetActive(false);
        rules->blockPlates[static_cast<std::size_t>(p)] = plate;
    }
    Node* pawnLayer = canvas->AddChild("Pawns")->SetRect({0, 0}, {kBoardSize, kBoardSize});
    rules->pawnLayer = pawnLayer;

    auto* controller = gui->AddComponent<GameGUIController>(match);
    match->gui = controller;
    controller->rules = rules;
    controller->ludoBoard = board;
    controller->mAudioSource = gui->AddComponent<engine::SoundSource>();
    controller->WinSoundClip = match_art::kWinSound;
    controller->myTurnAudioClip = match_art::kMyTurnSound;
    controller->oppoTurnAudioClip = match_art::kOpponentTurnSound;
    controller->messageClip = match_art::kMessageSound;
    controller->m_AudioClipOut = art::kPopupOpenSound;
    controller->m_AudioClipIn = art::kPopupCloseSound;

    for (int i = 0; i < match::kSeatCount; ++i) {
        PlayerController* seat = BuildSeat(match, canvas, pawnLayer, i);
        controller->mPlayers[static_cast<std::size_t>(i)] = seat;
    }
    Node* arrowLayer = canvas->AddChild("PawnArrows")->SetRect({0, 0}, {kBoardSize, kBoardSize});
    for (PlayerController* seat : controller->mPlayers)
        BuildPawns(match, pawnLayer, arrowLayer, seat, square);

    // Top bar: menu, the match's title, info.
    RoundButton(canvas, "MenuButton", match_art::kIconMenu, {-452, 868})->AddListener([controller] { controller->ShowMenu(); });
    auto* titlePlate = AddImage(canvas, "TitlePlate", art::kPanel, {0, 868}, {560, 104});
    SetBorder(titlePlate, 48, 48, 48, 48);
    controller->gameTypeText = Label(titlePlate->node(), "Mode", "CLASSIC", 46, "textGold", FontRole::Display, {0, 2}, {520, 80});
    engine::Button* info = RoundButton(canvas, "InfoButton", match_art::kIconInfo, {452, 868});
    info->AddListener([controller] { controller->ShowInfo(); });
    controller->mInfoButton = info;
    engine::Button* chatButton = RoundButton(canvas, "ChatButton", match_art::kIconChat, {-452, -868});
    controller->mChatButton = chatButton->node();
    PlayerController* me = controller->mPlayers[0];
    chatButton->AddListener([me] {
        Events::RequestChatPopup.Call(me->mChatBubble, me->mChatBubbleText, me->mChatbubbleImage);
    });
    // People sharing the device: turn the board to the person in turn, or keep it (kept).
    engine::Button* turnBoard = RoundButton(canvas, "TurnBoardButton", match_art::kIconTurnBoard, {452, -868});
    turnBoard->AddListener([controller] { controller->ToggleTurnBoard(); });
    controller->mTurnBoardButton = turnBoard->node();
    controller->mTurnBoardIcon = turnBoard->node()->Find("Icon")->GetComponent<engine::Image>();
    controller->mTurnBoardButton->SetActive(false);
    for (int i = 0; i < match::kSeatCount; ++i) controller->seatCorners[static_cast<std::size_t>(i)] = SeatPosition(i);

    // Bottom line: whose turn it is; above it, the auto-play notice.
    auto* statusPlate = AddImage(canvas, "StatusPlate", art::kPanel, {0, -868}, {760, 100});
    SetBorder(statusPlate, 48, 48, 48, 48);
    controller->statusText = Label(statusPlate->node(), "Status", "Get ready...", 38, "textLight", FontRole::Bold, {0, 2}, {720, 80});
    controller->statusText->fitWidth = true;
    auto* autoPlate = AddImage(canvas, "AutoPlay", art::kToast, {0, -770}, {760, 92});
    SetBorder(autoPlate, 60, 60, 0, 0);
    AddImage(autoPlate->node(), "Icon", match_art::kIconComputer, {-310, 2}, {64, 64});
    Label(autoPlate->node(), "Text", "AUTO-PLAY ON: tap to take over", 32, "textGold", FontRole::Bold, {30, 2}, {620, 70});
    controller->autoPlay = autoPlate->node();
    controller->autoPlay->SetActive(false);

    // Start popup.
    Node* panel = nullptr;
    controller->Popup_Start = ScalingPopup(canvas, "StartPopup", {860, 560}, "GET READY", &panel);
    controller->Popup_StartPanel = panel;
    controller->You_Start = Label(panel, "YouStart", "You start!", 64, "textDark", FontRole::Display, {0, 70}, {760, 100})->node();
    controller->Opp_Start = Label(panel, "OppStart", "Your opponent starts", 56, "textDark", FontRole::Display, {0, 70}, {760, 100})->node();
    controller->gameHint = Label(panel, "Hint", "", 38, "textOnLight", FontRole::Text, {0, -60}, {760, 80});

    // Finish popup.
    controller->Popup_Finish = ScalingPopup(canvas, "FinishPopup", {860, 620}, "FINISHED", &panel);
    controller->Popup_FinishPanel = panel;
    controller->finishBadge = AddImage(panel, "Badge", match_art::PlaceBadge(1), {0, 110}, {170, 170});
    controller->You_Won = Label(panel, "YouWon", "You won!", 72, "textDark", FontRole::Display, {0, -50}, {760, 110})->node();
    controller->Opp_Won = Label(panel, "OppWon", "Well played!", 64, "textDark", FontRole::Display, {0, -50}, {760, 110})->node();
    controller->finishPlaceText = Label(panel, "Place", "", 40, "textOnLight", FontRole::Text, {0, -150}, {760, 80});

    // Panels and popups the screen shows through PlayTween.
    PopupLayout layout;
    controller->Popup_WatchorLeave = TweenPopup(canvas, "WatchOrLeavePopup", {900, 660}, "YOU FINISHED", &layout);
    layout.message->text = "Keep watching the others, or leave the match?";
    AddButton(layout.frame, "Watch", "WATCH", ButtonStyle::Secondary, {-190, -200}, {330, 124})
        ->AddListener([controller] { controller->Watch(); });
    AddButton(layout.frame, "Leave", "LEAVE", ButtonStyle::Danger, {190, -200}, {330, 124})
        ->AddListener([controller] { controller->OnLeave(); });

    controller->mGameOverPopup = TweenPopup(canvas, "GameOverPopup", {920, 900}, "GAME OVER", &layout);
    AddImage(layout.frame, "Trophy", match_art::kIconTrophy, {0, 250}, {150, 150});
    layout.message->node()->SetActive(false);
    controller->winnerText = Label(layout.frame, "Winner", "", 50, "textDark", FontRole::Display, {0, 130}, {840, 80});
    controller->resultsText = AddLabel(layout.frame, "Results", "", 38, theme.Color("textOnLight"), FontRole::Bold,
                                       {0, -70}, {600, 260});
    AddButton(layout.frame, "PlayAgain", "PLAY AGAIN", ButtonStyle::Primary, {-200, -330}, {360, 124})
        ->AddListener([controller] { controller->OnPlayAgain(); });
    AddButton(layout.frame, "Menu", "MENU", ButtonStyle::Secondary, {200, -330}, {360, 124})
        ->AddListener([controller] { controller->LeaveNow(); });

    controller->mInfoObject = TweenPopup(canvas, "InfoPanel", {860, 880}, "MATCH INFO", &layout);
    layout.message->node()->SetActive(false);
    Node* infoFrame = layout.frame;
    // Rows of caption and value; the prize rows are for matches with an entry fee.
    auto row = [&](const char* name, const char* caption, float y) {
        Label(infoFrame, (std::string(name) + "Caption").c_str(), caption, 36, "textOnLight", FontRole::Text, {-180, y},
              {300, 60});
        return Label(infoFrame, name, "", 40, "textDark", FontRole::Bold, {180, y}, {300, 60});
    };
    controller->infoModeText = row("Mode", "Mode", 270);
    controller->infoPlayersText = row("Players", "Players", 200);
    controller->entryText = row("Entry", "Entry", 130);
    controller->firstPrizeText = row("FirstPrize", "1st prize", 60);
    controller->secondPrizeText = row("SecondPrize", "2nd prize", -10);
    controller->infoRulesText = AddLabel(infoFrame, "Rules", "", 34, theme.Color("textOnLight"), FontRole::Text,
                                         {0, -20}, {740, 190});
    // Online, where the server draws the dice: the hash of its seed, to compare after the match.
    controller->infoDiceCaption = Label(infoFrame, "DiceHashCaption", "Dice seed hash", 32, "textOnLight", FontRole::Text,
                                        {0, -90}, {740, 50});
    controller->infoDiceHashText = AddLabel(infoFrame, "DiceHash", "", 28, theme.Color("textDark"), FontRole::Bold,
                                            {0, -150}, {740, 80});
    PlayTween* infoTween = controller->mInfoObject;
    AddButton(infoFrame, "Close", "OK", ButtonStyle::Primary, {0, -310}, {340, 124})->AddListener([infoTween] {
        infoTween->AnimateHide();
    });

    controller->mMenuObject = TweenPopup(canvas, "MenuPanel", {860, 800}, "MENU", &layout);
    layout.message->text = "The match goes on while this is open.";
    layout.message->node()->anchoredPosition = {0, 210};
    PlayTween* menuTween = controller->mMenuObject;
    AddButton(layout.frame, "Resume", "RESUME", ButtonStyle::Primary, {0, 60}, {460, 124})->AddListener([menuTween] {
        menuTween->AnimateHide();
    });
    AddButton(layout.frame, "Settings", "SETTINGS", ButtonStyle::Secondary, {0, -80}, {460, 124})
        ->AddListener([controller, menuTween] {
            menuTween->AnimateHide();
            controller->OnShowSettings();
        });
    AddButton(layout.frame, "Leave", "LEAVE MATCH", ButtonStyle::Danger, {0, -220}, {460, 124})
        ->AddListener([controller, menuTween] {
            menuTween->AnimateHide();
            controller->OnLeave();
        });

    // The chat: sent through the match's room, shown in the own seat's bubble with its timing.
    Node* chatCanvas = engine.CreateRoot("ChatCanvas", 6)->Stretch();
    ChatController* chat = BuildChatScreens(chatCanvas, *match->state, match->config.get());
    chat->send = [controller](bool emoji, const std::string& payload) {
        if (!controller->room) return;
        if (emoji) controller->room->SendChatEmoji(std::stoi(payload));
        else controller->room->SendChat(payload);
    };
    chat->showOwn = [me, config = match->config](Node* bubble, const std::string* text, int emoji) {
        if (bubble != me->mChatBubble) return false;
        const Picture* picture = config ? config->GetEmoji(emoji) : nullptr;
        me->ShowMessage(text, text ? nullptr : picture, 3.0);
        return true;
    };
    chatCanvas->AddComponent<CanvasManager>();
    BuildShellPopups(engine, *match->state, match->config.get(), options.shell);
    BuildMatchPopupCanvas(engine, match);
    if (match->rooms || options.resultsWindow) {
        // Online matches end on the results window.
        controller->finishWindow = BuildGameFinishWindow(engine, match);
        match->finishWindow = controller->finishWindow;
        if (Node* loading = engine.Find("MatchPopupCanvas/LoadingScreen"))
            controller->finishWindow->loading = loading->GetComponent<Loading>();
    }
    if (options.extraScreens) options.extraScreens(engine);
    gui->SetActive(true);
}

// The options are copied into the build function, because it runs after this call has returned. A
// seed of 0 is therefore resolved anew on each build, while a fixed seed gives every match the
// same draws.
void RegisterMatchScene(engine::Engine& engine, MatchSceneOptions options) {
    engine::SceneDefinition scene;
    scene.index = kMatchSceneIndex;
    scene.name = kMatchSceneName;
    scene.build = [options](engine::Engine& e) { BuildMatchScene(e, options); };
    // All four dice backgrounds are listed, although BuildDice itself only asks for red, since any
    // of them may be needed once the seats have their colours.
    scene.preload = {match_art::kBoard, match_art::kSeatPlate, match_art::kTimerRing, match_art::kDiceShadow,
                     match_art::DiceBackground(match::Colour::Red), match_art::DiceBackground(match::Colour::Blue),
                     match_art::DiceBackground(match::Colour::Yellow), match_art::DiceBackground(match::Colour::Green),
                     art::kBackground, art::kPopupFrame};
    engine.scenes().Register(std::move(scene));
}

}  // namespace ludo
