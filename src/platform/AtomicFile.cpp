/*
 * Replaces files so that a reader opening the target finds the old bytes or the new ones, not a
 * mixture, and also reads files and creates folders, reporting failures as FileError. A write
 * fills a temporary file beside the target, syncs and closes it, renames it over the target, then
 * syncs the folder and clears leftovers of earlier writes. An ordinary failure up to the rename
 * removes the temporary file and leaves the target as it was; a failed folder sync is only logged,
 * since the new content is already in place. An optional hook is asked before each step and can
 * make it fail or stop the write there.
 */
#include "platform/AtomicFile.h"

#include "kit/Log.h"
#include "kit/Uuid.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMarker = ".tmp-";

// Only ENOENT maps to `notFound`, which lets callers tell a missing file from other trouble.
// `code` arrives by value, so the formatting here cannot disturb the errno that the caller read.
FileError systemError(int code, std::string_view doing, const fs::path& path) {
    FileError error;
    error.kind = (code == ENOENT) ? FileError::Kind::notFound : FileError::Kind::other;
    error.code = code;
    error.message = fmt::format("{} {}: {}", doing, path.string(), std::generic_category().message(code));
    return error;
}

std::string_view stepName(AtomicWriteStep step) {
    switch (step) {
        case AtomicWriteStep::createTemp: return "creating the temporary file";
        case AtomicWriteStep::writeTemp: return "writing the temporary file";
        case AtomicWriteStep::syncTemp: return "syncing the temporary file";
        case AtomicWriteStep::rename: return "renaming over the target";
        case AtomicWriteStep::syncFolder: return "syncing the folder";
    }
    return "an unknown step";
}

// Prefix shared by every temporary file of one target, so stale ones can be found again.
std::string tempPrefix(const fs::path& target) { return "." + target.filename().string() + std::string(kTempMarker); }

// A bare name such as "notes.txt" has an empty parent, which cannot be opened as a folder, so "."
// stands in for it.
fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Sole owner of a descriptor, closed on every way out of a scope. Copying is barred because two
// owners would close the same number twice, and by the second time it could belong to another
// file. The destructor ignores close errors, so code that must know about them calls close().
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the close's own error, which can be the first sign of a failed write.
    int close() {
        int result = ::close(fd_);
        // Cleared even when the close failed, so the destructor does not try the number again.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// One write may take only part of the bytes: if 4 of 10 go out, the loop goes on with the other 6.
// A call interrupted by a signal is repeated. On false, errno still holds the cause for the
// caller; empty input succeeds at once.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void removeStaleTemps(const fs::path& target, const fs::path& keep) {
    std::string prefix = tempPrefix(target);
    std::error_code ec;
    // The error_code forms keep this from throwing on filesystem errors: a folder that cannot be
    // listed just ends the loop. Failed removals are ignored as well, because the write itself has
    // already succeeded.
    for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && it->path() != keep) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// Syncs the target's folder so a rename into it is durable; a failure (or `injectedError`) is logged.
void syncFolderOf(const fs::path& target, int injectedError = 0) {
    int folderError = injectedError;
    if (folderError == 0) {
        FileDescriptor dir(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // errno is read while `dir` is still open, since closing it in the destructor could
        // overwrite the value.
        if (dir.get() < 0 || ::fsync(dir.get()) != 0) folderError = errno;
    }
    if (folderError != 0) {
        log::warning("[AtomicFile]", "wrote {} but could not sync its folder: {}", target.string(),
                     std::generic_category().message(folderError));
    }
}

}  // namespace

void AtomicFileWriter::setFaultHook(FaultHook hook) {
    std::lock_guard lock(hookMutex_);
    hook_ = std::move(hook);
}

