// Fuzz target for the cloud worker's reply to a restore: whoever answers may send any body, so no
// reply may crash the application, and only a sealed copy that opens with this computer's sync key
// and names the business asked for may change the books.
//
// Input parts: (1) the body of a "200" restore reply; (2) bytes sent as its ciphertext when not
// empty (random ciphertexts); (3) text sealed with the real sync key and sent as the ciphertext
// when not empty (what the opened copy's reader is given).
//
// What a reply decides: a restore that fails leaves the books, the workspace and the stored server
// version as they were; one that succeeds came from an opened copy of this business, whose
// transactions the books now hold, and the workspace is adopted once.
#include "CloudSyncHarness.h"
#include "FuzzTarget.h"

#include "sync/SyncCrypto.h"

#include <nlohmann/json.hpp>

VORSTEL_FUZZ_TARGET(CloudRestoreReplyFuzz) {
    using namespace vorstel;
    fuzzing::silenceLog();
    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 3);
    fuzzing::CloudSyncHarness harness;
    std::string body(parts[0]);
    if (!parts[1].empty() || !parts[2].empty()) {
        crypto::Bytes sealed(parts[1].begin(), parts[1].end());
        if (!parts[2].empty()) sealed = SyncCrypto(harness.secrets).seal(crypto::bytesOf(parts[2])).value();
        nlohmann::json reply = nlohmann::json::parse(parts[0], nullptr, false);
        if (!reply.is_object()) reply = nlohmann::json::object();
        reply["success"] = true;
        reply["ciphertext"] = json::base64Encode(sealed);
        body = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    harness.http.restoreReply = HttpResponse{200, body};
    const std::string before = harness.digest();
    const std::int64_t versionBefore = harness.service.storedServerVersion();

    std::optional<std::pair<bool, std::string>> outcome;
    harness.service.restoreLatestCloudBackup(harness.store, [&](bool success, std::string message) {
        outcome = {success, message};
    });
    harness.runUntil([&] { return outcome.has_value(); });
    VORSTEL_FUZZ_CHECK(!harness.store.isSyncing());
    if (!outcome->first) {
        VORSTEL_FUZZ_CHECK(harness.digest() == before);
        VORSTEL_FUZZ_CHECK(harness.adoptions == 0);
        VORSTEL_FUZZ_CHECK(harness.service.storedServerVersion() == versionBefore);
        return 0;
    }
    // Only a copy sealed with the key, hence made from part 3, can be restored.
    VORSTEL_FUZZ_CHECK(!parts[2].empty());
    VORSTEL_FUZZ_CHECK(harness.adoptions == 1);
    const auto payload = CloudSyncService::decodeLedger(parts[2], harness.clock.now());
    VORSTEL_FUZZ_CHECK(payload.ok() && payload.value().businessId == harness.business.id);
    VORSTEL_FUZZ_CHECK(outcome->second == "Restored " + std::to_string(payload.value().transactions.size()) +
                                              " transactions and your ledger successfully.");
    harness.settle();
    return 0;
}
