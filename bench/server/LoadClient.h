#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
// own io_context, so thousands fit in one thread. Beast makes the upgrade; then the client
// writes its masked frames and reads the server's on the socket itself, so that the load
// client costs little next to the server it measures. Received room events carry the send
// time in their content ("<ns>;<id>"), from which `onLatency` gets the delivery latency.
class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(asio::io_context& io, std::string userId);

    // Connects, says hello and, when `roomKey` is not empty, joins (or opens) the room of four
    // with that key. `ready` runs once that is done (false on failure).
    void Start(const tcp::endpoint& server, const std::string& roomToken, const std::string& roomKey,
               std::function<void(bool)> ready);
    // Connects and says hello with `helloFields` added (",\"resume\":{...}"); `ready` gets the
    // answer's text ("" when the connection failed).
    void StartHello(const tcp::endpoint& server, const std::string& roomToken, const std::string& helloFields,
                    std::function<void(std::string_view answer)> ready);
    void SendEvent();
    // Any message, as its JSON text.
    void SendMessage(std::string_view text) { SendText(text); }
    void Drop();
    bool closed() const { return closed_; }

    std::function<void(std::int64_t latencyNs)> onLatency;
    // Every message after the set-up, when set (the latency is not measured then).
    std::function<void(std::string_view text)> onText;
    std::int64_t sent = 0;

private:
    void SendText(std::string_view text);
    void SendFrame(std::uint8_t opcode, std::string_view payload);
    void Flush();
    void DoRead();
    void OnText(std::string_view text);

    std::unique_ptr<websocket::stream<tcp::socket>> handshake_;
    tcp::socket socket_;
    std::string userId_;
    std::string in_;          // bytes read and not handled yet
    std::size_t inSize_ = 0;
    std::string out_;         // frames not yet taken by the socket
    bool waitingWritable_ = false;
    bool closed_ = false;
    std::uint64_t maskState_;
    // Until the client is in its room, received messages go here.
    std::function<void(std::string_view)> onSetup_;
};

}  // namespace ludo::bench
