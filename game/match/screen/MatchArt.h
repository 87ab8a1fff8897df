#pragma once

#include <string>

#include "game/core/state/Picture.h"
#include "game/core/ui/Theme.h"
#include "game/match/Board.h"

// Paths of the match scene's art and sounds, relative to the assets folder.
namespace ludo::match_art {

inline constexpr const char* kBoard = "art/match/board.svg";
inline constexpr const char* kSeatPlate = "art/match/seat_plate.svg";
inline constexpr const char* kTimerRing = "art/match/timer_ring.svg";
inline constexpr const char* kHomeLock = "art/match/home_lock.svg";
inline constexpr const char* kBubble = "art/match/bubble.svg";
inline constexpr const char* kLeftMarker = "art/match/left_marker.svg";
inline constexpr const char* kHintPointer = "art/match/hint_pointer.svg";
inline constexpr const char* kPawnHighlight = "art/match/pawn_highlight.svg";
inline constexpr const char* kDiceShadow = "art/match/dice_shadow.svg";
inline constexpr const char* kStar = art::kIconStar;
inline constexpr const char* kIconMenu = "art/ui/icon_menu.svg";
inline constexpr const char* kIconInfo = art::kIconInfo;
inline constexpr const char* kIconChat = "art/ui/icon_chat.svg";
inline constexpr const char* kIconTurnBoard = "art/ui/icon_turn_board.svg";
inline constexpr const char* kIconSettings = "art/ui/icon_settings.svg";
inline constexpr const char* kIconCoin = art::kIconCoin;
inline constexpr const char* kIconTrophy = art::kIconTrophy;
inline constexpr const char* kIconComputer = art::kIconComputer;

inline constexpr const char* kDiceRollSound = "sounds/dice_roll.wav";
inline constexpr const char* kPawnStepSound = "sounds/pawn_step.wav";
inline constexpr const char* kPawnCaptureSound = "sounds/pawn_capture.wav";
inline constexpr const char* kPawnHomeSound = "sounds/pawn_home.wav";
inline constexpr const char* kPawnOutSound = "sounds/pawn_out.wav";
inline constexpr const char* kMyTurnSound = "sounds/my_turn.wav";
inline constexpr const char* kOpponentTurnSound = "sounds/opponent_turn.wav";
inline constexpr const char* kTimerWarningSound = "sounds/timer_warning.wav";
inline constexpr const char* kWinSound = "sounds/win.wav";
inline constexpr const char* kMessageSound = "sounds/message.wav";

// The catalogue's colour index (ColorNames: yellow, blue, red, green) of a board colour.
inline int ColorNamesIndex(match::Colour c) {
    // Mapped case by case, so the result does not depend on the numeric values or order of the
    // board's own enum.
    switch (c) {
        case match::Colour::Yellow: return 0;
        case match::Colour::Blue: return 1;
        case match::Colour::Red: return 2;
        case match::Colour::Green: return 3;
    }
    // Reached only by a value outside the four colours, which then counts as red.
    return 2;
}

inline std::string DiceBackground(match::Colour c) {
    return std::string("art/match/dice_bg_") + match::ColourName(c) + ".svg";
}
inline std::string BlockPlate(match::Colour c) { return std::string("art/match/block_") + match::ColourName(c) + ".svg"; }
inline std::string PlaceBadge(int place) { return "art/match/place_" + std::to_string(place) + ".svg"; }
// A catalogue picture ("avatars/bot_03") as the file the engine draws.
inline std::string PictureFile(const Picture& p) { return p.name.empty() ? std::string() : "art/" + p.name + ".svg"; }

}  // namespace ludo::match_art
