#include "server/net/WsSession.h"

#include <algorithm>
#include <cstring>

#include <spdlog/spdlog.h>

#include "server/net/Transport.h"

namespace ludo::server {

namespace {

// One gathered write carries at most this many frames (two buffers each); what queues up
// meanwhile goes in the next.
constexpr std::size_t kFramesPerWrite = 32;
constexpr auto kCloseDeadline = std::chrono::seconds(5);
// Past the server's budget for buffered output, a connection holding more than this unsent is
// the one that goes.
constexpr std::size_t kBacklogBytes = 64 * 1024;

}  // namespace

WsSession::WsSession(tcp::socket socket, Transport& transport)
    : handshake_(std::make_unique<websocket::stream<beast::tcp_stream>>(std::move(socket))),
      socket_(handshake_->get_executor()),
      timer_(handshake_->get_executor()),
      transport_(transport),
      metrics_(transport.metrics()),
      budget_(transport.budget()),
      reader_(transport.config().maxWsMessageBytes) {
    ++metrics_.wsConnections;
}

WsSession::~WsSession() {
    --metrics_.wsConnections;
    budget_.queued -= queuedBytes_;
}

void WsSession::Run(http::request<http::string_body> upgrade) {
    const auto& cfg = transport_.config();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(cfg.httpTimeoutSeconds);
    t.idle_timeout = websocket::stream_base::none();
    t.keep_alive_pings = false;
    beast::get_lowest_layer(*handshake_).expires_never();
    handshake_->set_option(t);
    handshake_->set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "ludo-server"); }));
    handshake_->async_accept(upgrade, [self = shared_from_this()](beast::error_code ec) { self->OnAccepted(ec); });
}

void WsSession::OnAccepted(beast::error_code ec) {
    if (!ec) socket_ = beast::get_lowest_layer(*handshake_).release_socket();
    // The upgrade's stream is done with; it goes once its own handler has returned.
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->handshake_.reset(); });
    if (ec) return;
    socket_.non_blocking(true, ec);
    if (ec || closing_) return CloseSocket();
    opened_ = true;
    lastReceived_ = openedAt_ = TimerClock::now();
    transport_.hub().Opened(this);
    ArmKeepAlive();
    DoRead();
    // The upgrade finished after the server began to stop: this one goes too.
    if (transport_.stopping()) Close(ws::kGoingAway, "server shutting down");
}

// ---- reading ----

void WsSession::DoRead() {
    char* at = reader_.space();
    socket_.async_read_some(asio::buffer(at, reader_.spaceSize()),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
}

void WsSession::OnRead(beast::error_code ec, std::size_t bytes) {
    if (ec) return Lost();
    lastReceived_ = TimerClock::now();
    reader_.Received(bytes, *this);
    DoRead();
}

void WsSession::OnPing(std::string_view payload) {
    if (!closing_) Queue(std::make_shared<const std::string>(payload), ws::kPong);
}

void WsSession::OnMessage(std::uint8_t opcode, std::string_view payload) {
    if (closing_) return;  // once our close is on its way, nothing more is served
    if (opcode != ws::kText) {
        ++metrics_.wsBadFrames;
        return Close(ws::kUnknownData, "text frames only");
    }
    transport_.hub().Received(this, payload);
}

void WsSession::OnPeerClose(std::uint16_t code) {
    peerClosed_ = true;
    // A normal close from the client means it left; anything else is a lost or paused device
    // that may come back within its time-out.
    Finish(code == ws::kNormal);
    if (!closing_) {
        closing_ = true;
        DropUnsent();
        QueueClose(code, "");  // the answer repeats the peer's code
        timer_.expires_after(kCloseDeadline);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->CloseSocket();
        });
    } else if (closeWritten_) {
        CloseSocket();
    }
}

void WsSession::OnProtocolFault(std::uint16_t code, const char* reason) { Fail(code, reason); }

