// createInvoice and createInvoices: invoices from chat, one or a batch of up to 50 behind one card.
#include "agent/AgentLedgerTools.h"

#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "store/AccountingStore.h"
#include "store/contacts/ContactOperations.h"
#include "store/invoices/InvoiceOperations.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace vorstel::agentledger {

namespace {

// A typed name against the customers on file: the one customer it names (display name and id),
// the typed name alone when it names none, or the names of the first five it could mean.
struct Resolved {
    std::string name;
    // Empty for an unknown name and also for an ambiguous one, so callers look at choices first
    // and only then read a missing id as a new customer.
    std::optional<Uuid> id;
    std::vector<std::string> choices;  // two or more: the person has to say which
};

// Equal names win over partial ones: the substring pass runs only when no display name equals the
// typed one. With "Ann" and "Joanna" on file, "ann" resolves to Ann alone; with "Anneke" and
// "Joanna", neither is equal, both contain it, and both become choices. The candidates leave out
// archived people and those without the customer role, so such a name comes back as not on file.
Resolved resolve(const std::string& typed, const AccountingStore& store) {
    // A local copy that matches points into, so it must stay alive and unchanged until the names
    // and the id are copied into the result.
    const auto customers = AgentTools::customers(store);
    std::vector<const Person*> matches;
    for (const auto& customer : customers)
        if (text::equalsIgnoringCase(customer.displayName, typed)) matches.push_back(&customer);
    if (matches.empty())
        for (const auto& customer : customers)
            if (text::containsIgnoringCase(customer.displayName, typed)) matches.push_back(&customer);
    if (matches.empty()) return {typed, std::nullopt, {}};
    if (matches.size() == 1) return {matches.front()->displayName, matches.front()->id, {}};
    Resolved ambiguous{typed, std::nullopt, {}};
    for (std::size_t i = 0; i < matches.size() && i < AgentLedgerTools::kCandidatesShown; ++i)
        ambiguous.choices.push_back(matches[i]->displayName);
    return ambiguous;
}

// Every piece between separators, empty ones included.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators) {
    // Starting with one empty piece means n separators give n + 1 pieces, and empty text gives one
    // empty piece rather than none. commitInvoices needs this to keep ids in step with names: two
    // new customers are carried as the id text "|", which splits into two empty ids.
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (separators.find(c) != std::string_view::npos) pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

// "1 invoice", "3 invoices".
std::string invoicesText(std::int64_t count) { return std::to_string(count) + (count == 1 ? " invoice" : " invoices"); }

std::string dayText(Date date, const AccountingStore& store) {
    return AgentTools::day(date, store.calendar(), store.localeId());
}

// The amount of each invoice in whole cents as the store will keep it; totals are sums of these.
double perInvoice(double amount) { return roundMoney(amount); }

// Chat invoices include tax at the book's rate in business books, like the bills the assistant
// records; personal books charge no tax.
std::optional<double> invoiceTaxRate(const AccountingStore& store) {
    if (store.currentBusiness().usageMode == AppUsageMode::personal) return std::nullopt;
    const double rate = store.billRate();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // rates; all of them leave the invoice with no tax rate instead of a zero one.
    if (!(rate > 0)) return std::nullopt;
    return rate;
}

// Looks through all people, not just the active customers that resolve sees, so a contact archived
// after the card was made still counts.
bool hasPerson(const AccountingStore& store, const Uuid& id) {
    const auto& people = store.people();
    return std::any_of(people.begin(), people.end(), [&](const Person& p) { return p.id == id; });
}

// The result points into the store's own list. commitInvoice looks the invoice up again after
// adding it rather than relying on an earlier result.
const Invoice* findInvoice(const AccountingStore& store, const Uuid& id) {
    const auto& invoices = store.invoices();
    const auto found = std::find_if(invoices.begin(), invoices.end(), [&](const Invoice& i) { return i.id == id; });
    return found == invoices.end() ? nullptr : &*found;
}

// The contact an invoice goes to: the one the card named when it is still in the books (whatever
// its roles or archive state); else the one this proposal added before; else a new customer.
// Nothing when the store refuses the new contact.
std::optional<Uuid> contactFor(const std::string& name, std::string_view personId, const Uuid& newId,
                               AccountingStore& store) {
    // The id text is blank when the customer was not on file at the time of the card. Blank,
    // unreadable and no longer present ids all fall through to the next step.
    if (auto named = Uuid::parse(text::trimmed(personId)); named && hasPerson(store, *named)) return named;
    // newId is derived from the proposal, so a second commit finds the contact the first one
    // added. This has to come before the add below for that reuse to happen.
    if (hasPerson(store, newId)) return newId;
    const Date now = store.clock().now();
    const Person customer(newId, name, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {PersonRole::customer},
                          std::nullopt, std::nullopt, std::nullopt, now, now);
    // An empty result does not stop the callers: they pass it to makeInvoice, and the invoice then
    // carries the client's name without a contact id.
    if (!ContactOperations(store).addPerson(customer)) return std::nullopt;
    return newId;
}

// The number is worked out from the invoices in the store at this moment. In a batch each invoice
// must therefore be added before the next one is made, or two would be given the same number.
Invoice makeInvoice(const Uuid& id, const std::string& name, std::optional<Uuid> contact, const std::string& item,
                    double amount, Date due, const AccountingStore& store) {
    const Date now = store.clock().now();
    // A single line with quantity 1 carries the full amount, so line and invoice agree. Its id can
    // be random because a repeated commit finds the invoice by the invoice's own id and does not
    // build the line again.
    const InvoiceLineItem line{Uuid::random(), item, 1, amount};
    return Invoice(id, AgentTools::nextInvoiceNumber(store, now), name, contact, item, {line}, amount, true,
                   invoiceTaxRate(store), now, due, InvoiceStatus::sent, std::nullopt, 0, {}, std::nullopt);
}

// The card may carry a blank item when no usable description was given. The default wording is
// filled in here, at commit time, so the card's summary does not show it.
std::string itemOf(const AgentToolArguments& arguments) {
    std::string item = AgentTools::clean(AgentTools::argument(arguments, "item"));
    return item.empty() ? std::string(AgentLedgerTools::kDefaultItem) : item;
}

// The shared answer when a confirmed card's arguments cannot be used. Both commit functions return
// it before they write anything, so no contact or invoice is left behind.
AgentToolOutcome incomplete() { return makeFailure(AgentToolFailure{std::string(AgentLedgerTools::kIncomplete)}); }

// A whole number written with digits only; nothing for anything else.
std::optional<std::int64_t> plainWholeNumber(std::string_view text) {
    // from_chars does most of the refusing: "+3" and " 3" fail to parse, and a number too large
    // sets an error. The checks below add the rest: "3x" stops before the end, and a leading
    // minus, which from_chars accepts, is turned away. The empty test stands before front(), which
    // needs at least one character.
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    if (text.empty() || read.ec != std::errc{} || read.ptr != end || text.front() == '-') return std::nullopt;
    return value;
}

}  // namespace

