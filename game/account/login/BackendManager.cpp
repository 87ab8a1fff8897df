#include "game/account/login/BackendManager.h"

#include "game/account/PlayerNameRule.h"

#include <spdlog/spdlog.h>

#include <charconv>

#include <nlohmann/json.hpp>

#include "game/account/StoredKeys.h"
#include "game/account/login/EmailRule.h"
#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/startup/StartupHooks.h"
#include "game/core/ui/Events.h"
#include "services/ads/AdNetwork.h"
#include "services/analytics/AnalyticsService.h"
#include "services/backend/BackendService.h"
#include "services/store/StoreService.h"

namespace ludo {

using engine::Status;

BackendManager::BackendManager(engine::Engine& engine, services::Services services, engine::SettingsStore& secrets,
                               GameManager& state, const engine::WallClock& clock)
    : engine_(engine), services_(services), secrets_(secrets), state_(state), clock_(clock),
      push_(engine, services, state),
      games_(services.gameServices) {
    if (Status loaded = games_.Load(engine_.options().assetsRoot / "data" / "achievements.json"); !loaded.ok())
        spdlog::warn("The achievements table is not read, no achievement is reported: {}", loaded.ToString());
    games_.Install();
    state_.PlayerData.AttachStores(&engine_.settings(), &secrets_);
    if (services_.backend) {
        upload_ = std::make_unique<UserDataUpload>(*services_.backend, state_.PlayerData);
        upload_->SetCanSend([this] {
            return state_.IsConnected() && !state_.OfflineMode && services_.backend->loggedIn();
        });
        // A spin changes hands: it goes up at once rather than with the next periodic pass.
        PlayerData::hooks().spinsChanged = [this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) UpdateLiveUserData({});
        };
    }
    engine_.onFrame.Connect(this, [this] { OnFrame(); });
}

BackendManager::~BackendManager() {
    *alive_ = false;
    engine_.onFrame.Disconnect(this);
}

void BackendManager::OnFrame() {
    const double now = engine_.time().unscaledTime;
    if (!upload_) return;
    // The central state may have been replaced (a login's data, a log-out): follow it.
    upload_->SetPlayerData(state_.PlayerData);
    if (!state_.PlayerData.localStore()) state_.PlayerData.AttachStores(&engine_.settings(), &secrets_);
    upload_->Tick(now);
    if (nextRefresh_ >= 0 && now >= nextRefresh_ && !upload_->running()) {
        nextRefresh_ = -1;
        ReportOnline(false);
        UpdateLiveUserData([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.lock()) nextRefresh_ = engine_.time().unscaledTime + refreshSeconds;
        });
    }
}

std::string BackendManager::DeviceSecret() {
    std::string secret = secrets_.GetString(kDeviceSecretKey);
    if (secret.size() >= 32) return secret;
    // 256 random bits, made once per device; the device id alone must not open the account.
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    secret.clear();
    for (int i = 0; i < 64; ++i) secret += kHex[device() & 15u];
    secrets_.SetString(kDeviceSecretKey, secret);
    if (Status saved = secrets_.Save(); !saved.ok())
        spdlog::warn("The device secret is not saved yet: {}", saved.ToString());
    return secret;
}

std::string BackendManager::CreateGuestName() {
    if (engine_.settings().HasKey(StoredKeys::PLAYER_NAME_KEY)) {
        std::string stored = engine_.settings().GetString(StoredKeys::PLAYER_NAME_KEY);
        if (stored.size() > 2 && !names::Problem(stored)) return stored;
    }
    std::uniform_int_distribution<int> digit(0, 8);
    std::string name = "Guest_";
    for (int i = 0; i < 6; ++i) name += static_cast<char>('0' + digit(random_));
    state_.PlayerData.SetPlayerName(name);
    return name;
}

void BackendManager::SetLoginType(std::string_view type) {
    engine_.settings().SetString(StoredKeys::LOGIN_TYPE_KEY, type);
    (void)engine_.settings().Save();
}

void BackendManager::LoginFailed(const std::string& title, const Status& status) {
    spdlog::warn("{}: {}", title, status.ToString());
    Events::RequestErrorPopup.Call(title, status.message(), [this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.lock()) return;
        // The device id and the stored data stay: the next guest login reaches the same account.
        SetLoginType("NONE");
        state_.RestartForConnectionRefresh();
    });
}

