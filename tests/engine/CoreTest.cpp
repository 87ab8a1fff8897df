#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Automation.h"
#include "engine/core/Components.h"

namespace engine {
namespace {

// The log pointer must be set before a task starts, since the tasks write through it unchecked;
// MakeProbe does this. The list itself belongs to the fixture.
class Probe : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Task Wait(double seconds, bool real) {
        if (real)
            co_await WaitRealSeconds(seconds);
        else
            co_await WaitSeconds(seconds);
        log->push_back("waited");
    }
    // Each wait ends at a different point: "start" is logged before any step, "frame1" and "end1"
    // both in the first step, and the nested part in the second.
    Task Frames() {
        log->push_back("start");
        co_await NextFrame();
        log->push_back("frame1");
        co_await EndOfFrame();
        log->push_back("end1");
        // Awaiting another task holds this one until that task has finished, so "nested" is logged
        // before "after-nested".
        co_await Nested();
        log->push_back("after-nested");
    }
    Task Nested() {
        co_await NextFrame();
        log->push_back("nested");
    }
};

struct CoreFixture : ::testing::Test {
    Engine engine;
    std::vector<std::string> log;
    // Frames no longer than the engine's longest step.
    void Run(double seconds) {
        // Splits the time into steps of at most 0.25: 0.6 runs as 0.25, 0.25 and 0.1. The small
        // limit stops a rounding remainder from adding one more frame.
        for (; seconds > 1e-9; seconds -= 0.25) engine.Step(seconds < 0.25 ? seconds : 0.25);
    }
    Probe* MakeProbe(Node* parent = nullptr) {
        Node* n = parent ? parent->AddChild("probe") : engine.CreateRoot("probe");
        auto* p = n->AddComponent<Probe>();
        p->log = &log;
        return p;
    }
};

TEST_F(CoreFixture, TasksWaitFramesEndOfFrameAndNestedTasks) {
    Probe* p = MakeProbe();
    p->StartCoroutine(p->Frames());
    // StartCoroutine runs the task up to its first wait at once, without a step.
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    engine.Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame1", "end1"}));
    engine.Step(0.016);
    EXPECT_EQ(log.back(), "after-nested");
    // Finished tasks leave the scheduler, the nested one included.
    EXPECT_EQ(engine.scheduler().Count(), 0u);
}

TEST_F(CoreFixture, GameTimeWaitFollowsTimeScaleRealTimeDoesNot) {
    Probe* p = MakeProbe();
    engine.SetTimeScale(0.5f);
    p->StartCoroutine(p->Wait(1.0, false));
    p->StartCoroutine(p->Wait(1.0, true));
    // Ten steps make 1 second of real time but only 0.5 of game time at half speed, so the second
    // wait needs ten more.
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    EXPECT_EQ(log.size(), 1u);  // real-time one only
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CoreFixture, TasksEndWithTheirOwner) {
    Node* root = engine.CreateRoot("root");
    Probe* a = MakeProbe(root);
    Probe* b = MakeProbe(root);
    a->StartCoroutine(a->Wait(0.5, false));
    b->StartCoroutine(b->Wait(0.5, false));
    a->node()->Destroy();
    engine.Step(0.1);  // destroyed at the end of this frame
    // Only 0.1 of the 0.5 seconds has passed, so the task that is gone was stopped with its owner
    // and did not finish by itself.
    EXPECT_EQ(engine.scheduler().Count(), 1u);
    b->node()->SetActive(false);  // deactivation stops tasks too
    // Destroying waits for the end of the frame, but deactivating stops the tasks at once, with no
    // step in between.
    EXPECT_EQ(engine.scheduler().Count(), 0u);
    // A full second is longer than either wait, so a task that was still alive would have logged
    // by now.
    for (int i = 0; i < 10; ++i) engine.Step(0.1);
    EXPECT_TRUE(log.empty());
}

TEST_F(CoreFixture, TweenValuesAtGivenTimes) {
    Node* n = engine.CreateRoot("n");
    n->SetLocalPosition({0, 0, 0});
    DOLocalMove(n, {100, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    engine.Step(0.25);  // created before the frame: starts now
    EXPECT_NEAR(n->localPosition().x, 25, 1e-3);
    engine.Step(0.25);
    EXPECT_NEAR(n->localPosition().x, 50, 1e-3);
    engine.tweens().PauseAll();
    engine.Step(0.25);
    // The paused quarter second is lost, not caught up later: the tween stays at 50 and still
    // needs 0.5 seconds after PlayAll.
    EXPECT_NEAR(n->localPosition().x, 50, 1e-3);
    engine.tweens().PlayAll();
    Run(0.5);
    EXPECT_NEAR(n->localPosition().x, 100, 1e-3);
    // A finished tween is dropped from the active list without being killed by the caller.
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);

    struct Case { Ease ease; float t; float expected; };
    // At the middle, InQuad gives 0.5 * 0.5 = 0.25 and OutQuad gives 1 - 0.25 = 0.75. The Back and
    // OutFlash cases check that a curve still starts at 0 or ends at 1 exactly, whatever it does
    // in between.
    for (Case c : {Case{Ease::Linear, 0.5f, 0.5f}, Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::OutQuad, 0.5f, 0.75f},
                   Case{Ease::OutBack, 1.0f, 1.0f}, Case{Ease::InBack, 0.0f, 0.0f}, Case{Ease::OutFlash, 1.0f, 1.0f},
                   Case{Ease::InOutFlash, 0.5f, 0.5f}})
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4) << EaseName(c.ease);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);   // pulls back first
    EXPECT_EQ(EaseFromName("InOutFlash"), Ease::InOutFlash);
}

