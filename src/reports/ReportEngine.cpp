/*
 * Computes ledger figures and the journal lines behind them from an index of postings by account,
 * which is kept in the store's cache. Drills go through ledgerMatches, which filters single
 * postings and feeds both the line lists and their totals. Statements go through statementTally,
 * which first tries the index's span balances and walks every posting only if those cannot give
 * the figures. Both ways leave out entries in another currency and must agree on signs, rounding
 * and account names, so a change to one usually needs the same change in the other.
 */
#include "reports/ReportEngine.h"

#include "kit/EnumRaw.h"
#include "kit/Money.h"
#include "reports/LedgerTally.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace vorstel {
namespace {

// Built on the first call and kept until the program ends. The map holds pointers to the accounts,
// not copies, so the chart's list has to stay in place. `std::less<>` lets a string view be looked
// up without making a string, and emplace keeps the first account if an id came twice.
const std::map<std::string, const Account*, std::less<>>& chartIndex() {
    static const auto* index = [] {
        auto* built = new std::map<std::string, const Account*, std::less<>>();
        for (const auto& account : CanonicalCOA::allAccounts()) built->emplace(account.id, &account);
        return built;
    }();
    return *index;
}

}  // namespace

const Account* chartAccount(std::string_view id) {
    const auto& index = chartIndex();
    const auto found = index.find(id);
    return found == index.end() ? nullptr : found->second;
}

AccountType postingType(std::string_view id) {
    const Account* account = chartAccount(id);
    return account != nullptr ? account->type : AccountType::asset;
}

ReportEngine::ReportEngine(const AccountingStore& books, std::string localeId)
    : books_(books), localeId_(std::move(localeId)) {}

// The index is left in the store's cache, so another engine over the same books finds it there.
// The only check is whether the cache is filled: whoever changes the journal has to empty it, or
// figures come from the old postings.
const JournalIndex& ReportEngine::journalIndex() const {
    auto& cache = books_.journalIndexCache();
    if (!cache) cache = JournalIndex::build(books_.journalEntries());
    return *cache;
}

const std::unordered_map<Uuid, Date>& ReportEngine::effectiveDates() const { return journalIndex().effectiveDates; }

const std::unordered_map<Uuid, std::string>& ReportEngine::foreignCurrencyTransactions() const {
    return books_.foreignCurrencyEntries().transactions();
}

// For each account number, the positions within that account's record list that belong to entries
// in another currency. It is worked out once per engine and then kept; the positions fit only the
// index they were made from.
const std::vector<std::vector<std::uint32_t>>& ReportEngine::foreignRecords() const {
    if (foreignRecords_) return *foreignRecords_;
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    const AccountPostings& postings = journalIndex().postingsByAccount;
    const auto& journal = books_.journalEntries();
    auto& byAccount = foreignRecords_.emplace(postings.accountCount());
    for (const std::uint32_t stored : foreign.entries())
        for (const JournalPosting& posting : journal.stored(stored).postings) {
            const auto number = postings.accounts().find(posting.accountId());
            if (!number || *number >= byAccount.size()) continue;
            // An account's records are in journal order: the entry's lie together.
            const auto& records = postings.ofNumber(*number);
            // The binary search needs the account's records in ascending entry order.
            auto at = std::lower_bound(records.begin(), records.end(), stored,
                                       [](const IndexedPosting& record, std::uint32_t s) { return record.entry < s; });
            auto& positions = byAccount[*number];
            // An entry may post to one account more than once, and this loop then meets the
            // account again. The first visit has already taken all of the entry's records, so a
            // second would list them, and later subtract them, twice.
            if (!positions.empty() && records[positions.back()].entry == stored) continue;  // listed already
            for (; at != records.end() && at->entry == stored; ++at)
                positions.push_back(static_cast<std::uint32_t>(at - records.begin()));
        }
    return byAccount;
}

