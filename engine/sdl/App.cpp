#include "engine/sdl/App.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/sdl/MixerAudio.h"

namespace engine {
namespace {

// Android's back button arrives as SDLK_AC_BACK and so acts as Escape. Typed characters do not
// pass through here but come as SDL_TEXTINPUT.
Key MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_SPACE: return Key::Space;
        default: return Key::Other;
    }
}

}  // namespace

App::App(const AppOptions& options) : options_(options), engine_(std::make_unique<Engine>(options.engine)) {}

StatusOr<std::unique_ptr<App>> App::Create(const AppOptions& options) {
    std::unique_ptr<App> app(new App(options));
    if (Status started = app->Init(); !started.ok()) return started;
    return app;
}

Status App::Init() {
    auto fail = [](std::string why) { return Status::Unavailable(std::move(why)); };
    if (options_.headless) {
        if (SDL_Init(0) != 0) return fail(std::string("SDL: ") + SDL_GetError());
    } else {
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        const char* drv = std::getenv("SDL_VIDEODRIVER");
        if ((!x || !*x) && (!wl || !*wl) && (!drv || !*drv))
            return fail("no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                        "run with --headless, or start it under a desktop session or xvfb-run");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("cannot open the display: ") + SDL_GetError());
    }
    sdlStarted_ = true;
    if (TTF_Init() != 0) return fail(std::string("SDL_ttf: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
    if (!options_.headless) {
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(window_, 270, 480);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail(std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        painter_ = std::make_unique<Painter>(renderer_, options_.engine.assetsRoot);
        if (options_.audio) {
            auto audio = MixerAudio::Open(options_.engine.assetsRoot);
            if (audio.ok())
                engine_->SetAudio(std::move(*audio));
            else
                Log::Warning(audio.status().message() + "; playing without sound");
        }
        SDL_StopTextInput();
    }
    engine_->scenes().warmUp = [this](const std::string& sprite) {
        Painter* p = painter_ ? painter_.get() : nullptr;
        if (!p) return;
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        p->WarmUp(sprite, Viewport::Fit(engine_->options().referenceSize, w, h).scale);
    };
    return Status::Ok();
}

App::~App() {
    engine_.reset();  // components first: they may still play or stop sounds
    // Painters go before the renderers they draw with, and the software renderer before the
    // surface it draws into.
    shotPainter_.reset();
    painter_.reset();
    if (shotRenderer_) SDL_DestroyRenderer(shotRenderer_);
    if (shotSurface_) SDL_FreeSurface(shotSurface_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

// Mouse positions are in window units, so this fits to the window size while drawing fits to the
// output size in pixels. At a display scale of 2, a 540 by 960 window has 1080 by 1920 pixels, yet
// its centre is still reported as 270, 480.
Vec2 App::WindowToCanvas(float x, float y) const {
    int w = options_.width, h = options_.height;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Viewport::Fit(engine_->options().referenceSize, w, h).ToCanvas(x, y);
}

void App::PumpEvents() {
    if (!window_) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: engine_->Quit(); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                engine_->PushInput({ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                                    WindowToCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)), Key::Other, {}, 0});
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                engine_->PushInput({InputEvent::Type::PointerMove,
                                    WindowToCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)), Key::Other, {}, 0});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (ev.tfinger.fingerId != 0) break;  // only the first finger is the pointer
                // Finger positions run from 0 to 1 across the window: 0.5 in a window 540 wide
                // becomes 270.
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                InputEvent::Type t = ev.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                                     : ev.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                               : InputEvent::Type::PointerMove;
                engine_->PushInput({t, WindowToCanvas(ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h)), Key::Other, {}, 0});
                break;
            }
            case SDL_MOUSEWHEEL:
                engine_->PushInput({InputEvent::Type::Wheel, {}, Key::Other, {}, static_cast<float>(ev.wheel.y)});
                break;
            case SDL_KEYDOWN:
                // Holding Backspace keeps deleting; any other held key is reported once.
                if (ev.key.repeat && MapKey(ev.key.keysym.sym) != Key::Backspace) break;
                engine_->PushInput({InputEvent::Type::KeyDown, {}, MapKey(ev.key.keysym.sym), {}, 0});
                break;
            case SDL_TEXTINPUT: engine_->PushInput({InputEvent::Type::Text, {}, Key::Other, ev.text.text, 0}); break;
            case SDL_APP_WILLENTERBACKGROUND: engine_->SetPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: engine_->SetPaused(false); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: engine_->SetFocus(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->SetFocus(true); break;
                    case SDL_WINDOWEVENT_MINIMIZED: engine_->SetPaused(true); break;
                    case SDL_WINDOWEVENT_RESTORED: engine_->SetPaused(false); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    // Compared with the last state so that SDL is called on changes alone. On touch devices,
    // starting text input can also open the on-screen keyboard.
    bool want = engine_->focusedInput() != nullptr;
    if (want != textInputOn_) {
        textInputOn_ = want;
        if (want)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

void App::DrawWindow() {
    if (!renderer_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    engine_->BuildDrawList(list_);
    painter_->Paint(list_, Viewport::Fit(engine_->options().referenceSize, w, h), w, h);
    SDL_RenderPresent(renderer_);
}

// Run and the automation both come through here, so scripted frames also handle window events and
// draw.
void App::Step(double dt) {
    PumpEvents();
    engine_->Step(dt);
    DrawWindow();
}

void App::Run() {
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!engine_->quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // Measured from the start of the previous frame, so it includes drawing and any delay. The
        // first dt is close to zero.
        double dt = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        Step(dt);
        // Without vsync (software renderer) keep to about 120 frames a second.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
        // 1/120 s is about 8.33 ms, so after 3 ms of work the delay is 5.33, cut to 5. A present
        // that waited for vsync at 60 Hz has usually used up more than that, and no delay is
        // added.
        if (spent < 1.0 / 120) SDL_Delay(static_cast<Uint32>((1.0 / 120 - spent) * 1000));
    }
}

void App::PaintOffscreen(int width, int height) {
    // Surface, renderer and painter are kept between shots and rebuilt together when the size
    // changes, as each depends on the one before.
    if (!shotSurface_ || shotSurface_->w != width || shotSurface_->h != height) {
        shotPainter_.reset();
        if (shotRenderer_) SDL_DestroyRenderer(shotRenderer_);
        if (shotSurface_) SDL_FreeSurface(shotSurface_);
        shotSurface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        shotRenderer_ = shotSurface_ ? SDL_CreateSoftwareRenderer(shotSurface_) : nullptr;
        if (shotRenderer_) shotPainter_ = std::make_unique<Painter>(shotRenderer_, options_.engine.assetsRoot);
    }
    if (!shotPainter_) return;
    engine_->BuildDrawList(list_);
    shotPainter_->Paint(list_, Viewport::Fit(engine_->options().referenceSize, width, height), width, height);
    // SDL may queue drawing commands; presenting flushes them into the surface before it is saved.
    SDL_RenderPresent(shotRenderer_);
}

Status App::SaveScreenshot(const std::filesystem::path& file, int width, int height) {
    if (width <= 0 || height <= 0) {
        width = options_.width;
        height = options_.height;
        if (window_) SDL_GetWindowSize(window_, &width, &height);
    }
    PaintOffscreen(width, height);
    if (!shotSurface_ || !shotRenderer_)
        return Status::Internal(std::string("cannot create an offscreen renderer: ") + SDL_GetError());
    if (IMG_SavePNG(shotSurface_, file.c_str()) != 0)
        return Status::IoError("cannot write " + file.string() + ": " + IMG_GetError());
    return Status::Ok();
}

// The step function holds a pointer to this App, so the result must not be used after the App is
// gone.
Automation App::MakeAutomation() {
    return Automation(*engine_, [this](double dt) { Step(dt); });
}

}  // namespace engine
