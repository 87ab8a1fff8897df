#include "server/auth/Oidc.h"

#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <fstream>
#include <sstream>

#include <utility>  // Asio 1.74 needs std::exchange declared before its coroutine headers
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "server/auth/Crypto.h"

namespace ludo::server {

namespace {

constexpr std::int64_t kSkewMs = 60 * 1000;
constexpr std::int64_t kReloadEveryMs = 60 * 1000;
constexpr std::size_t kMaxTokenBytes = 8192;

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Result<std::string> B64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    return Base64UrlDecode(text);
}

Pkey RsaKey(const std::string& n, const std::string& e) {
    Pkey out;
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(n.data()), static_cast<int>(n.size()), nullptr);
    BIGNUM* be = BN_bin2bn(reinterpret_cast<const unsigned char*>(e.data()), static_cast<int>(e.size()), nullptr);
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* key = nullptr;
    if (bld && bn && be && ctx && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, bn) &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, be) && (params = OSSL_PARAM_BLD_to_param(bld)) &&
        EVP_PKEY_fromdata_init(ctx) > 0 && EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) > 0) {
        out.reset(key);
    }
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    BN_free(bn);
    BN_free(be);
    OSSL_PARAM_BLD_free(bld);
    return out;
}

Pkey P256Key(const std::string& x, const std::string& y) {
    Pkey out;
    if (x.size() != 32 || y.size() != 32) return out;
    std::string point = "\x04" + x + y;
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    if (bld && ctx && OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) &&
        OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) &&
        (params = OSSL_PARAM_BLD_to_param(bld)) && EVP_PKEY_fromdata_init(ctx) > 0 &&
        EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) > 0) {
        out.reset(key);
    }
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    return out;
}

// ES256 signatures in a JWT are r || s (32 bytes each); OpenSSL verifies the DER form.
std::string EcdsaDer(std::string_view raw) {
    if (raw.size() != 64) return {};
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data()), 32, nullptr);
    BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.data()) + 32, 32, nullptr);
    std::string der;
    if (sig && r && s && ECDSA_SIG_set0(sig, r, s) == 1) {
        r = s = nullptr;  // owned by sig now
        unsigned char* out = nullptr;
        const int len = i2d_ECDSA_SIG(sig, &out);
        if (len > 0) der.assign(reinterpret_cast<char*>(out), static_cast<std::size_t>(len));
        OPENSSL_free(out);
    }
    BN_free(r);
    BN_free(s);
    ECDSA_SIG_free(sig);
    return der;
}

bool IsLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

Result<std::string> Fetch(const std::string& address) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    namespace http = beast::http;
    const bool tls = address.rfind("https://", 0) == 0;
    const std::string rest = address.substr(tls ? 8 : 7);
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    const std::string target = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string host = authority, port = tls ? "443" : "80";
    if (auto colon = authority.rfind(':'); colon != std::string::npos && authority.find(']') == std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty() || authority.find('@') != std::string::npos) return BadRequest("bad_jwks", "bad key set address");
    if (!tls && !IsLoopbackHost(host)) return BadRequest("bad_jwks", "key sets are fetched over https");
    try {
        asio::io_context io;
        asio::ip::tcp::resolver resolver(io);
        http::request<http::empty_body> req(http::verb::get, target, 11);
        req.set(http::field::host, host);
        req.set(http::field::user_agent, "ludo-server");
        http::response_parser<http::string_body> parser;
        parser.body_limit(1024 * 1024);
        beast::flat_buffer buffer;
        if (tls) {
            asio::ssl::context ctx(asio::ssl::context::tls_client);
            ctx.set_default_verify_paths();
            ctx.set_verify_mode(asio::ssl::verify_peer);
            beast::ssl_stream<beast::tcp_stream> stream(io, ctx);
            SSL_ctrl(stream.native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                     const_cast<char*>(host.c_str()));
            stream.set_verify_callback(asio::ssl::host_name_verification(host));
            beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(stream).connect(resolver.resolve(host, port));
            stream.handshake(asio::ssl::stream_base::client);
            http::write(stream, req);
            http::read(stream, buffer, parser);
        } else {
            beast::tcp_stream stream(io);
            stream.expires_after(std::chrono::seconds(10));
            stream.connect(resolver.resolve(host, port));
            http::write(stream, req);
            http::read(stream, buffer, parser);
        }
        if (parser.get().result_int() != 200)
            return StorageError("key set address answered " + std::to_string(parser.get().result_int()));
        return parser.get().body();
    } catch (const std::exception& e) {
        return StorageError(std::string("cannot fetch the key set: ") + e.what());
    }
}

}  // namespace

