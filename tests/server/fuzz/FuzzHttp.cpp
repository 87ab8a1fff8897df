// The HTTP request path: bytes as a client sends them are parsed with the server's limits,
// routed, validated and answered by the real backend on an in-memory database. Every answer
// must be a known status with a JSON body (HTML for the sign-in pages), never a failure of the
// server itself (500).
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/net/Beast.h"
#include "server/net/HttpSession.h"
#include "tests/server/fuzz/FuzzSupport.h"

using namespace ludo;
using namespace ludo::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Backend backend;
    std::string text(reinterpret_cast<const char*>(data), size);
    // "$TOKEN" stands for the session of the fuzz account, so that inputs reach the handlers
    // behind the session check.
    for (auto at = text.find("$TOKEN"); at != std::string::npos; at = text.find("$TOKEN", at))
        text.replace(at, 6, backend.token());

    http::request_parser<http::string_body> parser;
    parser.body_limit(128 * 1024);
    parser.header_limit(8 * 1024);
    parser.eager(true);
    beast::error_code ec;
    for (std::size_t used = 0; used < text.size() && !parser.is_done();) {
        const std::size_t n = parser.put(asio::buffer(text.data() + used, text.size() - used), ec);
        used += n;
        if (ec == http::error::need_more && n > 0) ec = {};
        else if (ec) break;
    }
    if (ec == http::error::need_more) ec = {};
    if (!ec && !parser.is_done() && parser.got_some()) parser.put_eof(ec);
    if (ec || !parser.is_done()) return 0;
    HttpResponse r = backend.Handle(ToApiRequest(parser.release(), "198.51.100.7", "X-Country"));
    if (r.status == 500) fuzz::Broken("a request failed inside the server", text);
    if (r.status < 200 || r.status > 503) fuzz::Broken("an unknown status", std::to_string(r.status));
    if (r.contentType == "application/json") {
        const Json body = Json::parse(r.body, nullptr, false);
        if (!body.is_object()) fuzz::Broken("an answer that is not a JSON object", r.body);
        if (r.status >= 400 && !(body.contains("error") && body["error"].is_object()))
            fuzz::Broken("an error answer without an error object", r.body);
    }
    return 0;
}
