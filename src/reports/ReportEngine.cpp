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

const std::map<std::string, const Account*, std::less<>>& chartIndex() {
    static const auto* index = [] {
        auto* built = new std::map<std::string, const Account*, std::less<>>();
        for (const auto& account : CanonicalCOA::allAccounts()) built->emplace(account.id, &account);
        return built;
    }();
    return *index;
}

std::int64_t centsOf(double amount) { return static_cast<std::int64_t>(std::round(amount * 100)); }

// Account ids are short codes: up to seven bytes fit one integer key (length in the top byte),
// which is quicker to look up than the text. Longer ids take the text path.
std::optional<std::uint64_t> shortKey(std::string_view id) {
    if (id.size() > 7) return std::nullopt;
    std::uint64_t key = static_cast<std::uint64_t>(id.size()) << 56;
    for (std::size_t i = 0; i < id.size(); ++i)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(id[i])) << (8 * i);
    return key;
}

// The day an entry counts on. Only a reversal can differ from its own date, so only reversals are
// looked up in the map.
Date effectiveDate(const JournalEntry& entry, const std::map<Uuid, Date>& dates) {
    if (!entry.reversesEntryId) return entry.date;
    const auto found = dates.find(entry.id);
    return found != dates.end() ? found->second : entry.date;
}

bool isForeign(const JournalEntry& entry, const std::unordered_map<Uuid, std::string>& foreign) {
    return !foreign.empty() && entry.transactionId && foreign.contains(*entry.transactionId);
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

const JournalIndex& ReportEngine::journalIndex() const {
    auto& cache = books_.journalIndexCache();
    if (!cache) cache = JournalIndex::build(books_.journalEntries());
    return *cache;
}

const std::map<Uuid, Date>& ReportEngine::effectiveDates() const { return journalIndex().effectiveDates; }

const std::unordered_map<Uuid, std::string>& ReportEngine::foreignCurrencyTransactions() const {
    if (foreignCurrencies_) return *foreignCurrencies_;
    const std::string book = books_.currencyCode();
    auto& foreign = foreignCurrencies_.emplace();
    for (const auto& transaction : books_.transactions())
        if (!transaction.currencyCode.empty() && transaction.currencyCode != book)
            foreign.emplace(transaction.id, transaction.currencyCode);
    return foreign;
}

std::vector<LedgerLine> ReportEngine::ledgerLines(const AccountMap& accounts, const ReportRange& range,
                                                  std::optional<BalanceDirection> side, std::optional<CashClass> cash,
                                                  bool sorted) const {
    return ledgerLines(accounts, range, side, cash, sorted, nullptr);
}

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
    const auto& foreign = foreignCurrencyTransactions();
    const DaySpan span = DaySpan::of(range, calendar());
    std::vector<LedgerMatch> matches;
    for (const auto& [id, multiplier] : accounts) {
        const auto postings = index.postingsByAccount.find(id);
        if (postings == index.postingsByAccount.end()) continue;
        // The factor on a debit: the multiplier, negated for credit-normal accounts.
        const double factor = normalBalance(postingType(id)) == BalanceDirection::debit ? multiplier : -multiplier;
        for (const IndexedPosting& posting : postings->second) {
            if (!span.contains(posting.date)) continue;
            if (cash && (posting.financing ? CashClass::financing : CashClass::operating) != *cash) continue;
            if (side && posting.direction != *side) continue;
            if (isForeign(journal[posting.entry], foreign)) continue;
            const double amount =
                side ? posting.amount
                     : roundMoney(posting.direction == BalanceDirection::debit ? factor * posting.amount
                                                                               : -factor * posting.amount);
            matches.push_back({&posting, amount});
        }
    }
    // Several accounts: back to journal order before anything else.
    if (journalOrder && accounts.size() > 1)
        std::sort(matches.begin(), matches.end(), [](const LedgerMatch& a, const LedgerMatch& b) {
            return std::tie(a.posting->entry, a.posting->ordinal) < std::tie(b.posting->entry, b.posting->ordinal);
        });
    return matches;
}

