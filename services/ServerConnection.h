#pragma once

#include <memory>

#include "services/Services.h"
#include "services/analytics/ServerAnalytics.h"
#include "services/backend/ServerBackend.h"
#include "services/config/ServerRemoteConfig.h"
#include "services/gameservices/ServerGameServices.h"
#include "services/identity/DevIdentityProvider.h"
#include "services/push/ServerPush.h"
#include "services/rooms/ServerRooms.h"
#include "services/net/HttpTransport.h"
#include "services/net/NetworkThread.h"

namespace ludo::services {

// Everything that talks to one ludo-server: the network thread, the transport and the service
// implementations that stand on them. Answers reach the callers through `deliver` (the engine's
// main-thread queue). Destroying it stops the network thread first, so no answer arrives later.
class ServerConnection {
public:
    ServerConnection(net::Deliver deliver, net::Endpoint endpoint);
    ~ServerConnection();

    // The services this connection provides; the others stay null.
    Services services();
    net::HttpTransport& http() { return http_; }
    ServerRooms& rooms() { return rooms_; }

private:
    net::NetworkThread thread_;
    net::HttpTransport http_;
    ServerRemoteConfig remoteConfig_;
    ServerBackend backend_;
    ServerGameServices gameServices_;
    ServerAnalytics analytics_;
    DevIdentityProvider identity_;
    ServerPush push_;
    ServerRooms rooms_;
};

}  // namespace ludo::services
