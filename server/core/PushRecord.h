#pragma once

#include <cstdint>
#include <string>

namespace ludo::server {

// One push message kept for an account until acknowledged or expired: what storage keeps and
// the room service delivers to connected devices.
struct StoredPush {
    std::int64_t id = 0;
    std::string payload;  // the JSON text delivered to the device
    std::int64_t createdAt = 0;
};

}  // namespace ludo::server
