/*
 * Empties the subscriber list of each event listed by IEvent::All().
 */
#include "game/core/ui/Events.h"

namespace ludo {

void Events::ClearAll() {
    for (IEvent* e : IEvent::All()) e->Clear();
}

}  // namespace ludo
