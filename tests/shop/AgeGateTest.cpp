// The age question on a bare engine: an age before the sum asks the sum and stores nothing, a
// wrong sum keeps done shut, the right sum and an age store it, once.
#include "game/ads/AdScreens.h"

#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/core/ui/Events.h"

namespace ludo {
namespace {

class AgeGateTest : public ::testing::Test {
protected:
    AgeGateTest() {
        engine::Node* canvas = engine_.CreateRoot("AdCanvas", 8)->Stretch();
        popup_ = BuildAgePopup(canvas);
        popup_->AnimateShow();
        Run(0.6);
    }
    ~AgeGateTest() override { Events::ClearAll(); }
    void Run(double seconds) {
        for (; seconds > 1e-9; seconds -= 0.02) engine_.Step(std::min(0.02, seconds));
    }
    void Tap(const std::string& name) {
        auto tapped = bot_.Tap("AdCanvas/AgeGate/Frame/" + name);
        ASSERT_TRUE(tapped.ok()) << tapped.ToString();
        Run(0.1);
    }
    std::string Message() { return bot_.ReadText("AdCanvas/AgeGate/Frame/Message").value_or("?"); }
    bool DoneUsable() { return popup_->DoneBtn.front()->interactable; }

    engine::Engine engine_;
    engine::Automation bot_{engine_};
    AgePopup* popup_ = nullptr;
};

TEST_F(AgeGateTest, AnAgeBeforeTheSumAsksTheSumForASecondAndStoresNothing) {
    const std::string designed = Message();
    Tap("Age18");
    EXPECT_EQ(Message(), "How Much is 4+4");
    Run(1.1);
    EXPECT_EQ(Message(), designed);
    EXPECT_FALSE(DoneUsable());
    EXPECT_FALSE(AgePopup::Succeeded(engine_.settings()));
}

TEST_F(AgeGateTest, AWrongSumKeepsDoneShutAndTheRightOneStoresTheAgeOnce) {
    Tap("Answer6");
    Tap("Age14");
    EXPECT_FALSE(DoneUsable()) << "a wrong sum";
    EXPECT_EQ(popup_->answerSelected, nullptr) << "the wrong answer is cleared";
    EXPECT_EQ(popup_->mAge, 14) << "the age stays chosen";
    Tap("Answer8");
    Tap("Age18");
    ASSERT_TRUE(DoneUsable());
    EXPECT_FALSE(AgePopup::Succeeded(engine_.settings())) << "nothing stored before done";
    int done = 0;
    popup_->onDone = [&] { ++done; };
    Tap("Done");
    EXPECT_EQ(AgePopup::UserAge(engine_.settings()), 18);
    EXPECT_TRUE(AgePopup::Succeeded(engine_.settings()));
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace ludo
