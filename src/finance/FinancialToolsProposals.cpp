// The write side: proposals for new entries and category corrections.
// The tools never change the books themselves: every change is a proposal written to the audit log
// as proposed and carried out only by the store's commit.
#include "finance/CaseInsensitiveNeedle.h"
#include "finance/FinancialTools.h"

#include "figures/BookFigures.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"
#include "model/AccountingLedger.h"
#include "store/transactions/EntryTax.h"

#include <cmath>
#include <cstdint>

namespace vorstel {

namespace {

constexpr std::string_view kFinancialToolsProposalsArea = "VorstelFinancialTools";

std::string_view kindText(TransactionType type) { return type == TransactionType::expense ? "expense" : "income"; }

// How the books treat a category: the latest active expense in it, ignoring case, decides. Among
// equal dates the one recorded last (the store lists new entries first) decides. Each category
// spelling is compared once; the records by date are read newest first, passing over the months
// that hold no expense in the category.
bool latestExpenseIsDeductible(std::string_view category, const CompactTransactions& records) {
    enum Match : std::uint8_t { kUnknown, kYes, kNo };
    const CaseInsensitiveNeedle wanted(category);
    std::vector<Match> matches(records.categories().size(), kUnknown);
    const CompactTransaction* latest = records.newestOfKind([&](std::uint32_t number, std::uint8_t flags) {
        if (flags & CompactTransaction::income) return false;
        auto& match = matches[number];
        if (match == kUnknown) match = wanted.equals(records.categories()[number]) ? kYes : kNo;
        return match == kYes;
    });
    return latest && latest->has(CompactTransaction::taxDeductible);
}

// The accounts the entry's journal entry will post, as the card names them ("1010 - Cash & Bank"):
// where the money comes from (the credit that is not tax) and where it goes (the debit that is not
// tax). Built by the same builder, with the same figures, as the store's commit.
struct PostedAccounts {
    std::string from;
    std::string to;
};

PostedAccounts postedAccounts(const Transaction& entry, const std::string& currencyCode) {
    const JournalEntry journal = AccountingLedger::makeTransactionJournalEntry(
        entry.id, entry.title.str(), entry.amount, entry.type, entry.category.str(), entry.date,
        entry.taxAmount.value_or(0), entry.taxInclusive, currencyCode, entry.paymentSource);
    const Account& tax = AccountingLedger::transactionTaxAccount(entry.type, entry.category.str());
    PostedAccounts accounts;
    for (const JournalPosting& posting : journal.postings) {
        if (posting.accountId() == tax.id) continue;
        std::string named = std::string(posting.accountId()) + " - " + std::string(posting.accountName());
        (posting.direction == BalanceDirection::credit ? accounts.from : accounts.to) = std::move(named);
    }
    return accounts;
}

}  // namespace

bool FinancialTools::defaultTaxDeductible(TransactionType type, const std::string& category) const {
    if (type != TransactionType::expense) return false;
    if (store_.currentBusiness().usageMode == AppUsageMode::personal) return false;
    return latestExpenseIsDeductible(category, store_.activeRecords());
}

LedgerMutationProposal FinancialTools::proposeAddTransaction(
    const std::string& title, double amount, TransactionType type, const std::string& category, Date date,
    std::optional<bool> isTaxDeductible, const std::optional<std::string>& notes,
    std::optional<RepeatFrequency> frequency, ProposalOrigin origin, const std::optional<std::string>& rawUtterance) {
    const bool isExpense = type == TransactionType::expense;
    std::string cleanedTitle = text::trimmed(title);
    if (cleanedTitle.empty()) cleanedTitle = isExpense ? "Expense" : "Client";
    // Only an empty category takes the default; one of spaces is the person's text and stays.
    const std::string cleanedCategory = category.empty() ? std::string(isExpense ? "Other" : "Sales") : category;
    // How the books treat the category (defaultTaxDeductible), asked only when it was not said.
    const bool asksTheBooks =
        !isTaxDeductible && isExpense && store_.currentBusiness().usageMode != AppUsageMode::personal;
    const bool deductible =
        isTaxDeductible.value_or(asksTheBooks && latestExpenseIsDeductible(cleanedCategory, store_.activeRecords()));

    // The entry as the commit will record it (ProposalOperations): its tax by the one rule.
    Transaction entry;
    entry.id = Uuid::random();
    entry.title = cleanedTitle;
    entry.amount = roundMoney(amount);
    entry.type = type;
    entry.category = cleanedCategory;
    entry.date = date;
    entry.isTaxDeductible = deductible;
    entry.taxInclusive = true;
    EntryTax(store_).apply(entry);
    const PostedAccounts accounts = postedAccounts(entry, store_.currencyCode());

    // Safe to spend as it will stand: the cash moves by the amount, and the tax reserve follows
    // the income or the deductible spending it adds (the change before safe to spend's floor of 0).
    const BookFigures::SafeToSpendChange change = BookFigures(store_).safeToSpendChange(entry, kSafeToSpendHorizonDays);
    const double current = change.current;
    const double projected = change.projected;
    const double delta = change.delta;
    const std::string explanation = "Proposed " + std::string(kindText(type)) + " of " + moneytext::cents(amount) +
                                    " for " + cleanedTitle + " (" + cleanedCategory +
                                    "). Runway impact: " + moneytext::signedCents(delta) + " safe-to-spend.";

    LedgerMutationProposal proposal{
        .id = Uuid::random(),
        .mutation = ProposedMutation(AddTransactionMutation{cleanedTitle, amount, type, cleanedCategory, date,
                                                            deductible, notes, frequency, std::nullopt}),
        .merchantOrCounterparty = cleanedTitle,
        .amount = amount,
        .sourceAccount = accounts.from,
        .destinationAccount = accounts.to,
        .currentSafeToSpend = current,
        .projectedSafeToSpend = projected,
        .safeToSpendDelta = delta,
        .explanation = explanation,
        .createdAt = now(),
        .origin = origin,
        .rawUtterance = rawUtterance,
    };
    if (auto recorded = auditLog()->recordProposalAudit(proposal); !recorded)
        log::warning(kFinancialToolsProposalsArea, "Proposal {} was not written to the audit log: {}",
                     proposal.id.text(), recorded.error().description());
    return proposal;
}

std::optional<LedgerMutationProposal> FinancialTools::proposeCorrectCategory(
    const Uuid& id, const std::string& newCategory, bool remember, ProposalOrigin origin,
    const std::optional<std::string>& rawUtterance) {
    // Deleted transactions are looked at too: a correction of one is still a proposal.
    const Transaction* found = nullptr;
    for (const auto& transaction : store_.transactions()) {
        if (transaction.id == id) {
            found = &transaction;
            break;
        }
    }
    if (!found) return std::nullopt;

    const double current = BookFigures(store_).safeToSpendBreakdown(kSafeToSpendHorizonDays).estimatedSafeToSpend;
    // The account the entry is booked to now and the one the correction reposts it to, as the
    // journal builder names them.
    Transaction corrected = *found;
    corrected.category = newCategory;
    const std::string currency = found->currencyCode.empty() ? store_.currencyCode() : found->currencyCode.str();
    const PostedAccounts was = postedAccounts(*found, currency);
    const PostedAccounts will = postedAccounts(corrected, currency);
    const bool expense = found->type == TransactionType::expense;
    LedgerMutationProposal proposal{
        .id = Uuid::random(),
        .mutation = ProposedMutation(CorrectCategoryMutation{id, newCategory, remember}),
        .merchantOrCounterparty = found->title.str(),
        .amount = found->amount,
        .sourceAccount = expense ? was.to : was.from,
        .destinationAccount = expense ? will.to : will.from,
        .currentSafeToSpend = current,
        .projectedSafeToSpend = current,
        .safeToSpendDelta = 0,
        .explanation = "Reclassify '" + found->title.str() + "' from " + found->category.str() + " to " + newCategory +
                       ". No runway impact ($0.00 delta).",
        .createdAt = now(),
        .origin = origin,
        .rawUtterance = rawUtterance,
    };
    if (auto recorded = auditLog()->recordProposalAudit(proposal); !recorded)
        log::warning(kFinancialToolsProposalsArea, "Proposal {} was not written to the audit log: {}",
                     proposal.id.text(), recorded.error().description());
    return proposal;
}

}  // namespace vorstel