// Takes the index's balance for the span and subtracts the postings in another currency. Gives
// nothing when the index has no balance to offer, when a record to subtract is not in whole cents,
// or when the subtraction overflows; naturalTally then gives up and the postings are walked
// instead.
std::optional<SpanBalance> ReportEngine::countedWithin(std::uint32_t number, const DaySpan& span) const {
    const AccountPostings& postings = journalIndex().postingsByAccount;
    auto balance = postings.balanceWithin(number, span.from, span.until);
    if (!balance || !balance->oldest) return balance;
    const auto& foreign = foreignRecords();
    if (number >= foreign.size() || foreign[number].empty()) return balance;
    const auto& records = postings.ofNumber(number);
    for (const std::uint32_t position : foreign[number]) {
        const IndexedPosting& record = records[position];
        if (!span.contains(record.date)) continue;
        if (!record.wholeCents) return std::nullopt;
        // The balance is debits less credits, so a credit counts as negative: taking out a foreign
        // credit of 500 cents subtracts -500 and raises the balance by 500.
        const std::int64_t signedCents = record.credit ? -record.cents : record.cents;
        // The builtin returns true when the result does not fit in 64 bits; the balance is then
        // dropped, not used wrapped.
        if (__builtin_sub_overflow(balance->debitLessCreditCents, signedCents, &balance->debitLessCreditCents))
            return std::nullopt;
    }
    // The oldest record counted: the first after the oldest in the span that is dated in it and
    // not of another currency.
    const ForeignCurrencyEntries& entries = books_.foreignCurrencyEntries();
    // Positions grow from old to new. If records 4 to 6 lie in the span and 4 is foreign, the
    // result is 5. If no record is left the field becomes empty, and naturalTally takes the
    // account as untouched in this span.
    std::uint32_t oldest = *balance->oldest;
    while (oldest < records.size() && (entries.contains(records[oldest].entry) || !span.contains(records[oldest].date)))
        ++oldest;
    balance->oldest = oldest < records.size() ? std::optional<std::uint32_t>(oldest) : std::nullopt;
    return balance;
}

// Counts an entry once even when its day lies in several of the spans, and skips entries without
// postings.
int ReportEngine::foreignEntriesWithin(const std::vector<DaySpan>& spans) const {
    const JournalIndex& index = journalIndex();
    const auto& journal = books_.journalEntries();
    int count = 0;
    for (const std::uint32_t stored : books_.foreignCurrencyEntries().entries())
        if (!journal.stored(stored).postings.empty() &&
            std::any_of(spans.begin(), spans.end(),
                        [&](const DaySpan& span) { return span.contains(index.entryDates[stored]); }))
            ++count;
    return count;
}

std::vector<LedgerLine> ReportEngine::ledgerLines(const AccountMap& accounts, const ReportRange& range,
                                                  std::optional<BalanceDirection> side, std::optional<CashClass> cash,
                                                  bool sorted) const {
    return ledgerLines(accounts, range, side, cash, sorted, nullptr);
}

// A posting that passed the filters, with its amount already signed and multiplied as the drill
// wants it. The pointer leads into the journal index, so a match must not outlive it.
struct ReportEngine::LedgerMatch {
    const IndexedPosting* posting;
    double amount;
};

