// Every picture the shipped catalogues name must exist as art, or a screen would show a blank.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace {

namespace fs = std::filesystem;

void CollectPictureNames(const nlohmann::json& value, std::set<std::string>& names) {
    if (value.is_object() || value.is_array()) {
        for (const auto& child : value) CollectPictureNames(child, names);
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Picture names are folder/name paths; addresses and plain texts are not.
        if (text.find('/') != std::string::npos && text.find(':') == std::string::npos &&
            text.find(' ') == std::string::npos)
            names.insert(text);
    }
}

TEST(CatalogueArt, EveryPictureExists) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator("assets/data")) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "board.json") continue;
        std::ifstream in(entry.path());
        CollectPictureNames(nlohmann::json::parse(in), names);
    }
    ASSERT_GT(names.size(), 200u);
    for (const std::string& name : names)
        EXPECT_TRUE(fs::exists("assets/art/" + name + ".svg")) << name << " has no art";
}

}  // namespace
