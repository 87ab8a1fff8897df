#pragma once

#include <deque>
#include <memory>
#include <string>

#include "server/net/Beast.h"
#include "server/realtime/Hub.h"

namespace ludo::server {

class Server;

// One realtime WebSocket: text frames in, each handed to the hub; frames out through a queue
// with one write in flight. Pings keep the connection checked; a silent peer times out.
class WsSession final : public std::enable_shared_from_this<WsSession>, public RealtimeConnection {
public:
    WsSession(tcp::socket socket, Server& server);
    ~WsSession() override;
    void Run(http::request<http::string_body> upgrade);

    void Send(std::shared_ptr<const std::string> frame) override;
    void Close(std::uint16_t code, const std::string& reason) override;

private:
    void DoRead();
    void OnRead(beast::error_code ec);
    void DoWrite();
    void DoClose();
    void Finish(bool clean);

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    Server& server_;
    std::deque<std::shared_ptr<const std::string>> queue_;
    std::size_t queuedBytes_ = 0;
    bool opened_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool finished_ = false;
    websocket::close_reason closeReason_;
};

}  // namespace ludo::server