// The matching postings are gathered as small plain records from the accounts' lists, put in
// order, and only then copied out with their entries' memos: a large drill (the cash account
// since the first day) would otherwise walk every posting of the journal and grow and sort a
// vector of lines that each carry a string.
std::vector<ReportEngine::LedgerMatch> ReportEngine::ledgerMatches(const AccountMap& accounts, const ReportRange& range,
                                                                   std::optional<BalanceDirection> side,
                                                                   std::optional<CashClass> cash,
                                                                   bool journalOrder) const {
    const JournalIndex& index = journalIndex();
    const auto& journal = books_.journalEntries();
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    const DaySpan span = DaySpan::of(range, calendar());
    std::vector<LedgerMatch> matches;
    for (const auto& [id, multiplier] : accounts) {
        // An account that has no postings in the index adds no matches.
        const auto* postings = index.postingsByAccount.find(id);
        if (postings == nullptr) continue;
        // The factor on a debit: the multiplier, negated for credit-normal accounts.
        const double factor = normalBalance(postingType(id)) == BalanceDirection::debit ? multiplier : -multiplier;
        forEachNewestFirst(*postings, [&](const IndexedPosting& posting) {
            if (!span.contains(posting.date)) return;
            if (cash && (posting.financing ? CashClass::financing : CashClass::operating) != *cash) return;
            if (side && posting.direction() != *side) return;
            if (foreign.contains(posting.entry)) return;
            const double stored = posting.amount(journal);
            // With a side given the stored amount is used as it is, without multiplier or sign.
            // Otherwise, for a credit-normal account with multiplier 1 the factor is -1: a credit
            // of 100 counts 100 and a debit of 30 counts -30. Each amount is rounded by itself, as
            // in the tallies.
            const double amount = side ? stored : roundMoney(posting.credit ? -factor * stored : factor * stored);
            matches.push_back({&posting, amount});
        });
    }
    // Several accounts: back to journal order (newest entry first) before anything else.
    if (journalOrder && accounts.size() > 1)
        std::sort(matches.begin(), matches.end(), [](const LedgerMatch& a, const LedgerMatch& b) {
            // The matches were gathered account by account, so the entries are mixed up until this
            // sort. Within one entry the ordinal decides. A single account needs no sort, since
            // its list is already walked newest first.
            if (a.posting->entry != b.posting->entry) return a.posting->entry > b.posting->entry;
            return a.posting->ordinal < b.posting->ordinal;
        });
    return matches;
}

std::vector<LedgerLine> ReportEngine::ledgerLines(const AccountMap& accounts, const ReportRange& range,
                                                  std::optional<BalanceDirection> side, std::optional<CashClass> cash,
                                                  bool sorted, std::vector<std::uint32_t>* entries) const {
    std::vector<LedgerMatch> matches = ledgerMatches(accounts, range, side, cash, true);
    // Compares dates alone. An entry stored later but dated earlier moves down, and the stable
    // sort keeps lines of equal date in journal order.
    auto newerFirst = [](const LedgerMatch& a, const LedgerMatch& b) { return a.posting->date > b.posting->date; };
    // The journal is kept newest first, so the lines are mostly in order already.
    if (sorted && !std::is_sorted(matches.begin(), matches.end(), newerFirst))
        std::stable_sort(matches.begin(), matches.end(), newerFirst);
    const auto& journal = books_.journalEntries();
    std::vector<LedgerLine> lines;
    lines.reserve(matches.size());
    // When given, `entries` receives the stored entry number of each line in the same order.
    // Numbers are appended, so the vector should come in empty for the positions to match the
    // returned lines.
    if (entries != nullptr) entries->reserve(matches.size());
    for (const LedgerMatch& match : matches) {
        const JournalEntry& entry = journal.stored(match.posting->entry);
        // Memo and transaction id are read from the entry only now, for postings that passed the
        // filters and in their final order.
        lines.push_back(
            {match.posting->postingId, match.posting->date, entry.memo.str(), match.amount, entry.transactionId});
        if (entries != nullptr) entries->push_back(match.posting->entry);
    }
    return lines;
}

// Counts the entries in another currency that post to one of these accounts within one of the
// ranges, so that a screen can tell how many are missing from a figure.
int ReportEngine::foreignEntriesLeftOut(const AccountMap& accounts, const std::vector<ReportRange>& ranges) const {
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    if (foreign.empty()) return 0;
    std::vector<DaySpan> spans;
    for (const auto& range : ranges) spans.push_back(DaySpan::of(range, calendar()));
    // A set, because one entry can post to several of the accounts, or lie in several ranges, and
    // still counts once.
    std::unordered_set<std::uint32_t> entries;
    for (const auto& [id, multiplier] : accounts) {
        const auto* postings = journalIndex().postingsByAccount.find(id);
        if (postings == nullptr) continue;
        for (const IndexedPosting& posting : *postings)
            if (foreign.contains(posting.entry) && std::any_of(spans.begin(), spans.end(), [&](const DaySpan& span) {
                    return span.contains(posting.date);
                }))
                entries.insert(posting.entry);
    }
    return static_cast<int>(entries.size());
}

