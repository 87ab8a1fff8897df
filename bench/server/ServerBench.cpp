// Load benchmark of ludo-server on 127.0.0.1: room event delivery (rate and latency), memory
// per idle connection, realtime resumes and password logins. Each benchmark starts its own
// server process and runs once; the figures are reported as counters.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

#include "LoadClient.h"
#include "services/net/HttpClient.h"
#include "services/net/RealtimeClient.h"
#include "tests/support/ServerProcess.h"

namespace ludo::bench {
namespace {

using net::Json;
using namespace std::chrono_literals;

// Raises the soft limit on open files to the hard limit, which needs no privilege. Callers do this
// before starting the server, because a child process inherits the limit and each connection takes
// a descriptor on both sides.
void RaiseDescriptorLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

// Benchmarks measure the server, not its abuse protection.
std::vector<std::string> OpenLimits(std::vector<std::string> extra = {}) {
    // The in-memory database gives each server an empty start, and the connection limit leaves
    // room above the 10,000 idle clients. Extra arguments are placed after these.
    std::vector<std::string> a = {"--db", "sqlite::memory:", "--log-level", "error", "--http-rate", "0",
                                  "--login-rate", "0", "--account-rate", "0", "--ws-rate", "0",
                                  "--ws-idle-timeout", "120", "--max-connections", "30000"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

struct Account {
    std::string id, session, roomToken;
};

Account NewGuest(net::HttpClient& http, int n) {
    auto r = http.Post("/v1/auth/guest", {{"custom_id", "bench-" + std::to_string(n)},
                                          {"device_secret", "bench-device-secret-" + std::to_string(n)}});
    Account a{r.body.value("account_id", ""), r.body.value("session_token", ""), ""};
    http.SetToken(a.session);
    a.roomToken = http.Post("/v1/realtime/token", Json::object()).body.value("token", "");
    http.SetToken("");
    return a;
}

// One counter of the server's /metrics.
double MetricValue(net::HttpClient& http, const std::string& name) {
    http.Get("/metrics");
    const std::string& text = http.lastText();
    const auto at = text.find("\n" + name + " ");
    return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + name.size() + 2, nullptr);
}

struct Percentiles {
    double p50us = 0, p99us = 0;
};
// Sorts the caller's vector in place, and gives zeros for an empty one. The index is rounded down:
// with 1000 samples, p50 is element 499 and p99 is element 989.
Percentiles Summarise(std::vector<std::int32_t>& us) {
    if (us.empty()) return {};
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return static_cast<double>(us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))]); };
    return {at(0.50), at(0.99)};
}

// The per-client event rates of the delivery benchmark, one step each. LUDO_BENCH_RATES="40,60"
// runs only those steps (for profiling one load).
std::vector<int> Rates() {
    // "40,60" is read as 40, the comma is stepped over, then 60 is read. Text that is not a number
    // ends the parsing, and values of 0 or less are dropped.
    std::vector<int> rates;
    if (const char* env = std::getenv("LUDO_BENCH_RATES")) {
        for (const char* p = env; *p;) {
            char* end = nullptr;
            const long r = std::strtol(p, &end, 10);
            if (end == p) break;
            if (r > 0) rates.push_back(static_cast<int>(r));
            p = *end == ',' ? end + 1 : end;
        }
    }
    // Also reached when the variable holds no usable rate, so the result is never empty, which the
    // delivery benchmark relies on for its base level. The steps climb because that benchmark
    // stops at the first one that is too slow.
    if (rates.empty()) rates = {10, 20, 40, 60, 80, 100, 130, 170, 220};
    return rates;
}

