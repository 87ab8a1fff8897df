// ludo-load: drives N simulated players against one or several ludo-server nodes with the
// traffic of real matches and reports what the players saw. Each player logs in as a guest,
// connects to a node (round robin over --server), joins a random room by mode and bet, and
// moves every 1-10 s (its own random phase); every 180 s it uploads its data and refreshes its
// presence; now and then one leaves its match and looks for another. Every move carries its send
// time and the sender's count, so each receiver measures the delivery latency and sees what was
// lost or came twice. It stops after --duration seconds or --deliveries deliveries.
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "LoadClient.h"
#include "services/net/HttpClient.h"

namespace ludo::bench {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<std::string> servers = {"127.0.0.1:7350"};
    int clients = 400;
    int threads = 2;
    double duration = 60;
    std::int64_t maxDeliveries = 0;
    double minInterval = 1, maxInterval = 10;
    double uploadInterval = 180;
    double leavePerMinute = 0.02;  // the share of players that leave their match each minute
    int roomSize = 4;
    std::vector<std::string> modes = {"Classic", "Quick", "Master"};
    std::vector<int> bets = {100, 500, 1000};
    double reportEvery = 10;
    std::string prefix;
    std::string memoryPid;  // a node's pid whose resident memory each report shows
};

struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
};

Endpoint ParseEndpoint(const std::string& text) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos)
        throw std::runtime_error("--server needs host:port, got " + text);
    return {text.substr(0, colon), static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)))};
}

