// Reading and checking the authored catalogues. Every problem is reported as
// "<file>: <entry>: <what>" and stops the load: a game with a broken catalogue must not start.

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "game/core/config/Config.h"

namespace ludo {

namespace {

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

// Returns false in both cases, so a bool reader can report and leave with one return statement.
// Readers that return a pointer or an optional call it for the message and then return their own
// empty result. An empty where leaves out the "place: " part.
bool Fail(std::string& problem, const std::string& where, const std::string& what) {
    problem = where.empty() ? what : where + ": " + what;
    return false;
}

// An art name that must sit under folder ("avatars/avatar_").
bool CheckPictureName(const Picture& picture, std::string_view prefix, const std::string& where,
                      std::string_view field, std::string& problem) {
    // An empty name would fail the prefix test too, but the message would then quote "" instead of
    // saying that the picture is missing.
    if (picture.name.empty())
        return Fail(problem, where, std::string(field) + " must name a picture");
    if (!picture.name.starts_with(prefix)) {
        return Fail(problem, where,
                    std::string(field) + " \"" + picture.name + "\" must start with \"" +
                        std::string(prefix) + "\"");
    }
    return true;
}

// A list of art names, each under prefix and none twice.
bool ReadPictureList(const Json& root, std::string_view key, std::size_t minimum,
                     std::string_view prefix, std::vector<Picture>& out, std::string& problem) {
    // The list is a member of the file's top-level object, so there is no entry to name and the
    // place is left empty.
    JsonFields fields(root, "", &problem);
    const Json* list = fields.Array(key);
    if (!list) return false;
    // The size is tested before an entry is looked at: 15 custom avatars against a minimum of 16
    // give "customAvatars: needs at least 16 entries, has 15". Repeated names cannot make up the
    // number, because the loop below rejects them.
    if (list->size() < minimum) {
        return Fail(problem, std::string(key),
                    "needs at least " + std::to_string(minimum) + " entries, has " +
                        std::to_string(list->size()));
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = EntryName(key, i);
        const Json& entry = (*list)[i];
        if (!entry.is_string()) return Fail(problem, where, "must be a picture name");
        Picture picture = Picture::Named(entry.get<std::string>());
        if (!CheckPictureName(picture, prefix, where, "picture", problem)) return false;
        // insert copies the name into the set, so the picture itself can still be moved into out
        // afterwards. Its second result is false when the name was already there.
        if (!seen.insert(picture.name).second) {
            return Fail(problem, where, "\"" + picture.name + "\" is listed twice");
        }
        // File order is kept because positions carry meaning: an emoji is sent as its index, and
        // entry 0 of the avatars and frames is the default. Reordering a catalogue changes what
        // those indices show.
        out.push_back(std::move(picture));
    }
    return true;
}

// The entries of a catalogue array, each an object, with at least minimum of them.
const Json* EntryArray(const Json& root, std::string_view key, std::size_t minimum,
                       std::string& problem) {
    // The returned pointer refers to data inside root, not to a copy, so it may be used only while
    // root is alive. Load keeps the parsed file alive for the whole step.
    JsonFields fields(root, "", &problem);
    const Json* list = fields.Array(key);
    if (!list) return nullptr;
    if (list->size() < minimum) {
        Fail(problem, std::string(key),
             "needs at least " + std::to_string(minimum) + " entries, has " +
                 std::to_string(list->size()));
        return nullptr;
    }
    // Checking the whole list up front lets the callers hand any entry to a JsonFields reader
    // without testing its type again. One wrong entry at the end fails the catalogue before its
    // first entry is read.
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].is_object()) {
            Fail(problem, EntryName(key, i), "must be an object");
            return nullptr;
        }
    }
    return list;
}

// The entry's id, read first so that every later message can name it.
std::optional<int> ReadId(const Json& entry, std::string_view idKey, const std::string& where,
                          std::string& problem) {
    // Callers pass a where without the id, since it is not known yet, and build a fuller one from
    // the result. Only negative ids are refused here; uniqueness, gaps and upper limits differ
    // between catalogues and are left to the caller.
    int id = 0;
    JsonFields fields(entry, where, &problem);
    fields.Int(idKey, id, true);
    if (!fields.ok()) return std::nullopt;
    if (id < 0) {
        Fail(problem, where, std::string(idKey) + " must not be negative");
        return std::nullopt;
    }
    return id;
}

