#include "server/net/SocketPoller.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace ludo::server {

namespace {

// Sockets handled per round; more ready ones wait for the next, after the write pass.
constexpr int kEventsPerRound = 256;

}  // namespace

SocketPoller::SocketPoller(asio::io_context& io) : io_(io), waiter_(io) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw std::runtime_error("epoll_create1 failed");
    waiter_.assign(epoll_);
}

SocketPoller::~SocketPoller() {
    beast::error_code ignored;
    waiter_.close(ignored);  // closes the set too
}

bool SocketPoller::Add(int fd, std::shared_ptr<Client> client) {
    if (fd < 0) return false;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.fd = fd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) return false;
    if (clients_.size() <= static_cast<std::size_t>(fd)) clients_.resize(static_cast<std::size_t>(fd) + 1);
    clients_[static_cast<std::size_t>(fd)] = std::move(client);
    Arm();
    return true;
}

void SocketPoller::Remove(int fd) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= clients_.size() || !clients_[static_cast<std::size_t>(fd)]) return;
    epoll_event ev{};
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, &ev);
    retired_.push_back(std::move(clients_[static_cast<std::size_t>(fd)]));
    // Released once the caller (and the round it may be in) has returned.
    if (!roundPosted_) {
        roundPosted_ = true;
        asio::post(io_, [this] { Round(); });
    }
}

void SocketPoller::Again(int fd) {
    again_.push_back(fd);
    if (!roundPosted_) {
        roundPosted_ = true;
        asio::post(io_, [this] { Round(); });
    }
}

void SocketPoller::Arm() {
    if (armed_ || roundPosted_) return;
    armed_ = true;
    // One epoll_ctl of the io_context's own set per round, not one per socket read.
    waiter_.async_wait(asio::posix::stream_descriptor::wait_read, [this](beast::error_code ec) {
        armed_ = false;
        if (ec) return;
        if (!roundPosted_) Round();
    });
}

void SocketPoller::Round() {
    roundPosted_ = false;
    auto call = [this](int fd, std::uint32_t events) {
        if (fd < 0 || static_cast<std::size_t>(fd) >= clients_.size()) return;
        // Held for the call: a client that removes itself stays alive until it returns.
        if (auto client = clients_[static_cast<std::size_t>(fd)]) client->OnReady(events);
    };
    retry_.swap(again_);
    for (int fd : retry_) call(fd, EPOLLIN);
    retry_.clear();
    std::array<epoll_event, kEventsPerRound> events;
    const int n = ::epoll_wait(epoll_, events.data(), kEventsPerRound, 0);
    for (int i = 0; i < n; ++i) call(events[static_cast<std::size_t>(i)].data.fd, events[static_cast<std::size_t>(i)].events);
    retired_.clear();
    if (n == kEventsPerRound || !again_.empty()) {
        // More is ready: the next round follows the handlers (the write pass) this one queued.
        if (!roundPosted_) {
            roundPosted_ = true;
            asio::post(io_, [this] { Round(); });
        }
        return;
    }
    Arm();
}

}  // namespace ludo::server
