// The write side: proposals for new entries and category corrections.
// The tools never change the books themselves: every change is a proposal written to the audit log
// as proposed and carried out only by the store's commit.
#include "finance/CaseInsensitiveNeedle.h"
#include "finance/FinancialTools.h"

#include "figures/BookFigures.h"
#include "kit/Log.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"

#include <cmath>
#include <cstdint>

namespace vorstel {

namespace {

constexpr std::string_view kFinancialToolsProposalsArea = "VorstelFinancialTools";

std::string_view kindText(TransactionType type) { return type == TransactionType::expense ? "expense" : "income"; }

// How the books treat a category: the latest active expense in it, ignoring case, decides. Among
// equal dates the one listed first (the store lists new entries first) decides. Visits the
// compact records of `records`; each category spelling is compared once.
class LatestExpenseIn {
public:
    LatestExpenseIn(std::string_view category, const CompactTransactions& records)
        : wanted_(category), records_(records) {}

    void visit(const CompactTransaction& transaction) {
        if (transaction.isIncome()) return;
        if (latest_ && transaction.date <= latest_->date) return;
        if (matches(transaction.category)) latest_ = &transaction;
    }
    // False for a category the books have not seen.
    bool isTaxDeductible() const { return latest_ && latest_->has(CompactTransaction::taxDeductible); }

private:
    bool matches(std::uint32_t category) {
        if (category >= matches_.size()) matches_.resize(records_.categories().size(), kUnknown);
        auto& match = matches_[category];
        if (match == kUnknown) match = wanted_.equals(records_.categories()[category]) ? kYes : kNo;
        return match == kYes;
    }
    enum Match : std::uint8_t { kUnknown, kYes, kNo };

    CaseInsensitiveNeedle wanted_;
    const CompactTransactions& records_;
    std::vector<Match> matches_;
    const CompactTransaction* latest_ = nullptr;
};

}  // namespace

bool FinancialTools::defaultTaxDeductible(TransactionType type, const std::string& category) const {
    if (type != TransactionType::expense) return false;
    if (store_.currentBusiness().usageMode == AppUsageMode::personal) return false;
    const CompactTransactions& records = store_.activeRecords();
    LatestExpenseIn latest(category, records);
    records.forEachNewestFirst([&](const CompactTransaction& t, std::size_t) { latest.visit(t); });
    return latest.isTaxDeductible();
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
    // One walk of the books gives both how they treat the category (defaultTaxDeductible) and safe
    // to spend.
    const bool asksTheBooks =
        !isTaxDeductible && isExpense && store_.currentBusiness().usageMode != AppUsageMode::personal;
    LatestExpenseIn latest(cleanedCategory, store_.activeRecords());
    const BookFigures figures(store_);
    const BookFigures::Totals totals =
        asksTheBooks ? figures.totals([&](const CompactTransaction& transaction) { latest.visit(transaction); })
                     : figures.totals();
    const bool deductible = isTaxDeductible.value_or(latest.isTaxDeductible());

    const double current = figures.safeToSpendFrom(totals, kSafeToSpendHorizonDays).estimatedSafeToSpend;
    const double delta = isExpense ? -amount : amount;
    double projected = current + delta;
    if (projected < 0) projected = 0;
    const std::string destination =
        std::string(isExpense ? kExpenseAccountPrefix : kRevenueAccountPrefix) + cleanedCategory + ")";
    const std::string explanation = "Proposed " + std::string(kindText(type)) + " of " + moneytext::cents(amount) +
                                    " for " + cleanedTitle + " (" + cleanedCategory +
                                    "). Runway impact: " + moneytext::signedCents(delta) + " safe-to-spend.";

    LedgerMutationProposal proposal{
        .id = Uuid::random(),
        .mutation = ProposedMutation(
            AddTransactionMutation{cleanedTitle, amount, type, cleanedCategory, date, deductible, notes, frequency}),
        .merchantOrCounterparty = cleanedTitle,
        .amount = amount,
        .sourceAccount = std::string(kCashAccount),
        .destinationAccount = destination,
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

    const double current = BookFigures(store_).safeToSpend();
    const std::string_view prefix =
        found->type == TransactionType::expense ? kExpenseAccountPrefix : kCorrectionRevenuePrefix;
    LedgerMutationProposal proposal{
        .id = Uuid::random(),
        .mutation = ProposedMutation(CorrectCategoryMutation{id, newCategory, remember}),
        .merchantOrCounterparty = found->title,
        .amount = found->amount,
        .sourceAccount = std::string(prefix) + found->category + ")",
        .destinationAccount = std::string(prefix) + newCategory + ")",
        .currentSafeToSpend = current,
        .projectedSafeToSpend = current,
        .safeToSpendDelta = 0,
        .explanation = "Reclassify '" + found->title + "' from " + found->category + " to " + newCategory +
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
