// How the book pages write days and amounts, read typed amounts, and word the store's refusals.
#include "books/BooksFormat.h"

#include "BooksFixture.h"

#include <cmath>
#include <limits>

namespace vorstel::testing {
namespace {

using BooksFormatTest = BooksFixture;

// The table leaves out `readOnly`, because its message depends on the store's own reason and not
// on a fixed sentence; the next test covers it.
TEST_F(BooksFormatTest, EveryRefusalHasItsOwnSentence) {
    const std::pair<ReceivablesError, const char*> table[] = {
        {ReceivablesError::notFound, "That record no longer exists."},
        {ReceivablesError::periodLocked,
         "That date is in a closed period. Pick a later date or reopen the books in Settings."},
        {ReceivablesError::invalidAmount, "Enter an amount above zero; each line is a debit or a credit, not both."},
        {ReceivablesError::exceedsInvoice, "That is more than the invoice has left to credit."},
        {ReceivablesError::nothingOwing, "Nothing is owing on this invoice."},
        {ReceivablesError::unbalanced, "Debits and credits must be equal."},
        {ReceivablesError::unknownAccount, "Pick an account for every line."},
        {ReceivablesError::tooFewLines, "Enter at least two lines."},
        {ReceivablesError::exceedsCredit, "That is more than the customer's unused credit."},
        {ReceivablesError::notSaved, "The books could not be written, so nothing was posted."},
    };
    // A mismatch doesn't end the loop, so `caseName` is what tells which row failed.
    for (const auto& [error, sentence] : table)
        EXPECT_EQ(BooksFormat::receivablesMessage(error, store()), QString::fromUtf8(sentence)) << caseName(error);
}

TEST_F(BooksFormatTest, AReadOnlyRefusalSaysWhyTheBooksAreReadOnly) {
    std::shared_ptr<AccountingDatabase> database;
    // `readOnlySession` also fills `database`, and sets the read-only reason only after the
    // session is built. `database` is declared first, so it is released after the session.
    const std::unique_ptr<DesktopSession> readOnly = readOnlySession(database);
    // This has to be an ASSERT: the comparison below dereferences the optional, which must not
    // happen when it is empty.
    ASSERT_TRUE(readOnly->store().readOnlyReason().has_value());
    EXPECT_EQ(BooksFormat::receivablesMessage(ReceivablesError::readOnly, readOnly->store()),
              QString::fromStdString(*readOnly->store().readOnlyReason()));
}

// The locale and the currency sign are separate arguments: "en_AU" with "£" still gives "-£12.50",
// with the minus ahead of the sign.
TEST_F(BooksFormatTest, MoneyIsWrittenTheAustralianWayWithTheBooksSign) {
    EXPECT_EQ(BooksFormat::money(0, "en_AU", "$"), "$0.00");
    EXPECT_EQ(BooksFormat::money(1234.5, "en_AU", "$"), "$1,234.50");
    EXPECT_EQ(BooksFormat::money(-12.5, "en_AU", "$"), "-$12.50");
    EXPECT_EQ(BooksFormat::money(1250, "en_AU", "$"), "$1,250.00");
    EXPECT_EQ(BooksFormat::money(-12.5, "en_AU", "£"), "-£12.50");
}

TEST_F(BooksFormatTest, ADayReadsTheSameAtEveryMomentOfIt) {
    const Calendar sydneyCalendar = calendar();
    // The moments are 00:00, 09:00 and 23:59. In March Sydney is eleven hours ahead of UTC, so the
    // first two still fall on 4 March in UTC; a day taken without the calendar's zone would read
    // "4 Mar 2025".
    for (const int hour : {0, 9, 23}) {
        const Date moment = sydneyCalendar.date({2025, 3, 5, hour, hour == 23 ? 59 : 0, 0}).value();
        EXPECT_EQ(BooksFormat::day(moment, sydneyCalendar, "en_AU"), "5 Mar 2025") << hour;
    }
    // The short month name, not the date form's longer one.
    EXPECT_EQ(BooksFormat::day(sydneyCalendar.date({2025, 6, 30, 12, 0, 0}).value(), sydneyCalendar, "en_AU"),
              "30 Jun 2025");
    // The day is the books' day: 23:30 in Sydney is still the 5th there.
    EXPECT_EQ(BooksFormat::day(sydneyCalendar.date({2025, 3, 5, 23, 30, 0}).value(), sydneyCalendar, "en_US"),
              "Mar 5, 2025");
}

TEST_F(BooksFormatTest, OnlyAPlainFiniteAmountWithinTenBillionReadsWithCommasOnlyWhereTheyGroup) {
    // An empty optional means refused, which keeps "" apart from a typed zero. The limit is
    // inclusive on both sides: 10000000000 reads, 10000000000.01 does not. Commas must set off
    // groups of three digits, so "1,000" reads and "12,50" is refused.
    const std::pair<const char*, std::optional<double>> table[] = {
        {"12.5", 12.5},
        {"-3", -3.0},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"10000000000", 10'000'000'000.0},
        {"-10000000000", -10'000'000'000.0},
        {"10000000000.01", std::nullopt},
        {"1e11", std::nullopt},
        {"1e999", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"\t5", std::nullopt},
        {"1,000", 1000.0},
        {"-2,750", -2750.0},
        {"1,234.50", 1234.5},
        {"10,000,000,000", 10'000'000'000.0},
        {"10,000,000,001", std::nullopt},
        {" 1,000", std::nullopt},
        {"$12", std::nullopt},
        {"12,50", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
    };
    // The optionals are compared exactly, which works because each expected value, such as 12.5 or
    // 1234.5, has an exact double. The quotes make stray spaces visible in a failure.
    for (const auto& [text, expected] : table) EXPECT_EQ(BooksFormat::amount(text), expected) << '"' << text << '"';
    // Text that `amount` refuses becomes 0.0 here, not infinity, so a caller can't tell it from a
    // typed zero.
    EXPECT_EQ(BooksFormat::amountOrZero(QStringLiteral("1e999")), 0.0);
    EXPECT_EQ(BooksFormat::amountOrZero(QStringLiteral("7.25")), 7.25);
}

}  // namespace
}  // namespace vorstel::testing
