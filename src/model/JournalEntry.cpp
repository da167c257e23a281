/*
 * Builds postings and entries, tests whether an entry can be stored, and words the reason when it
 * cannot. Amounts are rounded as each posting is made, and the entry's constructor then sums them
 * into totals and a flag without refusing anything. `validate` ignores those totals and adds the
 * postings again in integer cents, so it also holds for a decoded entry whose stored totals
 * disagree.
 */
#include "model/JournalEntry.h"

#include "kit/Money.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorstel {

namespace {

// U+001E (record separator) and U+001F (unit separator) join the fields of an entry in the hash
// chain's byte form; a text holding one could make two different entries hash alike. Both are
// single bytes in UTF-8 and never occur inside a longer sequence, so a byte replacement is exact.
std::string withoutChainSeparators(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\x1E' || c == '\x1F'; }, ' ');
    return text;
}

}  // namespace

JournalPosting::JournalPosting(Uuid id, std::string_view accountId, std::string_view accountName,
                               BalanceDirection direction, double amount, std::string_view currencyCode)
    : id(id), amount(roundMoney(amount)), direction(direction) {
    // Names are copied only when they hold a separator; the others go in as given.
    if (accountName.find_first_of("\x1E\x1F") == std::string_view::npos)
        texts_ = InternedTriple(accountId, accountName, currencyCode);
    else texts_ = InternedTriple(accountId, withoutChainSeparators(std::string(accountName)), currencyCode);
}

JournalEntry::JournalEntry(Uuid id, std::optional<Uuid> transactionId, std::optional<Uuid> invoiceId, Date date,
                           std::string memo, std::vector<JournalPosting> postings, std::optional<Uuid> reversesEntryId,
                           bool isReversal)
    : id(id),
      transactionId(transactionId),
      isReversal(isReversal),
      date(date),
      memo(withoutChainSeparators(std::move(memo))),
      postings(std::move(postings)),
      invoiceId(invoiceId),
      reversesEntryId(reversesEntryId) {
    double debits = 0;
    double credits = 0;
    // `this->` matters: the parameter of the same name has been moved from and is empty by now.
    for (const auto& posting : this->postings) {
        if (posting.direction == BalanceDirection::debit) debits += posting.amount;
        else credits += posting.amount;
    }
    // Rounding the sums is what makes 0.1 + 0.2 against 0.3 balance.
    totalDebits = roundMoney(debits);
    totalCredits = roundMoney(credits);
    // Rounded totals that differ do so by about a cent or more, so a tenth of a cent only absorbs
    // floating-point noise. A NaN difference compares false and leaves the entry unbalanced.
    isBalanced = std::fabs(totalDebits - totalCredits) < 0.001;
}

// Stops at the first posting that fails, so the error names the earliest one. The sides are
// compared only after every amount has passed.
Result<void, JournalEntryError> JournalEntry::validate() const {
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    for (std::size_t index = 0; index < postings.size(); ++index) {
        const auto cents = toCents(postings[index].amount);
        if (!cents)
            return makeFailure(
                JournalEntryError{.problem = JournalEntryProblem::unusableAmount, .postingIndex = index});
        // Negative amounts end here too: a posting's side is given by its direction, not by a
        // sign.
        if (*cents < 1)
            return makeFailure(JournalEntryError{.problem = JournalEntryProblem::amountBelowOneCent,
                                                 .postingIndex = index,
                                                 .cents = *cents});
        // A reference to the running total of the posting's side, so one checked addition serves
        // both.
        std::int64_t& side = postings[index].direction == BalanceDirection::debit ? debits : credits;
        if (__builtin_add_overflow(side, *cents, &side))
            return makeFailure(
                JournalEntryError{.problem = JournalEntryProblem::totalsOutOfRange, .postingIndex = index});
    }
    // Exact, with no tolerance: 10.00 against 9.99 is 1000 against 999 and is refused.
    if (debits != credits)
        return makeFailure(JournalEntryError{.problem = JournalEntryProblem::unbalanced,
                                             .debitsCents = debits,
                                             .creditsCents = credits});
    return {};
}

std::string description(const JournalEntryError& error) {
    const std::size_t line = error.postingIndex + 1;
    switch (error.problem) {
        case JournalEntryProblem::unusableAmount:
            return fmt::format("Journal line {} has an amount that is not a number or is too large.", line);
        case JournalEntryProblem::amountBelowOneCent:
            return fmt::format("Journal line {} is {} cents. Every line must be at least 1 cent.", line, error.cents);
        case JournalEntryProblem::totalsOutOfRange: return "The journal entry's totals are too large to add up.";
        case JournalEntryProblem::unbalanced:
            return fmt::format("Debits ({} cents) do not equal Credits ({} cents).", error.debitsCents,
                               error.creditsCents);
    }
    // Reached only when `problem` holds none of the listed values.
    return "The journal entry cannot be stored.";
}

}  // namespace vorstel
