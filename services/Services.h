#pragma once

namespace ludo::services {

class AdNetwork;
class AnalyticsService;
class BackendService;
class GameServices;
class IdentityProvider;
class PushService;
class RemoteConfigService;
class RoomService;
class StoreService;

// The outside services a scene is handed when it is built. A null entry is a service this build
// or this test does not provide; callers skip what needs it. Owned elsewhere (ServerConnection
// for the ones ludo-server stands behind); valid while the app runs.
struct Services {
    BackendService* backend = nullptr;
    RoomService* rooms = nullptr;
    PushService* push = nullptr;
    RemoteConfigService* remoteConfig = nullptr;
    AnalyticsService* analytics = nullptr;
    GameServices* gameServices = nullptr;
    StoreService* store = nullptr;
    AdNetwork* ads = nullptr;
    IdentityProvider* identity = nullptr;
};

}  // namespace ludo::services
