#pragma once

#include <memory>
#include <string>

namespace engine {

// The file system under the SQLite settings store, with faults on request: from the moment it is
// armed, the n-th file operation of the chosen kinds fails with an I/O error, as a full disk, a
// pulled card or a read-only remount would make it fail. Everything else goes to SQLite's default
// file system, so the store and SQLite run for real and only the chosen step breaks.
// Registered under name() while it lives; open a store through it with SqliteStoreOptions::vfs.
// For tests. One thread.
class FaultInjectingVfs {
public:
    enum Operation : unsigned {
        kOpen = 1u << 0,
        kRead = 1u << 1,
        kWrite = 1u << 2,
        kSync = 1u << 3,
        kTruncate = 1u << 4,
        kChanges = kWrite | kSync | kTruncate,  // what a save does to files already open
        kAll = kOpen | kRead | kChanges,
    };

    FaultInjectingVfs();
    ~FaultInjectingVfs();
    FaultInjectingVfs(const FaultInjectingVfs&) = delete;
    FaultInjectingVfs& operator=(const FaultInjectingVfs&) = delete;

    const char* name() const;

    // Counts operations of the kinds in `operations` from now on and fails the one numbered n
    // (0 is the next one). With `sticky`, every later one of those kinds fails as well (a disk that
    // stays full) until Disarm().
    void FailNth(int n, unsigned operations = kAll, bool sticky = false);
    void Disarm();

    // Operations of the armed kinds seen since FailNth, and how many were made to fail.
    int seen() const;
    int failed() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace engine
