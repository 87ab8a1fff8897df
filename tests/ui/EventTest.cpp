/*
 * Pins down how events treat their subscribers: call order, removal during a call, duplicates and
 * empty events. Most checks use local events whose listeners write to a shared log, so order and
 * repeats show in its contents. The last test uses the global hub, which keeps subscribers between
 * tests and so must be cleared around use.
 */
#include "game/core/ui/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/ui/Events.h"

namespace ludo {
namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Event<int>* self = nullptr;
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
    // Builds a new binding for the removal, which works because bindings with the same object and
    // method compare equal.
    void OnValueThenLeave(int v) {
        log->push_back(name + std::to_string(v));
        *self -= Event<int>::Bind(this, &Listener::OnValueThenLeave);
    }
};

TEST(Event, CallsFromLastSubscriberToFirstAndSurvivesSelfRemoval) {
    Event<int> e("Test");
    std::vector<std::string> log;
    Listener a{&log, "A"}, b{&log, "B"}, c{&log, "C"};
    b.self = &e;
    e += Event<int>::Bind(&a, &Listener::OnValue);
    e += Event<int>::Bind(&b, &Listener::OnValueThenLeave);
    e += Event<int>::Bind(&c, &Listener::OnValue);
    // C runs first, then B, which removes itself mid-call; A must still be reached, neither
    // skipped nor called twice.
    e.Call(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C1", "B1", "A1"}));
    log.clear();
    e.Call(2);
    EXPECT_EQ(log, (std::vector<std::string>{"C2", "A2"}));
    e -= Event<int>::Bind(&b, &Listener::OnValueThenLeave);  // absent: nothing happens
    EXPECT_EQ(e.Count(), 2u);
}

TEST(Event, DuplicateSubscriptionIsLoggedAndAddedAgain) {
    std::vector<std::string> lines;
    auto old = engine::Log::SetSink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    Event<int> e("RequestSomething");
    std::vector<std::string> log;
    Listener a{&log, "A"};
    e += Event<int>::Bind(&a, &Listener::OnValue);
    e += Event<int>::Bind(&a, &Listener::OnValue);
    // Restored before the assertions: a failed ASSERT leaves the test at once, and the sink refers
    // to the local lines.
    engine::Log::SetSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Event duplicate subscription detected: RequestSomething");
    e.Call(7);
    EXPECT_EQ(log.size(), 2u);  // runs twice per call
    e -= Event<int>::Bind(&a, &Listener::OnValue);
    EXPECT_EQ(e.Count(), 1u);  // removes the first equal one only
}

TEST(Event, HubEventsCarryTheirOwnNamesAndEmptyCallsDoNothing) {
    // Names are compared exactly as spelled in the hub, including "Reques" and "Colection".
    EXPECT_EQ(Events::RequestToast.name, "RequestToast");
    EXPECT_EQ(Events::RequesOfflineMode.name, "RequesOfflineMode");
    EXPECT_EQ(Events::RequesCoinsColectionAnimation.name, "RequesCoinsColectionAnimation");
    EXPECT_EQ(Events::RequestPrivateGameInvitation.name, "RequestPrivateGameInvitation");
    Events::ClearAll();
    Events::RequestExitGame.Call();  // no subscriber
    int hits = 0;
    int key = 0;
    Events::RequestLoading += Event<int>::Of(&key, "probe", [&](int i) { hits += i; });
    Events::RequestLoading.Call(3);
    EXPECT_EQ(hits, 3);
    // Besides being tested, this drops the lambda that refers to the local hits before the test
    // returns.
    Events::ClearAll();
    Events::RequestLoading.Call(3);
    EXPECT_EQ(hits, 3);
}

}  // namespace
}  // namespace ludo
