#pragma once
// AgentManageTools: the run and commit steps of the fourteen `manage` rows of the tool table, with
// which the model corrects or removes records already in the books (transactions, contacts,
// invoices) and sets up accounts, transfers, budgets, category renames and regular payments.
//
// Every tool changes the books, so each has both steps. A run step reads the books, finds the one
// record the person named (AgentPick) and returns a question, a failure or a proposal; it changes
// nothing. The commit step runs once the person confirmed the card; it changes the books only
// through the store's operations and reads their StoreResult: a refused change fails with the
// store's own sentence (description(StoreRefusal)), a record gone since the card was made fails
// with the tool's "could not be found" sentence, and a success text says what actually happened.
//
// Reading the model's arguments: every argument is trimmed (AgentTools::clean); a change argument
// that is blank counts as not given, so a field can be changed but never emptied here; an amount is
// taken only when the person typed it (the stated-amount rule); a text longer than the store keeps
// is refused in the run step. Proposal arguments are text: ids as upper-case UUID text, amounts as
// the shortest decimal text ("45.0"), dates as internet date-time text in UTC. A date shown to the
// person is the local day ("date to Fri, 14 Mar 2025").
//
// AgentManageTools.cpp holds the transaction, contact and invoice tools; AgentAccountTools.cpp the
// account, transfer, budget, category and regular-payment tools.
//
// Thread-safety: main thread only, like the store.

#include "agent/AgentTools.h"
#include "model/Transaction.h"
#include "store/AccountingStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class AgentManageTools {
public:
    static constexpr std::string_view kTransactionNotFound = "That transaction could not be found.";
    static constexpr std::string_view kCustomerNotFound = "That customer could not be found.";
    static constexpr std::string_view kInvoiceNotFound = "That invoice could not be found.";
    static constexpr std::string_view kAccountNotFound = "That account could not be found.";
    static constexpr std::string_view kNotFound = "That could not be found.";
    static constexpr std::string_view kTransferIncomplete = "The transfer details were incomplete.";
    static constexpr std::string_view kTransferNotRecorded = "The transfer was not recorded.";
    static constexpr std::string_view kInvoiceCancelled = "Invoice cancelled. It is kept in the Archive, not erased.";
    static constexpr int kLatestDay = 28;  // a regular payment falls on a day every month has

    // "<title>, <amount> <expense|income> on <day>": "Coffee, $4.50 expense on Mon, 3 Mar 2025".
    static std::string tx(const Transaction& transaction, const AccountingStore& store);
    // The cleaned arguments of these keys that are not blank.
    static AgentToolArguments optional(const AgentToolArguments& arguments, const std::vector<std::string>& keys);
    // A day of the month from text: a whole number (optional sign, decimal digits, nothing else)
    // brought into 1…28, however many digits it has; 1 for any other text.
    static int dayOfMonth(std::string_view text);

    // Attaches the fourteen run steps and commit steps.
    static void attach(AgentTools& tools);
};

namespace agentmanage {

// Steps of the account, transfer, budget, category and regular-payment tools
// (AgentAccountTools.cpp), attached by AgentManageTools::attach.
void attachAccountTools(AgentTools& tools);

// The argument of this key, cleaned (AgentTools::clean); empty when it is missing.
std::string arg(const AgentToolArguments& arguments, std::string_view key);
// The proposal of a run step.
AgentToolResult propose(std::string summary, std::string counterparty, double amount, AgentToolArguments arguments);
// A commit's failure with this sentence.
AgentToolOutcome failure(std::string_view message);
// A commit's failure for a store refusal: `notFound` when the record is gone (unknown or deleted
// id), else the store's own sentence.
AgentToolOutcome refused(StoreRefusal refusal, std::string_view notFound);
// The failed result of a run step whose texts are longer than the books keep; nothing when none is.
std::optional<AgentToolResult> tooLong(const AgentToolArguments& values);

}  // namespace agentmanage

}  // namespace vorstel
