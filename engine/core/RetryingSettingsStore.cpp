#include "engine/core/RetryingSettingsStore.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

RetryingSettingsStore::RetryingSettingsStore(std::unique_ptr<SettingsStore> store)
    : store_(std::move(store)) {}

void RetryingSettingsStore::Replace(std::unique_ptr<SettingsStore> store) {
    store_ = std::move(store);
    waitFrames_ = 0;
    retries_ = 0;
    failing_ = false;
}

Status RetryingSettingsStore::Save() {
    Status saved = store_->Save();
    if (saved.ok()) {
        Succeeded();
        return saved;
    }
    // A save requested while a round runs leaves its schedule alone; one after a round that gave
    // up starts the next.
    if (!retryPending()) {
        Log::Error("Saving the settings failed (" + saved.ToString() + "); trying again");
        retries_ = 0;
        waitFrames_ = 1;
    }
    failing_ = true;
    return saved;
}

void RetryingSettingsStore::Step() {
    if (!retryPending() || --waitFrames_ > 0) return;
    ++retries_;
    Status saved = store_->Save();
    if (saved.ok()) {
        Succeeded();
        return;
    }
    if (retries_ >= kMaxRetries) {
        Log::Error("Saving the settings still fails after " + std::to_string(retries_) +
                   " retries (" + saved.ToString() +
                   "); the changes stay in memory until the next save");
        return;
    }
    waitFrames_ = std::min(1 << retries_, kMaxWaitFrames);
}

void RetryingSettingsStore::Succeeded() {
    if (failing_)
        Log::Warning("The settings are saved again after " + std::to_string(retries_) + " retries");
    failing_ = false;
    waitFrames_ = 0;
}

}  // namespace engine
