#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/backend/Api.h"
#include "server/realtime/Hub.h"
#include "server/store/SqlStore.h"

namespace ludo::fuzz {

// Ends the run as a crash, so that libFuzzer keeps the input: a property every input must keep
// was broken.
[[noreturn]] void Broken(const char* what, std::string_view detail = {});

// The real backend on a private in-memory SQLite database, with the limits that would hide
// paths switched off and the cheapest password hash: what the HTTP target runs requests on.
// It holds one account with a session, whose token replaces "$TOKEN" in an input.
class Backend {
public:
    Backend();
    server::HttpResponse Handle(server::HttpRequest request);
    const std::string& token() const { return token_; }

private:
    void Reset();

    server::ServerConfig config_;
    server::SystemClock clock_;
    server::Metrics metrics_;
    std::unique_ptr<server::SqlStore> store_;
    std::unique_ptr<server::RealtimeSink> sink_;
    std::unique_ptr<server::Api> api_;
    std::string token_;
    int handled_ = 0;
};

// A stand-in connection that keeps what the hub sends it.
struct Connection final : server::RealtimeConnection {
    std::vector<std::shared_ptr<const std::string>> sent;
    bool closed = false;
    std::uint16_t closeCode = 0;
    void Send(std::shared_ptr<const std::string> frame) override {
        if (!closed) sent.push_back(std::move(frame));
    }
    void Close(std::uint16_t code, const std::string&) override {
        closed = true;
        closeCode = code;
    }
};

// The real room service with stand-in connections and a storage stand-in that answers at
// once; `accounts` room tokens signed with the hub's key.
class Rooms {
public:
    explicit Rooms(int accounts);
    ~Rooms();
    server::Hub& hub() { return *hub_; }
    boost::asio::io_context& io() { return io_; }
    server::Metrics& metrics() { return metrics_; }
    const std::string& RoomToken(int account) const { return tokens_.at(static_cast<std::size_t>(account)); }

private:
    server::ServerConfig config_;
    server::SystemClock clock_;
    server::Metrics metrics_;
    server::BufferBudget budget_;
    boost::asio::io_context io_;
    std::unique_ptr<server::RealtimeStore> store_;
    std::unique_ptr<server::Hub> hub_;
    std::vector<std::string> tokens_;
};

}  // namespace ludo::fuzz
