#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/status/Status.h"

namespace engine {

// The device's local key/value settings: ints, floats and texts under string keys.
// Reads of a missing key (or of a key holding another kind of value) return the default.
// Writes are visible to reads at once; Save() makes them durable. A failed Save() keeps every
// change pending, so a later Save() writes it; nothing is dropped. Not thread-safe: main thread only.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Ok once every change is durable; otherwise the reason, with the changes still pending.
    virtual Status Save() = 0;
};

// A store that lives in memory only; for tests and for tools that must not touch the user's files.
class MemorySettingsStore final : public SettingsStore {
public:
    bool HasKey(std::string_view key) const override { return values_.contains(std::string(key)); }
    int GetInt(std::string_view key, int defaultValue = 0) const override {
        return Get<int>(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return Get<float>(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return Get<std::string>(key, std::string(defaultValue));
    }

    void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    void SetFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }

    void DeleteKey(std::string_view key) override { values_.erase(std::string(key)); }
    void DeleteAll() override { values_.clear(); }
    Status Save() override {
        ++saves_;
        return Status::Ok();
    }

    int SaveCount() const { return saves_; }

private:
    template <typename T>
    T Get(std::string_view key, T defaultValue) const {
        auto it = values_.find(std::string(key));
        if (it == values_.end()) return defaultValue;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return defaultValue;
    }

    std::map<std::string, std::variant<int, float, std::string>, std::less<>> values_;
    int saves_ = 0;
};

}  // namespace engine
