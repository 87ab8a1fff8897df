#include "server/net/WsReader.h"

#include <algorithm>
#include <cstring>

#include "server/core/Json.h"

namespace ludo::server {

namespace {
constexpr std::size_t kReadBufferBytes = 1024;
}

char* WsReader::space() {
    if (size_ == capacity_) {
        // Full with the start of one frame: that frame is larger (its size passed the message
        // limit when its header came).
        const std::size_t grown = std::max<std::size_t>(capacity_ * 2, kReadBufferBytes);
        auto bigger = std::make_unique<char[]>(grown);
        if (size_ > 0) std::memcpy(bigger.get(), buffer_.get(), size_);
        buffer_ = std::move(bigger);
        capacity_ = grown;
    }
    return buffer_.get() + size_;
}

void WsReader::Received(std::size_t n, WsFrameHandler& handler) {
    const bool filled = size_ + n == capacity_;
    size_ += n;
    if (done_) {
        size_ = 0;
    } else {
        Consume(handler);
    }
    // Idle connections should not keep the memory of their largest message.
    if (!filled && capacity_ > kReadBufferBytes && size_ <= kReadBufferBytes / 2) {
        auto smaller = std::make_unique<char[]>(kReadBufferBytes);
        if (size_ > 0) std::memcpy(smaller.get(), buffer_.get(), size_);
        buffer_ = std::move(smaller);
        capacity_ = kReadBufferBytes;
    }
}

void WsReader::Consume(WsFrameHandler& handler) {
    char* buf = buffer_.get();
    const std::size_t len = size_;
    std::size_t pos = 0;
    while (pos < len && !done_) {
        ws::FrameHeader h;
        const auto parsed = ws::ParseHeader(std::string_view(buf + pos, len - pos), ws::From::kClient, h);
        if (parsed == ws::ParseResult::kIncomplete) break;
        if (parsed == ws::ParseResult::kProtocolError) return Fault(ws::kProtocolError, "protocol error", handler);
        const bool control = (h.opcode & 0x08) != 0;
        // Refused on the header, before the body arrives.
        if (!control && message_.size() + h.length > maxMessageBytes_) return Fault(ws::kTooBig, "message too big", handler);
        if (len - pos - h.headerBytes < h.length) break;
        char* payload = buf + pos + h.headerBytes;
        const auto payloadSize = static_cast<std::size_t>(h.length);
        ws::Unmask(payload, payloadSize, h.mask);
        pos += h.headerBytes + payloadSize;
        OnFrame(h, std::string_view(payload, payloadSize), handler);
    }
    if (done_) {
        size_ = 0;
        return;
    }
    if (pos > 0 && pos < len) std::memmove(buf, buf + pos, len - pos);
    size_ = len - pos;
}

void WsReader::OnFrame(const ws::FrameHeader& h, std::string_view payload, WsFrameHandler& handler) {
    switch (h.opcode) {
        case ws::kText:
        case ws::kBinary:
            if (inMessage_) return Fault(ws::kProtocolError, "a fragmented message is unfinished", handler);
            if (h.fin) return handler.OnMessage(h.opcode, payload);
            inMessage_ = true;
            messageOpcode_ = h.opcode;
            message_.assign(payload);
            return;
        case ws::kContinuation: {
            if (!inMessage_) return Fault(ws::kProtocolError, "continuation without a message", handler);
            message_.append(payload);
            if (!h.fin) return;
            inMessage_ = false;
            const std::string whole = std::move(message_);
            message_.clear();
            message_.shrink_to_fit();
            return handler.OnMessage(messageOpcode_, whole);
        }
        case ws::kPing: return handler.OnPing(payload);
        case ws::kPong: return;  // arrival alone shows the peer is there
        case ws::kClose: {
            std::uint16_t code = ws::kNoStatus;
            if (payload.size() == 1) return Fault(ws::kProtocolError, "bad close frame", handler);
            if (payload.size() >= 2) {
                code = static_cast<std::uint16_t>((static_cast<std::uint8_t>(payload[0]) << 8) |
                                                  static_cast<std::uint8_t>(payload[1]));
                if (!ws::ValidCloseCode(code)) return Fault(ws::kProtocolError, "bad close code", handler);
                // The reason is text: bytes that are not UTF-8 break the frame.
                if (!IsValidUtf8(payload.substr(2))) return Fault(ws::kBadPayload, "close reason is not UTF-8", handler);
            }
            done_ = true;
            return handler.OnPeerClose(code);
        }
        default: return Fault(ws::kProtocolError, "protocol error", handler);
    }
}

void WsReader::Fault(std::uint16_t code, const char* reason, WsFrameHandler& handler) {
    done_ = true;
    handler.OnProtocolFault(code, reason);
}

}  // namespace ludo::server
