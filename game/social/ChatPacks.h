#pragma once

// The chat's phrase and emoji packs: which ones the player owns and buying one with coins.
//
// Owned packs are kept as the player's data "CHAT" (phrase packs) and "EMOJI" (emoji packs): the
// indices between single quotes after ';' (";'0';'3'"), so pack 1 is owned by ";'0';'1'" and not
// by ";'10'". Emoji pack 0 is everyone's; emoji pack p (from 1) is owned when "EMOJI" holds p - 1.

#include <string>
#include <string_view>
#include <vector>

#include "game/account/PlayerData.h"

namespace ludo::chat {

inline constexpr int kEmojiPerPack = 4;
inline constexpr int kEmojiPacks = 6;  // pack 0 free, packs 1 to 5 at Config::emojisPrices[p - 1]

// Whether the stored list holds index between single quotes.
bool ListHolds(std::string_view packs, int index);
bool OwnsPhrasePack(const PlayerData& player, int pack);
bool OwnsEmojiPack(const PlayerData& player, int pack);

// The emoji indices the player may send: the free pack's, then those of every pack owned.
std::vector<int> UsableEmojis(const PlayerData& player, int emojiCount);
// The phrases the player may send: the base phrases, then those of every phrase pack owned.
std::vector<std::string> UsablePhrases(const PlayerData& player);
bool MaySendPhrase(const PlayerData& player, std::string_view phrase);
bool MaySendEmoji(const PlayerData& player, int index, int emojiCount);

enum class Purchase { Done, NotEnoughCoins, AlreadyOwned, NoSuchPack };
// Buys a phrase pack (Config::chatPrices) or an emoji pack from 1 (Config::emojisPrices[pack - 1]):
// the coins leave and the pack joins the list in one save, so a killed run has both or neither;
// an owned pack is never charged again.
Purchase BuyPhrasePack(PlayerData& player, int pack);
Purchase BuyEmojiPack(PlayerData& player, int pack);
int PhrasePackPrice(int pack);  // -1 for no such pack
int EmojiPackPrice(int pack);   // 0 for the free pack, -1 for no such pack

// "1 000", "250 000": thousands apart by spaces, as the pack shop shows prices.
std::string FormatPrice(int amount);

}  // namespace ludo::chat
