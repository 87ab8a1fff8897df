#pragma once

// A settings store whose saved state can be taken at any moment, as a killed app leaves its file:
// what was saved survives, what was only set is gone. Kill() gives that state as a new store.

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/settings/SettingsStore.h"

namespace ludo::testing {

class CrashableStore final : public engine::SettingsStore {
public:
    using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;
    CrashableStore() = default;
    explicit CrashableStore(Values saved) : live_(saved), saved_(std::move(saved)) {}

    bool HasKey(std::string_view key) const override { return live_.contains(key); }
    int GetInt(std::string_view key, int d = 0) const override { return Get<int>(key, d); }
    float GetFloat(std::string_view key, float d = 0) const override { return Get<float>(key, d); }
    std::string GetString(std::string_view key, std::string_view d = {}) const override {
        return Get<std::string>(key, std::string(d));
    }
    void SetInt(std::string_view key, int v) override { live_[std::string(key)] = v; }
    void SetFloat(std::string_view key, float v) override { live_[std::string(key)] = v; }
    void SetString(std::string_view key, std::string_view v) override { live_[std::string(key)] = std::string(v); }
    void DeleteKey(std::string_view key) override { live_.erase(std::string(key)); }
    void DeleteAll() override { live_.clear(); }
    engine::Status Save() override {
        saved_ = live_;
        ++saves_;
        return engine::Status::Ok();
    }

    // The store a restarted app finds.
    std::unique_ptr<CrashableStore> Kill() const { return std::make_unique<CrashableStore>(saved_); }
    int saves() const { return saves_; }
    bool Unsaved() const { return live_ != saved_; }

private:
    template <typename T>
    T Get(std::string_view key, T d) const {
        auto it = live_.find(key);
        if (it == live_.end()) return d;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return d;
    }
    Values live_, saved_;
    int saves_ = 0;
};

}  // namespace ludo::testing
