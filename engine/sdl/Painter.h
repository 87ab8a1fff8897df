#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/DrawList.h"

namespace engine {

// Where the reference canvas lands in a target of w x h pixels: scaled to fit, letterboxed.
struct Viewport {
    float scale = 1, offsetX = 0, offsetY = 0;
    Vec2 reference{1080, 1920};
    static Viewport Fit(Vec2 reference, int w, int h);
    SDL_FPoint ToPixels(Vec2 canvas) const {
        return {offsetX + canvas.x * scale, offsetY + (reference.y - canvas.y) * scale};
    }
    Vec2 ToCanvas(float px, float py) const {
        return {(px - offsetX) / scale, reference.y - (py - offsetY) / scale};
    }
};

// Turns a DrawList into pixels on one SDL renderer. Pictures are rasterised at the size they are
// shown (SVG) or loaded once (PNG) and cached with the renderer; a missing picture is drawn as a
// neutral grey box and reported once.
class Painter {
public:
    Painter(SDL_Renderer* renderer, std::filesystem::path assetsRoot);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Paint(const DrawList& list, const Viewport& view, int targetW, int targetH);
    // Loads a picture ahead of its first use (scene loads spread this over frames).
    void WarmUp(const std::string& sprite, float scale);
    std::size_t cachedTextures() const { return textures_.size() + texts_.size(); }

    Color letterbox = Color::Rgb(0x0b0f1e);
    Color background = Color::Rgb(0x1b2447);

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUse = 0;
        bool opaque = false;
    };
    Cached* Picture(const std::string& sprite, int w, int h);
    Cached* ShownPicture(const std::string& sprite, int w, int h);
    Cached* NaturalPicture(const std::string& sprite, float scale);
    // `name` is a fontconfig pattern or a file path (FindFontFile), resolved once.
    TTF_Font* Font(const std::string& name, int px);
    const std::string& FontFile(const std::string& name);
    Cached* TextTexture(const DrawCommand& cmd, int px, int wrapPx);
    // The size and text that keep a one-line text within `boxPx` pixels.
    std::pair<int, std::string> FitText(const DrawCommand& cmd, int px, int boxPx);
    void DrawSprite(const DrawCommand& cmd, const Viewport& view);
    void DrawSliced(const DrawCommand& cmd, const Viewport& view, const SDL_FRect& dst);
    void DrawRadial(SDL_Texture* tex, const DrawCommand& cmd, const SDL_FRect& dst);
    void DrawText(const DrawCommand& cmd, const Viewport& view);
    void DrawBox(const DrawCommand& cmd, const Viewport& view, Color color);
    void Evict();
    bool IsSvg(const std::string& sprite) const;

    SDL_Renderer* renderer_;
    std::filesystem::path assets_;
    std::map<std::tuple<std::string, int, int>, Cached> textures_;
    std::map<std::string, Cached> texts_;
    std::map<std::string, std::string> fontFiles_;  // font name → file, "" when none
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, std::pair<int, std::string>> fits_;
    std::set<std::string> missing_;
    struct Seen {
        int w = 0, h = 0;
        std::uint64_t frame = 0;
    };
    std::map<std::string, Seen> lastSize_;
    std::uint64_t frame_ = 0;
    std::vector<SDL_Rect> clips_;
    bool softwareRotation_ = false;
};

}  // namespace engine
