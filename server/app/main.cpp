// ludo-server: the game's backend and realtime room service.
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "server/core/Log.h"
#include "server/net/Server.h"
#include "server/store/OpenStore.h"

using namespace ludo::server;

namespace {

// Splits at the last colon, so the colons of an IPv6 address stay in the host: "[::1]:7350" gives
// "::1" and 7350. Port 0 is accepted and lets the system choose one. The host may already be
// overwritten when this returns false, so the caller must not use it then.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    try {
        // std::stoi throws when there are no digits or the number does not fit an int; the catch
        // turns both into a plain false.
        int p = std::stoi(text.substr(colon + 1));
        if (p < 0 || p > 65535) return false;
        port = static_cast<std::uint16_t>(p);
    } catch (...) {
        return false;
    }
    // Text such as ":7350" has a valid port but names no address, so it is refused.
    return !host.empty();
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

// Settings are checked before the database or a socket is opened. The exit code tells a script
// what went wrong: 2 for a bad address or configuration file, 1 when the database or the server
// cannot start, 0 after a normal stop.
int main(int argc, char** argv) {
    ServerConfig cfg;
    std::string listen = "127.0.0.1:7350";
    std::string logLevel = "info";
    std::string remoteConfigFile;
    bool fastHash = false;

    CLI::App app{"ludo-server: accounts, player data, friends, push and the realtime room service"};
    // capture_default_str copies the variable's present value into the help text, so every default
    // must be in place before its option is added.
    app.add_option("--listen", listen, "address:port to listen on")->capture_default_str();
    app.add_option("--db", cfg.db, "sqlite:<file> or postgresql://user@host/db")->capture_default_str();
    app.add_option("--db-pool", cfg.dbPool, "PostgreSQL connections")->capture_default_str();
    app.add_option("--workers", cfg.workers, "threads for storage and password hashing")->capture_default_str();
    app.add_option("--log-level", logLevel, "trace, debug, info, warn or error")->capture_default_str();
    app.add_option("--remote-config", remoteConfigFile, "JSON file of remote configuration values (merged over the defaults)");
    app.add_option("--country-header", cfg.countryHeader, "header a trusted proxy sets to the client's country code");
    app.add_option("--max-body", cfg.maxBodyBytes, "largest HTTP request body in bytes")->capture_default_str();
    app.add_option("--max-message", cfg.maxWsMessageBytes, "largest realtime message in bytes")->capture_default_str();
    app.add_option("--max-connections", cfg.maxConnections, "open connections at most")->capture_default_str();
    app.add_option("--http-rate", cfg.httpRatePerAddress, "HTTP requests per second per address (0: no limit)")->capture_default_str();
    app.add_option("--http-burst", cfg.httpBurstPerAddress, "HTTP burst per address")->capture_default_str();
    app.add_option("--login-rate", cfg.loginRatePerAddress, "logins per second per address (0: no limit)")->capture_default_str();
    app.add_option("--login-burst", cfg.loginBurstPerAddress, "login burst per address")->capture_default_str();
    app.add_option("--account-rate", cfg.httpRatePerAccount, "HTTP requests per second per account (0: no limit)")->capture_default_str();
    app.add_option("--account-burst", cfg.httpBurstPerAccount, "HTTP burst per account")->capture_default_str();
    app.add_option("--ws-rate", cfg.wsRatePerConnection, "realtime messages per second per connection (0: no limit)")->capture_default_str();
    app.add_option("--ws-burst", cfg.wsBurstPerConnection, "realtime burst per connection")->capture_default_str();
    app.add_option("--ws-flush-interval", cfg.wsFlushIntervalMicros,
                   "microseconds between writes of realtime output under load (0: after every round of reads)")
        ->capture_default_str();
    app.add_option("--ws-idle-timeout", cfg.wsIdleTimeoutSeconds, "seconds of silence before a device counts as gone")->capture_default_str();
    app.add_flag("--fast-password-hash", fastHash, "minimum Argon2id cost (tests and benchmarks only)");
    // This macro returns from main on a bad option and also for --help, so nothing that needs
    // cleaning up may come before it.
    CLI11_PARSE(app, argc, argv);

    InitLog(logLevel);
    if (!SplitHostPort(listen, cfg.listenHost, cfg.listenPort)) {
        std::cerr << "ludo-server: --listen needs address:port, got " << listen << "\n";
        return 2;
    }
    if (!remoteConfigFile.empty()) {
        std::ifstream in(remoteConfigFile);
        // With exceptions turned off, malformed text gives a discarded value instead of a throw.
        // An unreadable file ends up the same way, because empty input is not valid JSON.
        auto extra = nlohmann::json::parse(in, nullptr, false);
        if (!in || extra.is_discarded() || !extra.is_object()) {
            std::cerr << "ludo-server: " << remoteConfigFile << " is not a JSON object\n";
            return 2;
        }
        // Merges top-level keys only: a key in the file replaces the default's whole value, nested
        // objects included, and defaults the file does not name remain.
        cfg.remoteConfig.update(extra);
    }
    if (fastHash) {
        // These equal libsodium's lower limits for Argon2id, one pass over 8 KiB; smaller values
        // would make hashing fail. They must be set before Server::Create receives cfg.
        cfg.passwordOps = 1;
        cfg.passwordMemBytes = 8192;
    }
    RaiseDescriptorLimit();
    // Writing to a socket whose peer has gone raises SIGPIPE, which by default ends the process.
    // Ignored, the write returns an error for that one connection.
    std::signal(SIGPIPE, SIG_IGN);

    auto store = OpenStore(cfg.db, cfg.dbPool);
    if (!store.ok()) {
        spdlog::critical("cannot open the database error={}", LogValue(store.error().message));
        return 1;
    }
    // Declared before the server, so it is destroyed after it.
    SystemClock clock;
    auto server = Server::Create(cfg, std::move(*store), clock);
    if (!server.ok()) {
        spdlog::critical("cannot start error={}", LogValue(server.error().message));
        return 1;
    }
    // Declared after the server, so it is destroyed first, while the io context it is registered
    // with still exists.
    asio::signal_set signals((*server)->io(), SIGINT, SIGTERM);
    // Only one wait is started, so Stop is called at most once from here. A cancelled wait arrives
    // with an error code and must not count as a signal.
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
