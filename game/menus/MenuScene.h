#pragma once

#include <cstdint>

#include "engine/core/Engine.h"
#include "game/social/screens/SocialScreens.h"
#include "engine/time/WallClock.h"
#include "game/settings/ShellPopups.h"

namespace ludo {

class BackendRooms;
class Config;

namespace services {
class AdNetwork;
class BackendService;
class RemoteConfigService;
class StandInStore;
}
class GameManager;

inline constexpr int kMenuSceneIndex = 1;
inline constexpr const char* kMenuSceneName = "MenuScene";

struct MenuSceneOptions {
    std::uint64_t seed = 0;  // seeds the offline set-up's profiles and script; 0: random per start
    GameManager* state = nullptr;  // the central state the menu shows and fills; null: GameManager::Instance()
    std::shared_ptr<const engine::WallClock> clock = nullptr;  // chest timers; null: the system clock
    services::AdNetwork* ads = nullptr;  // rewarded videos; null: a local stand-in network
    services::StandInStore* store = nullptr;      // purchases; null: a stand-in store that cannot sign
    services::BackendService* backend = nullptr;  // verifies receipts; null: no purchases
    services::RemoteConfigService* remoteConfig = nullptr;  // the ad caps; null: 11 of each per run
    ShellOptions shell = {};  // the settings' account rows and links, the profiles' backend
    bool askAge = false;  // ask the age once before ads start (the app does; tests of other screens do not)
    BackendRooms* rooms = nullptr;  // the room side the online screens use; null: no online play
    std::shared_ptr<const Config> config = nullptr;  // the catalogues; null: the loaded ones
    SocialHooks social = {};  // how the friends' popups join rooms (the app hands in its BackendRooms)
};

// Registers the menu scene (index 1): the main menu's home page and the offline set-up popup.
void RegisterMenuScene(engine::Engine& engine, MenuSceneOptions options = {});
void BuildMenuScene(engine::Engine& engine, const MenuSceneOptions& options);

// "art/<name>.svg": the file of a catalogue picture name.
std::string ArtFile(const std::string& pictureName);

}  // namespace ludo
