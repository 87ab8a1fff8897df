#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ludo::server {

// One real identity provider that issues OpenID Connect identity tokens (Apple, Google, a
// Facebook Limited Login): signed JWTs checked against the provider's published key set.
struct OidcSettings {
    std::string provider;  // "facebook", "apple" or "google": the login it serves
    std::string issuer;    // the token's "iss", e.g. https://appleid.apple.com
    std::string audience;  // this game's client id at the provider: the token's "aud"
    std::string jwks;      // the key set: a file path, or an https:// address (http:// on loopback only)
};

// Everything an operator can set. The defaults are those of `ludo-server` without flags.
struct ServerConfig {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 7350;
    std::string db = "sqlite:var/ludo.db";
    std::size_t dbPool = 4;     // PostgreSQL connections (SQLite uses one)
    std::size_t workers = 2;    // threads for storage
    // Password hashing (Argon2id, about 0.1 s each) has threads of its own, so that a flood of
    // logins cannot hold up every other request; beyond `hashQueueLimit` waiting hashes a login
    // is refused at once (503 server_busy).
    std::size_t hashThreads = 2;
    std::size_t hashQueueLimit = 32;

    // Limits where input arrives.
    std::size_t maxBodyBytes = 128 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxWsMessageBytes = 16 * 1024;
    std::size_t maxValueBytes = 64 * 1024;   // one user-data value
    std::size_t maxHttpConnections = 10000;  // open HTTP connections (realtime ones count apart)
    std::size_t maxConnections = 50000;      // open realtime connections
    std::size_t maxUnauthenticated = 1000;   // realtime connections that have not said hello yet
    int helloTimeoutSeconds = 10;            // ... and the time they have to say it
    // Every byte a connection has queued (room messages, pongs, pings) counts against this; a
    // client that reads slower than its room talks is dropped when it is reached.
    std::size_t maxWsQueueBytes = 4 * 1024 * 1024;
    std::size_t maxRoomHistoryBytes = 512 * 1024;  // a room's frames kept for resumes
    // All connections' queues and all rooms' histories together; past it, a connection with a
    // backlog is dropped and the oldest kept frames go.
    std::size_t maxBufferedBytes = 256u * 1024u * 1024u;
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
    // Push messages (server functions, gifts): per sender, per target, and kept per account.
    double pushRatePerSender = 1, pushBurstPerSender = 100;
    double pushRatePerTarget = 1, pushBurstPerTarget = 100;
    std::size_t maxPushPerAccount = 500;
    std::size_t maxKeysPerAccount = 256;  // user-data keys one account keeps (the game uses about 45)

    // Lifetimes (milliseconds).
    std::int64_t sessionTtlMs = 30LL * 24 * 3600 * 1000;
    std::int64_t roomTokenTtlMs = 24LL * 3600 * 1000;
    std::int64_t pushTtlMs = 7LL * 24 * 3600 * 1000;
    std::int64_t resetTtlMs = 3600LL * 1000;

    int maxBackgroundTimeoutSeconds = 300;

    // Several nodes of one game: the Redis they share ("" = this node serves alone), this
    // node's number in the cluster, and the cluster's name (every Redis key starts with it).
    std::string redis;
    int nodeId = 0;
    std::string clusterName = "ludo";

    // Argon2id cost.
    unsigned long long passwordOps = 2;
    std::size_t passwordMemBytes = 64u * 1024u * 1024u;

    // Identity providers. The development one signs whatever its form is given, so it is off
    // unless asked for, and refused on an address other than loopback unless that is forced.
    bool devIdentityProvider = false;
    bool devIdentityProviderAnyAddress = false;
    std::vector<OidcSettings> oidc;

    // The key the store signs its receipts with (HMAC-SHA-256); "" refuses every purchase. Read
    // from a file or the environment, never from the command line, where others could read it.
    std::string storeReceiptKey;

    // A header a trusted front proxy sets to the client's two-letter country ("" = none).
    std::string countryHeader;

    // Remote configuration values served at /v1/config.
    nlohmann::json remoteConfig = {{"BanPerSession", 22}, {"IntPerSession", 22}, {"RewPerSession", 22}};
};

// "2024-05-01T12:00:00.000Z" for a UTC time in milliseconds.
std::string FormatIsoUtc(std::int64_t ms);

}  // namespace ludo::server
