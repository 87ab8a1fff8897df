/*
 * Ties the parts together around two kinds of threads: one network thread that runs io_ and owns
 * the sessions and the hub, and a worker pool for storage and API calls. Work crosses over by
 * posting: a request goes to the workers and its answer is posted back to io_. inFlight_ counts
 * such work so that shutdown can wait for it. Create must succeed before Run or Start, and Stop
 * only begins the shutdown, which ends when Run returns.
 */
#include "server/net/Server.h"

#include <spdlog/spdlog.h>

#include "server/auth/Crypto.h"
#include "server/net/HttpSession.h"
#include "server/net/Listener.h"
#include "server/net/WsSession.h"

namespace ludo::server {

namespace {

// A write pass reaching this many connections means a busy server.
constexpr std::size_t kBusyFlushSessions = 4;

}  // namespace

// Connects the backend and the room service across threads: pushes from worker threads go to
// the network thread; the hub's storage calls go to the workers and answer on the network thread.
class Server::Bridge final : public PushSink, public PushStore {
public:
    explicit Bridge(Server& s) : s_(s) {}

    void Deliver(const std::string& accountId, std::int64_t id, const std::string& payload) override {
        // The strings are captured by value because the caller's references may be gone by the
        // time the network thread gets here.
        asio::post(s_.io_, [this, accountId, id, payload] {
            if (s_.hub_) s_.hub_->DeliverPush(accountId, id, payload);
        });
    }

    void FetchPending(const std::string& accountId, std::function<void(std::vector<StoredPush>)> done) override {
        // Raised before the work is posted and lowered only after done has run, so CheckDrained
        // sees no gap in which the job looks finished.
        ++s_.inFlight_;
        asio::post(s_.workers_, [this, accountId, done = std::move(done)]() mutable {
            auto list = s_.store_->PendingPush(accountId, s_.clock_.NowMs(), 200);
            if (!list.ok()) spdlog::error("pending push read failed account={} error={}", accountId, list.error().message);
            // A failed read is logged and passed on as an empty list, so done is called either
            // way.
            std::vector<StoredPush> items = list.ok() ? std::move(*list) : std::vector<StoredPush>{};
            asio::post(s_.io_, [this, done = std::move(done), items = std::move(items)]() mutable {
                done(std::move(items));
                --s_.inFlight_;
            });
        });
    }