// Cuts at the separators first, then at the word "and" inside each piece, dropping blanks and
// repeats that differ only in case. "Ann, Bob and ann & Cy" is cut into "Ann", " Bob and ann " and
// " Cy", and gives Ann, Bob, Cy: the first spelling and the typed order are kept.
std::vector<std::string> batchNames(std::string_view text) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& piece : splitAt(text, ",;&|")) {
        std::string_view rest = piece;
        while (true) {
            const auto at = rest.find(" and ");
            // When no " and " is left, at is npos and substr takes the whole remainder, so the
            // last name goes through the same path before the loop ends.
            std::string name = text::trimmed(rest.substr(0, at));
            if (!name.empty() && seen.insert(text::lowercased(name)).second) names.push_back(std::move(name));
            if (at == std::string_view::npos) break;
            // Five is the length of " and " with both spaces; the spaces keep a name such as
            // "Sandy" in one piece.
            rest.remove_prefix(at + 5);
        }
    }
    return names;
}

// ---- createInvoice -------------------------------------------------------------------------------

AgentToolResult createInvoice(const AgentToolArguments& arguments, const AgentToolContext& context) {
    // A customer the person never named and the books do not hold is not put on a card.
    const auto named =
        context.knownName(AgentTools::argument(arguments, "customer"), AgentTools::namesOnFile(context.store));
    // The questions come one at a time: customer, then amount, then which of several customers.
    // Each return ends the call without touching the books, and the tool has to be called again
    // with the answer.
    if (!named) return AgentToolResult::ask("Who is the invoice for?");
    const std::string& customer = *named;
    const auto amount = AgentTools::statedAmount(arguments, context);
    if (!amount) return AgentToolResult::ask("How much is the invoice for " + customer + "?");
    // Runs on the accepted name, and from here on resolved.name is used, so the card shows the
    // spelling on file when there is exactly one match.
    const Resolved resolved = resolve(customer, context.store);
    if (!resolved.choices.empty()) return AgentToolResult::ask("Which customer? " + joined(resolved.choices, ", "));

    const Date due = AgentTools::dueDate(arguments, context);
    const std::string description =
        AgentTools::usableDescription(AgentTools::argument(arguments, "description"), resolved.name);
    // The summary shows the amount rounded to cents, while the amount argument below keeps the
    // stated value for the commit to read back.
    std::string summary = "Invoice " + resolved.name + " for " + AgentTools::money(perInvoice(*amount)) + ", due " +
                          dayText(due, context.store);
    if (!description.empty()) summary += " for " + description;
    // Tells the person about the side effect before they confirm: without an id, contactFor adds a
    // new customer during the commit.
    summary += resolved.id ? "." : ". " + resolved.name + " is not on file yet, so they are added as a customer.";
    // These arguments are what commitInvoice works from. Carrying the id along with the name means
    // the commit does not search by name again, so a similar name added in the meantime cannot
    // change who is billed. A blank personId marks a customer still to be added.
    return {AgentToolResult::Propose{std::move(summary),
                                     resolved.name,
                                     *amount,
                                     {{"customer", resolved.name},
                                      {"personId", resolved.id ? resolved.id->text() : ""},
                                      {"amount", numbertext::shortest(*amount)},
                                      {"item", description},
                                      {"due", AgentTools::iso(due)}}}};
}

