/*
 * Checks financial accounts and statement lines as values: how they are built, written to JSON,
 * read back and refused. Two small helpers make a valid account and a valid line, and the tests
 * vary one figure or field at a time. The contrast running through the tests is that constructors
 * and make round money to cents, while assignment and decoding keep the figure as it comes. The
 * JSON tests fix the key order, the keys that may be absent and the exact raw texts of the enums.
 */
#include "model/FinancialAccount.h"

#include "kit/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Serves both as the id of the test account and as the account id that each test line refers to.
const Uuid kAccountId = Uuid::parse("11111111-2222-4333-8444-555555555555").value();

// Goes through the rounding constructor, so the balance held can differ from the argument:
// account(2.125) holds 2.13. A test that needs an unrounded balance has to assign it or decode it.
FinancialAccount account(double balance) {
    return FinancialAccount(kAccountId, "Everyday", "Harbour Bank", FinancialAccountType::bankChecking, "4821", balance,
                            "AUD", true);
}

// Takes a new random id on each call, so a test that compares a line with its decoded copy has to
// keep the one it made. The default confidence serves tests that care about the amount alone.
ReconciliationItem line(double amount, double confidence = 0.9) {
    return ReconciliationItem(Uuid::random(), kAccountId, "TXN-0001", Date::fromReferenceSeconds(760000000),
                              "CARD PURCHASE COFFEE", amount, TransactionType::expense, ReconciliationState::unmatched,
                              std::nullopt, std::nullopt, confidence, std::nullopt);
}

// 2.125 is exact in binary, so it is a true tie at 212.5 cents: it must become 213, and its
// negative -213. Rounding halves to even would give 212, and rounding halves upward would give
// -212 for the negative. 1234.5649 is 123456.49 cents and goes down.
TEST(FinancialAccount, ConstructorsRoundMoneyToCentsHalvesAwayFromZero) {
    const struct {
        double given;
        std::int64_t cents;
    } cases[] = {{2.125, 213}, {-2.125, -213}, {0.005, 1}, {-0.005, -1}, {1234.5649, 123456}, {0, 0}};
    for (const auto& c : cases) {
        // Adds the input figure to a failure message, since the two checks below serve all the
        // rows.
        SCOPED_TRACE(c.given);
        EXPECT_EQ(toCents(account(c.given).balance).value(), c.cents);
        EXPECT_EQ(toCents(line(c.given).amount).value(), c.cents);
    }
    const auto made = account(2.125);
    // Both dates are optional and stay empty unless given; a new account is neither synced nor
    // archived.
    EXPECT_FALSE(made.archivedAt.has_value());
    EXPECT_FALSE(made.lastSyncedAt.has_value());
}

// Rounding belongs to construction, not to the field. Rounding on assignment or in the decoder
// would alter figures that are already stored.
TEST(FinancialAccount, AssignedAndDecodedMoneyIsKeptAsItComes) {
    auto assigned = account(10);
    assigned.balance = 2.125;
    // Exact comparison of doubles is intended here: a rounded balance would be 2.13, and comparing
    // in cents could hide the difference.
    EXPECT_EQ(assigned.balance, 2.125);

    // The figure is written into the JSON by hand because the constructor would have rounded it
    // before encoding.
    auto j = json::encode(account(0)).value();
    j["balance"] = 2.125;
    EXPECT_EQ(json::decode<FinancialAccount>(j).value().balance, 2.125);

    auto lineJson = json::encode(line(0)).value();
    lineJson["amount"] = 0.005;
    // Rounded to cents this would read 0.01, so equality with 0.005 shows the decoder left it
    // alone.
    EXPECT_EQ(json::decode<ReconciliationItem>(lineJson).value().amount, 0.005);
}

// The two values lie just outside the range 0 to 1, one on each side, and must survive both the
// constructor and a JSON round trip unchanged.
TEST(FinancialAccount, MatchConfidenceIsNeverClamped) {
    for (double confidence : {1.7, -0.2}) {
        SCOPED_TRACE(confidence);
        const auto item = line(5, confidence);
        EXPECT_EQ(item.matchConfidence, confidence);
        auto decoded = json::decode<ReconciliationItem>(json::encode(item).value());
        EXPECT_EQ(decoded.value().matchConfidence, confidence);
    }
}

