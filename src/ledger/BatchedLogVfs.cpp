#include "ledger/BatchedLogVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace vorstel::BatchedLogVfs {

namespace {

constexpr const char* kName = "vorstel-batched-log";
// A log write that would take the gathered bytes past this is written out first. The system
// layer writes at most 128 KiB less one byte in one call.
constexpr sqlite3_int64 kMostGathered = 120 * 1024;
// The file controls through which a connection asks for gathering, or for its books file's writes
// to be synced as they go (far above SQLite's own).
constexpr int kGatherControl = 0x56540001;
constexpr int kPaceControl = 0x56540002;
// Room past a log's end is written this much at a time (extendLog), and synced after each this
// much: a commit's sync that comes while room is being written carries at most that much of it.
constexpr std::int64_t kRoomStepBytes = 64 * 1024;
constexpr std::int64_t kRoomSyncBytes = 256 * 1024;

// The system's own layer, found when this one is registered.
sqlite3_vfs* systemLayer = nullptr;

sqlite3_vfs* systemVfs() { return systemLayer; }

// One open file: ours, then the system layer's file right after it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool isLog;
    bool gather;              // a books file whose connection asked for its log writes to be gathered
    sqlite3_int64 paceBytes;  // a books file synced after this many bytes written (0: never)
    sqlite3_int64 unsynced;   // what was written to it since its last sync
    File* log;                // a books file's own log, while both are open
    File* books;              // a log's books file
    char* gathered;
    sqlite3_int64 gatheredFrom;
    sqlite3_int64 gatheredLength;
};

