#pragma once

// The in-match chat: the chat popup (RequestChatPopup, from the match screen and the results
// window) with the phrases and emojis the player may send, and the pack shop where phrase and
// emoji packs are bought with coins.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

class ChatController : public BasePopup {
public:
    ChatController(GameManager& state, const Config* config) : state_(state), config_(config) {}

    // The own seat's bubble, last handed in by RequestChatPopup.
    engine::Node* myChatBubble = nullptr;
    engine::Node* myChatBubbleText = nullptr;
    engine::Node* myChatBubbleImage = nullptr;
    engine::Node* phraseContent = nullptr;  // the scroll list's content: rows of phrase buttons
    engine::ScrollList* phraseList = nullptr;
    engine::Node* emojiGrid = nullptr;
    std::string messageClip;
    // Sends a phrase (false) or an emoji index (true) to the other devices; unset: nothing is sent.
    std::function<void(bool emoji, const std::string& payload)> send;
    // Shows the own message with its animation and time where the bubble handed in is the match
    // seat's; false (or unset) for another bubble (the results window's), whose three objects are
    // then switched here.
    std::function<bool(engine::Node* bubble, const std::string* text, int emoji)> showOwn;
    std::vector<engine::Button*> mTextChat;
    std::vector<engine::Button*> mEmojiChat;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnRequest(engine::Node* bubble, engine::Node* text, engine::Node* image);
    // The buttons' actions; a phrase or emoji of a pack not bought is refused.
    bool SendMessageEvent(const std::string& phrase);
    bool SendMessageEventEmoji(int index);
    void Close() { AnimateHide(); }
    // Rebuilds the buttons from what the player owns (after a purchase).
    void Rebuild();

private:
    void ShowOwnBubble(const std::string* text, int emoji);
    GameManager& state_;
    const Config* config_;
};

// The pack shop: six phrase packs and five emoji packs, each with its price and BUY or OWNED.
class ChatShop : public BasePopup {
public:
    ChatShop(GameManager& state, const Config* config) : state_(state), config_(config) {}

    struct Entry {
        bool emoji = false;
        int pack = 0;
        engine::Button* buy = nullptr;
        engine::Text* buyText = nullptr;
    };
    std::vector<Entry> entries;
    std::function<void()> onBought;  // the chat popup rebuilds its buttons

    void OnStartShowing() override { Refresh(); }
    void Refresh();
    // Buys the entry's pack; not enough coins opens the shortfall offer and changes nothing.
    void Buy(bool emoji, int pack);

private:
    GameManager& state_;
    const Config* config_;
};

// Both popups under canvas ("ChatPopup", "ChatShop").
ChatController* BuildChatScreens(engine::Node* canvas, GameManager& state, const Config* config);

}  // namespace ludo
