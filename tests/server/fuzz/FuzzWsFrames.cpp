// The WebSocket framing as the session reads it: the bytes of one connection, delivered in
// pieces of a size the input chooses, must give exactly the frames they give delivered at once;
// no message passes the limit, and nothing comes after the stream ended.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "server/net/WsReader.h"
#include "tests/server/fuzz/FuzzSupport.h"

using namespace ludo;
using namespace ludo::server;

namespace {

constexpr std::size_t kMaxMessage = 2048;

struct Recorder final : WsFrameHandler {
    std::string dump;
    bool ended = false;
    void Event(const std::string& e) {
        if (ended) fuzz::Broken("a frame after the stream ended", dump);
        dump += e + "\n";
    }
    void OnMessage(std::uint8_t opcode, std::string_view payload) override {
        if (payload.size() > kMaxMessage) fuzz::Broken("a message over the limit");
        Event("message " + std::to_string(opcode) + " " + std::string(payload));
    }
    void OnPing(std::string_view payload) override {
        if (payload.size() > ws::kMaxControlPayload) fuzz::Broken("an oversize ping");
        Event("ping " + std::string(payload));
    }
    void OnPeerClose(std::uint16_t code) override {
        Event("close " + std::to_string(code));
        ended = true;
    }
    void OnProtocolFault(std::uint16_t code, const char*) override {
        Event("fault " + std::to_string(code));
        ended = true;
    }
};

std::string Run(std::string_view bytes, std::size_t piece) {
    WsReader reader(kMaxMessage);
    Recorder r;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min({piece, bytes.size() - at, reader.spaceSize()});
        std::memcpy(reader.space(), bytes.data() + at, n);
        reader.Received(n, r);
        at += n;
    }
    return r.dump;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string whole = Run(bytes, bytes.size() + 1);
    if (Run(bytes, piece) != whole) fuzz::Broken("frames depend on how the bytes arrived", whole);
    return 0;
}
