// Reading and checking the authored catalogues. Every problem is reported as
// "<file>: <entry>: <what>" and stops the load: a game with a broken catalogue must not start.

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "game/core/config/Config.h"
#include "game/core/config/RewardsLoader.h"

namespace ludo {

namespace {

using engine::Status;
using engine::StatusOr;

// Turns the JSON files of one data folder into a single checked Config. Load runs one step per
// file; ReadFile parses it and the step fills its own members of a local Config, which is returned
// only once the last step has passed. The readers share one problem string: the check that fails
// writes the entry and the message there, its callers pass false, null or nullopt upwards, and
// Load puts the file's path in front. A reader must therefore return at its first failure, or a
// later message could replace the one that matters.
std::string EntryName(std::string_view list, std::size_t index, std::optional<int> id = {}) {
    std::string name = std::string(list) + "[" + std::to_string(index) + "]";
    if (id) name += " (id " + std::to_string(*id) + ")";
    return name;
}

Status Fail(const std::string& where, const std::string& what) {
    return Status::InvalidArgument(where.empty() ? what : where + ": " + what);
}

// An art name that must sit under folder ("avatars/avatar_").
Status CheckPictureName(const Picture& picture, std::string_view prefix, const std::string& where,
                        std::string_view field) {
    if (picture.name.empty()) return Fail(where, std::string(field) + " must name a picture");
    if (!picture.name.starts_with(prefix)) {
        return Fail(where, std::string(field) + " \"" + picture.name + "\" must start with \"" +
                               std::string(prefix) + "\"");
    }
    return Status::Ok();
}

Status CheckCount(const Json& list, std::string_view key, std::size_t minimum) {
    if (list.size() >= minimum) return Status::Ok();
    return Fail(std::string(key), "needs at least " + std::to_string(minimum) + " entries, has " +
                                      std::to_string(list.size()));
}

// A list of art names, each under prefix and none twice.
Status ReadPictureList(const Json& root, std::string_view key, std::size_t minimum,
                       std::string_view prefix, std::vector<Picture>& out) {
    JsonFields fields(root, "");
    const Json* list = fields.Array(key);
    if (!list) return fields.status();
    if (Status s = CheckCount(*list, key, minimum); !s.ok()) return s;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = EntryName(key, i);
        const Json& entry = (*list)[i];
        if (!entry.is_string()) return Fail(where, "must be a picture name");
        Picture picture = Picture::Named(entry.get<std::string>());
        if (Status s = CheckPictureName(picture, prefix, where, "picture"); !s.ok()) return s;
        if (!seen.insert(picture.name).second)
            return Fail(where, "\"" + picture.name + "\" is listed twice");
        out.push_back(std::move(picture));
    }
    return Status::Ok();
}

// The entries of a catalogue array, each an object, with at least minimum of them.
StatusOr<const Json*> EntryArray(const Json& root, std::string_view key, std::size_t minimum) {
    JsonFields fields(root, "");
    const Json* list = fields.Array(key);
    if (!list) return fields.status();
    if (Status s = CheckCount(*list, key, minimum); !s.ok()) return s;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].is_object()) return Fail(EntryName(key, i), "must be an object");
    }
    return list;
}

// The entry's id, read first so that every later message can name it.
StatusOr<int> ReadId(const Json& entry, std::string_view idKey, const std::string& where) {
    int id = 0;
    JsonFields fields(entry, where);
    fields.Int(idKey, id, true);
    if (!fields.ok()) return fields.status();
    if (id < 0) return Fail(where, std::string(idKey) + " must not be negative");
    return id;
}

