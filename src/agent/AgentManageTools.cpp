// The manage tools that act on transactions, contacts and invoices, and what the whole group shares.
#include "agent/AgentManageTools.h"

#include "agent/AgentLedgerTools.h"
#include "agent/AgentPick.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace vorstel {

namespace {

using agentmanage::arg;
using agentmanage::failure;
using agentmanage::propose;
using agentmanage::refused;

constexpr std::size_t kInvoicesOffered = 5;
constexpr std::size_t kShortestNameWord = 3;  // user-perceived characters

std::optional<Uuid> idOf(const AgentToolArguments& arguments) { return Uuid::parse(arg(arguments, "id")); }

// "amount to 5.0, title to Coffee beans": the keys in alphabetical order (the map's own), each with
// the value the person sees.
std::string changeList(const AgentToolArguments& changes, const std::map<std::string, std::string>& shown = {}) {
    std::vector<std::string> pieces;
    for (const auto& [key, value] : changes) {
        const auto display = shown.find(key);
        pieces.push_back(key + " to " + (display == shown.end() ? value : display->second));
    }
    return agentledger::joined(pieces, ", ");
}

// ---- Transactions --------------------------------------------------------------------------------

Pick<Transaction> pickTransaction(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const AccountingStore& store = context.store;
    return AgentPick::pick<Transaction>(
        store.activeTransactions(), arg(arguments, "match"), "transaction",
        [](const Transaction& t) { return t.title.str() + " " + t.category.str(); },
        [&store](const Transaction& t) { return AgentManageTools::tx(t, store); });
}

AgentToolResult editTransaction(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const auto picked = pickTransaction(arguments, context);
    if (picked.stopped()) return picked.stop;
    const Transaction& transaction = *picked.one;
    const AccountingStore& store = context.store;

    AgentToolArguments changes = AgentManageTools::optional(arguments, {"title", "category", "date", "notes"});
    if (auto refusal = agentmanage::tooLong(changes)) return *refusal;
    std::map<std::string, std::string> shown;
    if (auto given = changes.find("category"); given != changes.end()) {
        // A category the person never gave is no change they asked for.
        if (auto known = context.knownName(given->second, AgentTools::categoriesOnFile(store))) given->second = *known;
        else changes.erase(given);
    }
    if (auto given = changes.find("date"); given != changes.end()) {
        // A day the person never named or implied is asked for, not put on the card.
        const auto date = context.saidDate(given->second);
        if (!date) return AgentToolResult::ask("What date should it be?");
        given->second = AgentTools::iso(*date);
        // The argument is the instant; the person reads the day it starts where they live.
        shown["date"] = AgentTools::day(*date, store.calendar(), store.localeId());
    }
    std::optional<double> amount;
    if (!arg(arguments, "amount").empty()) {
        amount = context.stated(AgentTools::argument(arguments, "amount"));
        if (!amount) return AgentToolResult::ask("What should the amount be?");
        changes["amount"] = numbertext::shortest(*amount);
    }
    const std::string described = AgentManageTools::tx(transaction, store);
    if (changes.empty()) return AgentToolResult::ask("What should change on " + described + "?");

    const std::string summary = "Change " + described + ": " + changeList(changes, shown) + ".";
    changes["id"] = transaction.id.text();
    return propose(summary, transaction.title.str(), amount.value_or(transaction.amount), std::move(changes));
}

AgentToolOutcome commitTransactionEdit(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = idOf(arguments);
    if (!id) return failure(AgentManageTools::kTransactionNotFound);
    const auto& all = store.transactions();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Transaction& t) { return t.id == *id; });
    if (found == all.end() || found->isDeleted) return failure(AgentManageTools::kTransactionNotFound);

    Transaction edited = *found;
    const AgentToolArguments changes = AgentManageTools::optional(arguments, {"title", "category", "notes"});
    if (auto title = changes.find("title"); title != changes.end()) edited.title = title->second;
    if (auto category = changes.find("category"); category != changes.end()) edited.category = category->second;
    if (auto notes = changes.find("notes"); notes != changes.end()) edited.notes = notes->second;
    if (auto date = AgentTools::fromISO(AgentTools::argument(arguments, "date"))) edited.date = *date;
    if (auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"))) edited.amount = *amount;

    if (auto done = TransactionOperations(store).updateTransaction(edited); !done)
        return refused(done.error(), AgentManageTools::kTransactionNotFound);
    return AgentToolOutcome("Updated " + edited.title.str() + ".");
}

AgentToolResult deleteTransaction(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const auto picked = pickTransaction(arguments, context);
    if (picked.stopped()) return picked.stop;
    const Transaction& transaction = *picked.one;
    return propose("Delete " + AgentManageTools::tx(transaction, context.store) + ".", transaction.title.str(),
                   transaction.amount, {{"id", transaction.id.text()}});
}

AgentToolOutcome commitTransactionDelete(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = idOf(arguments);
    if (!id) return failure(AgentManageTools::kTransactionNotFound);
    if (auto done = TransactionOperations(store).deleteTransaction(*id); !done)
        return refused(done.error(), AgentManageTools::kTransactionNotFound);
    return AgentToolOutcome("Deleted.");
}