// 250 rooms of 4 clients; every client raises `rate` events a second; each event reaches the
// three others. Two load threads drive the clients; the server has its one network thread.
void BM_RoomEventDelivery(benchmark::State& state) {
    RaiseDescriptorLimit();
    constexpr int kRooms = 250, kClients = kRooms * 4, kThreads = 2;
    // The load threads look at their sockets this often instead of sleeping in epoll_wait.
    // A sleeping reader is woken by every arriving segment, and on one machine that wake-up
    // is paid inside the server's send call: a cost the server does not have with clients on
    // other machines. The pause adds to the measured latency, never takes from it.
    // LUDO_BENCH_PAUSE_US=0 makes the threads sleep in epoll_wait instead (for comparison).
    const char* pauseEnv = std::getenv("LUDO_BENCH_PAUSE_US");
    const auto kPollPause = std::chrono::microseconds(pauseEnv ? std::atoi(pauseEnv) : 100);
    std::vector<std::string> extra = {"--fast-password-hash"};
    // LUDO_BENCH_SERVER_ARGS="--ws-idle-timeout 60" tries server settings.
    if (const char* env = std::getenv("LUDO_BENCH_SERVER_ARGS")) {
        std::string word;
        for (const char* p = env;; ++p) {
            if (*p == ' ' || *p == 0) {
                if (!word.empty()) extra.push_back(word);
                word.clear();
                if (*p == 0) break;
            } else {
                word += *p;
            }
        }
    }
    test::ServerProcess server(LUDO_SERVER_BIN, OpenLimits(extra));
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());
    net::HttpClient http("127.0.0.1", server.port());
    std::vector<Account> accounts;
    for (int i = 0; i < kClients; ++i) accounts.push_back(NewGuest(http, i));

    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<std::vector<std::shared_ptr<LoadClient>>> clients(kThreads);
    std::vector<std::vector<std::int32_t>> samples(kThreads);
    std::atomic<bool> recording{false};
    std::atomic<int> ready{0}, failed{0};
    for (int t = 0; t < kThreads; ++t) ios.push_back(std::make_unique<asio::io_context>(1));
    for (int i = 0; i < kClients; ++i) {
        const int t = i % kThreads;
        auto c = std::make_shared<LoadClient>(*ios[static_cast<std::size_t>(t)], accounts[static_cast<std::size_t>(i)].id);
        c->onLatency = [&, t](std::int64_t ns) {
            if (recording) samples[static_cast<std::size_t>(t)].push_back(static_cast<std::int32_t>(ns / 1000));
        };
        clients[static_cast<std::size_t>(t)].push_back(c);
        // Clients of one room join one after another, so the first opens it and three join.
        c->Start(endpoint, accounts[static_cast<std::size_t>(i)].roomToken, "bench-room-" + std::to_string(i / 4),
                 [&](bool ok) { ok ? ++ready : ++failed; });
        if (i % 4 == 3) {
            for (auto& io : ios) io->poll();
            for (int spin = 0; ready + failed < i + 1 && spin < 2000; ++spin) {
                for (auto& io : ios) io->run_for(1ms);
            }
        }
    }
    if (failed > 0 || ready != kClients) {
        state.SkipWithError("clients could not join their rooms");
        return;
    }

    struct Level {
        int rate;
        double deliveriesPerSecond;
        Percentiles p;
        double framesPerWrite;
    };
    std::vector<Level> levels;
    for (auto _ : state) {
        for (int rate : Rates()) {
            std::atomic<bool> running{true};
            std::vector<std::thread> threads;
            std::vector<std::int64_t> delivered(kThreads, 0);
            const auto start = std::chrono::steady_clock::now();
            const auto warm = start + 1s, end = warm + 3s;
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back([&, t] {
                    auto& io = *ios[static_cast<std::size_t>(t)];
                    auto& mine = clients[static_cast<std::size_t>(t)];
                    for (auto& c : mine) c->sent = 0;
                    io.restart();
                    while (running) {
                        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                        // Each client has its own phase, so sends spread evenly over time
                        // instead of arriving as one burst per period.
                        for (std::size_t k = 0; k < mine.size(); ++k) {
                            const double phase = static_cast<double>(k) / static_cast<double>(mine.size());
                            const auto due = static_cast<std::int64_t>(elapsed * rate + phase);
                            while (mine[k]->sent < due) mine[k]->SendEvent();
                        }
                        if (kPollPause.count() == 0) {
                            io.run_for(1ms);
                        } else {
                            io.poll();
                            std::this_thread::sleep_for(kPollPause);
                        }
                    }
                    // Let the last events arrive.
                    io.run_for(200ms);
                });
            }
            std::this_thread::sleep_until(warm);
            for (auto& s : samples) s.clear();
            const double frames0 = MetricValue(http, "ludo_ws_frames_sent_total");
            const double writes0 = MetricValue(http, "ludo_ws_writes_total");
            recording = true;
            std::this_thread::sleep_until(end);
            recording = false;
            const double framesPerWrite = (MetricValue(http, "ludo_ws_frames_sent_total") - frames0) /
                                          std::max(1.0, MetricValue(http, "ludo_ws_writes_total") - writes0);
            running = false;
            for (auto& th : threads) th.join();
            std::vector<std::int32_t> all;
            for (auto& s : samples) all.insert(all.end(), s.begin(), s.end());
            const double perSecond = static_cast<double>(all.size()) / 3.0;
            auto p = Summarise(all);
            levels.push_back({rate, perSecond, p, framesPerWrite});
            std::printf("  rate %4d/s per client: %9.0f deliveries/s  p50 %7.0f us  p99 %7.0f us  %.2f frames/write\n",
                        rate, perSecond, p.p50us, p.p99us, framesPerWrite);
            std::fflush(stdout);
            if (p.p99us >= 5000) break;
        }
    }
    const Level& base = levels.front();
    state.counters["base_deliveries_per_s"] = base.deliveriesPerSecond;
    state.counters["base_p50_us"] = base.p.p50us;
    state.counters["base_p99_us"] = base.p.p99us;
    const Level* best = &base;
    for (const auto& l : levels) {
        if (l.p.p99us < 5000 && l.deliveriesPerSecond > best->deliveriesPerSecond) best = &l;
    }
    state.counters["max_rate_per_client"] = best->rate;
    state.counters["max_deliveries_per_s"] = best->deliveriesPerSecond;
    state.counters["max_p50_us"] = best->p.p50us;
    state.counters["max_p99_us"] = best->p.p99us;
}
BENCHMARK(BM_RoomEventDelivery)->Iterations(1)->Unit(benchmark::kSecond);