struct KeySet::Key {
    std::string kid;
    std::string alg;  // "RS256" or "ES256"
    Pkey key;
};

KeySet::~KeySet() = default;

Result<std::shared_ptr<const KeySet>> KeySet::Parse(std::string_view json) {
    auto doc = ParseObject(json);
    if (!doc.ok()) return BadRequest("bad_jwks", "the key set is not a JSON object");
    auto keys = GetArray(*doc, "keys", true);
    if (!keys.ok()) return BadRequest("bad_jwks", "the key set has no \"keys\" list");
    auto set = std::make_shared<KeySet>();
    for (const Json& k : **keys) {
        auto kty = GetOptString(k, "kty", 16);
        auto kid = GetOptString(k, "kid", 256);
        auto use = GetOptString(k, "use", 16, "sig");
        if (!kty.ok() || !kid.ok() || !use.ok() || *use != "sig") continue;
        auto part = [&](const char* name) -> std::string {
            auto v = GetOptString(k, name, 2048);
            if (!v.ok() || v->empty()) return {};
            auto bytes = B64(*v);
            return bytes.ok() ? *bytes : std::string();
        };
        auto entry = std::make_unique<Key>();
        entry->kid = *kid;
        if (*kty == "RSA") {
            const std::string n = part("n"), e = part("e");
            if (n.size() < 256 || e.empty()) continue;  // RSA keys below 2048 bits are not taken
            entry->alg = "RS256";
            entry->key = RsaKey(n, e);
        } else if (*kty == "EC") {
            auto crv = GetOptString(k, "crv", 16);
            if (!crv.ok() || *crv != "P-256") continue;
            entry->alg = "ES256";
            entry->key = P256Key(part("x"), part("y"));
        }
        if (entry->key) set->keys_.push_back(std::move(entry));
    }
    if (set->keys_.empty()) return BadRequest("bad_jwks", "the key set holds no usable RS256 or ES256 key");
    return std::shared_ptr<const KeySet>(std::move(set));
}

bool KeySet::Verify(const std::string& kid, const std::string& alg, std::string_view signedPart,
                    std::string_view signature, bool& known) const {
    known = false;
    for (const auto& k : keys_) {
        if (k->alg != alg || (!kid.empty() && k->kid != kid)) continue;
        known = true;
        const std::string sig = alg == "ES256" ? EcdsaDer(signature) : std::string(signature);
        if (sig.empty()) return false;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, k->key.get()) == 1 &&
                        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                         reinterpret_cast<const unsigned char*>(signedPart.data()),
                                         signedPart.size()) == 1;
        EVP_MD_CTX_free(ctx);
        if (ok) return true;
    }
    return false;
}

