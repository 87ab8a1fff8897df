#pragma once

// The local stand-in for the platform store until a real one plugs in. A purchase asks the
// player through a store sheet (the game's, handed in as `sheet`; without one the sheet answers
// at once as the failure mode says), and a confirmed purchase comes with a receipt signed by the
// key the store shares with ludo-server, as a real store signs with its own. Ad removal is a
// non-consumable: buying it again hands back the first purchase, as real stores do.

#include <functional>
#include <map>
#include <string>

#include "services/store/StoreService.h"

namespace ludo::services {

// How the stand-in answers every purchase: as the player chose on the sheet, or always cancelled,
// or always failed (for tests and demos: `ludo --store-mode`, settings key "STORE_STANDIN_MODE").
enum class StoreMode { kAsked, kCancel, kFail };
// "asked", "cancel" or "fail"; anything else is kAsked.
StoreMode ParseStoreMode(const std::string& text);

// The player's answer on the store sheet.
enum class SheetAnswer { kConfirm, kCancel, kFail };

class StandInStore final : public StoreService {
public:
    // Shows the sheet for a product at a price and reports the player's answer once.
    using Sheet = std::function<void(const std::string& productId, const std::string& price,
                                     std::function<void(SheetAnswer)> answer)>;

    // key: the receipt signing key (at least 16 characters); "" makes every purchase fail, as a
    // store that cannot sign cannot sell. prices: product id -> price text.
    StandInStore(std::string key, std::map<std::string, std::string> prices, StoreMode mode = StoreMode::kAsked);

    void SetSheet(Sheet sheet) { sheet_ = std::move(sheet); }
    void SetMode(StoreMode mode) { mode_ = mode; }
    StoreMode mode() const { return mode_; }
    // The purchase time written into receipts (the system clock unless a test sets one).
    void SetClock(std::function<std::int64_t()> nowMs) { nowMs_ = std::move(nowMs); }

    void RegisterProducts(const std::vector<Product>& products, Done done) override;
    std::string Price(const std::string& productId) const override;
    void Buy(const std::string& productId, Callback<Purchase> done) override;
    void Finish(const Purchase& purchase) override;
    void Restore(Callback<std::vector<Purchase>> done) override;
    void CheckForUpdate(Callback<bool> done) override;

    // A receipt for a purchase, signed with `key`: what Buy hands out.
    static Purchase Sign(const std::string& key, const std::string& productId, const std::string& transactionId,
                         std::int64_t purchasedAtMs);

private:
    void Answer(const std::string& productId, SheetAnswer answer, Callback<Purchase> done);

    std::string key_;
    std::map<std::string, std::string> prices_;
    std::map<std::string, bool> consumable_;  // registered products
    std::map<std::string, Purchase> owned_;   // non-consumables bought in this run
    StoreMode mode_;
    Sheet sheet_;
    std::function<std::int64_t()> nowMs_;
    bool registered_ = false;
};

}  // namespace ludo::services