void BackendManager::Login() {
    if (!services_.backend) return;
    const std::string customId = [&] {
        std::string fromData = state_.PlayerData.data.contains(StoredKeys::UNIQUE_IDENTIFIER_KEY)
                                   ? state_.PlayerData.GetKeyValue(StoredKeys::UNIQUE_IDENTIFIER_KEY)
                                   : std::string();
        return fromData.empty() ? Config::GetIniqueId(engine_.settings(), clock_) : fromData;
    }();
    services_.backend->LoginWithCustomId(
        customId, DeviceSecret(), true,
        [this, alive = std::weak_ptr<bool>(alive_)](engine::StatusOr<services::LoginResult> result) {
            if (!alive.lock()) return;
            if (!result.ok()) return LoginFailed("Logging Error!", result.status());
            BackendId = result->accountId;
            spdlog::info("Guest login: account {}{}", BackendId, result->newlyCreated ? " (new account)" : "");
            AfterLogin("guest", result->newlyCreated, [this] { state_.PlayerData.SetPlayerName(CreateGuestName()); });
        });
}

void BackendManager::LoginWithEmailAccount(const std::string& email, const std::string& password) {
    if (!services_.backend) return;
    services_.backend->LoginWithEmail(
        email, password,
        [this, email, password, alive = std::weak_ptr<bool>(alive_)](engine::StatusOr<services::LoginResult> result) {
            if (!alive.lock()) return;
            if (!result.ok()) {
                spdlog::warn("Error logging in player with custom ID: {}", result.status().message());
                return Events::RequestIdLoginFailed.Call(result.status().message());
            }
            BackendId = result->accountId;
            engine_.settings().SetString(StoredKeys::EMAIL_ID_KEY, email);
            secrets_.SetString(StoredKeys::PASSWORD_KEY, password);
            (void)secrets_.Save();
            SetLoginType(StoredKeys::EMAIL_ACCOUNT_KEY);
            AfterLogin("email", result->newlyCreated);
        });
}

void BackendManager::RegisterNewAccountWithID(const std::string& email, const std::string& password,
                                              const std::string& nickname) {
    if (!services_.backend) return;
    if (!IsValidEmail(email) || password.size() < 6 || nickname.empty())
        return Events::RequestIdRegisterFailed.Call("Invalid input specified");
    // The nickname becomes the account's name: it follows the name rule, as the server requires.
    if (auto problem = names::Problem(nickname)) return Events::RequestIdRegisterFailed.Call(*problem);
    services_.backend->RegisterEmail(
        email, password, nickname,
        [this, email, password, nickname,
         alive = std::weak_ptr<bool>(alive_)](engine::StatusOr<services::LoginResult> result) {
            if (!alive.lock()) return;
            if (!result.ok()) {
                spdlog::warn("Error registering new account with email: {}", result.status().message());
                return Events::RequestIdRegisterFailed.Call(result.status().message());
            }
            BackendId = result->accountId;
            engine_.settings().SetString(StoredKeys::EMAIL_ID_KEY, email);
            secrets_.SetString(StoredKeys::PASSWORD_KEY, password);
            (void)secrets_.Save();
            SetLoginType(StoredKeys::EMAIL_ACCOUNT_KEY);
            AfterLogin("email", true, [this, nickname] {
                // The server refuses a stored name that breaks the rule (and with it the upload).
                std::string fitted = names::Fit(nickname);
                state_.PlayerData.SetPlayerName(fitted.empty() ? CreateGuestName() : fitted);
            });
        });
}

void BackendManager::ResetPassword(const std::string& email) {
    if (!services_.backend) return;
    services_.backend->SendRecoveryEmail(email, [alive = std::weak_ptr<bool>(alive_)](Status status) {
        if (!alive.lock()) return;
        if (!status.ok()) spdlog::info("Password recovery: {}", status.ToString());
        Events::RequestOnResetPassword.Call(status.ok() ? "Email sent to your address. Check your inbox"
                                                        : "Account with specified email doesn't exist");
    });
}