// ---- Contacts ------------------------------------------------------------------------------------

// Every contact that is not archived, whatever its roles: suppliers and team members are corrected
// here too.
Pick<Person> pickContact(const AgentToolArguments& arguments, const AgentToolContext& context) {
    std::vector<Person> active;
    for (const auto& person : context.store.people())
        if (!person.archivedAt) active.push_back(person);
    const std::function<std::string(const Person&)> name = [](const Person& p) { return p.displayName; };
    return AgentPick::pick(active, arg(arguments, "customer"), "customer", name, name);
}

AgentToolResult editCustomer(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const auto picked = pickContact(arguments, context);
    if (picked.stopped()) return picked.stop;
    const Person& person = *picked.one;
    AgentToolArguments changes = AgentManageTools::optional(arguments, {"name", "email", "phone", "address", "notes"});
    if (auto refusal = agentmanage::tooLong(changes)) return *refusal;
    if (changes.empty()) return AgentToolResult::ask("What should change for " + person.displayName + "?");
    const std::string summary = "Change " + person.displayName + ": " + changeList(changes) + ".";
    changes["id"] = person.id.text();
    return propose(summary, person.displayName, 0, std::move(changes));
}

AgentToolOutcome commitCustomerEdit(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = idOf(arguments);
    if (!id) return failure(AgentManageTools::kCustomerNotFound);
    const auto& people = store.people();
    const auto found = std::find_if(people.begin(), people.end(), [&](const Person& p) { return p.id == *id; });
    if (found == people.end()) return failure(AgentManageTools::kCustomerNotFound);

    Person edited = *found;
    const AgentToolArguments changes =
        AgentManageTools::optional(arguments, {"name", "email", "phone", "address", "notes"});
    for (const auto& [key, value] : changes) {
        if (key == "name") edited.displayName = value;
        else if (key == "email") edited.email = value;
        else if (key == "phone") edited.phone = value;
        else if (key == "address") edited.address = value;
        else edited.notes = value;
    }
    if (auto done = ContactOperations(store).updatePerson(edited); !done)
        return refused(done.error(), AgentManageTools::kCustomerNotFound);
    return AgentToolOutcome("Updated " + edited.displayName + ".");
}

AgentToolResult archiveCustomer(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const auto picked = pickContact(arguments, context);
    if (picked.stopped()) return picked.stop;
    const Person& person = *picked.one;
    return propose("Archive " + person.displayName + ".", person.displayName, 0, {{"id", person.id.text()}});
}

AgentToolOutcome commitCustomerArchive(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = idOf(arguments);
    if (!id) return failure(AgentManageTools::kCustomerNotFound);
    if (auto done = ContactOperations(store).setArchived(true, *id); !done)
        return refused(done.error(), AgentManageTools::kCustomerNotFound);
    return AgentToolOutcome("Archived.");
}

// ---- Invoices ------------------------------------------------------------------------------------

// True when the person's own words name one of the invoices: its number, or a word of three or more
// characters of its client's name.
bool wordsNameAnInvoice(const std::vector<Invoice>& invoices, std::string_view userText) {
    for (const auto& invoice : invoices) {
        const std::string number = text::lowercased(invoice.number);
        if (!number.empty() && userText.find(number) != std::string_view::npos) return true;
        const std::string client = text::lowercased(invoice.clientName);
        for (std::size_t at = 0; at < client.size();) {
            const std::size_t space = std::min(client.find(' ', at), client.size());
            const std::string_view word = std::string_view(client).substr(at, space - at);
            if (text::graphemeCount(word) >= kShortestNameWord && userText.find(word) != std::string_view::npos)
                return true;
            at = space + 1;
        }
    }
    return false;
}

AgentToolResult deleteInvoice(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::vector<Invoice>& invoices = context.store.invoices();
    if (invoices.size() >= 2 && !wordsNameAnInvoice(invoices, context.userText)) {
        std::vector<std::string> offered;
        for (std::size_t i = 0; i < invoices.size() && i < kInvoicesOffered; ++i)
            offered.push_back(invoices[i].clientName + ", " + AgentTools::money(invoices[i].total));
        return AgentToolResult::ask("Which invoice? " + agentledger::joined(offered, "; "));
    }

    const std::string number = text::lowercased(arg(arguments, "number"));
    std::vector<Invoice> candidates;
    for (const auto& invoice : invoices)
        if (number.empty() || text::lowercased(invoice.number) == number) candidates.push_back(invoice);
    const auto picked = AgentPick::pick<Invoice>(
        candidates, arg(arguments, "customer"), "invoice", [](const Invoice& i) { return i.clientName; },
        [](const Invoice& i) { return i.clientName + ", invoice " + i.number + ", " + AgentTools::money(i.total); });
    if (picked.stopped()) return picked.stop;
    const Invoice& invoice = *picked.one;
    return propose("Delete invoice " + invoice.number + " to " + invoice.clientName + " for " +
                       AgentTools::money(invoice.total) + ".",
                   invoice.clientName, invoice.total, {{"id", invoice.id.text()}});
}