// Sets both optional dates so that the encoded object shows all ten keys; the cases below then
// take keys away from it.
TEST(FinancialAccount, AccountJsonRoundTripAndOptionalKeys) {
    auto full = account(99.5);
    // The quarter second makes the round trip sensitive to fractions: a date cut to whole seconds
    // would no longer equal the original.
    full.lastSyncedAt = Date::fromReferenceSeconds(760000000.25);
    full.archivedAt = Date::fromReferenceSeconds(760100000);
    auto encoded = json::encode(full).value();
    std::vector<std::string> keys;
    for (auto it = encoded.begin(); it != encoded.end(); ++it) keys.push_back(it.key());
    // Comparing vectors checks the order of the keys as well as their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "institutionName", "accountType", "accountNumberMask",
                                              "balance", "currency", "isPrimary", "lastSyncedAt", "archivedAt"}));
    EXPECT_EQ(encoded["accountType"], "Checking Account");
    EXPECT_EQ(json::decode<FinancialAccount>(encoded).value(), full);

    auto withoutArchive = encoded;
    withoutArchive.erase("archivedAt");
    const auto decoded = json::decode<FinancialAccount>(withoutArchive).value();
    EXPECT_FALSE(decoded.archivedAt.has_value());
    EXPECT_NE(decoded, full);  // absent equals only absent
    // An absent date is left out when written again, not written as null.
    EXPECT_FALSE(json::encode(decoded).value().contains("archivedAt"));

    // These eight keys are the required ones; the two dates are not among them. Removing one must
    // fail with a path that names it.
    for (const char* key :
         {"id", "name", "institutionName", "accountType", "accountNumberMask", "balance", "currency", "isPrimary"}) {
        SCOPED_TRACE(key);
        auto missing = encoded;
        missing.erase(key);
        auto result = json::decode<FinancialAccount>(missing);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().path, std::string("FinancialAccount.") + key);
    }
}

// The raw text is a label, not the enumerator's name, so "creditCard" is refused just like a wrong
// case or a trailing space. Renaming a label would make stored accounts unreadable.
TEST(FinancialAccount, AccountTypeReadsOnlyItsExactRawText) {
    const struct {
        FinancialAccountType type;
        std::string_view raw;
    } expected[] = {
        {FinancialAccountType::bankChecking, "Checking Account"},
        {FinancialAccountType::bankSavings, "Savings Account"},
        {FinancialAccountType::creditCard, "Credit Card"},
        {FinancialAccountType::cashOnHand, "Cash on Hand"},
    };
    const auto& cases = allCases<FinancialAccountType>();
    // Asserted because the loop below indexes the expected table by the size of cases.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value, expected[i].type);
        EXPECT_EQ(rawValue(expected[i].type), expected[i].raw);
    }
    EXPECT_EQ(enumFromRaw<FinancialAccountType>("Credit Card"), FinancialAccountType::creditCard);
    auto j = json::encode(account(1)).value();
    for (const char* text : {"credit card", "CreditCard", "creditCard", "Credit Card "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(enumFromRaw<FinancialAccountType>(text).has_value());
        // The same object is reused, but this key is overwritten each round, so the account type
        // remains the sole difference from a valid account.
        j["accountType"] = text;
        auto result = json::decode<FinancialAccount>(j);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().path, "FinancialAccount.accountType");
    }
}

// The label for transfer is "Internal Transfer", so neither its first-letter-capital form nor the
// enumerator's own name can be read back.
TEST(FinancialAccount, ReconciliationStateRawTexts) {
    const struct {
        ReconciliationState state;
        std::string_view raw;
    } expected[] = {
        {ReconciliationState::unmatched, "Unmatched"},
        {ReconciliationState::suggestedMatch, "Suggested Match"},
        {ReconciliationState::matched, "Matched"},
        {ReconciliationState::manuallyConfirmed, "Manually Confirmed"},
        {ReconciliationState::transfer, "Internal Transfer"},
        {ReconciliationState::excluded, "Excluded"},
    };
    const auto& cases = allCases<ReconciliationState>();
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value, expected[i].state);
        EXPECT_EQ(rawValue(expected[i].state), expected[i].raw);
    }
    EXPECT_EQ(enumFromRaw<ReconciliationState>("Internal Transfer"), ReconciliationState::transfer);
    EXPECT_FALSE(enumFromRaw<ReconciliationState>("Transfer").has_value());
    EXPECT_FALSE(enumFromRaw<ReconciliationState>("transfer").has_value());

    auto item = line(12.5);
    item.state = ReconciliationState::transfer;
    auto encoded = json::encode(item).value();
    EXPECT_EQ(encoded["state"], "Internal Transfer");
    EXPECT_EQ(json::decode<ReconciliationItem>(encoded).value().state, ReconciliationState::transfer);
    // The shorter text must fail the decode of the whole line rather than fall back to some
    // default state.
    encoded["state"] = "Transfer";
    EXPECT_FALSE(json::decode<ReconciliationItem>(encoded).ok());
}

