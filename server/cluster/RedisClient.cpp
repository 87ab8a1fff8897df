#include "server/cluster/RedisClient.h"

#include <spdlog/spdlog.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <charconv>

#include "server/core/Log.h"

namespace ludo::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kMaxBulk = 64 * 1024 * 1024;
constexpr int kMaxDepth = 8;

bool ReadLine(std::string_view in, std::size_t at, std::string_view& line, std::size_t& next) {
    auto end = in.find("\r\n", at);
    if (end == std::string_view::npos) return false;
    line = in.substr(at, end - at);
    next = end + 2;
    return true;
}

bool ToInt(std::string_view s, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// 1: a whole reply, 0: more bytes needed, -1: broken.
int Parse(std::string_view in, std::size_t& at, RedisReply& out, int depth) {
    if (at >= in.size()) return 0;
    if (depth > kMaxDepth) return -1;
    const char kind = in[at];
    std::string_view line;
    std::size_t next = 0;
    if (!ReadLine(in, at + 1, line, next)) return 0;
    long long n = 0;
    switch (kind) {
        case '+':
            out.type = RedisReply::Type::Simple;
            out.str.assign(line);
            at = next;
            return 1;
        case '-':
            out.type = RedisReply::Type::Failure;
            out.str.assign(line);
            at = next;
            return 1;
        case ':':
            if (!ToInt(line, n)) return -1;
            out.type = RedisReply::Type::Integer;
            out.integer = n;
            at = next;
            return 1;
        case '$':
            if (!ToInt(line, n) || n < -1 || n > static_cast<long long>(kMaxBulk)) return -1;
            if (n == -1) {
                out.type = RedisReply::Type::Nil;
                at = next;
                return 1;
            }
            if (in.size() < next + static_cast<std::size_t>(n) + 2) return 0;
            out.type = RedisReply::Type::Bulk;
            out.str.assign(in.substr(next, static_cast<std::size_t>(n)));
            at = next + static_cast<std::size_t>(n) + 2;
            return 1;
        case '*': {
            if (!ToInt(line, n) || n < -1 || n > 1'000'000) return -1;
            if (n == -1) {
                out.type = RedisReply::Type::Nil;
                at = next;
                return 1;
            }
            out.type = RedisReply::Type::Array;
            out.elements.clear();
            out.elements.resize(static_cast<std::size_t>(n));
            std::size_t pos = next;
            for (auto& e : out.elements) {
                int r = Parse(in, pos, e, depth + 1);
                if (r <= 0) return r;
            }
            at = pos;
            return 1;
        }
        default:
            return -1;
    }
}

}  // namespace

std::optional<RedisReply> ParseRedisReply(std::string_view in, std::size_t& used, bool& broken) {
    broken = false;
    std::size_t at = 0;
    RedisReply r;
    const int got = Parse(in, at, r, 0);
    if (got == 0) return std::nullopt;
    if (got < 0) {
        broken = true;
        return RedisReply::Failure("malformed reply from Redis");
    }
    used = at;
    return r;
}

void AppendRedisCommand(std::string& out, const std::vector<std::string>& args) {
    out += '*';
    out += std::to_string(args.size());
    out += "\r\n";
    for (const auto& a : args) {
        out += '$';
        out += std::to_string(a.size());
        out += "\r\n";
        out += a;
        out += "\r\n";
    }
}

Result<RedisAddress> ParseRedisUrl(const std::string& url) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0)
        return BadRequest("bad_redis", "--redis: must be redis://host:port, got " + url);
    std::string rest = url.substr(scheme.size());
    RedisAddress a;
    if (auto slash = rest.find('/'); slash != std::string::npos) {
        const std::string db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        long long n = 0;
        if (!db.empty() && (!ToInt(db, n) || n < 0 || n > 1000))
            return BadRequest("bad_redis", "--redis: the database is a number, got " + db);
        a.db = static_cast<int>(n);
    }
    if (auto at = rest.rfind('@'); at != std::string::npos) {
        std::string user = rest.substr(0, at);
        rest = rest.substr(at + 1);
        auto colon = user.find(':');
        a.password = colon == std::string::npos ? user : user.substr(colon + 1);
    }
    if (auto colon = rest.rfind(':'); colon != std::string::npos) {
        long long p = 0;
        if (!ToInt(rest.substr(colon + 1), p) || p < 1 || p > 65535)
            return BadRequest("bad_redis", "--redis: bad port in " + url);
        a.port = static_cast<std::uint16_t>(p);
        rest = rest.substr(0, colon);
    }
    if (rest.empty()) return BadRequest("bad_redis", "--redis: no host in " + url);
    a.host = rest;
    return a;
}

