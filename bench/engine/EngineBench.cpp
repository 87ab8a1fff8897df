// One frame of a busy screen (200 sprites, 50 texts) in the headless app: the engine's step and
// draw list alone, and the whole frame painted by the software renderer.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Components.h"
#include "engine/core/Log.h"
#include "engine/sdl/App.h"

namespace {

const char* kSprites[] = {"art/ui/icon_coin.svg", "art/ui/icon_gem.svg", "art/ui/icon_star.svg",
                          "art/ui/button_round.svg", "art/ui/icon_trophy.svg"};

std::unique_ptr<engine::App> BusyScreen(std::vector<engine::Text*>& counters, bool turning = true) {
    engine::Log::SetQuiet(true);
    engine::AppOptions options;
    options.headless = true;
    auto created = engine::App::Create(options);
    if (!created.ok()) return nullptr;
    std::unique_ptr<engine::App> app = std::move(*created);
    engine::Engine& e = app->engine();
    engine::Node* canvas = e.CreateRoot("Canvas")->Stretch();
    canvas->AddComponent<engine::Image>("art/ui/background.svg");
    for (int i = 0; i < 200; ++i) {
        engine::Node* n = canvas->AddChild("Sprite" + std::to_string(i))
                              ->SetRect({static_cast<float>((i % 10) * 100 - 450), static_cast<float>((i / 10) * 90 - 860)}, {88, 88});
        n->AddComponent<engine::Image>(kSprites[i % 5]);
        // A quarter of them keep moving, as on a live screen.
        if (turning && i % 4 == 0) engine::DOLocalRotate(n, {0, 0, 360}, 2.0f)->SetLoops(-1);
    }
    for (int i = 0; i < 50; ++i) {
        engine::Node* n = canvas->AddChild("Text" + std::to_string(i))
                              ->SetRect({static_cast<float>((i % 5) * 200 - 400), static_cast<float>((i / 5) * 180 - 850)}, {190, 60});
        auto* t = n->AddComponent<engine::Text>("Player " + std::to_string(i), 34);
        if (i % 10 == 0) counters.push_back(t);
    }
    return app;
}

// Measures without painting, so its time can be set against the painted frame to see what the
// renderer costs.
void BM_BusyScreenStepAndDrawList(benchmark::State& state) {
    std::vector<engine::Text*> counters;
    auto app = BusyScreen(counters);
    if (!app) {
        state.SkipWithError("no SDL");
        return;
    }
    engine::DrawList list;
    for (auto _ : state) {
        // A fixed step gives each iteration the same slice of game time, however fast the machine
        // is.
        app->engine().Step(1.0 / 60);
        app->engine().BuildDrawList(list);
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_BusyScreenStepAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_BusyScreenPaintedFrame(benchmark::State& state) {
    std::vector<engine::Text*> counters;
    // The third argument turns the rotations on or off.
    auto app = BusyScreen(counters, state.range(2) != 0);
    if (!app) {
        state.SkipWithError("no SDL");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    app->PaintOffscreen(w, h);  // fill the caches first
    int frame = 0;
    for (auto _ : state) {
        // Five counters change each second, like coin and timer texts.
        if (++frame % 60 == 0)
            for (auto* t : counters) t->text = std::to_string(frame);
        // Stepped before painting, so the picture includes this frame's rotations and any counter
        // texts just changed.
        app->engine().Step(1.0 / 60);
        app->PaintOffscreen(w, h);
    }
}
// The first two cases differ only in turning, which shows what the moving sprites cost. The third
// has four times the pixels of the first.
BENCHMARK(BM_BusyScreenPaintedFrame)->ArgNames({"w", "h", "turning"})->Args({540, 960, 1})->Args({540, 960, 0})->Args({1080, 1920, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
