#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "services/backend/BackendService.h"
#include "services/net/HttpTransport.h"
#include "services/net/RealtimeClient.h"
#include "services/push/PushService.h"

namespace ludo::services {

// Push delivery over ludo-server's realtime WebSocket: the room token from the backend, hello,
// then every "push" frame handed to the main thread and acknowledged once handled. The socket's
// waiting happens on a worker of its own (the blocking realtime client), never on the main thread.
class ServerPush final : public PushService {
public:
    ServerPush(net::HttpTransport& http, BackendService& backend, net::Deliver deliver);
    ~ServerPush() override;

    std::string token() const override { return token_; }
    void SetHandler(std::function<void(const PushMessage&)> handler) override { handler_ = std::move(handler); }
    void Connect(Done done) override;
    void Disconnect() override;
    bool connected() const override { return connected_; }

private:
    struct Link;  // one connection: its client, its worker and its stop flag
    void Handle(const PushMessage& message);

    net::HttpTransport& http_;
    BackendService& backend_;
    net::Deliver deliver_;
    std::string token_;
    std::function<void(const PushMessage&)> handler_;
    std::shared_ptr<Link> link_;
    std::set<std::int64_t> handled_;
    std::atomic<bool> connected_{false};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::services