RedisClient::RedisClient(asio::io_context& io, RedisAddress address, std::string name)
    : io_(io),
      address_(std::move(address)),
      name_(std::move(name)),
      socket_(io),
      retry_(io),
      watch_(io) {}

RedisClient::~RedisClient() = default;

void RedisClient::Start() {
    if (running_) return;
    running_ = true;
    Connect();
    Watch();
}

void RedisClient::Watch() {
    watch_.expires_after(std::chrono::seconds(1));
    watch_.async_wait([this, self = shared_from_this()](boost::system::error_code ec) {
        if (ec || !running_) return;
        // Bytes waiting on the socket mean this node is behind, not Redis silent.
        boost::system::error_code avail;
        const bool unread = up_ && socket_.available(avail) > 0;
        if (up_ && !unread && !sentAt_.empty() &&
            std::chrono::steady_clock::now() - sentAt_.front() > kReplyTimeout) {
            Lost("no reply within " + std::to_string(kReplyTimeout.count()) + " ms");
        } else if (up_ && waiting_.empty()) {
            Send({"PING"}, {});
        }
        Watch();
    });
}

void RedisClient::Stop() {
    running_ = false;
    retry_.cancel();
    watch_.cancel();
    boost::system::error_code ec;
    socket_.close(ec);
    if (up_ || connecting_) Lost("stopped");
}

void RedisClient::Connect() {
    if (!running_ || connecting_ || up_) return;
    connecting_ = true;
    const auto gen = ++generation_;
    auto self = shared_from_this();
    boost::system::error_code ec;
    socket_.close(ec);
    socket_ = tcp::socket(io_);
    auto address = asio::ip::make_address(address_.host, ec);
    if (ec) {
        // A host name: resolved each time, so that a moved server is found again.
        tcp::resolver resolver(io_);
        auto found = resolver.resolve(address_.host, std::to_string(address_.port), ec);
        if (ec || found.empty()) {
            connecting_ = false;
            Lost("cannot resolve " + address_.host);
            return;
        }
        address = found.begin()->endpoint().address();
    }
    socket_.async_connect(tcp::endpoint(address, address_.port),
                          [this, self, gen](boost::system::error_code e) {
                              if (gen != generation_) return;
                              connecting_ = false;
                              if (e) return Lost(e.message());
                              OnConnected();
                          });
}

void RedisClient::OnConnected() {
    boost::system::error_code ec;
    socket_.set_option(tcp::no_delay(true), ec);
    up_ = true;
    in_.clear();
    inUsed_ = 0;
    Read();
    if (!address_.password.empty()) Send({"AUTH", address_.password}, {});
    if (address_.db != 0) Send({"SELECT", std::to_string(address_.db)}, {});
    if (!channels_.empty()) {
        std::vector<std::string> args{"SUBSCRIBE"};
        args.insert(args.end(), channels_.begin(), channels_.end());
        pendingSubscribes_ = channels_.size();
        AppendRedisCommand(out_, args);
        Write();
        return;  // ready once every channel is confirmed
    }
    spdlog::info("redis connected name={} address={}:{}", name_, address_.host, address_.port);
    if (onUp) onUp();
}

