// Headless screenshots of a running offline match: ludo-match-shots <out-dir> [mode players seed].
// The README's picture is made with it; looking at them shows the match as a player sees it.
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/sdl/App.h"
#include "game/core/startup/StartupScene.h"
#include "game/core/state/GameManager.h"
#include "game/match/screen/GameDiceController.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/MatchScene.h"
#include "game/match/screen/PlayerController.h"
#include "tests/match_screen/OfflineMatch.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out-dir> [mode 0-2] [players 2-4] [seed] [times...]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const int mode = argc > 2 ? std::stoi(argv[2]) : 0;
    const int players = argc > 3 ? std::stoi(argv[3]) : 4;
    const std::uint64_t seed = argc > 4 ? std::stoull(argv[4]) : 5;
    engine::AppOptions options;
    options.headless = true;
    options.width = 540;
    options.height = 960;
    auto created = engine::App::Create(options);
    if (!created.ok()) {
        std::fprintf(stderr, "%s\n", created.status().ToString().c_str());
        return 2;
    }
    std::unique_ptr<engine::App> app = std::move(*created);
    engine::Log::SetQuiet(true);
    engine::Engine& engine = app->engine();
    ludo::RegisterStartupScene(engine);
    ludo::MatchSceneOptions match;
    match.seed = seed;
    ludo::RegisterMatchScene(engine, match);
    engine.scenes().LoadScene(ludo::kStartupSceneIndex);
    auto bot = app->MakeAutomation();
    bot.frameTime = 1.0 / 30.0;
    bot.StepFrames(2);
    ludo::testing::SetUpOfflineMatch(static_cast<ludo::GameMode>(mode), players, seed);
    engine.scenes().LoadScene(ludo::kMatchSceneName);
    bot.StepFrames(2);
    std::vector<double> times;
    for (int i = 5; i < argc; ++i) times.push_back(std::stod(argv[i]));
    if (times.empty()) times = {1.0, 12.0, 60.0, 180.0};
    int shot = 0;
    for (double t : times) {
        while (engine.time().time < t) {
            auto* gui = ludo::GameGUIController::Instance();
            if (!gui) break;
            auto* me = gui->mPlayers[0];
            bool tapped = false;
            if (me->mDice->clickable() && !me->mDice->rolling) tapped = bot.Tap("GameCanvas/Seat0/Dice").ok();
            if (!tapped) {
                for (int i = 0; i < 4 && !tapped; ++i)
                    if (me->mPawns[static_cast<std::size_t>(i)]->button->interactable)
                        tapped = bot.Tap("GameCanvas/Pawns/Pawn0_" + std::to_string(i)).ok();
                if (!tapped) bot.StepFrames(1);
            }
        }
        const std::string file = out + "/match_" + std::to_string(shot++) + ".png";
        if (engine::Status saved = app->SaveScreenshot(file, options.width, options.height); !saved.ok())
            std::fprintf(stderr, "%s\n", saved.ToString().c_str());
        else std::printf("%s at %.1f s\n", file.c_str(), engine.time().time);
    }
    return 0;
}
