#include "tests/server/support/TestServer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "server/auth/Crypto.h"
#include "server/core/TimerClock.h"
#include "server/store/OpenStore.h"
#include "server/store/PgConnection.h"
#include "server/store/SqliteConnection.h"

namespace ludo::test {

namespace fs = std::filesystem;

std::string PgBaseUrl() {
    const char* v = std::getenv("LUDO_TEST_PG");
    return v ? v : "";
}

namespace {
// The generator is seeded once per process, so separate test runs on one machine or database
// server get different names.
std::string RandomName() {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 12; ++i) s += hex[rng() % 16];
    return s;
}
}  // namespace

// Any kind other than "postgresql" gets a SQLite file. Only one of schema_ and dir_ is filled,
// which later tells the destructor what to remove.
TestDatabase::TestDatabase(const std::string& kind) : kind_(kind) {
    if (kind == "postgresql") {
        std::string base = PgBaseUrl();
        schema_ = "t_" + RandomName();
        auto conn = server::PgConnection::Open(base);
        if (!conn.ok()) throw std::runtime_error("test PostgreSQL unreachable: " + conn.error().message);
        auto made = (*conn)->ExecScript("CREATE SCHEMA " + schema_);
        if (!made.ok()) throw std::runtime_error(made.error().message);
        // Puts the search path into the URL, so connections opened from it work in the new schema
        // without naming it. The separator is "&" if the base already has a query, and %3D is an
        // encoded "=".
        url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
    } else {
        dir_ = (fs::temp_directory_path() / ("ludo-test-" + RandomName())).string();
        fs::create_directories(dir_);
        url_ = "sqlite:" + dir_ + "/ludo.db";
    }
}

