/*
 * Pairs a bank line with a recorded transaction or an invoice by running up to three searches,
 * from strictest to loosest, and returning at the first hit. The line's amount is turned into
 * cents and its description lowercased once, before the searches that share them. Each hit is
 * worded by a small local helper that borrows the caller's Writing, so sentences and day counts
 * rest on the same calendar. The queue summary is independent of the matching: one pass over the
 * items' states.
 */
#include "capture/BankingReconciliationEngine.h"

#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"

#include <cstdlib>

namespace vorstel {
namespace {

// Turns a failed conversion into an empty optional, so amounts can be compared directly: an empty
// value never equals one that holds cents.
std::optional<std::int64_t> cents(double amount) {
    auto result = toCents(amount);
    if (!result) return std::nullopt;
    return result.value();
}

// Whole days elapsed between the two moments, either way: calendar days, less one when the later
// moment's time of day comes before the earlier one's.
int dayGap(Date a, Date b, const Calendar& calendar) {
    const Date from = a < b ? a : b;
    const Date to = a < b ? b : a;
    int days = calendar.wholeDaysBetween(from, to);
    // From Monday 18:00 to Thursday 09:00 is 3 calendar days, but Monday plus 3 days is Thursday
    // 18:00, later than the end, so the gap is 2.
    if (days > 0 && to < calendar.addingDays(from, days)) --days;
    return days;
}

bool containsName(const std::string& text, const std::string& name) {
    // Searching for an empty string succeeds at position 0, so without these checks a blank title
    // or client name would match every description.
    return !text.empty() && !name.empty() && text.find(name) != std::string::npos;
}

struct Sentences {
    // Held by reference: the helper must not outlive the Writing it was built from.
    const BankingReconciliationEngine::Writing& writing;

    std::string money(double amount) const {
        // An empty std::function throws when called, so it is tested first.
        if (writing.money) return writing.money(amount);
        return writing.moneySign + numbertext::fixed(amount, 2);
    }
    std::string day(Date date) const {
        return formatDate(date, FormatStyle::mediumStyle, writing.localeId, writing.calendar.timeZoneId());
    }
};

}  // namespace

std::optional<SuggestedBankMatch> BankingReconciliationEngine::findSuggestedMatch(
    const ReconciliationItem& line, const std::vector<Transaction>& transactions, const std::vector<Invoice>& invoices,
    const Writing& writing) {
    const std::optional<std::int64_t> lineCents = cents(line.amount);
    // Two empty optionals compare equal, so without this return a line whose amount cannot be
    // converted would match a transaction with the same problem.
    if (!lineCents) return std::nullopt;
    const Sentences say{writing};
    const std::string description = text::lowercased(line.descriptionText);

    for (const Transaction& transaction : transactions) {
        if (transaction.type != line.direction || cents(transaction.amount) != lineCents) continue;
        if (dayGap(transaction.date, line.date, writing.calendar) > 3) continue;
        const std::string title = text::lowercased(transaction.title);
        const bool merchant = containsName(description, title) || containsName(title, description);
        SuggestedBankMatch match;
        match.matchedTx = transaction;
        match.confidence = merchant ? 0.95 : 0.8;
        match.explanation = "Exact amount " + say.money(transaction.amount) +
                            (merchant ? " and merchant match '" + transaction.title.str() + "'" : std::string()) +
                            " on " + say.day(transaction.date);
        // The first transaction to pass ends the search, so one at 0.8 is returned even when a
        // later one would reach 0.95.
        return match;
    }

    if (line.direction == TransactionType::income) {
        for (const Invoice& invoice : invoices) {
            if (invoice.status != InvoiceStatus::sent && invoice.status != InvoiceStatus::partiallyPaid) continue;
            const double balance =
                std::max(0.0, roundMoney(invoice.total - invoice.paidAmount - invoice.creditedAmount));
            // With a total of 500 and 200 paid, a line of 300 matches the balance and a line of
            // 500 the total; the sentence quotes the balance of 300 in both cases.
            if (cents(balance) != lineCents && cents(invoice.total) != lineCents) continue;
            SuggestedBankMatch match;
            match.matchedInv = invoice;
            match.confidence = containsName(description, text::lowercased(invoice.clientName)) ? 0.95 : 0.75;
            match.explanation = "Matches Invoice #" + invoice.number + " for " + invoice.clientName + " (" +
                                say.money(balance) + " balance)";
            return match;
        }
    }

    for (const Transaction& transaction : transactions) {
        if (transaction.type != line.direction) continue;
        const std::optional<std::int64_t> amount = cents(transaction.amount);
        if (!amount) continue;
        const std::int64_t apart = std::llabs(*amount - *lineCents);
        // 100.00 against 100.30 is 30 cents apart and passes; 100.51 is 51 apart and does not.
        // Equal amounts give 0 and are left to the first search.
        if (apart < 1 || apart > 50 || dayGap(transaction.date, line.date, writing.calendar) > 7) continue;
        SuggestedBankMatch match;
        match.matchedTx = transaction;
        match.confidence = 0.7;
        match.explanation = "Possible match (" + say.money(transaction.amount) + " vs " + say.money(line.amount) +
                            ") on " + say.day(transaction.date) + " (Possible bank fee variance)";
        return match;
    }
    return std::nullopt;
}

ReconciliationQueueSummary BankingReconciliationEngine::getQueueSummary(const std::vector<ReconciliationItem>& items) {
    ReconciliationQueueSummary summary;
    for (const ReconciliationItem& item : items) {
        switch (item.state) {
            case ReconciliationState::unmatched: ++summary.totalUnmatched; break;
            case ReconciliationState::suggestedMatch: ++summary.totalSuggestedMatches; break;
            case ReconciliationState::matched:
            case ReconciliationState::manuallyConfirmed: ++summary.totalMatched; break;
            case ReconciliationState::transfer: ++summary.totalTransfers; break;
            case ReconciliationState::excluded: break;
        }
    }
    // Transfers and excluded lines do not hold this back, and an empty queue comes out as
    // reconciled.
    summary.isReconciledClean = summary.totalUnmatched == 0 && summary.totalSuggestedMatches == 0;
    return summary;
}

}  // namespace vorstel
