#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace ludo {

// The game's palette and fonts, from assets/art/theme.json. Anything missing falls back to a
// built-in colour and to DejaVu Sans, so screens always draw.
class Theme {
public:
    static const Theme& Current();
    // Reads <assets>/art/theme.json; returns false (and keeps the fallbacks) when absent or bad.
    static bool Load(const std::filesystem::path& assetsRoot);
    static void Reset();

    engine::Color Color(std::string_view name) const;
    const std::string& displayFont() const { return display_; }
    const std::string& textFont() const { return text_; }
    const std::string& boldFont() const { return bold_; }

private:
    Theme();
    std::map<std::string, engine::Color, std::less<>> colors_;
    std::string display_, text_, bold_;
};

// Paths of the interface art and sounds, relative to the assets folder.
namespace art {
inline constexpr const char* kLogo = "art/ui/logo.svg";
inline constexpr const char* kSplashBackground = "art/ui/splash_bg.svg";
inline constexpr const char* kBackground = "art/ui/background.svg";
inline constexpr const char* kButtonPrimary = "art/ui/button_primary.svg";
inline constexpr const char* kButtonSecondary = "art/ui/button_secondary.svg";
inline constexpr const char* kButtonDanger = "art/ui/button_danger.svg";
inline constexpr const char* kButtonRound = "art/ui/button_round.svg";
inline constexpr const char* kPanel = "art/ui/panel.svg";
inline constexpr const char* kPopupFrame = "art/ui/popup_frame.svg";
inline constexpr const char* kPopupHeader = "art/ui/popup_header.svg";
inline constexpr const char* kToast = "art/ui/toast.svg";
inline constexpr const char* kLoadingBarBg = "art/ui/loading_bar_bg.svg";
inline constexpr const char* kLoadingBarFill = "art/ui/loading_bar_fill.svg";
inline constexpr const char* kIconBack = "art/ui/icon_back.svg";
inline constexpr const char* kIconClose = "art/ui/icon_close.svg";
inline constexpr const char* kIconCoin = "art/ui/icon_coin.svg";
inline constexpr const char* kIconComputer = "art/ui/icon_computer.svg";
inline constexpr const char* kIconDice = "art/ui/icon_dice.svg";
inline constexpr const char* kIconFriends = "art/ui/icon_friends.svg";
inline constexpr const char* kIconGem = "art/ui/icon_gem.svg";
inline constexpr const char* kIconInfo = "art/ui/icon_info.svg";
inline constexpr const char* kIconLock = "art/ui/icon_lock.svg";
inline constexpr const char* kIconPlay = "art/ui/icon_play.svg";
inline constexpr const char* kIconStar = "art/ui/icon_star.svg";
inline constexpr const char* kIconTimer = "art/ui/icon_timer.svg";
inline constexpr const char* kIconTrophy = "art/ui/icon_trophy.svg";
inline constexpr const char* kInputField = "art/ui/input_field.svg";
inline constexpr const char* kClickSound = "sounds/button_click.wav";
inline constexpr const char* kPopupOpenSound = "sounds/popup_open.wav";
inline constexpr const char* kPopupCloseSound = "sounds/popup_close.wav";
inline constexpr const char* kToastSound = "sounds/toast.wav";
}  // namespace art

}  // namespace ludo
