#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A list of engine-level listeners (focus, pause, scene loaded). Listeners are keyed by their
// owner so they can be removed when the owner goes; a listener removed during Emit is skipped.
template <typename... Args>
class Signal {
public:
    void Connect(const void* owner, std::function<void(Args...)> fn) {
        slots_.push_back({owner, std::move(fn), nextSerial_++});
    }
    void Disconnect(const void* owner) {
        std::erase_if(slots_, [owner](const Slot& s) { return s.owner == owner; });
    }
    void Emit(Args... args) {
        std::vector<std::uint64_t> serials;
        for (auto& s : slots_) serials.push_back(s.serial);
        for (std::uint64_t serial : serials) {
            for (auto& s : slots_) {
                if (s.serial != serial) continue;
                auto fn = s.fn;  // the slot may be removed while it runs
                fn(args...);
                break;
            }
        }
    }
    std::size_t size() const { return slots_.size(); }

private:
    struct Slot {
        const void* owner;
        std::function<void(Args...)> fn;
        std::uint64_t serial;
    };
    std::vector<Slot> slots_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
