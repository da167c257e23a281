#pragma once
// BatchedLogVfs: the file layer the books' connections open files through, private to the ledger
// area. It is the system's own layer with one difference: writes to a write-ahead log that follow
// one another are gathered in memory and reach the file as one write, so a commit of a dozen pages
// costs one system call instead of two per page (each of which, on a journaling file system, may
// also update the file's times).
//
// Nothing is held back past the moment anyone could need it. The gathered bytes are written
// before the log is read, synced, truncated or sized, before it is closed, before a write that
// does not follow them, and before the connection touches the log's shared index (each barrier
// and each lock on it): a commit's frames are therefore in the file before the index names them,
// and so before any other connection or process can look for them, with or without a sync.
// Bytes that could not be written fail the call that wanted them out, as a failed write would.
//
// Thread-safety: the layer is registered once, from any thread. Each file belongs to its
// connection, which one thread uses at a time.

namespace vorstel::BatchedLogVfs {

// The layer's registered name, for sqlite3_open_v2; it is registered on the first call. Nothing
// (the system's layer, then) when it could not be registered.
const char* name();

}  // namespace vorstel::BatchedLogVfs
