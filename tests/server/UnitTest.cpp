// Small pieces of the server that need no sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "server/auth/Crypto.h"
#include "server/auth/SignedToken.h"
#include "server/cluster/RedisClient.h"
#include "server/core/Json.h"
#include "server/core/RateLimiter.h"
#include "server/net/WsFrame.h"
#include "server/net/WsReader.h"
#include "server/realtime/RoomEvents.h"
#include "server/store/Migrations.h"
#include "server/store/SqliteConnection.h"

namespace ludo::server {
namespace {

// The first check passes with every argument right, so each later refusal comes from the one thing
// changed: the key, the audience, the time or the token text.
TEST(SignedToken, RejectsTamperingWrongAudienceAndExpiry) {
    ASSERT_TRUE(InitCrypto());
    Json claims = {{"aud", "realtime"}, {"sub", "A1B2"}, {"exp", 2000}};
    std::string token = SignToken(claims, "key-1");
    ASSERT_TRUE(VerifyToken(token, "key-1", "realtime", 1000).ok());
    EXPECT_FALSE(VerifyToken(token, "key-2", "realtime", 1000).ok());
    EXPECT_FALSE(VerifyToken(token, "key-1", "idp:apple", 1000).ok());
    // The expiry moment itself is already too late: a token with exp 2000 passes at 1000 and is
    // refused at exactly 2000.
    EXPECT_FALSE(VerifyToken(token, "key-1", "realtime", 2000).ok());
    std::string other = SignToken({{"aud", "realtime"}, {"sub", "EVIL"}, {"exp", 2000}}, "key-1");
    // Joins the EVIL token up to its first dot to the good token from its dot onwards. Both halves
    // were made with key-1, so only a check that ties one half to the other can refuse the result.
    std::string spliced = other.substr(0, other.find('.')) + token.substr(token.find('.'));
    EXPECT_FALSE(VerifyToken(spliced, "key-1", "realtime", 1000).ok());
}

TEST(Passwords, Argon2idHashesVerifyOnlyTheirPassword) {
    ASSERT_TRUE(InitCrypto());
    auto hash = HashPassword("correct horse", MinimumPasswordCost());
    ASSERT_TRUE(hash.ok());
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // The stored text must name its algorithm.
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(VerifyPassword(*hash, "correct horse"));
    EXPECT_FALSE(VerifyPassword(*hash, "correct horsE"));
    // An empty stored hash must give a plain false, whatever the password.
    EXPECT_FALSE(VerifyPassword("", "anything"));
    EXPECT_NE(HashToken("a"), HashToken("b"));
}

TEST(TokenBucket, RefillsAtItsRate) {
    TokenBucket b(2, 3);  // 2 per second, burst 3
    int taken = 0;
    // Ten calls at the same instant get no refill, so only the burst of 3 succeeds. Each true adds
    // 1 to the sum.
    for (int i = 0; i < 10; ++i) taken += b.Take(1000);
    EXPECT_EQ(taken, 3);
    // 100 ms at 2 per second earns 0.2 of a token, too little to take. The refused call must not
    // throw that fraction away: the 0.8 earned by 1500 completes the token taken there.
    EXPECT_FALSE(b.Take(1100));
    EXPECT_TRUE(b.Take(1500));  // one token after half a second
    EXPECT_FALSE(b.Take(1500));
}

TEST(RoomEvents, SenderFieldIsTheOneReceiversRead) {
    struct Case {
        int code;
        Json content;
        std::optional<std::string> problem;
    };
    // The sender here is "ME", and which field must hold it depends on the code: the second for
    // 50, the first for 172 and 177. For 175 it is the second field, not the last, so "a;b;ME" is
    // forged because "b" stands there. "ME;Name;YOU" passes because the later YOU is not the
    // sender field. Code 179 wants a number, and 5000000000 is beyond the 32-bit range; 173 takes
    // null but not 1.
    const std::vector<Case> cases = {
        {50, "6;ME", std::nullopt},          {50, "6;YOU", "forged_sender"},
        {51, "2;ME;5", std::nullopt},        {51, "2;ME", std::nullopt},
        {52, "1;3", std::nullopt},           {172, "ME", std::nullopt},
        {172, "ME;x", std::nullopt},         {175, "a;b;ME", "forged_sender"},
        {175, "hi;ME", std::nullopt},        {177, "ME;Name;YOU", std::nullopt},
        {179, 0, std::nullopt},              {179, 5000000000LL, "invalid_content"},
        {173, nullptr, std::nullopt},        {173, 1, "invalid_content"},
        {0, nullptr, "unknown_event_code"},  {255, nullptr, "unknown_event_code"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckEvent(c.code, c.content, "ME"), c.problem) << c.code << c.content.dump();
}

TEST(RoomEvents, EverydayEventsAreReadWithoutADocumentAndExactlyAsTheParserReadsThem) {
    struct Case {
        std::string text;
        bool plain;
    };
    const std::vector<Case> cases = {
        {R"({"t":"event","code":175,"content":"hi;ME"})", true},
        {R"( { "content" : "6;ME" , "code" : 50 , "t" : "event" } )", true},
        {R"({"t":"event","code":179,"content":0})", true},
        {R"({"t":"event","code":179,"content":-12})", true},
        {R"({"t":"event","code":171,"content":null})", true},
        {R"({"t":"event","code":174})", true},
        {R"({"t":"event","code":175,"content":""})", true},
        {R"({"t":"event","code":50,"content":"6;ME","seq":7})", true},
        {R"({"seq" : 99999999999, "t":"event","code":174})", true},
        // The general way: anything the scanner does not read exactly.
        {R"({"t":"event","code":175,"content":"a\"b;ME"})", false},
        {R"({"t":"event","code":175,"content":"\u0041;ME"})", false},
        {"{\"t\":\"event\",\"code\":175,\"content\":\"\xC3\xBC;ME\"}", false},
        {R"({"t":"event","code":175,"content":"x","rid":3})", false},
        {R"({"t":"event","code":174,"seq":0})", false},
        {R"({"t":"event","code":174,"seq":-3})", false},
        {R"({"t":"event","code":174,"seq":1.5})", false},
        {R"({"t":"event","code":174,"seq":"4"})", false},
        {R"({"t":"event","code":174,"seq":100000000000})", false},
        {R"({"t":"event","code":174,"seq":1,"seq":2})", false},
        {R"({"t":"event","code":175,"code":50})", false},
        {R"({"t":"event","code":17.5})", false},
        {R"({"t":"event","code":1e2})", false},
        {R"({"t":"event","code":0175})", false},
        {R"({"t":"event","code":-0})", false},
        {R"({"t":"event","code":99999999999999})", false},
        {R"({"t":"event","code":"175"})", false},
        {R"({"t":"event","code":175,"content":true})", false},
        {R"({"t":"event","code":175,"content":[1]})", false},
        {R"({"t":"event","code":175} x)", false},
        {R"({"t":"event","code":175,})", false},
        {R"({"t":"ping","code":175})", false},
        {R"({"code":175})", false},
        {R"({"t":"event","code":175)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        PlainEvent e;
        ASSERT_EQ(ScanPlainEvent(c.text, e), c.plain) << c.text;
        if (!c.plain) continue;
        const Json j = Json::parse(c.text);
        EXPECT_EQ(e.code, j["code"].get<std::int64_t>()) << c.text;
        EXPECT_EQ(e.seq, j.value("seq", std::int64_t{0})) << c.text;
        const Json content = j.value("content", Json(nullptr));
        const EventContent general = ContentOf(content);
        EXPECT_EQ(e.content.type, general.type) << c.text;
        EXPECT_EQ(e.content.text, general.text) << c.text;
        EXPECT_EQ(e.content.number, general.number) << c.text;
    }
}

TEST(RoomEvents, EventFramesAreWhatTheSerialiserWrites) {
    // The contents cover quotes, a backslash, a tab, non-ASCII text, number limits and null. The
    // "ber" literal stands apart because b and e are hex digits and would otherwise be read as
    // part of the \xBC escape.
    for (const Json& content : {Json("6;ME"), Json("say \"hi\"\\;ME"), Json("tab\there;ME"), Json("\xC3\xBC" "ber;ME"),
                                Json(0), Json(-7), Json(2147483647), Json(nullptr)}) {
        const Json frame = {{"t", "event"}, {"code", 175}, {"content", content}, {"actor", 3}, {"rs", 1234567890123LL}};
        // Compared as text, so key order, spacing and escapes must equal dump() byte for byte, not
        // just parse to the same values.
        EXPECT_EQ(EventFrameText(3, 175, ContentOf(content), 1234567890123LL), frame.dump()) << content.dump();
    }
}

TEST(WsFrame, HeadersAreReadAsTheirSenderMustWriteThem) {
    using namespace ws;
    const std::array<std::uint8_t, 4> mask{1, 2, 3, 4};
    // Every size class, masked (a client's) and not (a server's), read back in full and, cut
    // anywhere in the header, as incomplete.
    for (std::size_t size : {0u, 1u, 125u, 126u, 65535u, 65536u}) {
        for (From from : {From::kClient, From::kServer}) {
            char head[kMaxHeaderBytes];
            // The buffer receives the header alone. For size 126 from a client that is 2 bytes, a
            // 16-bit length and a 4-byte mask: n is 8.
            const std::size_t n = EncodeHeader(kText, size, head, from == From::kClient ? &mask : nullptr);
            FrameHeader h;
            // A whole header is enough for kFrame; the payload need not have arrived, as none is
            // passed here.
            ASSERT_EQ(ParseHeader(std::string_view(head, n), from, h), ParseResult::kFrame) << size;
            EXPECT_TRUE(h.fin);
            EXPECT_EQ(h.opcode, kText);
            EXPECT_EQ(h.length, size);
            EXPECT_EQ(h.headerBytes, n);
            if (from == From::kClient) {
                EXPECT_EQ(h.mask, mask);
            }
            for (std::size_t cut = 0; cut < n; ++cut)
                EXPECT_EQ(ParseHeader(std::string_view(head, cut), from, h), ParseResult::kIncomplete) << size << " " << cut;
            // The other side's masking is refused.
            const From other = from == From::kClient ? From::kServer : From::kClient;
            EXPECT_EQ(ParseHeader(std::string_view(head, n), other, h), ParseResult::kProtocolError) << size;
        }
    }
    struct Bad {
        std::string bytes;
        const char* why;
    };
    // Lengths are given explicitly because the bytes contain zeros, where a plain literal would
    // end. Each second byte has the mask bit 0x80 set, so a frame is refused for the reason named
    // and not for a missing mask. In \xFE\x00\x05 the 16-bit form carries 5, which fits the short
    // form.
    const std::vector<Bad> bad = {
        {std::string("\xC1\x80\0\0\0\0", 6), "reserved bit"},
        {std::string("\x83\x80\0\0\0\0", 6), "reserved opcode"},
        {std::string("\x09\x80\0\0\0\0", 6), "fragmented ping"},
        {std::string("\x89\xFE\x00\x7E\0\0\0\0", 8), "ping over 125 bytes"},
        {std::string("\x81\xFE\x00\x05\0\0\0\0", 8), "16-bit length for a short frame"},
        {std::string("\x81\xFF\0\0\0\0\0\0\xFF\xFF\0\0\0\0", 14), "64-bit length for a 16-bit one"},
        {std::string("\x81\xFF\x80\0\0\0\0\x01\0\0\0\0\0\0", 14), "length with the top bit"},
    };
    for (const auto& b : bad) {
        FrameHeader h;
        EXPECT_EQ(ParseHeader(b.bytes, From::kClient, h), ParseResult::kProtocolError) << b.why;
    }
}

TEST(WsFrame, MaskingIsItsOwnInverseAtEveryLengthAndCloseCodesAreChecked) {
    const std::array<std::uint8_t, 4> mask{0x12, 0x34, 0x56, 0x78};
    // Lengths 0 to 39 take in the empty text and every remainder after whole groups of four mask
    // bytes.
    for (std::size_t n = 0; n < 40; ++n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + i % 26));
        std::string masked = text;
        ws::Unmask(masked.data(), masked.size(), mask);
        // The casts to unsigned bytes matter: where char is signed, a masked byte above 127 would
        // turn negative and never equal the XOR result.
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(static_cast<std::uint8_t>(masked[i]), static_cast<std::uint8_t>(text[i]) ^ mask[i % 4]);
        ws::Unmask(masked.data(), masked.size(), mask);
        EXPECT_EQ(masked, text);
    }
    // The code comes first in network byte order: 1008 is 0x03F0, so 0x03 precedes 0xF0.
    EXPECT_EQ(ws::ClosePayload(1008, "too slow"), std::string("\x03\xF0too slow"));
    // Two code bytes and 200 reason bytes would make 202, over the control frame limit, so the
    // reason is cut to fit.
    EXPECT_EQ(ws::ClosePayload(1000, std::string(200, 'x')).size(), ws::kMaxControlPayload);
    for (std::uint16_t code : {1000, 1001, 1003, 1007, 1011, 3000, 4001, 4999}) EXPECT_TRUE(ws::ValidCloseCode(code)) << code;
    // 2999 and 5000 sit just outside the accepted range 3000 to 4999. Codes 1005, 1006 and 1015
    // only report a state locally and may not travel in a close frame.
    for (std::uint16_t code : {0, 999, 1004, 1005, 1006, 1015, 2999, 5000}) EXPECT_FALSE(ws::ValidCloseCode(code)) << code;
}

// The session's framing over an in-memory stream: what a client's bytes become, as a dump.
struct Recorder final : WsFrameHandler {
    std::string dump;
    void OnMessage(std::uint8_t opcode, std::string_view payload) override {
        dump += (opcode == ws::kText ? "text " : "binary ") + std::string(payload) + "\n";
    }
    void OnPing(std::string_view payload) override { dump += "ping " + std::string(payload) + "\n"; }
    void OnPeerClose(std::uint16_t code) override { dump += "close " + std::to_string(code) + "\n"; }
    void OnProtocolFault(std::uint16_t code, const char*) override { dump += "fault " + std::to_string(code) + "\n"; }
};

// One masked client frame.
std::string ClientFrame(std::uint8_t opcode, std::string payload, bool fin = true) {
    const std::array<std::uint8_t, 4> mask{0x37, 0xfa, 0x21, 0x3d};
    char head[ws::kMaxHeaderBytes];
    std::string frame(head, ws::EncodeHeader(opcode, payload.size(), head, &mask));
    if (!fin) frame[0] = static_cast<char>(frame[0] & 0x7f);
    ws::Unmask(payload.data(), payload.size(), mask);
    return frame + payload;
}

// Feeds `bytes` to a reader in pieces of `piece` bytes (as a socket might deliver them).
std::string Read(const std::string& bytes, std::size_t piece, std::size_t maxMessage = 4096) {
    WsReader reader(maxMessage);
    Recorder r;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min({piece, bytes.size() - at, reader.spaceSize()});
        std::memcpy(reader.space(), bytes.data() + at, n);
        reader.Received(n, r);
        at += n;
    }
    return r.dump;
}

