#include "services/net/NetworkThread.h"

namespace ludo::net {

NetworkThread::NetworkThread(Deliver deliver)
    : deliver_(std::move(deliver)),
      work_(boost::asio::make_work_guard(io_)),
      thread_([this] { io_.run(); }) {}

NetworkThread::~NetworkThread() {
    work_.reset();
    io_.stop();
    thread_.join();
}

}  // namespace ludo::net
