#include "services/ServerConnection.h"

namespace ludo::services {

ServerConnection::ServerConnection(net::Deliver deliver, net::Endpoint endpoint)
    : thread_(deliver), http_(thread_, std::move(endpoint)),
      remoteConfig_(http_),
      backend_(http_),
      gameServices_(http_),
      analytics_(http_),
      identity_(http_),
      push_(http_, backend_, deliver),
      rooms_(http_.endpoint(), std::move(deliver)) {}

ServerConnection::~ServerConnection() = default;

Services ServerConnection::services() {
    Services s;
    s.remoteConfig = &remoteConfig_;
    s.backend = &backend_;
    s.gameServices = &gameServices_;
    s.analytics = &analytics_;
    s.push = &push_;
    s.rooms = &rooms_;
    s.identity = &identity_;
    return s;
}

}  // namespace ludo::services