void WsSession::Fail(std::uint16_t code, const char* reason) {
    ++transport_.metrics().wsBadFrames;
    failed_ = true;
    if (!closing_) {
        closing_ = true;
        DropUnsent();
        QueueClose(code, reason);
        timer_.expires_after(kCloseDeadline);
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->CloseSocket();
        });
    } else if (closeWritten_) {
        CloseSocket();
    }
}

void WsSession::Lost() {
    Finish(false);
    CloseSocket();
}

// ---- writing ----

void WsSession::Send(std::shared_ptr<const std::string> frame) {
    if (closing_ || finished_) return;
    // The server as a whole holds too much for clients: the connections that read slowest go.
    if (budget_.Over() && queuedBytes_ > kBacklogBytes) return DropSlow();
    Queue(std::move(frame), ws::kText);
}

void WsSession::DropSlow() {
    // A close frame would only wait behind what the client does not read: the connection is
    // cut as a lost one (its seat may still be resumed), and reads stop with it.
    ++transport_.metrics().wsSlowDropped;
    DropUnsent();
    Finish(false);
    CloseSocket();
}

void WsSession::Close(std::uint16_t code, const std::string& reason) {
    if (closing_ || finished_) return;
    closing_ = true;
    if (!opened_) return;
    // What is queued still goes first; a client that stopped reading loses the socket at the
    // deadline instead of holding the session open.
    QueueClose(code, reason);
    timer_.expires_after(kCloseDeadline);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->CloseSocket();
    });
}

void WsSession::Queue(std::shared_ptr<const std::string> payload, std::uint8_t opcode) {
    // One budget for everything the connection has not taken yet: room messages, pongs, pings.
    // A client that sends pings and never reads fills it with pongs and goes like a slow reader.
    // A close frame is always taken: it is small, and ends the queue.
    if (opcode != ws::kClose && queuedBytes_ + payload->size() + ws::kMaxHeaderBytes > transport_.config().maxWsQueueBytes)
        return DropSlow();
    const std::size_t bytes = payload->size() + ws::kMaxHeaderBytes;
    queuedBytes_ += bytes;
    budget_.queued += bytes;
    queue_.push_back({std::move(payload), opcode});
    ScheduleWrite();
}

void WsSession::QueueClose(std::uint16_t code, std::string_view reason) {
    Queue(std::make_shared<const std::string>(code == ws::kNoStatus ? std::string() : ws::ClosePayload(code, reason)),
          ws::kClose);
}

void WsSession::DropUnsent() {
    // The frame partly written must be finished, or the stream would break.
    const std::size_t keep = std::min(queue_.size(), head_ + (headWritten_ > 0 ? 1 : 0));
    for (std::size_t i = keep; i < queue_.size(); ++i) Unqueued(queue_[i].payload->size());
    queue_.resize(keep);
}

void WsSession::ScheduleWrite() {
    if (writeScheduled_ || waitingWritable_ || !socket_.is_open()) return;
    // The write is made once the handlers already waiting have run, so the frames the rooms
    // queue for this connection in the meantime leave together.
    writeScheduled_ = true;
    transport_.DeferWrite(shared_from_this());
}

void WsSession::Flush() {
    writeScheduled_ = false;
    // Written here, without an asynchronous operation, while the kernel takes it all; only a
    // full send buffer (a slow reader) waits for the socket to become writable.
    while (head_ < queue_.size() && !waitingWritable_ && socket_.is_open()) {
        const std::size_t count = std::min(queue_.size() - head_, kFramesPerWrite);
        heads_.resize(count * ws::kMaxHeaderBytes);
        iov_.clear();
        std::size_t skip = headWritten_, total = 0;
        auto add = [&](const char* data, std::size_t size) {
            if (skip >= size) {
                skip -= size;
                return;
            }
            iov_.emplace_back(data + skip, size - skip);
            total += size - skip;
            skip = 0;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const Out& o = queue_[head_ + i];
            char* head = heads_.data() + i * ws::kMaxHeaderBytes;
            add(head, ws::EncodeHeader(o.opcode, o.payload->size(), head));
            add(o.payload->data(), o.payload->size());
        }
        beast::error_code ec;
        std::size_t written = socket_.write_some(std::span<const asio::const_buffer>(iov_), ec);
        ++transport_.metrics().wsWrites;
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            written = 0;
            ec = {};
        }
        // The read side sees the end of the connection too and reports it.
        if (ec) return CloseSocket();
        Advance(written);
        // Both close frames have crossed (or the peer broke the protocol): the connection is done.
        if (closeWritten_ && (peerClosed_ || failed_)) return CloseSocket();
        if (written < total) {
            waitingWritable_ = true;
            socket_.async_wait(tcp::socket::wait_write, [self = shared_from_this()](beast::error_code wec) {
                self->waitingWritable_ = false;
                if (!wec) self->Flush();
            });
        }
    }
    if (head_ == queue_.size()) {
        queue_.clear();
        head_ = 0;
        if (queue_.capacity() > 256) queue_.shrink_to_fit();
    } else if (head_ >= 64 && head_ * 2 >= queue_.size()) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

