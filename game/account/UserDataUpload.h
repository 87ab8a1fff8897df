#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/account/PlayerData.h"
#include "services/backend/BackendService.h"

namespace ludo {

// Uploads the keys the player's data marks as waiting, in requests of at most ten keys; private
// keys go in requests of their own. One pass at a time: a pass asked for while one runs starts
// after it (with whatever waits by then). A chunk the backend could not take (no connection, the
// server down or busy) is sent again every `retrySeconds` until it lands; a chunk it refused
// (a malformed key) is logged and dropped, since sending it again cannot help. A key changed
// while its chunk was in flight keeps waiting for the next pass, so the newest value always
// reaches the backend last. Stepped by Tick from the frame loop; main thread only.
class UserDataUpload {
public:
    struct Chunk {
        std::vector<std::string> keys;
        bool isPublic = true;
    };

    UserDataUpload(services::BackendService& backend, PlayerData& data) : backend_(backend), data_(&data) {}

    // The dictionary whose pending keys go up (the central state's, replaced after a login).
    void SetPlayerData(PlayerData& data) { data_ = &data; }
    // False while offline (no connection, offline mode): chunks wait and are retried.
    void SetCanSend(std::function<bool()> canSend) { canSend_ = std::move(canSend); }
    void SetRetrySeconds(double seconds) { retrySeconds_ = seconds; }
    // Told about every chunk the moment it is sent (tests, logs).
    void SetOnSend(std::function<void(const Chunk&)> onSend) { onSend_ = std::move(onSend); }

    // Starts a pass (or queues it behind the running one); `done` runs when it has ended.
    void Start(std::function<void()> done = {});
    // Steps the pass: sends the next chunk or retries a failed one once its wait is over.
    void Tick(double nowSeconds);
    bool running() const { return running_; }
    int passesCompleted() const { return passes_; }

private:
    void BeginPass();
    void Sent(const services::UserData& values, engine::Status status);
    void EndPass();

    services::BackendService& backend_;
    PlayerData* data_;
    std::function<bool()> canSend_;
    std::function<void(const Chunk&)> onSend_;
    double retrySeconds_ = 3.0;
    bool running_ = false, inFlight_ = false;
    double now_ = 0, nextTry_ = 0;
    std::deque<Chunk> chunks_;
    std::vector<std::function<void()>> doneNow_, doneNext_;
    bool passQueued_ = false;
    int passes_ = 0;
};

// Splits keys into chunks of at most `size`: public ones first, then the private ones apart.
std::vector<UserDataUpload::Chunk> ChunkKeys(const std::vector<std::string>& keys, std::size_t size = 10);

}  // namespace ludo
