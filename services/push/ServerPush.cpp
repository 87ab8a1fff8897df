#include "services/push/ServerPush.h"

#include <random>

namespace ludo::services {

using engine::Status;

struct ServerPush::Link {
    net::RealtimeClient client;
    std::atomic<bool> stop{false};
    std::thread worker;
    ~Link() {
        stop = true;
        client.Close();
        if (worker.joinable()) worker.join();
    }
};

ServerPush::ServerPush(net::HttpTransport& http, BackendService& backend, net::Deliver deliver)
    : http_(http), backend_(backend), deliver_(std::move(deliver)) {
    // The desktop has no push gateway: the token names this device's realtime delivery.
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    token_ = "ws-";
    for (int i = 0; i < 32; ++i) token_ += kHex[device() & 15u];
}

ServerPush::~ServerPush() {
    *alive_ = false;
    link_.reset();
}

void ServerPush::Disconnect() {
    link_.reset();
    connected_ = false;
}

void ServerPush::Connect(Done done) {
    Disconnect();
    backend_.GetRoomToken([this, done = std::move(done), alive = std::weak_ptr<bool>(alive_)](
                              engine::StatusOr<std::string> roomToken) mutable {
        if (!alive.lock()) return;
        if (!roomToken.ok()) return done(roomToken.status().WithContext("push delivery"));
        auto link = std::make_shared<Link>();
        link_ = link;
        const net::Endpoint endpoint = http_.endpoint();
        auto deliver = deliver_;
        Link* raw = link.get();
        raw->worker = std::thread([this, raw, endpoint, deliver, token = *roomToken, done = std::move(done), alive]() {
            std::string error;
            auto answer = [&](Status status) {
                deliver([this, alive, done, status] {
                    if (!alive.lock()) return;
                    connected_ = status.ok();
                    done(status);
                });
            };
            if (!raw->client.Connect(endpoint.host, endpoint.port, &error))
                return answer(Status::Unavailable("push delivery: cannot reach " + endpoint.ToString() + ": " + error));
            if (!raw->client.Hello(token, "1.4"))
                return answer(Status::Unavailable("push delivery: the server did not welcome this device"));
            answer(Status::Ok());
            while (!raw->stop && !raw->client.closed()) {
                auto frame = raw->client.Next(std::chrono::milliseconds(200));
                if (!frame || frame->value("t", "") != "push") continue;
                PushMessage message;
                message.id = frame->value("id", std::int64_t{0});
                const auto& body = (*frame)["message"];
                if (!body.is_object()) continue;
                message.title = body.value("title", "");
                message.body = body.value("body", "");
                if (auto d = body.find("data"); d != body.end() && d->is_object())
                    for (const auto& [key, value] : d->items())
                        if (value.is_string()) message.data[key] = value.get<std::string>();
                message.customDataJson = message.data.contains("CustomData") ? message.data["CustomData"] : "";
                deliver([this, alive, message] {
                    if (alive.lock()) Handle(message);
                });
            }
            deliver([this, alive, raw] {
                if (alive.lock() && link_.get() == raw) connected_ = false;
            });
        });
    });
}

void ServerPush::Handle(const PushMessage& message) {
    if (!handler_) return;  // not acknowledged: it comes again with the next connection
    // A kept message may come live and again after a reconnect before its acknowledgement landed.
    if (handled_.insert(message.id).second) handler_(message);
    if (link_) link_->client.Send({{"t", "push_ack"}, {"ids", {message.id}}});
}

}  // namespace ludo::services
