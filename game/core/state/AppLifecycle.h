#pragma once

namespace ludo {

// What the central state needs from the app's start-up code to recover from a lost connection.
// The start-up code installs one with GameManager::SetLifecycle; tests install a recording one.
class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;

    // Build index of the active scene; 0 is the start-up scene.
    virtual int ActiveSceneBuildIndex() const = 0;

    // Destroys, when they exist and in this order: the room service's client handler, the
    // ApplicationManager, the StaticDataController, the BackendManager, the FacebookManager, the
    // ConnectionController and the ad controller, so that reloading the start-up scene creates
    // every one of them again.
    virtual void DestroyPersistentObjects() = 0;

    // Raises RequestLoading with the scene's build index.
    virtual void RequestLoading(int sceneIndex) = 0;
};

}  // namespace ludo