AgentToolOutcome commitInvoice(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    const auto due = AgentTools::fromISO(AgentTools::argument(arguments, "due"));
    const std::string customer = AgentTools::clean(AgentTools::argument(arguments, "customer"));
    // Must stay ahead of contactFor, which can add a contact: a card with an unreadable amount or
    // date would otherwise leave a new customer without an invoice.
    if (!amount || !due || customer.empty()) return incomplete();

    const auto contact = contactFor(customer, AgentTools::clean(AgentTools::argument(arguments, "personId")),
                                    recordId(arguments, "contact/0"), store);
    // The same proposal gives the same id each time, which is how a repeated commit recognises its
    // own invoice.
    const Uuid id = recordId(arguments, "invoice/0/0");
    const Invoice* made = findInvoice(store, id);  // made by this proposal's earlier commit
    if (!made) {
        if (!InvoiceOperations(store).addInvoice(
                makeInvoice(id, customer, contact, itemOf(arguments), *amount, *due, store)))
            return makeFailure(AgentToolFailure{"The invoice could not be saved."});
        made = findInvoice(store, id);
    }
    // Number and total are read from the stored invoice, so a repeated commit reports the number
    // given the first time.
    return AgentToolOutcome("Invoice " + made->number + " to " + customer + " for " + AgentTools::money(made->total) +
                            " is recorded, due " + dayText(*due, store) + ".");
}

// ---- createInvoices ------------------------------------------------------------------------------

