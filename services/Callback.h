#pragma once

#include <functional>

#include "engine/status/Status.h"

namespace ludo::services {

// How every service answers: once, on the main thread, with the value or the reason there is
// none. Callers that may be gone by then (a closed screen) guard the callback themselves.
template <typename T>
using Callback = std::function<void(engine::StatusOr<T>)>;
using Done = std::function<void(engine::Status)>;

}  // namespace ludo::services
