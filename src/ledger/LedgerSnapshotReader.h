#pragma once
// LedgerSnapshotReader: a snapshot document (LedgerSnapshot.h) read as its text arrives, piece by
// piece, so the whole text is never held at once. The transactions are decoded, on several
// threads, as soon as whole elements of their list are in hand, and that text is let go. Another
// list of the document at least `minimumBytes` long (the invoices, the bills) is decoded on the
// program's pool as soon as its text is in, while the members after it are still read, and its
// text is let go once decoded; every other member (they are small) is kept as text and decoded
// once the document is in.
//
// It gives exactly the snapshot LedgerSnapshot::decode gives for the same text, or nothing: any
// doubt (a text the quick walk cannot follow, a key with an escape in it, a record that does not
// decode) gives nothing, and the caller then decodes the whole text, which also names the error.
//
// A large text can be read in slices instead (readInSlices): the transactions list is cut into runs
// read at once, each through a reading of its own and from a guessed element start
// (SnapshotListSlice.h), and joined only where each run ended exactly where the next began; a run
// that began at a wrong guess is read again from where the run before it ended.
//
// Thread-safety: one reader per thread; it hands its decoding to the program's pool of workers.

#include "kit/Date.h"
#include "kit/NewestFirst.h"
#include "kit/WorkerPool.h"
#include "ledger/LedgerSnapshot.h"
#include "ledger/SnapshotText.h"

#include <cstddef>
#include <functional>
#include <memory>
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

        // The transactions as one list. Runs of at most a chunk each (a list read in slices) become
        // its chunks, none of their records moved but a few at the short runs' edges; longer runs
        // are put together oldest first in a list made at its size, each let go once moved, so at
        // most one run is held twice (made on the thread that keeps the list: a worker thread's
        // heap makes that several times slower).
        NewestFirst<Transaction> takeTransactions();
        // The list went to whenListRead's taker as soon as it was read: the runs are empty.
        bool listHandedOver = false;
    };

    // `now` fills the record defaults that take the current time; `sharing` says how the long
    // lists are shared out among threads (its minimumBytes is how long another list must be to be
    // decoded as soon as its text is in: the length of the whole text is not known).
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

    // How readInSlices shares out the transactions list: a list of at least two `smallest` bytes
    // is cut evenly into up to `slices` runs, each starting at the first element start guessed
    // within `guessSpan` bytes of its cut, and read in windows of `window` bytes.
    struct Slicing {
        std::size_t slices = 8;
        std::size_t smallest = std::size_t{8} << 20;
        std::size_t window = std::size_t{512} << 10;
        std::size_t guessSpan = std::size_t{64} << 10;
    };
    // The whole of `text` taken, as add() would take it, with a long transactions list read in
    // slices on the pool's workers (each through text.another(), or text.first() when none can be
    // had). True when every byte was taken: finish() then gives the snapshot. False when the text
    // cannot be followed; a failure of a reading through text.first() is passed on.
    bool readInSlices(SnapshotText& text, const Slicing& slicing);
    // A list readInSlices reads in slices is handed to `take` (on the reading thread) as soon as
    // it is read, while the members after it are still to come, instead of waiting in finish()'s
    // runs. A document that names its transactions again after that list gives nothing.
    void whenListRead(std::function<void(NewestFirst<Transaction>)> take) { listTaker_ = std::move(take); }
    // The runs of the list readInSlices read a second time, through text.first(): those whose
    // guessed start the run before did not end at, and those no other reading could read.
    std::size_t runsReadAgain() const { return runsReadAgain_; }

private:
    enum class Stage { open, firstKey, key, colon, value, next, firstElement, element, nextElement, closed };

    // Walks as far as the text in hand allows; false when the text cannot be followed. `whole`
    // once all of it is in: a value that runs to the end is then complete.
    bool follow(bool whole);
    // Decodes the transactions whose text was found since the last call.
    bool decodeElements();
    bool fail();
    // The member under key_, a list of `text`, handed to the pool to be decoded on its own.
    void decodeAside(std::string_view text);
    // Takes the text from `offset` on, read through `reading`.
    bool readFrom(SnapshotText& text, SnapshotText::Reading& reading, std::size_t offset, std::size_t window);
    // The transactions list from `listAt` (right after its "[") read in slices; the offset right
    // after its "]", or nothing when the list cannot be followed.
    std::optional<std::size_t> readListInSlices(SnapshotText& text, std::size_t listAt, const Slicing& slicing);

    json::CodingOptions options_;
    LedgerSnapshot::Sharing sharing_;
    Date now_;
    std::string text_;  // the text from the first byte still needed
    std::size_t at_ = 0;
    std::size_t consumed_ = 0;  // where text_ starts in the whole text
    std::size_t skip_ = 0;      // bytes of the next windows before the place the read was asked for
    Stage stage_ = Stage::open;
    std::string key_;  // the key whose value comes next
    // The bytes of the value under way in hand when a walk last found it unfinished.
    std::size_t unfinished_ = 0;
    // Every member but the transactions read element by element, in the order written.
    std::vector<std::pair<std::string, std::string>> members_;
    std::vector<std::string_view> elements_;  // found in text_, not yet decoded
    // The transactions decoded so far, in runs, newest first as written.
    std::vector<std::vector<Transaction>> runs_;
    // The last "transactions" member so far is a list read element by element.
    bool streamed_ = false;
    bool failed_ = false;
    // The walk stops right after the transactions list's "[" (atList_), for readInSlices.
    bool pauseAtList_ = false;
    bool atList_ = false;
    std::size_t runsReadAgain_ = 0;
    std::function<void(NewestFirst<Transaction>)> listTaker_;
    bool handedOver_ = false;  // the list went to listTaker_
    // A list decoded aside: its member in members_ holds no text.
    struct ListAside {
        std::size_t member = 0;  // its place in members_
        std::string key;
        std::string text;                       // let go once it decoded
        std::optional<LedgerSnapshot> decoded;  // a snapshot of that list alone
    };
    std::vector<std::unique_ptr<ListAside>> aside_;
    // The lists' decoding; after aside_, so it is waited for before they go.
    std::unique_ptr<WorkerPool::Group> decodingAside_;
};

}  // namespace vorstel
