#include "server/net/Transport.h"

#include "server/net/HttpSession.h"
#include "server/net/Listener.h"
#include "server/net/WsSession.h"

namespace ludo::server {

namespace {

// A write pass reaching this many connections means a busy server.
constexpr std::size_t kBusyFlushSessions = 4;

}  // namespace

Transport::Transport(asio::io_context& io, const ServerConfig& config, Metrics& metrics, Hub& hub, BufferBudget& budget,
                     HttpHandler handler)
    : io_(io),
      config_(config),
      metrics_(metrics),
      hub_(hub),
      budget_(budget),
      handler_(std::move(handler)),
      flushTimer_(io),
      poller_(io) {}

Transport::~Transport() = default;

Status Transport::Bind(const asio::ip::address& address, std::uint16_t port) {
    listener_ = std::make_shared<Listener>(io_, *this);
    LUDO_TRY(listener_->Bind({address, port}));
    port_ = listener_->Port();
    return Ok();
}

void Transport::Run() { listener_->Run(); }

void Transport::StopAccepting() {
    stopping_ = true;
    listener_->Close();
    for (auto& weak : httpSessions_) {
        if (auto s = weak.lock()) s->CloseIfIdle();
    }
}

void Transport::DeferWrite(std::shared_ptr<WsSession> session) {
    pendingWrites_.push_back(std::move(session));
    if (flushPosted_) return;
    flushPosted_ = true;
    // A quiet server writes at once; a busy one (the last pass wrote to many connections)
    // gathers for up to the interval, so that answers to one client at a time never wait.
    const auto due = lastFlush_ + std::chrono::microseconds(config_.wsFlushIntervalMicros);
    if (config_.wsFlushIntervalMicros <= 0 || lastFlushSessions_ < kBusyFlushSessions ||
        std::chrono::steady_clock::now() >= due) {
        asio::post(io_, [this] { FlushWrites(); });
        return;
    }
    flushTimer_.expires_at(due);
    flushTimer_.async_wait([this](beast::error_code) { FlushWrites(); });
}

void Transport::FlushWrites() {
    flushPosted_ = false;
    lastFlush_ = std::chrono::steady_clock::now();
    lastFlushSessions_ = pendingWrites_.size();
    flushing_.swap(pendingWrites_);
    for (auto& s : flushing_) s->Flush();
    flushing_.clear();
}

void Transport::TrackHttp(const std::shared_ptr<HttpSession>& s) {
    // Sessions that ended are swept when the list has doubled since the last sweep.
    if (httpSessions_.size() >= 2 * httpSweptSize_ + 64) {
        std::erase_if(httpSessions_, [](const auto& w) { return w.expired(); });
        httpSweptSize_ = httpSessions_.size();
    }
    httpSessions_.push_back(s);
}

}  // namespace ludo::server