// Appends the sides to dice.mSides in file order, so the dice must come in with none. After a
// failure the dice may hold some of its sides, which does no harm because ReadSkins then drops it.
bool ReadSides(const Json& entry, Dice& dice, const std::string& where, std::string& problem) {
    JsonFields fields(entry, where, &problem);
    const Json* sides = fields.Array("mSides");
    if (!sides) return false;
    // This count is half of the proof that no value repeats: the loop at the end only checks that
    // 1 to 6 are present, and six sides that cover six values leave no room for a duplicate or a
    // 7.
    if (static_cast<int>(sides->size()) != Config::kDiceSides) {
        return Fail(problem, where,
                    "mSides must have " + std::to_string(Config::kDiceSides) + " sides, has " +
                        std::to_string(sides->size()));
    }
    std::set<int> values;
    for (std::size_t i = 0; i < sides->size(); ++i) {
        // Places nest from the outside in, for example "customDices[3] (id 3): mSides[2]".
        const std::string sideWhere = where + ": " + EntryName("mSides", i);
        const Json& sideJson = (*sides)[i];
        DiceSide side;
        JsonFields sideFields(sideJson, sideWhere, &problem);
        // Sides do not come through EntryArray, so their type is tested here, before a member is
        // read. The reader is created first only so that its Fail can name the side.
        if (!sideJson.is_object()) return sideFields.Fail("must be an object");
        sideFields.Int("mValue", side.mValue, true)
            .PictureName("mValueSprite", side.mValueSprite, true)
            .PictureName("mAnimSprite", side.mAnimSprite, true)
            .IntIn("Probability", side.Probability, 0, 100);
        if (!sideFields.ok()) return false;
        if (!CheckPictureName(side.mValueSprite, "dice/", sideWhere, "mValueSprite", problem) ||
            !CheckPictureName(side.mAnimSprite, "dice/", sideWhere, "mAnimSprite", problem)) {
            return false;
        }
        values.insert(side.mValue);
        dice.mSides.push_back(std::move(side));
    }
    // Every value from 1 to the number of sides must come up on exactly one side.
    for (int v = 1; v <= Config::kDiceSides; ++v) {
        // With the values 1, 2, 3, 3, 5, 6 the set holds five numbers, v reaches 4 without a
        // match, and the message ends in "missing 4". The repeated 3 is thus reported through the
        // value it displaced.
        if (!values.contains(v)) {
            return Fail(problem, where,
                        "mSides must cover 1.." + std::to_string(Config::kDiceSides) +
                            ", missing " + std::to_string(v));
        }
    }
    return true;
}

// Dice and pawn skins share their catalogue shape: id, name, tier, icon, pieces. readRest reads the
// members of one kind; a skin's id must be unique and skin 0, the one a new player uses, owned.
template <typename Skin, typename ReadRest>
bool ReadSkins(const Json& root, std::string_view key, std::size_t minimum, std::string_view folder,
               std::string_view kind, std::vector<Skin>& out, std::string& problem,
               ReadRest readRest) {
    // An entry passes through its id, the shared members, the members of its kind, and then the
    // checks on the id; only after that does it join out. A later entry can still fail, so out
    // counts only when the result is true.
    const Json* list = EntryArray(root, key, minimum, problem);
    if (!list) return false;
    std::set<int> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const auto id = ReadId(entry, "id", EntryName(key, i), problem);
        if (!id) return false;
        // From here on messages carry the id as well as the position, for example "customPawns[2]
        // (id 2)".
        const std::string where = EntryName(key, i, id);
        Skin skin;
        skin.id = *id;
        JsonFields fields(entry, where, &problem);
        fields.String("mName", skin.mName, true)
            .EnumIn("mType", skin.mType, 0, kSkinTierCount - 1, true)
            .PictureName("mIcon", skin.mIcon, true)
            .IntIn("mPiecesCount", skin.mPiecesCount, 0, 1'000'000)
            .IntIn("mPieces", skin.mPieces, 1, 1000);
        if (!fields.ok()) return false;
        if (skin.mName.empty()) return Fail(problem, where, "mName must not be empty");
        if (!CheckPictureName(skin.mIcon, folder, where, "mIcon", problem)) return false;
        // The callback receives the same fields reader, so it can read more members of this entry
        // and test ok() for them under the same place. It must write its own message before it
        // returns false.
        if (!readRest(entry, skin, fields, where)) return false;
        if (!ids.insert(skin.id).second) {
            return Fail(problem, where, "id " + std::to_string(skin.id) + " is used twice");
        }
        // This looks only at an entry that has id 0 and does not notice when there is none.
        // ReadDices and ReadPawns cover that case with their own checks on the full set of ids.
        if (skin.id == 0 && skin.isLocked()) {
            return Fail(problem, where,
                        "the default " + std::string(kind) +
                            " must be owned (mPiecesCount at least mPieces)");
        }
        out.push_back(std::move(skin));
    }
    return true;
}

