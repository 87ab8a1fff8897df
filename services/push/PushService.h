#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "services/Callback.h"

namespace ludo::services {

struct PushMessage {
    std::int64_t id = 0;
    std::string title, body;
    std::string customDataJson;             // the sender's payload, JSON text ("CustomData")
    std::map<std::string, std::string> data;  // every text of the message's data ("CustomData", "GiftData", ...)
};

// Messages the backend pushes to this device: delivered while connected, kept for it while not.
class PushService {
public:
    virtual ~PushService() = default;
    // The device's push token, "" until the service has one.
    virtual std::string token() const = 0;
    // Called on the main thread for every message, each once; the message is acknowledged to the
    // backend after the handler ran, so one that arrives while no handler is set waits.
    virtual void SetHandler(std::function<void(const PushMessage&)> handler) = 0;
    // Opens the delivery for the logged-in account (kept messages come first); done once it is
    // open or failed. Disconnect closes it; messages sent meanwhile are kept by the backend.
    virtual void Connect(Done done) = 0;
    virtual void Disconnect() = 0;
    virtual bool connected() const = 0;
};

}  // namespace ludo::services