// 10,000 connections that said hello and then stay silent.
void BM_IdleConnectionMemory(benchmark::State& state) {
    RaiseDescriptorLimit();
    constexpr int kConnections = 10000;
    test::ServerProcess server(LUDO_SERVER_BIN, OpenLimits({"--fast-password-hash"}));
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());
    net::HttpClient http("127.0.0.1", server.port());
    std::vector<Account> accounts;
    for (int i = 0; i < 20; ++i) accounts.push_back(NewGuest(http, i));
    std::this_thread::sleep_for(300ms);
    const auto before = server.ResidentBytes();

    asio::io_context io(1);
    std::vector<std::shared_ptr<LoadClient>> clients;
    std::atomic<int> ready{0}, failed{0};
    for (auto _ : state) {
        for (int i = 0; i < kConnections; ++i) {
            auto c = std::make_shared<LoadClient>(io, accounts[static_cast<std::size_t>(i % 20)].id);
            c->Start(endpoint, accounts[static_cast<std::size_t>(i % 20)].roomToken, "", [&](bool ok) { ok ? ++ready : ++failed; });
            clients.push_back(c);
            // A few hundred handshakes at a time keep the listen queue from overflowing.
            if (i % 250 == 249) {
                while (ready + failed < i + 1 - 200) io.run_for(1ms);
            }
        }
        while (ready + failed < kConnections) io.run_for(5ms);
        io.run_for(1s);
    }
    const auto after = server.ResidentBytes();
    state.counters["connections"] = ready.load();
    state.counters["failed"] = failed.load();
    state.counters["bytes_per_idle_connection"] = static_cast<double>(after - before) / std::max(1, ready.load());
    std::printf("  %d idle connections: server RSS %.1f MB -> %.1f MB, %.0f bytes each\n", ready.load(),
                static_cast<double>(before) / 1e6, static_cast<double>(after) / 1e6,
                static_cast<double>(after - before) / std::max(1, ready.load()));
    for (auto& c : clients) c->Drop();
    io.run_for(100ms);
}
BENCHMARK(BM_IdleConnectionMemory)->Iterations(1)->Unit(benchmark::kSecond);

