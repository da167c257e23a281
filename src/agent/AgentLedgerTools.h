#pragma once
// AgentLedgerTools: the run and commit steps of the seven `ledger` rows of the tool table, with
// which the model lists customers, invoices and money accounts, adds a customer, issues invoices
// and records what a customer paid.
//
// Reads (listCustomers, listInvoices, listAccounts) answer at once with text. Writes only check
// the request and propose; their commit steps change the books through the store's operations
// once the person has confirmed the card, and turn the store's refusal into one plain sentence.
// - createCustomer proposes a customer whose name no customer on file has (ignoring case).
// - payInvoice pays one open invoice: the person's amount, never more than the balance, or the
//   whole balance; at commit the smaller of that and what is still owed then.
// - createInvoice and createInvoices (AgentInvoiceTools.cpp) take only an amount the person
//   typed, resolve each name against the customers on file, and add a customer not on file only
//   when the card is confirmed. A batch is at most 50 invoices; a count above 1 must be one the
//   person wrote. In business books an invoice includes tax at the book's rate; personal books
//   charge none. Invoices and contacts made by a commit take ids derived from the proposal, so a
//   commit repeated under the same proposal finds them and makes nothing twice; a batch that
//   stops part-way reports that it changed the books, so its card cannot be confirmed again.
//
// Thread-safety: main thread only, like the store.

#include "agent/AgentTools.h"

#include <string_view>

namespace vorstel {

class AgentLedgerTools {
public:
    static constexpr std::size_t kCustomersListed = 30;
    static constexpr std::size_t kInvoicesListed = 20;
    static constexpr std::size_t kCandidatesShown = 5;
    static constexpr std::int64_t kLargestBatch = 50;
    static constexpr std::string_view kDefaultItem = "Services";
    static constexpr std::string_view kIncomplete = "The invoice details were incomplete, so nothing was saved.";
    static constexpr std::string_view kHowManyEach = "How many invoices for each customer?";

    // Attaches the seven run steps and the four commit steps.
    static void attach(AgentTools& tools);
};

namespace agentledger {

// Run and commit steps of the two invoice tools (AgentInvoiceTools.cpp).
AgentToolResult createInvoice(const AgentToolArguments& arguments, const AgentToolContext& context);
AgentToolOutcome commitInvoice(const AgentToolArguments& arguments, AccountingStore& store);
AgentToolResult createInvoices(const AgentToolArguments& arguments, const AgentToolContext& context);
AgentToolOutcome commitInvoices(const AgentToolArguments& arguments, AccountingStore& store);

// The names of a batch: the text split at ",", ";", "&", "|" and " and ", each piece trimmed,
// blank pieces and names that came before (ignoring case) dropped, in order.
std::vector<std::string> batchNames(std::string_view text);

// The parts with `separator` between them.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// The id of a record a commit makes: derived from the proposal id under "_proposalId" and `what`
// (the same for the same two), or a new random id when the arguments carry no proposal id.
Uuid recordId(const AgentToolArguments& arguments, std::string_view what);

}  // namespace agentledger

}  // namespace vorstel
