#pragma once

#include <string>
#include <string_view>

#include "engine/status/Status.h"

namespace engine {

// The font file for a font name: a fontconfig pattern ("Lato:bold", "DejaVu Sans") is matched
// on this machine, so the art names fonts and never where a distribution keeps them; a text with
// a '/' is taken as a file path. fontconfig answers its best substitute for a family that is
// not installed; not_found only when nothing at all can be found.
StatusOr<std::string> FindFontFile(std::string_view name);

}  // namespace engine