void BackendManager::LoginWithIdentity(const std::string& provider, const std::string& token) {
    if (!services_.backend) return;
    services_.backend->LoginWithIdentity(
        provider, token, true,
        [this, provider, alive = std::weak_ptr<bool>(alive_)](engine::StatusOr<services::LoginResult> result) {
            if (!alive.lock()) return;
            if (!result.ok()) return LoginFailed("Login Error!", result.status());
            BackendId = result->accountId;
            const bool facebook = provider == "facebook";
            SetLoginType(facebook ? StoredKeys::FACEBOOK_KEY
                                  : provider == "apple" ? StoredKeys::APPLE_KEY : StoredKeys::GOOGLE_KEY);
            AfterLogin(provider, result->newlyCreated, [this] {
                if (std::string fitted = names::Fit(pendingName_); !fitted.empty()) state_.PlayerData.SetPlayerName(fitted);
                else state_.PlayerData.SetPlayerName(CreateGuestName());
            });
            if (facebook && !pendingFacebookId_.empty())
                state_.PlayerData.UpdateOrAddUserData(StoredKeys::FACEBOOK_ID_KEY, pendingFacebookId_);
            if (facebook && result->newlyCreated) state_.PlayerData.SetAvatarIndex(-1);
        });
}

services::Identity BackendManager::StoredIdentity(const std::string& provider) const {
    auto j = nlohmann::json::parse(engine_.settings().GetString("IDENTITY_" + provider, "{}"), nullptr, false);
    if (!j.is_object()) return {};
    return {j.value("subject", ""), j.value("name", ""), j.value("email", "")};
}

void BackendManager::SignInWithProvider(const std::string& provider, const services::Identity& who,
                                        std::function<void(const std::string&)> refused) {
    if (!services_.identity) return refused("This sign-in is not available");
    if (provider == "facebook" && state_.PlayerData.GetKeyValue(StoredKeys::FACEBOOK_ID_KEY).empty())
        games_.IncrementAchievement("achievement_facebook_champ", 1);
    services_.identity->SignIn(provider, who, [this, provider, who, refused = std::move(refused),
                                               alive = std::weak_ptr<bool>(alive_)](engine::StatusOr<std::string> token) {
        if (!alive.lock()) return;
        if (!token.ok()) {
            spdlog::warn("{} sign-in: {}", provider, token.status().ToString());
            return refused(token.status().message());
        }
        // The identity, never the token (it expires in minutes): the next start signs in afresh.
        engine_.settings().SetString("IDENTITY_" + provider,
                                     nlohmann::json{{"subject", who.subject}, {"name", who.name}, {"email", who.email}}.dump());
        (void)engine_.settings().Save();
        if (provider == "facebook") pendingFacebookId_ = who.subject;
        pendingName_ = who.name;
        LoginWithIdentity(provider, *token);
    });
}

bool BackendManager::ResumeWithProvider(const std::string& provider) {
    services::Identity who = StoredIdentity(provider);
    if (who.subject.empty()) return false;
    SignInWithProvider(provider, who, [this](const std::string& problem) {
        LoginFailed("Login Error!", Status::Unavailable(problem));
    });
    return true;
}

void BackendManager::AfterLogin(const std::string& method, bool fresh, std::function<void()> beforeDefaults) {
    if (services_.analytics) services_.analytics->LogEvent("login", {{"method", method}});
    if (fresh) {
        if (beforeDefaults) beforeDefaults();
        state_.PlayerData.InitialUserData(clock_.UtcTicks());
    } else {
        CheckIfFirstTitleLogin(BackendId);
    }
    // The login type goes with the player's data: the other devices of a room take a record
    // without it for no person, and would never seat this player.
    const std::string type = engine_.settings().GetString(StoredKeys::LOGIN_TYPE_KEY, "NONE");
    if (type != "NONE" && !type.empty() &&
        (!state_.PlayerData.data.contains(StoredKeys::LOGIN_TYPE_KEY) ||
         state_.PlayerData.GetKeyValue(StoredKeys::LOGIN_TYPE_KEY) != type))
        state_.PlayerData.SetLoginType(type);
    UpdateDisplayName();
    RequestRoomToken();
}

void BackendManager::CheckIfFirstTitleLogin(const std::string& accountId) {
    services_.backend->GetUserData(accountId, {}, [this, alive = std::weak_ptr<bool>(alive_)](
                                                      engine::StatusOr<services::UserData> data) {
        if (!alive.lock()) return;
        if (!data.ok()) return spdlog::warn("Data updated error {}", data.status().message());
        const bool noData = data->empty() || !data->contains(std::string(StoredKeys::PLAYER_NAME_KEY));
        if (noData && !engine_.settings().HasKey(StoredKeys::TITLE_FIRST_LOGIN_KEY)) {
            spdlog::info("First login for this title. Set initial data");
            state_.PlayerData.InitialUserData(clock_.UtcTicks());
        }
    });
}

