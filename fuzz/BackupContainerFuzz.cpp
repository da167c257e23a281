// Fuzz target for the backup container reader: a .vorstel file can come from anywhere. Any bytes
// must give one of the four failures or a plaintext, the same one every time, with bounded work:
// at most two recovery-wrap derivations however many wraps the file holds. To keep each input
// quick the target offers its recovery key only when no usable recovery wrap asks for more than
// kRoundCap rounds; the round ceiling itself is covered by the unit tests.
#include "BackupFuzzSupport.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "sync/EncryptedBackup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// The keys the seeds were sealed with (see fuzz/seeds/backupcontainer/).
constexpr std::string_view kRecoveryKey = "K7PM-Q2XH-9WTR-B4NJ-C6DY-F3AL-8VE5-GSUH-M2QP-X9KR-T7WN-B4JZ-C6DQ";
constexpr std::int64_t kRoundCap = 20000;

using vorstel::fuzzing::fail;

}  // namespace

VORSTEL_FUZZ_TARGET(BackupContainerFuzz) {
    using vorstel::EncryptedBackup;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const bool looksLikeOne = EncryptedBackup::looksLikeContainer(bytes);
    auto parsed = EncryptedBackup::parse(bytes);
    if (parsed && !looksLikeOne) fail("a readable container does not look like one");
    if (!parsed && parsed.error() != EncryptedBackup::Failure::notABackup &&
        parsed.error() != EncryptedBackup::Failure::unsupportedVersion)
        fail("parsing failed for a reason of the opening");

    // One parse decides: the sealed book read aside gives what reading the whole text gives.
    const vorstel::json::Json document = vorstel::json::parseText(bytes);
    auto whole =
        document.is_discarded() ? std::nullopt : std::optional(vorstel::json::decode<EncryptedBackup>(document));
    const bool wholeReads = whole && whole->ok();
    if (parsed && !wholeReads) fail("a container was read from a text the whole-document parse refuses");
    if (parsed) {
        const EncryptedBackup& w = whole->value();
        if (w.ciphertext != parsed->ciphertext || w.nonce != parsed->nonce || w.tag != parsed->tag ||
            w.wraps != parsed->wraps || w.keyId != parsed->keyId || w.created != parsed->created ||
            w.workspaceId != parsed->workspaceId)
            fail("the parse and the whole-document parse read different containers");
    }
    if (!parsed && parsed.error() == EncryptedBackup::Failure::notABackup && wholeReads &&
        whole->value().formatText == EncryptedBackup::formatId)
        fail("a container the whole-document parse reads was refused as no backup");

    bool cheap = true;
    if (parsed)
        for (const auto& wrap : parsed->wraps)
            if (!EncryptedBackup::recoveryWrapProblem(wrap) && *wrap.iterations > kRoundCap) cheap = false;
    const std::optional<std::string_view> recoveryKey =
        cheap ? std::optional<std::string_view>(kRecoveryKey) : std::nullopt;

    auto opened = EncryptedBackup::open(bytes, vorstel::fuzzing::seedDeviceKey(), recoveryKey);
    auto openedAgain = EncryptedBackup::open(bytes, vorstel::fuzzing::seedDeviceKey(), recoveryKey);
    if (opened.ok() != openedAgain.ok()) fail("the same bytes opened once and failed once");
    if (opened) {
        if (!parsed) fail("bytes that do not parse opened");
        if (opened->workspaceId != parsed->workspaceId || opened->created != parsed->created)
            fail("the opened header differs from the parsed one");
        if (opened->plaintext.size() != parsed->ciphertext.size())
            fail("the plaintext is not as long as the sealed text");
        if (openedAgain->plaintext != opened->plaintext) fail("the same bytes opened to two plaintexts");
        return 0;
    }
    if (opened.error() != openedAgain.error()) fail("the same bytes failed two ways");
    if (!parsed && opened.error() != parsed.error()) fail("opening and parsing disagree on why");
    if (parsed && (opened.error() == EncryptedBackup::Failure::notABackup ||
                   opened.error() == EncryptedBackup::Failure::unsupportedVersion))
        fail("a parsed container was refused as no backup");
    return 0;
}
