#pragma once

#include <functional>
#include <map>
#include <string>

namespace ludo {

// Where the services of later subsystems plug into start-up and leaving (purchases, analytics,
// ads, the player's data and the backend). Each hook may be empty: its step is then skipped.
struct StartupHooks {
    std::function<void()> initPurchases;
    std::function<void()> logAppOpen;
    std::function<void()> initAds;
    // Uploads the live user data, then calls done.
    std::function<void(std::function<void()> done)> updateLiveUserData;
    // Calls a named backend server function with text parameters; the result is ignored.
    std::function<void(const std::string& name, const std::map<std::string, std::string>& params)> callServerFunction;

    static StartupHooks& Get() {
        static StartupHooks hooks;
        return hooks;
    }
    static void Reset() { Get() = StartupHooks{}; }
};

// How the app writes JSON for the stored lists: indented, set once by the splash.
struct JsonDefaults {
    static inline int indent = -1;  // -1: compact
};

}  // namespace ludo
