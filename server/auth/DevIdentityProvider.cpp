/*
 * Issues and checks the identity tokens of the sign-in page this server hosts. The form of
 * SignInPage posts to the token endpoint, where Api::Handle calls Issue and shows the result
 * through TokenPage; Verify later turns such a token back into an identity. Issue and Verify share
 * one key and must build the audience in the same way, or no token would pass.
 */
#include "server/auth/DevIdentityProvider.h"

#include "server/auth/SignedToken.h"
#include "server/core/Url.h"

namespace ludo::server {

namespace {
constexpr std::int64_t kTokenLifetimeMs = 10 * 60 * 1000;
}

// The match is exact and case-sensitive. Api::Handle applies it to the provider name in the path
// before it builds a page.
bool DevIdentityProvider::KnownProvider(const std::string& provider) {
    return provider == "facebook" || provider == "apple" || provider == "google";
}

std::string DevIdentityProvider::Issue(const ExternalIdentity& who, std::int64_t nowMs) const {
    // The audience names the provider, so a token issued for one provider is refused when
    // presented for another. Times are in milliseconds, as VerifyToken compares them: a token
    // issued at 1000 expires at 601000.
    Json claims = {{"iss", "ludo-dev-idp"}, {"aud", "idp:" + who.provider}, {"sub", who.subject},
                   {"name", who.name},      {"email", who.email},           {"iat", nowMs},
                   {"exp", nowMs + kTokenLifetimeMs}};
    return SignToken(claims, key_);
}

Result<ExternalIdentity> DevIdentityProvider::Verify(const std::string& provider, const std::string& idToken,
                                                     std::int64_t nowMs) const {
    if (!KnownProvider(provider)) return BadRequest("unknown_provider", "unknown identity provider");
    // Signature, audience and expiry are settled here; what remains is that the token names a
    // user.
    auto claims = VerifyToken(idToken, key_, "idp:" + provider, nowMs);
    if (!claims.ok()) return claims.error();
    const Json& c = *claims;
    if (!c.contains("sub") || !c["sub"].is_string() || c["sub"].get<std::string>().empty())
        return Unauthorized("token names no user");
    // The provider comes from the argument, which the audience check has already tied to the
    // token. A missing name or email becomes empty text.
    return ExternalIdentity{provider, c["sub"], c.value("name", ""), c.value("email", "")};
}

bool DevIdentityProvider::AllowedRedirect(const std::string& redirect) {
    for (const char* prefix : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                               "http://[::1]:"}) {
        // rfind with position 0 tries only the start of the text, so this is a starts-with test.
        if (redirect.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

std::string DevIdentityProvider::SignInPage(const std::string& provider, const std::string& redirect) const {
    // Both values end up inside HTML text or quoted attributes and are escaped for that. The
    // redirect travels through the form as a hidden field, so the token request brings it back for
    // TokenPage.
    std::string p = HtmlEscape(provider);
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Sign in with " + p +
           " (development)</title><style>body{font-family:sans-serif;max-width:28em;margin:3em auto}"
           "label{display:block;margin-top:1em}input{width:100%;padding:.4em}button{margin-top:1.5em;padding:.5em 2em}"
           "</style></head><body><h1>Sign in with " + p + "</h1><p>Development identity provider of this server. "
           "It signs whatever you enter; use it for development only.</p><form method=\"post\" action=\"/v1/idp/" + p +
           "/token\"><input type=\"hidden\" name=\"redirect_uri\" value=\"" + HtmlEscape(redirect) +
           "\"><label>User id<input name=\"subject\" required maxlength=\"128\"></label>"
           "<label>Name<input name=\"name\" maxlength=\"64\"></label><label>E-mail<input name=\"email\" "
           "maxlength=\"254\"></label><button type=\"submit\">Sign in</button></form></body></html>";
}

std::string DevIdentityProvider::TokenPage(const std::string& provider, const std::string& token,
                                           const std::string& redirect) const {
    // Stays empty for a redirect that is not allowed; the page then shows just the token to copy.
    std::string link;
    if (AllowedRedirect(redirect)) {
        // A redirect that already has a query gets the token as a further parameter: "cb?x=1"
        // becomes "cb?x=1&id_token=...".
        std::string target = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                              "id_token=" + UrlEncode(token);
        // Two escapes in this order: the token is URL-encoded as a query value first, then the
        // whole target is escaped for the attribute.
        link = "<p><a id=\"back\" href=\"" + HtmlEscape(target) + "\">Return to the game</a></p>";
    }
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Signed in</title></head><body><h1>Signed in with " +
           HtmlEscape(provider) + "</h1>" + link + "<p>Identity token:</p><pre id=\"token\" style=\"white-space:pre-wrap;"
           "word-break:break-all\">" + HtmlEscape(token) + "</pre></body></html>";
}

}  // namespace ludo::server
