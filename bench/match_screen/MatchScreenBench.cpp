// One frame of a running four-seat offline match: the engine's frame (rules, tweens, seat rings,
// timed tasks, input) plus building the draw list the painter turns into pixels.
#include <benchmark/benchmark.h>

#include "engine/core/DrawList.h"
#include "engine/core/Log.h"
#include "engine/sdl/App.h"
#include "game/core/startup/StartupScene.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/MatchScene.h"
#include "tests/match_screen/OfflineMatch.h"

namespace {

std::unique_ptr<engine::App> StartMatch() {
    engine::AppOptions options;
    options.headless = true;
    auto created = engine::App::Create(options);
    if (!created.ok()) return nullptr;
    std::unique_ptr<engine::App> app = std::move(*created);
    engine::Log::SetQuiet(true);
    engine::Engine& engine = app->engine();
    ludo::RegisterStartupScene(engine);
    ludo::MatchSceneOptions match;
    match.seed = 9;
    ludo::RegisterMatchScene(engine, match);
    engine.scenes().LoadScene(ludo::kStartupSceneIndex);
    app->Step(1.0 / 60);
    app->Step(1.0 / 60);
    ludo::testing::SetUpOfflineMatch(ludo::GameMode::Classic, 4, 9);
    engine.scenes().LoadScene(ludo::kMatchSceneName);
    // Into the match: computer seats playing, pawns on the board.
    for (int i = 0; i < 60 * 40; ++i) app->Step(1.0 / 60);
    return app;
}

void BM_MatchFrame(benchmark::State& state) {
    auto app = StartMatch();
    if (!app) {
        state.SkipWithError("no SDL");
        return;
    }
    engine::DrawList list;
    for (auto _ : state) {
        app->engine().Step(1.0 / 60);
        list.commands.clear();
        app->engine().BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
        if (ludo::GameGUIController::Instance() && ludo::GameGUIController::Instance()->IsGameFinished) state.SkipWithError("match ended");
    }
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
