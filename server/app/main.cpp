// ludo-server: the game's backend and realtime room service.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "server/core/Log.h"
#include "server/app/Server.h"
#include "server/cluster/RedisClient.h"
#include "server/store/OpenStore.h"

using namespace ludo::server;

namespace {

// Bad settings: one line naming the setting, exit status 2.
constexpr int kBadSetting = 2;
// Settings were fine but the server could not start (port busy, database unreachable).
constexpr int kCannotStart = 1;

int BadSetting(const std::string& message) {
    std::cerr << "ludo-server: " << message << "\n";
    return kBadSetting;
}

bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const int p = std::stoi(digits);
    if (p > 65535) return false;
    port = static_cast<std::uint16_t>(p);
    return !host.empty();
}

// "apple,https://appleid.apple.com,com.example.ludo,/etc/ludo/apple-keys.json"
bool ParseOidc(const std::string& text, OidcSettings& out) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) return false;
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    for (const auto& p : parts) {
        if (p.empty()) return false;
    }
    if (parts[0] != "facebook" && parts[0] != "apple" && parts[0] != "google") return false;
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// Many players mean many sockets: use every descriptor the system allows this process.
void RaiseDescriptorLimit() {
    // A process may raise its soft limit up to the hard limit without extra rights. If either call
    // fails, the server goes on with the limit it already has.
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ServerConfig cfg;
    std::string listen = "127.0.0.1:7350";
    std::string logLevel = "info";
    std::string remoteConfigFile;
    std::vector<std::string> oidc;
    bool fastHash = false;

    CLI::App app{"ludo-server: accounts, player data, friends, push and the realtime room service"};
    app.option_defaults()->always_capture_default();
    const auto count = CLI::Range(std::size_t{1}, std::size_t{1} << 40);
    const auto rate = CLI::Range(0.0, 1e9);
    const auto seconds = CLI::Range(0, 86400);
    app.add_option("--listen", listen, "address:port to listen on");
    app.add_option("--db", cfg.db, "sqlite:<file> (its folder must exist) or postgresql://user@host/db");
    app.add_option("--db-pool", cfg.dbPool, "PostgreSQL connections")->check(count);
    app.add_option("--workers", cfg.workers, "threads for storage")->check(count);
    app.add_option("--hash-threads", cfg.hashThreads, "threads for password hashing")->check(count);
    app.add_option("--hash-queue", cfg.hashQueueLimit, "password hashes waiting at most before logins are refused (503)")
        ->check(count);
    app.add_option("--log-level", logLevel, "trace, debug, info, warn or error")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error"}));
    app.add_option("--remote-config", remoteConfigFile, "JSON file of remote configuration values (merged over the defaults)")
        ->check(CLI::ExistingFile);
    app.add_option("--country-header", cfg.countryHeader, "header a trusted proxy sets to the client's country code");
    app.add_option("--max-body", cfg.maxBodyBytes, "largest HTTP request body in bytes")->check(count);
    app.add_option("--max-message", cfg.maxWsMessageBytes, "largest realtime message in bytes")->check(count);
    app.add_option("--max-http-connections", cfg.maxHttpConnections, "open HTTP connections at most")->check(count);
    app.add_option("--max-connections", cfg.maxConnections, "open realtime connections at most")->check(count);
    app.add_option("--max-unauthenticated", cfg.maxUnauthenticated, "realtime connections without hello at most")
        ->check(count);
    app.add_option("--hello-timeout", cfg.helloTimeoutSeconds, "seconds a realtime connection has to say hello")
        ->check(CLI::Range(1, 3600));
    app.add_option("--max-queue", cfg.maxWsQueueBytes, "bytes queued for one realtime connection before it is dropped")
        ->check(count);
    app.add_option("--max-room-history", cfg.maxRoomHistoryBytes, "bytes one room keeps for resumes")->check(count);
    app.add_option("--max-buffered", cfg.maxBufferedBytes, "bytes held for all realtime clients together")->check(count);
    app.add_option("--http-rate", cfg.httpRatePerAddress, "HTTP requests per second per address (0: no limit)")->check(rate);
    app.add_option("--http-burst", cfg.httpBurstPerAddress, "HTTP burst per address")->check(rate);
    app.add_option("--login-rate", cfg.loginRatePerAddress, "logins per second per address (0: no limit)")->check(rate);
    app.add_option("--login-burst", cfg.loginBurstPerAddress, "login burst per address")->check(rate);
    app.add_option("--account-rate", cfg.httpRatePerAccount, "HTTP requests per second per account (0: no limit)")->check(rate);
    app.add_option("--account-burst", cfg.httpBurstPerAccount, "HTTP burst per account")->check(rate);
    app.add_option("--ws-rate", cfg.wsRatePerConnection, "realtime messages per second per connection (0: no limit)")
        ->check(rate);
    app.add_option("--ws-burst", cfg.wsBurstPerConnection, "realtime burst per connection")->check(rate);
    app.add_option("--push-rate", cfg.pushRatePerSender, "push messages per second a player may send (0: no limit)")
        ->check(rate);
    app.add_option("--push-burst", cfg.pushBurstPerSender, "push burst per sender")->check(rate);
    app.add_option("--push-target-rate", cfg.pushRatePerTarget, "push messages per second a player may receive (0: no limit)")
        ->check(rate);
    app.add_option("--push-target-burst", cfg.pushBurstPerTarget, "push burst per target")->check(rate);
    app.add_option("--max-keys-per-account", cfg.maxKeysPerAccount, "user-data keys one account keeps at most")->check(count);
    app.add_option("--max-push-kept", cfg.maxPushPerAccount, "unacknowledged push messages kept per account")->check(count);
    app.add_option("--ws-flush-interval", cfg.wsFlushIntervalMicros,
                   "microseconds between writes of realtime output under load (0: after every round of reads)")
        ->check(CLI::Range(0, 100000));
    app.add_option("--ws-idle-timeout", cfg.wsIdleTimeoutSeconds, "seconds of silence before a device counts as gone (0: never)")
        ->check(seconds);
    app.add_option("--oidc", oidc,
                   "a real identity provider: PROVIDER,ISSUER,AUDIENCE,KEYS (facebook, apple or google; KEYS is a "
                   "JWKS file or https:// address); repeatable");
    app.add_flag("--dev-identity-provider", cfg.devIdentityProvider,
                 "host the development identity provider (it signs in anyone as anyone: development only)");
    app.add_flag("--dev-identity-provider-any-address", cfg.devIdentityProviderAnyAddress,
                 "allow the development identity provider on an address other than loopback");
    app.add_option("--redis", cfg.redis, "redis://host:port of the Redis that links several nodes (none: this node serves alone)");
    app.add_option("--node-id", cfg.nodeId, "this node's number in its cluster (1, 2, ...; needed with --redis)")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--cluster", cfg.clusterName, "the cluster's name: every Redis key and channel starts with it");
    std::string storeKeyFile;
    app.add_option("--store-receipt-key-file", storeKeyFile,
                   "file holding the key the store signs receipts with (else $LUDO_STORE_RECEIPT_KEY; none: no "
                   "purchases)");
    app.add_flag("--fast-password-hash", fastHash, "minimum Argon2id cost (tests and benchmarks only)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return BadSetting(e.what());
    }

    if (!SplitHostPort(listen, cfg.listenHost, cfg.listenPort))
        return BadSetting("--listen: needs address:port, got " + listen);
    boost::system::error_code addressError;
    const auto address = asio::ip::make_address(cfg.listenHost, addressError);
    if (addressError) return BadSetting("--listen: not an IP address: " + cfg.listenHost);
    if (cfg.devIdentityProvider && !address.is_loopback() && !cfg.devIdentityProviderAnyAddress)
        return BadSetting("--dev-identity-provider: refused on " + cfg.listenHost +
                          ", which is not a loopback address: it signs in anyone as anyone (force it with "
                          "--dev-identity-provider-any-address)");
    for (const auto& text : oidc) {
        OidcSettings o;
        if (!ParseOidc(text, o)) return BadSetting("--oidc: needs PROVIDER,ISSUER,AUDIENCE,KEYS, got " + text);
        cfg.oidc.push_back(o);
    }
    if (cfg.db.rfind("sqlite:", 0) == 0) {
        // The database goes where the operator said, into a folder that exists: nothing is
        // created elsewhere by a typing error.
        const std::string path = cfg.db.substr(7);
        if (path.empty()) return BadSetting("--db: sqlite: needs a file path");
        const auto dir = std::filesystem::path(path).parent_path();
        std::error_code ec;
        if (path != ":memory:" && !dir.empty() && !std::filesystem::is_directory(dir, ec))
            return BadSetting("--db: the folder " + dir.string() + " does not exist");
    } else if (cfg.db.rfind("postgresql://", 0) != 0 && cfg.db.rfind("postgres://", 0) != 0) {
        return BadSetting("--db: must be sqlite:<file> or postgresql://..., got " + cfg.db);
    }
    if (!cfg.redis.empty()) {
        if (auto r = ParseRedisUrl(cfg.redis); !r.ok()) return BadSetting(r.error().message);
        if (cfg.nodeId < 1) return BadSetting("--node-id: needed with --redis (each node its own number from 1)");
        if (cfg.clusterName.empty() || cfg.clusterName.find_first_of(" :|") != std::string::npos)
            return BadSetting("--cluster: a name without spaces, ':' or '|'");
    } else if (cfg.nodeId != 0) {
        return BadSetting("--node-id: only with --redis");
    }
    if (!remoteConfigFile.empty()) {
        std::ifstream in(remoteConfigFile);
        auto extra = nlohmann::json::parse(in, nullptr, false);
        if (!in || extra.is_discarded() || !extra.is_object())
            return BadSetting("--remote-config: " + remoteConfigFile + " is not a JSON object");
        cfg.remoteConfig.update(extra);
    }
    if (!storeKeyFile.empty()) {
        std::ifstream in(storeKeyFile);
        std::getline(in, cfg.storeReceiptKey);
        if (!in && cfg.storeReceiptKey.empty())
            return BadSetting("--store-receipt-key-file: cannot read " + storeKeyFile);
        // A file written on another system or by hand may end the line with '\r' or spaces:
        // they are no part of the key.
        cfg.storeReceiptKey.erase(cfg.storeReceiptKey.find_last_not_of(" \t\r\n\f\v") + 1);
    } else if (const char* key = std::getenv("LUDO_STORE_RECEIPT_KEY")) {
        cfg.storeReceiptKey = key;
    }
    if (!cfg.storeReceiptKey.empty() && cfg.storeReceiptKey.size() < 16)
        return BadSetting("the store receipt key needs at least 16 characters");
    if (fastHash) {
        cfg.passwordOps = 1;
        cfg.passwordMemBytes = 8192;
    }
    InitLog(logLevel);
    RaiseDescriptorLimit();
    std::signal(SIGPIPE, SIG_IGN);

    // From here on a failure is the environment's, not a setting's: it is logged at the level
    // every log level shows.
    auto store = OpenStore(cfg.db, cfg.dbPool);
    if (!store.ok()) {
        spdlog::critical("cannot open the database error={}", LogValue(store.error().message));
        return kCannotStart;
    }
    SystemClock clock;
    auto server = Server::Create(cfg, std::move(*store), clock);
    if (!server.ok()) {
        if (server.error().status == 400) return BadSetting(server.error().message);
        spdlog::critical("cannot start error={}", LogValue(server.error().message));
        return kCannotStart;
    }
    asio::signal_set signals((*server)->io(), SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& ec, int sig) {
        if (ec) return;
        spdlog::info("signal received signal={}", sig);
        (*server)->Stop();
    });
    // Tells a parent process (tests, scripts) which port was bound when --listen used port 0.
    std::cout << "ludo-server listening on " << cfg.listenHost << ":" << (*server)->Port() << std::endl;
    (*server)->Run();
    return 0;
}
