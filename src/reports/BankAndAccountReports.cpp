// The bank reconciliation and one account's transactions.

#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "reports/LedgerTally.h"
#include "reports/ReportEngine.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

namespace vorstel {

// Sorts the bank lines in the range into matched and unmatched, then looks for active transactions
// in the range that no bank line refers to.
ReportData ReportEngine::bankReconciliationReport(const ReportRange& range) const {
    const DaySpan span = DaySpan::of(range, calendar());
    std::vector<LedgerLine> matched, unmatched, loose;
    std::unordered_set<Uuid> withBankLine;
    for (const auto& item : books_.reconciliationItems()) {
        // Noted before the state and date checks, so a bank line outside the range still counts. A
        // transaction of 31 March matched to a bank line of 2 April is therefore not listed as
        // loose in March.
        if (item.matchedTransactionId) withBankLine.insert(*item.matchedTransactionId);
        if (item.state == ReconciliationState::excluded || !span.contains(item.date)) continue;
        // Money out is negative: an expense of 40 becomes -40, so each group's lines net off. A
        // match to either a transaction or an invoice is enough for the matched group.
        LedgerLine line{item.id, item.date, item.descriptionText,
                        item.direction == TransactionType::expense ? -item.amount : item.amount,
                        item.matchedTransactionId};
        (item.matchedTransactionId || item.matchedInvoiceId ? matched : unmatched).push_back(std::move(line));
    }
    for (const auto& transaction : books_.activeTransactions()) {
        if (!span.contains(transaction.date) || withBankLine.contains(transaction.id)) continue;
        loose.push_back({transaction.id, transaction.date, transaction.title.str(),
                         transaction.type == TransactionType::expense ? -transaction.amount : transaction.amount,
                         transaction.id});
    }
    const std::string subtitle = range.summary(calendar(), localeId_);
    const auto row = [&](std::string id, const std::string& title, std::vector<LedgerLine> lines) {
        // The count is read here because the lines are moved away in the next statement.
        const std::string label = title + " (" + std::to_string(lines.size()) + ")";
        return ReportRow{std::move(id), ReportRowKind::line, label, {cell(title, subtitle, range, std::move(lines))}};
    };
    return ReportData{"Bank Reconciliation",
                      {range},
                      {row("matched", "Matched bank lines", std::move(matched)),
                       row("unmatched", "Unmatched bank lines", std::move(unmatched)),
                       row("loose", "Entries with no bank line", std::move(loose))}};
}

// Asks over the widest range of dates, so the choices do not depend on the range a report is later
// run for.
std::vector<AccountName> ReportEngine::ledgerAccountChoices() const {
    return accountIds(
        {AccountType::asset, AccountType::liability, AccountType::equity, AccountType::revenue, AccountType::expense},
        {ReportRange::make(ReportRange::earliest(calendar()), ReportRange::latest(calendar()), calendar())});
}

// Works out the name, then the balance before the range, then walks the postings in the range and
// carries that balance through each row to the closing line.
ReportData ReportEngine::accountTransactionsReport(std::string_view account, const ReportRange& range) const {
    const std::string id(account);
    const auto& journal = books_.journalEntries();
    const auto& foreign = foreignCurrencyTransactions();
    const auto* indexed = journalIndex().postingsByAccount.find(id);
    // Stands in when the index has nothing for the account. It is a named vector because the
    // reference below may be bound to it until the end.
    const std::vector<IndexedPosting> none;
    const std::vector<IndexedPosting>& all = indexed == nullptr ? none : *indexed;
    // An entry without a transaction is never foreign. The same test guards the naming and the
    // rows, so a skipped posting affects neither.
    const auto isForeign = [&](const IndexedPosting& posting) {
        const JournalEntry& entry = journal.stored(posting.entry);
        return entry.transactionId && foreign.contains(*entry.transactionId);
    };

    // A chart account by its chart name; another by the name its oldest counted posting gives it
    // (the last of that entry's postings to the account), as the account lists name it.
    std::string name = id;
    if (const Account* chart = chartAccount(id)) name = chart->name;
    else
        for (std::size_t p = 0; p < all.size(); ++p) {
            // The loop below then moves to the last neighbouring posting of the same entry: for
            // entries 4, 4, 7 it stops at the second 4. This needs the index to keep one entry's
            // postings next to each other.
            if (isForeign(all[p])) continue;
            while (p + 1 < all.size() && all[p + 1].entry == all[p].entry) ++p;
            name = all[p].posting(journal).accountName();
            break;
        }

    const AccountMap map{{id, 1}};
    // Ends the day before the range starts, so a range from 1 July opens with the total up to 30
    // June and no day is counted twice.
    const ReportRange before =
        ReportRange::make(ReportRange::earliest(calendar()), calendar().addingDays(range.start, -1), calendar());
    double balance = ledgerTotal(map, before);

    // The account's postings in the range, oldest first; on one day in the order they were posted.
    const DaySpan span = DaySpan::of(range, calendar());
    // Pointers into the index, which must stay unchanged while the rows are built.
    std::vector<const IndexedPosting*> postings;
    for (const auto& posting : all)
        if (span.contains(posting.date) && !isForeign(posting)) postings.push_back(&posting);
    // Entry and then ordinal settle equal dates, so the order is fixed without a stable sort, and
    // the running balances with it.
    std::sort(postings.begin(), postings.end(), [](const IndexedPosting* a, const IndexedPosting* b) {
        if (a->date != b->date) return a->date < b->date;
        if (a->entry != b->entry) return a->entry < b->entry;
        return a->ordinal < b->ordinal;
    });

    const bool debitNormal = normalBalance(postingType(id)) == BalanceDirection::debit;
    // The two day texts, worked out once per day with formatters made once per report.
    const std::string zone = calendar().timeZoneId();
    const DateFormatter shortForm = DateFormatter::skeleton("dMMM", localeId_, zone);
    const DateFormatter fullForm = DateFormatter::shortDay(localeId_, zone);
    std::map<Date, std::pair<std::string, std::string>> dayTexts;
    // Keyed by the start of the day, so postings at different times on one day share their texts.
    // The returned reference stays good as the cache grows, because std::map does not move its
    // elements.
    const auto textsOf = [&](Date date) -> const std::pair<std::string, std::string>& {
        const Date day = calendar().startOfDay(date);
        auto found = dayTexts.find(day);
        if (found == dayTexts.end())
            found = dayTexts.emplace(day, std::pair{shortForm.format(day), fullForm.format(day)}).first;
        return found->second;
    };
    // The two zero cells fill Debit and Credit, which puts the balance in the third column.
    std::vector<ReportRow> rows{{"open", ReportRowKind::subtotal, "Opening balance", {{0}, {0}, {balance}}}};
    for (const IndexedPosting* posting : postings) {
        const JournalEntry& entry = journal.stored(posting->entry);
        // The index holds only positions; entry and ordinal lead back to the stored posting with
        // its amount and id.
        const JournalPosting& stored = entry.postings[posting->ordinal];
        const bool isDebit = !posting->credit;
        // Named, not a structured binding: the lambda below reads it, which clang 14 cannot capture.
        const auto& dayText = textsOf(posting->date);
        const std::string& shortDay = dayText.first;
        const std::string& fullDay = dayText.second;
        const double amount = stored.amount;
        // A posting on the account's normal side adds and one on the other side subtracts. From
        // 100, a debit of 30 gives 130 on a debit-normal account and 70 on a credit-normal one.
        // Rounding at each step keeps small floating-point errors from building up over many rows.
        balance = roundMoney(balance + (isDebit == debitNormal ? amount : -amount));
        // Fills the column the posting belongs to and leaves the other at zero with no drill. A
        // posting of zero gets no drill in either column.
        const auto side = [&](bool mine) -> ReportCell {
            if (!mine || amount == 0) return {0};
            return {amount, ReportDrill{entry.memo.str(),
                                        {},
                                        range,
                                        fullDay,
                                        std::vector<LedgerLine>{{stored.id, posting->date, entry.memo.str(), amount,
                                                                 entry.transactionId}}}};
        };
        // The id is the posting's, not the entry's, so two postings of one entry to this account
        // get separate rows. The balance already includes this posting.
        rows.push_back({stored.id.text(),
                        ReportRowKind::line,
                        shortDay + "  " + entry.memo.str(),
                        {side(isDebit), side(!isDebit), {balance}}});
    }
    // With no postings in the range, this equals the opening balance.
    rows.push_back({"close", ReportRowKind::total, "Closing balance", {{0}, {0}, {balance}}});

    ReportData report{"Account Transactions \u00b7 " + name, {range}, std::move(rows)};
    report.columns = std::vector<std::string>{"Debit", "Credit", "Balance"};
    report.foreignCurrencyEntriesLeftOut = foreignEntriesLeftOut(map, {range});
    return report;
}

}  // namespace vorstel
