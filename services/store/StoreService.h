#pragma once

#include <string>
#include <vector>

#include "services/Callback.h"

namespace ludo::services {

struct Product {
    std::string id;
    bool consumable = true;
};

struct Purchase {
    std::string productId;
    std::string transactionId;  // unique per purchase: what makes a grant happen once
    // The store's proof of the purchase, for the backend to verify before anything is granted:
    // the receipt text and the store's signature of it.
    std::string receipt;
    std::string signature;
};

// The platform store. Here a local stand-in that asks the player to confirm, cancel or fail.
class StoreService {
public:
    virtual ~StoreService() = default;
    virtual void RegisterProducts(const std::vector<Product>& products, Done done) = 0;
    // The price as the store shows it, "" until the products are registered.
    virtual std::string Price(const std::string& productId) const = 0;
    // A cancelled purchase answers kRejected; a failed one kUnavailable.
    virtual void Buy(const std::string& productId, Callback<Purchase> done) = 0;
    // Tells the store the purchase has been granted, so it is not handed out again.
    virtual void Finish(const Purchase& purchase) = 0;
    // Every non-consumable bought before, and consumables not yet finished.
    virtual void Restore(Callback<std::vector<Purchase>> done) = 0;
    // True when the store has a newer version of the app.
    virtual void CheckForUpdate(Callback<bool> done) = 0;
};

}  // namespace ludo::services