// Dice are looked up by id, so their order is free and gaps are allowed above the ids that
// computer seats use: 0 to 5, 9 and 12 pass, while 0 to 4, 6, 7 and 8 fail with "no dice with id
// 5".
bool ReadDices(const Json& root, std::vector<Dice>& out, std::string& problem) {
    const bool read = ReadSkins(
        root, "customDices", Config::Minimums::dice, "dice/", "dice", out, problem,
        [&problem](const Json& entry, Dice& dice, JsonFields& fields, const std::string& where) {
            fields.Float("mBooster", dice.mBooster);
            // ok() comes first so that a bad mBooster ends the entry before ReadSides can write
            // another message.
            return fields.ok() && ReadSides(entry, dice, where, problem);
        });
    if (!read) return false;
    for (int id = 0; id < Config::Minimums::computerDiceIds; ++id) {
        const bool present =
            std::any_of(out.begin(), out.end(), [id](const Dice& d) { return d.id == id; });
        if (!present) {
            return Fail(problem, "customDices",
                        "no dice with id " + std::to_string(id) + " (computer seats use ids 0 to " +
                            std::to_string(Config::Minimums::computerDiceIds - 1) + ")");
        }
    }
    return true;
}

bool ReadPawns(const Json& root, std::vector<Pawn>& out, std::string& problem) {
    // This order fixes the positions in Pawn::mColors: yellow 0, blue 1, red 2, green 3. The
    // pictures are fetched by key, so the order in the JSON file has no effect, but changing this
    // one swaps the colours of the pawns.
    static constexpr std::array<std::string_view, kColorCount> kColourKeys = {"yellow", "blue",
                                                                              "red", "green"};
    const bool read = ReadSkins(
        root, "customPawns", Config::Minimums::pawns, "pawns/", "pawn", out, problem,
        [&problem](const Json&, Pawn& pawn, JsonFields& fields, const std::string& where) {
            fields.IntIn("mColor", pawn.mColor, 0, kColorCount - 1);
            const Json* colours = fields.Object("mColors");
            // Must stay ahead of the dereference below, which relies on ok() being false whenever
            // Object returned null.
            if (!fields.ok()) return false;
            // A second reader on the inner object makes its messages name mColors as well as the
            // pawn.
            JsonFields colourFields(*colours, where + ": mColors", &problem);
            for (std::string_view colour : kColourKeys) {
                Picture picture;
                colourFields.PictureName(colour, picture, true);
                if (!colourFields.ok() ||
                    !CheckPictureName(picture, "pawns/", where + ": mColors", colour, problem)) {
                    return false;
                }
                pawn.mColors.push_back(std::move(picture));
            }
            return true;
        });
    if (!read) return false;
    // Chests draw a pawn by a number below the pawn count, so the ids must be exactly 0..n-1.
    const int count = static_cast<int>(out.size());
    // An upper limit is enough here: ReadId refused negative ids and ReadSkins refused repeated
    // ones, so n different ids below n must be 0 to n-1. Six pawns with ids 0, 1, 2, 3, 4, 6 fail
    // at the last one, as 6 is not below 6. The order in the file is free.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].id >= count) {
            return Fail(problem, EntryName("customPawns", i, out[i].id),
                        "pawn ids must run from 0 to " + std::to_string(count - 1));
        }
    }
    return true;
}