Result<std::string> LoadKeySetText(const std::string& source) {
    if (source.rfind("https://", 0) == 0 || source.rfind("http://", 0) == 0) return Fetch(source);
    std::ifstream in(source, std::ios::binary);
    if (!in) return StorageError("cannot read the key set file " + source);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

OidcVerifier::OidcVerifier(OidcSettings settings, Loader load) : settings_(std::move(settings)), load_(std::move(load)) {}

OidcVerifier::OidcVerifier(OidcSettings settings) : settings_(std::move(settings)) {
    load_ = [source = settings_.jwks] { return LoadKeySetText(source); };
}

Status OidcVerifier::Refresh(std::int64_t nowMs) const {
    auto text = load_();
    if (!text.ok()) return text.error();
    auto set = KeySet::Parse(*text);
    if (!set.ok()) return set.error();
    std::lock_guard lock(mutex_);
    keys_ = *set;
    lastLoadMs_ = nowMs;
    loadedOnce_ = true;
    return Ok();
}

std::shared_ptr<const KeySet> OidcVerifier::Keys(std::int64_t nowMs, bool reload) const {
    {
        std::lock_guard lock(mutex_);
        const bool due = !loadedOnce_ || (reload && nowMs - lastLoadMs_ >= kReloadEveryMs);
        if (!due) return keys_;
        lastLoadMs_ = nowMs;
        loadedOnce_ = true;
    }
    // Loaded outside the lock: a slow address must not hold every other login.
    auto text = load_();
    std::shared_ptr<const KeySet> fresh;
    if (text.ok()) {
        if (auto set = KeySet::Parse(*text); set.ok()) fresh = *set;
    }
    std::lock_guard lock(mutex_);
    if (fresh) keys_ = fresh;
    return keys_;
}

Result<ExternalIdentity> OidcVerifier::Verify(const std::string& provider, const std::string& idToken,
                                              std::int64_t nowMs) const {
    if (provider != settings_.provider) return Unauthorized("the token is for another provider");
    if (idToken.size() > kMaxTokenBytes) return Unauthorized("malformed identity token");
    const auto dot1 = idToken.find('.');
    const auto dot2 = dot1 == std::string::npos ? dot1 : idToken.find('.', dot1 + 1);
    if (dot2 == std::string::npos || idToken.find('.', dot2 + 1) != std::string::npos)
        return Unauthorized("malformed identity token");
    auto headerText = B64(std::string_view(idToken).substr(0, dot1));
    auto payloadText = B64(std::string_view(idToken).substr(dot1 + 1, dot2 - dot1 - 1));
    auto signature = B64(std::string_view(idToken).substr(dot2 + 1));
    if (!headerText.ok() || !payloadText.ok() || !signature.ok()) return Unauthorized("malformed identity token");
    auto header = ParseObject(*headerText);
    auto claims = ParseObject(*payloadText);
    if (!header.ok() || !claims.ok()) return Unauthorized("malformed identity token");
    auto alg = GetString(*header, "alg", 16);
    auto kid = GetOptString(*header, "kid", 256);
    // Only the provider's public-key algorithms: "none" and HMAC (keyed with a public key) are
    // the classic forgeries.
    if (!alg.ok() || !kid.ok() || (*alg != "RS256" && *alg != "ES256"))
        return Unauthorized("the identity token's algorithm is not accepted");

    const std::string_view signedPart = std::string_view(idToken).substr(0, dot2);
    bool known = false;
    auto keys = Keys(nowMs, false);
    bool valid = keys && keys->Verify(*kid, *alg, signedPart, *signature, known);
    if (!valid && !known) {
        keys = Keys(nowMs, true);
        valid = keys && keys->Verify(*kid, *alg, signedPart, *signature, known);
    }
    if (!keys) return StorageError("the identity provider's key set cannot be had");
    if (!valid) return Unauthorized("bad identity token signature");

    const Json& c = *claims;
    auto iss = GetString(c, "iss", 512);
    if (!iss.ok() || *iss != settings_.issuer) return Unauthorized("the identity token has another issuer");
    bool audienceOk = false;
    if (auto aud = c.find("aud"); aud != c.end()) {
        if (aud->is_string()) audienceOk = *aud == settings_.audience;
        if (aud->is_array()) {
            for (const auto& a : *aud) audienceOk = audienceOk || (a.is_string() && a == settings_.audience);
        }
    }
    if (!audienceOk) return Unauthorized("the identity token is for another client");
    auto exp = GetInt(c, "exp", 0, INT64_MAX / 1000);
    if (!exp.ok() || *exp * 1000 + kSkewMs <= nowMs) return Unauthorized("identity token expired");
    auto nbf = GetOptInt(c, "nbf", 0, INT64_MAX / 1000, 0);
    auto iat = GetOptInt(c, "iat", 0, INT64_MAX / 1000, 0);
    if (!nbf.ok() || !iat.ok() || *nbf * 1000 - kSkewMs > nowMs || *iat * 1000 - kSkewMs > nowMs)
        return Unauthorized("identity token not valid yet");
    auto sub = GetString(c, "sub", 128);
    if (!sub.ok()) return Unauthorized("the identity token names no user");
    auto name = GetOptString(c, "name", 64);
    auto email = GetOptString(c, "email", 254);
    return ExternalIdentity{provider, *sub, name.ok() ? *name : "", email.ok() ? *email : ""};
}

void IdentityProviders::Add(const std::string& provider, std::shared_ptr<const IdentityVerifier> verifier) {
    verifiers_.emplace_back(provider, std::move(verifier));
}

bool IdentityProviders::Has(const std::string& provider) const {
    for (const auto& [p, v] : verifiers_) {
        if (p == provider) return true;
    }
    return false;
}

Result<ExternalIdentity> IdentityProviders::Verify(const std::string& provider, const std::string& idToken,
                                                   std::int64_t nowMs) const {
    // With several verifiers for one provider (the development one beside a real one), the
    // first that accepts the token wins; the error told is the last one's.
    Result<ExternalIdentity> last = NotFound("provider_not_configured", "logins with " + provider + " are not set up on this server");
    for (const auto& [p, v] : verifiers_) {
        if (p != provider) continue;
        last = v->Verify(provider, idToken, nowMs);
        if (last.ok()) return last;
    }
    return last;
}

}  // namespace ludo::server
