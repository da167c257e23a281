// The customer, invoice-list, payment and account tools, and the helpers the invoice tools share.
#include "agent/AgentLedgerTools.h"

#include "agent/AgentManageTools.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Regex.h"
#include "kit/Text.h"
#include "platform/Crypto.h"
#include "store/AccountingStore.h"
#include "store/banking/AccountBalances.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <set>

namespace vorstel {

namespace {

// The order matters: countStated takes the word for a count at index count - 1.
constexpr std::array<std::string_view, 12> kCountWords = {"one",   "two",   "three", "four", "five",   "six",
                                                          "seven", "eight", "nine",  "ten",  "eleven", "twelve"};

// A person can hold several roles, so the list is searched for the customer role. Archived people
// do not count, which keeps them out of the customer list and out of name matching for new
// invoices.
bool isCustomer(const Person& person) {
    return !person.archivedAt &&
           std::find(person.roles.begin(), person.roles.end(), PersonRole::customer) != person.roles.end();
}

using agentmanage::failure;
using agentmanage::propose;

// ---- listCustomers, createCustomer ---------------------------------------------------------------

AgentToolResult listCustomers(const AgentToolArguments&, const AgentToolContext& context) {
    const auto customers = AgentTools::customers(context.store);
    if (customers.empty()) return AgentToolResult::text("There are no customers yet.");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < customers.size() && i < AgentLedgerTools::kCustomersListed; ++i) {
        const Person& customer = customers[i];
        std::string line = customer.displayName;
        // The email can be present but blank, and then no empty brackets are printed.
        if (customer.email && !text::isBlank(*customer.email)) line += " (" + *customer.email + ")";
        lines.push_back(std::move(line));
    }
    return AgentToolResult::text(agentledger::joined(lines, "\n"));
}

AgentToolResult createCustomer(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::string name = AgentTools::clean(AgentTools::argument(arguments, "name"));
    if (name.empty()) return AgentToolResult::ask("What is the customer's name?");
    // Compares with active customers only, so an archived contact of the same name does not block
    // a new one. This check comes before the question of whether the person gave the name, so an
    // existing customer gets the clearer answer.
    for (const auto& customer : AgentTools::customers(context.store))
        if (text::equalsIgnoringCase(customer.displayName, name))
            return AgentToolResult::failed(name + " is already a customer.");
    // A new customer's name is one the person gave.
    if (!context.knownName(name, {})) return AgentToolResult::ask("What is the customer's name?");
    // The amount is 0 because no money is involved. Email and phone may go out as empty text;
    // commitCustomer turns those into missing values.
    return propose("Add " + name + " as a customer.", name, 0,
                   {{"name", name},
                    {"email", AgentTools::clean(AgentTools::argument(arguments, "email"))},
                    {"phone", AgentTools::clean(AgentTools::argument(arguments, "phone"))}});
}

AgentToolOutcome commitCustomer(const AgentToolArguments& arguments, AccountingStore& store) {
    const std::string name = AgentTools::clean(AgentTools::argument(arguments, "name"));
    // The card carries a detail nobody gave as empty text. This turns it back into a missing
    // value, so the contact is not stored with a blank email or phone.
    auto optionalText = [&](std::string_view key) -> std::optional<std::string> {
        std::string value = AgentTools::clean(AgentTools::argument(arguments, key));
        if (value.empty()) return std::nullopt;
        return value;
    };
    const Date now = store.clock().now();
    const Person person(agentledger::recordId(arguments, "contact"), name, std::nullopt, optionalText("email"),
                        optionalText("phone"), std::nullopt, {PersonRole::customer}, std::nullopt, std::nullopt,
                        std::nullopt, now, now);
    // The id comes from the proposal, so a repeated commit replaces this contact rather than
    // adding a second one.
    if (auto added = ContactOperations(store).addPerson(person); !added) return failure(description(added.error()));
    return AgentToolOutcome(name + " is added as a customer.");
}

// ---- listInvoices, payInvoice --------------------------------------------------------------------

AgentToolResult listInvoices(const AgentToolArguments&, const AgentToolContext& context) {
    std::vector<std::string> lines;
    // Counts past the display limit on purpose: lines stops growing at kInvoicesListed, but the
    // closing note needs the full number of invoices that are not void.
    std::size_t notVoid = 0;
    for (const auto& invoice : context.store.invoices()) {
        if (invoice.status == InvoiceStatus::voided) continue;
        if (++notVoid <= AgentLedgerTools::kInvoicesListed)
            lines.push_back(AgentTools::describe(invoice, context.store));
    }
    if (notVoid == 0) return AgentToolResult::text("There are no invoices yet.");
    std::string answer = agentledger::joined(lines, "\n");
    // Says outright that the list is cut short, so a reader of the answer does not take an
    // unlisted invoice for one that does not exist.
    if (notVoid > AgentLedgerTools::kInvoicesListed)
        answer += "\n(Showing " + std::to_string(AgentLedgerTools::kInvoicesListed) + " of " + std::to_string(notVoid) +
                  " invoices; others exist that are not listed here. To act on one, use its customer name.)";
    return AgentToolResult::text(std::move(answer));
}

AgentToolResult payInvoice(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::string customer = AgentTools::clean(AgentTools::argument(arguments, "customer"));
    const std::string number = AgentTools::clean(AgentTools::argument(arguments, "number"));
    // Either value is enough to search by. With both empty, the filters below would let through
    // all open invoices.
    if (customer.empty() && number.empty()) return AgentToolResult::ask("Which customer's invoice?");

    // Pointers into the store's list; nothing in this function changes the books, so they hold
    // until it returns.
    std::vector<const Invoice*> left;
    for (const auto& invoice : context.store.invoices()) {
        if (invoice.status == InvoiceStatus::paid || invoice.status == InvoiceStatus::voided) continue;
        // An invoice can have a status other than paid and still owe nothing, so the balance is
        // tested as well. The negated form also drops a NaN balance.
        if (!(invoice.balanceRemaining() > 0)) continue;
        // The customer may be part of the client's name, but the number on the next line must
        // match in full apart from case and outer spaces. When both are given, both must fit.
        if (!customer.empty() && !text::containsIgnoringCase(invoice.clientName, customer)) continue;
        if (!number.empty() && !text::equalsIgnoringCase(text::trimmed(invoice.number), number)) continue;
        left.push_back(&invoice);
    }
    if (left.empty())
        return AgentToolResult::failed("There is no unpaid invoice from " + (customer.empty() ? number : customer) +
                                       ".");
    // A payment needs exactly one invoice. The question lists the first few candidates with their
    // numbers, so the next call can pass a number.
    if (left.size() > 1) {
        std::string question = "There is more than one. Which invoice number?";
        for (std::size_t i = 0; i < left.size() && i < AgentLedgerTools::kCandidatesShown; ++i)
            question += "\n" + AgentTools::describe(*left[i], context.store);
        return AgentToolResult::ask(std::move(question));
    }

    const Invoice& invoice = *left.front();
    const double balance = invoice.balanceRemaining();
    // Giving no amount means the whole balance was paid.
    double pay = balance;
    if (!AgentTools::clean(AgentTools::argument(arguments, "amount")).empty()) {
        // An amount that was passed but that the person did not state leads to a question; falling
        // back to the full balance would record a sum nobody mentioned.
        const auto typed = context.stated(AgentTools::argument(arguments, "amount"));
        if (!typed)
            return AgentToolResult::ask(invoice.clientName + " owes " + AgentTools::money(balance) +
                                        ". How much did they pay?");
        // Capped at what is owed: with 80 left and 100 typed, the card offers 80.
        pay = std::min(*typed, balance);
    }
    // The card carries the invoice's id, so the commit goes straight to the chosen invoice without
    // repeating the search by name or number.
    return propose("Record " + AgentTools::money(pay) + " received from " + invoice.clientName + " on invoice " +
                       invoice.number + ".",
                   invoice.clientName, pay, {{"id", invoice.id.text()}, {"amount", numbertext::shortest(pay)}});
}

AgentToolOutcome commitInvoicePayment(const AgentToolArguments& arguments, AccountingStore& store) {
    constexpr std::string_view kNotFound = "That invoice could not be found.";
    constexpr std::string_view kNotRecorded = "The payment was not recorded.";
    const auto id = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "id")));
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    if (!id || !amount) return failure(kNotFound);
    // Read again from the store at commit time, because the balance on the card may be out of
    // date.
    const auto owed = invoiceBalanceRemaining(store, *id);
    if (!owed) return failure(kNotFound);

    // Part of the balance may have been paid elsewhere since the card was made: what is still
    // owed is recorded, never more (the store refuses an overpayment outright).
    const double pay = roundMoney(std::min(*amount, *owed));
    // Catches an invoice settled since the card was made, and an amount that rounds to nothing:
    // 0.004 becomes 0.00. A negative amount stops here too.
    if (!(pay > 0)) return failure(kNotRecorded);
    if (!InvoiceOperations(store).recordInvoicePayment(*id, pay, store.clock().now(), std::nullopt))
        return failure(kNotRecorded);

    // Fetched after the payment has been recorded, so the reply is built from the books as they
    // now stand.
    const auto& invoices = store.invoices();
    const auto paid = std::find_if(invoices.begin(), invoices.end(), [&](const Invoice& i) { return i.id == *id; });
    assert(paid != invoices.end() && "a paid invoice stays in the list");
    return AgentToolOutcome("Recorded " + AgentTools::money(pay) + " from " + paid->clientName + " on invoice " +
                            paid->number + ".");
}

