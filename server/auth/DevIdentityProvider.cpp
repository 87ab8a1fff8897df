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
    auto claims = VerifyToken(idToken, key_, "idp:" + provider, nowMs);
    if (!claims.ok()) return claims.error();
    auto sub = GetString(*claims, "sub", 128);
    if (!sub.ok()) return Unauthorized("token names no user");
    auto name = GetOptString(*claims, "name", 64);
    auto email = GetOptString(*claims, "email", 254);
    return ExternalIdentity{provider, *sub, name.ok() ? *name : "", email.ok() ? *email : ""};
}

bool DevIdentityProvider::AllowedRedirect(const std::string& redirect) {
    // The address is taken apart as a browser would, and its host compared whole: a prefix
    // check lets "http://localhost:80@elsewhere.example/" through (userinfo, then the real host).
    const std::string_view scheme = "http://";
    if (redirect.rfind(scheme, 0) != 0 || !IsCleanText(redirect)) return false;
    std::string_view rest = std::string_view(redirect).substr(scheme.size());
    const auto end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    // Userinfo, back-slashes (read as '/' by browsers), spaces and escapes have no place in it.
    if (authority.find_first_of("@\\ %\t\n") != std::string_view::npos) return false;
    std::string_view host = authority, port;
    if (authority.rfind("[::1]", 0) == 0) {
        host = authority.substr(0, 5);
        port = authority.substr(5);
    } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon);
    }
    if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return false;
    if (port.empty()) return true;
    if (port.size() < 2 || port.size() > 6 || port[0] != ':') return false;
    int value = 0;
    for (char c : port.substr(1)) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value > 0 && value <= 65535;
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
