#include "game/social/ChatPacks.h"

#include <algorithm>

#include "game/core/config/Config.h"
#include "game/economy/Wallet.h"

namespace ludo::chat {

bool ListHolds(std::string_view packs, int index) {
    if (packs.empty() || index < 0) return false;
    return packs.find("'" + std::to_string(index) + "'") != std::string_view::npos;
}

namespace {
// "error" stands for a new account's list before its first write: nothing owned.
std::string Owned(std::string packs) { return packs == "error" ? std::string() : packs; }
}  // namespace

bool OwnsPhrasePack(const PlayerData& player, int pack) { return ListHolds(Owned(player.Chats()), pack); }

bool OwnsEmojiPack(const PlayerData& player, int pack) {
    if (pack == 0) return true;
    return pack > 0 && pack < kEmojiPacks && ListHolds(Owned(player.Emoji()), pack - 1);
}

std::vector<int> UsableEmojis(const PlayerData& player, int emojiCount) {
    std::vector<int> out;
    for (int p = 0; p < kEmojiPacks; ++p) {
        if (!OwnsEmojiPack(player, p)) continue;
        for (int k = 0; k < kEmojiPerPack; ++k)
            if (int index = p * kEmojiPerPack + k; index < emojiCount) out.push_back(index);
    }
    return out;
}

std::vector<std::string> UsablePhrases(const PlayerData& player) {
    std::vector<std::string> out(Config::chatMessages.begin(), Config::chatMessages.end());
    for (int k = 0; k < static_cast<int>(Config::chatMessagesExtended.size()); ++k)
        if (OwnsPhrasePack(player, k))
            for (std::string_view phrase : Config::chatMessagesExtended[static_cast<std::size_t>(k)])
                out.emplace_back(phrase);
    return out;
}

bool MaySendPhrase(const PlayerData& player, std::string_view phrase) {
    auto usable = UsablePhrases(player);
    return std::find(usable.begin(), usable.end(), phrase) != usable.end();
}

bool MaySendEmoji(const PlayerData& player, int index, int emojiCount) {
    auto usable = UsableEmojis(player, emojiCount);
    return std::find(usable.begin(), usable.end(), index) != usable.end();
}

int PhrasePackPrice(int pack) {
    if (pack < 0 || pack >= static_cast<int>(Config::chatPrices.size())) return -1;
    return Config::chatPrices[static_cast<std::size_t>(pack)];
}

int EmojiPackPrice(int pack) {
    if (pack == 0) return 0;
    if (pack < 1 || pack > static_cast<int>(Config::emojisPrices.size())) return -1;
    return Config::emojisPrices[static_cast<std::size_t>(pack - 1)];
}

namespace {
Purchase Buy(PlayerData& player, int price, bool owned, std::string list, int stored,
             void (PlayerData::*store)(std::string_view)) {
    if (price < 0) return Purchase::NoSuchPack;
    if (owned) return Purchase::AlreadyOwned;
    PlayerData::SaveBatch oneSave(player);
    Wallet wallet(player);
    if (!wallet.Spend(Currency::Coins, price)) return Purchase::NotEnoughCoins;
    (player.*store)(Owned(std::move(list)) + ";'" + std::to_string(stored) + "'");
    return Purchase::Done;
}
}  // namespace

Purchase BuyPhrasePack(PlayerData& player, int pack) {
    return Buy(player, PhrasePackPrice(pack), OwnsPhrasePack(player, pack), player.Chats(), pack,
               &PlayerData::SetChats);
}

Purchase BuyEmojiPack(PlayerData& player, int pack) {
    if (pack == 0) return Purchase::AlreadyOwned;
    return Buy(player, EmojiPackPrice(pack), OwnsEmojiPack(player, pack), player.Emoji(), pack - 1,
               &PlayerData::SetEmoji);
}

std::string FormatPrice(int amount) {
    std::string digits = std::to_string(amount);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ' ';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

}  // namespace ludo::chat
