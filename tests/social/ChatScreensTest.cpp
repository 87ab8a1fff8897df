// The chat popup and its pack shop on a bare engine: the popup toggles, offline a message shows
// only in the own bubble, a locked emoji opens the shop, and a pack without the coins changes
// nothing and says so.
#include "game/social/screens/ChatScreens.h"

#include <gtest/gtest.h>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "game/core/ui/ApplicationManager.h"
#include "game/core/ui/CanvasManager.h"
#include "game/core/ui/Events.h"
#include "tests/economy/Fixture.h"

namespace ludo {
namespace {

struct ChatScreens : ::testing::Test {
    engine::Engine engine;
    engine::Automation bot{engine};
    GameManager state;
    ChatController* chat = nullptr;
    engine::Node *bubble = nullptr, *text = nullptr, *image = nullptr;
    std::vector<std::string> sent, toasts;
    const Event<std::string>::Callback toast =
        Event<std::string>::Of(this, "toast", [this](std::string t) { toasts.push_back(std::move(t)); });

    ChatScreens() {
        Events::ClearAll();
        static const Config config = testing::ShippedConfig();
        engine::Node* seat = engine.CreateRoot("Seat");
        bubble = seat->AddChild("Bubble");
        text = bubble->AddChild("Text");
        text->AddComponent<engine::Text>();
        image = bubble->AddChild("Emoji");
        image->AddComponent<engine::Image>();
        bubble->SetActive(false);
        engine::Node* canvas = engine.CreateRoot("ChatCanvas")->Stretch();
        chat = BuildChatScreens(canvas, state, &config);
        chat->send = [this](bool emoji, const std::string& payload) { sent.push_back((emoji ? "emoji " : "") + payload); };
        canvas->AddComponent<CanvasManager>();
        Events::RequestToast += toast;
        engine.Step(0.02);
    }
    ~ChatScreens() override {
        TweenControl::Reset();
        Events::ClearAll();
    }
    void Request() {
        Events::RequestChatPopup.Call(bubble, text, image);
        bot.StepSeconds(1);
    }
};

TEST_F(ChatScreens, TheRequestTogglesThePopup) {
    Request();
    EXPECT_TRUE(chat->IsShown());
    Request();
    EXPECT_FALSE(chat->IsShown());
}

TEST_F(ChatScreens, OfflineNothingIsSentButTheOwnBubbleShowsIt) {
    state.OfflineMode = true;
    Request();
    ASSERT_TRUE(bot.Tap("ChatCanvas/ChatPopup/Frame/Phrases/Content/Row_0/Phrase_1").ok());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(bubble->activeSelf());
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, "Play Fast");
    EXPECT_FALSE(image->activeSelf());
    bot.StepSeconds(1);  // the popup has flown out
    state.OfflineMode = false;
    Request();
    const engine::Status tapped = bot.Tap("ChatCanvas/ChatPopup/Frame/Emojis/Emoji_3");
    ASSERT_TRUE(tapped.ok()) << tapped.ToString();
    EXPECT_EQ(sent, std::vector<std::string>{"emoji 3"});
    EXPECT_TRUE(image->activeSelf());
    EXPECT_FALSE(text->activeSelf());
}

TEST_F(ChatScreens, ALockedEmojiOpensTheShopWhereAPackWithoutTheCoinsChangesNothing) {
    state.PlayerData.SetCoins(900);
    Request();
    ASSERT_TRUE(bot.Tap("ChatCanvas/ChatPopup/Frame/Emojis/Emoji_4").ok());
    bot.StepSeconds(1);
    EXPECT_TRUE(sent.empty());
    auto* shop = engine.Find("ChatCanvas/ChatShop")->GetComponent<ChatShop>();
    ASSERT_TRUE(shop->IsShown());
    ASSERT_TRUE(bot.Tap("ChatCanvas/ChatShop/Frame/List/Content/EmojiPack_1/Buy").ok());
    EXPECT_EQ(state.PlayerData.Coins(), 900);
    EXPECT_EQ(toasts, std::vector<std::string>{"Not enough coins"}) << "no coin offer in this scene: the toast says it";
    state.PlayerData.SetCoins(1500);
    ASSERT_TRUE(bot.Tap("ChatCanvas/ChatShop/Frame/List/Content/EmojiPack_1/Buy").ok());
    EXPECT_EQ(state.PlayerData.Coins(), 500);
    EXPECT_EQ(bot.ReadText("ChatCanvas/ChatShop/Frame/List/Content/EmojiPack_1/Buy/Label"), "Owned");
    ASSERT_TRUE(bot.Tap("ChatCanvas/ChatShop/Frame/Close").ok());
    bot.StepSeconds(1);
    // The popup under the shop was rebuilt at the purchase: the pack's emojis are there.
    const engine::Status tapped = bot.Tap("ChatCanvas/ChatPopup/Frame/Emojis/Emoji_4");
    ASSERT_TRUE(tapped.ok()) << tapped.ToString();
    EXPECT_EQ(sent, std::vector<std::string>{"emoji 4"});
}

}  // namespace
}  // namespace ludo