// A paused member coming back: connect, hello with its resume token, get its seat back.
void BM_RealtimeResume(benchmark::State& state) {
    test::ServerProcess server(LUDO_SERVER_BIN, OpenLimits({"--fast-password-hash"}));
    net::HttpClient http("127.0.0.1", server.port());
    auto host = NewGuest(http, 1), member = NewGuest(http, 2);
    net::RealtimeClient a;
    a.Connect("127.0.0.1", server.port());
    a.Hello(host.roomToken, "1.4");
    a.Send({{"t", "create"}, {"name", "resume-room"}});
    a.WaitType("joined", 5s);
    auto b = std::make_unique<net::RealtimeClient>();
    b->Connect("127.0.0.1", server.port());
    auto welcome = b->Hello(member.roomToken, "1.4", 300);
    const std::string resumeToken = welcome->value("resume_token", "");
    b->Send({{"t", "join"}, {"name", "resume-room"}});
    b->WaitType("joined", 5s);
    std::int64_t resumes = 0;
    for (auto _ : state) {
        b->Drop();
        auto next = std::make_unique<net::RealtimeClient>();
        next->Connect("127.0.0.1", server.port());
        auto r = next->Hello(member.roomToken, "1.4", 300, std::make_pair(resumeToken, b->lastRs()));
        if (!r || r->value("t", "") != "resumed") {
            state.SkipWithError("resume failed");
            break;
        }
        b = std::move(next);
        ++resumes;
    }
    state.counters["resumes_per_s"] = benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealtimeResume)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// E-mail logins at the production Argon2id cost, four clients at once, two worker threads.
void BM_PasswordLogin(benchmark::State& state) {
    test::ServerProcess server(LUDO_SERVER_BIN, OpenLimits({"--workers", "2"}));
    {
        net::HttpClient http("127.0.0.1", server.port());
        http.Post("/v1/auth/email/register", {{"email", "bench@example.com"}, {"password", "bench-password"}});
    }
    std::int64_t logins = 0;
    for (auto _ : state) {
        std::atomic<std::int64_t> done{0};
        std::vector<std::thread> threads;
        const auto end = std::chrono::steady_clock::now() + 3s;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                net::HttpClient http("127.0.0.1", server.port());
                while (std::chrono::steady_clock::now() < end) {
                    auto r = http.Post("/v1/auth/email/login", {{"email", "bench@example.com"}, {"password", "bench-password"}});
                    if (r.ok()) ++done;
                }
            });
        }
        for (auto& th : threads) th.join();
        logins = done;
    }
    state.counters["logins_per_s"] = static_cast<double>(logins) / 3.0;
}
BENCHMARK(BM_PasswordLogin)->Iterations(1)->Unit(benchmark::kSecond);

