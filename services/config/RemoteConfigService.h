#pragma once

#include <map>
#include <string>

#include "services/Callback.h"

namespace ludo::services {

// Numbers the operator can change without a new build (ad caps and the like). Reads answer the
// active values: the defaults until a fetch has been activated, the fetched ones after.
class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void SetDefaults(const std::map<std::string, double>& defaults) = 0;
    // Fetches the current values and makes them active; on failure the active values stay.
    virtual void FetchAndActivate(Done done) = 0;
    // The active value, or `fallback` for a key neither fetched nor defaulted.
    virtual double GetNumber(const std::string& key, double fallback = 0) const = 0;
};

}  // namespace ludo::services
