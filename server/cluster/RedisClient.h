#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/Result.h"

namespace ludo::server {

// One answer of Redis in its wire protocol (RESP2).
struct RedisReply {
    enum class Type { Simple, Failure, Integer, Bulk, Nil, Array };
    Type type = Type::Nil;
    std::string str;  // status, error or bulk text
    long long integer = 0;
    std::vector<RedisReply> elements;

    bool failed() const { return type == Type::Failure; }
    bool nil() const { return type == Type::Nil; }
    static RedisReply Failure(std::string message) {
        RedisReply r;
        r.type = Type::Failure;
        r.str = std::move(message);
        return r;
    }
};

// Reads one reply from the front of `in`; nothing when the bytes there are not a whole reply
// yet. `used` tells how many bytes it took. A malformed stream is an error reply with
// `broken` set.
std::optional<RedisReply> ParseRedisReply(std::string_view in, std::size_t& used, bool& broken);
// A command as Redis reads it (an array of bulk strings).
void AppendRedisCommand(std::string& out, const std::vector<std::string>& args);

struct RedisAddress {
    std::string host = "127.0.0.1";
    std::uint16_t port = 6379;
    std::string password;
    int db = 0;
};
// redis://[:password@]host[:port][/db]
Result<RedisAddress> ParseRedisUrl(const std::string& url);

// A Redis connection on the network thread, kept up by itself: commands are pipelined and
// answered in order; when the connection drops, every unanswered command fails, new commands
// fail at once, and it connects again (every 250 ms) until Stop(). A connection used for
// Subscribe() is a subscriber only. A command unanswered for `kReplyTimeout` (a Redis cut off
// without a word, as a network partition does) counts as a lost connection; an idle connection
// sends PING every second to find that out. Network thread only.
class RedisClient : public std::enable_shared_from_this<RedisClient> {
public:
    using Done = std::function<void(const RedisReply&)>;
    using OnMessage = std::function<void(std::string_view channel, std::string_view payload)>;

    RedisClient(boost::asio::io_context& io, RedisAddress address, std::string name);
    ~RedisClient();

    static constexpr std::chrono::milliseconds kReplyTimeout{5000};

    void Start();
    void Stop();
    bool Up() const { return up_; }

    void Command(std::vector<std::string> args, Done done = {});
    // Makes this a subscriber of `channels` (again after every reconnect).
    void Subscribe(std::vector<std::string> channels, OnMessage onMessage);

    // After every (re)connection is ready (subscribed), and after every loss.
    std::function<void()> onUp;
    std::function<void()> onDown;

private:
    void Connect();
    void OnConnected();
    void Lost(const std::string& why);
    void Send(const std::vector<std::string>& args, Done done);
    void Write();
    void Read();
    void Handle(RedisReply reply);
    void Watch();

    boost::asio::io_context& io_;
    RedisAddress address_;
    std::string name_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer retry_;
    bool running_ = false, up_ = false, connecting_ = false, writing_ = false;
    std::uint64_t generation_ = 0;  // tells a dropped socket's late completions from the new one's
    std::string out_, writing_buf_;
    std::string in_;
    std::size_t inUsed_ = 0;
    std::deque<Done> waiting_;
    std::deque<std::chrono::steady_clock::time_point> sentAt_;  // of each waiting command
    boost::asio::steady_timer watch_;
    std::vector<std::string> channels_;
    OnMessage onMessage_;
    std::size_t pendingSubscribes_ = 0;
};

}  // namespace ludo::server
