#pragma once

// Art and small builders the economy's screens share.

#include <string>

#include "engine/core/Components.h"
#include "game/core/ui/Theme.h"
#include "game/core/ui/Widgets.h"

namespace ludo::economy_art {

inline constexpr const char* kCoin = art::kIconCoin;
inline constexpr const char* kGem = "art/ui/icon_gem.svg";
inline constexpr const char* kLock = art::kIconLock;
inline constexpr const char* kStar = art::kIconStar;
inline constexpr const char* kTimer = art::kIconTimer;
inline constexpr const char* kPlay = art::kIconPlay;
inline constexpr const char* kInfo = art::kIconInfo;
inline constexpr const char* kCoinsSound = "sounds/coins.wav";
inline constexpr const char* kWinSound = "sounds/win.wav";
inline constexpr const char* kPawnHomeSound = "sounds/pawn_home.wav";
inline constexpr const char* kPawnOutSound = "sounds/pawn_out.wav";

// A one-line label (no wrapping) that shrinks a little, then ellipsises, to keep in its box.
engine::Text* Line(engine::Node* parent, std::string name, std::string text, float size, engine::Color color,
                   FontRole role, engine::Vec2 position, engine::Vec2 box);
// A dark rounded panel (the look's `panel`), nine-sliced.
engine::Image* Panel(engine::Node* parent, std::string name, engine::Vec2 position, engine::Vec2 size,
                     engine::Color tint = {});
// A horizontal bar: the track and a fill cut to `progress` (0 to 1) from the left; returns the fill.
engine::Node* Bar(engine::Node* parent, std::string name, engine::Vec2 position, engine::Vec2 size, float progress);
void SetBar(engine::Node* fill, float progress);
// A close button on the popup frame's top-right corner.
engine::Button* CloseButton(engine::Node* frame, engine::Vec2 frameSize);
// "art/<picture>.svg"
std::string Art(const std::string& pictureName);

}  // namespace ludo::economy_art