TEST(WsReader, FramesComeOutTheSameHoweverTheBytesArrive) {
    const std::string big(3000, 'b');  // larger than the reader's first buffer
    const std::string stream = ClientFrame(ws::kText, R"({"t":"ping"})") + ClientFrame(ws::kPing, "p1") +
                               ClientFrame(ws::kText, "frag", false) + ClientFrame(ws::kPing, "p2") +
                               ClientFrame(ws::kContinuation, "mented", false) + ClientFrame(ws::kContinuation, "!") +
                               ClientFrame(ws::kText, big) + ClientFrame(ws::kPong, "") +
                               ClientFrame(ws::kClose, std::string("\x03\xe8" "bye", 5)) + ClientFrame(ws::kText, "after");
    const std::string expected =
        "text {\"t\":\"ping\"}\nping p1\nping p2\ntext fragmented!\ntext " + big + "\nclose 1000\n";
    for (std::size_t piece = 1; piece <= stream.size(); piece += piece < 20 ? 1 : 97)
        ASSERT_EQ(Read(stream, piece), expected) << "pieces of " << piece;
    // The connection may end after any byte: what came out is then a prefix of the whole, and
    // never a message cut short.
    for (std::size_t n = 0; n <= stream.size(); ++n) {
        const std::string got = Read(stream.substr(0, n), 7);
        ASSERT_EQ(expected.compare(0, got.size(), got), 0) << "cut after " << n << ": " << got;
    }
}