    // Nobody waits for the outcome: a failure is only logged, and the count drops on the worker
    // thread itself.
    void Ack(const std::string& accountId, std::vector<std::int64_t> ids) override {
        ++s_.inFlight_;
        asio::post(s_.workers_, [this, accountId, ids = std::move(ids)] {
            auto r = s_.store_->AckPush(accountId, ids);
            if (!r.ok()) spdlog::error("push ack failed account={} error={}", accountId, r.error().message);
            --s_.inFlight_;
        });
    }

private:
    Server& s_;
};

Server::Server(const ServerConfig& config, std::unique_ptr<Store> store, const Clock& clock)
    : config_(config),
      store_(std::move(store)),
      clock_(clock),
      workers_(config.workers == 0 ? 1 : config.workers),
      drainTimer_(io_),
      purgeTimer_(io_),
      flushTimer_(io_) {}

Result<std::unique_ptr<Server>> Server::Create(const ServerConfig& config, std::unique_ptr<Store> store,
                                               const Clock& clock) {
    // Must come before RandomToken, which draws on the library.
    if (!InitCrypto()) return Error{500, "crypto_init", "libsodium could not be initialised"};
    std::unique_ptr<Server> s(new Server(config, std::move(store), clock));
    // Signing keys are made once per database, so every node of a cluster and every restart
    // accepts the tokens the others issued.
    auto realtimeKey = s->store_->GetOrCreateSecret("realtime_token_key", RandomToken(32));
    if (!realtimeKey.ok()) return realtimeKey.error();
    auto idpKey = s->store_->GetOrCreateSecret("identity_provider_key", RandomToken(32));
    if (!idpKey.ok()) return idpKey.error();
    // The API and the hub both take a reference to the bridge, so it has to exist before either of
    // them.
    s->bridge_ = std::make_unique<Bridge>(*s);
    s->api_ = std::make_unique<Api>(*s->store_, clock, s->config_, s->metrics_, ServerKeys{*realtimeKey, *idpKey},
                                    *s->bridge_);
    s->hub_ = std::make_unique<Hub>(s->io_, s->config_, s->metrics_, clock, *realtimeKey, *s->bridge_);
    s->metrics_.AddGauge("ludo_rooms", "Open rooms.", [hub = s->hub_.get()] { return static_cast<double>(hub->RoomCount()); });

    beast::error_code ec;
    // Takes literal addresses only; a host name such as "localhost" ends in the error below.
    auto address = asio::ip::make_address(config.listenHost, ec);
    if (ec) return BadRequest("bad_listen", "not an IP address: " + config.listenHost);
    s->listener_ = std::make_shared<Listener>(s->io_, *s);
    LUDO_TRY(s->listener_->Bind({address, config.listenPort}));
    // Read back from the socket, because a configured port of 0 lets the system pick one.
    s->port_ = s->listener_->Port();
    return s;
}

// Also runs for a server that Create gave up on half way. DoStop is then posted but never
// executed, as nothing runs io_, so it does not touch parts that were not built.
Server::~Server() {
    Stop();
    Wait();
    workers_.join();
}

void Server::Run() {
    listener_->Run();
    SchedulePurge();
    // Only an sqlite setting is logged as it stands; any other is reduced to one word, which keeps
    // its connection string out of the log.
    spdlog::info("listening address={}:{} db={}", config_.listenHost, port_,
                 config_.db.rfind("sqlite:", 0) == 0 ? config_.db : std::string("postgresql"));
    // Blocks until CheckDrained stops io_; the pending accept and the timers keep it from running
    // out of work before that.
    io_.run();
    // Answers still being computed were already committed; wait for them before returning.
    workers_.join();
    stopped_ = true;
    spdlog::info("stopped");
}

void Server::Start() {
    thread_ = std::thread([this] { Run(); });
}

void Server::Wait() {
    if (thread_.joinable()) thread_.join();
}

void Server::Stop() {
    // exchange lets only the first call through, so the destructor may call Stop again. The real
    // work is posted because the sessions and the hub belong to the network thread.
    if (stopping_.exchange(true)) return;
    asio::post(io_, [this] { DoStop(); });
}

void Server::DoStop() {
    spdlog::info("shutting down");
    // New connections are cut off first, so the numbers that CheckDrained waits for can only fall
    // from outside traffic.
    listener_->Close();
    purgeTimer_.cancel();
    hub_->Shutdown();
    for (auto& [ptr, weak] : httpSessions_) {
        // Sessions busy with a request are left alone; they close after their answer, since
        // stopping() turns keep-alive off. A cancelled read completes later on io_ and still holds
        // its session, so no entry is erased while this loop walks the map.
        if (auto s = weak.lock()) s->CloseIfIdle();
    }
    CheckDrained(std::chrono::steady_clock::now() + std::chrono::seconds(10));
}

// Looks every 20 ms whether work and connections have reached zero, and gives up once the
// deadline, set ten seconds ahead by DoStop, has passed. Either way io_ is stopped, which lets Run
// go on.
void Server::CheckDrained(std::chrono::steady_clock::time_point deadline) {
    bool drained = inFlight_ == 0 && metrics_.wsConnections == 0 && metrics_.httpConnections == 0;
    if (drained || std::chrono::steady_clock::now() > deadline) {
        if (!drained) spdlog::warn("shutdown deadline passed with connections still open");
        io_.stop();
        return;
    }
    drainTimer_.expires_after(std::chrono::milliseconds(20));
    drainTimer_.async_wait([this, deadline](beast::error_code) { CheckDrained(deadline); });
}

void Server::SchedulePurge() {
    purgeTimer_.expires_after(std::chrono::minutes(10));
    purgeTimer_.async_wait([this](beast::error_code ec) {
        // DoStop cancelled the timer; returning here ends the chain instead of arming it again.
        if (ec) return;
        // The purge runs on a worker so that storage does not hold up the network thread. The
        // timer is armed again without waiting for it.
        asio::post(workers_, [this] {
            auto n = store_->PurgeExpired(clock_.NowMs());
            if (!n.ok()) spdlog::error("purge failed error={}", n.error().message);
        });
        SchedulePurge();
    });
}

// Handles the request on a worker and calls done on the network thread, where the session may
// touch its socket.
void Server::SubmitHttp(HttpRequest request, std::function<void(HttpResponse)> done) {
    ++inFlight_;
    asio::post(workers_, [this, request = std::move(request), done = std::move(done)]() mutable {
        HttpResponse response = api_->Handle(request);
        asio::post(io_, [this, done = std::move(done), response = std::move(response)]() mutable {
            done(std::move(response));
            --inFlight_;
        });
    });
}

void Server::DeferWrite(std::shared_ptr<WsSession> session) {
    pendingWrites_.push_back(std::move(session));
    // One pass serves every session queued before it runs, so a second one is not scheduled.
    if (flushPosted_) return;
    flushPosted_ = true;
    // A quiet server writes at once; a busy one (the last pass wrote to many connections)
    // gathers for up to the interval, so that answers to one client at a time never wait.
    const auto due = lastFlush_ + std::chrono::microseconds(config_.wsFlushIntervalMicros);
    // With an interval of 2000 µs and a last pass of 6 sessions 500 µs ago, the next waits for the
    // remaining 1500 µs. Had that pass written to 3, it would be posted at once.
    if (config_.wsFlushIntervalMicros <= 0 || lastFlushSessions_ < kBusyFlushSessions ||
        std::chrono::steady_clock::now() >= due) {
        asio::post(io_, [this] { FlushWrites(); });
        return;
    }
    flushTimer_.expires_at(due);
    flushTimer_.async_wait([this](beast::error_code) { FlushWrites(); });
}

void Server::FlushWrites() {
    // Cleared before the sessions are flushed, so a DeferWrite made during the loop schedules a
    // pass of its own.
    flushPosted_ = false;
    lastFlush_ = std::chrono::steady_clock::now();
    lastFlushSessions_ = pendingWrites_.size();
    // Swapping leaves pendingWrites_ empty for new entries, which therefore cannot disturb the
    // loop over flushing_.
    flushing_.swap(pendingWrites_);
    for (auto& s : flushing_) s->Flush();
    flushing_.clear();
}

// The map holds weak references, so tracking does not keep a session alive. The raw pointer is the
// key because the destructor, which untracks, can no longer obtain a shared_ptr.
void Server::TrackHttp(const std::shared_ptr<HttpSession>& s) { httpSessions_[s.get()] = s; }
void Server::UntrackHttp(HttpSession* s) { httpSessions_.erase(s); }

}  // namespace ludo::server
