#include "services/net/RealtimeClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <utility>  // Asio 1.74 needs std::exchange declared before its coroutine headers

namespace ludo::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

struct RealtimeClient::Impl {
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    websocket::stream<tcp::socket> ws{io};
    beast::flat_buffer buffer;
    std::deque<std::shared_ptr<const std::string>> out;
    bool closing = false;
};

RealtimeClient::RealtimeClient() : impl_(std::make_unique<Impl>()) {}

RealtimeClient::~RealtimeClient() {
    if (thread_.joinable()) {
        Drop();
        impl_->work.reset();
        thread_.join();
    }
}

bool RealtimeClient::Connect(const std::string& host, std::uint16_t port, std::string* error) {
    beast::error_code ec;
    impl_->ws.next_layer().connect(tcp::endpoint(asio::ip::make_address(host, ec), port), ec);
    if (!ec) impl_->ws.handshake(host, "/v1/realtime", ec);
    if (ec) {
        if (error) *error = ec.message();
        closed_ = true;
        return false;
    }
    impl_->ws.text(true);
    impl_->work.emplace(impl_->io.get_executor());
    thread_ = std::thread([this] {
        ReadLoop();
        impl_->io.run();
    });
    return true;
}

void RealtimeClient::ReadLoop() {
    impl_->ws.async_read(impl_->buffer, [this](beast::error_code ec, std::size_t) {
        if (ec) {
            closeCode_ = impl_->ws.reason().code;
            closed_ = true;
            impl_->work.reset();
            cv_.notify_all();
            return;
        }
        auto text = beast::buffers_to_string(impl_->buffer.data());
        impl_->buffer.consume(impl_->buffer.size());
        Json j = Json::parse(text, nullptr, false);
        if (j.is_object() && j.contains("rs") && j["rs"].is_number_integer()) {
            auto rs = j["rs"].get<std::int64_t>();
            if (rs > lastRs_) lastRs_ = rs;
        }
        {
            std::lock_guard lock(mutex_);
            inbox_.push_back(std::move(j));
        }
        cv_.notify_all();
        ReadLoop();
    });
}

void RealtimeClient::Send(const Json& message) {
    SendText(message.dump());
}

void RealtimeClient::SendText(const std::string& text) {
    auto frame = std::make_shared<const std::string>(text);
    asio::post(impl_->io, [this, frame] {
        if (closed_ || impl_->closing) return;
        impl_->out.push_back(frame);
        if (impl_->out.size() > 1) return;
        DoWrite();
    });
}

void RealtimeClient::DoWrite() {
    impl_->ws.async_write(asio::buffer(*impl_->out.front()),
                          [this](beast::error_code ec, std::size_t) {
                              if (ec) {
                                  impl_->out.clear();
                                  return;
                              }
                              impl_->out.pop_front();
                              if (!impl_->out.empty()) DoWrite();
                          });
}

std::optional<Json> RealtimeClient::Next(std::chrono::milliseconds timeout) {
    return WaitFor([](const Json&) { return true; }, timeout);
}

std::optional<Json> RealtimeClient::WaitFor(const std::function<bool(const Json&)>& match,
                                            std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t scanned = 0;
    for (;;) {
        for (; scanned < inbox_.size(); ++scanned) {
            if (match(inbox_[scanned])) {
                Json j = std::move(inbox_[scanned]);
                inbox_.erase(inbox_.begin() + static_cast<std::ptrdiff_t>(scanned));
                return j;
            }
        }
        if (closed_ && scanned >= inbox_.size()) return std::nullopt;
        if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && scanned >= inbox_.size())
            return std::nullopt;
    }
}

std::optional<Json> RealtimeClient::WaitType(const std::string& type,
                                             std::chrono::milliseconds timeout) {
    return WaitFor([&](const Json& j) { return j.is_object() && j.value("t", "") == type; },
                   timeout);
}

std::optional<Json> RealtimeClient::Hello(
    const std::string& token, const std::string& version, double backgroundTimeout,
    const std::optional<std::pair<std::string, std::int64_t>>& resume) {
    Json hello = {{"t", "hello"},
                  {"token", token},
                  {"version", version},
                  {"background_timeout", backgroundTimeout}};
    if (resume) hello["resume"] = {{"token", resume->first}, {"last_rs", resume->second}};
    Send(hello);
    return WaitFor(
        [](const Json& j) {
            auto t = j.value("t", "");
            return t == "welcome" || t == "resumed" || t == "resume_failed" || t == "error";
        },
        std::chrono::seconds(10));
}

void RealtimeClient::Close() {
    asio::post(impl_->io, [this] {
        if (closed_ || impl_->closing) return;
        impl_->closing = true;
        impl_->ws.async_close(websocket::close_code::normal, [](beast::error_code) {});
    });
}

void RealtimeClient::Drop() {
    asio::post(impl_->io, [this] {
        beast::error_code ec;
        impl_->ws.next_layer().shutdown(tcp::socket::shutdown_both, ec);
        impl_->ws.next_layer().close(ec);
    });
}

std::size_t RealtimeClient::queued() const {
    std::lock_guard lock(mutex_);
    return inbox_.size();
}

}  // namespace ludo::net