Status ReadSides(const Json& entry, Dice& dice, const std::string& where) {
    JsonFields fields(entry, where);
    const Json* sides = fields.Array("mSides");
    if (!sides) return fields.status();
    if (static_cast<int>(sides->size()) != Config::kDiceSides) {
        return Fail(where, "mSides must have " + std::to_string(Config::kDiceSides) +
                               " sides, has " + std::to_string(sides->size()));
    }
    std::set<int> values;
    for (std::size_t i = 0; i < sides->size(); ++i) {
        const std::string sideWhere = where + ": " + EntryName("mSides", i);
        const Json& sideJson = (*sides)[i];
        DiceSide side;
        JsonFields sideFields(sideJson, sideWhere);
        if (!sideJson.is_object()) return sideFields.Fail("must be an object");
        sideFields.Int("mValue", side.mValue, true)
            .PictureName("mValueSprite", side.mValueSprite, true)
            .PictureName("mAnimSprite", side.mAnimSprite, true)
            .IntIn("Probability", side.Probability, 0, 100);
        if (!sideFields.ok()) return sideFields.status();
        if (Status s = CheckPictureName(side.mValueSprite, "dice/", sideWhere, "mValueSprite");
            !s.ok())
            return s;
        if (Status s = CheckPictureName(side.mAnimSprite, "dice/", sideWhere, "mAnimSprite");
            !s.ok())
            return s;
        values.insert(side.mValue);
        dice.mSides.push_back(std::move(side));
    }
    // Every value from 1 to the number of sides must come up on exactly one side.
    for (int v = 1; v <= Config::kDiceSides; ++v) {
        if (!values.contains(v)) {
            return Fail(where, "mSides must cover 1.." + std::to_string(Config::kDiceSides) +
                                   ", missing " + std::to_string(v));
        }
    }
    return Status::Ok();
}

// Dice and pawn skins share their catalogue shape: id, name, tier, icon, pieces. readRest reads the
// members of one kind; a skin's id must be unique and skin 0, the one a new player uses, owned.
template <typename Skin, typename ReadRest>
Status ReadSkins(const Json& root, std::string_view key, std::size_t minimum,
                 std::string_view folder, std::string_view kind, std::vector<Skin>& out,
                 ReadRest readRest) {
    const auto list = EntryArray(root, key, minimum);
    if (!list.ok()) return list.status();
    std::set<int> ids;
    for (std::size_t i = 0; i < (*list)->size(); ++i) {
        const Json& entry = (**list)[i];
        const auto id = ReadId(entry, "id", EntryName(key, i));
        if (!id.ok()) return id.status();
        const std::string where = EntryName(key, i, *id);
        Skin skin;
        skin.id = *id;
        JsonFields fields(entry, where);
        fields.String("mName", skin.mName, true)
            .EnumIn("mType", skin.mType, 0, kSkinTierCount - 1, true)
            .PictureName("mIcon", skin.mIcon, true)
            .IntIn("mPiecesCount", skin.mPiecesCount, 0, 1'000'000)
            .IntIn("mPieces", skin.mPieces, 1, 1000);
        if (!fields.ok()) return fields.status();
        if (skin.mName.empty()) return Fail(where, "mName must not be empty");
        if (Status s = CheckPictureName(skin.mIcon, folder, where, "mIcon"); !s.ok()) return s;
        if (Status s = readRest(entry, skin, fields, where); !s.ok()) return s;
        if (!ids.insert(skin.id).second)
            return Fail(where, "id " + std::to_string(skin.id) + " is used twice");
        if (skin.id == 0 && skin.isLocked()) {
            return Fail(where, "the default " + std::string(kind) +
                                   " must be owned (mPiecesCount at least mPieces)");
        }
        out.push_back(std::move(skin));
    }
    return Status::Ok();
}

Status ReadDices(const Json& root, std::vector<Dice>& out) {
    const Status read =
        ReadSkins(root, "customDices", Config::Minimums::dice, "dice/", "dice", out,
                  [](const Json& entry, Dice& dice, JsonFields& fields, const std::string& where) {
                      fields.Float("mBooster", dice.mBooster);
                      if (!fields.ok()) return fields.status();
                      return ReadSides(entry, dice, where);
                  });
    if (!read.ok()) return read;
    for (int id = 0; id < Config::Minimums::computerDiceIds; ++id) {
        const bool present =
            std::any_of(out.begin(), out.end(), [id](const Dice& d) { return d.id == id; });
        if (!present) {
            return Fail("customDices",
                        "no dice with id " + std::to_string(id) + " (computer seats use ids 0 to " +
                            std::to_string(Config::Minimums::computerDiceIds - 1) + ")");
        }
    }
    return Status::Ok();
}

