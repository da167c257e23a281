// Fuzz target for the copy of the journal chain's head kept in the secret store, which another
// program with the keyring open may have written: whatever the item holds must never crash its
// reader. A value that decodes encodes to the same bytes, and the copy read through the store is the
// decoded one; a value that does not decode is an error of the read, never "no copy".
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ledger/ChainHeadCopy.h"
#include "platform/SecretStore.h"

VORSTEL_FUZZ_TARGET(ChainHeadCopyFuzz) {
    vorstel::fuzzing::silenceLog();
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto decoded = vorstel::ChainHeadCopy::decode(bytes);
    if (decoded) {
        VORSTEL_FUZZ_CHECK(decoded->head.count >= 0);
        VORSTEL_FUZZ_CHECK(vorstel::ChainHeadCopy::encode(*decoded) == bytes);
    }

    auto secrets = std::make_shared<vorstel::InMemorySecretStore>();
    const std::filesystem::path books = "/fuzz/vorstel_ledger.sqlite";
    const std::string account = vorstel::ChainHeadCopy::accountFor(books);
    VORSTEL_FUZZ_CHECK(secrets->write(vorstel::LocalKeyStore::service, account, bytes).ok());
    vorstel::ChainHeadCopy copy(std::make_shared<vorstel::LocalKeyStore>(secrets), books);
    const auto loaded = copy.loadCopy();
    if (!decoded) {
        VORSTEL_FUZZ_CHECK(!loaded.ok());
        return 0;
    }
    VORSTEL_FUZZ_CHECK(loaded.ok());
    // A count of 0 is no copy, unless it names sealed records.
    if (decoded->head.count == 0 && decoded->savedRecords == 0) return 0;
    VORSTEL_FUZZ_CHECK(loaded.value() == decoded);
    return 0;
}
