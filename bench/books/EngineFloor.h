#pragma once
// EngineFloor: what SQLite itself takes, above the commit's own sync, to store the rows one
// recording stores in the books file: a journal entry with two lines, its link in the chain and the
// chain's new head, through every index the stored tables keep. It commits them on a copy of the
// books, through the same file layer, pragmas and room in the log as the books' writer, and runs
// nothing of the store: no checks, no hashing, nothing kept up in memory. A recording's time above
// its sync can come near this figure, never under it, as long as the stored tables stay as they
// are.
//
// Thread-safety: one thread at a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vorstel {
class SqliteConnection;
}

namespace vorstel::bench {

class EngineFloor {
public:
    // Copies the books file `books` (and its log, when it has one) into `scratch`, opens the copy as
    // the books' writer opens its file and warms it with a few commits, then starts its log again
    // over room written ahead, as the writer's log is after a save.
    EngineFloor(const std::filesystem::path& books, const std::filesystem::path& scratch);
    ~EngineFloor();
    EngineFloor(const EngineFloor&) = delete;
    EngineFloor& operator=(const EngineFloor&) = delete;

    // Commits one recording's rows; the milliseconds it took above its own sync.
    double commitAboveSyncMs();

private:
    void commit();

    std::filesystem::path copy_;
    std::unique_ptr<SqliteConnection> db_;
    std::int64_t seq_ = 0;
    std::int64_t heads_ = 0;
    std::string lastHash_;
};

}  // namespace vorstel::bench
