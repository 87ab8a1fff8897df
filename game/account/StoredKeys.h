#pragma once

// Names of the stored keys: the player's user data (kept on the device and on the backend) and the
// device's local settings. Config exposes them as its own constants (Config::COINS_KEY); code
// below Config (the player data) reads them here.

#include <string_view>

namespace ludo {

struct StoredKeys {
    // Login kind (local setting) and its values.
    static constexpr std::string_view LOGIN_TYPE_KEY = "LOGIN_TYPE";
    static constexpr std::string_view GUEST_KEY = "GUEST";
    static constexpr std::string_view FACEBOOK_KEY = "FACEBOOK";
    static constexpr std::string_view APPLE_KEY = "APPLE";
    static constexpr std::string_view GOOGLE_KEY = "GOOGLE";
    static constexpr std::string_view EMAIL_ACCOUNT_KEY = "EMAIL_ACCOUNT";

    // E-mail login (local settings; the password lives in the protected store).
    static constexpr std::string_view EMAIL_ID_KEY = "EMAIL_ID";
    static constexpr std::string_view PASSWORD_KEY = "PASSWORD";
    static constexpr std::string_view REMEMBER_ME_KEY = "REMEMBER_ME";

    static constexpr std::string_view PLAYER_ONLINE_KEY = "PLAYER_ONLINE";
    static constexpr std::string_view PLAYER_NAME_KEY = "PLAYER_NAME";
    static constexpr std::string_view TITLE_FIRST_LOGIN_KEY = "TITLE_FIRST_LOGIN";

    // Statistics.
    static constexpr std::string_view TOTAL_EARNINGS_KEY = "TOTAL_EARNINGS";
    static constexpr std::string_view GAMES_PLAYED_KEY = "GAMES_PLAYED";
    static constexpr std::string_view TWO_PLAYER_WINS_KEY = "TWO_PLAYER_WINS";
    static constexpr std::string_view FOUR_PLAYER_WINS_KEY = "FOUR_PLAYER_WINS";
    static constexpr std::string_view TOTAL_WINS_KEY = "TOTAL_WINS_WINS";

    // Wallet and owned packs.
    static constexpr std::string_view COINS_KEY = "COINS";
    static constexpr std::string_view GEMS_KEY = "GEMS";
    static constexpr std::string_view CHAT_KEY = "CHAT";
    static constexpr std::string_view EMOJI_KEY = "EMOJI";

    static constexpr std::string_view AVATAR_INDEX_KEY = "AVATAR_INDEX";
    static constexpr std::string_view AVATAR_FRAME_INDEX_KEY = "AVATAR_FRAME_INDEX";
    static constexpr std::string_view FORTUNE_WHEEL_LAST_FREE_TIME_KEY =
        "FORTUNE_WHEEL_LAST_FREE_TIME";
    static constexpr std::string_view FORTUNE_WHEEL_SPIN_KEY = "FORTUNE_WHEEL_SPIN";
    static constexpr std::string_view FACEBOOK_ID_KEY = "FACEBOOK_ID";
    static constexpr std::string_view FACEBOOK_TOKEN_KEY = "FACEBOOK_TOKEN";
    static constexpr std::string_view APPLE_TOKEN_KEY = "APPLE_TOKEN";
    static constexpr std::string_view PLAYER_AVATAR_URL_KEY = "PLAYER_AVATAR_URL";
    static constexpr std::string_view UNIQUE_IDENTIFIER_KEY = "UNIQUE_IDENTIFIER";

    // The player's switches (local settings).
    static constexpr std::string_view SOUND_VOLUME_KEY = "SOUND_VOLUME";
    static constexpr std::string_view MUSIC_VOLUME_KEY = "MUSIC_VOLUME";
    static constexpr std::string_view VIBRATION_KEY = "VIBRATION";
    static constexpr std::string_view NOTIFICATIONS_KEY = "NOTIFICATIONS";
    static constexpr std::string_view FRIEND_REQUEST_KEY = "FRIEND_REQUEST";
    static constexpr std::string_view PRIVATE_ROOM_KEY = "PRIVATE_ROOM";
    static constexpr std::string_view LANGUAGE_KEY = "LANGUAGE";
    static constexpr std::string_view REMOVE_ADS_KEY = "REMOVE_ADS";
    // The store transactions granted to this account (a JSON list of ids; private).
    static constexpr std::string_view GRANTED_PURCHASES_KEY = "GRANTED_PURCHASES";
    // The offline computer seats' level: 0 normal (the built-in choice), 1 hard.
    static constexpr std::string_view COMPUTER_LEVEL_KEY = "COMPUTER_LEVEL";
    // The offline set-up's seats for people sharing the device, kept for the next time: the names
    // typed, under this prefix and the seat number 1..4, and the kinds, one letter a seat ("P"
    // person, "C" computer).
    static constexpr std::string_view OFFLINE_SEAT_NAME_PREFIX = "OFFLINE_SEAT_NAME_";
    static constexpr std::string_view OFFLINE_SEAT_KINDS_KEY = "OFFLINE_SEAT_KINDS";
    // People sharing the device: 1 turns the board to face the person in turn, 0 keeps the local
    // seat at the bottom left.
    static constexpr std::string_view TURN_BOARD_KEY = "TURN_BOARD";

    // Owned collections and slots.
    static constexpr std::string_view AVATARS_KEY = "AVATARS";
    static constexpr std::string_view AVATAR_FRAMES_KEY = "AVATAR_FRAMES";
    static constexpr std::string_view PLAYER_ID_KEY = "PLAYER_ID";
    static constexpr std::string_view PLAYER_LEVEL_KEY = "PLAYER_LEVEL";
    static constexpr std::string_view PLAYER_XP_KEY = "PLAYER_XP";
    static constexpr std::string_view PLAYER_COUNTRY_KEY = "PLAYER_COUNTRY";
    static constexpr std::string_view PLAYER_DICE_KEY = "PLAYER_DICE";
    static constexpr std::string_view PLAYER_PAWN_KEY = "PLAYER_PAWN";
    static constexpr std::string_view DICES_KEY = "DICES";
    static constexpr std::string_view PAWNS_KEY = "PAWNS";
    static constexpr std::string_view CHESTS_KEY = "CHESTS";
    static constexpr std::string_view INBOX_KEY = "INBOX_MESSAGES";

    // Reward clocks of the free rewards (local settings).
    static constexpr std::string_view NEXT_FREE_COINS_TIME_NAME = "LastFreeCoinsTimeTicks";
    static constexpr std::string_view LAST_AD_COINS_TIME_NAME = "LastAdCoinsTimeTicks";
    static constexpr std::string_view LAST_AD_REWARD = "LastAdReward";

    // Apple login (local settings).
    static constexpr std::string_view AppleUserId_FullName = "AppleUserId_FullName";
    static constexpr std::string_view AppleUserId_Email = "AppleUserId_Email";
    static constexpr std::string_view AppleUserId_IdentityToken = "AppleUserId_IdentityToken";

    // Count of chests created on this device (local setting, an int).
    static constexpr std::string_view CREATE_CHEST_COUNT_KEY = "CreateChest";
};

}  // namespace ludo
