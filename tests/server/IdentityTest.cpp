// Logins with a real identity provider: OpenID Connect identity tokens checked against a key
// set the test makes (RSA and P-256 keys, as Apple and Google publish them).
#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "server/auth/Crypto.h"
#include "server/auth/Oidc.h"
#include "tests/server/support/TestServer.h"

namespace ludo::test {
namespace {

std::string B64(std::string_view bytes) { return server::Base64UrlEncode(bytes); }

std::string Bn(const EVP_PKEY* key, const char* name, std::size_t width = 0) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    std::string out(width ? width : static_cast<std::size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
    BN_free(bn);
    return out;
}

// A signing key of the test's own provider and its public half as a JWK.
struct SigningKey {
    std::string kid, alg;
    EVP_PKEY* key = nullptr;

    SigningKey(std::string id, std::string algorithm) : kid(std::move(id)), alg(std::move(algorithm)) {
        key = alg == "RS256" ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    }
    ~SigningKey() { EVP_PKEY_free(key); }
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    Json Jwk() const {
        if (alg == "RS256")
            return {{"kty", "RSA"}, {"kid", kid}, {"use", "sig"}, {"alg", alg},
                    {"n", B64(Bn(key, OSSL_PKEY_PARAM_RSA_N))}, {"e", B64(Bn(key, OSSL_PKEY_PARAM_RSA_E))}};
        return {{"kty", "EC"}, {"kid", kid}, {"use", "sig"}, {"crv", "P-256"},
                {"x", B64(Bn(key, OSSL_PKEY_PARAM_EC_PUB_X, 32))}, {"y", B64(Bn(key, OSSL_PKEY_PARAM_EC_PUB_Y, 32))}};
    }

    std::string Sign(const Json& header, const Json& claims) const {
        const std::string signedPart = B64(header.dump()) + "." + B64(claims.dump());
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        std::size_t len = 0;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
        EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size());
        std::string sig(len, '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size());
        sig.resize(len);
        EVP_MD_CTX_free(ctx);
        if (alg == "ES256") {  // DER to the r || s a JWT carries
            const unsigned char* p = reinterpret_cast<const unsigned char*>(sig.data());
            ECDSA_SIG* es = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(sig.size()));
            std::string raw(64, '\0');
            BN_bn2binpad(ECDSA_SIG_get0_r(es), reinterpret_cast<unsigned char*>(raw.data()), 32);
            BN_bn2binpad(ECDSA_SIG_get0_s(es), reinterpret_cast<unsigned char*>(raw.data()) + 32, 32);
            ECDSA_SIG_free(es);
            sig = raw;
        }
        return signedPart + "." + B64(sig);
    }
};

const char* kIssuer = "https://id.provider.example";
const char* kAudience = "com.example.ludo";

std::int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Json Claims(const std::string& sub) {
    const auto now = NowSeconds();
    return {{"iss", kIssuer}, {"aud", kAudience}, {"sub", sub}, {"iat", now}, {"exp", now + 600}, {"email", "ann@example.com"}};
}

class IdentityTest : public ::testing::Test {
protected:
    SigningKey rsa{"rsa-1", "RS256"}, ec{"ec-1", "ES256"};
    std::string dir = (std::filesystem::temp_directory_path() / ("ludo-jwks-" + server::RandomHex(8))).string();
    std::unique_ptr<TestServer> server;