// Frames are kept in file order. Unlike ReadPictureList, this accepts the same picture more than
// once, so an animation can return to an earlier frame.
bool ReadFrames(const Json& entry, std::string_view key, const std::string& where,
                std::vector<Picture>& out, std::string& problem) {
    JsonFields fields(entry, where, &problem);
    const Json* frames = fields.Array(key);
    if (!frames) return false;
    if (frames->empty()) return Fail(problem, where, std::string(key) + " needs at least 1 frame");
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const std::string frameWhere = where + ": " + EntryName(key, i);
        if (!(*frames)[i].is_string()) return Fail(problem, frameWhere, "must be a picture name");
        Picture picture = Picture::Named((*frames)[i].get<std::string>());
        if (!CheckPictureName(picture, "chests/", frameWhere, "frame", problem)) return false;
        out.push_back(std::move(picture));
    }
    return true;
}

bool ReadChests(const Json& root, std::vector<Chest>& out, std::string& problem) {
    // The minimum of 1 only turns away an empty list; which chests are needed is decided by kind
    // in the loop at the end.
    const Json* list = EntryArray(root, "mChests", 1, problem);
    if (!list) return false;
    std::set<int> kinds;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const auto kind = ReadId(entry, "mType", EntryName("mChests", i), problem);
        if (!kind) return false;
        // The kind takes the place of an id in messages. It is added by hand because EntryName
        // would label it "id".
        const std::string where = EntryName("mChests", i) + " (kind " + std::to_string(*kind) + ")";
        Chest chest;
        chest.mType = *kind;
        JsonFields fields(entry, where, &problem);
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
        if (!fields.ok()) return false;
        if (chest.mName.empty()) return Fail(problem, where, "mName must not be empty");
        if (!CheckPictureName(chest.mIcon, "chests/", where, "mIcon", problem)) return false;
        if (!ReadFrames(entry, "mOpenAnimation", where, chest.mOpenAnimation, problem) ||
            !ReadFrames(entry, "mCloseAnimation", where, chest.mCloseAnimation, problem)) {
            return false;
        }
        if (!kinds.insert(chest.mType).second) {
            return Fail(problem, where, "kind " + std::to_string(chest.mType) + " is used twice");
        }
        out.push_back(std::move(chest));
    }
    // Needs each of the kinds 0 to 5 in any order and allows further kinds. The set was filled
    // above with one insert per chest, so a template cannot stand in for two kinds.
    for (int kind = 0; kind < Config::Minimums::shopChestKinds; ++kind) {
        if (!kinds.contains(kind)) {
            return Fail(problem, "mChests",
                        "no chest of kind " + std::to_string(kind) +
                            " (matches, level-ups and the shop use kinds 0 to " +
                            std::to_string(Config::Minimums::shopChestKinds - 1) + ")");
        }
    }
    return true;
}

bool ReadBidCards(const Json& root, std::vector<BidCard>& out, std::string& problem) {
    const Json* list = EntryArray(root, "bidCards", Config::Minimums::bidCards, problem);
    if (!list) return false;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const auto id = ReadId(entry, "mId", EntryName("bidCards", i), problem);
        if (!id) return false;
        const std::string where = EntryName("bidCards", i, id);
        // Makes mId usable as an index into bidCards, and also rules out gaps and repeats, so no
        // set of seen ids is needed. Swapping the first two cards fails at once with "bidCards[0]
        // (id 1): mId must equal the card's position 0".
        if (*id != static_cast<int>(i)) {
            return Fail(problem, where, "mId must equal the card's position " + std::to_string(i));
        }
        BidCard card;
        card.mId = *id;
        JsonFields fields(entry, where, &problem);
        fields.String("mName", card.mName, true)
            .PictureName("logo", card.logo, true)
            .IntIn("entryFee", card.entryFee, 1, 1'000'000'000, true);
        if (!fields.ok()) return false;
        if (card.mName.empty()) return Fail(problem, where, "mName must not be empty");
        if (!CheckPictureName(card.logo, "tables/", where, "logo", problem)) return false;
        out.push_back(std::move(card));
    }
    return true;
}

