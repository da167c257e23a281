#pragma once
// MemoryFile: one JSON file of the assistant's memory ("conversations.json", "memory.json") in the
// storage folder beside the books. It is read once when its store is made and replaced whole,
// atomically and 0600 (it holds financial content), at every save.
//
// A file that exists but cannot be read in full is never overwritten in place: its store asks for
// it to be set aside, and the next write first renames it to a dated name beside it,
//   "<stem>.unreadable-<yyyyMMdd-HHmmss UTC>.json"   ("-2", "-3", … when that name is taken),
// so what the person had stays on disk. When the rename fails the write does not happen either
// (it is logged, and the next write tries both again).
//
// Without a folder (no data folder can be placed, or books kept in memory) nothing is read or
// written and every write succeeds without touching the disk.
//
// Thread-safety: not shared. read() and setAsideBeforeNextWrite() belong to the store's
// creation; after that write() may be called from one thread at a time (the conversation store's
// save queue, the memory store's main thread).

#include "kit/Date.h"
#include "kit/Result.h"
#include "platform/AtomicFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class MemoryFile {
public:
    // `area` names the store in log lines ("ConversationStore"); `writer` is a test's fault hook
    // (none: plain atomic writes). Creates the folder (0700) with any missing parents; a failure
    // is logged and the file's reads and writes then fail on their own.
    MemoryFile(std::optional<std::filesystem::path> folder, std::string_view fileName, std::string area,
               const AtomicFileWriter* writer = nullptr);

    // The file's whole content; nothing when there is no file (or no folder). A file that exists
    // but cannot be read is logged, set aside at `now`, and gives nothing.
    std::optional<std::string> read(Date now);

    // The file as it is now will be renamed aside before the next write; returns the name it
    // will get (for the log line).
    std::string setAsideBeforeNextWrite(Date now);

    // Replaces the file with `bytes`, first moving an unreadable file aside. The failure's text
    // says what went wrong, for the caller's log line.
    Result<void, std::string> write(std::string_view bytes);

    const std::optional<std::filesystem::path>& path() const { return path_; }
    // Where the unreadable file is to go, while it has not gone yet.
    const std::optional<std::filesystem::path>& pendingAside() const { return pendingAside_; }

private:
    std::optional<std::filesystem::path> path_;
    std::string area_;
    const AtomicFileWriter* writer_;
    std::optional<std::filesystem::path> pendingAside_;
};

}  // namespace vorstel
