#include "tests/match_screen/OfflineMatch.h"

#include <nlohmann/json.hpp>

#include "game/core/config/Config.h"
#include "game/core/config/StaticDataController.h"
#include "game/core/state/GameManager.h"
#include "game/match/Random.h"
#include "game/match/notation/PositionFile.h"
#include "game/match/screen/GameGUIController.h"
#include "game/match/screen/LudoGameController.h"
#include "game/match/screen/LudoPawnController.h"
#include "game/match/screen/PlayerController.h"
#include "game/online/setup/OfflineMatchSetup.h"

namespace ludo::testing {

void SetUpOfflineMatch(GameMode mode, int players, std::uint64_t seed) {
    match::SeededRandom random(seed);
    OfflineMatchSetup::Apply(GameManager::Instance(), *StaticDataController::Instance()->mConfig, mode, players, random);
}

engine::Status ShowPosition(std::string_view json) {
    auto* rules = LudoGameController::Instance();
    auto* gui = GameGUIController::Instance();
    if (!rules || !gui) {
        return engine::Status::InvalidArgument("no match screen is running");
    }
    match::Position& pos = rules->pos;
    int boardTurn = 0;
    while (boardTurn < match::kSeatCount && match::SeatColour(boardTurn, 0) != pos.seats[0].colour) ++boardTurn;
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return engine::Status::InvalidArgument("not a JSON object");
    }
    doc["boardTurn"] = boardTurn;
    auto file = match::ParsePosition(doc.dump());
    if (!file.ok()) return file.status();
    const match::Position& next = file->position;
    for (int s = 0; s < match::kSeatCount; ++s)
        if (next.seats[static_cast<std::size_t>(s)].inPlay != pos.seats[static_cast<std::size_t>(s)].inPlay) {
            return engine::Status::InvalidArgument("seat " + std::to_string(s) + " is " + (pos.seats[static_cast<std::size_t>(s)].inPlay ? "" : "not ") +
                     "in play on the screen");
        }
    if (next.currentSeat != pos.currentSeat) {
        return engine::Status::InvalidArgument("the screen's seat in turn is " + std::to_string(pos.currentSeat));
    }
    match::Position shown = next;
    for (int s = 0; s < match::kSeatCount; ++s)
        shown.seats[static_cast<std::size_t>(s)].isComputer = pos.seats[static_cast<std::size_t>(s)].isComputer;
    pos = shown;
    rules->turn.SixStepsCount = file->turn.SixStepsCount;

    rules->LayOutPosition();
    return engine::Status::Ok();
}

}  // namespace ludo::testing
