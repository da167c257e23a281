#pragma once
// ToolExecutionResult: the outcome of running one call through the tool executor. Made once with
// all ten fields and not changed afterwards; not coded and not compared.
//
// Kinds of result (which fields each sets is the executor's business, ToolExecutor.h):
// a refusal of the arguments, an empty answer (the books hold nothing to report), an answer, a
// proposal of a change awaiting the person's confirmation, and "transaction not found".
//
// Thread-safety: plain values.

#include "finance/ResultSnapshot.h"
#include "ledger/LedgerMutationProposal.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vorstel {

using ToolStructuredData = std::map<std::string, std::string>;

struct ToolExecutionResult {
    std::string toolName;  // the raw text of the tool that ran
    bool success = false;  // false when refused or failed
    std::string outputText;
    // Named figures as text: money with two decimals, counts, flags, short texts.
    ToolStructuredData structuredData;
    bool isSimulated = false;           // a what-if: nothing was written
    bool requiresConfirmation = false;  // carries a change to be confirmed by the person
    std::optional<LedgerMutationProposal> proposal;
    std::optional<ResultSnapshot> snapshot;
    bool isEmptyResult = false;  // ran, but the books hold nothing to report; outputText says so
    std::optional<std::string> error;

    ToolExecutionResult(std::string toolName, bool success, std::string outputText, ToolStructuredData structuredData,
                        bool isSimulated, bool requiresConfirmation, std::optional<LedgerMutationProposal> proposal,
                        std::optional<ResultSnapshot> snapshot, bool isEmptyResult, std::optional<std::string> error)
        : toolName(std::move(toolName)),
          success(success),
          outputText(std::move(outputText)),
          structuredData(std::move(structuredData)),
          isSimulated(isSimulated),
          requiresConfirmation(requiresConfirmation),
          proposal(std::move(proposal)),
          snapshot(std::move(snapshot)),
          isEmptyResult(isEmptyResult),
          error(std::move(error)) {}
};

}  // namespace vorstel