// Authenticated requests that resume a stored session (the token from an earlier login).
void BM_SessionResume(benchmark::State& state) {
    test::ServerProcess server(LUDO_SERVER_BIN, OpenLimits({"--fast-password-hash"}));
    net::HttpClient http("127.0.0.1", server.port());
    auto a = NewGuest(http, 1);
    http.SetToken(a.session);
    for (auto _ : state) {
        auto r = http.Get("/v1/account");
        if (!r.ok()) state.SkipWithError("session check failed");
    }
    state.counters["resumes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SessionResume)->Iterations(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 5,000 open rooms, and 50 callers sending join_random for a room that does not exist at the
// per-connection rate limit (60 a second each); meanwhile one more client measures ping
// round-trips: what one caller's search costs every other player on the network thread.
void BM_JoinRandomAmongManyRooms(benchmark::State& state) {
    RaiseDescriptorLimit();
    constexpr int kRooms = 5000, kCallers = 50, kRate = 60, kPings = 300;
    test::ServerProcess server(LUDO_SERVER_BIN, OpenLimits({"--fast-password-hash"}));
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());
    net::HttpClient http("127.0.0.1", server.port());
    std::vector<Account> accounts;
    for (int i = 0; i < kCallers + 1; ++i) accounts.push_back(NewGuest(http, i));

    asio::io_context io(1);
    std::vector<std::shared_ptr<LoadClient>> hosts;
    std::atomic<int> ready{0}, failed{0};
    for (int i = 0; i < kRooms; ++i) {
        auto c = std::make_shared<LoadClient>(io, accounts[static_cast<std::size_t>(i % kCallers)].id);
        c->Start(endpoint, accounts[static_cast<std::size_t>(i % kCallers)].roomToken, "room-" + std::to_string(i),
                 [&](bool ok) { ok ? ++ready : ++failed; });
        hosts.push_back(c);
        if (i % 250 == 249) {
            while (ready + failed < i + 1 - 200) io.run_for(1ms);
        }
    }
    while (ready + failed < kRooms) io.run_for(5ms);
    std::atomic<bool> stop{false};
    std::thread keepHosts([&] {
        while (!stop) io.run_for(10ms);
    });

    std::vector<std::unique_ptr<net::RealtimeClient>> callers;
    for (int i = 0; i < kCallers; ++i) {
        auto c = std::make_unique<net::RealtimeClient>();
        c->Connect("127.0.0.1", server.port());
        c->Hello(accounts[static_cast<std::size_t>(i)].roomToken, "1.4");
        callers.push_back(std::move(c));
    }
    std::atomic<std::int64_t> searches{0};
    std::thread load([&] {
        const Json search = {{"t", "join_random"}, {"expected", {{"m", "no-such-room"}}}};
        while (!stop) {
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 / kRate);
            for (auto& c : callers) {
                c->Send(search);
                while (c->Next(0ms)) {
                }
            }
            searches += kCallers;
            std::this_thread::sleep_until(next);
        }
    });

    net::RealtimeClient probe;
    probe.Connect("127.0.0.1", server.port());
    probe.Hello(accounts[kCallers].roomToken, "1.4");
    std::vector<std::int32_t> rtt;
    for (auto _ : state) {
        std::this_thread::sleep_for(1s);  // the load is running
        const std::int64_t before = searches;
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kPings; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            probe.Send({{"t", "ping"}});
            if (!probe.WaitType("pong", 10s)) break;
            rtt.push_back(static_cast<std::int32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count()));
            std::this_thread::sleep_for(5ms);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.counters["searches_per_s"] = static_cast<double>(searches - before) / seconds;
    }
    stop = true;
    load.join();
    keepHosts.join();
    const auto p = Summarise(rtt);
    state.counters["rooms"] = ready.load();
    state.counters["ping_p50_us"] = p.p50us;
    state.counters["ping_p99_us"] = p.p99us;
    std::printf("  %d rooms, %d callers: ping p50 %.0f us, p99 %.0f us\n", ready.load(), kCallers, p.p50us, p.p99us);
    for (auto& c : hosts) c->Drop();
    io.run_for(100ms);
}
BENCHMARK(BM_JoinRandomAmongManyRooms)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ludo::bench

BENCHMARK_MAIN();