Status ReadPawns(const Json& root, std::vector<Pawn>& out) {
    static constexpr std::array<std::string_view, kColorCount> kColourKeys = {"yellow", "blue",
                                                                              "red", "green"};
    const Status read = ReadSkins(
        root, "customPawns", Config::Minimums::pawns, "pawns/", "pawn", out,
        [](const Json&, Pawn& pawn, JsonFields& fields, const std::string& where) {
            fields.IntIn("mColor", pawn.mColor, 0, kColorCount - 1);
            const Json* colours = fields.Object("mColors");
            if (!fields.ok()) return fields.status();
            JsonFields colourFields(*colours, where + ": mColors");
            for (std::string_view colour : kColourKeys) {
                Picture picture;
                colourFields.PictureName(colour, picture, true);
                if (!colourFields.ok()) return colourFields.status();
                if (Status s = CheckPictureName(picture, "pawns/", where + ": mColors", colour);
                    !s.ok())
                    return s;
                pawn.mColors.push_back(std::move(picture));
            }
            return Status::Ok();
        });
    if (!read.ok()) return read;
    // Chests draw a pawn by a number below the pawn count, so the ids must be exactly 0..n-1.
    const int count = static_cast<int>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].id >= count) {
            return Fail(EntryName("customPawns", i, out[i].id),
                        "pawn ids must run from 0 to " + std::to_string(count - 1));
        }
    }
    return Status::Ok();
}

Status ReadFrames(const Json& entry, std::string_view key, const std::string& where,
                  std::vector<Picture>& out) {
    JsonFields fields(entry, where);
    const Json* frames = fields.Array(key);
    if (!frames) return fields.status();
    if (frames->empty()) return Fail(where, std::string(key) + " needs at least 1 frame");
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const std::string frameWhere = where + ": " + EntryName(key, i);
        if (!(*frames)[i].is_string()) return Fail(frameWhere, "must be a picture name");
        Picture picture = Picture::Named((*frames)[i].get<std::string>());
        if (Status s = CheckPictureName(picture, "chests/", frameWhere, "frame"); !s.ok()) return s;
        out.push_back(std::move(picture));
    }
    return Status::Ok();
}

Status ReadChests(const Json& root, std::vector<Chest>& out) {
    const auto list = EntryArray(root, "mChests", 1);
    if (!list.ok()) return list.status();
    std::set<int> kinds;
    for (std::size_t i = 0; i < (*list)->size(); ++i) {
        const Json& entry = (**list)[i];
        const auto kind = ReadId(entry, "mType", EntryName("mChests", i));
        if (!kind.ok()) return kind.status();
        const std::string where = EntryName("mChests", i) + " (kind " + std::to_string(*kind) + ")";
        Chest chest;
        chest.mType = *kind;
        JsonFields fields(entry, where);
        // Bounds follow the reward draws: coins from 50, gems from 2, dice pieces from 4 up to
        // mPieces / 2, all exclusive of the bound.
        fields.String("mName", chest.mName, true)
            .PictureName("mIcon", chest.mIcon, true)
            .IntIn("mCoins", chest.mCoins, 51, 100'000'000, true)
            .IntIn("mGmes", chest.mGmes, 3, 1'000'000, true)
            .IntIn("mPieces", chest.mPieces, 8, 1000)
            .IntIn("TimerMaxHours", chest.TimerMaxHours, 0, 1000)
            .IntIn("TimerMaxMinutes", chest.TimerMaxMinutes, 0, 59)
            .IntIn("TimerMaxSeconds", chest.TimerMaxSeconds, 0, 59)
            .IntIn("UnLockGems", chest.UnLockGems, 0, 1'000'000)
            .IntIn("BuyGems", chest.BuyGems, 0, 1'000'000);
        if (!fields.ok()) return fields.status();
        if (chest.mName.empty()) return Fail(where, "mName must not be empty");
        if (Status s = CheckPictureName(chest.mIcon, "chests/", where, "mIcon"); !s.ok()) return s;
        if (Status s = ReadFrames(entry, "mOpenAnimation", where, chest.mOpenAnimation); !s.ok())
            return s;
        if (Status s = ReadFrames(entry, "mCloseAnimation", where, chest.mCloseAnimation); !s.ok())
            return s;
        if (!kinds.insert(chest.mType).second)
            return Fail(where, "kind " + std::to_string(chest.mType) + " is used twice");
        out.push_back(std::move(chest));
    }
    for (int kind = 0; kind < Config::Minimums::shopChestKinds; ++kind) {
        if (!kinds.contains(kind)) {
            return Fail("mChests", "no chest of kind " + std::to_string(kind) +
                                       " (matches, level-ups and the shop use kinds 0 to " +
                                       std::to_string(Config::Minimums::shopChestKinds - 1) + ")");
        }
    }
    return Status::Ok();
}

