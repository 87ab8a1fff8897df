#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/settings/SettingsStore.h"
#include "engine/time/WallClock.h"
#include "game/account/StoredKeys.h"
#include "game/account/UserDataUpload.h"
#include "game/account/login/PlayGamesController.h"
#include "game/account/login/PushManager.h"
#include "game/core/state/GameManager.h"
#include "services/Services.h"
#include "services/identity/IdentityProvider.h"

namespace ludo {

// The player's session with the backend for the whole run: every login kind, the steps after a
// login (display name, first-login defaults, the own data, presence, the menu), the upload of the
// player's data, presence while the app runs, and the log-out. Lives outside every scene (the app
// owns it and hands it to the screens that need it); steps itself once a frame.
class BackendManager {
public:
    // `secrets`: the device's protected store (the device secret, the e-mail password).
    BackendManager(engine::Engine& engine, services::Services services, engine::SettingsStore& secrets,
                   GameManager& state, const engine::WallClock& clock);
    ~BackendManager();
    BackendManager(const BackendManager&) = delete;
    BackendManager& operator=(const BackendManager&) = delete;

    services::BackendService* backend() const { return services_.backend; }
    const services::Services& services() const { return services_; }
    UserDataUpload* upload() { return upload_.get(); }
    GameManager& state() { return state_; }
    PushManager& push() { return push_; }
    PlayGamesController& achievements() { return games_; }

    std::string BackendId;  // the account of the current login; "" before one

    // Guest login with the device id and the device's secret (made on first use).
    void Login();
    void LoginWithEmailAccount(const std::string& email, const std::string& password);
    void RegisterNewAccountWithID(const std::string& email, const std::string& password, const std::string& nickname);
    void ResetPassword(const std::string& email);
    // provider "facebook", "apple" or "google"; token: the identity provider's signed token.
    void LoginWithIdentity(const std::string& provider, const std::string& token);
    // Signs in at the identity provider as `who`, then logs in with its token; `refused` gets the
    // provider's refusal (the dialog shows it). The identity is kept so the next start resumes.
    void SignInWithProvider(const std::string& provider, const services::Identity& who,
                            std::function<void(const std::string&)> refused);
    // The next start's sign-in with the stored identity; false when none is stored.
    bool ResumeWithProvider(const std::string& provider);
    // The identity the last login with `provider` used; subject "" when none.
    services::Identity StoredIdentity(const std::string& provider) const;
    // Ends the login and restarts the app; the hard form forgets every local setting too.
    void LogOutRestart(bool soft);
    // The server no longer knows this device's session (expired, or ended elsewhere): the app
    // restarts, the login screen resumes the same login, and what waits for the upload goes up
    // with the new session. Nothing of the player's data is dropped.
    void SessionEnded();

    // The start-up and leaving steps that need the backend (StartupHooks): app-open analytics, the
    // exit popup's upload and its offline report.
    void InstallStartupHooks();

    // Uploads what waits, then calls done (when the game is offline, nothing and never).
    void UpdateLiveUserData(std::function<void()> done);
    // A server function with text parameters; failures are logged.
    void CallServerFunction(const std::string& name, const std::map<std::string, std::string>& params);

    // The seconds between two uploads and presence broadcasts while logged in.
    double refreshSeconds = 180;
    // Called when the menu is about to load after a login (the robot waits for it).
    std::function<void()> onLoggedIn;

    static constexpr std::string_view kDeviceSecretKey = "DEVICE_SECRET";
    static constexpr std::string_view kLastBroadcastKey = "SendOnlineNotificationToAllFriends";
    // The e-mail login's password from the protected store, "" when none.
    std::string StoredPassword() const { return secrets_.GetString(StoredKeys::PASSWORD_KEY); }
    // "Guest_" and six digits drawn from 0 to 8; the stored name when the device has one.
    std::string CreateGuestName();
    // The own data the backend answered after a login, merged with what waits on this device.
    void LoadAfterLogin(const services::UserData& fromBackend);

private:
    void OnFrame();
    std::string DeviceSecret();
    // The steps every successful login shares; `fresh` for a newly created account.
    void AfterLogin(const std::string& method, bool fresh, std::function<void()> beforeDefaults = {});
    void CheckIfFirstTitleLogin(const std::string& accountId);
    void UpdateDisplayName();
    void RequestRoomToken();
    void LoginFailed(const std::string& title, const engine::Status& status);
    void SetLoginType(std::string_view type);
    // "PLAYER_ONLINE" = "TRUE"; at login also the broadcast to friends (a visible notification
    // when the last one is more than 6 hours old, else the silent status).
    void ReportOnline(bool atLogin);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    engine::Engine& engine_;
    services::Services services_;
    engine::SettingsStore& secrets_;
    GameManager& state_;
    const engine::WallClock& clock_;
    std::unique_ptr<UserDataUpload> upload_;
    PushManager push_;
    PlayGamesController games_;
    std::mt19937 random_{std::random_device{}()};
    double nextRefresh_ = -1;    std::string pendingFacebookId_, pendingName_;  // from the identity dialog, for the login's answer
};

}  // namespace ludo
