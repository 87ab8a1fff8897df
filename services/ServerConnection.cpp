#include "services/ServerConnection.h"

namespace ludo::services {

ServerConnection::ServerConnection(net::Deliver deliver, net::Endpoint endpoint)
    : thread_(std::move(deliver)), http_(thread_, std::move(endpoint)), remoteConfig_(http_) {}

ServerConnection::~ServerConnection() = default;

Services ServerConnection::services() {
    Services s;
    s.remoteConfig = &remoteConfig_;
    return s;
}

}  // namespace ludo::services
