#include "apps/ludo/DataFolder.h"

#include <system_error>

#include "game/core/config/Config.h"
#include "game/match/screen/BoardLayout.h"

namespace ludo {

namespace fs = std::filesystem;

std::optional<std::string> DataFolder::Problem(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return dir.string() + " is not a folder";
    for (const char* part : {"data/app.json", "data/board.json", "art/theme.json"})
        if (!fs::is_regular_file(dir / part, ec)) return dir.string() + " holds no game data (" + part + " is missing)";
    return std::nullopt;
}

std::vector<fs::path> DataFolder::Candidates() {
    std::vector<fs::path> out;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // build/<preset>/apps/ludo/ludo sits four levels under the checkout.
        fs::path dir = exe.parent_path();
        for (int up = 0; up < 5 && !dir.empty(); ++up, dir = dir.parent_path()) {
            out.push_back(dir / "assets");
            if (dir == dir.root_path()) break;
        }
        out.push_back(exe.parent_path().parent_path() / "share" / "ludo");
    }
#ifdef LUDO_INSTALLED_DATA
    out.emplace_back(LUDO_INSTALLED_DATA);
#endif
    return out;
}

std::optional<fs::path> DataFolder::Find(std::vector<fs::path>* tried) {
    for (const fs::path& dir : Candidates()) {
        if (tried) tried->push_back(dir);
        if (!Problem(dir)) return dir;
    }
    return std::nullopt;
}

namespace {

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

std::optional<std::string> DataFolder::LoadProblem(const fs::path& dir) {
    if (auto config = Config::Load(dir / "data"); !config.ok()) return OneLine(config.status().message());
    BoardLayout board;
    if (auto loaded = board.Load(dir / "data" / "board.json"); !loaded.ok()) return OneLine(loaded.message());
    return std::nullopt;
}

}  // namespace ludo
