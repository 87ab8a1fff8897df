#include "game/social/screens/ChatScreens.h"

#include "engine/core/Engine.h"
#include "game/core/sound/SoundsController.h"
#include "game/core/ui/Events.h"
#include "game/core/ui/Theme.h"
#include "game/economy/screens/EconomyArt.h"
#include "game/social/ChatPacks.h"
#include "game/social/screens/ShellPopup.h"

namespace ludo {

using engine::Node;
using engine::Vec2;
using namespace economy_art;

namespace {
using ChatEvent = ludo::Event<engine::Node*, engine::Node*, engine::Node*>;
constexpr float kEmojiStep = 112;
constexpr int kEmojiColumns = 8;
constexpr const char* kBubbleClip = "MessageBubbleAnimation";

std::string EmojiFile(const Config* config, int index) {
    const Picture* p = config ? config->GetEmoji(index) : nullptr;
    return p ? Art(p->name) : std::string();
}
ChatShop* FindShop(engine::Engine& e) {
    Node* n = e.Find("ChatCanvas/ChatShop");
    return n ? n->GetComponent<ChatShop>() : nullptr;
}
}  // namespace

void ChatController::Subscribe() { Events::RequestChatPopup += ChatEvent::Bind(this, &ChatController::OnRequest); }
void ChatController::Unsubscribe() { Events::RequestChatPopup -= ChatEvent::Bind(this, &ChatController::OnRequest); }

void ChatController::OnRequest(Node* bubble, Node* text, Node* image) {
    myChatBubble = bubble;
    myChatBubbleText = text;
    myChatBubbleImage = image;
    if (IsShown()) AnimateHide();
    else AnimateShow();
}

void ChatController::OnStartShowing() { Rebuild(); }

void ChatController::Rebuild() {
    const Theme& theme = Theme::Current();
    for (engine::Button* b : mEmojiChat) b->node()->Destroy();
    mEmojiChat.clear();
    mTextChat.clear();
    if (phraseContent)
        for (const auto& row : phraseContent->children()) {
            row->SetActive(false);  // gone from the layout now, destroyed at the frame's end
            row->Destroy();
        }
    const PlayerData& player = state_.PlayerData;
    const int emojiCount = config_ ? static_cast<int>(config_->emojis.size()) : 0;
    if (emojiGrid) {
        for (int i = 0; i < emojiCount; ++i) {
            const Vec2 at{(i % kEmojiColumns - (kEmojiColumns - 1) / 2.0f) * kEmojiStep,
                          -(i / kEmojiColumns) * kEmojiStep};
            Node* cell = emojiGrid->AddChild("Emoji_" + std::to_string(i))->SetRect(at, {104, 104});
            cell->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
            auto* picture = AddImage(cell, "Picture", EmojiFile(config_, i), {0, 0}, {92, 92});
            auto* button = cell->AddComponent<engine::Button>();
            button->clickSound = art::kClickSound;
            const bool usable = chat::MaySendEmoji(player, i, emojiCount);
            if (!usable) {
                picture->color.a = 0.35f;
                AddImage(cell, "Lock", kLock, {30, -30}, {44, 44});
            }
            button->AddListener([this, i, usable] {
                if (usable) SendMessageEventEmoji(i);
                else if (ChatShop* shop = FindShop(engine())) shop->AnimateShow();
            });
            mEmojiChat.push_back(button);
        }
    }
    if (!phraseContent) return;
    const std::vector<std::string> phrases = chat::UsablePhrases(player);
    Node* row = nullptr;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (i % 2 == 0) row = phraseContent->AddChild("Row_" + std::to_string(i / 2))->SetRect({0, 0}, {860, 104});
        auto* b = AddButton(row, "Phrase_" + std::to_string(i), phrases[i], ButtonStyle::Secondary,
                            {i % 2 == 0 ? -218.0f : 218.0f, 0}, {424, 104});
        for (const char* part : {"Label", "LabelShadow"})
            if (Node* n = b->node()->Find(part))
                if (auto* t = n->GetComponent<engine::Text>()) {
                    t->fontSize = 32;
                    t->fitWidth = true;
                }
        const std::string phrase = phrases[i];
        b->AddListener([this, phrase] { SendMessageEvent(phrase); });
        mTextChat.push_back(b);
    }
    (void)theme;
    if (phraseList) {
        phraseList->Layout();
        phraseList->SetScrollOffset(0);
    }
}

void ChatController::ShowOwnBubble(const std::string* text, int emoji) {
    if (showOwn && showOwn(myChatBubble, text, emoji)) return;
    if (!myChatBubble) return;
    myChatBubble->SetActive(true);
    if (myChatBubbleImage) {
        myChatBubbleImage->SetActive(text == nullptr);
        if (auto* image = myChatBubbleImage->GetComponent<engine::Image>(); image && !text)
            image->sprite = EmojiFile(config_, emoji);
    }
    if (myChatBubbleText) {
        myChatBubbleText->SetActive(text != nullptr);
        if (auto* label = myChatBubbleText->GetComponent<engine::Text>(); label && text) label->text = *text;
    }
    if (auto* animator = myChatBubble->GetComponent<engine::Animator>()) animator->Play(kBubbleClip);
}

bool ChatController::SendMessageEvent(const std::string& phrase) {
    if (!chat::MaySendPhrase(state_.PlayerData, phrase)) return false;
    if (!state_.OfflineMode && send) send(false, phrase);
    ShowOwnBubble(&phrase, -1);
    if (SoundsController::m_Instance) SoundsController::m_Instance->PlayOneShot(messageClip);
    AnimateHide();
    return true;
}

