/*
 * Sets up the default spdlog logger and quotes values so that each stays a single field on a
 * single log line.
 */
#include "server/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>

namespace ludo::server {

void InitLog(const std::string& level) {
    auto logger = spdlog::stderr_logger_mt("ludo-server");
    logger->set_pattern("%Y-%m-%dT%H:%M:%S.%eZ %l %v", spdlog::pattern_time_type::utc);
    logger->set_level(spdlog::level::from_str(level));
    // Lines below info may stay buffered for a while; info and above are flushed at once.
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
}

std::string LogValue(const std::string& value) {
    bool plain = !value.empty();
    for (char c : value) {
        if (c == ' ' || c == '"' || c == '=' || static_cast<unsigned char>(c) < 0x20) plain = false;
    }
    if (plain) return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        // A line break turns into '?', so a value cannot begin a log line of its own.
        if (static_cast<unsigned char>(c) < 0x20) {
            out += '?';
            continue;
        }
        out += c;
    }
    return out + '"';
}

}  // namespace ludo::server
