#pragma once

// Pictures as game code sees them. Art is referred to by name ("avatars/avatar_03"); the art
// pipeline maps names to files. A picture made at run time (a downloaded profile photo) carries its
// pixels instead. docs/catalogues.md lists the names the catalogues use.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ludo {

// Decoded pixels, 4 bytes per pixel (RGBA), rows top to bottom.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Picture {
    std::string name;                        // art name; empty for a run-time picture
    std::shared_ptr<const Texture> texture;  // set for a run-time picture only
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    float pixelsPerUnit = 100.0f;

    static Picture Named(std::string artName) {
        Picture p;
        p.name = std::move(artName);
        return p;
    }
    // A picture covering the whole texture, pivot at its centre.
    static Picture FromTexture(std::shared_ptr<const Texture> pixels, float pixelsPerUnit) {
        Picture p;
        p.texture = std::move(pixels);
        p.pixelsPerUnit = pixelsPerUnit;
        return p;
    }

    bool operator==(const Picture& other) const {
        return name == other.name && texture == other.texture && pivotX == other.pivotX &&
               pivotY == other.pivotY && pixelsPerUnit == other.pixelsPerUnit;
    }
};

// Receives a picture, or nothing ("none") when there is none to show.
using PictureCallback = std::function<void(const std::optional<Picture>&)>;

}  // namespace ludo
