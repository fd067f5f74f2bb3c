#pragma once
// A SQLite VFS for the store's fault tests: it wraps the default "unix" VFS under its own
// name (FaultVfs::kName) and, when armed, fails the Nth I/O operation of the chosen kinds
// (counted from the arming: writes, syncs, truncates, file locks, WAL-index locks), or every write,
// as a full disk would. Everything else is passed to the wrapped VFS, so a disarmed FaultVfs
// behaves as "unix" does. One process-wide instance (SQLite keeps a VFS by name); main thread only.

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

namespace kb::test {

class FaultVfs {
public:
    static constexpr const char* kName = "kb-fault";
    // ShmLock: taking a lock of the WAL index (a WAL commit's own lock); unlocking never fails.
    enum Kind : unsigned { Write = 1, Sync = 2, Truncate = 4, Lock = 8, ShmLock = 16, All = 31 };

    // Registers the VFS on first use (not as the default).
    static FaultVfs& get() {
        static FaultVfs vfs;
        return vfs;
    }

    // Fails the `n`th operation (1-based) of `kinds` from now on, once.
    void arm(unsigned kinds, int n) {
        kinds_ = kinds;
        failAt_ = n;
        counted_ = 0;
        fired_ = false;
        fullDisk_ = false;
    }
    // Fails every write with SQLITE_FULL until disarmed.
    void fillDisk() {
        arm(0, 0);
        fullDisk_ = true;
    }
    void disarm() {
        kinds_ = 0;
        failAt_ = 0;
        fullDisk_ = false;
    }
    // Operations of the armed kinds seen since arm(), the failed one included.
    int counted() const { return counted_; }
    bool fired() const { return fired_; }

private:
    // Our file: the io-methods pointer SQLite looks at, then the wrapped file's bytes.
    struct File {
        sqlite3_file base;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }
    static sqlite3_vfs* wrapped() { return static_cast<sqlite3_vfs*>(get().vfs_.pAppData); }

    // True when this operation is the one to fail.
    bool strike(Kind kind) {
        if (!(kinds_ & kind)) return false;
        ++counted_;
        if (counted_ != failAt_) return false;
        fired_ = true;
        return true;
    }

    FaultVfs() {
        sqlite3_vfs* base = sqlite3_vfs_find("unix");
        if (!base) std::abort();
        vfs_ = *base;
        vfs_.pNext = nullptr;
        vfs_.zName = kName;
        vfs_.pAppData = base;
        vfs_.szOsFile = int(sizeof(File)) + base->szOsFile;
        vfs_.xOpen = &openFile;
        vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            return wrapped()->xDelete(wrapped(), name, syncDir);
        };
        vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return wrapped()->xAccess(wrapped(), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
            return wrapped()->xFullPathname(wrapped(), name, size, out);
        };
        vfs_.xDlOpen = nullptr;
        vfs_.xDlError = nullptr;
        vfs_.xDlSym = nullptr;
        vfs_.xDlClose = nullptr;
        vfs_.xRandomness = [](sqlite3_vfs*, int n, char* out) {
            return wrapped()->xRandomness(wrapped(), n, out);
        };
        vfs_.xSleep = [](sqlite3_vfs*, int us) { return wrapped()->xSleep(wrapped(), us); };
        vfs_.xCurrentTime = [](sqlite3_vfs*, double* out) {
            return wrapped()->xCurrentTime(wrapped(), out);
        };
        vfs_.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
            return wrapped()->xGetLastError(wrapped(), n, out);
        };
        vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) {
            return wrapped()->xCurrentTimeInt64(wrapped(), out);
        };
        // The syscall hooks are the wrapped VFS's own business.
        vfs_.iVersion = 2;
        methods_ = {};
        methods_.iVersion = 3;
        methods_.xClose = [](sqlite3_file* f) {
            sqlite3_file* r = real(f);
            return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), out, n, at);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
            FaultVfs& v = get();
            if (v.fullDisk_) {
                v.fired_ = true;
                return SQLITE_FULL;
            }
            if (v.strike(Write)) return SQLITE_IOERR_WRITE;
            return real(f)->pMethods->xWrite(real(f), in, n, at);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (get().strike(Truncate)) return SQLITE_IOERR_TRUNCATE;
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            if (get().strike(Sync)) return SQLITE_IOERR_FSYNC;
            return real(f)->pMethods->xSync(real(f), flags);
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* out) {
            return real(f)->pMethods->xFileSize(real(f), out);
        };
        // An I/O error, not SQLITE_BUSY: a busy lock is retried by the busy handler and
        // would test the timeout rather than the failure.
        methods_.xLock = [](sqlite3_file* f, int level) {
            if (get().strike(Lock)) return SQLITE_IOERR_LOCK;
            return real(f)->pMethods->xLock(real(f), level);
        };
        methods_.xUnlock = [](sqlite3_file* f, int level) {
            return real(f)->pMethods->xUnlock(real(f), level);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) {
            return real(f)->pMethods->xSectorSize(real(f));
        };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                              void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        };
        // SQLITE_BUSY, as another connection holding the lock gives.
        methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            if ((flags & SQLITE_SHM_LOCK) && get().strike(ShmLock)) return SQLITE_BUSY;
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return real(f)->pMethods->xFetch(real(f), at, n, out);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return real(f)->pMethods->xUnfetch(real(f), at, p);
        };
        if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK) std::abort();
    }

    static int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                        int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        std::memset(file->real(), 0, std::size_t(wrapped()->szOsFile));
        const int rc = wrapped()->xOpen(wrapped(), name, file->real(), flags, outFlags);
        // SQLite calls xClose only when pMethods is set; mirror the wrapped file.
        file->base.pMethods = file->real()->pMethods ? &get().methods_ : nullptr;
        return rc;
    }

    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    unsigned kinds_ = 0;
    int failAt_ = 0;
    int counted_ = 0;
    bool fired_ = false;
    bool fullDisk_ = false;
};

} // namespace kb::test
