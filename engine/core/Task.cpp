/*
 * Runs coroutines cooperatively, one entry per started task. The entry's root is the outermost
 * coroutine, which is what gets destroyed, while its leaf is the innermost one, which is what gets
 * resumed; awaiting a nested task moves the leaf down and finishing it moves the leaf back up. A
 * wait is parked in the entry until Tick or TickEndOfFrame finds it due. Sweep frees entries
 * afterwards, so code must not hold an entry across it.
 */
#include "engine/core/Task.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
// Absorbs rounding in the countdowns: in doubles, ten steps of 0.1 taken from 1.0 leave about
// 1.4e-16, which must still count as due.
constexpr double kTimeEpsilon = 1e-6;
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        p.entry->leaf = p.parent;
        // Returning the parent's handle continues it within the same resume, so finishing a nested
        // task costs no extra frame.
        return p.parent;
    }
    if (p.entry) p.entry->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    auto& p = handle_.promise();
    // The nested task shares its parent's entry, so its waits, and a stop, apply to the whole
    // chain.
    p.entry = parent.promise().entry;
    p.parent = parent;
    p.entry->leaf = handle_;
    return handle_;
}

void WaitAwaiter::await_suspend(Task::Handle h) noexcept {
    TaskEntry* e = h.promise().entry;
    e->wait = std::move(state);
    // Stamped with the current frame, which Tick skips, so a wait lasts at least until the next
    // frame.
    e->waitFrame = e->scheduler->CurrentFrame();
}

Scheduler::~Scheduler() {
    for (auto& e : entries_)
        if (e->root) e->root.destroy();
}

TaskHandle Scheduler::Start(Task task, const void* owner) {
    Task::Handle h = task.Release();
    if (!h) return {};
    auto entry = std::make_unique<TaskEntry>();
    entry->id = nextId_++;
    entry->root = h;
    entry->leaf = h;
    entry->owner = owner;
    entry->scheduler = this;
    entry->waitFrame = frame_;
    h.promise().entry = entry.get();
    TaskEntry& e = *entry;
    entries_.push_back(std::move(entry));
    // The id is copied out before Sweep, which may free the entry if the body has already
    // finished. The body runs up to its first wait before Start returns.
    TaskHandle handle{e.id};
    Resume(e);
    Sweep();
    return handle;
}

void Scheduler::Resume(TaskEntry& e) {
    if (e.cancelled || e.done) return;
    // While this is set Sweep leaves the entry alone, so a task may stop itself and carry on to
    // its next suspension.
    e.running = true;
    e.leaf.resume();
    e.running = false;
}

void Scheduler::Stop(TaskHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) e->cancelled = true;
    Sweep();
}

void Scheduler::StopAll(const void* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->cancelled = true;
    Sweep();
}

bool Scheduler::IsRunning(TaskHandle handle) const {
    for (const auto& e : entries_)
        if (e->id == handle.id) return !e->cancelled && !e->done;
    return false;
}

std::size_t Scheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->cancelled && !e->done;
    }));
}

// Frees finished and cancelled tasks, except one that is running right now: it is freed when it
// next suspends, because a coroutine cannot be destroyed from inside its own body.
void Scheduler::Sweep() {
    for (std::size_t i = 0; i < entries_.size();) {
        TaskEntry& e = *entries_[i];
        if ((e.cancelled || e.done) && !e.running) {
            Task::Handle root = e.root;
            e.root = {};
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            // Destroying the frame may run destructors that stop other tasks; the entry is gone
            // already, so that is safe.
            if (root) root.destroy();
            // Destructors may have removed other entries, so the old index means nothing and the
            // scan restarts.
            i = 0;
            continue;
        }
        ++i;
    }
}

void Scheduler::Tick(std::uint64_t frame, double gameDelta, double realDelta) {
    frame_ = frame;
    // Works from a copy of the ids and looks each up again, because a resumed task may start or
    // stop others and shift the list. Tasks started meanwhile are not visited in this pass.
    std::vector<std::uint64_t> ids;
    ids.reserve(entries_.size());
    for (auto& e : entries_) ids.push_back(e->id);
    for (std::uint64_t id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
        if (it == entries_.end()) continue;
        TaskEntry& e = **it;
        if (e.cancelled || e.done || e.waitFrame >= frame) continue;
        bool due = false;
        switch (e.wait.kind) {
            case WaitKind::Frame: due = true; break;
            case WaitKind::GameSeconds:
                e.wait.remaining -= gameDelta;
                due = e.wait.remaining <= kTimeEpsilon;
                break;
            case WaitKind::RealSeconds:
                e.wait.remaining -= realDelta;
                due = e.wait.remaining <= kTimeEpsilon;
                break;
            case WaitKind::EndOfFrame: break;
            // A missing condition counts as met, so the task cannot wait forever.
            case WaitKind::Until: due = !e.wait.until || e.wait.until(); break;
        }
        if (due) Resume(e);
        Sweep();
    }
}

void Scheduler::TickEndOfFrame(std::uint64_t frame) {
    frame_ = frame;
    std::vector<std::uint64_t> ids;
    // Unlike Tick, this accepts waits begun in the current frame, so a task can reach the end of
    // the frame it is in.
    for (auto& e : entries_)
        if (e->wait.kind == WaitKind::EndOfFrame && e->waitFrame <= frame) ids.push_back(e->id);
    for (std::uint64_t id : ids) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
        if (it == entries_.end()) continue;
        TaskEntry& e = **it;
        if (e.cancelled || e.done || e.wait.kind != WaitKind::EndOfFrame) continue;
        // A wait begun during this very end-of-frame step belongs to the next frame.
        e.waitFrame = frame;
        // Clears the old kind, so that finding EndOfFrame after the resume proves a new wait was
        // begun. Resumed in frame 10, such a wait is stamped 11.
        e.wait.kind = WaitKind::Frame;
        e.running = true;
        e.leaf.resume();
        e.running = false;
        if (!e.done && !e.cancelled && e.wait.kind == WaitKind::EndOfFrame) e.waitFrame = frame + 1;
        Sweep();
    }
}

}  // namespace engine