TEST_F(CoreFixture, SequencesDelaysPunchAndCompletion) {
    Node* n = engine.CreateRoot("n");
    int done = 0;
    auto seq = engine.tweens().NewSequence();
    // The parts run one after another: scaling from 0 to 0.5 seconds, a pause until 1.0, the
    // callback, then the move until 1.5. The checks below fall at 0.25, 0.75, 1.25 and 1.55.
    seq->Append(DOScale(n, 2.0f, 0.5f)->SetEase(Ease::Linear));
    seq->AppendInterval(0.5f);
    seq->AppendCallback([&] { ++done; });
    seq->Append(DOLocalMove(n, {10, 0, 0}, 0.5f)->SetEase(Ease::Linear));
    // Adding 10 here and 1 in the callback keeps the two apart: 1 means only the callback ran, and
    // 11 means both ran once.
    seq->OnComplete([&] { done += 10; });
    engine.Step(0.25);
    EXPECT_NEAR(n->localScale.x, 1.5f, 1e-3);
    Run(0.5);
    EXPECT_NEAR(n->localScale.x, 2.0f, 1e-3);
    EXPECT_EQ(done, 0);
    Run(0.5);
    EXPECT_EQ(done, 1);
    // At 1.25 seconds the move is halfway through its half second, so x is 5 of 10.
    EXPECT_NEAR(n->localPosition().x, 5, 1e-3);
    engine.Step(0.3);
    EXPECT_EQ(done, 11);

    // Zero length: applied and completed on its first step. Delay: nothing before it ends.
    bool zero = false;
    DOLocalMove(n, {0, 7, 0}, 0)->OnComplete([&] { zero = true; });
    DOLocalRotate(n, {0, 0, 90}, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f);
    // Even a tween of zero length waits for a step; creating it changes nothing yet.
    EXPECT_FALSE(zero);
    Run(0.5);
    EXPECT_TRUE(zero);
    EXPECT_EQ(n->localPosition().y, 7);
    // The first half second is used up by the delay, so the angle is still 0. The next half second
    // covers half of the one-second turn, which gives 45.
    EXPECT_NEAR(n->localEulerAngles.z, 0, 1e-3);
    Run(0.5);
    EXPECT_NEAR(n->localEulerAngles.z, 45, 1e-3);

    Vec3 rest = n->localScale;
    DOPunchScale(n, {0.3f, 0.3f, 0}, 0.5f);
    // A short step looks at the punch while it is still under way.
    engine.Step(0.03);
    EXPECT_NE(n->localScale.x, rest.x);
    Run(0.5);
    // Compared exactly and not nearly: a punch has to put back the starting scale, or repeated
    // punches would slowly change the size of the node.
    EXPECT_EQ(n->localScale, rest);
}

TEST_F(CoreFixture, TweenStopsWhenItsTargetIsDestroyed) {
    Node* n = engine.CreateRoot("n");
    bool completed = false;
    DOScale(n, 3.0f, 1.0f)->OnComplete([&] { completed = true; });
    n->Destroy();
    // Two seconds is twice the length of the tween, so it would have completed if it had outlived
    // its node. Losing the target ends it without calling OnComplete.
    for (int i = 0; i < 20; ++i) engine.Step(0.1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0u);
}

