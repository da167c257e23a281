// The enumeration texts the books store, each type's in declaration order. They are data: stored
// books and backups hold them, so none may change, and each must read back as its own case and
// nothing near it as any case.

#include "model/AppUsageMode.h"
#include "model/PurchaseOrder.h"
#include "model/StockItem.h"
#include "model/StockMovement.h"
#include "model/Transaction.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

// What is wrong with one type's texts: empty when every case is stored as listed, in this order,
// reads back as itself, and no near miss reads at all.
struct TypeTexts {
    // Names the enumeration in the final expectation's failure message, since the problem texts
    // themselves don't mention the type.
    const char* type;
    // Mismatches are gathered here instead of being asserted on the spot, so one run reports all
    // of them for the type.
    std::vector<std::string> problems;
};

// Compares one enumeration with its listed texts in both directions: rawValue gives the text
// written for a case, and enumFromRaw turns a text back into a case. The list must follow the
// order of allCases, because entries are paired by position. Near misses are optional, as each
// listed text already gets a probe of its own with a trailing space.
template <class E>
TypeTexts check(const char* type, const std::vector<std::pair<E, std::string>>& stored,
                const std::vector<std::string>& nearMisses = {}) {
    TypeTexts row{type, {}};
    const auto& cases = allCases<E>();
    // A difference in length is recorded without returning early, so the texts that are listed
    // still get checked. A case added to the enumeration but left out of the list shows up here,
    // because the loop below walks the list alone.
    if (cases.size() != stored.size())
        row.problems.push_back(std::to_string(cases.size()) + " cases, " + std::to_string(stored.size()) + " listed");
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto& [value, text] = stored[i];
        // The bounds test comes first because the list may be longer than the enumeration; without
        // it, cases[i] would read past the end.
        if (i < cases.size() && cases[i].value != value)
            row.problems.push_back("case " + std::to_string(i) + " is out of order");
        if (rawValue(value) != text)
            row.problems.push_back("\"" + text + "\" is stored as \"" + std::string(rawValue(value)) + "\"");
        // A text that reads as nothing also differs from the value, so this one comparison catches
        // both an unreadable text and one that reads as another case.
        if (enumFromRaw<E>(text) != value) row.problems.push_back("\"" + text + "\" does not read back");
        // Reading has to be exact: "Bank" reads as a case, while "Bank " with a trailing space
        // must not.
        if (enumFromRaw<E>(text + " ")) row.problems.push_back("\"" + text + " \" reads");
    }
    // These are texts close to a stored one, such as "fifo" beside "FIFO", or the name used in
    // code, such as "averageCost" beside "Weighted Average Cost". Accepting one would let a text
    // that is never written pass as a case.
    for (const auto& text : nearMisses)
        if (enumFromRaw<E>(text)) row.problems.push_back("\"" + text + "\" reads");
    return row;
}

TEST(PersistedTexts, EveryStoredEnumerationTextInDeclarationOrder) {
    // Each row is worked out while the table is built. A new stored enumeration needs a row here,
    // with its cases in declaration order.
    const std::vector<TypeTexts> table = {
        check<AppUsageMode>(
            "AppUsageMode",
            {{AppUsageMode::personal, "Personal & Daily Life"}, {AppUsageMode::business, "Small Business & Freelance"}},
            {"small Business & Freelance", "business", "personal", ""}),
        check<TransactionSource>("TransactionSource", {{TransactionSource::manual, "Manual"},
                                                       {TransactionSource::voice, "Voice"},
                                                       {TransactionSource::scan, "Receipt Scan"},
                                                       {TransactionSource::invoiceSettlement, "Invoice Settlement"},
                                                       {TransactionSource::recurringOccurrence, "Recurring"},
                                                       {TransactionSource::importCsv, "Statement Import"},
                                                       {TransactionSource::billPayment, "Bill Payment"},
                                                       {TransactionSource::taxPayment, "Tax Payment"}}),
        check<PaymentSource>("PaymentSource", {{PaymentSource::bank, "Bank"},
                                               {PaymentSource::cash, "Cash"},
                                               {PaymentSource::card, "Card"},
                                               {PaymentSource::personal, "Personal funds"}}),
        check<TransactionType>("TransactionType",
                               {{TransactionType::income, "income"}, {TransactionType::expense, "expense"}}),
        check<PurchaseOrderStatus>("PurchaseOrderStatus",
                                   {{PurchaseOrderStatus::draft, "Draft"},
                                    {PurchaseOrderStatus::approved, "Approved"},
                                    {PurchaseOrderStatus::sent, "Sent"},
                                    {PurchaseOrderStatus::partiallyReceived, "Partially Received"},
                                    {PurchaseOrderStatus::received, "Received"},
                                    {PurchaseOrderStatus::billed, "Billed"},
                                    {PurchaseOrderStatus::cancelled, "Cancelled"}}),
        check<ValuationMethod>(
            "ValuationMethod",
            {{ValuationMethod::averageCost, "Weighted Average Cost"}, {ValuationMethod::fifo, "FIFO"}},
            {"fifo", "averageCost"}),
        check<StockMovementType>("StockMovementType",
                                 {{StockMovementType::openingStock, "Opening Stock"},
                                  {StockMovementType::purchaseReceipt, "Purchase Receipt"},
                                  {StockMovementType::saleDelivery, "Sale / Delivery"},
                                  {StockMovementType::customerReturn, "Customer Return"},
                                  {StockMovementType::supplierReturn, "Supplier Return"},
                                  {StockMovementType::manualAdjustment, "Manual Adjustment"},
                                  {StockMovementType::spoilageWastage, "Spoilage / Wastage"},
                                  {StockMovementType::stocktakeCorrection, "Stocktake Correction"}}),
    };
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // problem texts themselves.
    for (const auto& row : table) EXPECT_EQ(row.problems, std::vector<std::string>{}) << row.type;
}

}  // namespace
}  // namespace vorstel