// Checks one store's products against the slots. firstIndex is where the store's products begin in
// the file, so that messages give the position there: slot 3 of a store that starts at 8 is
// reported as InAppItems[11].
bool ReadStoreSet(const std::vector<InAppItem>& set, std::size_t firstIndex, std::string_view store,
                  std::string& problem) {
    // Also keeps the loop below inside kSlotItemTypes, which has exactly kStoreSlots elements.
    if (set.size() != static_cast<std::size_t>(Config::kStoreSlots)) {
        return Fail(problem, "InAppItems",
                    std::string(store) + " store needs " + std::to_string(Config::kStoreSlots) +
                        " products, one per slot, has " + std::to_string(set.size()));
    }
    for (std::size_t slot = 0; slot < set.size(); ++slot) {
        const InAppItem& item = set[slot];
        const std::string where =
            EntryName("InAppItems", firstIndex + slot) + " (" + item.mId + ")";
        // A product's slot is its position within its store and matches the values of
        // IAP_ITEM_INDEX. Exchanging slots 5 and 6 would put a gem pack where the removal of ads
        // is expected, and it fails here.
        const ItemType wanted = Config::kSlotItemTypes[slot];
        if (item.mItemType != wanted) {
            return Fail(problem, where,
                        "slot " + std::to_string(slot) + " must grant mItemType " +
                            std::to_string(ToInt(wanted)));
        }
        // Removing ads is not an amount, so that slot may leave the quantity at 0; gems and coins
        // may not.
        if (wanted != ItemType::REMOVE_ADS && item.mQuantity <= 0) {
            return Fail(problem, where, "mQuantity must be above 0");
        }
    }
    return true;
}

// Works in two passes: the loop reads each product and sorts it by store, then each store is
// checked slot by slot. out is assigned only when both have passed.
bool ReadStore(const Json& root, std::vector<InAppItem>& out, std::string& problem) {
    const Json* list = EntryArray(root, "InAppItems", Config::kStoreSlots, problem);
    if (!list) return false;
    std::set<std::string> ids;
    std::vector<InAppItem> google;
    std::vector<InAppItem> apple;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        InAppItem item;
        JsonFields fields(entry, EntryName("InAppItems", i), &problem);
        if (!ReadStored(entry, item, fields)) return false;
        const std::string where = EntryName("InAppItems", i) + " (" + item.mId + ")";
        // The product's mId is known only after ReadStored, so a second reader is made whose
        // messages can include it.
        JsonFields more(entry, where, &problem);
        more.PictureName("mIcon", item.mIcon, true);
        if (!more.ok()) return false;
        if (item.mId.empty()) return Fail(problem, where, "mId must not be empty");
        if (item.mName.empty()) return Fail(problem, where, "mName must not be empty");
        if (item.mPrice.empty()) return Fail(problem, where, "mPrice must not be empty");
        if (!CheckPictureName(item.mIcon, "store/", where, "mIcon", problem)) return false;
        // One set serves both stores, so an Apple product cannot reuse the mId of a Google one.
        if (!ids.insert(item.mId).second) return Fail(problem, where, "mId is used twice");
        if (item.IsAppleProduct()) {
            apple.push_back(std::move(item));
        } else {
            // Once an Apple product has been read, a Google one is refused. This keeps the two
            // stores as unbroken runs, and the positions that ReadStoreSet works out from
            // firstIndex depend on that.
            if (!apple.empty()) {
                return Fail(problem, where, "the Google store's products must come first");
            }
            google.push_back(std::move(item));
        }
    }
    if (!ReadStoreSet(google, 0, "the Google", problem)) return false;
    // Apple's products may be left out altogether, but a partial set is refused: three of them
    // give "the Apple store needs 8 products, one per slot, has 3". google.size() is certain to be
    // 8 here because the line above has passed.
    if (!apple.empty() && !ReadStoreSet(apple, google.size(), "the Apple", problem)) return false;
    out = std::move(google);
    // The result holds 8 or 16 products, with the Apple product of slot s at 8 + s.
    out.insert(out.end(), apple.begin(), apple.end());
    return true;
}

