#pragma once

// Waiting for the services' answers in tests: the main-thread queue is drained as the frame loop
// does, until the answer came or a generous bound passed.
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "services/Callback.h"
#include "services/net/NetworkThread.h"

namespace ludo::testing {

inline net::Deliver Into(engine::MainThreadQueue& queue) {
    return [&queue](std::function<void()> work) { queue.Post(std::move(work)); };
}

inline bool PumpUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done, double seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Runs `call` with a callback and waits for its one answer.
template <typename T>
engine::StatusOr<T> Await(engine::MainThreadQueue& queue, const std::function<void(services::Callback<T>)>& call) {
    std::optional<engine::StatusOr<T>> answer;
    call([&](engine::StatusOr<T> r) { answer.emplace(std::move(r)); });
    PumpUntil(queue, [&] { return answer.has_value(); });
    if (!answer) return engine::Status::Internal("no answer in time");
    return std::move(*answer);
}

inline engine::Status AwaitDone(engine::MainThreadQueue& queue, const std::function<void(services::Done)>& call) {
    std::optional<engine::Status> answer;
    call([&](engine::Status s) { answer.emplace(std::move(s)); });
    PumpUntil(queue, [&] { return answer.has_value(); });
    if (!answer) return engine::Status::Internal("no answer in time");
    return *answer;
}

}  // namespace ludo::testing
