#include "tests/match_screen/OfflineMatch.h"

#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/match/Random.h"
#include "game/online/setup/OfflineMatchSetup.h"

namespace ludo::testing {

void SetUpOfflineMatch(GameMode mode, int players, std::uint64_t seed) {
    match::SeededRandom random(seed);
    OfflineMatchSetup::Apply(GameManager::Instance(), *StaticDataController::Instance()->mConfig, mode, players, random);
}

}  // namespace ludo::testing