// Every amount is already in cents, so the order of the sum does not change the rounded total.
double ReportEngine::ledgerTotal(const AccountMap& accounts, const ReportRange& range,
                                 std::optional<BalanceDirection> side, std::optional<CashClass> cash) const {
    double sum = 0;
    // Passing false leaves out the sort back to journal order, which a sum does not need.
    for (const LedgerMatch& match : ledgerMatches(accounts, range, side, cash, false)) sum += match.amount;
    return roundMoney(sum);
}

std::vector<AccountName> ReportEngine::accountIds(const std::set<AccountType>& types,
                                                  const std::vector<ReportRange>& ranges) const {
    // Makes a full tally just to learn which accounts were touched. An account whose postings
    // cancel out to 0 is therefore still listed.
    const Tally counted = tally(ranges);
    std::vector<std::size_t> all(ranges.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return counted.listed(types, all);
}

std::vector<AccountName> ReportEngine::profitAndLossAccounts() const {
    // The range runs from the earliest to the latest day, so an account is listed as soon as it
    // has one counted posting of whatever date.
    return accountIds(
        {AccountType::revenue, AccountType::expense},
        {ReportRange::make(ReportRange::earliest(calendar()), ReportRange::latest(calendar()), calendar())});
}

std::vector<LedgerLine> ReportEngine::resolve(const ReportDrill& drill) const {
    // Fixed lines replace the query: accounts, range, side and cash class are then not looked at,
    // and the lines keep their given order.
    if (drill.fixedLines) return *drill.fixedLines;
    return ledgerLines(drill.accounts, drill.range, drill.side, drill.cash, true);
}

double ReportEngine::total(const ReportDrill& drill) const {
    double sum = 0;
    // Sums the same lines that resolve lists, so the total and the listing cannot differ.
    for (const auto& line : resolve(drill)) sum += line.amount;
    return roundMoney(sum);
}

// Account by account over the index's records, each account's in journal order (so the raw side
// sums add up in the order they always did); the entries of another currency are counted apart.
ReportEngine::Tally ReportEngine::tally(const std::vector<ReportRange>& ranges) const {
    const JournalIndex& index = journalIndex();
    const auto& journal = books_.journalEntries();
    const ForeignCurrencyEntries& foreign = books_.foreignCurrencyEntries();
    std::vector<DaySpan> spans;
    spans.reserve(ranges.size());
    for (const auto& range : ranges) spans.push_back(DaySpan::of(range, calendar()));

    Tally result;
    // There is one column per range, in the order given; callers address the columns by that
    // index.
    result.columnCount = spans.size();
    result.foreignEntries = foreignEntriesWithin(spans);

    const AccountPostings& postings = index.postingsByAccount;
    std::vector<std::size_t> inColumns;
    for (std::uint32_t number = 0; number < postings.accountCount(); ++number) {
        const auto& records = postings.ofNumber(number);
        if (records.empty()) continue;
        // An id outside the chart counts as an asset, and so as debit-normal, the same rule as in
        // postingType.
        const Account* chart = postings.accounts().chartAccount(number);
        const AccountType type = chart != nullptr ? chart->type : AccountType::asset;
        const bool creditNormal = normalBalance(type) == BalanceDirection::credit;
        Tally::Account* account = nullptr;
        const IndexedPosting* lastMet = nullptr;  // names an id outside the chart
        forEachNewestFirst(records, [&](const IndexedPosting& posting) {
            inColumns.clear();
            // Ranges may overlap, so one posting can go into several columns: with July and the
            // year up to July, a July posting counts in both.
            for (std::size_t c = 0; c < spans.size(); ++c)
                if (spans[c].contains(posting.date)) inColumns.push_back(c);
            if (inColumns.empty()) return;
            if (foreign.contains(posting.entry)) return;
            // The account is added only at its first counted posting, so one without postings in
            // these ranges does not appear at all. The pointer stays good while others are added,
            // as a std::map does not move its elements.
            if (account == nullptr) {
                Tally::Account made;
                made.inChart = chart != nullptr;
                made.type = type;
                if (chart != nullptr) made.name = chart->name;
                made.columns.resize(spans.size());
                account = &result.accounts.emplace(postings.accounts().id(number), std::move(made)).first->second;
            }
            // The walk goes from new to old, so this ends on a posting of the oldest counted
            // entry. naturalTally has to pick the same posting for the name.
            lastMet = &posting;
            const double amount = posting.amount(journal);
            // Natural cents: the amount on the account's normal side counts positive, rounded.
            std::int64_t natural =
                posting.wholeCents ? posting.cents : static_cast<std::int64_t>(std::round(amount * 100));
            // A posting against the account's normal side lowers its balance: a debit of 2000
            // cents on a revenue account adds -2000.
            if (posting.credit != creditNormal) natural = -natural;
            for (const std::size_t c : inColumns) {
                Tally::Column& column = account->columns[c];
                column.touched = true;
                column.natural += natural;
                (posting.financing ? column.financing : column.operating) += natural;
                (posting.credit ? column.credits : column.debits) += amount;
            }
        });
        // Ids outside the chart have no chart name, so the name written in the posting is used.
        if (account != nullptr && chart == nullptr) account->name = lastMet->posting(journal).accountName();
    }
    return result;
}

// Gives the natural figures of tally without visiting each posting, from the index's balances per
// span. It fills only `natural` and `touched`: debits, credits, operating and financing stay 0, so
// callers that need side sums or cash classes must use tally.
std::optional<ReportEngine::Tally> ReportEngine::naturalTally(const std::vector<ReportRange>& ranges) const {
    // With this flag set the balances are never used and statementTally always walks the postings.
    if (walkEveryPosting_) return std::nullopt;
    const JournalIndex& index = journalIndex();
    const auto& journal = books_.journalEntries();
    const AccountPostings& postings = index.postingsByAccount;
    std::vector<DaySpan> spans;
    spans.reserve(ranges.size());
    for (const auto& range : ranges) spans.push_back(DaySpan::of(range, calendar()));

    Tally result;
    result.columnCount = spans.size();
    result.foreignEntries = foreignEntriesWithin(spans);
    std::vector<SpanBalance> within(spans.size());
    for (std::uint32_t number = 0; number < postings.accountCount(); ++number) {
        if (postings.ofNumber(number).empty()) continue;
        // The oldest record counted in any column: the walk names an id outside the chart by it.
        std::optional<std::uint32_t> oldest;
        for (std::size_t c = 0; c < spans.size(); ++c) {
            auto balance = countedWithin(number, spans[c]);
            // One balance that cannot be had gives up the whole tally, so a result never mixes the
            // two ways of counting.
            if (!balance) return std::nullopt;
            within[c] = *balance;
            // A lower position is an older record. An account with no counted record in any column
            // is left out below, as the walk leaves it out.
            if (balance->oldest && (!oldest || *balance->oldest < *oldest)) oldest = balance->oldest;
        }
        if (!oldest) continue;
        const Account* chart = postings.accounts().chartAccount(number);
        Tally::Account account;
        account.inChart = chart != nullptr;
        account.type = chart != nullptr ? chart->type : AccountType::asset;
        if (chart != nullptr) {
            account.name = chart->name;
        } else {
            // Its last posting in that entry: an entry's postings share one date, so all of them count.
            const auto& records = postings.ofNumber(number);
            // If records 3 and 4 belong to the oldest counted entry, `oldest` is 3 and the name
            // comes from record 4, the one the walk would meet last.
            std::size_t last = *oldest;
            while (last + 1 < records.size() && records[last + 1].entry == records[last].entry) ++last;
            account.name = records[last].posting(journal).accountName();
        }
        const bool creditNormal = normalBalance(account.type) == BalanceDirection::credit;
        account.columns.resize(spans.size());
        for (std::size_t c = 0; c < spans.size(); ++c) {
            // Taken from the presence of a counted record, not from the balance, so an account
            // whose postings cancel out to 0 still counts as touched.
            account.columns[c].touched = within[c].oldest.has_value();
            // The balance is debits less credits: credits of 5000 cents on a revenue account
            // arrive as -5000 and are turned round to 5000.
            account.columns[c].natural =
                creditNormal ? -within[c].debitLessCreditCents : within[c].debitLessCreditCents;
        }
        result.accounts.emplace(postings.accounts().id(number), std::move(account));
    }
    return result;
}

// For statements that read only natural figures: the balances where they can be had, else the full
// walk. Side sums and cash classes are not reliably filled in the result, because the first way
// leaves them at 0.
ReportEngine::Tally ReportEngine::statementTally(const std::vector<ReportRange>& ranges) const {
    if (auto fromSums = naturalTally(ranges)) return std::move(*fromSums);
    return tally(ranges);
}

std::vector<AccountName> ReportEngine::Tally::listed(const std::set<AccountType>& types,
                                                     const std::vector<std::size_t>& among) const {
    std::vector<AccountName> out;
    for (const auto& entry : accounts) {
        const auto& account = entry.second;
        // Each index in `among` must be a column of this tally, as there is no bounds check. An
        // empty `among` lists nothing.
        if (!types.contains(account.type)) continue;
        const bool touched =
            std::any_of(among.begin(), among.end(), [&](std::size_t c) { return account.columns[c].touched; });
        if (touched) out.push_back({entry.first, account.name});
    }
    return out;  // the map keeps ids in ascending order
}

std::int64_t ReportEngine::Tally::cents(const AccountMap& map, std::size_t column) const {
    std::int64_t sum = 0;
    // The multiplier is cut to a whole number before use, so 0.5 would count as 0; only whole
    // multipliers such as 1 and -1 work here. An account missing from the tally adds 0.
    for (const auto& [id, multiplier] : map) {
        const auto found = accounts.find(id);
        if (found != accounts.end())
            sum += static_cast<std::int64_t>(multiplier) * found->second.columns[column].natural;
    }
    return sum;
}

std::int64_t ReportEngine::Tally::cents(const AccountMap& map, std::size_t column, CashClass cash) const {
    std::int64_t sum = 0;
    for (const auto& [id, multiplier] : map) {
        const auto found = accounts.find(id);
        if (found == accounts.end()) continue;
        const auto& c = found->second.columns[column];
        // Needs a tally made by the full walk; in one from naturalTally both class sums are 0.
        sum += static_cast<std::int64_t>(multiplier) * (cash == CashClass::financing ? c.financing : c.operating);
    }
    return sum;
}

double ReportEngine::Tally::side(const std::string& account, std::size_t column, BalanceDirection side) const {
    const auto found = accounts.find(account);
    if (found == accounts.end()) return 0;
    const auto& c = found->second.columns[column];
    // The raw amounts are rounded once, after adding, unlike natural cents, which are rounded per
    // posting. An account missing from the tally gives 0.
    return roundMoney(side == BalanceDirection::debit ? c.debits : c.credits);
}

// Adds the two columns field by field, so ranges that overlapped would count their shared postings
// twice. The count of foreign entries stays as it is, because the union covers no day that was not
// already in a column.
std::size_t ReportEngine::Tally::addUnion(std::size_t a, std::size_t b) {
    for (auto& [id, account] : accounts) {
        const Column x = account.columns[a];
        const Column y = account.columns[b];
        account.columns.push_back({x.natural + y.natural, x.debits + y.debits, x.credits + y.credits,
                                   x.operating + y.operating, x.financing + y.financing, x.touched || y.touched});
    }
    // Returns the old count, which is the new column's index, and then raises it. It must stay
    // equal to the number of columns each account holds.
    return columnCount++;
}

std::string ReportEngine::dayText(Date date) const { return reportDayText(date, calendar(), localeId_); }

// Makes a cell from lines that are already known and stores them in its drill as fixed lines. The
// drill's account map stays empty, since resolve returns the fixed lines without reading it.
ReportCell ReportEngine::cell(std::string title, std::string subtitle, const ReportRange& range,
                              std::vector<LedgerLine> lines) {
    double sum = 0;
    for (const auto& line : lines) sum += line.amount;
    // Lines of equal date keep the order the caller gave them.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LedgerLine& a, const LedgerLine& b) { return a.date > b.date; });
    ReportDrill drill{std::move(title), {}, range, std::move(subtitle), std::move(lines)};
    return {roundMoney(sum), std::move(drill)};
}

std::string ReportEngine::asAtText(Date date) const { return "As at " + dayText(date); }

ReportRange ReportEngine::upTo(Date date) const { return ReportRange::upTo(date, calendar()); }

}  // namespace vorstel
