#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace ludo::server {

// Everything an operator can set. The defaults are those of `ludo-server` without flags.
struct ServerConfig {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 7350;
    std::string db = "sqlite:var/ludo.db";
    std::size_t dbPool = 4;     // PostgreSQL connections (SQLite uses one)
    std::size_t workers = 2;    // threads for storage and password hashing

    // Limits where input arrives.
    std::size_t maxBodyBytes = 128 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxWsMessageBytes = 16 * 1024;
    std::size_t maxValueBytes = 64 * 1024;   // one user-data value
    std::size_t maxConnections = 50000;
    std::size_t maxWsQueueBytes = 4 * 1024 * 1024;  // unsent output before a slow client is dropped
    int httpTimeoutSeconds = 30;
    int wsIdleTimeoutSeconds = 20;   // silence (no pong) after which a device counts as gone
    // Under load, realtime output is written at most this often (microseconds; 0: after every
    // round of reads), so that what several room members send one connection shares a write.
    int wsFlushIntervalMicros = 300;

    // Rate limits (tokens per second, burst). 0 turns a limit off.
    double httpRatePerAddress = 50, httpBurstPerAddress = 100;
    double loginRatePerAddress = 5, loginBurstPerAddress = 30;
    double httpRatePerAccount = 30, httpBurstPerAccount = 60;
    double wsRatePerConnection = 60, wsBurstPerConnection = 120;

    // Lifetimes (milliseconds).
    std::int64_t sessionTtlMs = 30LL * 24 * 3600 * 1000;
    std::int64_t roomTokenTtlMs = 24LL * 3600 * 1000;
    std::int64_t pushTtlMs = 7LL * 24 * 3600 * 1000;
    std::int64_t resetTtlMs = 3600LL * 1000;

    int maxBackgroundTimeoutSeconds = 300;

    // Argon2id cost.
    unsigned long long passwordOps = 2;
    std::size_t passwordMemBytes = 64u * 1024u * 1024u;

    // A header a trusted front proxy sets to the client's two-letter country ("" = none).
    std::string countryHeader;

    // Remote configuration values served at /v1/config.
    nlohmann::json remoteConfig = {{"BanPerSession", 22}, {"IntPerSession", 22}, {"RewPerSession", 22}};
};

// "2024-05-01T12:00:00.000Z" for a UTC time in milliseconds.
std::string FormatIsoUtc(std::int64_t ms);

}  // namespace ludo::server