TEST(WsReader, BrokenFramingEndsTheStreamWithItsCode) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string dump;
    };
    const std::string ok = ClientFrame(ws::kText, "x");
    const std::vector<Case> cases = {
        {"unmasked", ok + std::string("\x81\x01x", 3) + ok, "text x\nfault 1002\n"},
        {"continuation first", ClientFrame(ws::kContinuation, "x") + ok, "fault 1002\n"},
        {"new message inside a fragmented one", ClientFrame(ws::kText, "a", false) + ok, "fault 1002\n"},
        {"message over the limit", ClientFrame(ws::kText, std::string(5000, 'x')), "fault 1009\n"},
        {"fragments over the limit together",
         ClientFrame(ws::kText, std::string(3000, 'x'), false) + ClientFrame(ws::kContinuation, std::string(3000, 'x')),
         "fault 1009\n"},
        {"one-byte close", ClientFrame(ws::kClose, "\x03"), "fault 1002\n"},
        {"reserved close code", ClientFrame(ws::kClose, std::string("\x03\xed", 2)), "fault 1002\n"},
        {"close reason not UTF-8", ClientFrame(ws::kClose, std::string("\x03\xe8\xed\xa0\x80", 5)), "fault 1007\n"},
        {"close without a code", ClientFrame(ws::kClose, "") + ok, "close 1005\n"},
        {"reserved opcode", std::string("\x83\x80\0\0\0\0", 6), "fault 1002\n"},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{5}, c.bytes.size()})
            EXPECT_EQ(Read(c.bytes, piece), c.dump) << c.what << " in pieces of " << piece;
    }
}

