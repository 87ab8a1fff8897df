#pragma once

// The local player's profile, wallet and collections.
//
// What it holds now: the user-data dictionary (the backend's key/value records) with typed reads
// and writes of the keys the central state and the configuration read (wallet, name, level and
// experience, picture address, avatar and frame, equipped dice and pawn, country), each with the
// default of a new account; and the in-memory lists. Values live in the dictionary only: the
// write-through to the device's settings store, the list merging with the catalogue and the upload
// to the backend are still to come, and will keep these names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/account/Avatars.h"
#include "game/account/Chest.h"
#include "game/account/Skins.h"
#include "game/account/StoredKeys.h"
#include "game/account/UserData.h"

namespace ludo {

class PlayerData {
public:
    PlayerData() = default;
    explicit PlayerData(UserData userData) : data(std::move(userData)) {}

    // True when the dictionary holds no key (a fresh, not logged-in profile).
    bool empty() const { return data.empty(); }

    // Text under key, or "" when absent.
    std::string GetKeyValue(std::string_view key) const;
    // Sets key's value, adding the record when missing; the record's update time is left alone.
    void UpdateOrAddUserData(std::string_view key, std::string_view value);
    void SetKeyValue(std::string_view key, std::string_view value) {
        UpdateOrAddUserData(key, value);
    }

    // Integer reads take the default when the key is absent or its text is not a decimal integer.
    int Coins() const { return IntOr(StoredKeys::COINS_KEY, 10000); }
    void SetCoins(int value) { SetInt(StoredKeys::COINS_KEY, value); }
    int Gems() const { return IntOr(StoredKeys::GEMS_KEY, 10); }
    void SetGems(int value) { SetInt(StoredKeys::GEMS_KEY, value); }
    int PlayerLevel() const { return IntOr(StoredKeys::PLAYER_LEVEL_KEY, 1); }
    void SetPlayerLevel(int value) { SetInt(StoredKeys::PLAYER_LEVEL_KEY, value); }
    int PlayerXp() const { return IntOr(StoredKeys::PLAYER_XP_KEY, 1); }
    void SetPlayerXp(int value) { SetInt(StoredKeys::PLAYER_XP_KEY, value); }
    int AvatarIndex() const { return IntOr(StoredKeys::AVATAR_INDEX_KEY, 0); }
    void SetAvatarIndex(int value) { SetInt(StoredKeys::AVATAR_INDEX_KEY, value); }
    int AvatarFrameIndex() const { return IntOr(StoredKeys::AVATAR_FRAME_INDEX_KEY, 0); }
    void SetAvatarFrameIndex(int value) { SetInt(StoredKeys::AVATAR_FRAME_INDEX_KEY, value); }
    int DiceIndex() const { return IntOr(StoredKeys::PLAYER_DICE_KEY, 0); }
    void SetDiceIndex(int value) { SetInt(StoredKeys::PLAYER_DICE_KEY, value); }
    int PawnIndex() const { return IntOr(StoredKeys::PLAYER_PAWN_KEY, 0); }
    void SetPawnIndex(int value) { SetInt(StoredKeys::PLAYER_PAWN_KEY, value); }

    // The stored name when longer than 2 characters, else "" (guest names come with the login).
    std::string PlayerName() const;
    void SetPlayerName(std::string_view name) {
        UpdateOrAddUserData(StoredKeys::PLAYER_NAME_KEY, name);
    }
    // Picture address of a linked social account; "" when none.
    std::string AvatarUrl() const { return GetKeyValue(StoredKeys::PLAYER_AVATAR_URL_KEY); }
    void SetAvatarUrl(std::string_view url) {
        UpdateOrAddUserData(StoredKeys::PLAYER_AVATAR_URL_KEY, url);
    }
    // Two-letter country code; "" when unknown.
    std::string PlayerCountryFlag() const { return GetKeyValue(StoredKeys::PLAYER_COUNTRY_KEY); }
    void SetPlayerCountryFlag(std::string_view code) {
        UpdateOrAddUserData(StoredKeys::PLAYER_COUNTRY_KEY, code);
    }

    UserData data;
    std::vector<UserAvatar> userAvatars;
    std::vector<UserAvatarFrame> userAvatarFrames;
    std::optional<std::vector<Dice>> dicesList;  // absent until first read
    std::optional<std::vector<Pawn>> pawnsList;  // absent until first read
    std::vector<Chest> mChestList;
    bool updateProcessOnGoing = false;

private:
    int IntOr(std::string_view key, int defaultValue) const;
    void SetInt(std::string_view key, int value);
};

// Parses decimal integer text (an optional sign and digits, nothing else).
std::optional<int> ParseDecimalInt(std::string_view text);

}  // namespace ludo
