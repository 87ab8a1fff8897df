#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ludo {

// Finds the folder with the game's art, sounds and data wherever the program is started from.
struct DataFolder {
    // Whether `dir` holds the game's data (its catalogues and theme); else why not.
    static std::optional<std::string> Problem(const std::filesystem::path& dir);

    // The places searched, in order, when neither --assets nor $LUDO_ASSETS names one: the "assets"
    // folder of the checkout the program was built in (found by walking up from the executable),
    // the installed data folder next to it (<prefix>/share/ludo), and the one it was built for.
    static std::vector<std::filesystem::path> Candidates();

    // The first candidate that holds the data; nothing when none does.
    static std::optional<std::filesystem::path> Find(std::vector<std::filesystem::path>* tried = nullptr);

    // Reads every catalogue and the board geometry the game starts with; the error in one line.
    static std::optional<std::string> LoadProblem(const std::filesystem::path& dir);
};

}  // namespace ludo
