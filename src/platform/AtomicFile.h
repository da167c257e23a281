#pragma once
// Whole-file reads and atomic whole-file writes.
//
// An atomic write puts the bytes in a new temporary file beside the target (".<name>.tmp-<random>",
// created with the requested mode), writes them all, syncs the file, renames it over the target
// and syncs the folder. A reader therefore sees the old file or the new one, never a mix. If the
// process dies before the rename, the old file is intact and only the temporary file is left
// behind: readers never look at it, and the next successful write of the same target removes it.
//
// Tests make writes fail or "crash" at a chosen step through AtomicFileWriter's fault hook.
//
// Thread-safety: the free functions and AtomicFileWriter::write may be called from any thread.
// Writes of the same target from two places at once are not coordinated: the last rename wins.

#include "kit/Result.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace vorstel {

// Files and folders only their owner may read or write: the books' settings, keys and memories.
inline constexpr mode_t kOwnerOnlyFileMode = 0600;
inline constexpr mode_t kOwnerOnlyFolderMode = 0700;

struct FileError {
    enum class Kind {
        notFound,  // the file (or a folder on its way) does not exist
        other,
    };
    Kind kind = Kind::other;
    int code = 0;         // errno, or 0 when the failure did not come from the system
    std::string message;  // what was being done, the path and the system's text

    bool isNotFound() const { return kind == Kind::notFound; }
};

// The steps of an atomic write, in the order they happen.
enum class AtomicWriteStep { createTemp, writeTemp, syncTemp, rename, syncFolder };

// What the fault hook makes of a step.
enum class StepFault {
    none,   // do the step
    fail,   // the step fails as an I/O error would; the writer cleans up as it always does
    crash,  // stop before the step as if the process died: no clean-up, files stay as they are
};

class AtomicFileWriter {
public:
    // Asked before each step of every write.
    using FaultHook = std::function<StepFault(AtomicWriteStep step, const std::filesystem::path& target)>;

    AtomicFileWriter() = default;
    explicit AtomicFileWriter(FaultHook hook) : hook_(std::move(hook)) {}

    void setFaultHook(FaultHook hook);

    // Replaces `target` with `bytes`. The folder must exist. The new file gets exactly `mode`,
    // whatever the process umask. A failure of the final folder sync is only logged: the new
    // file is already what readers see, so reporting the write as failed would be wrong.
    Result<void, FileError> write(const std::filesystem::path& target, std::string_view bytes,
                                  mode_t mode = kOwnerOnlyFileMode) const;

private:
    mutable std::mutex hookMutex_;
    FaultHook hook_;
};

// An atomic write without a fault hook.
Result<void, FileError> writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                            mode_t mode = kOwnerOnlyFileMode);

// The last steps of an atomic write for a file written elsewhere (a download staged beside its
// target): syncs `staged`, renames it over `target` (both in one folder) and syncs the folder. On
// failure `target` is as it was and `staged` is left for the caller to remove. A failed folder sync
// is only logged, as in write().
Result<void, FileError> moveFileIntoPlace(const std::filesystem::path& staged, const std::filesystem::path& target);

// The whole content of a file. A missing file fails with Kind::notFound.
Result<std::string, FileError> readFile(const std::filesystem::path& path);

// Makes sure `path` is a folder, creating it and any missing parents. A folder this call
// creates as the leaf gets exactly `mode`; folders that already exist keep their mode.
Result<void, FileError> ensureDirectory(const std::filesystem::path& path, mode_t mode = kOwnerOnlyFolderMode);

}  // namespace vorstel
