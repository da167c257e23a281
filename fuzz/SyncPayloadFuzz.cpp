// Fuzz target for the sync payload reader: the payload arrives from the cloud worker and inside
// backup files, both outside this device. Any bytes must either fail to read or read into a
// payload that writes back and reads again to the same text; and laying it over a book twice must
// change nothing the second time.
#include "FuzzTarget.h"
#include "store/AccountingSyncPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void check(std::string_view bytes, vorstel::SyncPayloadForm form) {
    using vorstel::AccountingSyncPayload;
    const vorstel::Date now = vorstel::Date::fromReferenceSeconds(800000000.0);
    auto read = AccountingSyncPayload::decode(bytes, form, now);
    if (!read) return;
    // A backup file may carry times finer than the millisecond it writes: the first write may
    // round them, and from then on writing and reading change nothing.
    auto written = read->encode(form);
    if (!written) fail("a payload that reads cannot be written");
    auto again = AccountingSyncPayload::decode(*written, form, now);
    if (!again) fail("a written payload does not read back");
    if (form == vorstel::SyncPayloadForm::sealedLedger && !(*again == *read))
        fail("a written cloud payload reads back different");
    auto rewritten = again->encode(form);
    if (!rewritten || *rewritten != *written) fail("a payload's text changes on its second trip");

    vorstel::LedgerSnapshot book;
    read->overlay(book);
    const vorstel::LedgerSnapshot overlaid = book;
    read->merge(book);
    if (!(book == overlaid)) fail("merging a payload onto its own overlay changed the book");
}

}  // namespace

VORSTEL_FUZZ_TARGET(SyncPayloadFuzz) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes, vorstel::SyncPayloadForm::sealedLedger);
    check(bytes, vorstel::SyncPayloadForm::backupFile);
    return 0;
}