// ---- listAccounts --------------------------------------------------------------------------------

AgentToolResult listAccounts(const AgentToolArguments&, const AgentToolContext& context) {
    std::vector<std::string> lines;
    // Balances are worked out once for all accounts and then looked up. at() throws when an id is
    // absent, so the loop depends on the map holding an entry for each account that is not
    // archived.
    const std::map<Uuid, double> balances = AccountBalances(context.store).all();
    for (const auto& account : context.store.financialAccounts())
        if (!account.archivedAt) lines.push_back(account.name + ": " + AgentTools::money(balances.at(account.id)));
    // Also the answer when accounts exist but all are archived.
    if (lines.empty()) return AgentToolResult::text("There are no accounts yet.");
    return AgentToolResult::text(agentledger::joined(lines, "\n"));
}

}  // namespace

// ---- Shared helpers ------------------------------------------------------------------------------

std::vector<Person> AgentTools::customers(const AccountingStore& store) {
    // Holds copies, so a caller can keep pointers into its own vector for as long as that vector
    // lives, as the invoice tools do while matching names.
    std::vector<Person> found;
    for (const auto& person : store.people())
        if (isCustomer(person)) found.push_back(person);
    return found;
}

std::string AgentTools::describe(const Invoice& invoice, const AccountingStore& store) {
    return invoice.clientName + ", invoice " + invoice.number + ": " + money(invoice.balanceRemaining()) + " owed of " +
           money(invoice.total) + ", due " + day(invoice.dueDate, store.calendar(), store.localeId()) + ", " +
           std::string(rawValue(invoice.status));
}

