#pragma once

// A store product of Config::InAppItems. Not persisted; the catalogue file uses the JSON form below
// plus the shop picture mIcon.

#include <string>

#include "game/account/Json.h"
#include "game/core/state/Enums.h"
#include "game/core/state/Picture.h"

namespace ludo {

// The store's kind of product, as registered with the platform store.
enum class ProductType : int { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct InAppItem {
    std::string mId;  // store product identifier; ids ending in "ios" belong to the Apple store
    std::string mName;
    ProductType productType = ProductType::Consumable;
    std::string mPrice;  // price text shown when the store gives none
    int mQuantity = 0;   // coins or gems granted
    ItemType mItemType = ItemType::COINS;
    Picture mIcon;  // shop picture; catalogue data only

    // True for a product of the Apple store (id ends in "ios", compared in lower case).
    bool IsAppleProduct() const;
};

// {mId, mName, productType, mPrice, mQuantity, mItemType}, enumerations as integers.
Json ToJson(const InAppItem& item);
engine::Status ReadStored(const Json& j, InAppItem& out, JsonFields& fields);

}  // namespace ludo