TEST_F(CoreFixture, SceneLoadKeepsPersistentObjectsAndReplacesTheRest) {
    int built = 0;
    engine.scenes().Register({0, "Start", [&](Engine& e) {
                                  ++built;
                                  e.CreateRoot("SceneRoot")->AddChild("Child");
                              }, {}});
    // The last member lists the pictures to prepare; an asynchronous load passes them to warmUp
    // one by one before the scene is swapped.
    engine.scenes().Register({1, "MenuScene", [](Engine& e) { e.CreateRoot("Menu"); }, {"a.svg", "b.svg"}});
    int loaded = 0;
    engine.onSceneLoaded.Connect(this, [&] { ++loaded; });
    ASSERT_TRUE(engine.scenes().LoadScene(0));
    engine.Step(0.016);
    Node* keeper = engine.CreateRoot("Keeper");
    engine.DontDestroyOnLoad(keeper);
    Node* moved = engine.Find("SceneRoot/Child");
    ASSERT_NE(moved, nullptr);
    engine.DontDestroyOnLoad(moved);  // a child becomes a persistent root
    // Found by its bare name, because it no longer has SceneRoot as its parent. That is also what
    // lets it survive when SceneRoot is removed.
    EXPECT_EQ(engine.Find("Child"), moved);

    std::vector<std::string> warmed;
    engine.scenes().warmUp = [&](const std::string& s) { warmed.push_back(s); };
    auto load = engine.scenes().LoadSceneAsync(1);
    // Holds back the swap: preparation goes on, but the old scene stays until this is true again.
    load->allowSceneActivation = false;
    engine.Step(0.016);
    // Preparation fills the first 0.9 of the progress, and each step prepares one picture: one of
    // two gives 0.45. It then stays at 0.9 until activation is allowed.
    EXPECT_NEAR(load->progress, 0.45f, 1e-4);
    engine.Step(0.016);
    engine.Step(0.016);
    EXPECT_NEAR(load->progress, 0.9f, 1e-4);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(engine.Find("SceneRoot"), nullptr);
    load->allowSceneActivation = true;
    engine.Step(0.016);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.Find("SceneRoot"), nullptr);
    EXPECT_NE(engine.Find("Menu"), nullptr);
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_EQ(engine.Find("Child"), moved);
    EXPECT_EQ(engine.scenes().activeName(), "MenuScene");
    // One signal for the direct load and one for the asynchronous one; the signal comes with the
    // swap, not with the request.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(warmed, (std::vector<std::string>{"a.svg", "b.svg"}));
    // No scene is registered under 7, so the load is refused with a return value.
    EXPECT_FALSE(engine.scenes().LoadScene(7));
}

TEST_F(CoreFixture, RectTransformAnchorsPivotsAndHitTestingByDrawOrder) {
    Node* canvas = engine.CreateRoot("Canvas");
    canvas->Stretch();
    EXPECT_EQ(canvas->Size(), (Vec2{1080, 1920}));
    Node* panel = canvas->AddChild("Panel")->SetRect({0, 0}, {400, 200});
    panel->localScale = {2, 2, 1};
    Node* corner = panel->AddChild("Corner");
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    corner->sizeDelta = {50, 50};
    // The top-right corner of the scaled panel: centre 540,960 + (200,100)*2.
    EXPECT_NEAR(corner->position().x, 940, 1e-3);
    EXPECT_NEAR(corner->position().y, 1160, 1e-3);
    corner->SetPosition({540, 960, 0});
    EXPECT_NEAR(corner->localPosition().x, 0, 1e-3);

    int clicks[2] = {0, 0};
    Node* a = canvas->AddChild("A")->SetRect({0, 0}, {300, 300});
    a->AddComponent<Image>();
    a->AddComponent<Button>()->AddListener([&] { ++clicks[0]; });
    Node* b = canvas->AddChild("B")->SetRect({0, 0}, {300, 300});
    b->AddComponent<Image>();
    b->AddComponent<Button>()->AddListener([&] { ++clicks[1]; });
    Automation bot(engine);
    EXPECT_EQ(bot.Tap("Canvas/A").code(), StatusCode::kUnavailable);  // covered by B
    EXPECT_TRUE(bot.Tap("Canvas/B").ok());
    a->BringToFront();
    EXPECT_TRUE(bot.Tap("Canvas/A").ok());
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 1);
    canvas->SetActive(false);
    EXPECT_FALSE(bot.Tap("Canvas/A").ok());
}

TEST_F(CoreFixture, TextInputFiltersByContentType) {
    Node* canvas = engine.CreateRoot("Canvas");
    Node* field = canvas->AddChild("Code")->SetRect({0, 0}, {400, 100});
    auto* input = field->AddComponent<TextInput>();
    input->contentType = ContentType::RoomCode;
    input->textComponent = field->AddChild("Text")->AddComponent<Text>();
    Automation bot(engine);
    ASSERT_TRUE(bot.Type("Canvas/Code", "12ab345678 9").ok());
    EXPECT_EQ(input->text(), "12345678");
    bot.PressKey(Key::Backspace);
    EXPECT_EQ(input->text(), "1234567");
    input->contentType = ContentType::Password;
    input->SetText("pa ss");
    engine.SetFocusedInput(nullptr);
    engine.Step(0.016);
    EXPECT_EQ(input->textComponent->text, "\u2022\u2022\u2022\u2022");
    EXPECT_TRUE(TextInput::Accepts(ContentType::Email, '@'));
    EXPECT_FALSE(TextInput::Accepts(ContentType::Email, ' '));
}

TEST_F(CoreFixture, MainThreadQueueRunsWorkFromOtherThreadsInOrder) {
    std::vector<int> order;
    std::thread t([&] {
        for (int i = 0; i < 3; ++i) engine.mainThread().Post([&order, i] { order.push_back(i); });
    });
    // Joining first means all three calls are queued before the step. They run inside Step on this
    // thread, so the list needs no lock.
    t.join();
    engine.Step(0.016);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace engine