std::vector<LedgerLine> ReportEngine::ledgerLines(const AccountMap& accounts, const ReportRange& range,
                                                  std::optional<BalanceDirection> side, std::optional<CashClass> cash,
                                                  bool sorted, std::vector<std::uint32_t>* entries) const {
    std::vector<LedgerMatch> matches = ledgerMatches(accounts, range, side, cash, true);
    auto newerFirst = [](const LedgerMatch& a, const LedgerMatch& b) { return a.posting->date > b.posting->date; };
    // The journal is kept newest first, so the lines are mostly in order already.
    if (sorted && !std::is_sorted(matches.begin(), matches.end(), newerFirst))
        std::stable_sort(matches.begin(), matches.end(), newerFirst);
    const auto& journal = books_.journalEntries();
    std::vector<LedgerLine> lines;
    lines.reserve(matches.size());
    if (entries != nullptr) entries->reserve(matches.size());
    for (const LedgerMatch& match : matches) {
        const JournalEntry& entry = journal[match.posting->entry];
        lines.push_back({match.posting->postingId, match.posting->date, entry.memo, match.amount, entry.transactionId});
        if (entries != nullptr) entries->push_back(match.posting->entry);
    }
    return lines;
}

int ReportEngine::foreignEntriesLeftOut(const AccountMap& accounts, const std::vector<ReportRange>& ranges) const {
    const auto& foreign = foreignCurrencyTransactions();
    if (foreign.empty()) return 0;
    const auto& journal = books_.journalEntries();
    std::vector<DaySpan> spans;
    for (const auto& range : ranges) spans.push_back(DaySpan::of(range, calendar()));
    std::unordered_set<std::uint32_t> entries;
    for (const auto& [id, multiplier] : accounts) {
        const auto postings = journalIndex().postingsByAccount.find(id);
        if (postings == journalIndex().postingsByAccount.end()) continue;
        for (const IndexedPosting& posting : postings->second)
            if (isForeign(journal[posting.entry], foreign) &&
                std::any_of(spans.begin(), spans.end(),
                            [&](const DaySpan& span) { return span.contains(posting.date); }))
                entries.insert(posting.entry);
    }
    return static_cast<int>(entries.size());
}

// Every amount is already in cents, so the order of the sum does not change the rounded total.
double ReportEngine::ledgerTotal(const AccountMap& accounts, const ReportRange& range,
                                 std::optional<BalanceDirection> side, std::optional<CashClass> cash) const {
    double sum = 0;
    for (const LedgerMatch& match : ledgerMatches(accounts, range, side, cash, false)) sum += match.amount;
    return roundMoney(sum);
}

