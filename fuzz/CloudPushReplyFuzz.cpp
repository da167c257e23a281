// Fuzz target for the cloud worker's replies to a push: whoever answers may send any status and
// body, and a conflict makes the push pull and send again, so no reply may crash the application,
// change the books, lower the stored server version or leave the syncing flag raised.
//
// Input parts: (1) the first reply's status (decimal text, 409 when not a number); (2) its body;
// (3) the second reply's body, sent with status 409 when part 4 is empty and 200 otherwise;
// (4) the body of the restore reply a conflict pulls.
//
// What the replies decide: the push ends once, with at most one audit record; an accepted push
// records its time; the books are never changed, since no reply can carry a copy sealed with
// this computer's key.
#include "CloudSyncHarness.h"
#include "FuzzTarget.h"

#include <charconv>

VORSTEL_FUZZ_TARGET(CloudPushReplyFuzz) {
    using namespace vorstel;
    fuzzing::silenceLog();
    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 4);
    int status = 409;
    if (std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), status).ec != std::errc()) status = 409;
    fuzzing::CloudSyncHarness harness;
    harness.service.setStoredServerVersion(5);
    harness.http.syncReplies.push_back(HttpResponse{status, std::string(parts[1])});
    harness.http.syncReplies.push_back(HttpResponse{parts[3].empty() ? 409 : 200, std::string(parts[2])});
    harness.http.restoreReply = HttpResponse{200, std::string(parts[3])};
    const std::string before = harness.digest();

    int ended = 0;
    bool accepted = false;
    harness.service.pushBackup(harness.store, harness.business.id, harness.user.id, [&](bool result) {
        ++ended;
        accepted = result;
    });
    harness.runUntil([&] { return ended > 0; });
    harness.settle();
    VORSTEL_FUZZ_CHECK(ended == 1);
    VORSTEL_FUZZ_CHECK(!harness.store.isSyncing());
    VORSTEL_FUZZ_CHECK(harness.digest() == before);
    VORSTEL_FUZZ_CHECK(harness.service.storedServerVersion() >= 5);
    const auto log = harness.service.getAuditLog();
    VORSTEL_FUZZ_CHECK(log.size() <= 1);
    if (accepted) {
        VORSTEL_FUZZ_CHECK(log.size() == 1 && log[0].success);
        VORSTEL_FUZZ_CHECK(harness.store.lastSyncedAt() == harness.clock.now());
    }
    return 0;
}
