#pragma once

// The fixture of tests with several devices: a real ludo-server on 127.0.0.1 (SQLite), the
// shipped catalogues, a fresh event hub, and devices that have reached the lobby.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/core/ui/Events.h"
#include "tests/online/OnlineClients.h"
#include "tests/server/support/TestServer.h"

namespace ludo::testing {

class OnlineDevices : public ::testing::Test {
protected:
    test::TestServer server_{"sqlite"};
    std::shared_ptr<const Config> config_ = LoadConfig();

    void SetUp() override {
        engine::Log::SetQuiet(true);
        Events::ClearAll();
        ASSERT_TRUE(config_);
    }
    void TearDown() override { Events::ClearAll(); }

    std::unique_ptr<Client> NewClient(const std::string& name, std::uint64_t seed) {
        auto c = std::make_unique<Client>(server_.port(), config_, name, seed);
        EXPECT_TRUE(c->rooms && c->rooms->isInLobby) << name << " did not reach the lobby";
        return c;
    }
};

}  // namespace ludo::testing
