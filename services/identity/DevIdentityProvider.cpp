#include "services/identity/DevIdentityProvider.h"

namespace ludo::services {

void DevIdentityProvider::SignIn(const std::string& provider, const Identity& who, Callback<std::string> done) {
    if (provider != "facebook" && provider != "apple" && provider != "google")
        return done(engine::Status::InvalidArgument("unknown identity provider \"" + provider + "\""));
    if (who.subject.empty()) return done(engine::Status::InvalidArgument("the identity needs a user id"));
    nlohmann::json body = {{"subject", who.subject}, {"name", who.name}, {"email", who.email}};
    http_.Post("/v1/idp/" + provider + "/token", body, [provider, done = std::move(done)](net::HttpReply reply) {
        if (reply.httpStatus == 404)
            return done(engine::Status::Unavailable("the server offers no " + provider + " sign-in"));
        if (!reply.status.ok()) return done(reply.status.WithContext(provider + " sign-in"));
        std::string token = reply.body.value("id_token", "");
        if (token.empty()) return done(engine::Status::Corruption(provider + " sign-in: the answer has no token"));
        done(std::move(token));
    });
}

}  // namespace ludo::services
