#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/uio.h>

#include "server/net/Beast.h"
#include "server/net/SocketPoller.h"
#include "server/net/WsFrame.h"
#include "server/net/WsReader.h"
#include "server/realtime/Hub.h"

namespace ludo::server {

class Transport;

// One realtime WebSocket. Beast performs the upgrade; after it the session reads and writes
// the frames on the TCP socket itself, so that everything queued for a connection (room
// messages, pongs, pings, the close frame) leaves through one queue with one write in flight,
// and all frames waiting when a write starts go out in that one gathered write. The socket is
// then watched by the transport's SocketPoller, not by Asio: it is read when the kernel says
// it holds bytes, and waited for only when its send buffer is full. Text messages go to the
// hub; pings keep the connection checked and a silent peer times out.
class WsSession final : public std::enable_shared_from_this<WsSession>,
                        public RealtimeConnection,
                        public SocketPoller::Client,
                        private WsFrameHandler {
public:
    WsSession(tcp::socket socket, Transport& transport);
    ~WsSession() override;
    void Run(http::request<http::string_body> upgrade);

    void Send(std::shared_ptr<const std::string> frame) override;
    void Close(std::uint16_t code, const std::string& reason) override;

    // Writes what is queued (called by the server once the handlers that were waiting ran).
    void Flush();

private:
    struct Out {
        std::shared_ptr<const std::string> payload;
        std::uint8_t opcode;
    };

    void OnAccepted(beast::error_code ec);
    // SocketPoller::Client: the socket became readable, writable or broken.
    void OnReady(std::uint32_t events) override;
    void ReadAvailable();
    // WsFrameHandler: what the reader makes of the client's frames.
    void OnMessage(std::uint8_t opcode, std::string_view payload) override;
    void OnPing(std::string_view payload) override;
    void OnPeerClose(std::uint16_t code) override;
    void OnProtocolFault(std::uint16_t code, const char* reason) override;
    void Fail(std::uint16_t code, const char* reason);
    void Lost();

    void Queue(std::shared_ptr<const std::string> payload, std::uint8_t opcode);
    void QueueClose(std::uint16_t code, std::string_view reason);
    void DropUnsent();
    void DropSlow();
    void Unqueued(std::size_t payloadBytes);
    void ScheduleWrite();
    void Advance(std::size_t written);

    void ArmKeepAlive();
    void OnTick(beast::error_code ec);
    void CloseSocket();
    void Finish(bool clean);

    bool open() const { return fd_ >= 0; }

    std::unique_ptr<websocket::stream<beast::tcp_stream>> handshake_;  // only during the upgrade
    int fd_ = -1;  // the socket once upgraded, in the poller's set until closed
    RealtimeTimer timer_;  // keep-alive and the hello deadline while open, then the close deadline
    Transport& transport_;
    Metrics& metrics_;      // both outlive the transport (see Transport)
    BufferBudget& budget_;

    WsReader reader_;  // what the socket gave that is not handled yet

    std::vector<Out> queue_;
    std::size_t head_ = 0;        // first entry not yet completely written
    std::size_t headWritten_ = 0;  // bytes of that entry (header and payload) already written
    std::size_t queuedBytes_ = 0;
    std::vector<iovec> iov_;               // the write being made
    std::string heads_;                    // its frame headers

    bool opened_ = false;
    bool writeScheduled_ = false;
    bool waitingWritable_ = false;  // the socket's send buffer is full; its next EPOLLOUT writes
    bool peerHungUp_ = false;       // the peer's end is shut: read on to its end, short reads or not
    bool closing_ = false;       // our close frame is queued; nothing more is sent or served
    bool closeWritten_ = false;  // ... and it has left
    bool peerClosed_ = false;    // the peer's close frame arrived
    bool failed_ = false;        // the peer broke the protocol; its input is ignored
    bool finished_ = false;      // the hub was told the connection is over
    bool pingOut_ = false;       // a keep-alive ping went out since the peer last sent
    TimerClock::time_point lastReceived_{};
    TimerClock::time_point openedAt_{};
};

}  // namespace ludo::server