std::int64_t ResidentKb(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// One counter of a node's /metrics, 0 when it cannot be read.
double Metric(const Endpoint& node, const std::string& name) {
    net::HttpClient http(node.host, node.port);
    http.Get("/metrics");
    const std::string& text = http.lastText();
    const auto at = text.find("\n" + name + " ");
    return at == std::string::npos ? 0 : std::strtod(text.c_str() + at + name.size() + 2, nullptr);
}

// CPU seconds the process has used (user and system), from /proc; 0 when unknown.
double CpuSeconds(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::atoll(f.c_str());
        if (i == 15) stime = std::atoll(f.c_str());
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What the load threads count; each thread has its own, summed for a report.
struct Tally {
    std::int64_t deliveries = 0, sent = 0, errors = 0, lost = 0, duplicated = 0, joins = 0,
                 leaves = 0;
    std::int64_t drops = 0, resumed = 0, told = 0;  // sockets lost; seats resumed; rooms gone
    std::int64_t unsent =
        0;  // moves a sender made just before its socket was lost that never arrived
    std::vector<std::int32_t> latencyUs;
};

class Player;

struct Thread {
    asio::io_context io{1};
    // Polling must not stop the context when, for a moment, none of its sockets waits (all
    // were lost with a node): reconnections start new work later.
    asio::executor_work_guard<asio::io_context::executor_type> keep{io.get_executor()};
    std::vector<std::shared_ptr<Player>> players;
    Tally tally;
    std::mt19937_64 rng;
    std::mutex mutex;  // a report takes the tally under it
};

class Player : public std::enable_shared_from_this<Player> {
public:
    Player(Thread& thread, const Options& options, const std::vector<tcp::endpoint>& nodes,
           std::string id, std::string session, std::string roomToken, int node)
        : thread_(thread),
          options_(options),
          nodes_(nodes),
          id_(std::move(id)),
          session_(std::move(session)),
          roomToken_(std::move(roomToken)),
          node_(node) {}

    int node() const { return node_; }
    const std::string& session() const { return session_; }
    const std::string& id() const { return id_; }
    bool up() const { return client_ && !client_->closed() && inRoom_; }

    void Start(std::function<void(bool)> ready) {
        client_ = std::make_shared<LoadClient>(thread_.io, id_);
        auto self = shared_from_this();
        client_->StartHello(nodes_[static_cast<std::size_t>(node_)], roomToken_,
                            R"(,"background_timeout":30)", [self, ready](std::string_view answer) {
                                if (answer.find(R"("welcome")") == std::string_view::npos)
                                    return ready(false);
                                self->resumeToken_ = Field(answer, "resume_token");
                                self->client_->onText = [self](std::string_view text) {
                                    self->OnText(text);
                                };
                                self->Join();
                                ready(true);
                            });
    }

    // Sends what fell due; `now` in seconds since the start.
    void Tick(double now) {
        if (!client_) return;
        if (client_->closed()) return Reconnect(now);
        if (!inRoom_) return;
        if (now >= nextMove_) {
            client_->SendMessage(R"({"t":"event","code":51,"content":")" + std::to_string(NowNs()) +
                                 ";" + id_ + ";" + std::to_string(link_) + "." +
                                 std::to_string(++moves_) + R"("})");
            ++thread_.tally.sent;
            nextMove_ = now + Uniform(options_.minInterval, options_.maxInterval);
        }
        if (now >= nextLeaveCheck_) {
            nextLeaveCheck_ = now + 60;
            if (Uniform(0, 1) < options_.leavePerMinute) {
                inRoom_ = false;
                ++thread_.tally.leaves;
                client_->SendMessage(R"({"t":"leave"})");
            }
        }
    }

    void StartClock(double now) {
        nextMove_ = now + Uniform(0, options_.maxInterval);  // a phase of its own
        nextLeaveCheck_ = now + Uniform(0, 60);
    }

private:
    static std::string Field(std::string_view text, std::string_view key) {
        const std::string k = "\"" + std::string(key) + "\":\"";
        auto at = text.find(k);
        if (at == std::string_view::npos) return "";
        at += k.size();
        return std::string(text.substr(at, text.find('"', at) - at));
    }

    // A lost socket comes back through the next node (a load balancer's choice), resuming
    // its seat; a seat that is gone means a new match.
    void Reconnect(double now) {
        if (reconnecting_) return;
        if (reconnectAt_ == 0) {
            reconnectAt_ = now + 1;
            ++thread_.tally.drops;
            inRoom_ = false;
            return;
        }
        if (now < reconnectAt_) return;
        reconnecting_ = true;
        ++link_;
        node_ = (node_.load() + 1) % static_cast<int>(nodes_.size());
        auto old = client_;
        client_ = std::make_shared<LoadClient>(thread_.io, id_);
        auto self = shared_from_this();
        const std::string fields = R"(,"background_timeout":30,"resume":{"token":")" +
                                   resumeToken_ + R"(","last_rs":)" + std::to_string(lastRs_) + "}";
        client_->StartHello(
            nodes_[static_cast<std::size_t>(node_)], roomToken_, fields,
            [self, now](std::string_view answer) {
                self->reconnecting_ = false;
                if (answer.find(R"("resumed")") != std::string_view::npos) {
                    ++self->thread_.tally.resumed;
                    self->inRoom_ = true;
                } else if (answer.find(R"("resume_failed")") != std::string_view::npos) {
                    // Told the match is gone: a fresh hello, then a new match.
                    ++self->thread_.tally.told;
                    self->lastSeen_.clear();
                    self->awaitingWelcome_ = true;
                    self->client_->SendMessage(
                        R"({"t":"hello","version":"1.4","background_timeout":30,"token":")" +
                        self->roomToken_ + R"("})");
                } else {
                    // Refused for now (storage_unavailable, or no connection): try again shortly.
                    self->reconnectAt_ = now + 1;
                    self->client_->Drop();
                    return;
                }
                self->reconnectAt_ = 0;
                self->client_->onText = [self](std::string_view text) { self->OnText(text); };
            });
    }

    double Uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(thread_.rng);
    }

    void Join() {
        const auto& mode = options_.modes[thread_.rng() % options_.modes.size()];
        const int bet = options_.bets[thread_.rng() % options_.bets.size()];
        const std::string props = R"({"m":")" + mode + R"(","bet":)" + std::to_string(bet) + "}";
        client_->SendMessage(R"({"t":"join_random","expected":)" + props + R"(,"max_players":)" +
                             std::to_string(options_.roomSize) +
                             R"(,"create_if_none":{"max_players":)" +
                             std::to_string(options_.roomSize) + R"(,"props":)" + props + "}}");
    }

    void OnText(std::string_view text) {
        if (awaitingWelcome_) {
            if (text.find(R"("welcome")") == std::string_view::npos) return;
            awaitingWelcome_ = false;
            resumeToken_ = Field(text, "resume_token");
            return Join();
        }
        static constexpr std::string_view kContent = R"("content":")";
        if (auto rs = text.find(R"("rs":)"); rs != std::string_view::npos)
            lastRs_ =
                std::max<std::int64_t>(lastRs_, std::strtoll(text.data() + rs + 5, nullptr, 10));
        if (text.find(R"("t":"event")") != std::string_view::npos) {
            auto pos = text.find(kContent);
            if (pos == std::string_view::npos) return;
            const char* p = text.data() + pos + kContent.size();
            char* end = nullptr;
            const std::int64_t sentNs = std::strtoll(p, &end, 10);
            if (*end != ';') return;
            const char* idStart = end + 1;
            const char* idEnd = static_cast<const char*>(std::memchr(
                idStart, ';', static_cast<std::size_t>(text.data() + text.size() - idStart)));
            if (!idEnd) return;
            // "<link>.<count>": the sender's connection number and its moves so far.
            char* dot = nullptr;
            const std::int64_t link = std::strtoll(idEnd + 1, &dot, 10);
            if (*dot != '.') return;
            const std::int64_t seq = std::strtoll(dot + 1, nullptr, 10);
            Tally& t = thread_.tally;
            ++t.deliveries;
            t.latencyUs.push_back(static_cast<std::int32_t>(
                std::min<std::int64_t>((NowNs() - sentNs) / 1000, INT32_MAX)));
            auto [it, fresh] = lastSeen_.try_emplace(std::string(idStart, idEnd), Seen{link, seq});
            if (fresh) return;
            Seen& seen = it->second;
            if (seq <= seen.seq) {
                ++t.duplicated;
            } else if (link != seen.link) {
                // The sender lost its socket between these two moves: what it sent on the
                // old one may have died with it, as with any dropped connection.
                t.unsent += seq - seen.seq - 1;
            } else {
                t.lost += seq - seen.seq - 1;
            }
            seen = Seen{std::max(seen.link, link), std::max(seen.seq, seq)};
            return;
        }
        if (text.find(R"("t":"joined")") != std::string_view::npos) {
            lastSeen_.clear();
            lastRs_ = 0;
            inRoom_ = true;
            ++thread_.tally.joins;
            return;
        }
        if (text.find(R"("t":"left")") != std::string_view::npos) {
            Join();
            return;
        }
        if (text.find(R"("t":"player_left")") != std::string_view::npos) {
            // A sender that left may come back into another match with us: start its count again.
            auto at = text.find(R"("user_id":")");
            if (at != std::string_view::npos) {
                auto from = at + 11;
                lastSeen_.erase(std::string(text.substr(from, text.find('"', from) - from)));
            }
            return;
        }
        if (text.find(R"("t":"error")") != std::string_view::npos ||
            text.find(R"("t":"join_failed")") != std::string_view::npos) {
            ++thread_.tally.errors;
        }
    }

    Thread& thread_;
    const Options& options_;
    const std::vector<tcp::endpoint>& nodes_;
    std::string id_, session_, roomToken_, resumeToken_;
    std::atomic<int> node_;
    std::int64_t lastRs_ = 0;
    double reconnectAt_ = 0;
    bool reconnecting_ = false, awaitingWelcome_ = false;
    std::shared_ptr<LoadClient> client_;
    std::atomic<bool> inRoom_{false};
    std::int64_t moves_ = 0;
    double nextMove_ = 1e18, nextLeaveCheck_ = 1e18;
    struct Seen {
        std::int64_t link, seq;
    };
    std::unordered_map<std::string, Seen> lastSeen_;
    std::int64_t link_ = 1;
};

struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};
Percentiles Summarise(std::vector<std::int32_t>& us) {
    if (us.empty()) return {};
    std::sort(us.begin(), us.end());
    auto at = [&](double q) {
        return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))] / 1000.0;
    };
    return {at(0.5), at(0.99), us.back() / 1000.0};
}

int Run(const Options& o) {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    std::vector<Endpoint> nodes;
    for (const auto& s : o.servers) nodes.push_back(ParseEndpoint(s));
    std::vector<tcp::endpoint> endpoints;
    for (const auto& n : nodes) endpoints.emplace_back(asio::ip::make_address(n.host), n.port);
    std::vector<std::unique_ptr<Thread>> threads;
    for (int t = 0; t < o.threads; ++t) {
        threads.push_back(std::make_unique<Thread>());
        threads.back()->rng.seed(static_cast<std::uint64_t>(t) * 7919 + 17);
    }

    // Logins, over HTTP from a few threads at once (each node gets its share).
    std::fprintf(stderr, "ludo-load: logging in %d players on %zu node(s)\n", o.clients,
                 nodes.size());
    struct Login {
        std::string id, session, roomToken;
    };
    std::vector<Login> logins(static_cast<std::size_t>(o.clients));
    std::atomic<int> next{0}, loginErrors{0};
    const std::string prefix =
        o.prefix.empty() ? "load-" + std::to_string(::getpid()) + "-" : o.prefix;
    {
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w) {
            workers.emplace_back([&] {
                std::vector<net::HttpClient> http;
                for (const auto& n : nodes) http.emplace_back(n.host, n.port);
                for (int i; (i = next++) < o.clients;) {
                    auto& h = http[static_cast<std::size_t>(i) % http.size()];
                    h.SetToken("");
                    auto r = h.Post(
                        "/v1/auth/guest",
                        {{"custom_id", prefix + std::to_string(i)},
                         {"device_secret", "load-device-secret-" + prefix + std::to_string(i)}});
                    Login l{r.body.value("account_id", ""), r.body.value("session_token", ""), ""};
                    h.SetToken(l.session);
                    l.roomToken =
                        h.Post("/v1/realtime/token", net::Json::object()).body.value("token", "");
                    if (l.roomToken.empty()) ++loginErrors;
                    logins[static_cast<std::size_t>(i)] = l;
                }
            });
        }
        for (auto& w : workers) w.join();
    }
    if (loginErrors > 0) {
        std::fprintf(
            stderr,
            "ludo-load: %d logins failed (run the server with --login-rate 0 --http-rate 0 "
            "--fast-password-hash for load)\n",
            loginErrors.load());
        return 1;
    }

    std::fprintf(stderr, "ludo-load: connecting\n");
    std::atomic<int> ready{0}, failed{0};
    for (int i = 0; i < o.clients; ++i) {
        Thread& t = *threads[static_cast<std::size_t>(i % o.threads)];
        const int node = i % static_cast<int>(nodes.size());
        const auto& l = logins[static_cast<std::size_t>(i)];
        auto p = std::make_shared<Player>(t, o, endpoints, l.id, l.session, l.roomToken, node);
        t.players.push_back(p);
        p->Start([&](bool ok) { ok ? ++ready : ++failed; });
        // A few at a time, so the nodes' hello checks keep up.
        if (i % 50 == 49) {
            for (int spin = 0; ready + failed < i + 1 && spin < 5000; ++spin) {
                for (auto& th : threads) th->io.run_for(1ms);
            }
        }
    }
    for (int spin = 0; ready + failed < o.clients && spin < 20000; ++spin) {
        for (auto& th : threads) th->io.run_for(1ms);
    }
    if (failed > 0 || ready != o.clients) {
        std::fprintf(stderr, "ludo-load: %d of %d players could not connect\n",
                     o.clients - ready.load(), o.clients);
        return 1;
    }

    // What the nodes count, before and after: frames per write, members linked across nodes.
    const std::vector<std::string> counters = {"ludo_ws_frames_sent_total", "ludo_ws_writes_total",
                                               "ludo_cluster_tunnels_total",
                                               "ludo_cluster_forwarded_total"};
    std::vector<std::vector<double>> before;
    for (const auto& n : nodes) {
        before.emplace_back();
        for (const auto& c : counters) before.back().push_back(Metric(n, c));
    }
    std::atomic<bool> running{true};
    const auto start = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::vector<std::thread> loops;
    for (auto& th : threads) {
        for (auto& p : th->players) p->StartClock(0);
        loops.emplace_back([&, t = th.get()] {
            t->io.restart();
            while (running) {
                const double now = seconds();
                {
                    std::lock_guard lock(t->mutex);
                    for (auto& p : t->players) p->Tick(now);
                    t->io.poll();
                }
                std::this_thread::sleep_for(200us);
            }
            std::lock_guard lock(t->mutex);
            t->io.run_for(300ms);  // the last deliveries
        });
    }
    // Uploads and presence every --upload-interval seconds per player, spread over the interval.
    std::atomic<std::int64_t> uploads{0}, uploadErrors{0};
    std::thread uploader([&] {
        std::vector<net::HttpClient> http;
        for (const auto& n : nodes) http.emplace_back(n.host, n.port);
        std::vector<Player*> all;
        for (auto& th : threads) {
            for (auto& p : th->players) all.push_back(p.get());
        }
        std::size_t at = 0;
        const double each = o.uploadInterval / static_cast<double>(all.size());
        for (double due = each; running; due += each) {
            while (running && seconds() < due) std::this_thread::sleep_for(5ms);
            if (!running) break;
            Player* p = all[at++ % all.size()];
            auto& h = http[static_cast<std::size_t>(p->node())];
            h.SetToken(p->session());
            auto a =
                h.Post("/v1/userdata",
                       {{"data", {{"COINS", std::to_string(at * 10)}, {"PLAYER_LEVEL", "7"}}}});
            auto b =
                h.Post("/v1/functions/SendOnlineStatusToAllFriends", {{"Title", ""}, {"Body", ""}});
            ++uploads;
            if (a.status != 200 || b.status != 200) ++uploadErrors;
        }
    });

    Tally total;
    std::vector<std::int32_t> allLatency;
    double lastReport = 0;
    bool done = false;
    std::printf("%8s %8s %12s %9s %9s %9s %7s %7s %7s %7s %7s %7s %8s %9s %6s\n", "time_s",
                "players", "deliveries/s", "p50_ms", "p99_ms", "max_ms", "errors", "lost", "dups",
                "drops", "resumed", "told", "uploads", "rss_kb", "cpu_%");
    double lastCpu = o.memoryPid.empty() ? 0 : CpuSeconds(o.memoryPid);
    while (!done) {
        std::this_thread::sleep_for(100ms);
        const double now = seconds();
        if (now - lastReport < o.reportEvery && now < o.duration &&
            (o.maxDeliveries == 0 || total.deliveries < o.maxDeliveries))
            continue;
        Tally step;
        {
            for (auto& th : threads) {
                std::lock_guard lock(th->mutex);
                Tally& t = th->tally;
                step.deliveries += t.deliveries;
                step.sent += t.sent;
                step.errors += t.errors;
                step.lost += t.lost;
                step.duplicated += t.duplicated;
                step.drops += t.drops;
                step.resumed += t.resumed;
                step.told += t.told;
                step.unsent += t.unsent;
                step.latencyUs.insert(step.latencyUs.end(), t.latencyUs.begin(), t.latencyUs.end());
                t = Tally{};
            }
        }
        int up = 0;
        for (auto& th : threads) {
            for (auto& p : th->players) up += p->up() ? 1 : 0;
        }
        total.deliveries += step.deliveries;
        total.sent += step.sent;
        total.errors += step.errors;
        total.lost += step.lost;
        total.duplicated += step.duplicated;
        total.drops += step.drops;
        total.resumed += step.resumed;
        total.told += step.told;
        total.unsent += step.unsent;
        allLatency.insert(allLatency.end(), step.latencyUs.begin(), step.latencyUs.end());
        auto pc = Summarise(step.latencyUs);
        const double cpu = o.memoryPid.empty() ? 0 : CpuSeconds(o.memoryPid);
        const double cpuShare = 100 * (cpu - lastCpu) / std::max(1e-3, now - lastReport);
        lastCpu = cpu;
        std::printf(
            "%8.1f %8d %12.0f %9.2f %9.2f %9.2f %7lld %7lld %7lld %7lld %7lld %7lld %8lld %9lld "
            "%6.0f\n",
            now, up, static_cast<double>(step.deliveries) / std::max(1e-3, now - lastReport),
            pc.p50, pc.p99, pc.max, static_cast<long long>(step.errors),
            static_cast<long long>(step.lost), static_cast<long long>(step.duplicated),
            static_cast<long long>(step.drops), static_cast<long long>(step.resumed),
            static_cast<long long>(step.told), static_cast<long long>(uploads.load()),
            static_cast<long long>(o.memoryPid.empty() ? 0 : ResidentKb(o.memoryPid)), cpuShare);
        std::fflush(stdout);
        lastReport = now;
        done = now >= o.duration || (o.maxDeliveries > 0 && total.deliveries >= o.maxDeliveries);
    }
    running = false;
    for (auto& l : loops) l.join();
    uploader.join();
    const double elapsed = seconds();
    auto pc = Summarise(allLatency);
    std::printf(
        "total: %.1f s, %d players, %lld moves sent, %lld deliveries (%.0f/s), latency p50 %.2f ms "
        "p99 %.2f ms "
        "max %.2f ms, %lld errors, %lld lost, %lld duplicated, %lld sockets lost, %lld seats "
        "resumed, %lld told "
        "their room was gone, %lld moves lost with their sender's socket, %lld uploads (%lld "
        "failed)\n",
        elapsed, o.clients, static_cast<long long>(total.sent),
        static_cast<long long>(total.deliveries), static_cast<double>(total.deliveries) / elapsed,
        pc.p50, pc.p99, pc.max, static_cast<long long>(total.errors),
        static_cast<long long>(total.lost), static_cast<long long>(total.duplicated),
        static_cast<long long>(total.drops), static_cast<long long>(total.resumed),
        static_cast<long long>(total.told), static_cast<long long>(total.unsent),
        static_cast<long long>(uploads.load()), static_cast<long long>(uploadErrors.load()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::vector<double> d;
        for (std::size_t c = 0; c < counters.size(); ++c)
            d.push_back(Metric(nodes[i], counters[c]) - before[i][c]);
        std::printf(
            "node %s:%u: %.2f frames per write, %.0f members joined a room on another node, %.0f "
            "of their "
            "messages forwarded there\n",
            nodes[i].host.c_str(), nodes[i].port, d[0] / std::max(1.0, d[1]), d[2], d[3]);
    }
    return total.lost == 0 && total.duplicated == 0 ? 0 : 3;
}

}  // namespace
}  // namespace ludo::bench

