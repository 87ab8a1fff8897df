#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ludo {

// Base of every named event: its name, used in messages, and a way to drop all subscribers.
class IEvent {
public:
    explicit IEvent(std::string eventName);
    virtual ~IEvent();
    IEvent(const IEvent&) = delete;
    IEvent& operator=(const IEvent&) = delete;
    const std::string name;
    virtual void Clear() = 0;
    virtual std::size_t Count() const = 0;
    // Every event created so far (the hub's events register themselves).
    static std::vector<IEvent*>& All();

protected:
    void ReportDuplicate() const;
};

// A named event with typed arguments. A subscriber is a callback with an identity (target object
// and method), so that the same subscription can be found again to remove it or to notice it twice.
template <typename... Args>
class Event final : public IEvent {
public:
    struct Callback {
        const void* target = nullptr;
        std::string method;  // identity of the method (or of the key of a lambda)
        std::function<void(Args...)> fn;
        bool SameAs(const Callback& o) const { return target == o.target && method == o.method; }
    };

    explicit Event(std::string eventName) : IEvent(std::move(eventName)) {}

    // A callback that calls obj->method(args...).
    template <typename T>
    static Callback Bind(T* obj, void (T::*method)(Args...)) {
        std::string id(sizeof method, '\0');
        std::memcpy(id.data(), &method, sizeof method);
        return {obj, std::move(id), [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }};
    }
    // A callback from a lambda; `owner` and `key` identify it for removal.
    static Callback Of(const void* owner, std::string key, std::function<void(Args...)> fn) {
        return {owner, std::move(key), std::move(fn)};
    }

    // Subscribes. A callback that is already subscribed is reported in the log and added again.
    Event& operator+=(Callback cb) {
        for (auto& s : subscribers_)
            if (s.cb.SameAs(cb)) {
                ReportDuplicate();
                break;
            }
        subscribers_.push_back({std::move(cb), nextSerial_++});
        return *this;
    }
    // Removes the first equal callback; nothing happens when it is absent.
    Event& operator-=(const Callback& cb) {
        for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it)
            if (it->cb.SameAs(cb)) {
                subscribers_.erase(it);
                break;
            }
        return *this;
    }

    // Calls the subscribers from the last one to the first. One that is unsubscribed during the
    // call (by itself or by another) is not called afterwards; the others all are.
    void Call(Args... args) {
        std::vector<std::uint64_t> order;
        order.reserve(subscribers_.size());
        for (auto it = subscribers_.rbegin(); it != subscribers_.rend(); ++it) order.push_back(it->serial);
        for (std::uint64_t serial : order) {
            for (auto& s : subscribers_) {
                if (s.serial != serial) continue;
                auto fn = s.cb.fn;
                if (fn) fn(args...);
                break;
            }
        }
    }

    void Clear() override { subscribers_.clear(); }
    std::size_t Count() const override { return subscribers_.size(); }

private:
    struct Entry {
        Callback cb;
        std::uint64_t serial;
    };
    std::vector<Entry> subscribers_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace ludo
