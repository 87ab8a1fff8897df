/*
 * Turns raw bytes into WebSocket frame headers and back, and builds small whole frames. A reader
 * calls ParseHeader on the front of its buffer, waits until headerBytes + length bytes have
 * arrived, then passes the payload through Unmask with the parsed mask. A writer puts the bytes
 * from EncodeHeader in front of the payload. Nothing is kept between calls, so buffering and
 * joining fragments are left to the caller.
 */
#include "server/net/WsFrame.h"

#include <cstring>

namespace ludo::server::ws {

namespace {

// Where char is signed, a byte of 0x80 or more would be negative and spoil the shifts and ORs that
// build lengths. The caller checks the index.
std::uint8_t Byte(std::string_view data, std::size_t i) { return static_cast<std::uint8_t>(data[i]); }

}  // namespace

// Fields of `h` are filled along the way, so they are complete only when kFrame is returned.
ParseResult ParseHeader(std::string_view data, From from, FrameHeader& h) {
    if (data.size() < 2) return ParseResult::kIncomplete;
    const std::uint8_t b0 = Byte(data, 0), b1 = Byte(data, 1);
    h.fin = (b0 & 0x80) != 0;
    h.opcode = b0 & 0x0F;
    // No extension was negotiated, so the reserved bits must be clear.
    if ((b0 & 0x70) != 0) return ParseResult::kProtocolError;
    switch (h.opcode) {
        case kContinuation:
        case kText:
        case kBinary:
        case kClose:
        case kPing:
        case kPong: break;
        default: return ParseResult::kProtocolError;
    }
    const bool masked = (b1 & 0x80) != 0;
    if (masked != (from == From::kClient)) return ParseResult::kProtocolError;  // clients mask, servers do not
    const bool control = (h.opcode & 0x08) != 0;
    std::size_t at = 2;
    std::uint64_t len = b1 & 0x7F;
    if (len == 126) {
        if (data.size() < 4) return ParseResult::kIncomplete;
        len = (std::uint64_t{Byte(data, 2)} << 8) | Byte(data, 3);
        // The bytes 0x01 0x2C give 300; 0x00 0x7D would give 125, which fits the seven-bit field
        // and is refused.
        if (len < 126) return ParseResult::kProtocolError;
        at = 4;
    } else if (len == 127) {
        if (data.size() < 10) return ParseResult::kIncomplete;
        len = 0;
        for (std::size_t i = 2; i < 10; ++i) len = (len << 8) | Byte(data, i);
        if (len <= 0xFFFF || (len >> 63) != 0) return ParseResult::kProtocolError;
        at = 10;
    }
    // Checked after the length is decoded, so an extended length on a control frame is refused
    // here too.
    if (control && (!h.fin || len > kMaxControlPayload)) return ParseResult::kProtocolError;
    h.mask = {};
    if (masked) {
        if (data.size() < at + 4) return ParseResult::kIncomplete;
        for (std::size_t i = 0; i < 4; ++i) h.mask[i] = Byte(data, at + i);
        at += 4;
    }
    // Not compared with the bytes present; the caller must bound it before buffering.
    h.length = len;
    h.headerBytes = at;
    return ParseResult::kFrame;
}

void Unmask(char* data, std::size_t size, const std::array<std::uint8_t, 4>& mask) {
    // Eight bytes at a time: room messages are short, but lists and properties are not.
    std::uint64_t wide = 0;
    for (std::size_t i = 0; i < 8; ++i) wide |= std::uint64_t{mask[i % 4]} << (8 * i);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t chunk;
        // memcpy because `data` may have any alignment.
        std::memcpy(&chunk, data + i, 8);
        chunk ^= wide;
        std::memcpy(data + i, &chunk, 8);
    }
    // `i` is a multiple of 8 here, so the mask stays in step: of 13 bytes, the last five take mask
    // bytes 0, 1, 2, 3, 0.
    for (; i < size; ++i) data[i] = static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ mask[i % 4]);
}

// `out` needs room for up to kMaxHeaderBytes: 2 + 8 + 4 = 14.
std::size_t EncodeHeader(std::uint8_t opcode, std::size_t payloadSize, char* out,
                         const std::array<std::uint8_t, 4>* mask) {
    out[0] = static_cast<char>(0x80 | opcode);
    const char maskBit = mask ? static_cast<char>(0x80) : 0;
    std::size_t n;
    if (payloadSize < 126) {
        out[1] = static_cast<char>(maskBit | static_cast<char>(payloadSize));
        n = 2;
    } else if (payloadSize <= 0xFFFF) {
        out[1] = static_cast<char>(maskBit | 126);
        out[2] = static_cast<char>(payloadSize >> 8);
        out[3] = static_cast<char>(payloadSize & 0xFF);
        n = 4;
    } else {
        out[1] = static_cast<char>(maskBit | 127);
        const auto len = static_cast<std::uint64_t>(payloadSize);
        // Most significant byte first, as ParseHeader reads it.
        for (std::size_t i = 0; i < 8; ++i) out[2 + i] = static_cast<char>((len >> (8 * (7 - i))) & 0xFF);
        n = 10;
    }
    if (mask) {
        for (std::size_t i = 0; i < 4; ++i) out[n + i] = static_cast<char>((*mask)[i]);
        n += 4;
    }
    return n;
}

std::string EncodeFrame(std::uint8_t opcode, std::string_view payload) {
    char head[kMaxHeaderBytes];
    const std::size_t n = EncodeHeader(opcode, payload.size(), head);
    std::string frame(head, n);
    frame.append(payload);
    return frame;
}

std::string ClosePayload(std::uint16_t code, std::string_view reason) {
    std::string p;
    p.push_back(static_cast<char>(code >> 8));
    p.push_back(static_cast<char>(code & 0xFF));
    // The code takes two of the 125 bytes, leaving 123 for the reason.
    p.append(reason.substr(0, kMaxControlPayload - 2));
    return p;
}

bool ValidCloseCode(std::uint16_t code) {
    if (code >= 3000 && code <= 4999) return true;
    // 1005 is refused: it stands for a close frame without a code and is never sent.
    switch (code) {
        case 1000:
        case 1001:
        case 1002:
        case 1003:
        case 1007:
        case 1008:
        case 1009:
        case 1010:
        case 1011: return true;
        default: return false;
    }
}

}  // namespace ludo::server::ws
