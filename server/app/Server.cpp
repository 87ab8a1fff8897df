#include "server/app/Server.h"

#include <spdlog/spdlog.h>

#include "server/app/RealtimeBridge.h"
#include "server/auth/Crypto.h"
#include "server/auth/Oidc.h"
#include "server/cluster/Broker.h"
#include "server/core/Log.h"

namespace ludo::server {

Server::Server(const ServerConfig& config, std::unique_ptr<Store> store, const Clock& clock)
    : config_(config),
      store_(std::move(store)),
      clock_(clock),
      workers_(config.workers == 0 ? 1 : config.workers),
      hashPool_(config.hashThreads == 0 ? 1 : config.hashThreads),
      drainTimer_(io_),
      purgeTimer_(io_) {}

Result<std::unique_ptr<Server>> Server::Create(const ServerConfig& config, std::unique_ptr<Store> store,
                                               const Clock& clock) {
    if (!InitCrypto()) return Error{500, "crypto_init", "libsodium could not be initialised"};
    beast::error_code ec;
    auto address = asio::ip::make_address(config.listenHost, ec);
    if (ec) return BadRequest("bad_listen", "--listen: not an IP address: " + config.listenHost);
    if (config.devIdentityProvider && !address.is_loopback() && !config.devIdentityProviderAnyAddress) {
        return BadRequest("dev_idp_exposed",
                          "--dev-identity-provider: it signs in anyone as anyone, so it is refused on " +
                              config.listenHost + ", which is not a loopback address (force it with "
                              "--dev-identity-provider-any-address)");
    }
    std::unique_ptr<Server> s(new Server(config, std::move(store), clock));
    // Signing keys are made once per database, so every node of a cluster and every restart
    // accepts the tokens the others issued.
    auto realtimeKey = s->store_->GetOrCreateSecret("realtime_token_key", RandomToken(32));
    if (!realtimeKey.ok()) return realtimeKey.error();
    auto idpKey = s->store_->GetOrCreateSecret("identity_provider_key", RandomToken(32));
    if (!idpKey.ok()) return idpKey.error();
    IdentitySetup identities;
    auto verifiers = std::make_shared<IdentityProviders>();
    if (config.devIdentityProvider) {
        identities.dev = std::make_shared<const DevIdentityProvider>(*idpKey);
        for (const char* p : {"facebook", "apple", "google"}) verifiers->Add(p, identities.dev);
        spdlog::warn("DEVELOPMENT IDENTITY PROVIDER IS ON: anyone can sign in as any Facebook, Apple or Google user "
                     "of this server; never use it with real players");
    }
    for (const auto& o : config.oidc) {
        auto v = std::make_shared<OidcVerifier>(o);
        // Checked now, so that a wrong path or address shows at start; a provider that is down
        // is tried again at the first login.
        if (auto loaded = v->Refresh(clock.NowMs()); !loaded.ok())
            spdlog::warn("identity provider key set not loaded provider={} error={}", o.provider,
                         LogValue(loaded.error().message));
        verifiers->Add(o.provider, v);
    }
    identities.verifiers = verifiers;
    s->budget_.limit = config.maxBufferedBytes;
    s->bridge_ = std::make_unique<RealtimeBridge>(s->io_, s->workers_, *s->store_, clock, s->inFlight_);
    s->api_ = std::make_unique<Api>(*s->store_, clock, s->config_, s->metrics_, ServerKeys{*realtimeKey, *idpKey},
                                    *s->bridge_, std::move(identities));
    s->hub_ = std::make_unique<Hub>(s->io_, s->config_, s->metrics_, clock, *realtimeKey, *s->bridge_, s->budget_);
    s->bridge_->SetHub(s->hub_.get());
    if (!config.redis.empty()) {
        auto redis = ParseRedisUrl(config.redis);
        if (!redis.ok()) return redis.error();
        if (config.nodeId < 1) return BadRequest("bad_node_id", "--node-id: every node of a cluster needs its own number from 1");
        s->broker_ = std::make_unique<Broker>(s->io_, *redis, config.clusterName, config.nodeId);
        s->hub_->JoinCluster(s->broker_.get());
    }
    auto* hub = s->hub_.get();
    auto* budget = &s->budget_;
    s->metrics_.AddGauge("ludo_rooms", "Open rooms.", [hub] { return static_cast<double>(hub->RoomCount()); });
    s->metrics_.AddGauge("ludo_ws_unauthenticated", "Realtime connections that have not said hello.",
                         [hub] { return static_cast<double>(hub->UnauthenticatedCount()); });
    s->metrics_.AddGauge("ludo_ws_queued_bytes", "Bytes queued for realtime clients.",
                         [budget] { return static_cast<double>(budget->queued); });
    s->metrics_.AddGauge("ludo_room_history_bytes", "Bytes rooms keep for resumes.",
                         [budget] { return static_cast<double>(budget->history); });
    s->metrics_.AddGauge("ludo_buffered_bytes", "Bytes held for realtime clients in all (limit: --max-buffered).",
                         [budget] { return static_cast<double>(budget->used()); });
    s->metrics_.AddGauge("ludo_password_hash_queue", "Password hashes waiting or running.",
                         [srv = s.get()] { return static_cast<double>(srv->hashQueued_.load()); });

    s->transport_ = std::make_unique<Transport>(
        s->io_, s->config_, s->metrics_, *s->hub_, s->budget_,
        [srv = s.get()](HttpRequest request, std::function<void(HttpResponse)> done) {
            srv->SubmitHttp(std::move(request), std::move(done));
        });
    LUDO_TRY(s->transport_->Bind(address, config.listenPort));
    return s;
}

Server::~Server() {
    Stop();
    Wait();
    hashPool_.join();
    workers_.join();
}

void Server::Run() {
    transport_->Run();
    if (broker_) broker_->Start();
    SchedulePurge();
    spdlog::info("listening address={}:{} db={}", config_.listenHost, transport_->Port(),
                 config_.db.rfind("sqlite:", 0) == 0 ? config_.db : std::string("postgresql"));
    io_.run();
    // Answers still being computed were already committed; wait for them before returning.
    hashPool_.join();
    workers_.join();
    spdlog::info("stopped");
}

void Server::Start() {
    thread_ = std::thread([this] { Run(); });
}

void Server::Wait() {
    if (thread_.joinable()) thread_.join();
}

void Server::Stop() {
    if (stopping_.exchange(true)) return;
    transport_->MarkStopping();
    asio::post(io_, [this] { DoStop(); });
}

void Server::DoStop() {
    spdlog::info("shutting down");
    transport_->StopAccepting();
    purgeTimer_.cancel();
    hub_->Shutdown();
    CheckDrained(std::chrono::steady_clock::now() + std::chrono::seconds(10));
}

void Server::CheckDrained(std::chrono::steady_clock::time_point deadline) {
    bool drained = inFlight_ == 0 && metrics_.wsConnections == 0 && metrics_.httpConnections == 0;
    if (drained || std::chrono::steady_clock::now() > deadline) {
        if (!drained) spdlog::warn("shutdown deadline passed with connections still open");
        if (broker_) broker_->Stop();
        io_.stop();
        return;
    }
    drainTimer_.expires_after(std::chrono::milliseconds(20));
    drainTimer_.async_wait([this, deadline](beast::error_code) { CheckDrained(deadline); });
}

void Server::SchedulePurge() {
    purgeTimer_.expires_after(std::chrono::minutes(10));
    purgeTimer_.async_wait([this](beast::error_code ec) {
        if (ec) return;
        asio::post(workers_, [this]() noexcept {
            // Nothing may leave a worker's run loop: it would end the process.
            try {
                auto n = store_->PurgeExpired(clock_.NowMs());
                if (!n.ok()) spdlog::error("purge failed error={}", n.error().message);
            } catch (const std::exception& e) {
                spdlog::error("purge threw error={}", e.what());
            }
        });
        SchedulePurge();
    });
}

void Server::SubmitHttp(HttpRequest request, std::function<void(HttpResponse)> done) {
    // Password hashing has threads of its own and a bounded queue: a flood of logins waits
    // there or is refused, and every other request keeps its workers.
    const bool hashes = Api::HashesPassword(request);
    if (hashes && hashQueued_ >= config_.hashQueueLimit) {
        ++metrics_.hashRefused;
        ++metrics_.httpRequests;
        ++metrics_.httpErrors;
        return done(HttpResponse{503, ErrorBody({503, "server_busy", "too many logins at once; try again shortly"})});
    }
    ++inFlight_;
    if (hashes) ++hashQueued_;
    auto run = [this, hashes, request = std::move(request), done = std::move(done)]() mutable {
        HttpResponse response = api_->Handle(request);
        if (hashes) --hashQueued_;
        asio::post(io_, [this, done = std::move(done), response = std::move(response)]() mutable {
            done(std::move(response));
            --inFlight_;
        });
    };
    if (hashes) asio::post(hashPool_, std::move(run));
    else asio::post(workers_, std::move(run));
}

}  // namespace ludo::server
