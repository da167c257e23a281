

/*
 * Builds one client's account by gathering every entry of the client whatever its date, sorting by
 * date, and then folding the entries into an opening balance and a running balance. The whole
 * history is needed because entries before the range make up the opening figure. Nothing is kept
 * between calls, so each statement reflects the store as it stands.
 */
#include "figures/CustomerStatement.h"
#include "kit/Money.h"
#include "kit/Text.h"

#include <algorithm>

namespace vorstel {

namespace {

// Refunded money left over once the refund transactions are counted is shown when it is at least
// half a cent.
constexpr double kLeftOver = 0.005;

// The trailing space lets the record number follow directly. The return after the switch covers a
// value outside the listed kinds.
std::string_view kindText(CreditNoteKind kind) {
    switch (kind) {
        case CreditNoteKind::creditNote: return "Credit note ";
        case CreditNoteKind::badDebt: return "Written off ";
        case CreditNoteKind::prepayment: return "Prepayment ";
    }
    return "Credit ";
}

}  // namespace

double CustomerStatement::closing() const { return lines.empty() ? opening : lines.back().balance; }

CustomerStatement CustomerStatements::statement(std::string_view clientName, Date from, Date to) const {
    auto isClient = [&](std::string_view name) { return text::equalsIgnoringCase(name, clientName); };

    std::vector<StatementLine> entries;
    for (const auto& invoice : books_.invoices()) {
        if (!isClient(invoice.clientName) || invoice.status == InvoiceStatus::draft ||
            invoice.status == InvoiceStatus::voided)
            continue;
        // The charge is what the client was charged: a total before tax has its tax added.
        entries.push_back({invoice.id, invoice.issueDate, "Invoice " + invoice.number, invoice.grossTotal(), 0, 0});
        // Reached only for invoices that passed the test above, so payments on drafts and void
        // invoices are skipped with them.
        for (const auto& payment : invoice.payments)
            entries.push_back({payment.id, payment.date, "Payment \u2014 " + invoice.number, 0, payment.amount, 0});
    }
    for (const auto& record : books_.extras().creditNotes) {
        if (!isClient(record.clientName)) continue;
        // The full total is credited even if part was refunded; the refund lines below charge that
        // part back.
        entries.push_back(
            {record.id, record.date, std::string(kindText(record.kind)) + record.number, 0, record.total, 0});
        if (!(record.refundedAmount > 0)) continue;
        // Each refund on its own date, so the balance between the credit and the refund is right.
        const std::string refundText = "Refund of " + record.number;
        double shown = 0;
        for (const Transaction& t : books_.transactions().oldestFirst()) {
            if (t.isDeleted || t.type != TransactionType::expense || t.source != TransactionSource::invoiceSettlement ||
                t.notes != refundText || !text::equalsIgnoringCase(t.title, record.clientName))
                continue;
            entries.push_back({t.id, t.date, refundText, t.amount, 0, 0});
            shown += t.amount;
        }
        // With 60 refunded and transactions of 40 found, the remaining 20 becomes a charge on the
        // credit's date. This line has no transaction to take an id from, so its id differs on
        // every call.
        const double rest = roundMoney(record.refundedAmount - shown);
        if (rest >= kLeftOver) entries.push_back({Uuid::random(), record.date, refundText, rest, 0, 0});
    }

    // Must be stable: entries sharing a date keep the order they were added in, an invoice ahead
    // of its payments.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const StatementLine& a, const StatementLine& b) { return a.date < b.date; });

    CustomerStatement result{std::string(clientName), from, to, 0, {}};
    double opening = 0;
    for (const auto& entry : entries)
        if (entry.date < from) opening += entry.charge - entry.credit;
    // Rounded once after summing, then carried as the starting balance. From an opening 50, an
    // invoice of 100 and a payment of 30 give 150, then 120.
    result.opening = roundMoney(opening);
    double balance = result.opening;
    for (auto& entry : entries) {
        // Both ends of the range are included; later entries affect neither the lines nor the
        // closing balance.
        if (entry.date < from || entry.date > to) continue;
        balance = roundMoney(balance + entry.charge - entry.credit);
        entry.balance = balance;
        result.lines.push_back(std::move(entry));
    }
    return result;
}

double CustomerStatements::unappliedCredit(std::string_view clientName) const {
    double total = 0;
    for (const auto& note : books_.extras().creditNotes)
        if (text::equalsIgnoringCase(note.clientName, clientName)) total += note.unapplied();
    return total;
}

}  // namespace vorstel
