/*
 * Steps an engine by hand and checks what canvas screens, popups, toasts and the app-level
 * managers show, where they stand and which callbacks have run. Requests go out through the static
 * Events, and a CanvasManager subscribes the screens below it, so the tests that need one build
 * their nodes first and add the manager last. Timed checks sit just before or just after a
 * deadline, which ties them to the durations of the code under test. Events and tweens are
 * process-wide, so the shared fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/PlayTween.h"
#include "game/core/ui/Popups.h"
#include "game/core/ui/ToastMessage.h"
#include "game/core/ui/UIManager.h"
#include "game/core/ui/UiSound.h"

namespace ludo {
namespace {

using engine::Vec3;

// Writes down the screen callbacks in the order they arrive, so a test can compare a whole
// sequence and notice an extra or missing call as well as a wrong one.
struct Recorder : CanvasElement {
    std::vector<std::string> log;
    void Subscribe() override { log.push_back("subscribe"); }
    // Static because the recorders are destroyed with their nodes before the count is read. It
    // carries over between tests, so set it to zero before use.
    static inline int unsubscribed = 0;
    void Unsubscribe() override { ++unsubscribed; }
    void OnStartShowing() override { log.push_back("startShow"); }
    void OnFinishShowing() override { log.push_back("finishShow"); }
    void OnStartHiding() override { log.push_back("startHide"); }
    void OnFinishHiding() override { log.push_back("finishHide"); }
};

// Base of the tests here: a new engine with one stretched root canvas for each test.
struct ScreensFixture : ::testing::Test {
    engine::Engine engine;
    engine::Node* canvas = nullptr;
    ScreensFixture() {
        Events::ClearAll();
        canvas = engine.CreateRoot("Canvas");
        canvas->Stretch();
    }
    // This body runs before the members are destroyed, so the engine still exists while the tweens
    // and listeners that may refer to its nodes are dropped.
    ~ScreensFixture() override {
        TweenControl::Reset();
        Events::ClearAll();
    }
    // Steps in frames of at most `frame` seconds, the last one cut to what remains: Run(0.25)
    // makes twelve steps of 0.02 and one of 0.01. The 1e-9 limit keeps rounding residue from
    // adding one more tiny step.
    void Run(double seconds, double frame = 0.02) {
        for (; seconds > 1e-9; seconds -= frame) engine.Step(std::min(frame, seconds));
    }
};

// B is inactive before the manager arrives and must be subscribed all the same, or a screen saved
// as hidden could not answer its request.
TEST_F(ScreensFixture, ManagerSubscribesEveryScreenAndLeavesItHidden) {
    auto* a = canvas->AddChild("A")->AddComponent<Recorder>();
    engine::Node* inactive = canvas->AddChild("B");
    inactive->SetActive(false);
    auto* b = inactive->AddComponent<Recorder>();
    // Subscribing and hiding happen inside this call: the checks below follow without a frame in
    // between.
    canvas->AddComponent<CanvasManager>();
    EXPECT_EQ(a->log, (std::vector<std::string>{"subscribe"}));
    EXPECT_EQ(b->log, (std::vector<std::string>{"subscribe"}));
    EXPECT_FALSE(a->node()->activeSelf());
    EXPECT_FALSE(b->node()->activeSelf());
    Recorder::unsubscribed = 0;
    engine.DestroyImmediate(canvas);
    EXPECT_EQ(Recorder::unsubscribed, 2);
}

// Covers three cases on one screen: a show that completes, a show overtaken by a hide, and
// requests that do not change the state.
TEST_F(ScreensFixture, ShowAndHideTimingUseRealTimeAndTheLastRequestWins) {
    auto* e = canvas->AddChild("Screen")->AddComponent<Recorder>();
    canvas->AddComponent<CanvasManager>();
    e->showTime = 0.5f;
    e->hideTime = 0.3f;
    // At this scale a showTime of 0.5 s counted in game time would last 50 real seconds, so the
    // finish seen after 0.52 s proves the timer ignores the scale.
    engine.SetTimeScale(0.01f);  // real time: not slowed
    e->Show();
    EXPECT_TRUE(e->node()->activeSelf());
    // Stops 0.02 s short of showTime; the next 0.04 s carries the clock past it to 0.52 s.
    Run(0.48);
    EXPECT_EQ(e->log.back(), "startShow");
    Run(0.04);
    EXPECT_EQ(e->log.back(), "finishShow");

    e->log.clear();
    e->Show();
    Run(0.2);
    e->Hide();  // before showTime: the show never finishes
    // The hide is due 0.3 s after the request and the dropped show would have been due at the same
    // moment, 0.5 s after Show. Running on to 0.7 s passes both, so a show that was still pending
    // would appear in the log.
    Run(0.5);
    EXPECT_EQ(e->log, (std::vector<std::string>{"startShow", "startHide", "finishHide"}));
    EXPECT_FALSE(e->node()->activeSelf());

    e->log.clear();
    e->Hide();  // already hidden: nothing
    e->InstantHide();
    EXPECT_TRUE(e->log.empty());
    // Both show callbacks arrive within the call, with no frame stepped and showTime ignored.
    e->InstantShow();
    EXPECT_EQ(e->log, (std::vector<std::string>{"startShow", "finishShow"}));
}

// A zero delay must not run the action inside DelayAction itself, so callers can rely on their own
// code finishing first.
TEST_F(ScreensFixture, DelayActionOfZeroRunsOnTheNextFrame) {
    auto* e = canvas->AddChild("Screen")->AddComponent<Recorder>();
    engine.Step(0.016);  // a frame has passed, as in a running game
    int runs = 0;
    e->DelayAction(0, [&] { ++runs; }, false);
    EXPECT_EQ(runs, 0);
    engine.Step(0.016);
    EXPECT_EQ(runs, 1);
    // The last argument selects real time. At scale 0.01 the 1.1 s below are just 0.011 s of game
    // time, far too little for a delay of 1 s on the game clock.
    e->DelayAction(1.0f, [&] { ++runs; }, true);
    engine.SetTimeScale(0.01f);
    Run(1.1);
    EXPECT_EQ(runs, 2);
}

// Adds a wired confirm popup. The frame is the node that moves, while the popup's root is switched
// on and off, so the tests check position on one and activity on the other.
struct PopupFixture : ScreensFixture {
    PopupConfirm* popup = nullptr;
    engine::Node* frame = nullptr;
    PopupFixture() {
        engine::Node* root = canvas->AddChild("Confirm");
        frame = root->AddChild("Frame")->SetRect({0, 0}, {800, 600});
        popup = root->AddComponent<PopupConfirm>();
        popup->target = frame;
        popup->title = root->AddChild("Title")->AddComponent<engine::Text>();
        popup->message = root->AddChild("Message")->AddComponent<engine::Text>();
        // Comes last so that the popup and its texts are in place when the manager subscribes it;
        // from here on RequestConfirmPopup reaches it.
        canvas->AddComponent<CanvasManager>();
    }
};

// Follows one full cycle: request, start at y 2000, rest at 0, confirm, fall towards -2000, hidden
// and back at 0.
TEST_F(PopupFixture, FliesInFromShowVectorAndOutToHideVector) {
    int confirmed = 0;
    Events::RequestConfirmPopup.Call("delete friend", "Sure?", [&] { ++confirmed; }, false);
    EXPECT_EQ(popup->title->text, "DELETE FRIEND");
    EXPECT_FALSE(popup->node()->activeSelf());  // shown when the instant move completes
    engine.Step(0.02);
    EXPECT_TRUE(popup->node()->activeSelf());
    EXPECT_EQ(frame->localPosition(), (Vec3{0, 2000, 0}));
    Run(0.25);
    float mid = frame->localPosition().y;
    // The lower bound is below the rest position because the easing may carry the frame a little
    // past 0 before it settles.
    EXPECT_GT(mid, -200.0f);
    EXPECT_LT(mid, 2000.0f);
    Run(0.3);
    EXPECT_NEAR(frame->localPosition().y, 0, 1e-3);

    popup->Confirm();
    // The action has run by the time Confirm returns; it does not wait for the fly-out.
    EXPECT_EQ(confirmed, 1);
    Run(0.2);
    EXPECT_GT(frame->localPosition().y, 0);  // InBack pulls back first
    Run(0.25);
    EXPECT_LT(frame->localPosition().y, -1000);  // then falls towards (0, -2000)
    Run(0.15);
    EXPECT_EQ(frame->localPosition(), (Vec3{0, 0, 0}));  // back at rest once hidden
    EXPECT_FALSE(popup->node()->activeSelf());
}

// The last argument of the request is the skip flag. It applies to confirming alone, so the same
// request is made twice and answered once each way.
TEST_F(PopupFixture, SkipFlagClosesWithoutFlyOutOnConfirmButNotOnCancel) {
    int confirmed = 0;
    Events::RequestConfirmPopup.Call("t", "m", [&] { ++confirmed; }, true);
    Run(0.6);
    popup->Confirm();
    EXPECT_EQ(confirmed, 1);
    // The 0.6 s before Confirm let the fly-in end, so a count above zero here could come from
    // nothing but a fly-out.
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);  // no fly-out
    engine.Step(0.02);
    EXPECT_FALSE(popup->node()->activeSelf());
    EXPECT_NEAR(frame->localPosition().y, 0, 1e-3);

    Events::RequestConfirmPopup.Call("t", "m", [&] { ++confirmed; }, true);
    Run(0.6);
    popup->Close();
    EXPECT_EQ(confirmed, 1);  // cancel does not run the action
    Run(0.45);
    EXPECT_LT(frame->localPosition().y, -1000.0f);  // flies out
    Run(0.2);
    EXPECT_FALSE(popup->node()->activeSelf());
}

// Uses the DOShake kind: the request must play its clip without showing the popup or moving its
// frame.
TEST_F(ScreensFixture, NoneAndShakeKindsOnlyPlaySounds) {
    // Keeps the clip names instead of playing them, so the test can compare them exactly.
    struct Player : UiSoundPlayer {
        std::vector<std::string> played;
        void PlayOneShot(const std::string& c) override { played.push_back(c); }
    } player;
    UiSoundPlayer::SetCurrent(&player);
    engine::Node* root = canvas->AddChild("P");
    auto* popup = root->AddComponent<AlertPopup>();
    popup->target = root->AddChild("Frame");
    popup->m_AnimationType = BasePopup::Event::DOShake;
    popup->m_AudioClipOut = "out.wav";
    canvas->AddComponent<CanvasManager>();
    Events::RequestAlertPopup.Call("Title", "Body");
    Run(0.2);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(player.played, (std::vector<std::string>{"out.wav"}));
    // The player is a local variable, so the global pointer to it has to be cleared before this
    // function returns.
    UiSoundPlayer::SetCurrent(nullptr);
}

// The close action must have run when Close returns, while the hidden state is checked one frame
// later.
TEST_F(ScreensFixture, ErrorPopupHidesThenRunsItsCloseAction) {
    engine::Node* root = canvas->AddChild("Error");
    auto* popup = root->AddComponent<ErrorPopup>();
    popup->target = root->AddChild("Frame");
    canvas->AddComponent<CanvasManager>();
    bool closed = false;
    Events::RequestErrorPopup.Call("Login failed", "Try again", [&] { closed = true; });
    Run(0.6);
    EXPECT_TRUE(root->activeSelf());
    popup->Close();
    EXPECT_TRUE(closed);
    engine.Step(0.02);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(ScreensFixture, ToastDropsToItsPlaceStaysThreeSecondsAndLeaves) {
    engine::Node* node = canvas->AddChild("Toast")->SetRect({0, 0}, {700, 120});
    // The toast has to start at its off-screen spot, otherwise the drop would begin from the
    // centre of the canvas.
    node->SetLocalPosition(ToastMessage::kHiddenPosition);
    auto* toast = node->AddComponent<ToastMessage>();
    toast->message = node->AddChild("Text")->AddComponent<engine::Text>();
    canvas->AddComponent<CanvasManager>();
    Events::RequestToast.Call("Friend request sent");
    // The toast is active as soon as the request returns, unlike the confirm popup, which waits
    // for a frame.
    EXPECT_TRUE(node->activeSelf());
    EXPECT_EQ(toast->message->text, "Friend request sent");
    Run(0.22);
    EXPECT_NEAR(node->localPosition().y, 490, 1e-3);
    // Brings the time since the request to 3.12 s. The check at 3.52 s finds it moving up, and at
    // 3.72 s it is back at 1700 and hidden.
    Run(2.9);
    EXPECT_NEAR(node->localPosition().y, 490, 1e-3);  // still there
    Run(0.4);
    EXPECT_GT(node->localPosition().y, 490);  // leaving
    Run(0.2);
    EXPECT_NEAR(node->localPosition().y, 1700, 1e-3);
    EXPECT_FALSE(node->activeSelf());

    // A second message while the first stays restarts the stay.
    Events::RequestToast.Call("one");
    Run(2.0);
    Events::RequestToast.Call("two");
    // By now 4 s have passed since "one", and its own stay would have ended with the toast gone by
    // about 3.7 s. Resting at 490 with the new text shows that the second request started the
    // three seconds afresh.
    Run(2.0);
    EXPECT_TRUE(node->activeSelf());
    EXPECT_NEAR(node->localPosition().y, 490, 1e-3);
    EXPECT_EQ(toast->message->text, "two");
}

// The panel is both the node switched on and off and the node moved, and the component sits on its
// parent, which stays active while the panel is hidden.
TEST_F(ScreensFixture, PlayTweenShowsAfterTheFixedWaitAndHidesWithHalfSecond) {
    engine::Node* holder = canvas->AddChild("Holder");
    engine::Node* panel = holder->AddChild("Panel");
    panel->SetActive(false);
    auto* tween = holder->AddComponent<PlayTween>();
    tween->panel = panel;
    tween->target = panel;
    tween->AnimateShow();
    engine.Step(0.02);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(panel->localPosition(), (Vec3{0, 2000, 0}));
    Run(0.3);
    Run(0.32);
    EXPECT_NEAR(panel->localPosition().y, 0, 1e-3);
    tween->AnimateHide();
    Run(0.3);
    EXPECT_NEAR(panel->localPosition().y, 0, 1e-3);  // the sound's wait
    Run(0.45);
    EXPECT_LT(panel->localPosition().y, -1000);  // 0.5 s, not mDuration
    // 0.85 s after AnimateHide the wait and the half-second exit are both over, and the panel has
    // been put back at rest for the next show.
    Run(0.1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_NEAR(panel->localPosition().y, 0, 1e-3);
}

// Losing focus and pausing lead to the same events. The second half checks that
// isNeedToChangeTimeScale governs the scale alone, and that the manager outlives a scene change.
TEST_F(ScreensFixture, PausingSlowsGameTimeAndPausesTweensResumingRestores) {
    auto* app = engine.CreateRoot("App")->AddComponent<ApplicationManager>();
    EXPECT_EQ(ApplicationManager::Instance(), app);
    EXPECT_TRUE(engine.IsPersistent(app->node()));
    int paused = 0, resumed = 0, loaded = 0, key = 0;
    Events::ApplicationPaused += Event<>::Of(&key, "p", [&] { ++paused; });
    Events::ApplicationResumed += Event<>::Of(&key, "r", [&] { ++resumed; });
    Events::SceneLoaded += Event<>::Of(&key, "s", [&] { ++loaded; });
    engine::Node* n = canvas->AddChild("Moving");
    engine::DOLocalMove(n, {100, 0, 0}, 1.0f);
    engine.Step(0.1);
    float before = n->localPosition().x;
    engine.SetFocus(false);
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.01f);
    EXPECT_EQ(paused, 1);
    Run(0.5);
    // Exact equality matters: slowed time alone would still give the tween 0.005 s in this half
    // second and move the node slightly, so the tween itself must be paused.
    EXPECT_EQ(n->localPosition().x, before);
    engine.SetFocus(true);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(resumed, 1);
    Run(0.5);
    EXPECT_GT(n->localPosition().x, before);
    app->isNeedToChangeTimeScale = false;
    engine.SetPaused(true);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    // The event is still raised with the flag off; only the change of scale is left out.
    EXPECT_EQ(paused, 2);
    engine.SetPaused(false);
    // The scene builds nothing, so an "App" found after the load can only be the persistent one.
    engine.scenes().Register({3, "Other", [](engine::Engine&) {}, {}});
    engine.scenes().LoadScene(3);
    engine.Step(0.02);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(engine.Find("App"), app->node());
    ApplicationManager::Destroy();
    engine.Step(0.02);
    EXPECT_EQ(ApplicationManager::Instance(), nullptr);
}

TEST_F(ScreensFixture, UIManagerKeepsTheFirstInstanceAndSwitchesState) {
    // Registered before the UIManager exists, because the manager creates its first character from
    // this prefab.
    engine.RegisterPrefab(UIManager::kCharacterResource, [](engine::Node* n) { n->AddChild("Mesh"); });
    engine::Node* a = engine.CreateRoot("UI");
    auto* ui = a->AddComponent<UIManager>();
    ui->mainMenu = canvas->AddChild("Menu");
    ui->characterSelect = canvas->AddChild("Select");
    ui->mainMenu->SetActive(false);
    ui->characterSelect->SetActive(false);
    // Created before the first frame, so both managers are present when it runs; the newcomer's
    // whole node must be gone afterwards.
    engine.CreateRoot("UI2")->AddComponent<UIManager>();
    engine.Step(0.02);
    EXPECT_EQ(UIManager::Instance(), ui);
    EXPECT_EQ(engine.Find("UI2"), nullptr);
    ASSERT_NE(ui->CurrentActiveCharacter(), nullptr);
    EXPECT_EQ(ui->CurrentActiveCharacter()->name(), "Character 3");
    ui->SetCurrState(UIManager::State::CharacterSelect);
    EXPECT_TRUE(ui->characterSelect->activeSelf());
    EXPECT_FALSE(ui->mainMenu->activeSelf());
    engine::Node* other = a->AddChild("Other");
    ui->SetCurrentActiveCharacter(other);
    // The previous character leaves the hierarchy within the call, with no frame stepped.
    EXPECT_EQ(a->Find("Character 3"), nullptr);
}

}  // namespace
}  // namespace ludo
