#include "engine/settings/FaultInjectingVfs.h"

#include <sqlite3.h>

#include <atomic>

namespace engine {

struct FaultInjectingVfs::State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    std::string name;
    unsigned armed = 0;
    int failAt = -1;
    bool sticky = false;
    int seen = 0;
    int failed = 0;

    bool Fails(unsigned operation) {
        if ((armed & operation) == 0) return false;
        const int index = seen++;
        if (index == failAt || (sticky && index > failAt)) {
            ++failed;
            return true;
        }
        return false;
    }
};

namespace {

using State = FaultInjectingVfs::State;

// SQLite hands the VFS a block of szOsFile bytes per open file: ours, then the real file's.
struct FaultyFile {
    sqlite3_file base;
    State* state;
    sqlite3_file* real;
};

FaultyFile* Faulty(sqlite3_file* f) {
    return reinterpret_cast<FaultyFile*>(f);
}
sqlite3_file* Real(sqlite3_file* f) {
    return Faulty(f)->real;
}
State* StateOf(sqlite3_vfs* vfs) {
    return static_cast<State*>(vfs->pAppData);
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (Faulty(f)->state->Fails(FaultInjectingVfs::kRead)) return SQLITE_IOERR_READ;
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (Faulty(f)->state->Fails(FaultInjectingVfs::kWrite)) return SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (Faulty(f)->state->Fails(FaultInjectingVfs::kTruncate)) return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (Faulty(f)->state->Fails(FaultInjectingVfs::kSync)) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

// Version 3 methods: the default unix file system has them all, the write-ahead log needs the
// shared-memory ones.
const sqlite3_io_methods kFileMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    State* state = StateOf(vfs);
    FaultyFile* faulty = Faulty(file);
    faulty->base.pMethods = nullptr;  // SQLite closes only files whose open succeeded
    faulty->state = state;
    faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
    if (state->Fails(FaultInjectingVfs::kOpen)) return SQLITE_CANTOPEN;
    const int rc = state->real->xOpen(state->real, name, faulty->real, flags, outFlags);
    if (faulty->real->pMethods) faulty->base.pMethods = &kFileMethods;
    return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return StateOf(vfs)->real->xDelete(StateOf(vfs)->real, name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return StateOf(vfs)->real->xAccess(StateOf(vfs)->real, name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return StateOf(vfs)->real->xFullPathname(StateOf(vfs)->real, name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return StateOf(vfs)->real->xDlOpen(StateOf(vfs)->real, name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
    StateOf(vfs)->real->xDlError(StateOf(vfs)->real, size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return StateOf(vfs)->real->xDlSym(StateOf(vfs)->real, handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
    StateOf(vfs)->real->xDlClose(StateOf(vfs)->real, handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return StateOf(vfs)->real->xRandomness(StateOf(vfs)->real, size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return StateOf(vfs)->real->xSleep(StateOf(vfs)->real, microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return StateOf(vfs)->real->xCurrentTime(StateOf(vfs)->real, out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return StateOf(vfs)->real->xGetLastError(StateOf(vfs)->real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return StateOf(vfs)->real->xCurrentTimeInt64(StateOf(vfs)->real, out);
}

std::atomic<int> gInstances{0};

}  // namespace

FaultInjectingVfs::FaultInjectingVfs() : state_(std::make_unique<State>()) {
    sqlite3_initialize();
    State& s = *state_;
    s.real = sqlite3_vfs_find(nullptr);
    s.name = "ludo-faulty-" + std::to_string(++gInstances);
    sqlite3_vfs& v = s.vfs;
    v.iVersion = 2;  // system-call overrides (version 3) are not passed on
    v.szOsFile = static_cast<int>(sizeof(FaultyFile)) + s.real->szOsFile;
    v.mxPathname = s.real->mxPathname;
    v.zName = s.name.c_str();
    v.pAppData = &s;
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&v, 0);
}

FaultInjectingVfs::~FaultInjectingVfs() {
    sqlite3_vfs_unregister(&state_->vfs);
}

const char* FaultInjectingVfs::name() const {
    return state_->name.c_str();
}

void FaultInjectingVfs::FailNth(int n, unsigned operations, bool sticky) {
    state_->armed = operations;
    state_->failAt = n;
    state_->sticky = sticky;
    state_->seen = 0;
    state_->failed = 0;
}

void FaultInjectingVfs::Disarm() {
    state_->armed = 0;
}

int FaultInjectingVfs::seen() const {
    return state_->seen;
}
int FaultInjectingVfs::failed() const {
    return state_->failed;
}

}  // namespace engine