TEST(Json, CleanTextRejectsControlCharactersAndBrokenUtf8) {
    EXPECT_TRUE(IsCleanText("Guest_123456 Ünïcödé ✓"));
    EXPECT_FALSE(IsCleanText(std::string("a\0b", 3)));
    EXPECT_FALSE(IsCleanText("\x1b[31m"));
    EXPECT_FALSE(IsCleanText("\xc3"));
    EXPECT_FALSE(IsCleanText("\xff\xfe"));
    // Strict UTF-8: the shortest form only, no surrogates, nothing past U+10FFFF.
    for (const char* bad : {"\xC0\x80", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xED\xBF\xBF",
                            "\xF0\x80\x80\xAF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\x80", "\xE2\x82"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    for (const char* good : {"\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                             "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(IsValidUtf8(good)) << good;
}

TEST(Json, FieldsOfTheWrongTypeAreRefusedNeverThrown) {
    const Json body = Json::parse(R"({"s": "text", "b": true, "i": 7, "o": {}, "a": [], "n": null, "f": 1.5})");
    const std::vector<const char*> fields = {"s", "b", "i", "o", "a", "n", "f", "missing"};
    for (const char* f : fields) {
        const bool present = std::string(f) != "missing";
        EXPECT_EQ(GetString(body, f, 10).ok(), std::string(f) == "s") << f;
        EXPECT_EQ(GetBool(body, f, false).ok(), std::string(f) == "b" || !present) << f;
        EXPECT_EQ(GetInt(body, f, 0, 10).ok(), std::string(f) == "i") << f;
        EXPECT_EQ(GetObject(body, f, false).ok(), std::string(f) == "o" || !present) << f;
        EXPECT_EQ(GetArray(body, f, false).ok(), std::string(f) == "a" || !present) << f;
        if (!GetBool(body, f, false).ok()) {
            EXPECT_EQ(GetBool(body, f, false).error().code, "invalid_field");
        }
    }
    // Readers accept anything as the container, even what is not an object.
    for (const Json& notObject : {Json(nullptr), Json::array({1}), Json("x"), Json(3)}) {
        EXPECT_FALSE(GetString(notObject, "s", 10).ok());
        EXPECT_TRUE(GetBool(notObject, "b", true).ok());
    }
    EXPECT_EQ(GetIntOrText(Json{{"r", "-12"}}, "r", -100, 100).value(), -12);
    for (const char* bad : {" 5", "+1", "5 ", "0x1", "", "-", "1e2", "99999999999999999999"})
        EXPECT_FALSE(GetIntOrText(Json{{"r", bad}}, "r", -1000, 1000).ok()) << bad;
    EXPECT_TRUE(WithinDepth(std::string(32, '[') + std::string(32, ']'), 32));
    EXPECT_FALSE(WithinDepth(std::string(33, '[') + std::string(33, ']'), 32));
    EXPECT_TRUE(WithinDepth("[\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]", 32));  // inside a string
    EXPECT_EQ(ParseObject("{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}").error().code, "malformed_json");
    // Serialising never throws: bad bytes are replaced.
    EXPECT_NO_THROW(Dump(Json{{"path", std::string("/v1/\xff\xc0")}}));
    EXPECT_NO_THROW(ErrorBody({400, "x", std::string("bad \xed\xa0\x80")}));
}

TEST(Migrations, ApplyOnceAndRecordTheirVersion) {
    // An in-memory database lives only as long as its connection, so both runs and the version
    // query must share this one.
    auto conn = SqliteConnection::Open(":memory:");
    ASSERT_TRUE(conn.ok());
    ASSERT_TRUE(Migrate(**conn).ok());
    ASSERT_TRUE(Migrate(**conn).ok());  // a second run has nothing to do
    auto v = SchemaVersion(**conn);
    ASSERT_TRUE(v.ok());
    // Expects the last entry of the migration list to carry the highest version, so new migrations
    // belong at the end.
    EXPECT_EQ(*v, SchemaMigrations().back().version);
}

}  // namespace
}  // namespace ludo::server

namespace ludo::server {
namespace {

// Every reply kind, whole and cut at each byte: a cut reply waits for more, a whole one is read
// exactly, and bytes that are no reply break the stream.
TEST(RedisReplies, AreReadWholeOrNotAtAll) {
    const std::string stream = "+OK\r\n-ERR wrong\r\n:42\r\n$5\r\nhe|lo\r\n$-1\r\n*3\r\n$7\r\nmessage\r\n$2\r\nch\r\n"
                               "$0\r\n\r\n*2\r\n*1\r\n:7\r\n*-1\r\n";
    std::vector<RedisReply> got;
    std::size_t at = 0;
    while (at < stream.size()) {
        // Every shorter prefix of the next reply is incomplete.
        std::size_t used = 0;
        bool broken = false;
        auto whole = ParseRedisReply(std::string_view(stream).substr(at), used, broken);
        ASSERT_TRUE(whole);
        ASSERT_FALSE(broken);
        for (std::size_t cut = 0; cut < used; ++cut) {
            std::size_t u = 0;
            EXPECT_FALSE(ParseRedisReply(std::string_view(stream).substr(at, cut), u, broken)) << "cut at " << cut;
        }
        got.push_back(*whole);
        at += used;
    }
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].type, RedisReply::Type::Simple);
    EXPECT_TRUE(got[1].failed());
    EXPECT_EQ(got[1].str, "ERR wrong");
    EXPECT_EQ(got[2].integer, 42);
    EXPECT_EQ(got[3].str, "he|lo");
    EXPECT_TRUE(got[4].nil());
    ASSERT_EQ(got[5].elements.size(), 3u);
    EXPECT_EQ(got[5].elements[0].str, "message");
    EXPECT_EQ(got[5].elements[2].str, "");
    ASSERT_EQ(got[6].elements.size(), 2u);
    EXPECT_EQ(got[6].elements[0].elements[0].integer, 7);
    EXPECT_TRUE(got[6].elements[1].nil());

    for (const std::string bad : {"?x\r\n", ":4x\r\n", "$-5\r\n", "*-2\r\n", "$99999999999\r\n"}) {
        std::size_t used = 0;
        bool broken = false;
        auto r = ParseRedisReply(bad, used, broken);
        EXPECT_TRUE(r && broken) << bad;
    }
    std::string cmd;
    AppendRedisCommand(cmd, {"SET", "k", "a b"});
    EXPECT_EQ(cmd, "*3\r\n$3\r\nSET\r\n$1\r\nk\r\n$3\r\na b\r\n");
}

TEST(RedisUrl, NamesHostPortPasswordAndDatabase) {
    struct Case {
        std::string url;
        bool ok;
        std::string host, password;
        int port, db;
    };
    for (const auto& c : std::vector<Case>{{"redis://127.0.0.1:6379", true, "127.0.0.1", "", 6379, 0},
                                           {"redis://cache", true, "cache", "", 6379, 0},
                                           {"redis://:s3cret@10.0.0.5:7000/2", true, "10.0.0.5", "s3cret", 7000, 2},
                                           {"redis://user:pw@h:1", true, "h", "pw", 1, 0},
                                           {"http://h:1", false, "", "", 0, 0},
                                           {"redis://:6379", false, "", "", 0, 0},
                                           {"redis://h:0", false, "", "", 0, 0},
                                           {"redis://h:70000", false, "", "", 0, 0},
                                           {"redis://h:1/x", false, "", "", 0, 0}}) {
        auto a = ParseRedisUrl(c.url);
        ASSERT_EQ(a.ok(), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->password, c.password) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
        EXPECT_EQ(a->db, c.db) << c.url;
    }
}

}  // namespace
}  // namespace ludo::server
