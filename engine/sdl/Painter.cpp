#include "engine/sdl/Painter.h"

#include "engine/sdl/FontFinder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The limits count entries, not bytes, and each cache is trimmed against its own. Entries without
// a texture, left by failed loads, count as well.
constexpr std::size_t kMaxTextures = 400;
constexpr std::size_t kMaxTexts = 300;

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool IsOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    // Converting to ARGB8888 puts alpha in the top byte of every pixel, whatever the source
    // layout. If the conversion fails the picture is treated as not opaque, which costs speed but
    // still draws it correctly.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    SDL_FreeSurface(argb);
    return opaque;
}

// Never returns 0, because a size of 0x0 in the picture cache stands for an SVG's natural size.
int PixelSize(float px) { return std::max(1, static_cast<int>(std::lround(px))); }

}  // namespace

// The smaller ratio wins so the whole canvas fits, and the spare space is split evenly. A
// 1080x1920 canvas in a 540x1200 target gets scale 0.5, offsetX 0 and offsetY 120. Both reference
// sides must be non-zero.
Viewport Viewport::Fit(Vec2 reference, int w, int h) {
    Viewport v;
    v.reference = reference;
    v.scale = std::min(static_cast<float>(w) / reference.x, static_cast<float>(h) / reference.y);
    v.offsetX = (static_cast<float>(w) - reference.x * v.scale) / 2;
    v.offsetY = (static_cast<float>(h) - reference.y * v.scale) / 2;
    return v;
}

Painter::Painter(SDL_Renderer* renderer, std::filesystem::path assetsRoot)
    : renderer_(renderer), assets_(std::move(assetsRoot)) {}

// The textures belong to the renderer, so the painter must be destroyed before the renderer is,
// and before SDL_ttf shuts down because of the fonts.
Painter::~Painter() {
    for (auto& [k, c] : textures_) SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

bool Painter::IsSvg(const std::string& sprite) const {
    return sprite.size() > 4 && sprite.compare(sprite.size() - 4, 4, ".svg") == 0;
}

Painter::Cached* Painter::Picture(const std::string& sprite, int w, int h) {
    bool svg = IsSvg(sprite);
    // An SVG gets one entry per requested size, since each size is a separate raster. Other
    // formats are loaded once under 0x0 and stretched when drawn.
    auto key = svg ? std::make_tuple(sprite, w, h) : std::make_tuple(sprite, 0, 0);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.lastUse = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    std::filesystem::path file = assets_ / sprite;
    SDL_Surface* surface = nullptr;
    if (svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    Cached c;
    c.lastUse = frame_;
    if (surface) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        c.w = surface->w;
        c.h = surface->h;
        // Fully opaque pictures (backgrounds) are copied without blending: much faster in software.
        c.opaque = IsOpaque(surface);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(surface);
    }
    // The set is keyed by name alone, so an SVG that fails at several sizes is reported once.
    if (!c.texture && missing_.insert(sprite).second)
        Log::Warning("Picture missing or unreadable: " + file.string() + " (" + IMG_GetError() + ")");
    // The entry is stored before trimming and carries the current frame number, so Evict cannot
    // remove it. Map entries do not move when others are added or erased, so the returned pointer
    // stays valid until this entry itself is evicted.
    auto& slot = textures_[key] = c;
    Evict();
    return slot.texture ? &textures_[key] : nullptr;
}

// A picture whose shown size keeps changing (a scale tween) would be rasterised every frame:
// until the size holds still for a frame, the nearest raster already made is stretched instead.
Painter::Cached* Painter::ShownPicture(const std::string& sprite, int w, int h) {
    if (!IsSvg(sprite)) return Picture(sprite, 0, 0);
    auto exact = textures_.find(std::make_tuple(sprite, w, h));
    // Goes through Picture rather than returning the entry found, so that its last use is
    // refreshed.
    if (exact != textures_.end()) return Picture(sprite, w, h);
    auto& seen = lastSize_[sprite];
    // Stable means the same size was asked for in this frame or the one before. A sprite that
    // reaches 120x120 in frame 7 is stretched from another raster then, and gets its own in frame
    // 8 if the size holds.
    bool stable = seen.w == w && seen.h == h && seen.frame + 1 >= frame_;
    seen = {w, h, frame_};
    if (!stable) {
        Cached* nearest = nullptr;
        long best = 0;
        for (auto& [key, c] : textures_) {
            // Natural-size entries are skipped because their key holds 0x0, not their real size,
            // which would spoil the distance. For a request of 100x100, a 90x90 raster (distance
            // 20) beats a 130x130 one (distance 60).
            if (std::get<0>(key) != sprite || !c.texture || std::get<1>(key) == 0) continue;
            long d = std::labs(std::get<1>(key) - w) + std::labs(std::get<2>(key) - h);
            if (!nearest || d < best) {
                nearest = &c;
                best = d;
            }
        }
        if (nearest) {
            nearest->lastUse = frame_;
            return nearest;
        }
    }
    // Also reached by an unstable size when no raster exists yet, so the first showing is sharp
    // and not blank.
    return Picture(sprite, w, h);
}

Painter::Cached* Painter::NaturalPicture(const std::string& sprite, float scale) {
    if (!IsSvg(sprite)) return Picture(sprite, 0, 0);
    // Natural size first (cheap to ask, cached as size 0x0), then the scaled raster.
    Cached* natural = Picture(sprite, 0, 0);
    if (!natural) return nullptr;
    // At least 1 pixel, since a side rounded to 0 would no longer ask for a scaled raster. A
    // natural size of 64x32 at scale 0.5 gives 32x16.
    int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(natural->w) * scale)));
    int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(natural->h) * scale)));
    return Picture(sprite, w, h);
}

