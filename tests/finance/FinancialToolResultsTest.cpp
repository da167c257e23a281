/*
 * Exercises the plain records that the financial tools answer with, in two respects: their JSON
 * form and their equality. roundTrip carries a record through JSON text and back, and sampleRunway
 * supplies a filled record that several tests alter. Reading is strict about missing members,
 * wrong types and unknown enum texts, but ignores extra members. Equality treats canonically
 * equivalent texts as the same and follows floating-point rules for numbers.
 */
#include "finance/FinancialToolResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorstel {
namespace {

using json::Json;

template <class R>
R roundTrip(const R& record) {
    auto encoded = json::encode(record);
    EXPECT_TRUE(encoded.ok()) << encoded.error().description();
    // Decoding starts from dumped text, not from the Json value in hand, so the writing and
    // parsing of numbers and of non-ASCII text is tested as well.
    auto decoded = json::decodeText<R>(encoded.value().dump());
    EXPECT_TRUE(decoded.ok()) << decoded.error().description();
    return decoded.value();
}

// The figures agree with each other: 200 - 500 = -300, and 1000 / 300 is about 3.3. One optional
// is empty from the start, and the lines hold one row with a note and one without, so both shapes
// pass through JSON.
RunwayResult sampleRunway() {
    return RunwayResult{1000,
                        200,
                        500,
                        -300,
                        3.3,
                        std::nullopt,
                        45,
                        "You have $1000 on hand.",
                        {CalculationLine("Cash on hand", "$1000", FigureSource::recorded, "as at 9/5/26"),
                         CalculationLine("Cash buffer", "—", FigureSource::notSet)}};
}

TEST(FinancialToolResults, EveryRecordReadsBackEqual) {
    // The half second checks that a date keeps its fraction through JSON; a half is exact in
    // binary, so equality holds.
    const Date when = Date::fromReferenceSeconds(800'000'123.5);
    const auto id = Uuid::random();
    EXPECT_EQ(roundTrip(BusinessCashPositionResult{-1234, CashProvenanceSource::userConfirmedOpeningBalance, false,
                                                   false, 2, "$-1,234"}),
              (BusinessCashPositionResult{-1234, CashProvenanceSource::userConfirmedOpeningBalance, false, false, 2,
                                          "$-1,234"}));
    const TaxReserveResult tax{500, 125, 0.25, "Australia", 200, true, "$125"};
    EXPECT_EQ(roundTrip(tax), tax);
    const UpcomingBillsResult bills{
        19.99,
        30,
        {RecurringCommitmentOccurrence{id, Uuid::random(), "Rent", 19.99, when, "Rent", "Monthly"}},
        "$20"};
    EXPECT_EQ(roundTrip(bills), bills);
    const MoneyOwedResult owed{
        40, 1, 1, 40, {InvoiceSummaryItem{id, "INV-1", "Ana", 100, 40, when, true, "partially_paid"}}, "$40"};
    EXPECT_EQ(roundTrip(owed), owed);
    EXPECT_EQ(roundTrip(sampleRunway()), sampleRunway());
    const SimulationResult simulation{10,
                                      0,
                                      -10,
                                      500,
                                      480,
                                      false,
                                      "Spending $20 ...",
                                      {"Recorded cash: $500 — recorded"},
                                      {CalculationLine("Recorded cash", "$500", FigureSource::recorded)}};
    EXPECT_EQ(roundTrip(simulation), simulation);
    const CashTightnessDiagnosisResult diagnosis{1, 2, 3, 4, 5, 6, {"a", "b"}, {"c"}};
    EXPECT_EQ(roundTrip(diagnosis), diagnosis);
    const TransactionActionResult action{true, id, "Proposed ...", true, Uuid::random()};
    EXPECT_EQ(roundTrip(action), action);
    const InvoiceActionResult invoice{true, id, "INV-9", "done"};
    EXPECT_EQ(roundTrip(invoice), invoice);
    const FinancialToolProvenance provenance{"getRunway", when, "ledger", true, false, {"x"}};
    EXPECT_EQ(roundTrip(provenance), provenance);
    const CategorySuggestionResult suggestion{"Officeworks", "Supplies", true, 0.9, "memory"};
    EXPECT_EQ(roundTrip(suggestion), suggestion);
    // Some filters are set and the rest left alone, so present and absent optionals are tested in
    // one record.
    TransactionFilterQuery query;
    query.keyword = "coffee";
    query.type = TransactionType::income;
    query.startDate = when;
    query.limit = 3;
    EXPECT_EQ(roundTrip(query), query);
}

TEST(FinancialToolResults, AbsentOptionalsAreLeftOutAndReadBackAbsent) {
    // A query without filters is an empty object: no member is written as null or with a default.
    EXPECT_EQ(json::encode(TransactionFilterQuery{}).value(), Json::object());
    EXPECT_EQ(roundTrip(TransactionFilterQuery{}), TransactionFilterQuery{});

    RunwayResult noProjection = sampleRunway();
    noProjection.monthsUntilBuffer.reset();
    const Json runway = json::encode(noProjection).value();
    EXPECT_FALSE(runway.contains("monthsUntilBuffer"));
    EXPECT_FALSE(runway.contains("bufferAmount"));
    EXPECT_EQ(roundTrip(noProjection), noProjection);
    // The source is written as a readable sentence, not as the enumerator's name, so rewording
    // that sentence changes the stored JSON form.
    EXPECT_EQ(json::encode(BusinessCashPositionResult{}).value()["provenance"],
              "Calculated from Recorded Business Transactions");

    // Absence comes in two forms here: transactionId is null and duplicateCandidateId is not there
    // at all. Both read as empty.
    auto action = json::decodeText<TransactionActionResult>(
        R"({"success": false, "message": "Transaction not found.", "isDuplicateDetected": false,
            "transactionId": null})");
    ASSERT_TRUE(action.ok());
    EXPECT_FALSE(action.value().transactionId);
    EXPECT_FALSE(action.value().duplicateCandidateId);
}

