#include "server/net/WsSession.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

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
// Reads of one socket per round of the poller: a client that keeps its socket full is read in
// shares, so that the other sockets of the round are not held up.
constexpr int kReadsPerRound = 8;

}  // namespace

WsSession::WsSession(tcp::socket socket, Transport& transport)
    : handshake_(std::make_unique<websocket::stream<beast::tcp_stream>>(std::move(socket))),
      timer_(handshake_->get_executor()),
      transport_(transport),
      metrics_(transport.metrics()),
      budget_(transport.budget()),
      reader_(transport.config().maxWsMessageBytes) {
    ++metrics_.wsConnections;
}

WsSession::~WsSession() {
    // Only when the transport itself goes with its poller (shutdown): nothing else is told.
    if (fd_ >= 0) ::close(fd_);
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
    // The socket leaves Asio's reactor for the poller's set.
    if (!ec) {
        tcp::socket socket = beast::get_lowest_layer(*handshake_).release_socket();
        const int fd = socket.release(ec);
        if (!ec) fd_ = fd;
    }
    // The upgrade's stream is done with; it goes once its own handler has returned.
    asio::post(timer_.get_executor(), [self = shared_from_this()] { self->handshake_.reset(); });
    if (ec || !open()) return;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) < 0 || closing_ ||
        !transport_.poller().Add(fd_, shared_from_this())) {
        ::close(std::exchange(fd_, -1));
        return;
    }
    opened_ = true;
    lastReceived_ = openedAt_ = TimerClock::now();
    transport_.hub().Opened(this);
    ArmKeepAlive();
    // The upgrade finished after the server began to stop: this one goes too.
    if (transport_.stopping()) Close(ws::kGoingAway, "server shutting down");
}

// ---- reading ----

void WsSession::OnReady(std::uint32_t events) {
    // Bytes and the peer's end often come in one edge; the end is not announced again.
    if (events & (EPOLLERR | EPOLLHUP | EPOLLRDHUP)) peerHungUp_ = true;
    if (events & (EPOLLIN | EPOLLERR | EPOLLHUP | EPOLLRDHUP)) ReadAvailable();
    if (open() && waitingWritable_ && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        waitingWritable_ = false;
        Flush();
    }
}

void WsSession::ReadAvailable() {
    // Until a read comes back short: the socket is then drained, and the next bytes bring the
    // next event (edge-triggered). Reads go on after our close frame, to see the peer's.
    for (int reads = 0; reads < kReadsPerRound && open();) {
        char* at = reader_.space();
        const std::size_t room = reader_.spaceSize();
        const ssize_t n = ::recv(fd_, at, room, 0);
        if (n > 0) {
            lastReceived_ = TimerClock::now();
            reader_.Received(static_cast<std::size_t>(n), *this);
            if (static_cast<std::size_t>(n) < room && !peerHungUp_) return;
            ++reads;
            continue;
        }
        if (n == 0) return Lost();
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return Lost();
    }
    if (open()) transport_.poller().Again(fd_);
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
    if (writeScheduled_ || waitingWritable_ || !open()) return;
    // The write is made once the handlers already waiting have run, so the frames the rooms
    // queue for this connection in the meantime leave together.
    writeScheduled_ = true;
    transport_.DeferWrite(shared_from_this());
}

void WsSession::Flush() {
    writeScheduled_ = false;
    // Written here, without an asynchronous operation, while the kernel takes it all; only a
    // full send buffer (a slow reader) waits for the socket to become writable.
    while (head_ < queue_.size() && !waitingWritable_ && open()) {
        const std::size_t count = std::min(queue_.size() - head_, kFramesPerWrite);
        heads_.resize(count * ws::kMaxHeaderBytes);
        iov_.clear();
        std::size_t skip = headWritten_, total = 0;
        auto add = [&](const char* data, std::size_t size) {
            if (skip >= size) {
                skip -= size;
                return;
            }
            iov_.push_back({const_cast<char*>(data + skip), size - skip});
            total += size - skip;
            skip = 0;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const Out& o = queue_[head_ + i];
            char* head = heads_.data() + i * ws::kMaxHeaderBytes;
            add(head, ws::EncodeHeader(o.opcode, o.payload->size(), head));
            add(o.payload->data(), o.payload->size());
        }
        msghdr msg{};
        msg.msg_iov = iov_.data();
        msg.msg_iovlen = iov_.size();
        const ssize_t sent = ::sendmsg(fd_, &msg, MSG_NOSIGNAL);
        ++transport_.metrics().wsWrites;
        std::size_t written = 0;
        if (sent >= 0) {
            written = static_cast<std::size_t>(sent);
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return CloseSocket();  // the hub hears of it as of a lost connection
        }
        Advance(written);
        // Both close frames have crossed (or the peer broke the protocol): the connection is done.
        if (closeWritten_ && (peerClosed_ || failed_)) return CloseSocket();
        // The kernel took less: it reports EPOLLOUT once the peer has read enough.
        if (written < total) waitingWritable_ = true;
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
    if (ec || closing_ || !open()) return;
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
    if (!open()) return;
    const int fd = std::exchange(fd_, -1);
    transport_.poller().Remove(fd);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    waitingWritable_ = false;
    timer_.cancel();
    // With the socket the reading ends: the hub hears of a connection it was not told about as
    // of a lost one, once the caller's own work is done.
    if (opened_ && !finished_) asio::post(timer_.get_executor(), [self = shared_from_this()] { self->Finish(false); });
}

void WsSession::Finish(bool clean) {
    if (finished_) return;
    finished_ = true;
    if (opened_) transport_.hub().Closed(this, clean);
}

}  // namespace ludo::server