void RedisClient::Lost(const std::string& why) {
    const bool wasUp = up_;
    up_ = false;
    writing_ = false;
    ++generation_;
    boost::system::error_code ec;
    socket_.close(ec);
    out_.clear();
    auto waiting = std::move(waiting_);
    waiting_.clear();
    sentAt_.clear();
    const RedisReply failure = RedisReply::Failure("redis unavailable: " + why);
    for (auto& done : waiting) {
        if (done) done(failure);
    }
    if (wasUp) {
        spdlog::warn("redis connection lost name={} error={}", name_, LogValue(why));
        if (onDown) onDown();
    }
    if (!running_) return;
    retry_.expires_after(std::chrono::milliseconds(250));
    retry_.async_wait([this, self = shared_from_this()](boost::system::error_code e) {
        if (!e) Connect();
    });
}

void RedisClient::Command(std::vector<std::string> args, Done done) {
    if (!up_) {
        if (done) {
            // Answered after the caller returned, like every other answer.
            asio::post(
                io_, [done = std::move(done)] { done(RedisReply::Failure("redis unavailable")); });
        }
        return;
    }
    Send(args, std::move(done));
}

void RedisClient::Send(const std::vector<std::string>& args, Done done) {
    AppendRedisCommand(out_, args);
    waiting_.push_back(std::move(done));
    sentAt_.push_back(std::chrono::steady_clock::now());
    Write();
}

void RedisClient::Subscribe(std::vector<std::string> channels, OnMessage onMessage) {
    channels_ = std::move(channels);
    onMessage_ = std::move(onMessage);
}

void RedisClient::Write() {
    if (writing_ || out_.empty() || !up_) return;
    writing_ = true;
    writing_buf_.swap(out_);
    out_.clear();
    const auto gen = generation_;
    asio::async_write(
        socket_, asio::buffer(writing_buf_),
        [this, self = shared_from_this(), gen](boost::system::error_code ec, std::size_t) {
            if (gen != generation_) return;
            writing_ = false;
            writing_buf_.clear();
            if (ec) return Lost(ec.message());
            Write();
        });
}

void RedisClient::Read() {
    // What is parsed goes; a reply cut by the read stays for the next one.
    in_.erase(0, inUsed_);
    inUsed_ = 0;
    const std::size_t have = in_.size();
    in_.resize(have + 65536);
    const auto gen = generation_;
    socket_.async_read_some(
        asio::buffer(in_.data() + have, 65536),
        [this, self = shared_from_this(), gen, have](boost::system::error_code ec, std::size_t n) {
            if (gen != generation_) return;
            in_.resize(have + (ec ? 0 : n));
            if (ec) return Lost(ec == asio::error::eof ? "closed by Redis" : ec.message());
            while (up_ && gen == generation_) {
                std::size_t used = 0;
                bool broken = false;
                auto reply = ParseRedisReply(std::string_view(in_).substr(inUsed_), used, broken);
                if (!reply) break;
                if (broken) return Lost("malformed reply");
                inUsed_ += used;
                Handle(std::move(*reply));
            }
            if (gen == generation_ && up_) Read();
        });
}

void RedisClient::Handle(RedisReply reply) {
    if (!channels_.empty() && reply.type == RedisReply::Type::Array && reply.elements.size() >= 2 &&
        reply.elements[0].type == RedisReply::Type::Bulk) {
        const std::string& kind = reply.elements[0].str;
        if (kind == "pong") {
            // A subscriber's PING is answered as a message of its own kind.
            if (!waiting_.empty()) {
                waiting_.pop_front();
                sentAt_.pop_front();
            }
            return;
        }
        if (kind == "message" && reply.elements.size() >= 3) {
            if (onMessage_) onMessage_(reply.elements[1].str, reply.elements[2].str);
            return;
        }
        if (kind == "subscribe") {
            if (pendingSubscribes_ > 0 && --pendingSubscribes_ == 0) {
                spdlog::info("redis subscribed name={} address={}:{}", name_, address_.host,
                             address_.port);
                if (onUp) onUp();
            }
            return;
        }
    }
    if (waiting_.empty()) return;
    Done done = std::move(waiting_.front());
    waiting_.pop_front();
    sentAt_.pop_front();
    if (reply.failed()) spdlog::debug("redis error name={} error={}", name_, LogValue(reply.str));
    if (done) done(reply);
}

}  // namespace ludo::server
