// Fuzz target for the recovery wrap: the "recovery.wrap" secret holds JSON text that another
// version, another machine's backup or a damaged keyring may have written. Reading it must never
// crash; a wrap that reads must write back equal, be stored again exactly when it is a usable
// recovery wrap, and open with the right recovery key or fail cleanly with another.
//
// Opening runs PBKDF2 for the wrap's own round count, up to the five million a wrap may demand;
// here only wraps of a few rounds are opened, so the engine spends its time on the reader.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "sync/RecoveryProtection.h"

namespace {

using namespace vorstel;

// The key the seeds' wraps were made under (any text normalises to a key).
constexpr std::string_view kRecoveryKey = "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ-2345-6789-ABCD-EFGH-JKLM-NPQR-STUV";
constexpr std::int64_t kMostRoundsOpened = 64;

}  // namespace

VORSTEL_FUZZ_TARGET(RecoveryWrapReaderFuzz) {
    fuzzing::silenceLog();
    const std::string_view text = fuzzing::inputText(data, size);

    auto secrets = std::make_shared<InMemorySecretStore>();
    VORSTEL_FUZZ_CHECK(secrets
                           ->write(LocalKeyStore::service, RecoveryProtection::wrapAccount,
                                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
                           .ok());
    const RecoveryProtection protection(std::make_shared<LocalKeyStore>(secrets));

    const auto direct = EncryptedBackup::Wrap::fromJsonText(text);
    const auto stored = protection.storedWrap();
    VORSTEL_FUZZ_CHECK(protection.isEnabled());
    if (!direct) {
        VORSTEL_FUZZ_CHECK(!stored && stored.error().kind == LocalKeyError::Kind::invalidRecoveryWrap);
        VORSTEL_FUZZ_CHECK(!protection.currentWrap());
        return 0;
    }
    const EncryptedBackup::Wrap& wrap = *direct;
    VORSTEL_FUZZ_CHECK(stored.ok() && stored->has_value() && **stored == wrap);
    VORSTEL_FUZZ_CHECK(protection.currentWrap() == wrap);
    VORSTEL_FUZZ_CHECK(EncryptedBackup::Wrap::fromJsonText(wrap.jsonText()).value() == wrap);

    const auto problem = EncryptedBackup::recoveryWrapProblem(wrap);
    const auto committed = protection.commit(wrap);
    VORSTEL_FUZZ_CHECK(committed.ok() == !problem);
    if (problem) {
        VORSTEL_FUZZ_CHECK(committed.error().kind == LocalKeyError::Kind::invalidRecoveryWrap);
        VORSTEL_FUZZ_CHECK(!EncryptedBackup::openRecoveryWrap(wrap, kRecoveryKey, LocalKeyStore::currentKeyId));
        return 0;
    }
    VORSTEL_FUZZ_CHECK(protection.storedWrap().value() == wrap);

    if (*wrap.iterations <= kMostRoundsOpened) {
        const auto opened = EncryptedBackup::openRecoveryWrap(wrap, kRecoveryKey, LocalKeyStore::currentKeyId);
        if (opened) {
            // The same key under another spelling opens it too; another key does not.
            std::string spaced(kRecoveryKey);
            for (auto& c : spaced) {
                if (c == '-') c = ' ';
                else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            VORSTEL_FUZZ_CHECK(EncryptedBackup::openRecoveryWrap(wrap, spaced, LocalKeyStore::currentKeyId).value() ==
                               *opened);
            const auto other = EncryptedBackup::openRecoveryWrap(wrap, "ZZZZ", LocalKeyStore::currentKeyId);
            VORSTEL_FUZZ_CHECK(!other && other.error() == EncryptedBackup::Failure::wrongKey);
        } else {
            VORSTEL_FUZZ_CHECK(opened.error() == EncryptedBackup::Failure::wrongKey);
        }
    }
    return 0;
}
