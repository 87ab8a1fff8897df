#pragma once

// A timed reward container: a template per kind in Config::mChests, and the player's chests in the
// four slots. Everything but the pictures is stored; pictures always come from the kind's template.

#include <string>
#include <string_view>
#include <vector>

#include "game/account/Json.h"
#include "game/core/state/Picture.h"

namespace ludo {

struct Chest {
    std::string mId;  // "CH-<kind>-<UTC ticks>"; also the local key of its unlock start time
    int mSlot = 0;    // 0 to 3
    std::string mName;
    int mType = 0;   // kind: the template of Config::mChests with this mType
    int mState = 0;  // 0 locked, 1 unlocking, 2 ready
    int mCoins = 0;  // coin cards draw from 50 up to (not including) this
    int mGmes = 0;   // gem cards draw from 2 up to (not including) this
    int mPieces = 8;
    int TimerMaxHours = 0;
    int TimerMaxMinutes = 0;
    int TimerMaxSeconds = 30;
    int UnLockGems = 20;  // gems that open it at once
    int BuyGems = 100;    // shop price

    Picture mIcon;
    std::vector<Picture> mOpenAnimation;   // frames played when it opens
    std::vector<Picture> mCloseAnimation;  // frames played when it closes between cards
};

// Stored form: every member above but the pictures, in that order.
Json ToJson(const Chest& chest);
engine::Status ReadStored(const Json& j, Chest& out, JsonFields& fields);
std::string WriteChestList(const std::vector<Chest>& chests);
engine::StatusOr<std::vector<Chest>> ReadChestList(std::string_view text);

}  // namespace ludo