TestDatabase::~TestDatabase() {
    if (!schema_.empty()) {
        auto conn = server::PgConnection::Open(PgBaseUrl());
        // CASCADE is needed because the schema still holds its tables. Failures are ignored here
        // and in remove_all, since a destructor must not throw.
        if (conn.ok()) (void)(*conn)->ExecScript("DROP SCHEMA " + schema_ + " CASCADE");
    }
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

std::string DumpDatabase(const std::string& sqliteUrl) {
    auto conn = server::SqliteConnection::Open(sqliteUrl.substr(7));
    if (!conn.ok()) return "cannot open: " + conn.error().message;
    auto tables = (*conn)->Exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN "
                                "('schema_migrations', 'server_secrets', 'sqlite_sequence') ORDER BY name");
    if (!tables.ok()) return tables.error().message;
    std::vector<std::string> lines;
    for (const auto& t : tables->rows) {
        const std::string name = server::AsText(t[0]);
        auto rows = (*conn)->Exec("SELECT * FROM " + name);
        if (!rows.ok()) return rows.error().message;
        for (const auto& row : rows->rows) {
            std::string line = name + ":";
            for (const auto& v : row) line += " " + server::AsText(v);
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Keeps the latest 2000 messages at info level or above; older ones fall out and can't be found.
// Nested captures must end in reverse order, or the wrong logger is put back.
LogCapture::LogCapture() {
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(2000);
    previous_ = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>("capture", sink_);
    logger->set_level(spdlog::level::info);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture() { spdlog::set_default_logger(previous_); }

std::string LogCapture::FindValue(const std::string& marker, const std::string& key) const {
    auto lines = sink_->last_formatted();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->find(marker) == std::string::npos) continue;
        // The leading space makes the key match as a whole word: "code" does not match
        // "zipcode=7". The value starts after space, key and "=", hence size + 2, and ends at the
        // next space or line end.
        auto pos = it->find(" " + key + "=");
        if (pos == std::string::npos) continue;
        pos += key.size() + 2;
        auto end = it->find_first_of(" \r\n", pos);
        return it->substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    }
    return "";
}

TestServer::TestServer(const std::string& dbKind, Tweak tweak,
                       std::shared_ptr<server::FaultyConnection::Control> faults)
    : db_(dbKind) {
    server::ServerConfig cfg;
    cfg.listenHost = "127.0.0.1";
    cfg.listenPort = 0;
    cfg.db = db_.url();
    cfg.passwordOps = 1;
    cfg.passwordMemBytes = 8192;
    cfg.devIdentityProvider = true;
    // Tests run many requests from one address; the limits have their own test.
    cfg.httpRatePerAddress = cfg.loginRatePerAddress = cfg.httpRatePerAccount = cfg.wsRatePerConnection = 0;
    if (tweak) tweak(cfg);
    std::function<std::unique_ptr<server::SqlConnection>(std::unique_ptr<server::SqlConnection>)> wrap;
    if (faults) {
        wrap = [faults](std::unique_ptr<server::SqlConnection> c) -> std::unique_ptr<server::SqlConnection> {
            return std::make_unique<server::FaultyConnection>(std::move(c), faults);
        };
    }
    auto store = server::OpenStore(cfg.db, 2, wrap);
    if (!store.ok()) throw std::runtime_error("cannot open the test database: " + store.error().message);
    auto s = server::Server::Create(cfg, std::move(*store), clock_);
    if (!s.ok()) throw std::runtime_error("cannot start the test server: " + s.error().message);
    server_ = std::move(*s);
    server_->Start();
}

// The server must have finished before the members go. They are destroyed in reverse order, so the
// database is removed last, after the server that uses it.
TestServer::~TestServer() {
    server_->Stop();
    server_->Wait();
}

void TestServer::AdvanceTimers(std::chrono::milliseconds by) {
    server::TimerClock::Advance(by);
    // Asio looks at its timers again only when its timer descriptor fires or a timer becomes
    // the earliest: one due before every other makes it look now (and with the clock moved it
    // then wakes often).
    auto& io = server_->io();
    server::asio::post(io, [&io] {
        auto now = std::make_shared<server::RealtimeTimer>(io);
        now->expires_at(server::TimerClock::time_point{});
        now->async_wait([now](const boost::system::error_code&) {});
    });
}

bool TestServer::AdvanceTimersUntil(const std::function<bool()>& done, std::chrono::milliseconds step,
                                    std::chrono::milliseconds limit) {
    for (std::chrono::milliseconds moved{0}; moved <= limit; moved += step) {
        if (done()) return true;
        AdvanceTimers(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

net::HttpClient TestServer::Http(const std::string& token) const {
    net::HttpClient c("127.0.0.1", port());
    if (!token.empty()) c.SetToken(token);
    return c;
}

TestAccount TestServer::Guest() {
    auto http = Http();
    auto r = http.Post("/v1/auth/guest", {{"custom_id", "device-" + server::RandomHex(12)},
                                          {"device_secret", server::RandomToken(24)}});
    // ASSERT macros need a void function, so these helpers use EXPECT and carry on. After a
    // failure the account has empty strings wherever the answer lacks a field.
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return {r.body.value("account_id", ""), r.body.value("session_token", "")};
}

std::string TestServer::RoomToken(const TestAccount& account) {
    auto r = Http(account.token).Post("/v1/realtime/token", Json::object());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body.value("token", "");
}

std::unique_ptr<net::RealtimeClient> TestServer::Connect(const TestAccount& account, const std::string& version,
                                                            int backgroundTimeout, Json* welcomeOut) {
    auto c = std::make_unique<net::RealtimeClient>();
    std::string error;
    EXPECT_TRUE(c->Connect("127.0.0.1", port(), &error)) << error;
    auto welcome = c->Hello(RoomToken(account), version, backgroundTimeout);
    EXPECT_TRUE(welcome && welcome->value("t", "") == "welcome") << (welcome ? welcome->dump() : "no answer");
    if (welcomeOut && welcome) *welcomeOut = *welcome;
    return c;
}

}  // namespace ludo::test