Result<void, FileError> AtomicFileWriter::write(const fs::path& target, std::string_view bytes, mode_t mode) const {
    // The hook is copied under the lock and called without it, so a hook replaced during a write
    // affects later writes only, and a slow hook does not block setFaultHook.
    FaultHook hook;
    {
        std::lock_guard lock(hookMutex_);
        hook = hook_;
    }
    auto faultAt = [&](AtomicWriteStep step) { return hook ? hook(step, target) : StepFault::none; };
    // Callers return this error without failAndClean, so the temporary file stays behind as it
    // would after a real crash. An injected failure, by contrast, takes the normal cleanup path
    // with EIO.
    auto crashed = [&](AtomicWriteStep step) {
        return FileError{
            FileError::Kind::other, 0,
            fmt::format("write of {} stopped before {} (simulated crash)", target.string(), stepName(step))};
    };
    auto injected = [&](AtomicWriteStep step) {
        return systemError(EIO, fmt::format("{} (injected fault) for", stepName(step)), target);
    };

    // A path such as "dir/" has no file name to build the temporary name from or to rename to.
    if (target.filename().empty()) {
        return makeFailure(
            FileError{FileError::Kind::other, EINVAL, "atomic write needs a file name, got " + target.string()});
    }
    const fs::path folder = folderOf(target);

    // 1. A new temporary file beside the target, so the rename stays within one file system.
    if (auto fault = faultAt(AtomicWriteStep::createTemp); fault != StepFault::none) {
        return makeFailure(fault == StepFault::crash ? crashed(AtomicWriteStep::createTemp)
                                                     : injected(AtomicWriteStep::createTemp));
    }
    fs::path tempPath;
    int fd = -1;
    // O_EXCL refuses a name that already exists, so a clash leads to another random suffix, up to
    // eight tries; any other error ends the loop at once. For "notes.txt" a name looks like
    // ".notes.txt.tmp-1a2b3c4d".
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tempPath = folder / (tempPrefix(target) + Uuid::random().text().substr(0, 8));
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return makeFailure(systemError(errno, "could not create a temporary file for", target));
    FileDescriptor file(fd);

    // The FileError argument is built before this body runs, so errno is captured before close and
    // unlink can change it. The descriptor check matters after step 3, when the file is already
    // closed.
    auto failAndClean = [&](FileError error) -> Result<void, FileError> {
        if (file.get() >= 0) file.close();
        ::unlink(tempPath.c_str());
        return makeFailure(std::move(error));
    };

    // The umask may have taken bits away from `mode`; the caller asked for exactly this mode.
    if (::fchmod(file.get(), mode) != 0) {
        return failAndClean(systemError(errno, "could not set the mode of", tempPath));
    }

    // 2. All the bytes.
    if (auto fault = faultAt(AtomicWriteStep::writeTemp); fault == StepFault::crash) {
        return makeFailure(crashed(AtomicWriteStep::writeTemp));
    } else if (fault == StepFault::fail) {
        return failAndClean(injected(AtomicWriteStep::writeTemp));
    }
    if (!writeAll(file.get(), bytes)) return failAndClean(systemError(errno, "could not write", tempPath));

    // 3. On disk before it takes the target's name.
    if (auto fault = faultAt(AtomicWriteStep::syncTemp); fault == StepFault::crash) {
        return makeFailure(crashed(AtomicWriteStep::syncTemp));
    } else if (fault == StepFault::fail) {
        return failAndClean(injected(AtomicWriteStep::syncTemp));
    }
    if (::fsync(file.get()) != 0) return failAndClean(systemError(errno, "could not sync", tempPath));
    // Closed before the rename, so an error that only shows up here still leaves the old target in
    // place.
    if (file.close() != 0) return failAndClean(systemError(errno, "could not close", tempPath));

    // 4. The switch readers see.
    if (auto fault = faultAt(AtomicWriteStep::rename); fault == StepFault::crash) {
        return makeFailure(crashed(AtomicWriteStep::rename));
    } else if (fault == StepFault::fail) {
        return failAndClean(injected(AtomicWriteStep::rename));
    }
    // Readers that already have the old file open go on reading the old content; later opens get
    // the new one.
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        return failAndClean(systemError(errno, "could not rename a temporary file over", target));
    }

    // 5. Make the rename itself durable.
    auto fault = faultAt(AtomicWriteStep::syncFolder);
    // The target already holds the new bytes here, although the caller gets a failure.
    if (fault == StepFault::crash) return makeFailure(crashed(AtomicWriteStep::syncFolder));
    syncFolderOf(target, fault == StepFault::fail ? EIO : 0);

    // Reached only after a completed write, so leftovers of a stopped one stay until the next
    // success for the same target.
    removeStaleTemps(target, tempPath);
    return {};
}

