#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/core/config/Config.h"

namespace ludo {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped catalogues in a private folder, so one file can be broken per case.
class ConfigLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates folders made within one process, and the process id separates test
        // processes running at the same time. Both are needed, because the table test calls SetUp
        // many times under one process id.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("ludo-config-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
        for (const auto& file : fs::directory_iterator("assets/data")) {
            if (file.path().extension() == ".json")
                fs::copy_file(file.path(), dir_ / file.path().filename());
        }
    }
    // Also called by hand in the table test. remove_all on a folder that is already gone counts
    // zero removals and does not fail.
    void TearDown() override { fs::remove_all(dir_); }

    Json Read(const std::string& name) {
        std::ifstream in(dir_ / name);
        return Json::parse(in);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::trunc) << text;
    }
    void Edit(const std::string& name, const std::function<void(Json&)>& change) {
        Json j = Read(name);
        change(j);
        Write(name, j.dump(2));
    }
    // The message of a failed load, without the folder; the code must be `code`.
    std::string LoadError(engine::StatusCode code = engine::StatusCode::kInvalidArgument) {
        auto config = Config::Load(dir_);
        EXPECT_FALSE(config.ok()) << "the broken catalogue was accepted";
        EXPECT_EQ(config.status().code(), code) << config.status().ToString();
        const std::string& error = config.status().message();
        const std::string prefix = dir_.generic_string() + "/";
        EXPECT_TRUE(error.starts_with(prefix)) << error;
        return error.starts_with(prefix) ? error.substr(prefix.size()) : error;
    }

    // Replaced by each SetUp call, so a path built from it before such a call points into the old
    // folder.
    fs::path dir_;
};

TEST_F(ConfigLoaderTest, TheCopyLoads) {
    const auto config = Config::Load(dir_);
    EXPECT_TRUE(config.ok()) << config.status().ToString();
}

// One damage and the complete message it must cause. The function edits the parsed file in place
// before it is written back.
struct BrokenCase {
    const char* file;
    std::function<void(Json&)> change;
    const char* error;
};

TEST_F(ConfigLoaderTest, BrokenEntriesAreNamed) {
    const BrokenCase cases[] = {
        {"dice.json", [](Json& j) { j["customDices"][3]["mSides"][3]["mValue"] = 6; },
         "dice.json: customDices[3] (id 3): mSides must cover 1..6, missing 4"},
        {"dice.json", [](Json& j) { j["customDices"][2]["mSides"][0]["mValue"] = 7; },
         "dice.json: customDices[2] (id 2): mSides must cover 1..6, missing 1"},
        {"dice.json", [](Json& j) { j["customDices"][1]["mSides"].erase(5); },
         "dice.json: customDices[1] (id 1): mSides must have 6 sides, has 5"},
        {"dice.json", [](Json& j) { j["customDices"][7]["id"] = 2; },
         "dice.json: customDices[7] (id 2): id 2 is used twice"},
        {"dice.json", [](Json& j) { j["customDices"][5]["id"] = 40; },
         "dice.json: customDices: no dice with id 5 (computer seats use ids 0 to 5)"},
        {"dice.json", [](Json& j) { j["customDices"].erase(7); },
         "dice.json: customDices: needs at least 8 entries, has 7"},
        {"dice.json", [](Json& j) { j["customDices"][1]["mSides"][0]["mValueSprite"] = ""; },
         "dice.json: customDices[1] (id 1): mSides[0]: mValueSprite must name a picture"},
        {"dice.json", [](Json& j) { j["customDices"][4]["mType"] = 9; },
         "dice.json: customDices[4] (id 4): mType must be between 0 and 7, is 9"},
        {"dice.json", [](Json& j) { j["customDices"][0]["mPiecesCount"] = 0; },
         "dice.json: customDices[0] (id 0): the default dice must be owned (mPiecesCount at "
         "least mPieces)"},
        {"dice.json", [](Json& j) { j["customDices"][6].erase("id"); },
         "dice.json: customDices[6]: id is missing"},
        {"dice.json", [](Json& j) { j["customDices"][6]["mIcon"] = "icons/galaxy"; },
         "dice.json: customDices[6] (id 6): mIcon \"icons/galaxy\" must start with \"dice/\""},
        {"pawns.json", [](Json& j) { j["customPawns"][5]["id"] = 9; },
         "pawns.json: customPawns[5] (id 9): pawn ids must run from 0 to 5"},
        {"pawns.json", [](Json& j) { j["customPawns"][2]["mColors"].erase("green"); },
         "pawns.json: customPawns[2] (id 2): mColors: green is missing"},
        {"pawns.json", [](Json& j) { j["customPawns"][1]["mColor"] = 4; },
         "pawns.json: customPawns[1] (id 1): mColor must be between 0 and 3, is 4"},
        {"avatars.json", [](Json& j) { j["customAvatars"].erase(15); },
         "avatars.json: customAvatars: needs at least 16 entries, has 15"},
        {"avatars.json", [](Json& j) { j["botAvatars"][4] = "avatars/avatar_04"; },
         "avatars.json: botAvatars[4]: picture \"avatars/avatar_04\" must start with "
         "\"avatars/bot_\""},
        {"frames.json", [](Json& j) { j["customAvatarFrames"][6] = "frames/frame_01"; },
         "frames.json: customAvatarFrames[6]: \"frames/frame_01\" is listed twice"},
        {"chests.json", [](Json& j) { j["mChests"].erase(4); },
         "chests.json: mChests: no chest of kind 4 (matches, level-ups and the shop use kinds 0 "
         "to 5)"},
        {"chests.json", [](Json& j) { j["mChests"][0]["mPieces"] = 6; },
         "chests.json: mChests[0] (kind 0): mPieces must be between 8 and 1000, is 6"},
        {"chests.json", [](Json& j) { j["mChests"][1]["mCloseAnimation"] = Json::array(); },
         "chests.json: mChests[1] (kind 1): mCloseAnimation needs at least 1 frame"},
        {"chests.json", [](Json& j) { j["mChests"][3]["mType"] = 1; },
         "chests.json: mChests[3] (kind 1): kind 1 is used twice"},
        {"reward_cards.json", [](Json& j) { j["mAllCards"].erase(6); },
         "reward_cards.json: mAllCards[5]: the last card must be the free card"},
        {"reward_cards.json", [](Json& j) { j["mAllCards"][2]["kind"] = "free"; },
         "reward_cards.json: mAllCards[2]: only the last card may be the free card"},
        {"reward_cards.json", [](Json& j) { j["mAllCards"][1]["kind"] = "stars"; },
         "reward_cards.json: mAllCards[1]: kind \"stars\" must be coins, gems, dice, pawn or free"},
        {"reward_cards.json",
         [](Json& j) {
             j["mAllCards"].erase(1);
             j["mAllCards"].erase(1);
         },
         "reward_cards.json: mAllCards: needs at least 6 entries, has 5"},
        {"bet_tables.json", [](Json& j) { j["bidCards"][2]["mId"] = 5; },
         "bet_tables.json: bidCards[2] (id 5): mId must equal the card's position 2"},
        {"bet_tables.json", [](Json& j) { j["bidCards"][1]["entryFee"] = 0; },
         "bet_tables.json: bidCards[1] (id 1): entryFee must be between 1 and 1000000000, is 0"},
        {"store.json", [](Json& j) { j["InAppItems"][5]["mItemType"] = 1; },
         "store.json: InAppItems[5] (ludo_remove_ads): slot 5 must grant mItemType 3"},
        {"store.json", [](Json& j) { j["InAppItems"].erase(7); },
         "store.json: InAppItems: the Google store needs 8 products, one per slot, has 7"},
        {"store.json", [](Json& j) { j["InAppItems"][9]["mQuantity"] = 0; },
         "store.json: InAppItems[9] (ludo_gems_pack_2iOS): mQuantity must be above 0"},
        {"store.json", [](Json& j) { std::swap(j["InAppItems"][7], j["InAppItems"][8]); },
         "store.json: InAppItems[8] (ludo_coins_discount_1): the Google store's products must "
         "come first"},
        {"store.json", [](Json& j) { j["InAppItems"][3]["mId"] = "ludo_gems_pack_1"; },
         "store.json: InAppItems[3] (ludo_gems_pack_1): mId is used twice"},
        {"flags.json", [](Json& j) { j["flags"].erase(0); },
         "flags.json: flags: must list flags/flag_DEFAULT"},
        {"app.json", [](Json& j) { j["storePageAddress"] = "https://store.example/app"; },
         "app.json: storePageAddress: must hold {0} for the package identifier"},
        {"emojis.json", [](Json& j) { j.erase("emojis"); }, "emojis.json: emojis is missing"},
        {"emojis.json", [](Json& j) { j["emojis"][3] = 3; },
         "emojis.json: emojis[3]: must be a picture name"},
    };
    for (const BrokenCase& c : cases) {
        TearDown();  // a fresh copy for every case
        SetUp();
        Edit(c.file, c.change);
        EXPECT_EQ(LoadError(), c.error);
    }
}

