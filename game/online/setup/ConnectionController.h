#pragma once

#include <memory>

#include "engine/core/Engine.h"

namespace ludo {

class GameManager;

// The connectivity watcher: once a frame it compares the device's network reachability with
// what the central state believes. Reachable while not connected: connected again. Unreachable
// while connected: not connected, which restarts the app from the start-up scene when a later
// scene is showing (the login screen then waits on its network panel). Outlives every scene;
// the newest watcher is the one that watches.
class ConnectionController {
public:
    ConnectionController(engine::Engine& engine, GameManager& state);
    ~ConnectionController();
    ConnectionController(const ConnectionController&) = delete;
    ConnectionController& operator=(const ConnectionController&) = delete;

    static ConnectionController* Instance() { return instance_; }

private:
    void OnFrame();
    engine::Engine& engine_;
    GameManager& state_;
    ConnectionController* replaced_ = nullptr;
    static inline ConnectionController* instance_ = nullptr;
};

}  // namespace ludo
