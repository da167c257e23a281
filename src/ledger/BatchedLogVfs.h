#pragma once
// BatchedLogVfs: the file layer the books' connections open files through, private to the ledger
// area. It is the system's own layer with two differences, each on a connection that asks for it.
// With gatherLogWrites, writes to its write-ahead log that follow one another are gathered in memory
// and reach the file as one write, so a commit of a dozen pages costs one system call instead of
// two per page (each of which, on a journaling file system, may also update the file's times).
//
// Only a connection that syncs every commit (synchronous=FULL) asks for it: the sync is where the
// gathered bytes are written out, and a failure there fails the commit before the log's shared
// index names its frames, exactly as a failed write would. They are also written out before the
// log is read, sized or truncated, before it is closed, before a write that does not follow them,
// and before the connection touches the shared index (each barrier, lock and mapping), so no
// other connection or process can look for a frame the file does not hold. Bytes that could not
// be written are dropped and fail the call that wanted them out.
//
// With paceBooksWrites, the connection's own writes to the books file are synced every so many
// bytes as they go, not only where SQLite syncs them: the connection that moves the log into the
// file asks for it, so the disk never has a whole checkpoint waiting ahead of a commit's sync.
//
// With extendLog, a log is given room past its end from any thread, beside the connection that
// writes it: zeros are written after the file's end and made durable, so the commits after it
// overwrite blocks the disk already holds and their syncs carry no change of the file's size or
// layout. Every log write of the layer and every step of that room are ordered under one lock, and
// a step only ever writes past the end the file has at that moment, so room never lands on a frame.
// Past the last valid frame the log's own checks read anything as its end: the zeros are never
// taken for a commit, before or after a crash.
//
// Thread-safety: the layer is registered once, from any thread. Each file belongs to its
// connection, which one thread uses at a time; extendLog and syncLog may be called on any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace vorstel::BatchedLogVfs {

// The layer's registered name, for sqlite3_open_v2; it is registered on the first call. Nothing
// (the system's layer, then) when it could not be registered.
const char* name();

// Has the connection's log writes gathered from now on, or (`gather` false) written as they come,
// after whatever was gathered; false when the connection was not opened through this layer, or
// (when stopping) what was gathered could not be written. A connection that commits without a
// sync stops gathering first: only a sync reports a failed write of what was gathered.
bool gatherLogWrites(sqlite3* connection, bool gather = true);

// Has every `bytesBetweenSyncs` bytes the connection writes to the books file itself (a checkpoint's
// copy of the log) synced as they go, so the disk never holds more of them waiting than that; false
// when the connection was not opened through this layer. A commit's sync of the log can have to
// wait for such waiting writes (the file system may write them out first, and the disk takes them
// in order), however few pages the commit wrote itself.
bool paceBooksWrites(sqlite3* connection, std::int64_t bytesBetweenSyncs);

// Makes the log file at `log` at least `bytes` long, writing zeros after its end (a step at a time,
// each from the end as it is then) and syncing them; a file already as long is left as it is. Why
// not, when it failed: the room then is whatever was written, and commits grow the file as before.
std::optional<std::string> extendLog(const std::filesystem::path& log, std::int64_t bytes);

// Makes what was written to the log at `log` durable (fdatasync), from any thread, beside the
// connection that writes it; counted and timed as this thread's sync. Why not, when it failed.
std::optional<std::string> syncLog(const std::filesystem::path& log);

// The time this thread has spent so far syncing files opened through this layer (writing out what
// was gathered, then the system's sync), so a recording can be set beside its commit's own sync.
std::uint64_t syncNanosecondsOnThisThread();
// How many such syncs this thread has made so far.
std::uint64_t syncsOnThisThread();

}  // namespace vorstel::BatchedLogVfs
