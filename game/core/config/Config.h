#pragma once

// The game's configuration: the authored catalogues (read from assets/data/*.json and checked when
// loaded), the tables and texts fixed in code, the stored-key names (inherited from StoredKeys) and
// the look-ups built on them. One instance is loaded at start-up and held by the start-up object;
// class-wide values are static. Main thread only.
//
// The catalogue formats and the picture names are described in docs/catalogues.md.

#include <array>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/SettingsStore.h"
#include "engine/status/Status.h"
#include "engine/time/WallClock.h"
#include "game/account/Chest.h"
#include "game/account/InAppItem.h"
#include "game/account/Skins.h"
#include "game/account/StoredKeys.h"
#include "game/core/config/PictureDownloader.h"
#include "game/core/config/RewardCards.h"
#include "game/core/config/Rewards.h"
#include "game/core/state/Enums.h"
#include "game/core/state/Picture.h"

namespace ludo {

// A bet table: GameManager::mRegion indexes Config::bidCards, whose mId is that index.
struct BidCard {
    int mId = 0;
    std::string mName;  // table name used in challenge texts
    Picture logo;
    int entryFee = 0;  // coins
};

// Picks an index in [0, count) for each character of a generated id; count is never 0.
using IndexPicker = std::function<std::size_t(std::size_t count)>;

class Config : public StoredKeys {
public:
    // Reads and checks every catalogue under dataDir (normally "assets/data"). A failure names the
    // file and the entry, e.g. invalid_argument
    // "assets/data/dice.json: customDices[3] (id 3): mSides must cover 1..6, missing 4";
    // not_found when a file is missing.
    static engine::StatusOr<Config> Load(const std::filesystem::path& dataDir);

    // Smallest catalogues Load accepts.
    struct Minimums {
        static constexpr std::size_t dice = 8;
        static constexpr std::size_t pawns = 6;
        static constexpr std::size_t customAvatars = 16;
        static constexpr std::size_t botAvatars = 12;
        static constexpr std::size_t frames = 8;
        static constexpr std::size_t bidCards = 6;
        static constexpr std::size_t emojis = 24;
        static constexpr int computerDiceIds = 6;  // computer seats draw dice ids 0 to 5
        static constexpr int shopChestKinds = 6;   // the shop sells chest kinds 0 to 5
        // Chest openings draw extra cards from templates 2 to n - 4, so at least one lies there.
        static constexpr std::size_t rewardCards = 6;
    };
    static constexpr int kDiceSides = 6;

    // Index into InAppItems. The iOS names carry the same values.
    enum class IAP_ITEM_INDEX : int {
        ludo_gems_pack_1 = 0,
        ludo_gems_pack_2 = 1,
        ludo_gems_pack_3 = 2,
        ludo_gems_pack_4 = 3,
        ludo_gems_pack_5 = 4,
        ludo_remove_ads = 5,
        ludo_gems_discount_1 = 6,
        ludo_coins_discount_1 = 7,
        ludo_gems_pack_1iOS = 0,
        ludo_gems_pack_2iOS = 1,
        ludo_gems_pack_3iOS = 2,
        ludo_gems_pack_4iOS = 3,
        ludo_gems_pack_5iOS = 4,
        ludo_remove_adsiOS = 5,
        ludo_gems_discount_1iOS = 6,
        ludo_coins_discount_1iOS = 7,
    };
    static constexpr int kStoreSlots = 8;
    // What each slot must grant.
    static constexpr std::array<ItemType, kStoreSlots> kSlotItemTypes = {
        ItemType::GEMS, ItemType::GEMS,       ItemType::GEMS, ItemType::GEMS,
        ItemType::GEMS, ItemType::REMOVE_ADS, ItemType::GEMS, ItemType::COINS};

