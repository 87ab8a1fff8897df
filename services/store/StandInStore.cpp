#include "services/store/StandInStore.h"

#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>
#include <sodium.h>

namespace ludo::services {

using engine::Status;

namespace {

std::string Base64Url(const std::string& bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

// HMAC-SHA-256 with the key folded to the MAC's size by hashing: the same as ludo-server checks.
std::string Hmac(const std::string& key, const std::string& message) {
    unsigned char k[crypto_auth_hmacsha256_KEYBYTES] = {};
    crypto_hash_sha256(k, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(), k);
    return std::string(reinterpret_cast<char*>(mac), sizeof mac);
}

std::int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

StoreMode ParseStoreMode(const std::string& text) {
    if (text == "cancel") return StoreMode::kCancel;
    if (text == "fail") return StoreMode::kFail;
    return StoreMode::kAsked;
}

StandInStore::StandInStore(std::string key, std::map<std::string, std::string> prices, StoreMode mode)
    : key_(std::move(key)), prices_(std::move(prices)), mode_(mode), nowMs_(SystemNowMs) {
    if (sodium_init() < 0) std::abort();  // no randomness, no receipts: nothing sane to do
}

void StandInStore::RegisterProducts(const std::vector<Product>& products, Done done) {
    for (const auto& p : products) consumable_[p.id] = p.consumable;
    registered_ = true;
    if (done) done(Status::Ok());
}

std::string StandInStore::Price(const std::string& productId) const {
    if (!registered_) return {};
    auto it = prices_.find(productId);
    return it == prices_.end() ? std::string() : it->second;
}

Purchase StandInStore::Sign(const std::string& key, const std::string& productId, const std::string& transactionId,
                            std::int64_t purchasedAtMs) {
    if (sodium_init() < 0) std::abort();  // no randomness, no receipts: nothing sane to do
    nlohmann::json fields = {
        {"product_id", productId}, {"transaction_id", transactionId}, {"purchased_at", purchasedAtMs}};
    Purchase p;
    p.productId = productId;
    p.transactionId = transactionId;
    p.receipt = Base64Url(fields.dump());
    p.signature = Base64Url(Hmac(key, p.receipt));
    return p;
}

void StandInStore::Buy(const std::string& productId, Callback<Purchase> done) {
    if (!registered_ || !consumable_.count(productId))
        return done(Status::NotFound("Product not found!"));
    if (auto it = owned_.find(productId); it != owned_.end()) return done(it->second);
    if (mode_ == StoreMode::kCancel) return Answer(productId, SheetAnswer::kCancel, std::move(done));
    if (mode_ == StoreMode::kFail) return Answer(productId, SheetAnswer::kFail, std::move(done));
    if (!sheet_) return Answer(productId, SheetAnswer::kConfirm, std::move(done));
    sheet_(productId, Price(productId), [this, productId, done = std::move(done)](SheetAnswer answer) mutable {
        Answer(productId, answer, std::move(done));
    });
}

void StandInStore::Answer(const std::string& productId, SheetAnswer answer, Callback<Purchase> done) {
    if (answer == SheetAnswer::kCancel) return done(Status::Rejected("the purchase was cancelled"));
    if (answer == SheetAnswer::kFail) return done(Status::Unavailable("the store could not complete the payment"));
    if (key_.empty()) return done(Status::Unavailable("the stand-in store has no receipt key ($LUDO_STORE_RECEIPT_KEY)"));
    // Random transaction ids: two devices or two installs never make the same one.
    unsigned char raw[12];
    randombytes_buf(raw, sizeof raw);
    std::string id = "SI-";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : raw) {
        id += hex[c >> 4];
        id += hex[c & 15];
    }
    Purchase p = Sign(key_, productId, id, nowMs_());
    if (!consumable_[productId]) owned_[productId] = p;
    done(std::move(p));
}

void StandInStore::Finish(const Purchase&) {}

// The stand-in keeps no purchase history beyond the run: what restores ad removal and packs is
// the backend's record of verified receipts.
void StandInStore::Restore(Callback<std::vector<Purchase>> done) {
    std::vector<Purchase> out;
    for (const auto& [id, p] : owned_) out.push_back(p);
    done(std::move(out));
}

void StandInStore::CheckForUpdate(Callback<bool> done) { done(false); }

}  // namespace ludo::services
