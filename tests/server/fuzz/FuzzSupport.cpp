#include "tests/server/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "server/auth/Crypto.h"
#include "server/auth/Oidc.h"
#include "server/auth/SignedToken.h"
#include "server/store/OpenStore.h"

namespace ludo::fuzz {

namespace {

constexpr std::int64_t kDay = 24LL * 3600 * 1000;
// The in-memory database is made anew now and then, so that what inputs wrote cannot grow
// without end over millions of runs.
constexpr int kRequestsPerDatabase = 20000;

struct NoRealtime final : server::RealtimeSink {
    void Deliver(const std::string&, std::int64_t, const std::string&) override {}
    void EndSession(const std::string&) override {}
    void EndAccount(const std::string&) override {}
};

struct InstantStore final : server::RealtimeStore {
    void FetchPending(const std::string&, std::function<void(std::vector<server::StoredPush>)> done) override {
        done({server::StoredPush{1, R"({"title":"","body":"b","data":{},"sent_at":"x"})", 0}});
    }
    void Ack(const std::string&, std::vector<std::int64_t>) override {}
    void SessionAlive(const std::string& sessionHash, std::function<void(bool, bool)> done) override {
        done(sessionHash != "ended", false);
    }
};

server::ServerConfig Quiet() {
    server::ServerConfig c;
    c.httpRatePerAddress = c.loginRatePerAddress = c.httpRatePerAccount = c.wsRatePerConnection = 0;
    c.pushRatePerSender = c.pushRatePerTarget = 0;
    c.passwordOps = 1;
    c.passwordMemBytes = 8192;
    c.devIdentityProvider = true;
    return c;
}

}  // namespace

void Broken(const char* what, std::string_view detail) {
    std::fprintf(stderr, "broken property: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

Backend::Backend() : config_(Quiet()) {
    spdlog::set_level(spdlog::level::off);
    server::InitCrypto();
    sink_ = std::make_unique<NoRealtime>();
    Reset();
}

void Backend::Reset() {
    api_.reset();
    auto store = server::OpenStore("sqlite::memory:", 1);
    if (!store.ok()) Broken("cannot open an in-memory database", store.error().message);
    store_ = std::move(*store);
    server::IdentitySetup ids;
    ids.dev = std::make_shared<const server::DevIdentityProvider>("fuzz-identity-key");
    auto verifiers = std::make_shared<server::IdentityProviders>();
    for (const char* p : {"facebook", "apple", "google"}) verifiers->Add(p, ids.dev);
    ids.verifiers = verifiers;
    api_ = std::make_unique<server::Api>(*store_, clock_, config_, metrics_, server::ServerKeys{"fuzz-room-key", "fuzz-identity-key"},
                                         *sink_, std::move(ids));
    server::HttpRequest login;
    login.method = "POST";
    login.path = "/v1/auth/guest";
    login.body = R"({"custom_id": "fuzz-device", "device_secret": "fuzz-device-secret-1234"})";
    auto r = api_->Handle(login);
    auto body = server::Json::parse(r.body, nullptr, false);
    if (r.status != 200 || !body.is_object()) Broken("the fuzz account cannot log in", r.body);
    token_ = body.value("session_token", "");
    handled_ = 0;
}

server::HttpResponse Backend::Handle(server::HttpRequest request) {
    if (++handled_ > kRequestsPerDatabase) Reset();
    return api_->Handle(request);
}

Rooms::Rooms(int accounts) : config_(Quiet()) {
    spdlog::set_level(spdlog::level::off);
    server::InitCrypto();
    budget_.limit = config_.maxBufferedBytes;
    store_ = std::make_unique<InstantStore>();
    hub_ = std::make_unique<server::Hub>(io_, config_, metrics_, clock_, "fuzz-room-key", *store_, budget_);
    const auto now = clock_.NowMs();
    for (int i = 0; i < accounts; ++i) {
        const std::string id = "ACCOUNT" + std::to_string(i);
        tokens_.push_back(server::SignToken(
            {{"aud", "realtime"}, {"sub", id}, {"sid", i == accounts - 1 ? "ended" : "session-" + id}, {"exp", now + kDay}},
            "fuzz-room-key"));
    }
}

Rooms::~Rooms() = default;

}  // namespace ludo::fuzz
