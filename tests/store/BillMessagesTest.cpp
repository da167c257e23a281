/*
 * Checks BillMessages::text, which turns a bill store failure into the sentence a person reads.
 * One table pairs failures with fixed wording, several of them sharing one general sentence; the
 * other follows an overpayment's limit from whole cents to an amount written for a locale. The
 * comparisons are on the full text, so a change of wording, punctuation or apostrophe has to be
 * made here as well.
 */
#include "store/BillMessages.h"

#include <gtest/gtest.h>

namespace vorstel {
namespace {

// The shared fallback: nine rows of the table expect it, from notFound to negativeQuantity. The
// apostrophe is the curly U+2019, so a straight one would not compare equal.
constexpr auto kCouldNotSave = "Couldn\u2019t save this bill.";

TEST(BillMessagesTest, EveryFailureHasItsSentence) {
    struct Case {
        BillStoreError error;
        std::string sentence;
    };
    const std::vector<Case> cases{
        {BillStoreError::of(BillStoreErrorKind::missingSupplier), "Add who the bill is from."},
        {BillStoreError::of(BillStoreErrorKind::missingNumber), "Add the supplier\u2019s bill number."},
        {BillStoreError::of(BillStoreErrorKind::zeroTotal), "The total must be more than $0."},
        {BillStoreError::of(BillStoreErrorKind::duplicate),
         "Possible duplicate bill: this supplier already has a matching bill."},
        {BillStoreError::of(BillStoreErrorKind::hasPayments), "Reverse the payments first."},
        {BillStoreError::of(BillStoreErrorKind::stillOwed), "Only draft, paid or cancelled bills can be archived."},
        {BillStoreError::bill(BillError::invalidAmount()), "Enter an amount above $0."},
        {BillStoreError::bill(BillError::noLines()), "Add at least one item."},
        {BillStoreError::of(BillStoreErrorKind::notFound), kCouldNotSave},
        {BillStoreError::of(BillStoreErrorKind::notDraft), kCouldNotSave},
        {BillStoreError::of(BillStoreErrorKind::periodLocked), kCouldNotSave},
        {BillStoreError::of(BillStoreErrorKind::readOnly), kCouldNotSave},
        {BillStoreError::of(BillStoreErrorKind::ledgerRefused), kCouldNotSave},
        {BillStoreError::bill(BillError::notPayable()), kCouldNotSave},
        {BillStoreError::bill(BillError::unknownPayment()), kCouldNotSave},
        {BillStoreError::bill(BillError::alreadyReversed()), kCouldNotSave},
        {BillStoreError::bill(BillError::negativeQuantity()), kCouldNotSave},
    };
    // The table holds one row per failure, and caseName in the message tells which row broke,
    // since many rows expect the same sentence.
    for (const auto& c : cases) EXPECT_EQ(BillMessages::text(c.error, "en_AU"), c.sentence) << caseName(c.error);
}

TEST(BillMessagesTest, TheOverpaymentSentenceWritesTheAmountInTheUsersLocale) {
    struct Case {
        std::int64_t maxCents;
        std::string locale;
        std::string amount;
    };
    // Limits are in cents: 123456 reads 1,234.56, and 5 needs its zeros to read 0.05. German swaps
    // the two separators.
    const std::vector<Case> cases{
        {123456, "en_AU", "1,234.56"}, {123456, "en_US", "1,234.56"},   {0, "en_AU", "0.00"},
        {5, "en_AU", "0.05"},          {1000000, "en_AU", "10,000.00"}, {123456, "de_DE", "1.234,56"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BillMessages::text(BillStoreError::bill(BillError::overpayment(c.maxCents)), c.locale),
                  "That's more than is owed. The most you can record is $" + c.amount + ".")
            << c.maxCents << " " << c.locale;
    // The third argument replaces the dollar sign that the calls without it get.
    EXPECT_EQ(BillMessages::text(BillStoreError::bill(BillError::overpayment(123456)), "en_GB", "\u00a3"),
              "That's more than is owed. The most you can record is \u00a31,234.56.");
}

}  // namespace
}  // namespace vorstel