void BackendManager::UpdateDisplayName() {
    std::string name = state_.PlayerData.PlayerName();
    if (name.empty()) return;
    // A name kept from before the name rule is fitted to it: the server refuses every upload that
    // carries a name breaking it.
    if (names::Problem(name)) {
        std::string fitted = names::Fit(name);
        name = fitted.empty() ? CreateGuestName() : fitted;
        state_.PlayerData.SetPlayerName(name);
    }
    services_.backend->SetDisplayName(name, [](Status status) {
        if (!status.ok()) spdlog::info("Title Display name updated error: {}", status.ToString());
    });
}

void BackendManager::ReportOnline(bool atLogin) {
    if (!services_.backend || !services_.backend->loggedIn() || !state_.IsConnected()) return;
    nlohmann::json online = {{"keyName", "PLAYER_ONLINE"}, {"valueString", "TRUE"}};
    services_.backend->CallFunction("UpdateUserData", online.dump(), [this, atLogin, alive = std::weak_ptr<bool>(alive_)](
                                                                        engine::StatusOr<std::string> r) {
        if (!alive.lock()) return;
        if (!r.ok()) return spdlog::warn("Presence: {}", r.status().ToString());
        if (!atLogin) return push_.LoadFriendList();
        const std::int64_t now = clock_.LocalTicks();
        const std::string stored = engine_.settings().GetString(kLastBroadcastKey);
        std::int64_t last = now;  // never broadcast on this device: the silent status first
        if (auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), last);
            ec != std::errc() || end != stored.data() + stored.size())
            last = now;
        const bool notify = now - last > 6LL * 3600 * engine::kTicksPerSecond;
        const std::string name = state_.PlayerData.PlayerName();
        nlohmann::json params = {{"Title", "Friend Online"},
                                 {"Body", name + " is Online.Why not Challenge " + name + " at Brenwick?"}};
        const char* function = notify ? "SendOnlineNotificationToAllFriends" : "SendOnlineStatusToAllFriends";
        services_.backend->CallFunction(function, params.dump(), [this, now, alive](engine::StatusOr<std::string> sent) {
            if (!alive.lock()) return;
            if (!sent.ok()) return spdlog::warn("Presence broadcast: {}", sent.status().ToString());
            engine_.settings().SetString(kLastBroadcastKey, std::to_string(now));
            (void)engine_.settings().Save();
        });
    });
}

void BackendManager::RequestRoomToken() {
    services_.backend->GetRoomToken([](engine::StatusOr<std::string> token) {
        if (!token.ok()) spdlog::warn("{}", token.status().message());
    });
    ReportOnline(true);
    services_.backend->GetUserData("", {}, [this, alive = std::weak_ptr<bool>(alive_)](
                                               engine::StatusOr<services::UserData> data) {
        if (!alive.lock()) return;
        if (!data.ok()) {
            // Without its own data the menu would show another player: the login ends as the
            // other failed logins do, and the player starts again.
            return LoginFailed("Logging Error!", data.status());
        }
        LoadAfterLogin(*data);
        state_.isLogedIn = true;
        push_.Start();
        UpdateLiveUserData([this, alive] {
            if (alive.lock()) nextRefresh_ = engine_.time().unscaledTime + refreshSeconds;
        });
        if (onLoggedIn) onLoggedIn();
        Events::RequestLoading.Call(1);
    });
}

