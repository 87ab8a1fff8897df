// Every realtime message, against the real room service: the input is a script of messages
// from four connections (each line: a connection digit, then the message; "0!" closes
// connection 0 abruptly, "0." cleanly, "0+" opens it again, "0h" says a valid hello, "9h" one
// whose session has ended). No message may make a handler fail, and everything the hub sends
// must be a JSON object.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/server/fuzz/FuzzSupport.h"

using namespace ludo;
using namespace ludo::server;

namespace {
constexpr int kConnections = 4;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Rooms rooms(kConnections + 1);
    std::array<std::unique_ptr<fuzz::Connection>, kConnections> conns;
    auto open = [&](int i) {
        if (conns[static_cast<std::size_t>(i)]) return;
        conns[static_cast<std::size_t>(i)] = std::make_unique<fuzz::Connection>();
        rooms.hub().Opened(conns[static_cast<std::size_t>(i)].get());
    };
    auto close = [&](int i, bool clean) {
        auto& c = conns[static_cast<std::size_t>(i)];
        if (!c) return;
        rooms.hub().Closed(c.get(), clean);
        c.reset();
    };
    for (int i = 0; i < kConnections; ++i) open(i);

    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (std::size_t at = 0; at < script.size() && lines < 200; ++lines) {
        auto end = script.find('\n', at);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view line = script.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const int i = static_cast<unsigned char>(line[0]) % kConnections;
        const std::string_view rest = line.substr(1);
        if (rest == "!" || rest == ".") {
            close(i, rest == ".");
            continue;
        }
        if (rest == "+") {
            open(i);
            continue;
        }
        open(i);
        auto* c = conns[static_cast<std::size_t>(i)].get();
        std::string text(rest);
        if (rest == "h" || rest == "9h") {
            const int account = rest == "h" ? i : kConnections;  // the last token's session has ended
            text = Json{{"t", "hello"}, {"token", rooms.RoomToken(account)}, {"version", "1.4"}, {"background_timeout", 5}}.dump();
        }
        rooms.hub().Received(c, text);
        rooms.io().poll();
        if (c->closed) close(i, false);
    }
    for (auto& c : conns) {
        if (!c) continue;
        for (const auto& frame : c->sent) {
            if (!Json::parse(*frame, nullptr, false).is_object()) fuzz::Broken("the hub sent a frame that is not JSON", *frame);
        }
    }
    if (rooms.metrics().handlerErrors.load() != 0) fuzz::Broken("a realtime handler failed");
    for (int i = 0; i < kConnections; ++i) close(i, i % 2 == 0);
    rooms.io().poll();
    return 0;
}
