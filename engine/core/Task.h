#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scheduler;
struct TaskEntry;

// A timed task: a C++20 coroutine stepped by the frame loop. Create one by writing a function
// that returns Task and uses co_await on WaitSeconds, WaitRealSeconds, NextFrame, EndOfFrame,
// WaitUntil or another Task. Start it with Component::StartCoroutine so that it belongs to an
// object and ends with it. A Task that is never started is simply destroyed with its frame.
class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        TaskEntry* entry = nullptr;
        std::coroutine_handle<promise_type> parent;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    // Awaiting a Task runs it as a step of the awaiting one, sharing its owner and cancellation.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started task; stays valid (and reports not running) after the task ends.
struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class WaitKind { Frame, GameSeconds, RealSeconds, EndOfFrame, Until };

struct WaitState {
    WaitKind kind = WaitKind::Frame;
    double remaining = 0;
    std::function<bool()> until;
};

struct TaskEntry {
    std::uint64_t id = 0;
    Task::Handle root;
    Task::Handle leaf;
    WaitState wait;
    std::uint64_t waitFrame = 0;
    const void* owner = nullptr;
    Scheduler* scheduler = nullptr;
    bool running = false;
    bool cancelled = false;
    bool done = false;
};

// Awaitables. They may only be awaited inside a Task.
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Waits the given seconds of game time (scaled by the time scale).
inline WaitAwaiter WaitSeconds(double seconds) { return {{WaitKind::GameSeconds, seconds, {}}}; }
// Waits the given seconds of real time (not scaled).
inline WaitAwaiter WaitRealSeconds(double seconds) { return {{WaitKind::RealSeconds, seconds, {}}}; }
// Resumes in the next frame's task step.
inline WaitAwaiter NextFrame() { return {{WaitKind::Frame, 0, {}}}; }
// Resumes after this frame has been drawn.
inline WaitAwaiter EndOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
// Resumes in the first later frame in which the condition holds.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{WaitKind::Until, 0, std::move(condition)}};
}

// Runs the tasks of one engine. Tasks are resumed in the order they were started.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Starts the task at once; it runs until its first wait. `owner` groups tasks for StopAll.
    TaskHandle Start(Task task, const void* owner);
    void Stop(TaskHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(TaskHandle handle) const;
    std::size_t Count() const;

    // One frame's task step: resumes the waits that are due. `frame` grows by one per frame.
    void Tick(std::uint64_t frame, double gameDelta, double realDelta);
    // Resumes the tasks waiting for the end of the frame.
    void TickEndOfFrame(std::uint64_t frame);

    std::uint64_t CurrentFrame() const { return frame_; }

private:
    void Resume(TaskEntry& e);
    void Sweep();

    std::vector<std::unique_ptr<TaskEntry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