File* fileOf(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

// Every write and cut of any log, and each step of room written past a log's end (extendLog),
// happen under this lock: room is only ever written past the end the file has at that moment, so
// it can never land on a frame, whichever connection or thread wrote the frame.
std::mutex& logExtentMutex() {
    static std::mutex mutex;
    return mutex;
}

int logWrite(File* file, const void* bytes, int amount, sqlite3_int64 offset) {
    std::lock_guard lock(logExtentMutex());
    return file->real->pMethods->xWrite(file->real, bytes, amount, offset);
}

int writeOut(File* file) {
    if (file == nullptr || file->gatheredLength == 0) return SQLITE_OK;
    const auto length = static_cast<int>(file->gatheredLength);
    file->gatheredLength = 0;
    return logWrite(file, file->gathered, length, file->gatheredFrom);
}

int fileClose(sqlite3_file* handle) {
    File* file = fileOf(handle);
    const int written = writeOut(file);
    if (file->books != nullptr && file->books->log == file) file->books->log = nullptr;
    if (file->log != nullptr && file->log->books == file) file->log->books = nullptr;
    std::free(file->gathered);
    file->gathered = nullptr;
    const int closed = file->real->pMethods->xClose(file->real);
    return written != SQLITE_OK ? written : closed;
}

int fileRead(sqlite3_file* handle, void* into, int amount, sqlite3_int64 offset) {
    File* file = fileOf(handle);
    if (int rc = writeOut(file); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xRead(file->real, into, amount, offset);
}

// What this thread has spent in syncs so far, and how many it made.
thread_local std::uint64_t syncedNanoseconds = 0;
thread_local std::uint64_t syncsMade = 0;

// The system's sync of `file`, after whatever it gathered, timed and counted for this thread.
int timedSync(File* file, int flags) {
    const auto started = std::chrono::steady_clock::now();
    int rc = writeOut(file);
    if (rc == SQLITE_OK) rc = file->real->pMethods->xSync(file->real, flags);
    if (rc == SQLITE_OK) file->unsynced = 0;
    syncedNanoseconds += static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count());
    ++syncsMade;
    return rc;
}

// A paced books file is synced once `paceBytes` were written to it since its last sync, so the disk
// never has more of its writes waiting than that: a commit's sync of the log, which may have to
// wait for the books file's waiting writes, waits for a piece of a checkpoint, never all of it.
int pacedWrite(File* file, const void* bytes, int amount, sqlite3_int64 offset) {
    if (int rc = file->real->pMethods->xWrite(file->real, bytes, amount, offset); rc != SQLITE_OK) return rc;
    file->unsynced += amount;
    if (file->unsynced < file->paceBytes) return SQLITE_OK;
    return timedSync(file, SQLITE_SYNC_NORMAL);
}

int fileWrite(sqlite3_file* handle, const void* bytes, int amount, sqlite3_int64 offset) {
    File* file = fileOf(handle);
    if (!file->isLog && file->paceBytes > 0) return pacedWrite(file, bytes, amount, offset);
    if (!file->isLog) return file->real->pMethods->xWrite(file->real, bytes, amount, offset);
    if (file->books == nullptr || !file->books->gather) return logWrite(file, bytes, amount, offset);
    const bool follows = file->gatheredLength > 0 && offset == file->gatheredFrom + file->gatheredLength;
    if (!follows || file->gatheredLength + amount > kMostGathered) {
        if (int rc = writeOut(file); rc != SQLITE_OK) return rc;
    }
    if (amount > kMostGathered) return logWrite(file, bytes, amount, offset);
    if (file->gathered == nullptr) {
        file->gathered = static_cast<char*>(std::malloc(kMostGathered));
        if (file->gathered == nullptr) return logWrite(file, bytes, amount, offset);
    }
    if (file->gatheredLength == 0) file->gatheredFrom = offset;
    std::memcpy(file->gathered + file->gatheredLength, bytes, static_cast<std::size_t>(amount));
    file->gatheredLength += amount;
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file* handle, sqlite3_int64 size) {
    File* file = fileOf(handle);
    if (int rc = writeOut(file); rc != SQLITE_OK) return rc;
    if (!file->isLog) return file->real->pMethods->xTruncate(file->real, size);
    std::lock_guard lock(logExtentMutex());
    return file->real->pMethods->xTruncate(file->real, size);
}

int fileSync(sqlite3_file* handle, int flags) { return timedSync(fileOf(handle), flags); }

int fileSize(sqlite3_file* handle, sqlite3_int64* size) {
    File* file = fileOf(handle);
    if (int rc = writeOut(file); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xFileSize(file->real, size);
}

int fileLock(sqlite3_file* handle, int level) {
    File* file = fileOf(handle);
    return file->real->pMethods->xLock(file->real, level);
}

int fileUnlock(sqlite3_file* handle, int level) {
    File* file = fileOf(handle);
    if (int rc = writeOut(file->log); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xUnlock(file->real, level);
}

int fileCheckReservedLock(sqlite3_file* handle, int* reserved) {
    File* file = fileOf(handle);
    return file->real->pMethods->xCheckReservedLock(file->real, reserved);
}

int fileControl(sqlite3_file* handle, int op, void* argument) {
    File* file = fileOf(handle);
    if (op == kGatherControl) {
        const bool gather = argument == nullptr || *static_cast<int*>(argument) != 0;
        if (!gather)
            if (int rc = writeOut(file->log); rc != SQLITE_OK) return rc;
        file->gather = gather;
        return SQLITE_OK;
    }
    if (op == kPaceControl) {
        file->paceBytes = *static_cast<sqlite3_int64*>(argument);
        return SQLITE_OK;
    }
    if (int rc = writeOut(file->isLog ? file : file->log); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xFileControl(file->real, op, argument);
}

int fileSectorSize(sqlite3_file* handle) {
    File* file = fileOf(handle);
    return file->real->pMethods->xSectorSize(file->real);
}

int fileDeviceCharacteristics(sqlite3_file* handle) {
    File* file = fileOf(handle);
    return file->real->pMethods->xDeviceCharacteristics(file->real);
}

// The shared index belongs to the books file's handle; whatever the log gathered is written
// before the index is touched, so the index never names a frame the file does not hold.
int fileShmMap(sqlite3_file* handle, int region, int size, int extend, void volatile** into) {
    File* file = fileOf(handle);
    if (int rc = writeOut(file->log); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xShmMap(file->real, region, size, extend, into);
}

int fileShmLock(sqlite3_file* handle, int offset, int count, int flags) {
    File* file = fileOf(handle);
    if (int rc = writeOut(file->log); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xShmLock(file->real, offset, count, flags);
}

void fileShmBarrier(sqlite3_file* handle) {
    File* file = fileOf(handle);
    // A barrier cannot fail. On the books' connections the commit's sync has written everything
    // out before the index is published; this is for a connection that commits without one.
    (void)writeOut(file->log);
    file->real->pMethods->xShmBarrier(file->real);
}

int fileShmUnmap(sqlite3_file* handle, int deleteFlag) {
    File* file = fileOf(handle);
    return file->real->pMethods->xShmUnmap(file->real, deleteFlag);
}

int fileFetch(sqlite3_file* handle, sqlite3_int64 offset, int amount, void** into) {
    File* file = fileOf(handle);
    if (int rc = writeOut(file); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xFetch(file->real, offset, amount, into);
}

int fileUnfetch(sqlite3_file* handle, sqlite3_int64 offset, void* pointer) {
    File* file = fileOf(handle);
    return file->real->pMethods->xUnfetch(file->real, offset, pointer);
}

const sqlite3_io_methods kMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* handle, int flags, int* outFlags) {
    File* file = fileOf(handle);
    std::memset(file, 0, sizeof(File));
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = systemVfs()->xOpen(systemVfs(), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (file->real->pMethods != nullptr) file->real->pMethods->xClose(file->real);
        file->base.pMethods = nullptr;
        return rc;
    }
    // Only a system file with every method this layer passes on is wrapped.
    if (file->real->pMethods == nullptr || file->real->pMethods->iVersion < 3) {
        if (file->real->pMethods != nullptr) file->real->pMethods->xClose(file->real);
        file->base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    file->base.pMethods = &kMethods;
    if ((flags & SQLITE_OPEN_WAL) != 0 && name != nullptr) {
        file->isLog = true;
        sqlite3_file* books = sqlite3_database_file_object(name);
        if (books != nullptr && books->pMethods == &kMethods) {
            file->books = fileOf(books);
            file->books->log = file;
        }
    }
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    return systemVfs()->xDelete(systemVfs(), name, syncDirectory);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return systemVfs()->xAccess(systemVfs(), name, flags, result);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* into) {
    return systemVfs()->xFullPathname(systemVfs(), name, size, into);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return systemVfs()->xDlOpen(systemVfs(), name); }
void vfsDlError(sqlite3_vfs*, int size, char* into) { systemVfs()->xDlError(systemVfs(), size, into); }
void (*vfsDlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
    return systemVfs()->xDlSym(systemVfs(), library, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* library) { systemVfs()->xDlClose(systemVfs(), library); }
int vfsRandomness(sqlite3_vfs*, int size, char* into) { return systemVfs()->xRandomness(systemVfs(), size, into); }
int vfsSleep(sqlite3_vfs*, int microseconds) { return systemVfs()->xSleep(systemVfs(), microseconds); }
int vfsCurrentTime(sqlite3_vfs*, double* now) { return systemVfs()->xCurrentTime(systemVfs(), now); }
int vfsGetLastError(sqlite3_vfs*, int size, char* into) { return systemVfs()->xGetLastError(systemVfs(), size, into); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return systemVfs()->xCurrentTimeInt64(systemVfs(), now); }

sqlite3_vfs makeLayer() {
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    systemLayer = system;
    sqlite3_vfs made{};
    made.iVersion = 2;
    made.szOsFile = static_cast<int>(sizeof(File)) + system->szOsFile;
    made.mxPathname = system->mxPathname;
    made.zName = kName;
    made.pAppData = system;
    made.xOpen = vfsOpen;
    made.xDelete = vfsDelete;
    made.xAccess = vfsAccess;
    made.xFullPathname = vfsFullPathname;
    made.xDlOpen = vfsDlOpen;
    made.xDlError = vfsDlError;
    made.xDlSym = vfsDlSym;
    made.xDlClose = vfsDlClose;
    made.xRandomness = vfsRandomness;
    made.xSleep = vfsSleep;
    made.xCurrentTime = vfsCurrentTime;
    made.xGetLastError = vfsGetLastError;
    made.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    return made;
}

}  // namespace

const char* name() {
    static sqlite3_vfs layer = makeLayer();
    static const bool registered = sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
    return registered ? kName : nullptr;
}

bool gatherLogWrites(sqlite3* connection, bool gather) {
    int on = gather ? 1 : 0;
    return sqlite3_file_control(connection, "main", kGatherControl, &on) == SQLITE_OK;
}

bool paceBooksWrites(sqlite3* connection, std::int64_t bytesBetweenSyncs) {
    sqlite3_int64 bytes = bytesBetweenSyncs;
    return sqlite3_file_control(connection, "main", kPaceControl, &bytes) == SQLITE_OK;
}

std::optional<std::string> extendLog(const std::filesystem::path& log, std::int64_t bytes) {
    const int file = ::open(log.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0) return std::string("cannot open ") + log.string() + ": " + std::strerror(errno);
    struct Closer {
        int file;
        ~Closer() { ::close(file); }
    } closer{file};
    static const std::vector<char> zeros(kRoomStepBytes, 0);
    const auto sync = [&]() -> std::optional<std::string> {
        if (::fdatasync(file) == 0) return std::nullopt;
        return std::string("cannot sync ") + log.string() + ": " + std::strerror(errno);
    };
    std::int64_t unsynced = 0;
    for (;;) {
        {
            // A step at a time, each from the end the file has then: a log write waits for one
            // step at most, and whatever a commit wrote meanwhile is past where the next one begins.
            std::lock_guard lock(logExtentMutex());
            struct stat status {};
            if (::fstat(file, &status) != 0)
                return std::string("cannot size ") + log.string() + ": " + std::strerror(errno);
            if (status.st_size >= bytes) break;
            const auto length =
                static_cast<std::size_t>(std::min<std::int64_t>(bytes - status.st_size, kRoomStepBytes));
            const ssize_t written = ::pwrite(file, zeros.data(), length, status.st_size);
            if (written <= 0) return std::string("cannot write ") + log.string() + ": " + std::strerror(errno);
            unsynced += written;
        }
        if (unsynced >= kRoomSyncBytes) {
            if (auto failed = sync()) return failed;
            unsynced = 0;
        }
    }
    return unsynced > 0 ? sync() : std::nullopt;
}

std::optional<std::string> syncLog(const std::filesystem::path& log) {
    const auto started = std::chrono::steady_clock::now();
    std::optional<std::string> failed;
    if (const int file = ::open(log.c_str(), O_WRONLY | O_CLOEXEC); file < 0) {
        failed = std::string("cannot open ") + log.string() + ": " + std::strerror(errno);
    } else {
        if (::fdatasync(file) != 0) failed = std::string("cannot sync ") + log.string() + ": " + std::strerror(errno);
        ::close(file);
    }
    syncedNanoseconds += static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count());
    ++syncsMade;
    return failed;
}

std::uint64_t syncNanosecondsOnThisThread() { return syncedNanoseconds; }

std::uint64_t syncsOnThisThread() { return syncsMade; }

}  // namespace vorstel::BatchedLogVfs
