#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/net/WsFrame.h"

namespace ludo::server {

// What a session makes of a client's frames.
class WsFrameHandler {
public:
    virtual ~WsFrameHandler() = default;
    // A whole message, its fragments put together.
    virtual void OnMessage(std::uint8_t opcode, std::string_view payload) = 0;
    virtual void OnPing(std::string_view payload) = 0;
    // A valid close frame: its code (kNoStatus when it had none). Nothing more is read.
    virtual void OnPeerClose(std::uint16_t code) = 0;
    // The client broke the protocol; `code` is what the close frame must say. Nothing more is read.
    virtual void OnProtocolFault(std::uint16_t code, const char* reason) = 0;
};

// The read side of the session's own framing, without a socket: bytes go in as they arrive, in
// any pieces, and frames come out to a handler. A frame whose header announces more than
// `maxMessageBytes` (with what the message holds already) is refused before its body arrives;
// the buffer holds at most the start of one frame between reads, grows only for a large frame
// and shrinks again after it.
class WsReader {
public:
    explicit WsReader(std::size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

    // Where the next bytes go, and how many fit (never 0).
    char* space();
    std::size_t spaceSize() const { return capacity_ - size_; }
    // `n` bytes were put at space(): every whole frame among them goes to `handler` in order.
    void Received(std::size_t n, WsFrameHandler& handler);
    // A close frame or a fault ended the stream; later bytes are dropped.
    bool done() const { return done_; }

private:
    void Consume(WsFrameHandler& handler);
    void OnFrame(const ws::FrameHeader& h, std::string_view payload, WsFrameHandler& handler);
    void Fault(std::uint16_t code, const char* reason, WsFrameHandler& handler);

    std::size_t maxMessageBytes_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::string message_;  // a fragmented message being put together
    std::uint8_t messageOpcode_ = 0;
    bool inMessage_ = false;
    bool done_ = false;
};

}  // namespace ludo::server
