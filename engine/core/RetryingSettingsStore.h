#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/settings/SettingsStore.h"
#include "engine/status/Status.h"

namespace engine {

// The engine's settings: every call goes to the installed store, and a failed save is never left
// to chance. A Save() that fails is logged and tried again by the frame loop (Step), after 1, 2,
// 4, ... frames, at most kMaxWaitFrames apart, up to kMaxRetries times, until one succeeds. The
// changes stay pending in the store all along. When the retries run out the failure is logged
// again and the next Save(), from anyone, starts a new round. The caller of the failed Save()
// still gets its Status. Main thread only.
class RetryingSettingsStore final : public SettingsStore {
public:
    static constexpr int kMaxRetries = 8;
    static constexpr int kMaxWaitFrames = 64;

    explicit RetryingSettingsStore(std::unique_ptr<SettingsStore> store);
    // Puts another store underneath; a round of retries for the old one ends with it.
    void Replace(std::unique_ptr<SettingsStore> store);
    SettingsStore& store() { return *store_; }

    bool HasKey(std::string_view key) const override { return store_->HasKey(key); }
    int GetInt(std::string_view key, int defaultValue = 0) const override {
        return store_->GetInt(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return store_->GetFloat(key, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return store_->GetString(key, defaultValue);
    }
    void SetInt(std::string_view key, int value) override { store_->SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { store_->SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        store_->SetString(key, value);
    }
    void DeleteKey(std::string_view key) override { store_->DeleteKey(key); }
    void DeleteAll() override { store_->DeleteAll(); }
    Status Save() override;

    // One frame: makes the retry that is due, if any.
    void Step();
    // A failed save is waiting for its next retry.
    bool retryPending() const { return waitFrames_ > 0; }
    // Retries made in the current (or last) round.
    int retries() const { return retries_; }

private:
    void Succeeded();

    std::unique_ptr<SettingsStore> store_;
    int waitFrames_ = 0;  // frames until the next retry; 0 when none is due
    int retries_ = 0;
    bool failing_ = false;  // the last save failed and has been logged
};

}  // namespace engine
