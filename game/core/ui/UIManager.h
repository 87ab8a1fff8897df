#pragma once

#include <functional>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

namespace ludo {

// A small two-state switch between the main menu and the character selection. The first instance
// survives scene loads; later ones remove themselves.
class UIManager : public engine::Component {
public:
    enum class State { MainMenu = 0, CharacterSelect = 1 };
    static UIManager* Instance() { return instance_; }

    engine::Node* mainMenu = nullptr;
    engine::Node* characterSelect = nullptr;
    engine::Signal<State> OnStateChange;

    State CurrState() const { return state_; }
    void SetCurrState(State s);
    engine::Node* CurrentActiveCharacter() const { return character_; }
    // Replaces the model, destroying the previous one first.
    void SetCurrentActiveCharacter(engine::Node* model);

    static constexpr const char* kCharacterResource = "Prefabs/Players/Cube3";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HandleState(State s);
    static inline UIManager* instance_ = nullptr;
    State state_ = State::MainMenu;
    engine::Node* character_ = nullptr;
    bool duplicate_ = false;
};

}  // namespace ludo
