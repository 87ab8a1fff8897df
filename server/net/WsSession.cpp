#include "server/net/WsSession.h"

#include "server/net/Server.h"

namespace ludo::server {

WsSession::WsSession(tcp::socket socket, Server& server) : ws_(std::move(socket)), server_(server) {
    ++server_.metrics().wsConnections;
}

WsSession::~WsSession() { --server_.metrics().wsConnections; }

void WsSession::Run(http::request<http::string_body> upgrade) {
    const auto& cfg = server_.config();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(cfg.httpTimeoutSeconds);
    t.idle_timeout = std::chrono::seconds(cfg.wsIdleTimeoutSeconds);
    t.keep_alive_pings = true;
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(t);
    ws_.read_message_max(cfg.maxWsMessageBytes);
    ws_.auto_fragment(false);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "ludo-server"); }));
    ws_.async_accept(upgrade, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return;
        self->opened_ = true;
        self->server_.hub().Opened(self.get());
        self->DoRead();
    });
}

void WsSession::DoRead() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void WsSession::OnRead(beast::error_code ec) {
    if (ec) {
        if (ec == websocket::error::message_too_big) ++server_.metrics().wsBadFrames;
        // A normal close frame from the client means it left; anything else is a lost or paused
        // device that may come back within its time-out.
        bool clean = ec == websocket::error::closed && ws_.reason().code == websocket::close_code::normal;
        return Finish(clean);
    }
    if (!ws_.got_text()) {
        ++server_.metrics().wsBadFrames;
        buffer_.consume(buffer_.size());
        Close(websocket::close_code::unknown_data, "text frames only");
        return DoRead();
    }
    if (!closing_) {
        const auto data = buffer_.cdata();
        server_.hub().Received(this, std::string_view(static_cast<const char*>(data.data()), data.size()));
    }
    buffer_.consume(buffer_.size());
    // Idle connections should not keep the memory of their largest message.
    if (buffer_.capacity() > 4096) buffer_.shrink_to_fit();
    DoRead();
}

void WsSession::Send(std::shared_ptr<const std::string> frame) {
    if (closing_ || finished_) return;
    queuedBytes_ += frame->size();
    if (queuedBytes_ > server_.config().maxWsQueueBytes) {
        // The client reads slower than its room talks; holding more would only grow memory.
        Close(websocket::close_code::policy_error, "too slow");
        return;
    }
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) DoWrite();
}

void WsSession::DoWrite() {
    ws_.text(true);
    ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            self->queue_.clear();
            return;  // the read side reports the end of the connection
        }
        self->queuedBytes_ -= self->queue_.front()->size();
        self->queue_.pop_front();
        if (!self->queue_.empty()) return self->DoWrite();
        if (self->closing_) self->DoClose();
    });
}

void WsSession::Close(std::uint16_t code, const std::string& reason) {
    if (closing_ || finished_) return;
    closing_ = true;
    closeReason_.code = code;
    closeReason_.reason = reason;
    if (!opened_) return;
    if (queue_.empty()) return DoClose();
    // Frames not yet started are dropped; the one in flight gets a few seconds to finish, then
    // the socket goes, so a client that stopped reading cannot hold the session open.
    while (queue_.size() > 1) {
        queuedBytes_ -= queue_.back()->size();
        queue_.pop_back();
    }
    auto timer = std::make_shared<asio::steady_timer>(ws_.get_executor(), std::chrono::seconds(5));
    timer->async_wait([self = shared_from_this(), timer](beast::error_code ec) {
        if (ec || self->finished_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).socket().close(ignored);
    });
}

void WsSession::DoClose() {
    if (closeSent_) return;
    closeSent_ = true;
    ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) {});
}

void WsSession::Finish(bool clean) {
    if (finished_) return;
    finished_ = true;
    if (opened_) server_.hub().Closed(this, clean);
}

}  // namespace ludo::server
