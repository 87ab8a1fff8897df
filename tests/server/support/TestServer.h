#pragma once

#include <functional>
#include <memory>
#include <string>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "services/net/HttpClient.h"
#include "services/net/RealtimeClient.h"
#include "server/core/Clock.h"
#include "server/app/Server.h"
#include "server/store/FaultyConnection.h"

namespace ludo::test {

using net::Json;

// The PostgreSQL server the tests may use (LUDO_TEST_PG), "" when there is none.
std::string PgBaseUrl();

// A private database for one test: a fresh SQLite file, or a fresh schema on the test
// PostgreSQL server. Removed again when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& kind);  // "sqlite" or "postgresql"
    ~TestDatabase();
    const std::string& url() const { return url_; }

private:
    std::string kind_, url_, dir_, schema_;
};

// Records what the server logs, so tests can read what an operator would (the mail outbox).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // The value of `key=` in the newest line that contains `marker`, "" when none.
    std::string FindValue(const std::string& marker, const std::string& key) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

struct TestAccount {
    std::string id;
    std::string token;
};

// ludo-server running in this process on 127.0.0.1 with a free port, on a private database.
class TestServer {
public:
    using Tweak = std::function<void(server::ServerConfig&)>;
    explicit TestServer(const std::string& dbKind = "sqlite", Tweak tweak = {},
                        std::shared_ptr<server::FaultyConnection::Control> faults = nullptr);
    ~TestServer();

    std::uint16_t port() const { return server_->Port(); }
    const std::string& dbUrl() const { return db_.url(); }
    server::Server& server() { return *server_; }
    net::HttpClient Http(const std::string& token = "") const;

    // Moves the realtime time-outs' clock forward by `by` and wakes the network thread, so that
    // what fell due happens now (the clock is one for the whole process).
    void AdvanceTimers(std::chrono::milliseconds by);
    // Moves it in steps of `step` (a little real time between them, for answers to arrive)
    // until `done` or `limit` is reached; whether `done` became true.
    bool AdvanceTimersUntil(const std::function<bool()>& done, std::chrono::milliseconds step,
                            std::chrono::milliseconds limit);

    // A new guest account with its session.
    TestAccount Guest();
    std::string RoomToken(const TestAccount& account);
    // A realtime connection that has said hello.
    std::unique_ptr<net::RealtimeClient> Connect(const TestAccount& account, const std::string& version = "1.4",
                                                    int backgroundTimeout = 0, Json* welcome = nullptr);

private:
    TestDatabase db_;
    server::SystemClock clock_;
    std::unique_ptr<server::Server> server_;
    int guests_ = 0;
};

// Every row of every table of an SQLite database the server uses (but the schema's history and
// the server's keys), one line each and sorted: what a refused request must leave as it was.
std::string DumpDatabase(const std::string& sqliteUrl);

// Skips the running test when the kind is "postgresql" and no test server is configured.
#define LUDO_SKIP_WITHOUT_DB(kind)                                                                 \
    if ((kind) == "postgresql" && ::ludo::test::PgBaseUrl().empty()) {                             \
        GTEST_SKIP() << "no PostgreSQL for tests: LUDO_TEST_PG is not set (tools/test-services.sh)"; \
    }

}  // namespace ludo::test