// Only the filled cache matters here. An SVG gains its natural and its scaled raster; ShownPicture
// can stretch the scaled one if the sprite is later shown at another size.
void Painter::WarmUp(const std::string& sprite, float scale) { NaturalPicture(sprite, scale); }

const std::string& Painter::FontFile(const std::string& name) {
    auto it = fontFiles_.find(name);
    if (it != fontFiles_.end()) return it->second;
    auto file = FindFontFile(name);
    if (!file.ok()) Log::Warning("Font missing: " + file.status().ToString());
    return fontFiles_[name] = file.ok() ? *file : std::string();
}

TTF_Font* Painter::Font(const std::string& name, int px) {
    auto key = std::make_pair(name, px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& file = FontFile(name);
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), px);
    if (!f && !file.empty() && missing_.insert(file).second)
        Log::Warning("Font cannot be opened: " + file + " (" + TTF_GetError() + ")");
    fonts_[key] = f;
    return f;
}

Painter::Cached* Painter::TextTexture(const DrawCommand& cmd, int px, int wrapPx) {
    // Everything that changes the rendered pixels is in the key, with a control character between
    // the parts so neighbouring numbers cannot run together. Colour is left out on purpose: text
    // is rendered white and tinted when drawn, so a colour fade reuses one texture.
    std::string key = cmd.font + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(wrapPx) + '\x1f' +
                      std::to_string(static_cast<int>(cmd.align)) + '\x1f' + cmd.text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUse = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    Cached c;
    c.lastUse = frame_;
    if (TTF_Font* font = Font(cmd.font, px)) {
        // The font object is shared by all texts of that face and size, so the alignment left by
        // the previous text must be replaced before rendering.
        TTF_SetFontWrappedAlign(font, cmd.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                      : cmd.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = wrapPx > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, cmd.text.c_str(), white, static_cast<Uint32>(wrapPx))
                                    : TTF_RenderUTF8_Blended(font, cmd.text.c_str(), white);
        if (s) {
            c.texture = SDL_CreateTextureFromSurface(renderer_, s);
            c.w = s->w;
            c.h = s->h;
            SDL_FreeSurface(s);
        }
    }
    texts_[key] = c;
    Evict();
    auto& slot = texts_[key];
    return slot.texture ? &slot : nullptr;
}