int main(int argc, char** argv) {
    ludo::bench::Options o;
    CLI::App app{"ludo-load: simulated players against ludo-server nodes"};
    app.option_defaults()->always_capture_default();
    app.add_option("--server", o.servers,
                   "host:port of a node (repeat for several; players go round robin)");
    app.add_option("--clients", o.clients, "players")->check(CLI::Range(1, 200000));
    app.add_option("--threads", o.threads, "load threads")->check(CLI::Range(1, 64));
    app.add_option("--duration", o.duration, "seconds to run")->check(CLI::Range(1.0, 86400.0));
    app.add_option("--deliveries", o.maxDeliveries,
                   "stop after this many deliveries (0: no count)");
    app.add_option("--min-interval", o.minInterval, "least seconds between a player's moves")
        ->check(CLI::Range(0.001, 600.0));
    app.add_option("--max-interval", o.maxInterval, "most seconds between a player's moves")
        ->check(CLI::Range(0.001, 600.0));
    app.add_option("--upload-interval", o.uploadInterval,
                   "seconds between a player's data upload and presence")
        ->check(CLI::Range(1.0, 86400.0));
    app.add_option("--leave-per-minute", o.leavePerMinute,
                   "share of players leaving their match each minute")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--room-size", o.roomSize, "players per match")->check(CLI::Range(2, 4));
    app.add_option("--report-every", o.reportEvery, "seconds between report lines")
        ->check(CLI::Range(0.5, 3600.0));
    app.add_option("--prefix", o.prefix, "guest ids start with this (default: per run)");
    app.add_option("--memory-pid", o.memoryPid,
                   "a node's process id whose resident memory and CPU share are reported");
    CLI11_PARSE(app, argc, argv);
    if (o.maxInterval < o.minInterval) {
        std::fprintf(stderr, "ludo-load: --max-interval is below --min-interval\n");
        return 2;
    }
    try {
        return ludo::bench::Run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ludo-load: %s\n", e.what());
        return 1;
    }
}