const Invoice* invoiceWithId(const AccountingStore& store, const Uuid& id) {
    const auto& invoices = store.invoices();
    const auto found = std::find_if(invoices.begin(), invoices.end(), [&](const Invoice& i) { return i.id == id; });
    return found == invoices.end() ? nullptr : &*found;
}

AgentToolOutcome commitInvoiceDelete(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto id = idOf(arguments);
    if (!id) return failure(AgentManageTools::kInvoiceNotFound);
    const Invoice* before = invoiceWithId(store, *id);
    if (!before) return failure(AgentManageTools::kInvoiceNotFound);
    const std::string number = before->number;
    // A posted invoice with nothing paid is voided first; in a closed period it cannot be, and the
    // store's own refusal would only say it cannot be archived.
    const bool voids = before->journalEntryId && before->status != InvoiceStatus::voided &&
                       roundMoney(before->paidAmount) == 0 && roundMoney(before->creditedAmount) == 0;
    if (voids && !store.readOnlyReason() && store.isLocked(before->issueDate))
        return failure(description(StoreRefusal::lockedPeriod));

    if (auto done = InvoiceOperations(store).deleteInvoice(*id); !done)
        return refused(done.error(), AgentManageTools::kInvoiceNotFound);
    const Invoice* after = invoiceWithId(store, *id);
    if (!after) return AgentToolOutcome("Invoice " + number + " deleted.");
    if (after->status == InvoiceStatus::voided)
        return AgentToolOutcome(std::string(AgentManageTools::kInvoiceCancelled));
    return AgentToolOutcome("Invoice " + number + " was paid, so it is kept in the Archive, not erased.");
}

}  // namespace

// ---- Shared by the group -------------------------------------------------------------------------

std::string AgentManageTools::tx(const Transaction& transaction, const AccountingStore& store) {
    return transaction.title.str() + ", " + AgentTools::money(transaction.amount) + " " +
           (transaction.type == TransactionType::expense ? "expense" : "income") + " on " +
           AgentTools::day(transaction.date, store.calendar(), store.localeId());
}

AgentToolArguments AgentManageTools::optional(const AgentToolArguments& arguments,
                                              const std::vector<std::string>& keys) {
    AgentToolArguments out;
    for (const auto& key : keys)
        if (std::string value = arg(arguments, key); !value.empty()) out[key] = std::move(value);
    return out;
}

int AgentManageTools::dayOfMonth(std::string_view text) {
    const std::string cleaned = text::trimmed(text);
    std::string_view digits = cleaned;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 1;
    // Only whether the number is above 28 matters, so a long run of digits never overflows.
    int value = 0;
    for (char c : digits) value = std::min(value * 10 + (c - '0'), kLatestDay + 1);
    if (negative || value < 1) return 1;
    return std::min(value, kLatestDay);
}

std::string agentmanage::arg(const AgentToolArguments& arguments, std::string_view key) {
    return AgentTools::clean(AgentTools::argument(arguments, key));
}

AgentToolResult agentmanage::propose(std::string summary, std::string counterparty, double amount,
                                     AgentToolArguments arguments) {
    return {AgentToolResult::Propose{std::move(summary), std::move(counterparty), amount, std::move(arguments)}};
}

AgentToolOutcome agentmanage::failure(std::string_view message) {
    return makeFailure(AgentToolFailure{std::string(message)});
}

AgentToolOutcome agentmanage::refused(StoreRefusal refusal, std::string_view notFound) {
    if (refusal == StoreRefusal::unknownId || refusal == StoreRefusal::alreadyDeleted) return failure(notFound);
    return failure(description(refusal));
}

std::optional<AgentToolResult> agentmanage::tooLong(const AgentToolArguments& values) {
    for (const auto& entry : values)
        if (AccountingStore::anyTooLong({entry.second}))
            return AgentToolResult::failed(std::string(description(StoreRefusal::textTooLong)));
    return std::nullopt;
}

void AgentManageTools::attach(AgentTools& tools) {
    bool attached = tools.attachRun("editTransaction", editTransaction);
    attached = tools.attachCommit("editTransaction", commitTransactionEdit) && attached;
    attached = tools.attachRun("deleteTransaction", deleteTransaction) && attached;
    attached = tools.attachCommit("deleteTransaction", commitTransactionDelete) && attached;
    attached = tools.attachRun("editCustomer", editCustomer) && attached;
    attached = tools.attachCommit("editCustomer", commitCustomerEdit) && attached;
    attached = tools.attachRun("archiveCustomer", archiveCustomer) && attached;
    attached = tools.attachCommit("archiveCustomer", commitCustomerArchive) && attached;
    attached = tools.attachRun("deleteInvoice", deleteInvoice) && attached;
    attached = tools.attachCommit("deleteInvoice", commitInvoiceDelete) && attached;
    assert(attached && "every manage row is in the table");
    (void)attached;
    agentmanage::attachAccountTools(tools);
}

}  // namespace vorstel