TEST(FinancialAccount, StatementLineJsonRoundTripAndRequiredKeys) {
    auto item = line(42.1, 0.75);
    // Direction and state are moved away from the helper's expense and unmatched, and the three
    // optional fields are filled, so the round trip covers values other than the defaults.
    item.direction = TransactionType::income;
    item.state = ReconciliationState::matched;
    item.matchedTransactionId = Uuid::random();
    item.matchedInvoiceId = Uuid::random();
    item.matchExplanation = "Same amount and date as the invoice payment.";
    auto encoded = json::encode(item).value();
    std::vector<std::string> keys;
    for (auto it = encoded.begin(); it != encoded.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "financialAccountId", "externalTransactionId", "date",
                                              "descriptionText", "amount", "direction", "state", "matchedTransactionId",
                                              "matchedInvoiceId", "matchConfidence", "matchExplanation"}));
    EXPECT_EQ(encoded["direction"], "income");
    EXPECT_EQ(json::decode<ReconciliationItem>(encoded).value(), item);

    // Each of these may be missing on its own. Encoding the result again proves that the gap stays
    // a gap instead of turning into an empty value.
    for (const char* key : {"matchedTransactionId", "matchedInvoiceId", "matchExplanation"}) {
        SCOPED_TRACE(key);
        auto missing = encoded;
        missing.erase(key);
        auto decoded = json::decode<ReconciliationItem>(missing);
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        EXPECT_FALSE(json::encode(*decoded).value().contains(key));
    }
    // matchConfidence is required although the other match fields are optional, so a line with no
    // match still has to carry a number.
    for (const char* key : {"id", "financialAccountId", "externalTransactionId", "date", "descriptionText", "amount",
                            "direction", "state", "matchConfidence"}) {
        SCOPED_TRACE(key);
        auto missing = encoded;
        missing.erase(key);
        auto decoded = json::decode<ReconciliationItem>(missing);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().path, std::string("ReconciliationItem.") + key);
    }
    auto badDirection = encoded;
    // The stored text is "income" in lower case; a capital letter is enough to refuse the line.
    badDirection["direction"] = "Income";
    EXPECT_FALSE(json::decode<ReconciliationItem>(badDirection).ok());
}

// make rounds like the constructors but returns an error for nan or either infinity, instead of
// building a record that holds one.
TEST(FinancialAccount, MakeRefusesNumbersThatAreNotFinite) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();

    // The final argument is the sync date, which the refused calls below leave out. -2.125 becomes
    // -213 cents, the same result as the constructor gives.
    auto made = FinancialAccount::make(kAccountId, "Cash tin", "", FinancialAccountType::cashOnHand, "", -2.125, "NPR",
                                       false, Date::fromReferenceSeconds(5));
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(toCents(made->balance).value(), -213);
    EXPECT_EQ(made->lastSyncedAt, Date::fromReferenceSeconds(5));
    for (double balance : {nan, inf, -inf}) {
        auto refused = FinancialAccount::make(kAccountId, "Cash tin", "", FinancialAccountType::cashOnHand, "", balance,
                                              "NPR", false);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), FinancialAccountError::balanceNotFinite);
    }

    // Holds everything but the two numbers fixed, so whichever error comes back can be put down to
    // the one bad argument.
    const auto makeLine = [](double amount, double confidence) {
        return ReconciliationItem::make(Uuid::random(), kAccountId, "X", Date{}, "Fee", amount,
                                        TransactionType::expense, ReconciliationState::unmatched, std::nullopt,
                                        std::nullopt, confidence, std::nullopt);
    };
    // Finite is the sole demand on confidence: 1.7 is accepted and kept, while the amount of 0.005
    // is rounded up to one cent.
    auto good = makeLine(0.005, 1.7);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(toCents(good->amount).value(), 1);
    EXPECT_EQ(good->matchConfidence, 1.7);
    // Each call has one bad figure, which shows that the error tells an amount from a confidence.
    // When both are bad, these cases leave the answer open.
    EXPECT_EQ(makeLine(nan, 0.5).error(), FinancialAccountError::amountNotFinite);
    EXPECT_EQ(makeLine(-inf, 0.5).error(), FinancialAccountError::amountNotFinite);
    EXPECT_EQ(makeLine(1, nan).error(), FinancialAccountError::matchConfidenceNotFinite);

    EXPECT_EQ(description(FinancialAccountError::balanceNotFinite), "The balance must be a finite number.");
    EXPECT_EQ(description(FinancialAccountError::amountNotFinite), "The amount must be a finite number.");
    EXPECT_EQ(description(FinancialAccountError::matchConfidenceNotFinite),
              "The match confidence must be a finite number.");
}

}  // namespace
}  // namespace vorstel
