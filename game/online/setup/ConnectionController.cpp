#include "game/online/setup/ConnectionController.h"

#include <spdlog/spdlog.h>

#include "game/core/state/GameManager.h"

namespace ludo {

ConnectionController::ConnectionController(engine::Engine& engine, GameManager& state)
    : engine_(engine), state_(state), replaced_(instance_) {
    instance_ = this;
    engine_.onFrame.Connect(this, [this] { OnFrame(); });
}

ConnectionController::~ConnectionController() {
    engine_.onFrame.Disconnect(this);
    if (instance_ == this) instance_ = replaced_;
}

void ConnectionController::OnFrame() {
    if (instance_ != this) return;
    const bool reachable = engine_.platform().IsNetworkReachable();
    if (reachable == state_.IsConnected()) return;
    spdlog::info(reachable ? "Network reachable again" : "Network lost");
    state_.SetIsConnected(reachable);
}

}  // namespace ludo
