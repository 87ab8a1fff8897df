#include "server/net/Listener.h"

#include <spdlog/spdlog.h>

#include "server/net/HttpSession.h"
#include "server/net/Transport.h"

namespace ludo::server {

Status Listener::Bind(const tcp::endpoint& endpoint) {
    beast::error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    // Each step runs only if the ones before it succeeded, so ec still holds the first failure
    // when the message is built. Address reuse lets a restarted server bind while old connections
    // linger in TIME_WAIT.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return Error{500, "listen_failed", "cannot listen on " + endpoint.address().to_string() + ":" +
                                                   std::to_string(endpoint.port()) + ": " + ec.message()};
    return Ok();
}

void Listener::Close() {
    beast::error_code ec;
    acceptor_.close(ec);
}

void Listener::DoAccept() {
    acceptor_.async_accept(io_, [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted) return;  // closed for shutdown
            spdlog::warn("accept failed error={}", ec.message());
            // Out of descriptors and the like: try again shortly rather than spin.
            auto timer = std::make_shared<asio::steady_timer>(self->io_, std::chrono::milliseconds(50));
            timer->async_wait([self, timer](beast::error_code) {
                if (self->acceptor_.is_open()) self->DoAccept();
            });
            return;
        }
        // Every connection starts as HTTP; realtime ones are counted apart once upgraded.
        auto& m = self->transport_.metrics();
        if (static_cast<std::size_t>(m.httpConnections.load()) >= self->transport_.config().maxHttpConnections) {
            ++m.connectionsRefused;
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            // Room events are small and must leave at once, not wait to be coalesced.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpSession>(std::move(socket), self->transport_)->Run();
        }
        self->DoAccept();
    });
}

}  // namespace ludo::server
