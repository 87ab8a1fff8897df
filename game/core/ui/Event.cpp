/*
 * Keeps the registry of named events, which each event joins on construction and leaves on
 * destruction.
 */
#include "game/core/ui/Event.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace ludo {

IEvent::IEvent(std::string eventName) : name(std::move(eventName)) { All().push_back(this); }

IEvent::~IEvent() { std::erase(All(), this); }

// The local static is created on first use, so events constructed during static initialisation can
// register.
std::vector<IEvent*>& IEvent::All() {
    static std::vector<IEvent*> all;
    return all;
}

void IEvent::ReportDuplicate() const { engine::Log::Error("Event duplicate subscription detected: " + name); }

}  // namespace ludo
