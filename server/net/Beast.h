#pragma once

// Short names for the Boost.Beast and Asio namespaces used by the server's sessions.
#include <utility>  // Asio 1.74 needs std::exchange declared before its coroutine headers
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace ludo::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
}  // namespace ludo::server