// Builds INV-, the UTC day as eight digits, and a counter, then raises the counter until the
// number is free. With three invoices on file the first try ends in 4, and in 5 if that is taken.
// It reserves nothing: two calls without an add in between give the same number.
std::string AgentTools::nextInvoiceNumber(const AccountingStore& store, Date now) {
    const auto today = Calendar::utc().components(now);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", today.year, today.month, today.day);
    std::set<std::string> taken;
    // Trimmed and case-folded, so a number typed by hand as "inv-…" still blocks its upper-case
    // twin.
    for (const auto& invoice : store.invoices()) taken.insert(text::caseFolded(text::trimmed(invoice.number)));
    // Voided invoices are included in the size. The start is just a good first guess; the loop
    // below is what makes the number unique.
    std::size_t counter = store.invoices().size() + 1;
    // Captures counter by reference, so each call uses its current value. The loop ends because
    // taken is finite and the counter keeps rising.
    auto numbered = [&] { return "INV-" + std::string(date) + "-" + std::to_string(counter); };
    while (taken.contains(text::caseFolded(numbered()))) ++counter;
    return numbered();
}

// Filters out text that looks like the request itself rather than what the invoice is for. An
// empty result makes the card omit the description, and itemOf then puts in the default item.
std::string AgentTools::usableDescription(std::optional<std::string_view> description, std::string_view customer) {
    const std::string text = clean(description);
    if (text.empty()) return {};
    const std::string lower = text::lowercased(text);
    // Static, so the pattern is compiled once. The word boundaries let "creative work" through
    // although "create" is refused.
    static const Regex command =
        Regex::make(R"(\b(invoice|in the name of|name of|bill me|create|make me)\b)", {.caseInsensitive = true})
            .value();
    if (command.search(lower)) return {};
    // An empty customer must be skipped, since searching for empty text finds a match at the start
    // of any description.
    if (!customer.empty() && lower.find(text::lowercased(customer)) != std::string::npos) return {};
    std::size_t words = 0;
    // Counts runs of characters between spaces, so double spaces add no words. In "logo design",
    // 11 characters long, the first word ends at 4 and the second at 11; at then becomes 12, past
    // the size, and the loop stops.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        if (space > at) ++words;
        at = space + 1;
    }
    // Six words are kept, seven or more are taken for a sentence and dropped.
    if (words >= 7) return {};
    return text;
}

