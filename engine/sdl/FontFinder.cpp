#include "engine/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>

namespace engine {

StatusOr<std::string> FindFontFile(std::string_view name) {
    std::string text(name);
    if (text.find('/') != std::string::npos) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(text, ec)) return text;
        return Status::NotFound("font file " + text);
    }
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return Status::Internal("fontconfig cannot load its configuration");
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> configOwner(config, &FcConfigDestroy);
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str())), &FcPatternDestroy);
    if (!pattern)
        return Status::InvalidArgument("font name \"" + text + "\" is not a fontconfig pattern");
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(config, pattern.get(), &result), &FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return Status::NotFound("no font on this machine matches \"" + text + "\"");
    return std::string(reinterpret_cast<const char*>(file));
}

}  // namespace engine