AgentToolResult createInvoices(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::vector<std::string> names = batchNames(AgentTools::clean(AgentTools::argument(arguments, "customers")));
    if (names.empty()) return AgentToolResult::ask("Who are the invoices for?");

    // A missing or unreadable count means one invoice per customer.
    std::int64_t count = 1;
    if (const auto given = AgentTools::number(AgentTools::argument(arguments, "count"))) {
        // Fractions are cut off: 2.9 becomes 2, while 0.5 becomes 0 and leads to the question. NaN
        // fails the first comparison. The limit converted to double rounds up to 2^63, which the
        // integer type cannot hold, hence >= there: casting that value would be undefined.
        const double whole = std::trunc(*given);
        // A count past what a whole number holds was never one the person meant: ask.
        if (!(whole >= 1) || whole >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
            return AgentToolResult::ask(std::string(AgentLedgerTools::kHowManyEach));
        count = static_cast<std::int64_t>(whole);
    }
    // One is the default and needs no backing, but a larger count has to appear in the person's
    // own words before it can multiply the invoices.
    if (count > 1 && !AgentTools::countStated(count, context))
        return AgentToolResult::ask(std::string(AgentLedgerTools::kHowManyEach));
    std::int64_t total = 0;
    // The count may still be close to the largest 64-bit value here. A product that wrapped around
    // could look small and slip under the batch limit, so overflow is caught before that
    // comparison.
    if (__builtin_mul_overflow(count, static_cast<std::int64_t>(names.size()), &total))
        return AgentToolResult::ask(std::string(AgentLedgerTools::kHowManyEach));
    if (total > AgentLedgerTools::kLargestBatch)
        return AgentToolResult::failed("That is " + std::to_string(total) + " invoices. I can prepare up to " +
                                       std::to_string(AgentLedgerTools::kLargestBatch) + " at a time.");

    const auto amount = AgentTools::statedAmount(arguments, context);
    if (!amount) return AgentToolResult::ask("How much is each invoice for?");

    // A customer the person never named and the books do not hold is not put on a card.
    const std::vector<std::string> onFile = AgentTools::namesOnFile(context.store);
    // Filled in the order of names, one entry for each. A single unknown or ambiguous name returns
    // a question for the whole batch, so no card covers just part of it.
    std::vector<Resolved> customers;
    for (const auto& given : names) {
        const auto known = context.knownName(given, onFile);
        if (!known) return AgentToolResult::ask("Who are the invoices for?");
        const std::string& name = *known;
        Resolved resolved = resolve(name, context.store);
        if (!resolved.choices.empty())
            return AgentToolResult::ask("Which customer is " + name + "? " + joined(resolved.choices, ", "));
        customers.push_back(std::move(resolved));
    }

    const Date due = AgentTools::dueDate(arguments, context);
    const std::string description =
        AgentTools::usableDescription(AgentTools::argument(arguments, "description"), customers.front().name);
    // Rounded before multiplying, so the totals match what the store will hold: 10.004 for three
    // invoices is shown as 3 × 10.00 = 30.00, where rounding at the end would give 30.01.
    const double each = perInvoice(*amount);
    const double eachCustomer = each * static_cast<double>(count);
    std::string summary = invoicesText(total) + ", " + AgentTools::money(each * static_cast<double>(total)) +
                          " in all, due " + dayText(due, context.store);
    if (!description.empty()) summary += " for " + description;
    summary += ":";
    std::vector<std::string> resolvedNames;
    std::vector<std::string> ids;
    for (const auto& customer : customers) {
        summary += "\n" + customer.name + ": " + std::to_string(count) + " × " + AgentTools::money(each) + " = " +
                   AgentTools::money(eachCustomer);
        resolvedNames.push_back(customer.name);
        // The empty text for a new customer must be kept, because commitInvoices pairs ids with
        // names by position.
        ids.push_back(customer.id ? customer.id->text() : "");
    }
    const std::string counterparty = std::to_string(names.size()) + (names.size() == 1 ? " customer" : " customers");
    // The proposal's own amount is the batch total, while the amount argument is for one invoice.
    // Names and ids are joined with the same "|" that commitInvoices splits at.
    return {AgentToolResult::Propose{std::move(summary),
                                     counterparty,
                                     each * static_cast<double>(total),
                                     {{"customers", joined(resolvedNames, "|")},
                                      {"personIds", joined(ids, "|")},
                                      {"count", std::to_string(count)},
                                      {"amount", numbertext::shortest(*amount)},
                                      {"item", description},
                                      {"due", AgentTools::iso(due)}}}};
}

AgentToolOutcome commitInvoices(const AgentToolArguments& arguments, AccountingStore& store) {
    const auto amount = AgentTools::number(AgentTools::argument(arguments, "amount"));
    const auto due = AgentTools::fromISO(AgentTools::argument(arguments, "due"));
    // Stricter than the reading in createInvoices, since the card's count was written with
    // to_string: "2.5" is refused here instead of being cut to 2.
    const auto count = plainWholeNumber(AgentTools::clean(AgentTools::argument(arguments, "count")));
    if (!amount || !due || !count || *count < 1 || *count > AgentLedgerTools::kLargestBatch) return incomplete();

    // A missing customers argument becomes one empty name, which the loop below turns into an
    // incomplete answer.
    std::vector<std::string> names = splitAt(AgentTools::argument(arguments, "customers").value_or(""), "|");
    const std::vector<std::string> ids = splitAt(AgentTools::argument(arguments, "personIds").value_or(""), "|");
    for (auto& name : names) {
        name = text::trimmed(name);
        if (name.empty()) return incomplete();  // an invoice needs someone to go to
    }
    // Dividing the limit avoids a product that could overflow. With a limit of 50 and 20 invoices
    // each, 50 / 20 is 2, so three customers are refused. The earlier check that count is at least
    // 1 keeps the division valid.
    if (static_cast<std::int64_t>(names.size()) > AgentLedgerTools::kLargestBatch / *count) return incomplete();
    const std::int64_t total = *count * static_cast<std::int64_t>(names.size());
    const std::string item = itemOf(arguments);

    std::int64_t added = 0;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string position = std::to_string(i);
        // The position in the id text gives each new customer of the batch a separate contact id.
        // A shorter id list is read as blank ids for the remaining names.
        const auto contact =
            contactFor(names[i], i < ids.size() ? ids[i] : "", recordId(arguments, "contact/" + position), store);
        std::int64_t addedHere = 0;
        for (std::int64_t k = 0; k < *count; ++k) {
            // Each invoice's id comes from the proposal: one a repeated commit finds is not made again.
            const Uuid id = recordId(arguments, "invoice/" + position + "/" + std::to_string(k));
            // An invoice already in the books counts as added, so repeating a fully saved batch
            // reports success. The lookup comes first and skips the add. A refused invoice does
            // not stop the loop; the ones after it are still tried.
            if (findInvoice(store, id) ||
                InvoiceOperations(store).addInvoice(makeInvoice(id, names[i], contact, item, *amount, *due, store)))
                ++addedHere;
        }
        added += addedHere;
        // Kept for the failure message, for example "Ann 2 of 3", so the person can see whose
        // invoices are short.
        entries.push_back(names[i] + " " + std::to_string(addedHere) + " of " + std::to_string(*count));
    }

    if (added == total)
        return AgentToolOutcome(invoicesText(total) + " of " + AgentTools::money(perInvoice(*amount)) +
                                (total == 1 ? " is" : " are") + " recorded for " + joined(names, ", ") + ", due " +
                                dayText(*due, store) + ".");
    // Invoices already added stay. The failure says the books changed, so the card is decided and
    // cannot be confirmed again to make them a second time.
    return makeFailure(AgentToolFailure{"Only " + std::to_string(added) + " of " + invoicesText(total) +
                                            " were saved (" + joined(entries, ", ") +
                                            "). Those are in your invoice list; the rest were not created.",
                                        added > 0});
}

}  // namespace vorstel::agentledger
