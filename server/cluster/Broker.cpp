#include "server/cluster/Broker.h"

namespace ludo::server {

Broker::Broker(boost::asio::io_context& io, RedisAddress address, std::string cluster, int node)
    : prefix_(std::move(cluster) + ":"),
      node_(node),
      commands_(std::make_shared<RedisClient>(io, address, "commands")),
      subscriber_(std::make_shared<RedisClient>(io, address, "subscriber")),
      beat_(io) {
    subscriber_->Subscribe({Key("node:" + std::to_string(node)), Key("all")},
                           [this](std::string_view, std::string_view payload) {
                               if (onMessage) onMessage(payload);
                           });
    commands_->onUp = [this] {
        Beat();
        Changed();
    };
    subscriber_->onUp = [this] { Changed(); };
    commands_->onDown = [this] { Changed(); };
    subscriber_->onDown = [this] { Changed(); };
}

Broker::~Broker() {
    Stop();
}

void Broker::Start() {
    running_ = true;
    commands_->Start();
    subscriber_->Start();
}

void Broker::Stop() {
    if (!running_) return;
    running_ = false;
    beat_.cancel();
    // A node that stops on purpose says so, so the others need not wait for its heartbeat to end.
    if (commands_->Up()) commands_->Command({"DEL", Key("alive:" + std::to_string(node_))});
    commands_->onDown = nullptr;
    subscriber_->onDown = nullptr;
    commands_->Stop();
    subscriber_->Stop();
}

void Broker::Changed() {
    const bool up = Up();
    if (up == wasUp_) return;
    wasUp_ = up;
    if (up && onUp) onUp();
    if (!up && onDown) onDown();
}

void Broker::Beat() {
    commands_->Command(
        {"SET", Key("alive:" + std::to_string(node_)), "1", "PX", std::to_string(kDeadAfterMs)});
    beat_.expires_after(std::chrono::milliseconds(kHeartbeatMs));
    beat_.async_wait([this](boost::system::error_code ec) {
        if (!ec && running_) Beat();
    });
}

void Broker::ToNode(int node, std::string payload) {
    commands_->Command({"PUBLISH", Key("node:" + std::to_string(node)), std::move(payload)});
}

void Broker::ToAll(std::string payload) {
    commands_->Command({"PUBLISH", Key("all"), std::move(payload)});
}

void Broker::Command(std::vector<std::string> args, RedisClient::Done done) {
    commands_->Command(std::move(args), std::move(done));
}

void Broker::FindDead(std::vector<int> nodes, std::function<void(std::vector<int>)> done) {
    if (nodes.empty()) return;
    std::vector<std::string> args{"MGET"};
    for (int n : nodes) args.push_back(Key("alive:" + std::to_string(n)));
    commands_->Command(std::move(args), [nodes, done = std::move(done)](const RedisReply& r) {
        if (r.type != RedisReply::Type::Array || r.elements.size() != nodes.size()) return;
        std::vector<int> dead;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (r.elements[i].nil()) dead.push_back(nodes[i]);
        }
        if (!dead.empty()) done(std::move(dead));
    });
}

}  // namespace ludo::server
