#include "game/social/Profiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/account/StoredKeys.h"
#include "game/economy/Wallet.h"

namespace ludo::profiles {

int LevelCapacity(int level) {
    const double capacity = std::clamp(level * 2.5 + 150.0, 150.0, 500.0);
    return static_cast<int>(capacity);
}

Progress LevelProgress(int level, int experience) {
    const int capacity = LevelCapacity(level);
    return {std::max(0, experience) % capacity, capacity};
}

int WinRate(int wins, int games) {
    if (games <= 0) return 0;
    return static_cast<int>(std::lround(wins * 100.0 / games));
}

namespace {
int IntOf(const services::UserData& data, std::string_view key, int fallback) {
    auto it = data.find(std::string(key));
    if (it == data.end()) return fallback;
    int value = fallback;
    const std::string& text = it->second;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}
std::string TextOf(const services::UserData& data, std::string_view key) {
    auto it = data.find(std::string(key));
    return it == data.end() ? std::string() : it->second;
}
}  // namespace

PlayerStats ReadStats(const std::string& accountId, const services::UserData& data) {
    PlayerStats s;
    s.name = TextOf(data, StoredKeys::PLAYER_NAME_KEY);
    if (s.name.empty()) s.name = "Guest_" + accountId;
    s.idText = TextOf(data, StoredKeys::UNIQUE_IDENTIFIER_KEY);
    if (s.idText.empty()) s.idText = s.name;
    s.avatarIndex = std::max(0, IntOf(data, StoredKeys::AVATAR_INDEX_KEY, 0));
    s.frameIndex = std::max(0, IntOf(data, StoredKeys::AVATAR_FRAME_INDEX_KEY, 0));
    s.level = std::max(1, IntOf(data, StoredKeys::PLAYER_LEVEL_KEY, 1));
    s.experience = IntOf(data, StoredKeys::PLAYER_XP_KEY, 1);
    s.country = TextOf(data, StoredKeys::PLAYER_COUNTRY_KEY);
    s.dice = IntOf(data, StoredKeys::PLAYER_DICE_KEY, 0);
    s.pawn = IntOf(data, StoredKeys::PLAYER_PAWN_KEY, 0);
    s.gamesPlayed = IntOf(data, StoredKeys::GAMES_PLAYED_KEY, 0);
    s.twoPlayerWins = IntOf(data, StoredKeys::TWO_PLAYER_WINS_KEY, 0);
    s.fourPlayerWins = IntOf(data, StoredKeys::FOUR_PLAYER_WINS_KEY, 0);
    s.totalEarnings = IntOf(data, StoredKeys::TOTAL_EARNINGS_KEY, 0);
    const bool noAvatar = IntOf(data, StoredKeys::AVATAR_INDEX_KEY, -1) == -1;
    if (TextOf(data, StoredKeys::LOGIN_TYPE_KEY) == "FACEBOOK" && noAvatar)
        s.avatarUrl = TextOf(data, StoredKeys::PLAYER_AVATAR_URL_KEY);
    return s;
}

namespace {
template <typename Item>
Unlock UnlockIn(PlayerData& player, std::vector<Item> items, int id, int price,
                void (PlayerData::*store)(const std::vector<Item>&)) {
    auto it = std::find_if(items.begin(), items.end(), [id](const Item& i) { return i.id == id; });
    if (it == items.end()) return Unlock::NoSuchItem;
    if (!it->isLocked) return Unlock::AlreadyOwned;
    PlayerData::SaveBatch oneSave(player);
    Wallet wallet(player);
    if (!wallet.Spend(Currency::Gems, price)) return Unlock::NotEnoughGems;
    it->isLocked = false;
    it->isRevealed = true;
    (player.*store)(items);
    return Unlock::Done;
}
}  // namespace

Unlock UnlockItem(PlayerData& player, ItemKind kind, int id, int price, int catalogueCount) {
    if (price < 0) return Unlock::NoSuchItem;
    if (kind == ItemKind::Avatar)
        return UnlockIn(player, player.AvatarsList(catalogueCount), id, price, &PlayerData::SetAvatarsList);
    return UnlockIn(player, player.AvatarFramesList(catalogueCount), id, price, &PlayerData::SetAvatarFramesList);
}

}  // namespace ludo::profiles
