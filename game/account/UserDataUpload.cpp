#include "game/account/UserDataUpload.h"

#include <spdlog/spdlog.h>

namespace ludo {

std::vector<UserDataUpload::Chunk> ChunkKeys(const std::vector<std::string>& keys, std::size_t size) {
    std::vector<UserDataUpload::Chunk> chunks;
    for (bool isPublic : {true, false}) {
        UserDataUpload::Chunk chunk{{}, isPublic};
        for (const auto& key : keys) {
            if (PlayerData::IsPrivateKey(key) == isPublic) continue;
            chunk.keys.push_back(key);
            if (chunk.keys.size() == size) chunks.push_back(std::exchange(chunk, {{}, isPublic}));
        }
        if (!chunk.keys.empty()) chunks.push_back(std::move(chunk));
    }
    return chunks;
}

void UserDataUpload::Start(std::function<void()> done) {
    if (running_) {
        passQueued_ = true;
        if (done) doneNext_.push_back(std::move(done));
        return;
    }
    if (done) doneNow_.push_back(std::move(done));
    BeginPass();
}

void UserDataUpload::BeginPass() {
    running_ = true;
    auto split = ChunkKeys(data_->PendingUpload());
    chunks_.assign(split.begin(), split.end());
    nextTry_ = now_;
}

void UserDataUpload::Tick(double nowSeconds) {
    now_ = nowSeconds;
    if (!running_ || inFlight_ || now_ < nextTry_) return;
    if (chunks_.empty()) return EndPass();
    if (canSend_ && !canSend_()) {
        nextTry_ = now_ + retrySeconds_;
        return;
    }
    Chunk chunk = chunks_.front();
    services::UserData values;
    for (const auto& key : chunk.keys) values[key] = data_->GetKeyValue(key);
    inFlight_ = true;
    if (onSend_) onSend_(chunk);
    backend_.UpdateUserData(values, chunk.isPublic,
                            [this, values](engine::Status status) { Sent(values, std::move(status)); });
}

void UserDataUpload::Sent(const services::UserData& values, engine::Status status) {
    inFlight_ = false;
    if (status.code() == engine::StatusCode::kUnavailable) {
        spdlog::info("Data updated error {} (the same keys again in {} s)", status.message(), retrySeconds_);
        nextTry_ = now_ + retrySeconds_;
        return;
    }
    if (!status.ok()) spdlog::warn("Data updated error {}", status.message());
    for (const auto& [key, value] : values) data_->MarkUploaded(key, value);
    chunks_.pop_front();
}

void UserDataUpload::EndPass() {
    running_ = false;
    ++passes_;
    auto done = std::move(doneNow_);
    doneNow_ = std::move(doneNext_);
    doneNext_.clear();
    const bool again = std::exchange(passQueued_, false);
    if (again) BeginPass();
    for (auto& d : done) d();
}

}  // namespace ludo
