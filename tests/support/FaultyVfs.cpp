/*
 * Puts a layer between SQLite and the default VFS. Open lets that VFS open the file in memory
 * right behind a FaultyFile, and the methods in kMethods pass calls on to the file opened there.
 * Those that write, cut, sync or grow ask FaultCode first and return its error before the real
 * file is touched. The fault is one atomic for the whole process, so SetFault also reaches files
 * that are already open, whichever thread uses them. The constructor fills gReal and gVfs, which
 * is why callers go through Get.
 */
#include "support/FaultyVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace pb::test {

namespace {

std::atomic<FaultyVfs::Fault> gFault{FaultyVfs::Fault::None};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;

// SQLite allocates this and sees only base, which must stay the first member for the casts between
// the two types to hold.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultyFile*>(f)->real; }

// SQLITE_OK is 0, so callers can test the result directly and carry on when no fault is set.
int FaultCode() {
    switch (gFault.load()) {
        case FaultyVfs::Fault::Full:
            return SQLITE_FULL;
        case FaultyVfs::Fault::Io:
            return SQLITE_IOERR_WRITE;
        case FaultyVfs::Fault::None:
            break;
    }
    return SQLITE_OK;
}

int Close(sqlite3_file* f) {
    sqlite3_file* r = Real(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xRead(Real(f), p, n, o);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (int rc = FaultCode()) return rc;
    return Real(f)->pMethods->xWrite(Real(f), p, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = FaultCode()) return rc;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (int rc = FaultCode()) return rc;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // Mapping pages that already exist passes even under a fault; only a call that may grow the
    // shared memory fails, with this one code for Full and Io alike.
    if (extend && FaultCode()) return SQLITE_IOERR_SHMSIZE;
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return Real(f)->pMethods->xFetch(Real(f), o, n, p);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), o, p);
}

// The entries are positional. Version 3 tells SQLite that the table reaches as far as xFetch and
// xUnfetch.
const sqlite3_io_methods kMethods = {3,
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
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<FaultyFile*>(f);
    // The real file lives in the bytes after the wrapper, which szOsFile reserves in the
    // constructor.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Cleared first, so that an open that fails without setting the methods is seen as null below.
    file->real->pMethods = nullptr;
    int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
    // SQLite calls xClose after a failed open too when pMethods is set, so the wrapper shows
    // methods exactly when the real file has them.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

FaultyVfs::FaultyVfs() {
    gReal = sqlite3_vfs_find(nullptr);
    // The copy keeps the system's other entries, such as deleting files and random numbers; only
    // what differs is replaced below.
    std::memcpy(&gVfs, gReal, sizeof gVfs);
    gVfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + gReal->szOsFile;
    gVfs.zName = kName;
    gVfs.pNext = nullptr;
    gVfs.xOpen = Open;
    sqlite3_vfs_register(&gVfs, 0);
}

FaultyVfs& FaultyVfs::Get() {
    static FaultyVfs vfs;
    return vfs;
}

void FaultyVfs::SetFault(Fault fault) { gFault = fault; }
FaultyVfs::Fault FaultyVfs::fault() const { return gFault; }

// Registering a VFS again just changes which one is the default; files already open keep the one
// they were opened with.
void FaultyVfs::MakeDefault(bool on) { sqlite3_vfs_register(on ? &gVfs : gReal, 1); }

FaultyVfsAsDefault::FaultyVfsAsDefault() {
    FaultyVfs::Get().SetFault(FaultyVfs::Fault::None);
    FaultyVfs::Get().MakeDefault(true);
}

FaultyVfsAsDefault::~FaultyVfsAsDefault() {
    FaultyVfs::Get().SetFault(FaultyVfs::Fault::None);
    FaultyVfs::Get().MakeDefault(false);
}

}  // namespace pb::test
