// Small pieces of the server that need no sockets.
#include <gtest/gtest.h>

#include "server/auth/Crypto.h"
#include "server/auth/SignedToken.h"
#include "server/core/Json.h"
#include "server/core/RateLimiter.h"
#include "server/realtime/RoomEvents.h"
#include "server/store/Migrations.h"
#include "server/store/SqliteConnection.h"

namespace ludo::server {
namespace {

TEST(SignedToken, RejectsTamperingWrongAudienceAndExpiry) {
    ASSERT_TRUE(InitCrypto());
    Json claims = {{"aud", "realtime"}, {"sub", "A1B2"}, {"exp", 2000}};
    std::string token = SignToken(claims, "key-1");
    ASSERT_TRUE(VerifyToken(token, "key-1", "realtime", 1000).ok());
    EXPECT_FALSE(VerifyToken(token, "key-2", "realtime", 1000).ok());
    EXPECT_FALSE(VerifyToken(token, "key-1", "idp:apple", 1000).ok());
    EXPECT_FALSE(VerifyToken(token, "key-1", "realtime", 2000).ok());
    std::string other = SignToken({{"aud", "realtime"}, {"sub", "EVIL"}, {"exp", 2000}}, "key-1");
    std::string spliced = other.substr(0, other.find('.')) + token.substr(token.find('.'));
    EXPECT_FALSE(VerifyToken(spliced, "key-1", "realtime", 1000).ok());
}

TEST(Passwords, Argon2idHashesVerifyOnlyTheirPassword) {
    ASSERT_TRUE(InitCrypto());
    auto hash = HashPassword("correct horse", MinimumPasswordCost());
    ASSERT_TRUE(hash.ok());
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(VerifyPassword(*hash, "correct horse"));
    EXPECT_FALSE(VerifyPassword(*hash, "correct horsE"));
    EXPECT_FALSE(VerifyPassword("", "anything"));
    EXPECT_NE(HashToken("a"), HashToken("b"));
}

TEST(TokenBucket, RefillsAtItsRate) {
    TokenBucket b(2, 3);  // 2 per second, burst 3
    int taken = 0;
    for (int i = 0; i < 10; ++i) taken += b.Take(1000);
    EXPECT_EQ(taken, 3);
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

TEST(Json, CleanTextRejectsControlCharactersAndBrokenUtf8) {
    EXPECT_TRUE(IsCleanText("Guest_123456 Ünïcödé ✓"));
    EXPECT_FALSE(IsCleanText(std::string("a\0b", 3)));
    EXPECT_FALSE(IsCleanText("\x1b[31m"));
    EXPECT_FALSE(IsCleanText("\xc3"));
    EXPECT_FALSE(IsCleanText("\xff\xfe"));
}

TEST(Migrations, ApplyOnceAndRecordTheirVersion) {
    auto conn = SqliteConnection::Open(":memory:");
    ASSERT_TRUE(conn.ok());
    ASSERT_TRUE(Migrate(**conn).ok());
    ASSERT_TRUE(Migrate(**conn).ok());  // a second run has nothing to do
    auto v = SchemaVersion(**conn);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(*v, SchemaMigrations().back().version);
}

}  // namespace
}  // namespace ludo::server
