/*
 * Compares two snapshots by record id and words what the first holds and the second lacks. between
 * runs collect once per kind, and each run appends a Kind only when it found names; count and
 * sentence then work from that list alone. The order of the calls in between is therefore the
 * order of the kinds in the sentence.
 */
#include "store/RecordsGoing.h"

#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::size_t kNamesShown = 3;

template <class Record, class Name, class Counts>
void collect(RecordsGoing& going, std::string singular, std::string plural, const std::vector<Record>& books,
             const std::vector<Record>& replacement, Name name, Counts counts) {
    // Every id of the replacement goes in, whatever counts would say of its record. A transaction
    // that is active here but marked deleted in the replacement is thus treated as kept.
    std::unordered_set<Uuid> kept;
    for (const auto& record : replacement) kept.insert(record.id);
    RecordsGoing::Kind kind{std::move(singular), std::move(plural), {}};
    for (const auto& record : books)
        if (counts(record) && !kept.contains(record.id)) kind.names.push_back(name(record));
    // Kinds with nothing going are left out, which is what lets empty() look at kinds alone.
    if (!kind.names.empty()) going.kinds.push_back(std::move(kind));
}

// For kinds without a deleted mark to heed: every record counts.
template <class Record, class Name>
void collect(RecordsGoing& going, std::string singular, std::string plural, const std::vector<Record>& books,
             const std::vector<Record>& replacement, Name name) {
    collect(going, std::move(singular), std::move(plural), books, replacement, name,
            [](const Record&) { return true; });
}

// Five invoices give "5 invoices (INV-1, INV-2, INV-3 and 2 more)"; the number in front is the
// full count, not the names shown. A blank name reads "untitled", so the list has no gap.
std::string phrase(const RecordsGoing::Kind& kind) {
    std::string text = std::to_string(kind.names.size()) + " " + (kind.names.size() == 1 ? kind.singular : kind.plural);
    text += " (";
    for (std::size_t i = 0; i < kind.names.size() && i < kNamesShown; ++i) {
        if (i > 0) text += ", ";
        text += kind.names[i].empty() ? std::string("untitled") : kind.names[i];
    }
    if (kind.names.size() > kNamesShown) text += " and " + std::to_string(kind.names.size() - kNamesShown) + " more";
    return text + ")";
}

}  // namespace

RecordsGoing RecordsGoing::between(const LedgerSnapshot& books, const LedgerSnapshot& replacement) {
    RecordsGoing going;
    // The only kind with a filter: a transaction already deleted in these books is no loss.
    collect(
        going, "transaction", "transactions", books.transactions, replacement.transactions,
        [](const Transaction& t) { return t.title.str(); }, [](const Transaction& t) { return !t.isDeleted; });
    collect(going, "invoice", "invoices", books.invoices, replacement.invoices,
            [](const Invoice& i) { return i.number; });
    collect(going, "bill", "bills", books.bills, replacement.bills, [](const Bill& b) { return b.number; });
    collect(going, "contact", "contacts", books.people, replacement.people,
            [](const Person& p) { return p.displayName; });
    collect(going, "stock item", "stock items", books.stockItems, replacement.stockItems,
            [](const StockItem& s) { return s.name; });
    collect(going, "account", "accounts", books.financialAccounts, replacement.financialAccounts,
            [](const FinancialAccount& a) { return a.name; });
    collect(going, "purchase order", "purchase orders", books.purchaseOrders, replacement.purchaseOrders,
            [](const PurchaseOrder& o) { return o.poNumber; });
    collect(going, "recurring item", "recurring items", books.recurringItems, replacement.recurringItems,
            [](const RecurringItem& r) { return r.name; });
    collect(going, "appointment", "appointments", books.appointments, replacement.appointments,
            [](const Appointment& a) { return a.title; });
    return going;
}

std::size_t RecordsGoing::count() const {
    std::size_t total = 0;
    for (const auto& kind : kinds) total += kind.names.size();
    return total;
}

std::string RecordsGoing::sentence() const {
    if (kinds.empty()) return {};
    std::string list;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The last of several kinds is joined by "and", the others by commas: three kinds read "A,
        // B and C".
        if (i > 0) list += i + 1 == kinds.size() ? " and " : ", ";
        list += phrase(kinds[i]);
    }
    // The pronoun follows the number of records, not of kinds: one kind with two records still
    // takes "them".
    return "The copy lacks " + list + " that these books hold; restoring it removes " + (count() == 1 ? "it" : "them") +
           ". A safety copy of these books was kept.";
}

}  // namespace vorstel
