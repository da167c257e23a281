// Fuzz target for the state-snapshot reader: the bytes of the app_state row come from a file on
// disk and must never crash the loader. Large books take another path (their long lists decoded in
// runs on several threads); every input is read that way too, with the size limits lowered so small
// inputs reach it, and both readings must give exactly what reading the document whole gives, the
// same snapshot or the same error. File books read a long list in slices from guessed record
// starts; that reading may give nothing, but a snapshot it gives must be the whole reading's.
// Whatever reads must also write, and read back equal, or the next save would lose or fail on it.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ledger/LedgerSnapshot.h"
#include "ledger/LedgerSnapshotReader.h"
#include "ledger/SnapshotText.h"

namespace {

using vorstel::LedgerSnapshot;
using Reading = vorstel::Result<LedgerSnapshot, vorstel::json::CodingError>;

bool sameReading(const Reading& a, const Reading& b) {
    if (a.ok() != b.ok()) return false;
    if (!a.ok()) return a.error().description() == b.error().description();
    return a.value() == b.value();
}

}  // namespace

VORSTEL_FUZZ_TARGET(SnapshotReaderFuzz) {
    namespace json = vorstel::json;
    const vorstel::Date now = vorstel::Date::fromReferenceSeconds(800000000.0);
    const std::string_view bytes = vorstel::fuzzing::inputText(data, size);

    json::CodingOptions options;
    options.now = now;
    const Reading whole = json::decodeText<LedgerSnapshot>(bytes, options);
    const Reading decoded = LedgerSnapshot::decode(bytes, now);
    VORSTEL_FUZZ_CHECK(sameReading(decoded, whole));
    // Every list of one record or more shared out, in runs of one record on two threads.
    const Reading shared = LedgerSnapshot::decode(bytes, now, LedgerSnapshot::Sharing{0, 1, 1, 2});
    VORSTEL_FUZZ_CHECK(sameReading(shared, whole));
    // Read in slices from guessed record starts, as file books read a long list, with every size
    // lowered. It may give nothing (the whole text is then decoded), never another snapshot.
    {
        vorstel::LedgerSnapshotReader reader(now, LedgerSnapshot::Sharing{0, 1, 1, 2});
        const auto text = vorstel::SnapshotText::inMemory(bytes, 7);
        const bool taken = reader.readInSlices(*text, vorstel::LedgerSnapshotReader::Slicing{4, 1, 16, 64});
        auto read = reader.finish();
        if (read) {
            VORSTEL_FUZZ_CHECK(taken && whole.ok());
            read->snapshot.transactions = read->takeTransactions().toVector();
            VORSTEL_FUZZ_CHECK(read->snapshot == whole.value());
        }
    }

    if (!decoded) return 0;
    auto encoded = decoded->encode();
    VORSTEL_FUZZ_CHECK(encoded.ok());
    auto again = LedgerSnapshot::decode(encoded.value(), now);
    VORSTEL_FUZZ_CHECK(again.ok());
    VORSTEL_FUZZ_CHECK(again.value() == decoded.value());
    return 0;
}
