#include "LoadClient.h"

#include <chrono>
#include <cstdlib>

namespace ludo::bench {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LoadClient::Start(const tcp::endpoint& server, const std::string& roomToken, const std::string& roomKey,
                       std::function<void(bool)> ready) {
    auto self = shared_from_this();
    beast::get_lowest_layer(ws_).async_connect(server, [self, roomToken, roomKey, ready](beast::error_code ec) {
        if (ec) return ready(false);
        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
        self->ws_.async_handshake("127.0.0.1", "/v1/realtime", [self, roomToken, roomKey, ready](beast::error_code ec2) {
            if (ec2) return ready(false);
            self->ws_.text(true);
            self->Write(std::make_shared<const std::string>(
                R"({"t":"hello","version":"1.4","token":")" + roomToken + R"("})"));
            self->Read([self, roomKey, ready](const std::string& welcome) {
                if (welcome.find("\"welcome\"") == std::string::npos) return ready(false);
                if (roomKey.empty()) {
                    self->ReadLoop();
                    return ready(true);
                }
                self->Write(std::make_shared<const std::string>(
                    R"({"t":"join_random","expected":{"m":")" + roomKey + R"("},"create_if_none":{"max_players":4,"props":{"m":")" +
                    roomKey + R"("}}})"));
                self->Read([self, ready](const std::string& joined) {
                    bool ok = joined.find("\"joined\"") != std::string::npos;
                    if (ok) self->ReadLoop();
                    ready(ok);
                });
            });
        });
    });
}

void LoadClient::Read(std::function<void(const std::string&)> then) {
    ws_.async_read(buffer_, [self = shared_from_this(), then](beast::error_code ec, std::size_t) {
        if (ec) return then("");
        std::string text = beast::buffers_to_string(self->buffer_.data());
        self->buffer_.consume(self->buffer_.size());
        then(text);
    });
}

void LoadClient::ReadLoop() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return;
        auto data = self->buffer_.cdata();
        std::string_view text(static_cast<const char*>(data.data()), data.size());
        static constexpr std::string_view kContent = R"("content":")";
        if (auto pos = text.find(kContent); pos != std::string_view::npos && self->onLatency) {
            std::int64_t sentNs = std::strtoll(text.data() + pos + kContent.size(), nullptr, 10);
            if (sentNs > 0) self->onLatency(NowNs() - sentNs);
        }
        self->buffer_.consume(self->buffer_.size());
        self->ReadLoop();
    });
}

void LoadClient::SendEvent() {
    ++sent;
    Write(std::make_shared<const std::string>(R"({"t":"event","code":175,"content":")" + std::to_string(NowNs()) +
                                              ";" + userId_ + R"("})"));
}

void LoadClient::Write(std::shared_ptr<const std::string> frame) {
    queue_.push_back(std::move(frame));
    if (!writing_) DoWrite();
}

void LoadClient::DoWrite() {
    writing_ = true;
    auto frame = queue_.front();
    ws_.async_write(asio::buffer(*frame), [self = shared_from_this(), frame](beast::error_code ec, std::size_t) {
        self->queue_.erase(self->queue_.begin());
        if (ec || self->queue_.empty()) {
            self->writing_ = false;
            return;
        }
        self->DoWrite();
    });
}

void LoadClient::Drop() {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
}

}  // namespace ludo::bench