    // ---- Authored catalogues ----
    std::vector<Picture> botAvatars;          // computer seats, by their "AVATAR_INDEX"
    std::vector<Picture> customAvatars;       // index 0 is the default picture
    std::vector<Picture> customAvatarFrames;  // index 0 is the default frame
    std::vector<Dice> customDices;            // looked up by Dice::id
    std::vector<Pawn> customPawns;            // ids run from 0 to count - 1
    std::vector<Chest> mChests;               // one template per kind (Chest::mType)
    std::vector<RewardCardTemplate> mAllCards;  // reward cards of chest openings; the last is free
    std::vector<Picture> emojis;              // an emoji is sent as its index
    std::vector<BidCard> bidCards;
    // The Google store's products in slot order, then (when listed) the Apple store's.
    std::vector<InAppItem> InAppItems;
    std::vector<Picture> flags;  // country flags, "flags/flag_<CC>" and "flags/flag_DEFAULT"
    FortuneWheelCatalogue fortuneWheel;      // wheel.json
    FreeRewardsCatalogue freeRewards;        // free_rewards.json (with the ad ladder's period below)
    std::vector<DailyRewardDay> dailyRewards;  // daily_rewards.json, day 1 first

    std::string BuildCode;          // build label shown beside the version
    std::string BuildVersion;       // the app's version text
    std::string notificationTitle;  // the product name
    std::string AndroidPackageName;
    std::string StoreAppId;
    std::string StorePageAddress;  // "{0}" stands for the package identifier

    // ---- Fixed tables and texts ----
    static constexpr std::array<std::string_view, 13> rankNames = {
        "Beginner", "Trainee", "Explorer",   "Hero",      "Veteran",    "Guru",  "Lord",
        "Champion", "Elite",   "Super Star", "Celebrity", "Phenomenon", "Legend"};
    // The ad ladder's period; free_rewards.json sets it (the class default is 10 s).
    int adTimerMaxHours = 0;
    int adTimerMaxMinutes = 0;
    int adTimerMaxSeconds = 10;

    static constexpr int FriendRefreshTime = 180;  // seconds
    // Overrides the generated device id when not empty; set by the first GetIniqueId of the
    // process. Tests clear it.
    static inline std::string CustomPlayerID;
    static constexpr std::string_view facebookInviteMessage = "Come play this great game!";
    static constexpr int rewardCoinsForFriendInvite = 250;
    static constexpr int rewardCoinsForShareViaFacebook = 50;
    static constexpr std::string_view IWantPlayAgain = "I want to play again!";
    static constexpr std::string_view cantPlayRightNow = "Can't play right now";
    static constexpr std::string_view facebookShareTitle =
        "I'm playing this awesome game!. Available on Android and iOS.";
    // {0} the product name, {1} the room code; the store link follows.
    static constexpr std::string_view roomCodeShareText =
        "Let's play {0} with me. My ROOM CODE is: {1}\nTap on link below to Download it:\n";

    static constexpr std::array<std::string_view, 18> chatMessages = {"Please don't kill",
                                                                      "Play Fast",
                                                                      "I will eat you",
                                                                      "You are good",
                                                                      "Well played",
                                                                      "Today is your day",
                                                                      "Hehehe",
                                                                      "Unlucky",
                                                                      "Thanks",
                                                                      "Yeah",
                                                                      "Remove Blockade",
                                                                      "Good Game",
                                                                      "Oops",
                                                                      "Today is my day",
                                                                      "All the best",
                                                                      "Hi",
                                                                      "Hello",
                                                                      "Nice move"};
    static constexpr std::array<int, 6> chatPrices = {1000, 5000, 10000, 50000, 100000, 250000};
    static constexpr std::array<int, 5> emojisPrices = {1000, 5000, 10000, 50000, 100000};
    static constexpr std::array<std::string_view, 6> chatNames = {
        "Motivate", "Emoticons", "Cheers", "Gags", "Laughing", "Talking"};
    static constexpr std::array<std::array<std::string_view, 6>, 6> chatMessagesExtended = {{
        {"Never give up", "You can do it", "I know you have it in you!", "You play like a pro!",
         "You can win now!", "You're great!"},
        {":)", ":(", ":o", ";D", ":P", ":|"},
        {"Keep it going", "Go opponents!", "Fabulastic", "You're awesome", "Best shot ever",
         "That was amazing"},
        {"OMG", "LOL", "ROFL", "O'RLY?!", "CYA", "YOLO"},
        {"Hahaha!!!", "Ho ho ho!!!", "Mwhahahaa", "Jejeje", "Booooo!", "Muuuuuuuhhh!"},
        {"Yes", "No", "I don't know", "Maybe", "Definitely", "Of course"},
    }};

