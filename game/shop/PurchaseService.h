#pragma once

// Buying from the store, and granting what was bought exactly once.
//
// A purchase the store confirmed is first written to the device ("PENDING_PURCHASES", local, in
// one save with nothing else), then its receipt goes to the backend, which verifies the store's
// signature and records it for the account. Only a verified purchase is granted: gems, coins or ad
// removal, in one save with its transaction id joining "GRANTED_PURCHASES" (user data, so it
// travels with the account) and leaving the pending list. A transaction already granted grants
// nothing. So a run killed after the store confirmed is granted at the next start (Initialize
// resumes the pending list), once; a cancelled, failed or refused purchase changes no balance.
//
// Restore asks the backend for every purchase of the account and grants the ones not granted yet;
// ad removal is set again whatever its record says. That is what brings a bought ad removal (and
// a pack whose grant was cut short) back after a log-out, a reinstall or on a second device.

#include <functional>
#include <string>
#include <vector>

#include "game/account/PlayerData.h"
#include "game/core/config/Config.h"
#include "services/backend/BackendService.h"
#include "services/store/StoreService.h"

namespace ludo {

class PurchaseService {
public:
    using Success = std::function<void()>;
    using Error = std::function<void(const std::string& message)>;

    static constexpr std::string_view kPendingKey = "PENDING_PURCHASES";
    static constexpr std::string_view kGrantedKey = StoredKeys::GRANTED_PURCHASES_KEY;

    // None of the pointers is owned; store or backend null: purchases answer "not initialized".
    PurchaseService(PlayerData& player, const Config* config, services::StoreService* store,
                    services::BackendService* backend);
    ~PurchaseService();

    // The service of the running menu, while it lives (null otherwise).
    static PurchaseService* instance;

    // Registers the catalogue's products with the store, then grants what waits: the pending
    // purchases (verified first) and, when logged in, the account's recorded ones. done (may be
    // empty) runs when that has finished, with how many grants it made.
    void Initialize(std::function<void(int granted)> done = {});

    // Buys a product of the catalogue. success runs once the grant is made; error with the
    // reason otherwise (also when the purchase waits for the backend). The player hears the
    // outcome through RequestAlertPopup. A new purchase replaces the pending actions.
    void Purchase(const std::string& productId, Success success, Error error);
    void RestorePurchases(Success success, Error error);
    // The store's price text when it has one, else the catalogue's.
    std::string GetPrice(const std::string& productId) const;

    // Grants a verified purchase once per transaction; false when it was granted before or the
    // product is not in the catalogue (then nothing changes).
    bool GiveProduct(const std::string& productId, const std::string& transactionId, bool announce = true);

    bool initialized() const { return initialized_; }
    std::vector<std::string> Granted() const;
    std::vector<services::Purchase> Pending() const;

private:
    const InAppItem* Find(const std::string& productId) const;
    void SavePending(const std::vector<services::Purchase>& pending);
    void AddPending(const services::Purchase& purchase);
    void DropPending(const std::string& transactionId);
    // Verifies with the backend and grants; done(status, granted).
    void Verify(const services::Purchase& purchase, std::function<void(engine::Status, bool)> done);
    void Fail(const std::string& reason);
    void ResumeAll(std::vector<services::Purchase> pending, int granted, std::function<void(int)> done);

    PlayerData& player_;
    const Config* config_;
    services::StoreService* store_;
    services::BackendService* backend_;
    bool initialized_ = false;
    bool busy_ = false;  // a store sheet is open
    Success success_;
    Error error_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo
