#pragma once

#include <string>

#include <spdlog/spdlog.h>

namespace ludo::server {

// Sets up the server's log: one line per event on stderr, "time level message key=value ...".
// `level` is one of trace, debug, info, warn, error.
void InitLog(const std::string& level);

// Quotes a value for a key=value log field when it holds spaces, quotes or control characters.
std::string LogValue(const std::string& value);

}  // namespace ludo::server
