#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <utility>  // Asio 1.74 needs std::exchange declared before its coroutine headers
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace ludo::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

std::int64_t NowNs();

// One simulated device of the load client: an asynchronous WebSocket driven by the bench's
// own io_context, so thousands fit in one thread. Received room events carry the send time in
// their content ("<ns>;<id>"), from which `onLatency` gets the delivery latency.
class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(asio::io_context& io, std::string userId) : ws_(io), userId_(std::move(userId)) {}

    // Connects, says hello and, when `roomKey` is not empty, joins (or opens) the room of four
    // with that key. `ready` runs once that is done (false on failure).
    void Start(const tcp::endpoint& server, const std::string& roomToken, const std::string& roomKey,
               std::function<void(bool)> ready);
    void SendEvent();
    void Drop();

    std::function<void(std::int64_t latencyNs)> onLatency;
    std::int64_t sent = 0;

private:
    void Read(std::function<void(const std::string&)> then);
    void ReadLoop();
    void Write(std::shared_ptr<const std::string> frame);
    void DoWrite();

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::string userId_;
    std::vector<std::shared_ptr<const std::string>> queue_;
    bool writing_ = false;
};

}  // namespace ludo::bench
