#pragma once
// MutatingFinancialTools: how the assistant asks for a change to the books. It never makes
// one: each operation builds a LedgerMutationProposal, writes it to the proposal audit log as
// proposed and returns it; only ProposalOperations::commitProposal, after the person confirms,
// changes the books. FinancialTools is the one implementation.
//
// Thread-safety: main thread only.

#include "kit/Date.h"
#include "kit/Uuid.h"
#include "ledger/LedgerMutationProposal.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"

#include <optional>
#include <string>

namespace vorstel {

class MutatingFinancialTools {
public:
    virtual ~MutatingFinancialTools() = default;

    // `isTaxDeductible` absent: the books decide (see FinancialTools::defaultTaxDeductible).
    virtual LedgerMutationProposal proposeAddTransaction(const std::string& title, double amount, TransactionType type,
                                                         const std::string& category, Date date,
                                                         std::optional<bool> isTaxDeductible,
                                                         const std::optional<std::string>& notes,
                                                         std::optional<RepeatFrequency> frequency,
                                                         ProposalOrigin origin,
                                                         const std::optional<std::string>& rawUtterance) = 0;
    // Nothing when no transaction (deleted ones included) has the id.
    virtual std::optional<LedgerMutationProposal> proposeCorrectCategory(
        const Uuid& id, const std::string& newCategory, bool remember, ProposalOrigin origin,
        const std::optional<std::string>& rawUtterance) = 0;

protected:
    MutatingFinancialTools() = default;
    MutatingFinancialTools(const MutatingFinancialTools&) = default;
    MutatingFinancialTools& operator=(const MutatingFinancialTools&) = default;
};

}  // namespace vorstel