void WsSession::Advance(std::size_t written) {
    while (head_ < queue_.size()) {
        Out& o = queue_[head_];
        char head[ws::kMaxHeaderBytes];
        const std::size_t size = ws::EncodeHeader(o.opcode, o.payload->size(), head) + o.payload->size();
        if (written < size - headWritten_) {
            headWritten_ += written;
            return;
        }
        written -= size - headWritten_;
        headWritten_ = 0;
        Unqueued(o.payload->size());
        if (o.opcode == ws::kClose) closeWritten_ = true;
        o.payload.reset();
        ++head_;
        ++transport_.metrics().wsFramesSent;
    }
}

void WsSession::Unqueued(std::size_t payloadBytes) {
    const std::size_t bytes = payloadBytes + ws::kMaxHeaderBytes;
    queuedBytes_ -= bytes;
    budget_.queued -= bytes;
}

// ---- keep-alive and the end ----

void WsSession::ArmKeepAlive() {
    const int idle = transport_.config().wsIdleTimeoutSeconds;
    using Steady = TimerClock;
    auto due = Steady::time_point::max();
    // Half the idle time without a byte brings a ping; the whole of it, and the device counts
    // as gone.
    if (idle > 0) {
        const auto half = std::chrono::milliseconds(idle * 500);
        due = lastReceived_ + (pingOut_ ? 2 * half : half);
    }
    // A connection that has not said hello has a deadline of its own, whatever it sends.
    if (!authenticated && transport_.config().helloTimeoutSeconds > 0)
        due = std::min(due, openedAt_ + std::chrono::seconds(transport_.config().helloTimeoutSeconds));
    if (due == Steady::time_point::max()) return;
    timer_.expires_at(std::max(due, Steady::now()));
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) { self->OnTick(ec); });
}

void WsSession::OnTick(beast::error_code ec) {
    if (ec || closing_ || !socket_.is_open()) return;
    const auto now = TimerClock::now();
    if (!authenticated && transport_.config().helloTimeoutSeconds > 0 &&
        now - openedAt_ >= std::chrono::seconds(transport_.config().helloTimeoutSeconds)) {
        ++transport_.metrics().wsHelloTimeouts;
        return Close(ws::kPolicyError, "no hello in time");
    }
    if (transport_.config().wsIdleTimeoutSeconds <= 0) return ArmKeepAlive();
    const auto half = std::chrono::milliseconds(transport_.config().wsIdleTimeoutSeconds * 500);
    const auto silence = now - lastReceived_;
    if (silence >= 2 * half) return Lost();
    if (silence < half) {
        pingOut_ = false;
    } else if (!pingOut_) {
        pingOut_ = true;
        static const auto empty = std::make_shared<const std::string>();
        Queue(empty, ws::kPing);
    }
    ArmKeepAlive();
}

void WsSession::CloseSocket() {
    if (!socket_.is_open()) return;
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    timer_.cancel();
}

void WsSession::Finish(bool clean) {
    if (finished_) return;
    finished_ = true;
    if (opened_) transport_.hub().Closed(this, clean);
}

}  // namespace ludo::server
