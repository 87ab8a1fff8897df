#include "LoadClient.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "server/net/WsFrame.h"

namespace ludo::bench {

namespace ws = server::ws;

// Steady-clock time, useful just for differences. Sender and receiver are in one process, so their
// readings can be subtracted.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The "| 1" keeps the mask generator's state from being zero, a value its shifts and XORs could
// never leave.
LoadClient::LoadClient(asio::io_context& io, std::string userId)
    : handshake_(std::make_unique<websocket::stream<tcp::socket>>(io)),
      socket_(io),
      userId_(std::move(userId)),
      maskState_(std::hash<std::string>{}(userId_) | 1) {}

void LoadClient::Start(const tcp::endpoint& server, const std::string& roomToken, const std::string& roomKey,
                       std::function<void(bool)> ready) {
    auto self = shared_from_this();
    handshake_->next_layer().async_connect(server, [self, roomToken, roomKey, ready](beast::error_code ec) {
        if (ec) return ready(false);
        // Without this, Nagle's algorithm could hold back small frames and the wait would be
        // counted as latency.
        self->handshake_->next_layer().set_option(tcp::no_delay(true));
        self->handshake_->async_handshake("127.0.0.1", "/v1/realtime", [self, roomToken, roomKey, ready](beast::error_code ec2) {
            if (ec2) return ready(false);
            self->socket_ = std::move(self->handshake_->next_layer());
            // This code runs inside the completion of the stream's own handshake, so the stream is
            // destroyed in a later handler and not under its feet.
            asio::post(self->socket_.get_executor(), [self] { self->handshake_.reset(); });
            beast::error_code ignored;
            // Makes write_some in Flush return would_block when the socket is full. A blocking
            // write would stall the other clients on this thread.
            self->socket_.non_blocking(true, ignored);
            // Installed before hello goes out and reading starts, so the reply finds it in place.
            self->onSetup_ = [self, roomKey, ready](std::string_view welcome) {
                if (welcome.find("\"welcome\"") == std::string_view::npos) return ready(false);
                if (roomKey.empty()) return ready(true);
                self->onSetup_ = [ready](std::string_view joined) {
                    ready(joined.find("\"joined\"") != std::string_view::npos);
                };
                // The key is both the filter and the property of a newly made room, so the room
                // the first client opens matches the later ones. It is pasted in unescaped and
                // must hold no quotes or backslashes.
                self->SendText(R"({"t":"join_random","expected":{"m":")" + roomKey +
                               R"("},"create_if_none":{"max_players":4,"props":{"m":")" + roomKey + R"("}}})");
            };
            self->SendText(R"({"t":"hello","version":"1.4","token":")" + roomToken + R"("})");
            self->DoRead();
        });
    });
}

void LoadClient::StartHello(const tcp::endpoint& server, const std::string& roomToken, const std::string& helloFields,
                            std::function<void(std::string_view)> ready) {
    auto self = shared_from_this();
    handshake_->next_layer().async_connect(server, [self, roomToken, helloFields, ready](beast::error_code ec) {
        if (ec) return ready("");
        self->handshake_->next_layer().set_option(tcp::no_delay(true));
        self->handshake_->async_handshake("127.0.0.1", "/v1/realtime", [self, roomToken, helloFields, ready](beast::error_code ec2) {
            if (ec2) return ready("");
            self->socket_ = std::move(self->handshake_->next_layer());
            asio::post(self->socket_.get_executor(), [self] { self->handshake_.reset(); });
            beast::error_code ignored;
            self->socket_.non_blocking(true, ignored);
            self->onSetup_ = [ready](std::string_view answer) { ready(answer); };
            self->SendText(R"({"t":"hello","version":"1.4","token":")" + roomToken + "\"" + helloFields + "}");
            self->DoRead();
        });
    });
}

// sent grows even when the client is closed and the frame is discarded. The bench loop that sends
// until sent reaches its target depends on this to end.
void LoadClient::SendEvent() {
    ++sent;
    SendText(R"({"t":"event","code":175,"content":")" + std::to_string(NowNs()) + ";" + userId_ + R"("})");
}

void LoadClient::SendText(std::string_view text) { SendFrame(ws::kText, text); }

