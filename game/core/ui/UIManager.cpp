/*
 * Keeps a single manager alive across scenes, passes state changes through a signal to its own
 * handler, and owns the character model on display.
 */
#include "game/core/ui/UIManager.h"

#include "engine/core/Engine.h"

namespace ludo {

void UIManager::Awake() {
    if (instance_ && instance_ != this) {
        // Makes Start() return early, so a duplicate neither connects to the signal nor creates a
        // second model.
        duplicate_ = true;
        node()->Destroy();
        return;
    }
    instance_ = this;
    engine().DontDestroyOnLoad(node());
}

void UIManager::Start() {
    if (duplicate_) return;
    OnStateChange.Connect(this, [this](State s) { HandleState(s); });
    if (engine::Node* model = engine().Instantiate(kCharacterResource, node())) {
        model->SetName("Character 3");
        model->localScale = {1, 1, 1};
        model->SetLocalPosition({0, 0, 0});
        model->localEulerAngles = {};
        SetCurrentActiveCharacter(model);
    }
}

void UIManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the surviving instance.
    if (instance_ == this) instance_ = nullptr;
}

void UIManager::SetCurrState(State s) {
    // Stored before the signal goes out, so listeners that call CurrState() see the new value.
    state_ = s;
    OnStateChange.Emit(s);
}

void UIManager::HandleState(State s) {
    if (s == State::MainMenu && mainMenu) mainMenu->SetActive(true);
    if (s == State::CharacterSelect && characterSelect) characterSelect->SetActive(true);
}

void UIManager::SetCurrentActiveCharacter(engine::Node* model) {
    if (character_ && character_ != model) engine().DestroyImmediate(character_);
    character_ = model;
}

}  // namespace ludo
