#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ludo::services {

struct PushMessage {
    std::int64_t id = 0;
    std::string title, body;
    std::string customDataJson;  // the sender's payload, JSON text
};

// Messages the backend pushes to this device: delivered while connected, kept for it while not.
class PushService {
public:
    virtual ~PushService() = default;
    // The device's push token, "" until the service has one.
    virtual std::string token() const = 0;
    // Called on the main thread for every message, each once.
    virtual void SetHandler(std::function<void(const PushMessage&)> handler) = 0;
};

}  // namespace ludo::services
