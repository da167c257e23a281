/*
 * Turns journal entries into plain-text accounting, a dated heading with indented postings below,
 * and separately sums the same postings per account. Both count debits as positive and credits as
 * negative, and both take an amount that has no cents value as 0, so their figures agree.
 */
#include "books/PlainTextJournal.h"

#include "kit/DateCoding.h"
#include "kit/Money.h"
#include "model/ChartOfAccounts.h"

#include <fmt/format.h>

namespace vorstel::bench {
namespace {

std::string_view topLevel(AccountType type) {
    switch (type) {
        case AccountType::asset: return "assets";
        case AccountType::liability: return "liabilities";
        case AccountType::equity: return "equity";
        case AccountType::revenue: return "revenues";
        case AccountType::expense: return "expenses";
    }
    // Reached only by a value outside the enumerators above.
    return "assets";
}

// Memos are free text; the journal keeps one line per entry and no ';' (a comment in plain journals).
std::string descriptionText(const std::string& memo) {
    std::string text;
    for (char c : memo) text += (c == '\n' || c == '\r' || c == ';') ? ' ' : c;
    return text;
}

// The sign is written apart because integer division would lose it: -5 / 100 is 0, yet -5 must
// read "-0.05". The lowest long long cannot be negated, so it must not be passed.
std::string centsText(long long cents) {
    const char* sign = cents < 0 ? "-" : "";
    const long long magnitude = cents < 0 ? -cents : cents;
    return fmt::format("{}{}.{:02}", sign, magnitude / 100, magnitude % 100);
}

}  // namespace

// An id missing from the chart keeps its posting under "unknown:", so the entry still shows both
// sides.
std::string plainTextAccountName(const std::string& accountId) {
    auto account = CanonicalCOA::account(accountId);
    if (!account) return "unknown:" + accountId;
    return fmt::format("{}:{} {}", topLevel(account->type), account->code, account->name);
}

void writePlainTextJournal(const std::vector<JournalEntry>& journal, std::ostream& out) {
    // Walks from the back, so a journal held newest first is written oldest first.
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        const JournalEntry& entry = *it;
        out << databaseText(entry.date).substr(0, 10) << ' ' << descriptionText(entry.memo.str()) << '\n';
        for (const auto& posting : entry.postings) {
            const auto converted = toCents(posting.amount);
            const long long cents = converted ? *converted : 0;
            // Account names contain single spaces; plain-text journals need at least two to tell
            // where the name ends and the amount begins.
            out << "    " << plainTextAccountName(std::string(posting.accountId())) << "  "
                << centsText(posting.direction == BalanceDirection::debit ? cents : -cents) << '\n';
        }
        out << '\n';
    }
}

std::map<std::string, long long> netCentsByAccount(const std::vector<JournalEntry>& journal) {
    std::map<std::string, long long> net;
    for (const auto& entry : journal)
        for (const auto& posting : entry.postings) {
            const auto converted = toCents(posting.amount);
            const long long cents = converted ? *converted : 0;
            // A first posting starts from 0, and an account whose postings cancel out stays in the
            // map with 0. Keys are the bare account ids, not the written names.
            net[std::string(posting.accountId())] += posting.direction == BalanceDirection::debit ? cents : -cents;
        }
    return net;
}

}  // namespace vorstel::bench
