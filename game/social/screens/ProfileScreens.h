#pragma once

// The profiles: the own full profile (RequestPlayerProfile) with its statistics and the avatar and
// frame cards, where locked ones are bought with gems (RequestItemLocked); the name editor
// (RequestNameChange), whose name is checked here and on the server; and the short profile of any
// player (RequestPlayerInfo with an account id), read from the backend or, for a computer seat,
// from the match's opponents.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Components.h"
#include "game/core/config/Config.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/BasePopup.h"
#include "game/core/ui/Events.h"
#include "game/social/Profiles.h"
#include "services/backend/BackendService.h"

namespace ludo {

// The texts and pictures both profile popups show.
struct ProfileView {
    engine::Image* avatar = nullptr;
    engine::Image* frame = nullptr;
    engine::Image* flag = nullptr;
    engine::Text* name = nullptr;
    engine::Text* id = nullptr;
    engine::Text* rank = nullptr;
    engine::Text* level = nullptr;
    engine::Text* progress = nullptr;
    engine::Node* progressFill = nullptr;
    engine::Text* earnings = nullptr;
    engine::Text* gamesWon = nullptr;
    engine::Text* winRate = nullptr;
    engine::Text* twoWins = nullptr;
    engine::Text* fourWins = nullptr;
    engine::Text* worldRank = nullptr;
    engine::Text* countryRank = nullptr;
    engine::Image* diceIcon = nullptr;
    engine::Text* diceName = nullptr;      // "<name> · <tier>"
    std::vector<engine::Image*> sideBars;  // one per side, filled to its probability
    engine::Image* pawnIcon = nullptr;
    engine::Text* pawnName = nullptr;

    void Fill(const Config* config, const profiles::PlayerStats& stats, int totalWins, bool bot,
              const PlayerData& local) const;
};

class PlayerProfileController : public BasePopup {
public:
    PlayerProfileController(GameManager& state, const Config* config) : state_(state), config_(config) {}

    ProfileView view;
    engine::Node* avatarGrid = nullptr;
    engine::Node* frameGrid = nullptr;
    engine::Node* lockedPanel = nullptr;
    engine::Image* lockedAvatar = nullptr;
    engine::Image* lockedFrame = nullptr;
    engine::Text* lockedItem = nullptr;
    engine::Text* lockedPrice = nullptr;
    int avatarPrice = 20;
    int framePrice = 15;

    struct Card {
        profiles::ItemKind kind;
        int id = 0;
        engine::Node* node = nullptr;
        engine::Node* lock = nullptr;
        engine::Node* selected = nullptr;
    };
    std::vector<Card> cards;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override;
    void Refresh();
    // A card tapped: an owned one is put in use, a locked one offers itself for gems.
    void OnCard(profiles::ItemKind kind, int id);
    void OnItemLocked(int kind, int id, int price);
    // The locked panel's button: buys the item it shows.
    void Unlock();

private:
    void OnRequest() { AnimateShow(); }
    GameManager& state_;
    const Config* config_;
    int lockedKind_ = 0, lockedId_ = 0, lockedPriceValue_ = 0;
};

class EditProfileController : public BasePopup {
public:
    EditProfileController(GameManager& state, services::BackendService* backend) : state_(state), backend_(backend) {}

    engine::TextInput* input = nullptr;
    engine::Text* error = nullptr;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    // Keeps the name when it follows the rule (and tells the server); shows why not otherwise.
    bool Save();

private:
    void OnRequest() { AnimateShow(); }
    GameManager& state_;
    services::BackendService* backend_;
};

class PlayerProfileInfo : public BasePopup {
public:
    PlayerProfileInfo(GameManager& state, const Config* config, services::BackendService* backend)
        : state_(state), config_(config), backend_(backend) {}

    ProfileView view;
    engine::Node* loading = nullptr;
    engine::Node* content = nullptr;
    std::string mUserId;

    void Subscribe() override;
    void Unsubscribe() override;
    void OnRequest(std::string accountId);
    void OnStartShowing() override;

private:
    engine::Task FillAfter(double seconds, profiles::PlayerStats stats, bool bot, unsigned serial);
    void Fail();
    GameManager& state_;
    const Config* config_;
    services::BackendService* backend_;
    unsigned serial_ = 0;
};

// The local player's picture widget: avatar in its frame, level and name, kept current through
// RequestProfileUpdateUI; its tap opens the full profile.
class ProfilePictureController : public Base {
public:
    ProfilePictureController(GameManager& state, const Config* config) : state_(state), config_(config) {}

    engine::Image* avatar = nullptr;
    engine::Image* frame = nullptr;
    engine::Text* level = nullptr;
    engine::Text* name = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
    void OnOpenProfile() { Events::RequestPlayerProfile.Call(); }

private:
    GameManager& state_;
    const Config* config_;
};

// The three popups under canvas ("PlayerProfile", "EditProfile", "PlayerInfo").
void BuildProfileScreens(engine::Node* canvas, GameManager& state, const Config* config,
                         services::BackendService* backend);

}  // namespace ludo