    // ---- Look-ups ----

    // The slot's product; always present in a loaded configuration.
    const InAppItem& GetInAppItem(IAP_ITEM_INDEX index) const;
    // The product at index, or null when there is none.
    const InAppItem* GetInAppItem(int index) const;
    // Keeps only the products of one store (the purchase service calls it once at start-up).
    void KeepInAppItemsOf(bool appleStore);

    // "Classic", "Quick" or "Master"; "" for any other value.
    static std::string_view Mode(GameMode mode);
    // The rule's hint shown on bet cards ("score 4 pucks"); "" for an unknown mode.
    static std::string_view ModeHints(GameMode mode);

    // The computer avatar at index; the first one for an index outside the list (the index comes
    // from a seat's user data).
    const Picture& RandomAvatar(int index) const;
    // The frame with that index, else the default frame.
    const Picture& GetFrame(int id) const;
    // The emoji at index, or null (indices arrive from other devices).
    const Picture* GetEmoji(int index) const;

    // Delivers an avatar through callback: a catalogue avatar for id other than 0 and -1 (entry 0
    // when out of range); for 0 and -1 the local player's social picture when isPlayer and a
    // picture address is set, else the default avatar. The callback may run again later, with the
    // downloaded picture.
    void GetAvatar(PictureCallback callback, int id, bool isPlayer) const;
    // The same, shown in an image; nothing happens once the image is gone, and a "none" leaves the
    // image as it is.
    void GetAvatar(std::weak_ptr<PictureTarget> image, int id, bool isPlayer) const;
    // The local player's social picture: the one already downloaded, or a download of the stored
    // address. Nothing for other players.
    void FacebookAvatar(PictureCallback callback, int id, bool isPlayer) const;
    // Delivers the default avatar at once, then downloads url into GameManager::FacebookAvatar and
    // delivers it a frame later. Without a connection, or when nothing arrives, the stored address
    // and the picture are cleared (and "none" is delivered after a failed download).
    void loadMyAvatarAsync(PictureCallback callback, const std::string& url,
                           bool forceReload) const;
    // The downloader used by loadMyAvatarAsync; not owned. Without one, downloads are skipped.
    void SetPictureDownloader(PictureDownloader* downloader) { downloader_ = downloader; }

    // The flag "flags/flag_<CODE>" (code upper-cased), else "flags/flag_DEFAULT".
    const Picture& GetCountryFlag(std::string_view countryCode) const;

    static std::string_view GetRankName(int level);

    // The device's player id: the stored "UNIQUE_IDENTIFIER" when there is one; otherwise
    // CustomPlayerID, or when that is empty a new "WYNB-dddd-dddd-dddd-mmmm", which is stored (and
    // saved) for every later call.
    static std::string GetIniqueId(engine::SettingsStore& settings, const engine::WallClock& clock,
                                   const IndexPicker& pick);
    template <std::uniform_random_bit_generator Random>
    static std::string GetIniqueId(engine::SettingsStore& settings, const engine::WallClock& clock,
                                   Random& random) {
        return GetIniqueId(settings, clock, [&random](std::size_t count) {
            return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
        });
    }
    // With the system's secure random source: the id is what a guest logs in with.
    static std::string GetIniqueId(engine::SettingsStore& settings, const engine::WallClock& clock);

    // Short text of a coin amount: "999", "1 K", "150 K", "3 M", "1 B".
    static std::string GetAbreviation(std::int64_t value);

    // A new chest of kind type, copied from its template with a fresh mId. Kind 0 waits longer the
    // more chests this device has created (30 s, 10 min, 30 min, 1 h 30 min, then 3 h). Counts the
    // chest in the "CreateChest" setting and saves. Nothing for a kind without a template.
    std::optional<Chest> CreateChest(int type, engine::SettingsStore& settings,
                                     const engine::WallClock& clock) const;

    // The store page of this app.
    std::string StoreLink() const;
    // The room-code invitation text with the store link.
    std::string RoomCodeShareText(std::string_view roomCode) const;

private:
    PictureDownloader* downloader_ = nullptr;
};

// Replaces "{0}", "{1}", ... in pattern by the arguments.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace ludo