// Scans for the entry with the oldest stamp until the cache is within its limit. It gives up once
// even the oldest was used this frame, so a crowded frame may exceed the limit; this protects
// pointers that a drawing method still holds.
void Painter::Evict() {
    auto trim = [this](auto& cache, std::size_t max) {
        while (cache.size() > max) {
            auto oldest = cache.begin();
            for (auto it = cache.begin(); it != cache.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            if (oldest->second.lastUse == frame_) return;  // everything is in use this frame
            SDL_DestroyTexture(oldest->second.texture);
            cache.erase(oldest);
        }
    };
    trim(textures_, kMaxTextures);
    trim(texts_, kMaxTexts);
}

void Painter::Paint(const DrawList& list, const Viewport& view, int targetW, int targetH) {
    // Must come before any drawing, because cache stamps, eviction and the size check in
    // ShownPicture all compare against this number.
    ++frame_;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Channel(letterbox.r), Channel(letterbox.g), Channel(letterbox.b), 255);
    SDL_RenderClear(renderer_);
    SDL_FRect canvas{view.offsetX, view.offsetY, view.reference.x * view.scale, view.reference.y * view.scale};
    SDL_SetRenderDrawColor(renderer_, Channel(background.r), Channel(background.g), Channel(background.b), 255);
    SDL_RenderFillRectF(renderer_, &canvas);
    SDL_Rect canvasClip{static_cast<int>(canvas.x), static_cast<int>(canvas.y), static_cast<int>(std::ceil(canvas.w)),
                        static_cast<int>(std::ceil(canvas.h))};
    (void)targetW;
    (void)targetH;
    // The canvas is the bottom of the clip stack. PopClip never removes it, so back() is valid
    // even when a list has more pops than pushes.
    clips_.push_back(canvasClip);
    SDL_RenderSetClipRect(renderer_, &clips_.back());
    for (const DrawCommand& cmd : list.commands) {
        switch (cmd.kind) {
            case DrawCommand::Kind::Sprite: DrawSprite(cmd, view); break;
            case DrawCommand::Kind::Rect: DrawBox(cmd, view, cmd.color); break;
            case DrawCommand::Kind::Text: DrawText(cmd, view); break;
            case DrawCommand::Kind::PushClip: {
                SDL_FPoint c = view.ToPixels(cmd.center);
                SDL_Rect r{static_cast<int>(c.x - cmd.size.x * view.scale / 2), static_cast<int>(c.y - cmd.size.y * view.scale / 2),
                           static_cast<int>(cmd.size.x * view.scale), static_cast<int>(cmd.size.y * view.scale)};
                SDL_Rect inter{};
                // Each clip is cut down to its parent, so a nested clip can only narrow the area.
                // An empty overlap is still pushed, which keeps the matching PopClip from removing
                // the parent's clip.
                if (!SDL_IntersectRect(&r, &clips_.back(), &inter)) inter = {0, 0, 0, 0};
                clips_.push_back(inter);
                SDL_RenderSetClipRect(renderer_, &clips_.back());
                break;
            }
            case DrawCommand::Kind::PopClip:
                if (clips_.size() > 1) clips_.pop_back();
                SDL_RenderSetClipRect(renderer_, &clips_.back());
                break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::DrawBox(const DrawCommand& cmd, const Viewport& view, Color color) {
    SDL_FPoint c = view.ToPixels(cmd.center);
    float w = cmd.size.x * view.scale, h = cmd.size.y * view.scale;
    SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    if (std::fabs(cmd.rotation) < 0.01f) {
        SDL_FRect r{c.x - w / 2, c.y - h / 2, w, h};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    // The sign is flipped because pixel y runs downwards: a positive rotation in degrees turns the
    // box counterclockwise on screen. Below 0.01 degrees the plain rectangle above is used
    // instead.
    float rad = -cmd.rotation * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    SDL_Color col{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    SDL_Vertex v[4];
    const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i)
        v[i] = {{c.x + corners[i][0] * cs - corners[i][1] * sn, c.y + corners[i][0] * sn + corners[i][1] * cs}, col, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Painter::DrawSprite(const DrawCommand& cmd, const Viewport& view) {
    SDL_FPoint c = view.ToPixels(cmd.center);
    float w = cmd.size.x * view.scale, h = cmd.size.y * view.scale;
    if (w < 0.5f || h < 0.5f) return;
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    bool sliced = cmd.border[0] > 0 || cmd.border[1] > 0 || cmd.border[2] > 0 || cmd.border[3] > 0;
    // The nine-part path is taken only without a fill method; a partly filled sprite is drawn as a
    // single picture and its borders are ignored.
    if (sliced && cmd.fill == FillMethod::None) {
        DrawSliced(cmd, view, dst);
        return;
    }
    Cached* pic = ShownPicture(cmd.sprite, PixelSize(w), PixelSize(h));
    if (!pic) {
        DrawBox(cmd, view, Color::Rgb(0x8a8f98, cmd.color.a));
        return;
    }
    // Tint and alpha are stored on the cached texture, which other commands share, so they are set
    // on every draw; otherwise the previous user's colour would remain.
    SDL_SetTextureColorMod(pic->texture, Channel(cmd.color.r), Channel(cmd.color.g), Channel(cmd.color.b));
    SDL_SetTextureAlphaMod(pic->texture, Channel(cmd.color.a));
    // An opaque picture is normally copied without blending, which would ignore a fade, so
    // blending is switched on while the command's alpha is below 1.
    if (pic->opaque) SDL_SetTextureBlendMode(pic->texture, cmd.color.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (cmd.fill == FillMethod::Radial360) {
        DrawRadial(pic->texture, cmd, dst);
        return;
    }
    SDL_Rect src{0, 0, pic->w, pic->h};
    if (cmd.fill == FillMethod::Horizontal) {
        // Source and destination shrink together, so the picture is cut off rather than squeezed.
        // At 0.25 a 200 pixel wide texture gives its left 50 pixels to the left quarter of the
        // box.
        src.w = static_cast<int>(static_cast<float>(pic->w) * cmd.fillAmount);
        dst.w *= cmd.fillAmount;
    } else if (cmd.fill == FillMethod::Vertical) {
        // The bottom part is kept, so the fill rises from below. At 0.25 a 100 pixel high texture
        // uses rows 75 to 99, and the destination starts three quarters of the way down.
        int keep = static_cast<int>(static_cast<float>(pic->h) * cmd.fillAmount);
        src.y = pic->h - keep;
        src.h = keep;
        dst.y += dst.h * (1 - cmd.fillAmount);
        dst.h *= cmd.fillAmount;
    }
    if (std::fabs(cmd.rotation) < 0.01f || !softwareRotation_) {
        SDL_RenderCopyExF(renderer_, pic->texture, &src, &dst, -cmd.rotation, nullptr, SDL_FLIP_NONE);
        return;
    }
    // A textured quad: much cheaper than a rotated copy on the software renderer.
    float rad = -cmd.rotation * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    float u1 = static_cast<float>(src.x + src.w) / static_cast<float>(pic->w), v0 = static_cast<float>(src.y) / static_cast<float>(pic->h);
    float v1 = static_cast<float>(src.y + src.h) / static_cast<float>(pic->h);
    const float corners[4][4] = {{-dst.w / 2, -dst.h / 2, 0, v0}, {dst.w / 2, -dst.h / 2, u1, v0},
                                 {dst.w / 2, dst.h / 2, u1, v1}, {-dst.w / 2, dst.h / 2, 0, v1}};
    SDL_Color col{255, 255, 255, 255};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {{cx + corners[i][0] * cs - corners[i][1] * sn, cy + corners[i][0] * sn + corners[i][1] * cs}, col,
                {corners[i][2], corners[i][3]}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, pic->texture, v, 4, idx, 6);
}

void Painter::DrawSliced(const DrawCommand& cmd, const Viewport& view, const SDL_FRect& dst) {
    // The picture is taken at the canvas scale rather than the box size, so corners keep their
    // proportions while the middle parts stretch.
    Cached* pic = NaturalPicture(cmd.sprite, view.scale);
    if (!pic) {
        DrawBox(cmd, view, Color::Rgb(0x8a8f98, cmd.color.a));
        return;
    }
    SDL_SetTextureColorMod(pic->texture, Channel(cmd.color.r), Channel(cmd.color.g), Channel(cmd.color.b));
    SDL_SetTextureAlphaMod(pic->texture, Channel(cmd.color.a));
    // Source borders in texture pixels; destination borders shrink together if the box is small.
    float l = cmd.border[0] * view.scale, r = cmd.border[1] * view.scale;
    float t = cmd.border[2] * view.scale, b = cmd.border[3] * view.scale;
    // With borders of 20 pixels left and right in a box 30 wide, the factor is 0.75: each border
    // is drawn 15 wide and the middle column, now empty, is skipped below. The lower bound of 1
    // avoids dividing by zero when there are no borders.
    float shrinkX = std::min(1.0f, dst.w / std::max(1.0f, l + r)), shrinkY = std::min(1.0f, dst.h / std::max(1.0f, t + b));
    float sx[4] = {0, l, static_cast<float>(pic->w) - r, static_cast<float>(pic->w)};
    float sy[4] = {0, t, static_cast<float>(pic->h) - b, static_cast<float>(pic->h)};
    float dx[4] = {dst.x, dst.x + l * shrinkX, dst.x + dst.w - r * shrinkX, dst.x + dst.w};
    float dy[4] = {dst.y, dst.y + t * shrinkY, dst.y + dst.h - b * shrinkY, dst.y + dst.h};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            SDL_Rect src{static_cast<int>(sx[i]), static_cast<int>(sy[j]), static_cast<int>(sx[i + 1] - sx[i]),
                         static_cast<int>(sy[j + 1] - sy[j])};
            SDL_FRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            SDL_RenderCopyF(renderer_, pic->texture, &src, &d);
        }
}

void Painter::DrawRadial(SDL_Texture* tex, const DrawCommand& cmd, const SDL_FRect& dst) {
    // A triangle fan from the centre, starting at twelve o'clock.
    constexpr int kSteps = 72;
    // A full circle has 72 steps of 5 degrees, and a fill of 0.25 uses 18. At least one step is
    // kept because the angle below is divided by this count.
    int steps = std::max(1, static_cast<int>(std::ceil(kSteps * cmd.fillAmount)));
    SDL_Color col{255, 255, 255, 255};
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    v.push_back({{cx, cy}, col, {0.5f, 0.5f}});
    for (int i = 0; i <= steps; ++i) {
        float a = cmd.fillAmount * 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(steps);
        float dirX = std::sin(a) * (cmd.fillClockwise ? 1.0f : -1.0f), dirY = -std::cos(a);
        // Out to the edge of the square box.
        float k = 1.0f / std::max(std::fabs(dirX), std::fabs(dirY));
        float u = 0.5f + dirX * k / 2, w = 0.5f + dirY * k / 2;
        v.push_back({{dst.x + u * dst.w, dst.y + w * dst.h}, col, {u, w}});
        // Vertex 0 is the centre, so rim point i sits at index i + 1, and each triangle joins the
        // centre to the previous and the current rim point.
        if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
    }
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

std::pair<int, std::string> Painter::FitText(const DrawCommand& cmd, int px, int boxPx) {
    const std::string key = cmd.font + '\x1f' + std::to_string(px) + '\x1f' + std::to_string(boxPx) + '\x1f' + cmd.text;
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    if (fits_.size() > kMaxTexts) fits_.clear();
    auto width = [this, &cmd](int size, const std::string& text) {
        int w = 0, h = 0;
        TTF_Font* font = Font(cmd.font, size);
        if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
        return w;
    };
    std::pair<int, std::string> fit{px, cmd.text};
    if (const int w = width(px, cmd.text); w > boxPx) {
        fit.first = std::max(std::max(4, px * 17 / 20), static_cast<int>(std::floor(px * static_cast<float>(boxPx) / w)));
        TTF_Font* font = Font(cmd.font, fit.first);
        const std::string ellipsis = font && TTF_GlyphIsProvided32(font, 0x2026) ? "\u2026" : "...";
        // Drop whole characters from the end until the rest and the ellipsis fit.
        while (!fit.second.empty() && width(fit.first, fit.second) > boxPx) {
            std::string& t = fit.second;
            if (t.size() >= ellipsis.size() && t.compare(t.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
                t.erase(t.size() - ellipsis.size());
            while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
            if (!t.empty()) t.pop_back();  // the last character's first byte
            while (!t.empty() && t.back() == ' ') t.pop_back();
            t += ellipsis;
        }
    }
    fits_[key] = fit;
    return fit;
}

void Painter::DrawText(const DrawCommand& drawn, const Viewport& view) {
    int px = std::max(4, static_cast<int>(std::lround(drawn.fontSize * view.scale)));
    float boxW = drawn.size.x * view.scale, boxH = drawn.size.y * view.scale;
    int wrapPx = drawn.wrap ? std::max(1, static_cast<int>(boxW)) : 0;
    DrawCommand fitted;
    const DrawCommand* use = &drawn;
    if (drawn.fitWidth && !drawn.wrap) {
        auto [size, text] = FitText(drawn, px, static_cast<int>(boxW));
        if (size != px || text != drawn.text) {
            fitted = drawn;
            fitted.text = std::move(text);
            px = size;
            use = &fitted;
        }
    }
    const DrawCommand& cmd = *use;
    Cached* t = TextTexture(cmd, px, wrapPx);
    if (!t) return;
    SDL_SetTextureColorMod(t->texture, Channel(cmd.color.r), Channel(cmd.color.g), Channel(cmd.color.b));
    SDL_SetTextureAlphaMod(t->texture, Channel(cmd.color.a));
    SDL_FPoint c = view.ToPixels(cmd.center);
    float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
    float x = cmd.align == TextAlign::Left ? c.x - boxW / 2 : cmd.align == TextAlign::Right ? c.x + boxW / 2 - w : c.x - w / 2;
    float y = cmd.valign == VerticalAlign::Top ? c.y - boxH / 2 : cmd.valign == VerticalAlign::Bottom ? c.y + boxH / 2 - h : c.y - h / 2;
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -cmd.rotation, nullptr, SDL_FLIP_NONE);
}

}  // namespace engine