// Writes straight into the Config. The store id and the two build texts may be empty; the product
// name and the package name may not.
bool ReadApp(const Json& root, Config& config, std::string& problem) {
    JsonFields fields(root, "", &problem);
    fields.String("productName", config.notificationTitle, true)
        .String("packageName", config.AndroidPackageName, true)
        .String("storeAppId", config.StoreAppId, true)
        .String("storePageAddress", config.StorePageAddress, true)
        .String("buildVersion", config.BuildVersion, true)
        .String("buildCode", config.BuildCode, true);
    if (!fields.ok()) return false;
    if (config.notificationTitle.empty()) return Fail(problem, "productName", "must not be empty");
    if (config.AndroidPackageName.empty()) return Fail(problem, "packageName", "must not be empty");
    // Without the placeholder there would be nowhere to put the package identifier, and the
    // address could not lead to this app's page.
    if (config.StorePageAddress.find("{0}") == std::string::npos) {
        return Fail(problem, "storePageAddress", "must hold {0} for the package identifier");
    }
    return true;
}

// GetCountryFlag falls back to the DEFAULT flag for a code without a picture, so the list must
// contain it. Its position does not matter.
bool ReadFlags(const Json& root, std::vector<Picture>& out, std::string& problem) {
    if (!ReadPictureList(root, "flags", 1, "flags/flag_", out, problem)) return false;
    for (const Picture& flag : out) {
        if (flag.name == "flags/flag_DEFAULT") return true;
    }
    return Fail(problem, "flags", "must list flags/flag_DEFAULT");
}

// Leaves only the reason in problem, without the path, which Load adds.
std::optional<Json> ReadFile(const std::filesystem::path& path, std::string& problem) {
    // Binary mode hands the bytes to the parser as they are stored, without line-end conversion on
    // Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = ParseJson(text.str(), &problem);
    // The steps look up members by name on the root, so a file whose top level is an array or a
    // plain value is refused here. When parsing failed, parsed is empty and falls through to the
    // return below.
    if (parsed && !parsed->is_object()) {
        problem = "must hold a JSON object";
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

std::optional<Config> Config::Load(const std::filesystem::path& dataDir, std::string* error) {
    Config config;
    using Step = std::function<bool(const Json&, std::string&)>;
    // The steps capture config by reference and must not outlive this call. None of them reads
    // what another has filled, so the order decides only which broken file is reported first.
    const std::vector<std::pair<std::string_view, Step>> files = {
        {"app.json", [&](const Json& j, std::string& p) { return ReadApp(j, config, p); }},
        {"avatars.json",
         [&](const Json& j, std::string& p) {
             // && stops after a failed first list, so the second cannot overwrite its message.
             // Both lists come from the same file.
             return ReadPictureList(j, "customAvatars", Minimums::customAvatars, "avatars/avatar_",
                                    config.customAvatars, p) &&
                    ReadPictureList(j, "botAvatars", Minimums::botAvatars, "avatars/bot_",
                                    config.botAvatars, p);
         }},
        {"frames.json",
         [&](const Json& j, std::string& p) {
             return ReadPictureList(j, "customAvatarFrames", Minimums::frames, "frames/frame_",
                                    config.customAvatarFrames, p);
         }},
        {"dice.json",
         [&](const Json& j, std::string& p) { return ReadDices(j, config.customDices, p); }},
        {"pawns.json",
         [&](const Json& j, std::string& p) { return ReadPawns(j, config.customPawns, p); }},
        {"chests.json",
         [&](const Json& j, std::string& p) { return ReadChests(j, config.mChests, p); }},
        {"bet_tables.json",
         [&](const Json& j, std::string& p) { return ReadBidCards(j, config.bidCards, p); }},
        {"store.json",
         [&](const Json& j, std::string& p) { return ReadStore(j, config.InAppItems, p); }},
        {"emojis.json",
         [&](const Json& j, std::string& p) {
             return ReadPictureList(j, "emojis", Minimums::emojis, "emojis/emoji_", config.emojis,
                                    p);
         }},
        {"flags.json",
         [&](const Json& j, std::string& p) { return ReadFlags(j, config.flags, p); }},
    };
    for (const auto& [name, step] : files) {
        const std::filesystem::path path = dataDir / name;
        // Created anew for each file, so no text is carried over from the one before.
        std::string problem;
        auto root = ReadFile(path, problem);
        // root is tested first because the step dereferences it. Either failure has already put
        // its reason in problem.
        if (!root || !step(*root, problem)) {
            // generic_string writes forward slashes on Windows too, so messages look the same on
            // all platforms. On success *error is left as the caller passed it.
            if (error) *error = path.generic_string() + ": " + problem;
            return std::nullopt;
        }
    }
    return config;
}

}  // namespace ludo
