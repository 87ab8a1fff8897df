#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/sdl/Painter.h"
#include "engine/status/Status.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    int width = 540;  // window size (or screenshot size when headless)
    int height = 960;
    std::string title = "Ludo";
    EngineOptions engine;
    bool audio = true;  // windowed only; headless runs record sounds instead
};

// The engine inside a window, or headless: no window, no audio device, the clock stepped by the
// caller. Screenshots always go through an offscreen software renderer, so they work in both.
class App {
public:
    // The app, or unavailable with a message when the window or SDL cannot start (for instance
    // no display).
    static StatusOr<std::unique_ptr<App>> Create(const AppOptions& options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Engine& engine() { return *engine_; }
    bool headless() const { return options_.headless; }

    // One frame of dt seconds: window events, the engine's step, and drawing when windowed.
    void Step(double dt);
    // Runs in real time until the engine is asked to quit.
    void Run();
    // Draws the current frame offscreen and writes it as PNG (0: the app's size); io_error when the
    // file cannot be written.
    Status SaveScreenshot(const std::filesystem::path& file, int width = 0, int height = 0);
    Automation MakeAutomation();

    // Time spent building and painting the last offscreen frame (benchmarks).
    void PaintOffscreen(int width, int height);

private:
    explicit App(const AppOptions& options);
    Status Init();
    void PumpEvents();
    void DrawWindow();
    Vec2 WindowToCanvas(float x, float y) const;

    AppOptions options_;
    std::unique_ptr<Engine> engine_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    SDL_Surface* shotSurface_ = nullptr;
    SDL_Renderer* shotRenderer_ = nullptr;
    std::unique_ptr<Painter> shotPainter_;
    DrawList list_;
    bool textInputOn_ = false;
    bool sdlStarted_ = false;
};

}  // namespace engine
