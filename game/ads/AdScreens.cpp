#include "game/ads/AdScreens.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"

namespace ludo {

using engine::Node;
using engine::Vec2;

namespace {
constexpr const char* kQuestion = "How Much is 4+4";
}

void FullScreenAdStandIn::Present(services::AdKind kind, bool childDirected, AdsManager::Action closed) {
    closed_ = std::move(closed);
    left_ = showSeconds;
    if (title)
        title->text = std::string(kind == services::AdKind::kAppOpen ? "STAND-IN APP-OPEN AD" : "STAND-IN AD") +
                      (childDirected ? "\n(child-directed)" : "");
    if (closeButton) closeButton->SetActive(false);
    AnimateShow();
}

void FullScreenAdStandIn::Update() {
    if (left_ <= 0) return;
    left_ -= static_cast<float>(engine().time().unscaledDeltaTime);
    if (countdown) countdown->text = left_ > 0 ? "The ad can be closed in " + std::to_string(static_cast<int>(std::ceil(left_))) + " s" : "";
    if (left_ <= 0 && closeButton) closeButton->SetActive(true);
}

void FullScreenAdStandIn::Close() {
    if (left_ > 0) return;  // an ad is closed after its time
    auto run = std::move(closed_);
    closed_ = nullptr;
    AnimateHide();
    if (run) run();
}

FullScreenAdStandIn* BuildFullScreenAdStandIn(Node* canvas, AdsManager* ads) {
    const Theme& theme = Theme::Current();
    Node* root = canvas->AddChild("FullScreenAd")->Stretch();
    root->AddComponent<engine::Image>()->color = theme.Color("shadow").WithAlpha(0.92f);
    auto* ad = root->AddComponent<FullScreenAdStandIn>();
    auto* panel = AddImage(root, "Frame", art::kPanel, {0, 0}, {960, 1500});
    SetBorder(panel, 48, 48, 48, 48);
    Node* frame = panel->node();
    ad->target = frame;
    ad->title = AddLabel(frame, "Title", "STAND-IN AD", 76, theme.Color("accent"), FontRole::Display, {0, 520}, {880, 200});
    AddLabel(frame, "Note", "No ad network in this build: this screen stands in for a full-screen ad.", 40,
             theme.Color("textLight"), FontRole::Bold, {0, 200}, {800, 200});
    AddImage(frame, "Logo", art::kLogo, {0, -150}, {380, 380});
    ad->countdown = AddLabel(frame, "Countdown", "", 40, theme.Color("textMuted"), FontRole::Bold, {0, -420}, {800, 60});
    auto* close = AddButton(frame, "Close", "CLOSE", ButtonStyle::Danger, {0, -580}, {400, 120});
    close->AddListener([ad] { ad->Close(); });
    ad->closeButton = close->node();
    root->SetActive(false);
    if (ads) {
        auto life = ad->LifeToken();
        ads->SetPresenter([ad, life](services::AdKind kind, bool child, AdsManager::Action closed) {
            if (life.expired()) return closed();
            ad->Present(kind, child, std::move(closed));
        });
    }
    return ad;
}

int AgePopup::UserAge(engine::SettingsStore& settings) {
    return static_cast<int>(settings.GetInt("USERAGE", -1));
}

void AgePopup::Tint(engine::Button* b, engine::Color c) {
    if (auto* image = b ? b->node()->GetComponent<engine::Image>() : nullptr) image->color = c;
}

void AgePopup::SetDone(bool usable, engine::Color tint) {
    for (auto* b : DoneBtn) {
        b->interactable = usable;
        Tint(b, tint);
    }
}

void AgePopup::Start() {
    for (auto* b : AnswerButton) Tint(b, engine::Color{1, 1, 1, 1});
    SetDone(false, engine::Color{1, 1, 1, 0.5f});
    if (!TextMsgs.empty() && msg.empty()) msg = TextMsgs.front()->text;
}

void AgePopup::OnAnswer(engine::Button* button) {
    for (auto* b : AgeButtons) Tint(b, engine::Color{1, 1, 1, 1});
    for (auto* b : AnswerButton) Tint(b, engine::Color{1, 1, 1, 1});
    auto* label = button->node()->Find("Label");
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    correct = text && text->text == "8";
    Tint(button, engine::Color{0.6f, 0.6f, 0.6f, 1});
    answerSelected = button;
    if (!correct) SetDone(false, engine::Color{1, 0.3f, 0.3f, 1});
}

void AgePopup::OnAge(int age) {
    if (answerSelected || correct) {
        mAge = age;
        for (std::size_t i = 0; i < AgeButtons.size(); ++i)
            Tint(AgeButtons[i], i < ageValues.size() && ageValues[i] == age ? engine::Color{0.6f, 0.6f, 0.6f, 1}
                                                                            : engine::Color{1, 1, 1, 1});
        if (correct) {
            if (answerSelected) Tint(answerSelected, engine::Color{0.4f, 1, 0.4f, 1});
            SetDone(true, engine::Color{1, 1, 1, 1});
        } else {
            // Wrong sum: done stays shut and the answer is cleared (the age is kept).
            SetDone(false, engine::Color{1, 0.3f, 0.3f, 1});
            for (auto* b : AnswerButton) Tint(b, engine::Color{1, 1, 1, 1});
            answerSelected = nullptr;
        }
        return;
    }
    for (auto* t : TextMsgs) t->text = kQuestion;
    for (auto* b : AnswerButton) b->node()->localScale = {1.5f, 1.5f};
    questionLeft_ = 1.0f;
}

void AgePopup::Update() {
    if (questionLeft_ <= 0) return;
    questionLeft_ -= static_cast<float>(engine().time().unscaledDeltaTime);
    if (questionLeft_ > 0) return;
    for (auto* t : TextMsgs) t->text = msg;
    for (auto* b : AnswerButton) b->node()->localScale = {1, 1};
}

void AgePopup::OnDone() {
    if (mAge <= 0 || !correct) return;
    engine().settings().SetInt("USERAGE", mAge);
    (void)engine().settings().Save();
    AnimateHide();
    if (onDone) onDone();
}

AgePopup* BuildAgePopup(Node* canvas) {
    const Theme& theme = Theme::Current();
    PopupLayout layout = BuildPopupLayout(canvas, "AgeGate", {940, 1180});
    auto* popup = layout.root->AddComponent<AgePopup>();
    popup->target = layout.frame;
    layout.title->text = "YOUR AGE";
    layout.message->text = "Tap the answer, then your age";
    layout.message->fontSize = 40;
    layout.message->node()->SetRect({0, 380}, {800, 90});
    popup->TextMsgs.push_back(layout.message);
    popup->msg = layout.message->text;
    AddLabel(layout.frame, "Sum", "4 + 4 = ?", 56, theme.Color("textDark"), FontRole::Display, {0, 260}, {600, 80});
    const char* answers[3] = {"6", "8", "9"};
    for (int i = 0; i < 3; ++i) {
        auto* b = AddButton(layout.frame, std::string("Answer") + answers[i], answers[i], ButtonStyle::Round,
                            {-220.0f + 220.0f * i, 130}, {150, 150});
        b->AddListener([popup, b] { popup->OnAnswer(b); });
        popup->AnswerButton.push_back(b);
    }
    struct Age {
        const char* label;
        int age;
    } ages[4] = {{"UNDER 13", 10}, {"13 TO 15", 14}, {"16 TO 17", 16}, {"18 OR OLDER", 18}};
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 == 0 ? -200.0f : 200.0f, y = i < 2 ? -60.0f : -200.0f;
        const int age = ages[i].age;
        auto* b = AddButton(layout.frame, "Age" + std::to_string(age), ages[i].label, ButtonStyle::Secondary, {x, y}, {380, 116});
        b->AddListener([popup, age] { popup->OnAge(age); });
        popup->AgeButtons.push_back(b);
        popup->ageValues.push_back(age);
    }
    auto* done = AddButton(layout.frame, "Done", "DONE", ButtonStyle::Primary, {0, -400}, {460, 124});
    done->AddListener([popup] { popup->OnDone(); });
    popup->DoneBtn.push_back(done);
    popup->Start();
    layout.root->SetActive(false);
    return popup;
}

}  // namespace ludo
