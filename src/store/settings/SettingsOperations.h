#pragma once
// The book's settings, kept in its business profile: the use of the book (personal or business),
// the money settings, category budgets, saved report definitions and the feature switches. Each
// operation either changes nothing and returns the refusal, or hands the store one change with the
// profile as it becomes, which is saved once. While the books are read-only every one is refused
// with readOnly before any other check. The figures they bend (totals, safe to spend, period
// figures, statements, insights) are the read side's, in figures/.

#include "store/AccountingStore.h"

#include <optional>
#include <string_view>

namespace vorstel {

// The business profile's money settings to change. Every field left empty keeps the stored value;
// `clear…` removes it.
struct FinancialSettingsChange {
    std::optional<double> safetyBuffer{};
    std::optional<double> openingBalance{};
    std::optional<double> customTaxRate{};
    std::optional<double> incomeTaxReserveRate{};
    bool clearSafetyBuffer = false;
    bool clearOpeningBalance = false;
    bool clearCustomTaxRate = false;
    bool clearIncomeTaxReserveRate = false;
};

class SettingsOperations {
public:
    explicit SettingsOperations(AccountingStore& store) : store_(store) {}

    // The memo of the journal entries that carry the business's opening balance: Cash & Bank
    // against Owner's Equity, dated the day before the books' first entry. A change of the opening
    // balance posts the difference, so the journal's cash always starts where the profile says;
    // while the books have accounts it posts nothing, their cash being what the accounts hold.
    static constexpr std::string_view kOpeningBalanceMemo = "Opening balance";

    // GST/VAT the books owed the tax office when they began: an earlier period's return paid after
    // their first day (a first statement's payment to the tax office, dated in the quarter it
    // starts in). Posted as Tax Payable (credit) against Owner's Equity in an opening balance
    // entry, dated as the opening balance is, so the payment settles it and the tax owed since the
    // books began stays what they collected less what they reclaim. Like the opening balance, a
    // change posts the difference from what the journal's opening entries hold; 0 takes it out.
    // Refused: readOnly, notFinite, notPositive (below 0), outOfRange, lockedPeriod.
    StoreResult setOpeningTaxOwed(double amount);
    // What the journal's opening balance entries hold as tax owed (their Tax Payable, credit less
    // debit).
    double openingTaxOwed() const;

    // Switches the book between personal and business use.
    StoreResult setUsageMode(AppUsageMode mode);
    // A negative buffer, a rate outside 0…1 and any value that is not a finite number are refused
    // and nothing changes.
    StoreResult updateFinancialSettings(const FinancialSettingsChange& change);
    // The checks of the money settings, shared by every operation that can set them.
    static std::optional<StoreRefusal> refuseMoneySettings(const std::optional<double>& safetyBuffer,
                                                           const std::optional<double>& openingBalance,
                                                           const std::optional<double>& customTaxRate,
                                                           const std::optional<double>& incomeTaxReserveRate);
    // Sets (amount above 0, rounded to cents) or removes (none or 0) a category's monthly budget.
    // Refused, keeping the budget as it was: notFinite (NaN, infinite), notPositive (below 0),
    // outOfRange (more than whole cents can hold).
    StoreResult setBudget(std::optional<double> limit, std::string_view category);
    // Saved report definitions live in the profile, in the order they were saved. Saving replaces
    // every definition of the same name ignoring case (taken as given, untrimmed), the new one going
    // to the end; deleting removes every definition with the id, and saves even when none had it.
    // Both copy the list onto the account service's current business, when one is signed in.
    StoreResult saveReport(const SavedReport& report);
    StoreResult deleteSavedReport(const Uuid& id);
    // Replaces the business profile; its money settings pass the checks of updateFinancialSettings
    // and its dated tax rates must lie within 0…1.
    StoreResult updateBusiness(const Business& business);
    StoreResult toggleStockCapability(bool enabled);
    StoreResult toggleInvoicesCapability(bool enabled);
    StoreResult toggleBillsCapability(bool enabled);
    StoreResult toggleBankingCapability(bool enabled);

private:
    // Hands the store the profile as it becomes; the saved reports are copied to the account
    // service when asked.
    StoreResult store(Business business, bool mirrorSavedReports = false);
    // The entry that brings the journal's opening balance to `business`'s, when it differs.
    Result<std::optional<JournalEntry>, StoreRefusal> openingBalanceEntry(const Business& business) const;
    // The day the opening balance entries are dated: the day before the books' first other entry
    // (before today when they have none), or the first open day when that is closed.
    Result<Date, StoreRefusal> openingDate() const;
    StoreResult switchFeature(bool Business::*feature, bool enabled);

    AccountingStore& store_;
};

}  // namespace vorstel