Status ReadRewardCards(const Json& root, std::vector<RewardCardTemplate>& out) {
    const auto list = EntryArray(root, "mAllCards", Config::Minimums::rewardCards);
    if (!list.ok()) return list.status();
    const std::size_t n = (*list)->size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string where = EntryName("mAllCards", i);
        const Json& entry = (**list)[i];
        RewardCardTemplate card;
        std::string kind;
        JsonFields fields(entry, where);
        fields.String("kind", kind, true).String("mName", card.mName, true);
        if (!fields.ok()) return fields.status();
        bool known = false;
        for (RewardCardKind k : {RewardCardKind::Coins, RewardCardKind::Gems, RewardCardKind::Dice,
                                 RewardCardKind::Pawn, RewardCardKind::Free}) {
            if (kind == RewardCardKindName(k)) {
                card.kind = k;
                known = true;
            }
        }
        if (!known) return Fail(where, "kind \"" + kind + "\" must be coins, gems, dice, pawn or free");
        if (card.mName.empty()) return Fail(where, "mName must not be empty");
        // The free card is what an ad turns into another card: it must be the last, and only once.
        const bool last = i + 1 == n;
        if (last && card.kind != RewardCardKind::Free) return Fail(where, "the last card must be the free card");
        if (!last && card.kind == RewardCardKind::Free) return Fail(where, "only the last card may be the free card");
        out.push_back(std::move(card));
    }
    return Status::Ok();
}

Status ReadBidCards(const Json& root, std::vector<BidCard>& out) {
    const auto list = EntryArray(root, "bidCards", Config::Minimums::bidCards);
    if (!list.ok()) return list.status();
    for (std::size_t i = 0; i < (*list)->size(); ++i) {
        const Json& entry = (**list)[i];
        const auto id = ReadId(entry, "mId", EntryName("bidCards", i));
        if (!id.ok()) return id.status();
        const std::string where = EntryName("bidCards", i, *id);
        if (*id != static_cast<int>(i))
            return Fail(where, "mId must equal the card's position " + std::to_string(i));
        BidCard card;
        card.mId = *id;
        JsonFields fields(entry, where);
        fields.String("mName", card.mName, true)
            .PictureName("logo", card.logo, true)
            .IntIn("entryFee", card.entryFee, 1, 1'000'000'000, true);
        if (!fields.ok()) return fields.status();
        if (card.mName.empty()) return Fail(where, "mName must not be empty");
        if (Status s = CheckPictureName(card.logo, "tables/", where, "logo"); !s.ok()) return s;
        out.push_back(std::move(card));
    }
    return Status::Ok();
}

Status ReadStoreSet(const std::vector<InAppItem>& set, std::size_t firstIndex,
                    std::string_view store) {
    if (set.size() != static_cast<std::size_t>(Config::kStoreSlots)) {
        return Fail("InAppItems", std::string(store) + " store needs " +
                                      std::to_string(Config::kStoreSlots) +
                                      " products, one per slot, has " + std::to_string(set.size()));
    }
    for (std::size_t slot = 0; slot < set.size(); ++slot) {
        const InAppItem& item = set[slot];
        const std::string where =
            EntryName("InAppItems", firstIndex + slot) + " (" + item.mId + ")";
        const ItemType wanted = Config::kSlotItemTypes[slot];
        if (item.mItemType != wanted) {
            return Fail(where, "slot " + std::to_string(slot) + " must grant mItemType " +
                                   std::to_string(ToInt(wanted)));
        }
        if (wanted != ItemType::REMOVE_ADS && item.mQuantity <= 0)
            return Fail(where, "mQuantity must be above 0");
    }
    return Status::Ok();
}

Status ReadStore(const Json& root, std::vector<InAppItem>& out) {
    const auto list = EntryArray(root, "InAppItems", Config::kStoreSlots);
    if (!list.ok()) return list.status();
    std::set<std::string> ids;
    std::vector<InAppItem> google;
    std::vector<InAppItem> apple;
    for (std::size_t i = 0; i < (*list)->size(); ++i) {
        const Json& entry = (**list)[i];
        InAppItem item;
        JsonFields fields(entry, EntryName("InAppItems", i));
        if (Status s = ReadStored(entry, item, fields); !s.ok()) return s;
        const std::string where = EntryName("InAppItems", i) + " (" + item.mId + ")";
        JsonFields more(entry, where);
        more.PictureName("mIcon", item.mIcon, true);
        if (!more.ok()) return more.status();
        if (item.mId.empty()) return Fail(where, "mId must not be empty");
        if (item.mName.empty()) return Fail(where, "mName must not be empty");
        if (item.mPrice.empty()) return Fail(where, "mPrice must not be empty");
        if (Status s = CheckPictureName(item.mIcon, "store/", where, "mIcon"); !s.ok()) return s;
        if (!ids.insert(item.mId).second) return Fail(where, "mId is used twice");
        if (item.IsAppleProduct()) {
            apple.push_back(std::move(item));
        } else {
            if (!apple.empty()) return Fail(where, "the Google store's products must come first");
            google.push_back(std::move(item));
        }
    }
    if (Status s = ReadStoreSet(google, 0, "the Google"); !s.ok()) return s;
    if (!apple.empty())
        if (Status s = ReadStoreSet(apple, google.size(), "the Apple"); !s.ok()) return s;
    out = std::move(google);
    out.insert(out.end(), apple.begin(), apple.end());
    return Status::Ok();
}

Status ReadApp(const Json& root, Config& config) {
    JsonFields fields(root, "");
    fields.String("productName", config.notificationTitle, true)
        .String("packageName", config.AndroidPackageName, true)
        .String("storeAppId", config.StoreAppId, true)
        .String("storePageAddress", config.StorePageAddress, true)
        .String("buildVersion", config.BuildVersion, true)
        .String("buildCode", config.BuildCode, true);
    if (!fields.ok()) return fields.status();
    if (config.notificationTitle.empty()) return Fail("productName", "must not be empty");
    if (config.AndroidPackageName.empty()) return Fail("packageName", "must not be empty");
    if (config.StorePageAddress.find("{0}") == std::string::npos) {
        return Fail("storePageAddress", "must hold {0} for the package identifier");
    }
    return Status::Ok();
}

Status ReadFlags(const Json& root, std::vector<Picture>& out) {
    if (Status s = ReadPictureList(root, "flags", 1, "flags/flag_", out); !s.ok()) return s;
    for (const Picture& flag : out) {
        if (flag.name == "flags/flag_DEFAULT") return Status::Ok();
    }
    return Fail("flags", "must list flags/flag_DEFAULT");
}

StatusOr<Json> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return Status::NotFound("cannot be read");
        return Status::IoError("cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = ParseJson(text.str());
    if (parsed.ok() && !parsed->is_object())
        return Status::InvalidArgument("must hold a JSON object");
    return parsed;
}

}  // namespace

