// Store receipts on a real server on 127.0.0.1: a signed receipt is recorded once for its account,
// a replay or a forgery credits nothing, and the account's purchases come back for a restore.
#include <gtest/gtest.h>

#include "server/auth/Crypto.h"
#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

const std::string kStoreKey = "store-key-for-the-purchase-tests";

struct Receipt {
    std::string receipt, signature;
    Json body() const { return {{"receipt", receipt}, {"signature", signature}}; }
};

Receipt Sign(const std::string& key, const std::string& product, const std::string& transaction,
             std::int64_t at = 1766534400000) {
    Json fields = {{"product_id", product}, {"transaction_id", transaction}, {"purchased_at", at}};
    Receipt r;
    r.receipt = server::Base64UrlEncode(fields.dump());
    r.signature = server::Base64UrlEncode(server::HmacSha256(key, r.receipt));
    return r;
}

class PurchaseTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        LUDO_SKIP_WITHOUT_DB(GetParam());
        server::InitCrypto();
        server_ = std::make_unique<TestServer>(GetParam(),
                                               [](server::ServerConfig& c) { c.storeReceiptKey = kStoreKey; });
    }
    std::unique_ptr<TestServer> server_;
};

TEST_P(PurchaseTest, AReceiptIsRecordedOnceForItsAccountAndListedBack) {
    TestAccount buyer = server_->Guest();
    auto http = server_->Http(buyer.token);
    const Receipt r = Sign(kStoreKey, "ludo_gems_pack_2", "T-1001");

    auto first = http.Post("/v1/purchases/verify", r.body());
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_TRUE(first.body["first"].get<bool>());
    EXPECT_EQ(first.body["product_id"], "ludo_gems_pack_2");
    EXPECT_EQ(first.body["transaction_id"], "T-1001");

    // The same account asking again (its answer was lost, the app was killed) hears it was known.
    auto again = http.Post("/v1/purchases/verify", r.body());
    ASSERT_EQ(again.status, 200) << again.body.dump();
    EXPECT_FALSE(again.body["first"].get<bool>());

    // Another account replaying the receipt gets nothing.
    TestAccount other = server_->Guest();
    auto replay = server_->Http(other.token).Post("/v1/purchases/verify", r.body());
    EXPECT_EQ(replay.status, 409) << replay.body.dump();
    EXPECT_EQ(replay.errorCode(), "receipt_used");
    auto empty = server_->Http(other.token).Get("/v1/purchases");
    ASSERT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body["purchases"].empty());

    ASSERT_EQ(http.Post("/v1/purchases/verify", Sign(kStoreKey, "ludo_remove_ads", "T-1002").body()).status, 200);
    auto list = http.Get("/v1/purchases");
    ASSERT_EQ(list.status, 200) << list.body.dump();
    ASSERT_EQ(list.body["purchases"].size(), 2u);
    EXPECT_EQ(list.body["purchases"][0]["transaction_id"], "T-1001");
    EXPECT_EQ(list.body["purchases"][1]["product_id"], "ludo_remove_ads");
}

TEST_P(PurchaseTest, ForgedAndMalformedReceiptsAreRefusedAndRecordNothing) {
    TestAccount buyer = server_->Guest();
    auto http = server_->Http(buyer.token);
    const Receipt genuine = Sign(kStoreKey, "ludo_gems_pack_5", "T-2001");
    Receipt tampered = genuine;  // the signature of another receipt
    tampered.receipt = Sign(kStoreKey, "ludo_gems_pack_5", "T-2002").receipt;
    struct Case {
        const char* what;
        Json body;
        int status;
    } cases[] = {
        {"signed with a key of the client's own", Sign("a-key-the-client-made-up", "ludo_gems_pack_5", "T-2003").body(), 403},
        {"a receipt under another's signature", tampered.body(), 403},
        {"no signature", {{"receipt", genuine.receipt}}, 400},
        {"a signature that is not base64url", {{"receipt", genuine.receipt}, {"signature", "*not base64*"}}, 403},
        {"signed text that is not a receipt", Receipt{server::Base64UrlEncode("[1,2]"),
                                                      server::Base64UrlEncode(server::HmacSha256(
                                                          kStoreKey, server::Base64UrlEncode("[1,2]")))}
                                                  .body(),
         400},
    };
    for (const auto& c : cases) {
        auto answer = http.Post("/v1/purchases/verify", c.body);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body.dump();
    }
    auto list = http.Get("/v1/purchases");
    ASSERT_EQ(list.status, 200);
    EXPECT_TRUE(list.body["purchases"].empty()) << list.body.dump();
    EXPECT_EQ(server_->Http().Post("/v1/purchases/verify", genuine.body()).status, 401);
}

TEST(Purchases, AServerWithoutTheStoreKeyRefusesEveryReceipt) {
    server::InitCrypto();
    TestServer server;
    TestAccount buyer = server.Guest();
    auto answer = server.Http(buyer.token).Post("/v1/purchases/verify", Sign("", "ludo_gems_pack_1", "T-3001").body());
    EXPECT_EQ(answer.status, 503) << answer.body.dump();
    EXPECT_EQ(answer.errorCode(), "purchases_unavailable");
}

INSTANTIATE_TEST_SUITE_P(Databases, PurchaseTest, ::testing::Values("sqlite", "postgresql"));

}  // namespace
}  // namespace ludo::test