std::vector<AccountName> ReportEngine::accountIds(const std::set<AccountType>& types,
                                                  const std::vector<ReportRange>& ranges) const {
    const Tally counted = tally(ranges);
    std::vector<std::size_t> all(ranges.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return counted.listed(types, all);
}

std::vector<AccountName> ReportEngine::profitAndLossAccounts() const {
    return accountIds(
        {AccountType::revenue, AccountType::expense},
        {ReportRange::make(ReportRange::earliest(calendar()), ReportRange::latest(calendar()), calendar())});
}

std::vector<LedgerLine> ReportEngine::resolve(const ReportDrill& drill) const {
    if (drill.fixedLines) return *drill.fixedLines;
    return ledgerLines(drill.accounts, drill.range, drill.side, drill.cash, true);
}

double ReportEngine::total(const ReportDrill& drill) const {
    double sum = 0;
    for (const auto& line : resolve(drill)) sum += line.amount;
    return roundMoney(sum);
}

ReportEngine::Tally ReportEngine::tally(const std::vector<ReportRange>& ranges) const {
    const auto& dates = effectiveDates();
    const auto& foreign = foreignCurrencyTransactions();
    std::vector<DaySpan> spans;
    spans.reserve(ranges.size());
    for (const auto& range : ranges) spans.push_back(DaySpan::of(range, calendar()));

    Tally result;
    result.columnCount = spans.size();
    // The accounts met so far, by id; the slots live in `result.accounts`, whose nodes never move.
    std::unordered_map<std::uint64_t, Tally::Account*> shortSlots;
    std::unordered_map<std::string_view, Tally::Account*> longSlots;
    std::vector<Tally::Account*> entrySlots;
    std::vector<std::size_t> inColumns;
    for (const auto& entry : books_.journalEntries()) {
        const Date date = effectiveDate(entry, dates);
        inColumns.clear();
        for (std::size_t c = 0; c < spans.size(); ++c)
            if (spans[c].contains(date)) inColumns.push_back(c);
        if (inColumns.empty() || entry.postings.empty()) continue;
        if (isForeign(entry, foreign)) {
            ++result.foreignEntries;
            continue;
        }
        entrySlots.clear();
        bool financing = false;
        for (const auto& posting : entry.postings) {
            const auto key = shortKey(posting.accountId);
            Tally::Account* slot = nullptr;
            if (key) {
                const auto found = shortSlots.find(*key);
                if (found != shortSlots.end()) slot = found->second;
            } else {
                const auto found = longSlots.find(posting.accountId);
                if (found != longSlots.end()) slot = found->second;
            }
            if (slot == nullptr) {
                Tally::Account account;
                const Account* chart = chartAccount(posting.accountId);
                account.inChart = chart != nullptr;
                account.type = chart != nullptr ? chart->type : AccountType::asset;
                if (chart != nullptr) account.name = chart->name;
                account.columns.resize(spans.size());
                auto placed = result.accounts.emplace(posting.accountId, std::move(account)).first;
                slot = &placed->second;
                if (key) shortSlots.emplace(*key, slot);
                else longSlots.emplace(placed->first, slot);
            }
            entrySlots.push_back(slot);
            financing = financing || (slot->inChart && slot->type == AccountType::equity);
        }
        for (std::size_t p = 0; p < entry.postings.size(); ++p) {
            const JournalPosting& posting = entry.postings[p];
            Tally::Account& account = *entrySlots[p];
            if (!account.inChart) account.name = posting.accountName;
            const bool debit = posting.direction == BalanceDirection::debit;
            const std::int64_t natural =
                centsOf(posting.direction == normalBalance(account.type) ? posting.amount : -posting.amount);
            for (const std::size_t c : inColumns) {
                Tally::Column& column = account.columns[c];
                column.touched = true;
                column.natural += natural;
                (financing ? column.financing : column.operating) += natural;
                (debit ? column.debits : column.credits) += posting.amount;
            }
        }
    }
    return result;
}

std::vector<AccountName> ReportEngine::Tally::listed(const std::set<AccountType>& types,
                                                     const std::vector<std::size_t>& among) const {
    std::vector<AccountName> out;
    for (const auto& entry : accounts) {
        const auto& account = entry.second;
        if (!types.contains(account.type)) continue;
        const bool touched =
            std::any_of(among.begin(), among.end(), [&](std::size_t c) { return account.columns[c].touched; });
        if (touched) out.push_back({entry.first, account.name});
    }
    return out;  // the map keeps ids in ascending order
}

std::int64_t ReportEngine::Tally::cents(const AccountMap& map, std::size_t column) const {
    std::int64_t sum = 0;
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
        sum += static_cast<std::int64_t>(multiplier) * (cash == CashClass::financing ? c.financing : c.operating);
    }
    return sum;
}

double ReportEngine::Tally::side(const std::string& account, std::size_t column, BalanceDirection side) const {
    const auto found = accounts.find(account);
    if (found == accounts.end()) return 0;
    const auto& c = found->second.columns[column];
    return roundMoney(side == BalanceDirection::debit ? c.debits : c.credits);
}

std::size_t ReportEngine::Tally::addUnion(std::size_t a, std::size_t b) {
    for (auto& [id, account] : accounts) {
        const Column x = account.columns[a];
        const Column y = account.columns[b];
        account.columns.push_back({x.natural + y.natural, x.debits + y.debits, x.credits + y.credits,
                                   x.operating + y.operating, x.financing + y.financing, x.touched || y.touched});
    }
    return columnCount++;
}

std::string ReportEngine::dayText(Date date) const { return reportDayText(date, calendar(), localeId_); }

ReportCell ReportEngine::cell(std::string title, std::string subtitle, const ReportRange& range,
                              std::vector<LedgerLine> lines) {
    double sum = 0;
    for (const auto& line : lines) sum += line.amount;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LedgerLine& a, const LedgerLine& b) { return a.date > b.date; });
    ReportDrill drill{std::move(title), {}, range, std::move(subtitle), std::move(lines)};
    return {roundMoney(sum), std::move(drill)};
}

std::string ReportEngine::asAtText(Date date) const { return "As at " + dayText(date); }

ReportRange ReportEngine::upTo(Date date) const { return ReportRange::upTo(date, calendar()); }

}  // namespace vorstel
