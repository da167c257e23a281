#pragma once
// LedgerSnapshotReader: a snapshot document (LedgerSnapshot.h) read as its text arrives, piece by
// piece, so the whole text is never held at once. The transactions are decoded, on several
// threads, as soon as whole elements of their list are in hand, and that text is let go; every
// other member (they are small) is kept as text and decoded once the document is in.
//
// It gives exactly the snapshot LedgerSnapshot::decode gives for the same text, or nothing: any
// doubt (a text the quick walk cannot follow, a key with an escape in it, a record that does not
// decode) gives nothing, and the caller then decodes the whole text, which also names the error.
//
// Thread-safety: one reader per thread; it starts threads of its own to decode.

#include "kit/Date.h"
#include "kit/NewestFirst.h"
#include "ledger/LedgerSnapshot.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {

class LedgerSnapshotReader {
public:
    struct Read {
        LedgerSnapshot snapshot;  // every list but the transactions
        // The snapshot's transactions in the runs they were decoded in, newest first as written.
        std::vector<std::vector<Transaction>> transactionRuns;

        // The transactions as one list, put together oldest first, each run let go once moved, so
        // at most one run is held twice. Made on the thread that keeps the list: a worker thread's
        // heap makes it several times slower.
        NewestFirst<Transaction> takeTransactions();
    };

    // `now` fills the record defaults that take the current time; `sharing` says how the long
    // lists are shared out among threads (its minimumBytes is not looked at: the length of the
    // whole text is not known).
    explicit LedgerSnapshotReader(Date now, const LedgerSnapshot::Sharing& sharing = {});

    // Room for the next `bytes` bytes of the text, valid until took() is called.
    char* room(std::size_t bytes);
    // The `bytes` bytes written into room() are in. False once the reader cannot follow the text:
    // the rest of it is not wanted then.
    bool took(std::size_t bytes);
    // The next piece of the text.
    bool add(std::string_view piece);
    // Once the whole text is in: the snapshot, or nothing when the whole text must be decoded.
    std::optional<Read> finish();

private:
    enum class Stage { open, firstKey, key, colon, value, next, firstElement, element, nextElement, closed };

    // Walks as far as the text in hand allows; false when the text cannot be followed. `whole`
    // once all of it is in: a value that runs to the end is then complete.
    bool follow(bool whole);
    // Decodes the transactions whose text was found since the last call.
    bool decodeElements();
    bool fail();

    json::CodingOptions options_;
    LedgerSnapshot::Sharing sharing_;
    Date now_;
    std::string text_;  // the text from the first byte still needed
    std::size_t at_ = 0;
    Stage stage_ = Stage::open;
    std::string key_;  // the key whose value comes next
    // Every member but the transactions read element by element, in the order written.
    std::vector<std::pair<std::string, std::string>> members_;
    std::vector<std::string_view> elements_;  // found in text_, not yet decoded
    // The transactions decoded so far, in runs, newest first as written.
    std::vector<std::vector<Transaction>> runs_;
    // The last "transactions" member so far is a list read element by element.
    bool streamed_ = false;
    bool failed_ = false;
};

}  // namespace vorstel
