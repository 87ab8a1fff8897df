#include "apps/ludo/ClientConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace ludo {

using engine::Status;

engine::StatusOr<net::Endpoint> ParseServerAddress(const std::string& text) {
    std::string rest = text;
    if (rest.rfind("https://", 0) == 0)
        return Status::InvalidArgument("server address \"" + text + "\": https is not supported by this client");
    if (rest.rfind("http://", 0) == 0) rest = rest.substr(7);
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.find('/') != std::string::npos)
        return Status::InvalidArgument("server address \"" + text + "\" has a path; give http://host:port");
    return net::Endpoint::Parse(rest);
}

namespace {

std::string Trim(std::string text) {
    const char* blanks = " \t\r\n";
    text.erase(0, text.find_first_not_of(blanks));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

}  // namespace

engine::StatusOr<ClientConfig> ClientConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Status::NotFound(file.string() + ": cannot be read");
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Status::InvalidArgument(file.string() + ": not a JSON object");
    ClientConfig config;
    auto text = [&](const char* key) -> engine::StatusOr<std::string> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string())
            return Status::InvalidArgument(file.string() + ": \"" + key + "\" must be a text");
        return it->get<std::string>();
    };
    auto server = text("server");
    if (!server.ok()) return server.status();
    auto endpoint = ParseServerAddress(*server);
    if (!endpoint.ok()) return endpoint.status().WithContext(file.string());
    config.server = *endpoint;
    auto title = text("title_id");
    if (!title.ok()) return title.status();
    config.titleId = Trim(*title);
    auto room = text("room_app_id");
    if (!room.ok()) return room.status();
    config.roomAppId = Trim(*room);
    if (auto it = j.find("request_timeout_ms"); it != j.end()) {
        if (!it->is_number_integer() || it->get<int>() < 100 || it->get<int>() > 120000)
            return Status::InvalidArgument(file.string() + ": \"request_timeout_ms\" must be 100 to 120000");
        config.requestTimeoutMs = it->get<int>();
    }
    // The settings' links; optional, each an http(s) address (the platform opens nothing else).
    if (auto it = j.find("links"); it != j.end()) {
        if (!it->is_object()) return Status::InvalidArgument(file.string() + ": \"links\" must be an object");
        const std::pair<const char*, std::string*> links[] = {{"support", &config.links.support},
                                                              {"privacy", &config.links.privacy},
                                                              {"store_page", &config.links.storePage},
                                                              {"more_games", &config.links.moreGames}};
        for (auto [key, out] : links) {
            auto l = it->find(key);
            if (l == it->end()) continue;
            if (!l->is_string() || !(l->get<std::string>().starts_with("https://") || l->get<std::string>().starts_with("http://")))
                return Status::InvalidArgument(file.string() + ": \"links\"." + key + " must be an http or https address");
            *out = l->get<std::string>();
        }
    }
    return config;
}

}  // namespace ludo