bool ChatController::SendMessageEventEmoji(int index) {
    const int emojiCount = config_ ? static_cast<int>(config_->emojis.size()) : 0;
    if (!chat::MaySendEmoji(state_.PlayerData, index, emojiCount)) return false;
    if (!state_.OfflineMode && send) send(true, std::to_string(index));
    AnimateHide();
    ShowOwnBubble(nullptr, index);
    return true;
}

void ChatShop::Refresh() {
    for (Entry& e : entries) {
        const bool owned = e.emoji ? chat::OwnsEmojiPack(state_.PlayerData, e.pack)
                                   : chat::OwnsPhrasePack(state_.PlayerData, e.pack);
        if (e.buy) e.buy->interactable = !owned;
        if (e.buyText) e.buyText->text = owned ? "Owned" : "BUY";
        if (e.buy)
            if (auto* image = e.buy->node()->GetComponent<engine::Image>())
                image->color = owned ? engine::Color{0.55f, 0.55f, 0.65f, 1} : engine::Color{};
    }
}

void ChatShop::Buy(bool emoji, int pack) {
    const chat::Purchase result = emoji ? chat::BuyEmojiPack(state_.PlayerData, pack)
                                        : chat::BuyPhrasePack(state_.PlayerData, pack);
    if (result == chat::Purchase::NotEnoughCoins) {
        if (Events::RequestNotEnoughCoinsPopup.Count() > 0)
            Events::RequestNotEnoughCoinsPopup.Call("50,000", "20,000", [] { Events::RequestShop.Call(); });
        else
            Events::RequestToast.Call("Not enough coins");
        return;
    }
    Refresh();
    if (result == chat::Purchase::Done) {
        Events::RequestCurrencyUpdateUI.Call(false);
        if (onBought) onBought();
    }
}

namespace {
ChatShop* BuildChatShop(Node* canvas, GameManager& state, const Config* config) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{980, 1560};
    auto [shop, layout] = ShellPopup<ChatShop>(canvas, "ChatShop", frameSize, "CHAT PACKS", state, config);
    engine::ScrollList* list = VerticalList(layout.frame, "List", {0, -40}, {900, 1360}, 14, 10);
    auto entry = [&](bool emoji, int pack, const std::string& name, int price) {
        Node* card = Panel(list->content, (emoji ? "EmojiPack_" : "PhrasePack_") + std::to_string(pack), {0, 0},
                           {880, 176})->node();
        Line(card, "Name", name, 40, theme.Color("textLight"), FontRole::Display, {-190, 44}, {460, 60})->align =
            engine::TextAlign::Left;
        if (emoji) {
            for (int k = 0; k < chat::kEmojiPerPack; ++k)
                AddImage(card, "Sample_" + std::to_string(k), EmojiFile(config, pack * chat::kEmojiPerPack + k),
                         {-370 + 84.0f * k, -34}, {72, 72});
        } else {
            const auto& phrases = Config::chatMessagesExtended[static_cast<std::size_t>(pack)];
            std::string sample = std::string(phrases[0]) + "  ·  " + std::string(phrases[1]) + "  ·  ...";
            Line(card, "Sample", sample, 28, theme.Color("textMuted"), FontRole::Bold, {-190, -36}, {460, 50})->align =
                engine::TextAlign::Left;
        }
        AddImage(card, "Coin", kCoin, {120, 40}, {52, 52});
        Line(card, "Price", chat::FormatPrice(price), 38, theme.Color("textGold"), FontRole::Display, {230, 40},
             {170, 56})->align = engine::TextAlign::Left;
        auto* buy = AddButton(card, "Buy", "BUY", ButtonStyle::Primary, {250, -38}, {300, 100});
        buy->AddListener([shop, emoji, pack] { shop->Buy(emoji, pack); });
        shop->entries.push_back({emoji, pack, buy, buy->node()->Find("Label")->GetComponent<engine::Text>()});
    };
    for (int k = 0; k < static_cast<int>(Config::chatNames.size()); ++k)
        entry(false, k, std::string(Config::chatNames[static_cast<std::size_t>(k)]), chat::PhrasePackPrice(k));
    for (int p = 1; p < chat::kEmojiPacks; ++p) entry(true, p, "Emoji pack " + std::to_string(p), chat::EmojiPackPrice(p));
    list->Layout();
    CloseButton(layout.frame, frameSize)->AddListener([shop] { shop->AnimateHide(); });
    layout.root->SetActive(false);
    return shop;
}
}  // namespace

ChatController* BuildChatScreens(Node* canvas, GameManager& state, const Config* config) {
    const Theme& theme = Theme::Current();
    const Vec2 frameSize{980, 1500};
    auto [chat, layout] = ShellPopup<ChatController>(canvas, "ChatPopup", frameSize, "CHAT", state, config);
    chat->messageClip = "sounds/message.wav";
    Node* frame = layout.frame;
    Panel(frame, "EmojiPanel", {0, 465}, {920, 380}, theme.Color("headerBottom"));
    chat->emojiGrid = frame->AddChild("Emojis")->SetRect({0, 580}, {900, 10});
    engine::ScrollList* list = VerticalList(frame, "Phrases", {0, -150}, {900, 816}, 12, 8);  // seven rows at a time
    chat->phraseList = list;
    chat->phraseContent = list->content;
    AddButton(frame, "Packs", "MORE PACKS", ButtonStyle::Primary, {0, -645}, {480, 120})->AddListener([canvas] {
        if (Node* n = canvas->Find("ChatShop"))
            if (auto* shop = n->GetComponent<ChatShop>()) shop->AnimateShow();
    });
    CloseButton(frame, frameSize)->AddListener([chat] { chat->Close(); });
    layout.root->SetActive(false);
    ChatShop* shop = BuildChatShop(canvas, state, config);
    shop->onBought = [chat] {
        if (chat->IsShown()) chat->Rebuild();
    };
    return chat;
}

}  // namespace ludo