// Looks for the count in the person's own message, as digits or as a word up to twelve. For 3 the
// pattern takes "3 invoices" and "three invoices", but not "13" or "2.3", because no digit, point
// or comma may stand before it, and not "30", because a word boundary must follow.
bool AgentTools::countStated(std::int64_t count, const AgentToolContext& context) {
    const std::string word = count >= 1 && count <= static_cast<std::int64_t>(kCountWords.size())
                                 ? std::string(kCountWords[static_cast<std::size_t>(count - 1)])
                                 : std::string("#");
    auto pattern = Regex::make(R"((?<![\d.,])()" + std::to_string(count) + "|" + word + R"()\b)");
    assert(pattern && "digits and number words need no escaping");
    // The assert is gone in builds with NDEBUG, so the pattern is tested again here; one that
    // failed to compile counts as not stated.
    return pattern && pattern->search(context.userText);
}

// Puts the separator between parts only, and keeps empty parts, so splitting at the same separator
// restores the list as long as no part contains it. An empty list and a list with one empty part
// both give empty text.
std::string agentledger::joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// Turns the proposal's id and a label into a repeatable record id: the same pair gives the same
// id, while "invoice/0/0" and "invoice/0/1" differ. The commit functions rely on this to recognise
// their own records when run twice. Changing the hashed text or a label would break that for
// proposals already made.
Uuid agentledger::recordId(const AgentToolArguments& arguments, std::string_view what) {
    const auto proposal = Uuid::parse(AgentTools::clean(AgentTools::argument(arguments, "_proposalId")));
    // Without a readable proposal id each call gives a new id, so a repeated commit cannot find
    // its earlier records.
    if (!proposal) return Uuid::random();
    const auto digest = crypto::sha256(crypto::bytesOf(proposal->text() + "/" + std::string(what)));
    Uuid::Bytes bytes{};
    // The digest is longer than an identifier, so only its leading bytes are used.
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    // The high half of byte 6 holds the version, here 5, and the top two bits of byte 8 hold the
    // standard variant. The other bits stay from the digest: 0xC7 becomes 0x57 in byte 6 and 0x87
    // in byte 8.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x50);  // a name-based identifier
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

// Connects tool names to their functions. A run function answers, asks or proposes; a commit
// function writes the confirmed proposal to the books. The three list tools have no commit because
// they change nothing.
void AgentLedgerTools::attach(AgentTools& tools) {
    bool attached = tools.attachRun("listCustomers", listCustomers);
    // The call stands to the left of &&, so it is made even when an earlier one failed. The other
    // way round, one failure would leave the remaining tools unattached.
    attached = tools.attachRun("createCustomer", createCustomer) && attached;
    attached = tools.attachCommit("createCustomer", commitCustomer) && attached;
    attached = tools.attachRun("listInvoices", listInvoices) && attached;
    attached = tools.attachRun("createInvoice", agentledger::createInvoice) && attached;
    attached = tools.attachCommit("createInvoice", agentledger::commitInvoice) && attached;
    attached = tools.attachRun("createInvoices", agentledger::createInvoices) && attached;
    attached = tools.attachCommit("createInvoices", agentledger::commitInvoices) && attached;
    attached = tools.attachRun("payInvoice", payInvoice) && attached;
    attached = tools.attachCommit("payInvoice", commitInvoicePayment) && attached;
    attached = tools.attachRun("listAccounts", listAccounts) && attached;
    // Checked in debug builds only; with NDEBUG the cast to void below keeps the variable from
    // being reported as unused.
    assert(attached && "every ledger row is in the table");
    (void)attached;
}

}  // namespace vorstel