void LoadClient::SendFrame(std::uint8_t opcode, std::string_view payload) {
    if (closed_) return;
    // Masks need not be strong here; the server only checks that frames are masked.
    maskState_ ^= maskState_ << 13;
    maskState_ ^= maskState_ >> 7;
    maskState_ ^= maskState_ << 17;
    std::array<std::uint8_t, 4> mask{};
    std::memcpy(mask.data(), &maskState_, mask.size());
    char head[ws::kMaxHeaderBytes];
    const std::size_t n = ws::EncodeHeader(opcode, payload.size(), head, &mask);
    // out_ may still hold earlier frames, so the start of this one is noted and only its payload
    // is masked. Masking is an XOR, which is why Unmask also applies it.
    const std::size_t at = out_.size();
    out_.append(head, n);
    out_.append(payload);
    ws::Unmask(out_.data() + at + n, payload.size(), mask);
    Flush();
}

// Writes at once if it can. While a wait is pending it returns immediately, and the new bytes go
// out when that wait completes.
void LoadClient::Flush() {
    if (waitingWritable_ || closed_ || out_.empty()) return;
    beast::error_code ec;
    std::size_t n = socket_.write_some(asio::buffer(out_), ec);
    // A full socket is not a failure: it counts as zero bytes written, and the code below waits
    // for room.
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
        n = 0;
        ec = {};
    }
    if (ec) {
        closed_ = true;
        return;
    }
    out_.erase(0, n);
    if (out_.empty()) return;
    waitingWritable_ = true;
    socket_.async_wait(tcp::socket::wait_write, [self = shared_from_this()](beast::error_code wec) {
        // Cleared first, or the Flush below would return at its own guard and the queue would stay
        // stuck.
        self->waitingWritable_ = false;
        if (!wec) self->Flush();
    });
}

void LoadClient::DoRead() {
    // Keeps at least 1024 bytes free: the buffer starts at 4096, and with 3100 of them in use it
    // doubles to 8192. Resizing is possible here because no read is pending.
    if (in_.size() - inSize_ < 1024) in_.resize(std::max<std::size_t>(in_.size() * 2, 4096));
    socket_.async_read_some(asio::buffer(in_.data() + inSize_, in_.size() - inSize_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t got) {
                                if (ec) {
                                    self->closed_ = true;
                                    return;
                                }
                                self->inSize_ += got;
                                std::size_t pos = 0;
                                for (;;) {
                                    ws::FrameHeader h;
                                    const std::string_view rest(self->in_.data() + pos, self->inSize_ - pos);
                                    const auto r = ws::ParseHeader(rest, ws::From::kServer, h);
                                    if (r == ws::ParseResult::kIncomplete) break;
                                    if (r == ws::ParseResult::kProtocolError) return self->Drop();
                                    // The payload has not fully arrived, so the frame stays in the
                                    // buffer for the next read. Subtracting the header, not adding
                                    // it to a 64-bit length, avoids overflow.
                                    if (rest.size() - h.headerBytes < h.length) break;
                                    // A view into in_, valid until the memmove below, so handlers
                                    // must finish with it before they return.
                                    const std::string_view payload = rest.substr(h.headerBytes, static_cast<std::size_t>(h.length));
                                    pos += h.headerBytes + payload.size();
                                    if (h.opcode == ws::kText) self->OnText(payload);
                                    if (h.opcode == ws::kPing) self->SendFrame(ws::kPong, payload);
                                    if (h.opcode == ws::kClose) return self->Drop();
                                }
                                // Moves an unfinished frame to the front once the whole frames are
                                // handled, so the next read continues it.
                                if (pos > 0) {
                                    std::memmove(self->in_.data(), self->in_.data() + pos, self->inSize_ - pos);
                                    self->inSize_ -= pos;
                                }
                                self->DoRead();
                            });
}

void LoadClient::OnText(std::string_view text) {
    if (onSetup_) {
        // The callback may set the next one.
        auto step = std::move(onSetup_);
        onSetup_ = nullptr;
        return step(text);
    }
    if (onText) return onText(text);
    static constexpr std::string_view kContent = R"("content":")";
    if (auto pos = text.find(kContent); pos != std::string_view::npos && onLatency) {
        std::int64_t sentNs = std::strtoll(text.data() + pos + kContent.size(), nullptr, 10);
        if (sentNs > 0) onLatency(NowNs() - sentNs);
    }
}

// Closes the socket without a WebSocket close frame. The pending read is cancelled, and its
// handler then lets go of its shared pointer.
void LoadClient::Drop() {
    closed_ = true;
    beast::error_code ec;
    socket_.close(ec);
}

}  // namespace ludo::bench