TEST(FinancialToolResults, ReadingRefusesMissingOrMistypedMembers) {
    Json runway = json::encode(sampleRunway()).value();
    // The list of lines is required: a document without it is refused instead of being read as an
    // empty list.
    runway.erase("lines");
    EXPECT_FALSE(json::decode<RunwayResult>(runway).ok());

    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no message", R"({"success": true, "isDuplicateDetected": false})"},
        {"text where a flag belongs", R"({"success": "yes", "message": "m", "isDuplicateDetected": false})"},
        {"bad uuid", R"({"success": true, "message": "m", "isDuplicateDetected": false, "transactionId": "x"})"},
    };
    for (const auto& c : cases) EXPECT_FALSE(json::decodeText<TransactionActionResult>(c.text).ok()) << c.name;

    // All members are present and well typed; just the text "Bank" is no known source, and that
    // alone refuses the record.
    EXPECT_FALSE(json::decodeText<BusinessCashPositionResult>(
                     R"({"totalCash": 1, "provenance": "Bank", "isReconciled": true, "isEstimated": false,
                         "activeAccountsCount": 1, "formattedCash": "$1"})")
                     .ok());
    // Enum texts are matched with their case, so "Income" is refused.
    EXPECT_FALSE(json::decodeText<TransactionFilterQuery>(R"({"type": "Income"})").ok());
    // A limit must be a whole JSON number: a fraction and a number in quotes are refused, not cut
    // or converted.
    EXPECT_FALSE(json::decodeText<TransactionFilterQuery>(R"({"limit": 2.5})").ok());
    EXPECT_FALSE(json::decodeText<TransactionFilterQuery>(R"({"limit": "3"})").ok());
    // Whole in value but far beyond any integer type, so it has to be refused before it is
    // converted.
    EXPECT_FALSE(json::decodeText<TransactionFilterQuery>(R"({"limit": 1e30})").ok());
    // Unknown members are passed over, so a document with extra members can still be read.
    EXPECT_TRUE(json::decodeText<TransactionFilterQuery>(R"({"unknown": 1})").ok());
}

TEST(FinancialToolResults, NotANumberIsNeverEqualAndSignedZerosAre) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TaxReserveResult withNan{nan, 0, 0.2, "Australia", 0, true, "$0"};
    // NaN differs from itself, so one NaN member makes the record unequal even to itself. Code
    // that looks for changes by comparing will see one each time.
    EXPECT_FALSE(withNan == withNan);
    // JSON has no way to write NaN, so encoding reports an error instead of producing a document.
    EXPECT_FALSE(json::encode(withNan).ok());
    // 0.0 and -0.0 have different bits but compare equal, which a comparison of raw bytes would
    // miss.
    EXPECT_EQ((TaxReserveResult{0.0, 0, 0.2, "Australia", 0, true, "$0"}),
              (TaxReserveResult{-0.0, 0, 0.2, "Australia", 0, true, "$0"}));
}

TEST(FinancialToolResults, CanonicallyEquivalentTextsAreEqualAndOtherTextsAreNot) {
    const TaxReserveResult composed{0, 0, 0.2, "Australia", 0, true, "Caf\u00E9"};
    TaxReserveResult decomposed = composed;
    // The same letter as two code points, e and a combining accent, where composed has one. The
    // bytes differ, yet the texts count as equal; without the accent they do not.
    decomposed.formattedReserve = "Cafe\u0301";
    EXPECT_EQ(composed, decomposed);
    decomposed.formattedReserve = "Cafe";
    EXPECT_NE(composed, decomposed);

    RunwayResult a = sampleRunway();
    RunwayResult b = sampleRunway();
    // The rule reaches into nested rows: the two notes differ just in how the accented letter is
    // spelt, and the records are still equal.
    b.lines[0].note = "as at 9/5/26 \u00E9";
    a.lines[0].note = "as at 9/5/26 e\u0301";
    EXPECT_EQ(a, b);
    // A missing row makes the lists unequal, although the rows that remain match.
    b.lines.pop_back();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vorstel
