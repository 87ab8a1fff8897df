#pragma once

// What the player sees of the stand-in ads, and the age question.
//
// FullScreenAdStandIn: an app-open ad or interstitial, labelled as a stand-in, that shows for its
// time and then can be closed. AgePopup: the age with a small sum to check it is asked by a person
// ("How Much is 4+4"), asked once and stored under the local "USERAGE".

#include <vector>

#include "engine/core/Components.h"
#include "game/ads/AdsManager.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

class FullScreenAdStandIn : public BasePopup {
public:
    engine::Text* title = nullptr;
    engine::Text* countdown = nullptr;
    engine::Node* closeButton = nullptr;
    float showSeconds = 5.0f;

    void Present(services::AdKind kind, bool childDirected, AdsManager::Action closed);
    void Close();
    void Update() override;

private:
    AdsManager::Action closed_;
    float left_ = 0;
};

class AgePopup : public BasePopup {
public:
    std::vector<engine::Button*> AnswerButton;
    std::vector<engine::Button*> AgeButtons;
    std::vector<int> ageValues;  // the age each age button stands for
    std::vector<engine::Button*> DoneBtn;
    std::vector<engine::Text*> TextMsgs;
    bool correct = false;
    engine::Button* answerSelected = nullptr;
    std::string msg;
    int mAge = -1;
    std::function<void()> onDone;  // after the age is stored

    static int UserAge(engine::SettingsStore& settings);
    static bool Succeeded(engine::SettingsStore& settings) { return UserAge(settings) > 0; }

    void Start();
    void OnAnswer(engine::Button* button);
    void OnAge(int age);
    void OnDone();
    void Update() override;

private:
    void SetDone(bool usable, engine::Color tint);
    void Tint(engine::Button* b, engine::Color c);
    float questionLeft_ = 0;
};

// On an ad canvas: the full-screen stand-in (registered as the ads' presenter) and the age popup.
FullScreenAdStandIn* BuildFullScreenAdStandIn(engine::Node* canvas, AdsManager* ads);
AgePopup* BuildAgePopup(engine::Node* canvas);

}  // namespace ludo
