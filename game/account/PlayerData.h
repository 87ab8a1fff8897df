#pragma once

// The local player's profile, wallet and collections.
//
// Every value is kept twice: in the user-data dictionary (the backend's key/value records) and,
// once a store is attached, in the device's settings store, written and saved at once. Each write
// also marks its key as waiting for the upload (the local key "PENDING_UPLOAD", saved with the
// value, so a killed app uploads it after the restart); UserDataUpload sends what waits. Typed
// reads prefer the local copy, then the dictionary, then the default of a new account.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/SettingsStore.h"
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

    // The device's stores the writes go through: `local` for the settings, `secrets` (may be null:
    // then tokens are not kept on the device) for the tokens. Not owned. Without a local store
    // (other players' data, tests) values live in the dictionary only.
    void AttachStores(engine::SettingsStore* local, engine::SettingsStore* secrets = nullptr) {
        local_ = local;
        secrets_ = secrets;
    }
    engine::SettingsStore* localStore() const { return local_; }

    // True when the dictionary holds no key (a fresh, not logged-in profile).
    bool empty() const { return data.empty(); }

    // Text under key: the dictionary's, then the local copy's, else "".
    std::string GetKeyValue(std::string_view key) const;
    // Write-through: sets key's value in the dictionary (adding the record when missing; its update
    // time is left alone), in the local store, marks it for the upload and saves.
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
    std::string AvatarUrl() const { return LocalFirst(StoredKeys::PLAYER_AVATAR_URL_KEY).value_or(""); }
    void SetAvatarUrl(std::string_view url) {
        UpdateOrAddUserData(StoredKeys::PLAYER_AVATAR_URL_KEY, url);
    }
    // Two-letter country code; "" when unknown.
    std::string PlayerCountryFlag() const {
        return LocalFirst(StoredKeys::PLAYER_COUNTRY_KEY).value_or("");
    }
    void SetPlayerCountryFlag(std::string_view code) {
        UpdateOrAddUserData(StoredKeys::PLAYER_COUNTRY_KEY, code);
    }

    // The defaults of a new account (coins, spins, statistics, equipped items, level). nowTicks: the
    // device's UTC time in ticks, when the wheel's first free token is due.
    void InitialUserData(std::int64_t nowTicks);
    // Keys of the dictionary written on this device and not yet confirmed by the backend.
    std::vector<std::string> PendingUpload() const;
    // Every key marked as waiting, also those whose dictionary is not loaded yet (after a restart).
    std::vector<std::string> WaitingKeys() const;
    // The backend took `value` for `key`: the key stops waiting unless it changed since.
    void MarkUploaded(std::string_view key, std::string_view value);
    // Private keys: readable by the owner only, sent in requests of their own.
    static bool IsPrivateKey(std::string_view key);
    static constexpr std::string_view kPendingUploadKey = "PENDING_UPLOAD";

    // ---- Collections and chests (PlayerCollections.cpp) ----

    // The dice records: the stored owned pieces, completed from the catalogue by id (a stored id
    // the catalogue lacks is dropped); catalogue entries missing from the store are appended and
    // the list is saved. Read once, then kept in memory: change it through the reference and save
    // it with UpdateDice.
    std::vector<Dice>& DicesList(const std::vector<Dice>& catalogue);
    // The same for pawns; the catalogue's pawn 0 is always owned.
    std::vector<Pawn>& PawnsList(const std::vector<Pawn>& catalogue);
    // Writes the in-memory list under "DICES" / "PAWNS" (nothing before the first read).
    void UpdateDice();
    void UpdatePawn();
    // The chests in the slots, read from the local store ("[]" when absent or unreadable).
    std::vector<Chest> ChestList();
    void SetChestList(const std::vector<Chest>& chests);
    // Gives the chest the lowest free slot and stores it; false (nothing stored) with four held.
    bool AddToChests(Chest chest);
    // Replaces the held chest with the same mId (adds it when none) and stores the list.
    void UpdateChests(const Chest& chest);
    // Drops the chest with that mId and deletes the local key named by it (its unlock start).
    void RemoveChest(const Chest& chest);

    // Local-only settings (never uploaded); saved at once unless a SaveBatch is open.
    std::string GetLocal(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasLocal(std::string_view key) const;
    void SetLocal(std::string_view key, std::string_view value);
    void DeleteLocal(std::string_view key);

    // While one lives, writes through this PlayerData are not saved one by one: its end saves them
    // all in one save of the store, so changes that belong together (a chest taken and its rewards
    // owed) reach the disk together or not at all. Batches nest; the outermost one saves.
    class SaveBatch {
    public:
        explicit SaveBatch(PlayerData& player) : player_(player) { ++player_.batchDepth_; }
        ~SaveBatch() {
            if (--player_.batchDepth_ == 0) player_.SaveLocal();
        }
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        PlayerData& player_;
    };

    UserData data;
    std::vector<UserAvatar> userAvatars;
    std::vector<UserAvatarFrame> userAvatarFrames;
    std::optional<std::vector<Dice>> dicesList;  // absent until first read
    std::optional<std::vector<Pawn>> pawnsList;  // absent until first read
    std::vector<Chest> mChestList;
    bool updateProcessOnGoing = false;

private:
    // The local copy first (the settings, or the secrets for tokens), then the dictionary.
    std::optional<std::string> LocalFirst(std::string_view key) const;
    engine::SettingsStore* StoreFor(std::string_view key) const;
    void SetPending(const std::set<std::string, std::less<>>& keys);
    std::set<std::string, std::less<>> Pending() const;
    engine::SettingsStore* local_ = nullptr;
    engine::SettingsStore* secrets_ = nullptr;
    int IntOr(std::string_view key, int defaultValue) const;
    // Saves the local store unless a batch is open (the batch saves at its end).
    void SaveLocal();
    int batchDepth_ = 0;
    void SetInt(std::string_view key, int value);
};

// Parses decimal integer text (an optional sign and digits, nothing else).
std::optional<int> ParseDecimalInt(std::string_view text);

}  // namespace ludo
