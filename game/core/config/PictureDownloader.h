#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/core/state/Picture.h"

namespace ludo {

// What the avatar download needs from the engine: fetch a picture by address and wait a frame.
// Implemented by the engine's web-picture loader; tests use a scripted one.
class PictureDownloader {
public:
    virtual ~PictureDownloader() = default;

    // Fetches the picture at url. done runs exactly once on the main thread, at once or later, with
    // the decoded texture, or with null when nothing usable arrived.
    virtual void Download(const std::string& url,
                          std::function<void(std::shared_ptr<const Texture>)> done) = 0;

    // Runs step once, on the next frame.
    virtual void NextFrame(std::function<void()> step) = 0;
};

// An image element that shows pictures (the engine's image component implements it).
class PictureTarget {
public:
    virtual ~PictureTarget() = default;
    virtual void SetPicture(const Picture& picture) = 0;
};

}  // namespace ludo
