#include "game/shop/PurchaseService.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "game/ads/AdsManager.h"
#include "game/core/ui/Events.h"

namespace ludo {

using engine::Status;
using engine::StatusCode;
using nlohmann::json;

PurchaseService* PurchaseService::instance = nullptr;

namespace {

std::string Fill(std::string text, const std::string& value) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

PurchaseService::PurchaseService(PlayerData& player, const Config* config, services::StoreService* store,
                                 services::BackendService* backend)
    : player_(player), config_(config), store_(store), backend_(backend) {
    if (!instance) instance = this;
}

PurchaseService::~PurchaseService() {
    *alive_ = false;
    if (instance == this) instance = nullptr;
}

const InAppItem* PurchaseService::Find(const std::string& productId) const {
    if (!config_) return nullptr;
    for (const InAppItem& item : config_->InAppItems)
        if (item.mId == productId) return &item;
    return nullptr;
}

std::vector<std::string> PurchaseService::Granted() const {
    auto j = json::parse(player_.GetKeyValue(kGrantedKey), nullptr, false);
    std::vector<std::string> out;
    if (j.is_array())
        for (const auto& id : j)
            if (id.is_string()) out.push_back(id.get<std::string>());
    return out;
}

std::vector<services::Purchase> PurchaseService::Pending() const {
    auto j = json::parse(player_.GetLocal(kPendingKey, "[]"), nullptr, false);
    std::vector<services::Purchase> out;
    if (!j.is_array()) return out;
    for (const auto& p : j) {
        if (!p.is_object()) continue;
        services::Purchase purchase{p.value("product", ""), p.value("transaction", ""), p.value("receipt", ""),
                                    p.value("signature", "")};
        if (!purchase.transactionId.empty()) out.push_back(std::move(purchase));
    }
    return out;
}

void PurchaseService::SavePending(const std::vector<services::Purchase>& pending) {
    json j = json::array();
    for (const auto& p : pending)
        j.push_back({{"product", p.productId},
                     {"transaction", p.transactionId},
                     {"receipt", p.receipt},
                     {"signature", p.signature}});
    player_.SetLocal(kPendingKey, j.dump());
}

void PurchaseService::AddPending(const services::Purchase& purchase) {
    auto pending = Pending();
    for (const auto& p : pending)
        if (p.transactionId == purchase.transactionId) return;
    pending.push_back(purchase);
    SavePending(pending);
}

void PurchaseService::DropPending(const std::string& transactionId) {
    auto pending = Pending();
    const auto before = pending.size();
    std::erase_if(pending, [&](const services::Purchase& p) { return p.transactionId == transactionId; });
    if (pending.size() != before) SavePending(pending);
}

std::string PurchaseService::GetPrice(const std::string& productId) const {
    if (initialized_ && store_) {
        std::string price = store_->Price(productId);
        if (!price.empty()) return price;
    }
    const InAppItem* item = Find(productId);
    return item ? item->mPrice : std::string();
}

void PurchaseService::Initialize(std::function<void(int)> done) {
    if (!store_ || !config_) {
        if (done) done(0);
        return;
    }
    std::vector<services::Product> products;
    for (const InAppItem& item : config_->InAppItems)
        products.push_back({item.mId, item.productType == ProductType::Consumable});
    auto alive = alive_;
    store_->RegisterProducts(products, [this, alive, done](Status status) {
        if (!*alive) return;
        if (!status.ok()) {
            spdlog::warn("The store did not start: {}", status.ToString());
            if (done) done(0);
            return;
        }
        initialized_ = true;
        ResumeAll(Pending(), 0, [this, alive, done](int granted) {
            if (!*alive) return;
            if (!backend_ || !backend_->loggedIn()) {
                if (done) done(granted);
                return;
            }
            backend_->GetPurchases([this, alive, done, granted](engine::StatusOr<std::vector<services::VerifiedPurchase>> list) {
                if (!*alive) return;
                int made = granted;
                if (list.ok()) {
                    for (const auto& p : *list) made += GiveProduct(p.productId, p.transactionId, false) ? 1 : 0;
                } else {
                    spdlog::warn("The recorded purchases could not be read: {}", list.status().ToString());
                }
                if (done) done(made);
            });
        });
    });
}

void PurchaseService::ResumeAll(std::vector<services::Purchase> pending, int granted, std::function<void(int)> done) {
    if (pending.empty()) {
        if (done) done(granted);
        return;
    }
    services::Purchase next = pending.back();
    pending.pop_back();
    auto alive = alive_;
    Verify(next, [this, alive, pending = std::move(pending), granted, done](Status, bool made) mutable {
        if (!*alive) return;
        ResumeAll(std::move(pending), granted + (made ? 1 : 0), std::move(done));
    });
}

void PurchaseService::Verify(const services::Purchase& purchase, std::function<void(Status, bool)> done) {
    if (!backend_ || !backend_->loggedIn()) {
        done(Status::Unavailable("no connection to the server"), false);
        return;
    }
    auto alive = alive_;
    backend_->VerifyPurchase(
        purchase.receipt, purchase.signature,
        [this, alive, purchase, done = std::move(done)](engine::StatusOr<services::VerifiedPurchase> verified) {
            if (!*alive) return;
            if (!verified.ok()) {
                // Refused for good (forged, someone else's): it will never be granted, so it stops
                // waiting. Unanswered: it waits for the next start.
                if (verified.status().code() == StatusCode::kRejected) {
                    spdlog::warn("The server refused a receipt: {}", verified.status().ToString());
                    DropPending(purchase.transactionId);
                }
                done(verified.status(), false);
                return;
            }
            // The server's record names the product: a receipt says what it paid for.
            bool made = GiveProduct(verified->productId, verified->transactionId);
            DropPending(purchase.transactionId);
            if (store_) store_->Finish(purchase);
            done(Status::Ok(), made);
        });
}

bool PurchaseService::GiveProduct(const std::string& productId, const std::string& transactionId, bool announce) {
    const InAppItem* item = Find(productId);
    if (!item) {
        spdlog::warn("No product {} in the catalogue: nothing granted", productId);
        return false;
    }
    std::vector<std::string> granted = Granted();
    const bool known = std::find(granted.begin(), granted.end(), transactionId) != granted.end();
    // Ad removal is permanent: set again on every restore, even when its transaction is known.
    if (item->mItemType == ItemType::REMOVE_ADS) {
        if (player_.GetKeyValue(StoredKeys::REMOVE_ADS_KEY) == "TRUE" && known) return false;
    } else if (known) {
        return false;
    }
    {
        PlayerData::SaveBatch batch(player_);
        switch (item->mItemType) {
            case ItemType::REMOVE_ADS: player_.SetKeyValue(StoredKeys::REMOVE_ADS_KEY, "TRUE"); break;
            case ItemType::GEMS: player_.SetGems(player_.Gems() + item->mQuantity); break;
            case ItemType::COINS: player_.SetCoins(player_.Coins() + item->mQuantity); break;
            case ItemType::CHESTS: break;
        }
        if (!known) {
            // Every one is kept: the server hands its whole record back at each restore.
            granted.push_back(transactionId);
            player_.SetKeyValue(kGrantedKey, json(granted).dump());
        }
    }
    if (item->mItemType == ItemType::REMOVE_ADS) {
        if (AdsManager::Instance()) AdsManager::Instance()->HideAllBanners();
        if (announce) Events::RequestAlertPopup.Call("Congratulations!", "You have Removed Ads from the game");
    } else if (item->mItemType == ItemType::GEMS) {
        if (announce)
            Events::RequestAlertPopup.Call("Congratulations!",
                                           Fill("You have purchased {0} Gems", std::to_string(item->mQuantity)));
    } else if (item->mItemType == ItemType::COINS) {
        if (announce)
            Events::RequestAlertPopup.Call("Congratulations!",
                                           Fill("You have purchased {0} Coins", std::to_string(item->mQuantity)));
    }
    Events::RequestCurrencyUpdateUI.Call(false);
    return true;
}

void PurchaseService::Fail(const std::string& reason) {
    Error error = std::move(error_);
    success_ = nullptr;
    error_ = nullptr;
    if (error) error("OnPurchaseFailed: " + reason);
    Events::RequestAlertPopup.Call("Sorry!", "Failed to purchase:\nReason: " + reason);
}

void PurchaseService::Purchase(const std::string& productId, Success success, Error error) {
    if (!store_ || !initialized_) {
        if (error) error("Purchase: Purchasing not initialized!");
        return;
    }
    if (!Find(productId)) {
        if (error) error("Product not found!");
        return;
    }
    success_ = std::move(success);
    error_ = std::move(error);
    // Receipts are verified by the server before anything is granted: without it the store is
    // not asked, so nothing is paid for that could not be credited.
    if (!backend_ || !backend_->loggedIn()) return Fail("the shop needs a connection to the server. Nothing was charged.");
    if (busy_) return;
    busy_ = true;
    auto alive = alive_;
    store_->Buy(productId, [this, alive](engine::StatusOr<services::Purchase> bought) {
        if (!*alive) return;
        busy_ = false;
        if (!bought.ok()) {
            const bool cancelled = bought.status().code() == StatusCode::kRejected;
            return Fail(cancelled ? "the purchase was cancelled. Nothing was charged."
                                  : bought.status().message() + ". Nothing was charged.");
        }
        // Written down before anything else: a run that ends here grants it at the next start.
        AddPending(*bought);
        Verify(*bought, [this, alive](Status status, bool) {
            if (!*alive) return;
            if (status.ok()) {
                Success done = std::move(success_);
                success_ = nullptr;
                error_ = nullptr;
                if (done) done();
            } else if (status.code() == StatusCode::kRejected) {
                Fail("the server refused the store's receipt.");
            } else {
                Error waits = std::move(error_);
                success_ = nullptr;
                error_ = nullptr;
                if (waits) waits("Purchase waits for the server: " + status.message());
                Events::RequestAlertPopup.Call("Purchase pending",
                                               "The store took your purchase. It is credited as soon as the "
                                               "server confirms it.");
            }
        });
    });
}

void PurchaseService::RestorePurchases(Success success, Error error) {
    if (!store_ || !initialized_) {
        if (error) error("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (!backend_ || !backend_->loggedIn()) {
        if (error) error("RestorePurchases FAIL. No connection to the server.");
        return;
    }
    auto alive = alive_;
    ResumeAll(Pending(), 0, [this, alive, success, error](int) {
        if (!*alive) return;
        backend_->GetPurchases([this, alive, success, error](
                                   engine::StatusOr<std::vector<services::VerifiedPurchase>> list) {
            if (!*alive) return;
            if (!list.ok()) {
                if (error) error("RestorePurchases returned false: " + list.status().message());
                return;
            }
            for (const auto& p : *list) GiveProduct(p.productId, p.transactionId, false);
            if (success) success();
        });
    });
}

}  // namespace ludo
