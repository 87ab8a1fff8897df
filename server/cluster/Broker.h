#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/cluster/RedisClient.h"

namespace ludo::server {

// One node's link to the others through Redis: a channel of its own that the other nodes
// publish to, one that reaches every node, the shared keys of the room directory, and a
// heartbeat key that tells the others this node lives. Every name starts with the cluster's
// name, so that several clusters (and tests) share one Redis. Network thread only.
class Broker {
public:
    Broker(boost::asio::io_context& io, RedisAddress address, std::string cluster, int node);
    ~Broker();

    void Start();
    void Stop();
    int node() const { return node_; }
    // Both connections are up: what is published now reaches the other nodes.
    bool Up() const { return commands_->Up() && subscriber_->Up(); }
    // A key or channel of this cluster.
    std::string Key(std::string_view name) const { return prefix_ + std::string(name); }

    void ToNode(int node, std::string payload);
    void ToAll(std::string payload);
    void Command(std::vector<std::string> args, RedisClient::Done done = {});
    // The nodes of `nodes` whose heartbeat stopped; nothing is reported when Redis cannot say.
    void FindDead(std::vector<int> nodes, std::function<void(std::vector<int> dead)> done);

    // What other nodes sent this one (its own channel and the one of all).
    std::function<void(std::string_view payload)> onMessage;
    // Once both connections are (again) up; once either is lost.
    std::function<void()> onUp;
    std::function<void()> onDown;

    static constexpr int kHeartbeatMs = 1000;
    static constexpr int kDeadAfterMs = 5000;

private:
    void Beat();
    void Changed();

    std::string prefix_;
    int node_;
    std::shared_ptr<RedisClient> commands_;
    std::shared_ptr<RedisClient> subscriber_;
    boost::asio::steady_timer beat_;
    bool wasUp_ = false, running_ = false;
};

}  // namespace ludo::server
