#pragma once
// A SQLite VFS for tests that fails the disk on purpose: a shim over the default VFS, registered
// under its own name (never as the default), that makes the Nth write, sync or truncate after it
// is armed fail with SQLITE_IOERR (its write, fsync or truncate form) or SQLITE_FULL. Every file
// the connection opens through it counts: the database, its WAL, journals and temporary files.
// Open a connection on it with sqlite3_open_v2(..., FaultVfs::kName) (the server: ServerOptions::vfs).
#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace testing_support {

class FaultVfs {
 public:
  static constexpr const char* kName = "lorvane-faults";
  enum Op : unsigned { kWrite = 1, kSync = 2, kTruncate = 4, kAny = 7 };

  // The shim, registered on first use.
  static FaultVfs& Get() {
    static FaultVfs vfs;
    return vfs;
  }

  // From now on, the nth operation (1 = the next one) of the kinds in `ops` fails with `code`
  // (SQLITE_IOERR or SQLITE_FULL). Persistent: every later one fails too, as a full disk stays
  // full, until Disarm.
  void Arm(unsigned ops, int nth, int code, bool persistent = false) {
    ops_ = 0;
    seen_ = 0;
    fired_ = false;
    nth_ = nth;
    code_ = code;
    persistent_ = persistent;
    ops_ = ops;
  }
  void Disarm() { ops_ = 0; }
  // Whether the armed fault was given (at least once) since Arm.
  bool Fired() const { return fired_; }
  // The operations of the armed kinds seen since Arm.
  int Seen() const { return seen_; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, stored right after this struct
  };

  FaultVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    if (!real_) throw std::runtime_error("no default SQLite VFS");
    vfs_ = *real_;
    vfs_.zName = kName;
    vfs_.pNext = nullptr;
    vfs_.pAppData = this;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &Open;
    if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK)
      throw std::runtime_error("the fault VFS could not be registered");
  }

  // The result of an operation of kind `op`: SQLITE_OK to let it through, or the fault.
  int Check(Op op, int ioerr) {
    if (!(ops_ & op)) return SQLITE_OK;
    int n = ++seen_;
    if (n == nth_ || (persistent_ && n > nth_)) {
      fired_ = true;
      return code_ == SQLITE_FULL ? SQLITE_FULL : ioerr;
    }
    return SQLITE_OK;
  }

  static FaultVfs& Of(sqlite3_vfs* vfs) { return *static_cast<FaultVfs*>(vfs->pAppData); }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    FaultVfs& self = Of(vfs);
    File* f = reinterpret_cast<File*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    int rc = self.real_->xOpen(self.real_, name, f->real, flags, outFlags);
    // Without methods of the real file there is nothing to close either.
    f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
  }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (int rc = Get().Check(kWrite, SQLITE_IOERR_WRITE)) return rc;
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = Get().Check(kTruncate, SQLITE_IOERR_TRUNCATE)) return rc;
    return Real(f)->pMethods->xTruncate(Real(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    if (int rc = Get().Check(kSync, SQLITE_IOERR_FSYNC)) return rc;
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
  }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
  }
  static int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
  }
  static int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
  }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    const sqlite3_io_methods* m = Real(f)->pMethods;
    return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(Real(f), region, size, extend, p)
                                          : SQLITE_IOERR_SHMMAP;
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
  }
  // No memory-mapped pages: every write goes through Write, where the fault waits.
  static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
    *p = nullptr;
    return SQLITE_OK;
  }
  static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  static constexpr sqlite3_io_methods kMethods = {
      3,        &Close,    &Read,           &Write,     &Truncate,    &Sync,
      &FileSize, &Lock,    &Unlock,         &CheckReservedLock,       &FileControl,
      &SectorSize, &DeviceCharacteristics, &ShmMap,    &ShmLock,     &ShmBarrier,
      &ShmUnmap, &Fetch,   &Unfetch};

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<unsigned> ops_{0};
  std::atomic<int> seen_{0};
  std::atomic<bool> fired_{false};
  int nth_ = 0;
  int code_ = SQLITE_IOERR;
  bool persistent_ = false;
};

}  // namespace testing_support