StatusOr<Config> Config::Load(const std::filesystem::path& dataDir) {
    Config config;
    using Step = std::function<Status(const Json&)>;
    const std::vector<std::pair<std::string_view, Step>> files = {
        {"app.json", [&](const Json& j) { return ReadApp(j, config); }},
        {"avatars.json",
         [&](const Json& j) {
             if (Status s = ReadPictureList(j, "customAvatars", Minimums::customAvatars,
                                            "avatars/avatar_", config.customAvatars);
                 !s.ok())
                 return s;
             return ReadPictureList(j, "botAvatars", Minimums::botAvatars, "avatars/bot_",
                                    config.botAvatars);
         }},
        {"frames.json",
         [&](const Json& j) {
             return ReadPictureList(j, "customAvatarFrames", Minimums::frames, "frames/frame_",
                                    config.customAvatarFrames);
         }},
        {"dice.json", [&](const Json& j) { return ReadDices(j, config.customDices); }},
        {"pawns.json", [&](const Json& j) { return ReadPawns(j, config.customPawns); }},
        {"chests.json", [&](const Json& j) { return ReadChests(j, config.mChests); }},
        {"reward_cards.json", [&](const Json& j) { return ReadRewardCards(j, config.mAllCards); }},
        {"bet_tables.json", [&](const Json& j) { return ReadBidCards(j, config.bidCards); }},
        {"store.json", [&](const Json& j) { return ReadStore(j, config.InAppItems); }},
        {"emojis.json",
         [&](const Json& j) {
             return ReadPictureList(j, "emojis", Minimums::emojis, "emojis/emoji_", config.emojis);
         }},
        {"flags.json", [&](const Json& j) { return ReadFlags(j, config.flags); }},
        {"wheel.json", [&](const Json& j) { return ReadFortuneWheel(j, config.fortuneWheel); }},
        {"free_rewards.json", [&](const Json& j) { return ReadFreeRewards(j, config); }},
        {"daily_rewards.json", [&](const Json& j) { return ReadDailyRewards(j, config.dailyRewards); }},
    };
    for (const auto& [name, step] : files) {
        const std::string path = (dataDir / name).generic_string();
        auto root = ReadFile(dataDir / name);
        if (!root.ok()) return root.status().WithContext(path);
        if (Status s = step(*root); !s.ok()) return s.WithContext(path);
    }
    return config;
}

}  // namespace ludo