void BackendManager::LoadAfterLogin(const services::UserData& fromBackend) {
    engine::SettingsStore& local = engine_.settings();
    const auto waiting = state_.PlayerData.WaitingKeys();
    auto isWaiting = [&](const std::string& key) {
        return std::find(waiting.begin(), waiting.end(), key) != waiting.end();
    };
    if (!fromBackend.empty() && fromBackend.contains(std::string(StoredKeys::PLAYER_NAME_KEY))) {
        UserData records;
        for (const auto& [key, value] : fromBackend) records[key].Value = value;
        // What this device changed and has not uploaded yet is newer than the backend's copy;
        // for every other key the backend's value is the newest and becomes the local copy too.
        for (const auto& key : waiting) records[key].Value = state_.PlayerData.GetKeyValue(key);
        for (const auto& [key, value] : fromBackend)
            if (!isWaiting(key) && !PlayerData::IsPrivateKey(key)) local.SetString(key, value);
        ludo::PlayerData loaded(std::move(records));
        loaded.AttachStores(&local, &secrets_);
        state_.PlayerData = std::move(loaded);
        if (!fromBackend.contains(std::string(StoredKeys::PLAYER_DICE_KEY))) state_.PlayerData.SetDiceIndex(0);
        if (!fromBackend.contains(std::string(StoredKeys::PLAYER_PAWN_KEY))) state_.PlayerData.SetPawnIndex(0);
        if (!fromBackend.contains(std::string(StoredKeys::PLAYER_LEVEL_KEY))) state_.PlayerData.SetPlayerLevel(1);
        (void)local.Save();
    } else if (!engine_.settings().HasKey(StoredKeys::TITLE_FIRST_LOGIN_KEY)) {
        state_.PlayerData.InitialUserData(clock_.UtcTicks());
    }
    // The device id goes up privately, so a reinstall with the same account finds it.
    if (!state_.PlayerData.data.contains(StoredKeys::UNIQUE_IDENTIFIER_KEY) &&
        local.HasKey(StoredKeys::UNIQUE_IDENTIFIER_KEY))
        state_.PlayerData.UpdateOrAddUserData(StoredKeys::UNIQUE_IDENTIFIER_KEY,
                                              local.GetString(StoredKeys::UNIQUE_IDENTIFIER_KEY));
    if (state_.PlayerData.PlayerCountryFlag().empty() &&
        !fromBackend.contains(std::string(StoredKeys::PLAYER_COUNTRY_KEY))) {
        services_.backend->GetProfile("", [this, alive = std::weak_ptr<bool>(alive_)](
                                              engine::StatusOr<services::AccountProfile> profile) {
            if (!alive.lock()) return;
            if (!profile.ok()) return spdlog::warn("Data updated error {}", profile.status().message());
            if (!profile->countryCode.empty()) state_.PlayerData.SetPlayerCountryFlag(profile->countryCode);
        });
    }
}

void BackendManager::InstallStartupHooks() {
    auto& hooks = StartupHooks::Get();
    if (auto* store = services_.store)
        hooks.initPurchases = [store] {
            // The store's products are the catalogue's, as the platform's store knows them.
            std::vector<services::Product> products;
            if (auto* holder = StaticDataController::Instance(); holder && holder->mConfig)
                for (const InAppItem& item : holder->mConfig->InAppItems)
                    products.push_back({item.mId, item.productType == ProductType::Consumable});
            store->RegisterProducts(products, [](engine::Status s) {
                if (!s.ok()) spdlog::warn("The store's products are not registered: {}", s.ToString());
            });
        };
    if (auto* ads = services_.ads)
        hooks.initAds = [ads] {
            ads->Initialise([](engine::Status s) {
                if (!s.ok()) spdlog::warn("The ad network did not start: {}", s.ToString());
            });
        };
    if (auto* analytics = services_.analytics) hooks.logAppOpen = [analytics] { analytics->LogEvent("app_open"); };
    hooks.updateLiveUserData = [this](std::function<void()> done) { UpdateLiveUserData(std::move(done)); };
    hooks.callServerFunction = [this](const std::string& name, const std::map<std::string, std::string>& params) {
        CallServerFunction(name, params);
    };
}

void BackendManager::UpdateLiveUserData(std::function<void()> done) {
    if (!upload_ || !state_.IsConnected()) return;
    upload_->SetPlayerData(state_.PlayerData);
    upload_->Start(std::move(done));
}

void BackendManager::CallServerFunction(const std::string& name, const std::map<std::string, std::string>& params) {
    if (!services_.backend || !services_.backend->loggedIn()) return;
    nlohmann::json body = nlohmann::json::object();
    for (const auto& [key, value] : params) body[key] = value;
    services_.backend->CallFunction(name, body.dump(), [name](engine::StatusOr<std::string> result) {
        if (!result.ok()) spdlog::warn("Server function {}: {}", name, result.status().ToString());
    });
}

void BackendManager::SessionEnded() {
    spdlog::warn("The session has ended on the server; logging in again");
    state_.RestartForConnectionRefresh();
}

void BackendManager::LogOutRestart(bool soft) {
    state_.isLogedIn = false;
    nextRefresh_ = -1;
    push_.Stop();
    if (!soft) {
        if (services_.backend && services_.backend->loggedIn()) services_.backend->LogOut([](Status) {});
        BackendId.clear();
        GameManager::resetAllDataOnLogout();
        state_.PlayerData.data.clear();
        engine_.settings().DeleteAll();
        secrets_.DeleteAll();
        (void)engine_.settings().Save();
        (void)secrets_.Save();
        state_.PlayerData.AttachStores(&engine_.settings(), &secrets_);
    }
    state_.RestartForConnectionRefresh();
}

}  // namespace ludo