TEST_F(ConfigLoaderTest, UnreadableFilesAreNamed) {
    Write("emojis.json", R"({"emojis": [)");
    const std::string error = LoadError();
    EXPECT_TRUE(error.starts_with("emojis.json: not valid JSON: ")) << error;

    fs::remove(dir_ / "emojis.json");
    EXPECT_EQ(LoadError(engine::StatusCode::kNotFound), "emojis.json: cannot be read");

    Write("emojis.json", "[1, 2]");
    EXPECT_EQ(LoadError(), "emojis.json: must hold a JSON object");
}

TEST_F(ConfigLoaderTest, LoadedCatalogueKeepsItsContent) {
    auto config = Config::Load(dir_);
    ASSERT_TRUE(config.ok()) << config.status().ToString();
    const Dice& palladium = config->customDices[1];
    EXPECT_EQ(palladium.mName, "Palladium");
    EXPECT_EQ(palladium.mType, DiceType::Palladium);
    ASSERT_EQ(palladium.mSides.size(), 6u);
    ASSERT_NE(palladium.SideWithValue(6), nullptr);
    EXPECT_EQ(palladium.SideWithValue(6)->mValueSprite.name, "dice/palladium/face_6");
    EXPECT_EQ(palladium.SideWithValue(6)->mAnimSprite.name, "dice/palladium/roll_6");
    const Pawn& token = config->customPawns[3];
    ASSERT_NE(token.getSprite(ToInt(ColorNames::red)), nullptr);
    EXPECT_EQ(token.getSprite(ToInt(ColorNames::red))->name, "pawns/token/red");
    EXPECT_EQ(token.getSprite(ToInt(ColorNames::yellow))->name, "pawns/token/yellow");
    EXPECT_EQ(config->mChests[0].mOpenAnimation.size(), 4u);
    EXPECT_EQ(config->InAppItems.size(), 16u);
    EXPECT_EQ(config->notificationTitle, "Ludo");
    EXPECT_EQ(config->BuildVersion, "1.4");
}

}  // namespace
}  // namespace ludo
