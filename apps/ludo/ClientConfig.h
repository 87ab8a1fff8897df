#pragma once

#include <filesystem>
#include <string>

#include "engine/status/Status.h"
#include "game/settings/SettingsScreen.h"
#include "services/net/HttpTransport.h"

namespace ludo {

// What the client needs to know about the backend it talks to, from one file
// (<assets>/data/client.json, or --client-config FILE); --server overrides the address.
struct ClientConfig {
    net::Endpoint server;
    std::string titleId;
    std::string roomAppId;  // surrounding blanks removed
    int requestTimeoutMs = 10000;
    SettingsLinks links;  // "links": support, privacy, store_page ("{0}": the app id), more_games

    static engine::StatusOr<ClientConfig> Load(const std::filesystem::path& file);
};

// "http://host:port", "http://host:port/" or "host:port" → the endpoint; anything else (https, a
// path, no port) is an invalid-argument status.
engine::StatusOr<net::Endpoint> ParseServerAddress(const std::string& text);

}  // namespace ludo
