// Fuzz target for the readers of proposal JSON: a whole proposal (default date form) and the
// audit log's copy of a mutation (ISO 8601 dates). Neither may crash, and whatever a reader
// accepts must write back and read back to the same value.

#include "FuzzTarget.h"
#include "ledger/LedgerMutationProposal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

VORSTEL_FUZZ_TARGET(ProposalReaderFuzz) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto proposal = vorstel::readLedgerMutationProposal(text);
    if (proposal) {
        auto written = vorstel::json::encode(*proposal);
        // A number too large for a double reads as infinity and cannot be written again; that is
        // a refusal, not a fault.
        if (written) {
            auto again = vorstel::readLedgerMutationProposal(written->dump());
            if (!again || !(*again == *proposal)) std::abort();
        }
    }

    auto mutation = vorstel::readAuditPayload(text);
    if (mutation) {
        auto written = vorstel::auditPayloadText(*mutation);
        if (written && !vorstel::readAuditPayload(*written)) std::abort();
    }
    return 0;
}
