#pragma once

#include <memory>

#include "server/core/Result.h"
#include "server/net/Beast.h"

namespace ludo::server {

class Transport;

// Accepts TCP connections and gives each to a new HTTP session.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, Transport& transport) : io_(io), acceptor_(io), transport_(transport) {}
    Status Bind(const tcp::endpoint& endpoint);
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    void Run() { DoAccept(); }
    void Close();

private:
    void DoAccept();
    asio::io_context& io_;
    tcp::acceptor acceptor_;
    Transport& transport_;
};

}  // namespace ludo::server
