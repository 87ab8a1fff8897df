#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ludo::server {

// The WebSocket frame layout (RFC 6455, section 5) as the server speaks it after the upgrade:
// frames from clients are masked and checked here; frames to clients are unmasked, so their
// bytes are a short header followed by the payload as it stands and may be written in one
// gathered write with other frames. The load client speaks the other side with the same code.
namespace ws {

enum Opcode : std::uint8_t {
    kContinuation = 0x0,
    kText = 0x1,
    kBinary = 0x2,
    kClose = 0x8,
    kPing = 0x9,
    kPong = 0xA,
};

// Close codes the server sends.
enum CloseCode : std::uint16_t {
    kNormal = 1000,
    kGoingAway = 1001,
    kProtocolError = 1002,
    kUnknownData = 1003,
    kNoStatus = 1005,
    kBadPayload = 1007,
    kPolicyError = 1008,
    kTooBig = 1009,
};

constexpr std::size_t kMaxHeaderBytes = 14;
constexpr std::size_t kMaxControlPayload = 125;

struct FrameHeader {
    bool fin = false;
    std::uint8_t opcode = 0;
    std::uint64_t length = 0;
    std::array<std::uint8_t, 4> mask{};
    std::size_t headerBytes = 0;
};

enum class ParseResult { kIncomplete, kFrame, kProtocolError };

// Who sent the frames being read: a client's frames are masked, a server's are not.
enum class From { kClient, kServer };

// Reads the header of one frame from the front of `data`. kIncomplete: more bytes are needed
// for the header (the payload is not looked at). kProtocolError: reserved bits or opcodes,
// masking that does not fit the sender, a fragmented or oversize control frame, or a length
// that is not in its shortest form.
ParseResult ParseHeader(std::string_view data, From from, FrameHeader& header);

// Applies or undoes a client's masking in place.
void Unmask(char* data, std::size_t size, const std::array<std::uint8_t, 4>& mask);

// Writes the header of a final frame carrying `payloadSize` bytes into `out` and returns its
// length (2, 4 or 10; 4 more with a mask). Servers send unmasked frames; clients pass a mask,
// which the payload must then be put through.
std::size_t EncodeHeader(std::uint8_t opcode, std::size_t payloadSize, char* out,
                         const std::array<std::uint8_t, 4>* mask = nullptr);

// A whole server frame (header and payload), for control frames.
std::string EncodeFrame(std::uint8_t opcode, std::string_view payload);

// The payload of a close frame: the code, then as much of the reason as a control frame holds.
std::string ClosePayload(std::uint16_t code, std::string_view reason);

// Whether a peer may send this code in a close frame.
bool ValidCloseCode(std::uint16_t code);

}  // namespace ws
}  // namespace ludo::server