Result<void, FileError> writeFileAtomically(const fs::path& target, std::string_view bytes, mode_t mode) {
    // Built once, on first use, and shared; being const, it never gets a hook.
    static const AtomicFileWriter plainWriter;
    return plainWriter.write(target, bytes, mode);
}

// Both paths must be on one file system, because rename does not copy across them. The staged file
// keeps its own mode, and on failure it is left where it was.
Result<void, FileError> moveFileIntoPlace(const fs::path& staged, const fs::path& target) {
    {
        FileDescriptor file(::open(staged.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0) return makeFailure(systemError(errno, "could not open", staged));
        if (::fsync(file.get()) != 0) return makeFailure(systemError(errno, "could not sync", staged));
    }
    if (::rename(staged.c_str(), target.c_str()) != 0)
        return makeFailure(systemError(errno, "could not rename a file over", target));
    syncFolderOf(target);
    return {};
}

Result<std::string, FileError> readFile(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return makeFailure(systemError(errno, "could not open", path));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return makeFailure(systemError(errno, "could not inspect", path));
    // Opening a folder read-only succeeds, so it is turned away here with a clear EISDIR.
    if (S_ISDIR(info.st_mode)) return makeFailure(systemError(EISDIR, "could not read", path));

    std::string content;
    // The size is only a hint for the allocation: a file may grow meanwhile, and some special
    // files report 0. The loop below reads until the end whatever the size said.
    if (info.st_size > 0) content.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return makeFailure(systemError(errno, "could not read", path));
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

namespace {

// Creates missing parents first by calling itself. For "a/b/c" with only "a" present, it climbs to
// "a", then makes "b" and "c" on the way back. A folder that already exists is accepted with its
// mode unchanged.
Result<void, FileError> ensureFolder(const fs::path& path, mode_t mode, bool leaf) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {};
        return makeFailure(systemError(ENOTDIR, "could not create the folder", path));
    }
    if (errno != ENOENT) return makeFailure(systemError(errno, "could not inspect", path));

    fs::path parent = path.parent_path();
    // The parent of "/" is "/" itself, so this comparison ends the climb.
    if (!parent.empty() && parent != path) {
        if (auto made = ensureFolder(parent, mode, false); !made) return made;
    }
    // The owner must be able to enter the folders on the way.
    if (::mkdir(path.c_str(), mode | S_IRWXU) != 0) {
        int code = errno;
        // Someone else may have created the folder since the first stat, which counts as success.
        // The code was saved above because this second stat can overwrite errno.
        if (code == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
        return makeFailure(systemError(code, "could not create the folder", path));
    }
    // mkdir's mode was widened for the owner and narrowed by the umask, so the last folder is set
    // exactly: 0500 is made as 0700, then reduced. Parents keep the owner's access.
    if (leaf && ::chmod(path.c_str(), mode) != 0) {
        return makeFailure(systemError(errno, "could not set the mode of", path));
    }
    return {};
}

}  // namespace

Result<void, FileError> ensureDirectory(const fs::path& path, mode_t mode) {
    // Works on the text alone, without following links: "a/./b/../c/" becomes "a/c/", and the step
    // below makes it "a/c".
    fs::path folder = path.lexically_normal();
    // "a/b/" names the folder "a/b".
    if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) {
        folder = folder.parent_path();
    }
    if (folder.empty()) return makeFailure(FileError{FileError::Kind::other, EINVAL, "no folder given"});
    return ensureFolder(folder, mode, true);
}

}  // namespace vorstel
