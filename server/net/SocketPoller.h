#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "server/net/Beast.h"

namespace ludo::server {

// Readiness of the realtime sockets, on the network thread: one edge-triggered epoll set of
// their own, itself waited for by the io_context as one descriptor. A socket is read only when
// the kernel said it holds bytes, and until a read comes back short: no read is tried on an
// empty socket, as every Asio read started after the previous one completed does (half of all
// reads under room traffic), and no operation is queued per read. Each round of the set hands
// every ready socket its events, then gives the io_context back its turn (the write pass, the
// timers, HTTP), so that what one round's reads queue leaves in one write pass.
class SocketPoller {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // `events` as epoll gives them (EPOLLIN, EPOLLOUT, EPOLLERR, EPOLLHUP, EPOLLRDHUP).
        virtual void OnReady(std::uint32_t events) = 0;
    };

    explicit SocketPoller(asio::io_context& io);
    ~SocketPoller();
    SocketPoller(const SocketPoller&) = delete;
    SocketPoller& operator=(const SocketPoller&) = delete;

    // Watches `fd` for reading and writing until Remove; the poller keeps `client` alive
    // meanwhile. False when the set refuses it (out of memory or descriptors).
    bool Add(int fd, std::shared_ptr<Client> client);
    // Before the descriptor is closed. The client is let go once the round that may still
    // name it has ended, never inside the caller's own call.
    void Remove(int fd);
    // A client that stopped reading before its socket was drained (its share of one round)
    // is handed EPOLLIN again in the next round: edge-triggered, the kernel would not repeat it.
    void Again(int fd);

private:
    void Arm();
    void Round();

    asio::io_context& io_;
    int epoll_ = -1;
    asio::posix::stream_descriptor waiter_;  // the set's own descriptor, in the io_context
    std::vector<std::shared_ptr<Client>> clients_;  // by descriptor
    std::vector<std::shared_ptr<Client>> retired_;  // removed; released after the round
    std::vector<int> again_, retry_;
    bool roundPosted_ = false;
    bool armed_ = false;
};

}  // namespace ludo::server
