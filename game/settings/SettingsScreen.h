#pragma once

// The settings popup (RequestSettings, from the menu's top row, the wallet bar and the match's
// menu): six switches kept in the device's store and applied at once, the account row of the
// login kind, the links, the version and the player's id.
//
// Switch keys, value forms and defaults (a missing key shows as noted):
//   "SOUND_VOLUME"  float 1.0 / 0.0, missing on  (every game sound's volume)
//   "MUSIC_VOLUME"  float 1.0 / 0.0, missing on  (the menu's music)
//   "NOTIFICATIONS" int 1 / 0,      missing on  (the fortune wheel's reminder)
//   "VIBRATION"     int 1 / 0,      missing off (the dice at the start of a person's turn)
//   "FRIEND_REQUEST" int 1 / 0,     missing on  (in-match friend requests: 0 blocks them)
//   "PRIVATE_ROOM"  int 1 / 0,      missing on  (private-room invitations: 0 blocks them)
// A switch writes its key when it changes and the store is saved at once, so the value survives a
// kill as well as a restart.

#include <functional>
#include <string>

#include "engine/core/Components.h"
#include "game/core/state/GameManager.h"
#include "game/core/ui/BasePopup.h"

namespace ludo {

// The addresses the link buttons open (the client configuration's "links").
struct SettingsLinks {
    std::string support;
    std::string privacy;    // the privacy page; the terms button opens it too
    std::string storePage;  // the store's page of this app; "{0}" stands for the application id
    std::string moreGames;  // the store's page of the maker's games
    std::string appId;
};

// What the account rows do; unset ones do nothing.
struct AccountActions {
    std::function<void()> logOut;           // forgets the login and every local setting, restarts
    std::function<void()> connectFacebook;  // the Facebook sign-in, which moves to that account
    std::function<std::string()> backendId;  // the current account's id
};

struct SettingSwitch {
    const char* key;
    bool isFloat;
    bool onWhenMissing;
};

class SettingsScreen : public BasePopup {
public:
    explicit SettingsScreen(GameManager& state = GameManager::Instance()) : state_(state) {}

    static constexpr int kSwitches = 6;
    // In the order of the rows: sound, music, notifications, vibration, friend requests, private rooms.
    static const SettingSwitch kSwitchKeys[kSwitches];

    engine::Toggle* toggles[kSwitches] = {};
    engine::Button *BtnMoreGames = nullptr, *BtnRate = nullptr, *BtnTnC = nullptr, *BtnPrivacy = nullptr,
                   *BtnSupport = nullptr;
    engine::Node *fbLogin = nullptr, *guestLogin = nullptr, *emailLogin = nullptr, *appleLogin = nullptr;
    engine::Text *fbLoginText = nullptr, *guestLoginText = nullptr, *emailLoginText = nullptr, *appleText = nullptr;
    engine::Text* gameVersionText = nullptr;
    engine::Text* userIdText = nullptr;
    engine::Node* MainMenuLoading = nullptr;
    engine::Node* offlineNote = nullptr;  // in place of the account rows while offline
    std::string buildVersion = "1.4", buildCode = "1";
    SettingsLinks links;
    AccountActions account;

    // Whether a switch is on as the store holds it.
    static bool IsOn(engine::SettingsStore& store, int index);

    void Subscribe() override;
    void Unsubscribe() override;
    void OnStartShowing() override;
    void OnFinishHiding() override;
    void OnUpdateUI();
    void OnBack();
    void OnFbSignIn();
    void OnAppleSignIn();
    void OnGuestSignIn();
    void OnEmailSignIn();
    void OnOpenSuport();
    void OnOpenPrivacy();
    void OnOpenTnC();
    void OnOpenRate();
    void OnOpenMoreGames();

private:
    void Open();
    void OnSwitch(int index, bool on);
    void SwitchUser();
    GameManager& state_;
    bool handlersAttached_ = false;
};

SettingsScreen* BuildSettingsScreen(engine::Node* canvas, GameManager& state, SettingsLinks links,
                                    AccountActions account);

}  // namespace ludo