    void SetUp() override {
        ASSERT_TRUE(server::InitCrypto());
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/keys.json") << Json{{"keys", Json::array({rsa.Jwk(), ec.Jwk()})}}.dump();
        server = std::make_unique<TestServer>("sqlite", [this](server::ServerConfig& c) {
            c.devIdentityProvider = false;
            c.oidc.push_back({"apple", kIssuer, kAudience, dir + "/keys.json"});
        });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(IdentityTest, TokensOfTheConfiguredProviderLogInAndForgeriesDoNot) {
    auto http = server->Http();
    const Json rsaHead = {{"alg", "RS256"}, {"kid", "rsa-1"}, {"typ", "JWT"}};
    for (const SigningKey* key : {&rsa, &ec}) {
        const std::string sub = "user-" + key->kid;
        const std::string token = key->Sign({{"alg", key->alg}, {"kid", key->kid}}, Claims(sub));
        auto first = http.Post("/v1/auth/apple", {{"id_token", token}});
        ASSERT_EQ(first.status, 200) << key->alg << " " << first.body.dump();
        EXPECT_TRUE(first.body["created"].get<bool>());
        EXPECT_EQ(first.body["provider_user"]["id"], sub);
        auto again = http.Post("/v1/auth/apple", {{"id_token", token}});
        EXPECT_EQ(again.body["account_id"], first.body["account_id"]);
    }
    auto with = [](Json claims, const char* key, Json value) {
        if (value.is_null()) claims.erase(key);
        else claims[key] = value;
        return claims;
    };
    const auto now = NowSeconds();
    const Json good = Claims("victim");
    std::string unsignedToken = B64(Json{{"alg", "none"}}.dump()) + "." + B64(good.dump()) + ".";
    const std::string goodToken = rsa.Sign(rsaHead, good);
    std::string tampered = goodToken;
    tampered[goodToken.find('.') + 5] ^= 1;
    struct Case {
        const char* what;
        std::string token;
    };
    const std::vector<Case> cases = {
        {"another issuer", rsa.Sign(rsaHead, with(good, "iss", "https://evil.example"))},
        {"another audience", rsa.Sign(rsaHead, with(good, "aud", "com.other.game"))},
        {"expired", rsa.Sign(rsaHead, with(good, "exp", now - 3600))},
        {"no expiry", rsa.Sign(rsaHead, with(good, "exp", nullptr))},
        {"not valid yet", rsa.Sign(rsaHead, with(good, "nbf", now + 3600))},
        {"no subject", rsa.Sign(rsaHead, with(good, "sub", nullptr))},
        {"alg none", unsignedToken},
        {"HMAC keyed with the public key", [&] {
             const std::string part = B64(Json{{"alg", "HS256"}, {"kid", "rsa-1"}}.dump()) + "." + B64(good.dump());
             return part + "." + B64(server::HmacSha256(rsa.Jwk()["n"].get<std::string>(), part));
         }()},
        {"a key the set does not hold", SigningKey("rsa-1", "RS256").Sign(rsaHead, good)},
        {"tampered claims", tampered},
        {"another key's id", ec.Sign({{"alg", "ES256"}, {"kid", "rsa-1"}}, good)},
        {"garbage", "a.b.c"},
    };
    for (const auto& c : cases) {
        auto r = http.Post("/v1/auth/apple", {{"id_token", c.token}});
        EXPECT_EQ(r.status, 401) << c.what << ": " << r.body.dump();
    }
    // The key set serves the provider it was configured for only.
    EXPECT_EQ(http.Post("/v1/auth/google", {{"id_token", goodToken}}).errorCode(), "provider_not_configured");
    EXPECT_EQ(http.Post("/v1/auth/apple", {{"id_token", goodToken}}).status, 200);
}

TEST(OidcVerifier, ReloadsItsKeySetForAnUnknownKeyAtMostOnceAMinute) {
    ASSERT_TRUE(server::InitCrypto());
    SigningKey first("k1", "RS256"), second("k2", "ES256");
    std::string served = Json{{"keys", Json::array({first.Jwk()})}}.dump();
    int loads = 0;
    server::OidcVerifier verifier({"google", kIssuer, kAudience, "unused"}, [&]() -> server::Result<std::string> {
        ++loads;
        return served;
    });
    const std::int64_t t0 = NowSeconds() * 1000;
    ASSERT_TRUE(verifier.Verify("google", first.Sign({{"alg", "RS256"}, {"kid", "k1"}}, Claims("a")), t0).ok());
    EXPECT_EQ(loads, 1);
    // The provider rotates: the new key appears in its set.
    served = Json{{"keys", Json::array({first.Jwk(), second.Jwk()})}}.dump();
    const std::string rotated = second.Sign({{"alg", "ES256"}, {"kid", "k2"}}, Claims("b"));
    EXPECT_FALSE(verifier.Verify("google", rotated, t0 + 1000).ok());  // too soon to look again
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(verifier.Verify("google", rotated, t0 + 61000).ok());
    EXPECT_EQ(loads, 2);
    // Tokens of unknown keys cannot make it load again and again.
    const std::string stranger = SigningKey("k9", "RS256").Sign({{"alg", "RS256"}, {"kid", "k9"}}, Claims("c"));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(verifier.Verify("google", stranger, t0 + 62000 + i).ok());
    EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace ludo::test
