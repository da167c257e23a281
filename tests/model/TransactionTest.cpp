/*
 * Checks how a Transaction is read from JSON, written back, built in code, classified and
 * duplicated. The coding tests start from one six-key object, change a key or add more, decode it,
 * and then look at the record or at the key path in the error. The two ways of making a record
 * differ: the constructor rounds the amount to cents and leaves a missing currency empty, while
 * decoding keeps the stored amount and falls back to AUD. The classification and duplication tests
 * work on constructed records. Where a test goes on to read a decoded or encoded value, an ASSERT
 * on the result comes first.
 */
#include "model/AppUsageMode.h"
#include "model/Transaction.h"
#include "model/TransactionDuplicate.h"

#include "kit/JsonCoding.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Two different well-formed ids. The second fills the link fields, so mixing up an entry's own id
// with a linked one shows in the comparisons.
const char* kId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const char* kOtherId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// Dereferences the parse result unchecked, so the text must be a well-formed UUID, as both
// constants above are.
Uuid id(const char* text) { return *Uuid::parse(text); }

// The six keys a stored transaction must have, and nothing else.
Json minimalTransaction() {
    // Returns a fresh object on each call, so a test can overwrite or add keys without affecting
    // another. The date is a plain number of reference seconds.
    return Json{{"id", kId},         {"title", "Officeworks"}, {"amount", 42.5},
                {"type", "expense"}, {"category", "Supplies"}, {"date", 700000000.0}};
}

// ---- Enumerations -------------------------------------------------------------------------------

TEST(TransactionEnums, TypesShowTheirDisplayNames) {
    // The display name is separate from the stored text: income is shown as "Money In" but is read
    // from "income".
    EXPECT_EQ(displayName(TransactionType::income), "Money In");
    EXPECT_EQ(displayName(TransactionType::expense), "Money Out");
}

// Raw text must match in full, including case and spaces. The enumerator's own name is no
// substitute: "Receipt Scan" gives scan, while "scan" gives nothing.
TEST(TransactionEnums, CreationFromTextIsExact) {
    EXPECT_EQ(enumFromRaw<TransactionSource>("Receipt Scan"), TransactionSource::scan);
    EXPECT_EQ(enumFromRaw<PaymentSource>("Personal funds"), PaymentSource::personal);
    EXPECT_FALSE(enumFromRaw<TransactionSource>("scan").has_value());
    EXPECT_FALSE(enumFromRaw<TransactionSource>("receipt scan").has_value());
    EXPECT_FALSE(enumFromRaw<PaymentSource>("personal").has_value());
    EXPECT_FALSE(enumFromRaw<PaymentSource>("Personal Funds").has_value());
    EXPECT_FALSE(enumFromRaw<TransactionType>("Income").has_value());
    EXPECT_FALSE(enumFromRaw<TransactionType>(" income").has_value());
}

// ---- Decoding -----------------------------------------------------------------------------------

TEST(TransactionCoding, MinimalObjectTakesTheFallbacksAndReencodesThemExplicitly) {
    auto decoded = json::decode<Transaction>(minimalTransaction());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    const Transaction& t = *decoded;
    EXPECT_EQ(t.id, id(kId));
    EXPECT_EQ(t.title, "Officeworks");
    EXPECT_EQ(t.amount, 42.5);
    EXPECT_EQ(t.type, TransactionType::expense);
    EXPECT_EQ(t.category, "Supplies");
    EXPECT_EQ(t.date, Date::fromReferenceSeconds(700000000.0));
    // From here on the input held no such key, so these values come from decoding. Note that
    // taxInclusive falls back to true, unlike the other flags.
    EXPECT_FALSE(t.isTaxDeductible);
    EXPECT_EQ(t.source, TransactionSource::manual);
    EXPECT_TRUE(t.taxInclusive);
    EXPECT_FALSE(t.isCorrected);
    EXPECT_FALSE(t.isDeleted);
    EXPECT_EQ(t.currencyCode, "AUD");
    // These are optionals, so each operand tests presence and not value. A tax amount of 0 would
    // count as present and fail here; the fields must be truly absent.
    EXPECT_FALSE(t.notes || t.journalEntryId || t.taxAmount || t.taxRate || t.correctedFromTransactionId() ||
                 t.documentAttachmentUrl || t.reviewedAt() || t.paymentSource || t.previousAmount() ||
                 t.originalAmount() || t.editHistory() || t.reversalJournalEntryId() || t.splitMembers() ||
                 t.usageMode);

    auto encoded = json::encode(t);
    ASSERT_TRUE(encoded.ok()) << encoded.error().description();
    // Collects the keys in iteration order. The vector comparison below is order-sensitive, so it
    // fixes the order in which keys are written as well as which ones appear.
    std::vector<std::string> keys;
    for (auto it = encoded->begin(); it != encoded->end(); ++it) keys.push_back(it.key());
    // Six keys from the input plus six that were filled in by fallbacks. Absent optionals are left
    // out altogether; writing them as null would add keys and fail the comparison.
    const std::vector<std::string> expected{"id",           "title",       "amount",          "type",
                                            "category",     "date",        "isTaxDeductible", "source",
                                            "taxInclusive", "isCorrected", "isDeleted",       "currencyCode"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ((*encoded)["source"], "Manual");
    EXPECT_EQ((*encoded)["currencyCode"], "AUD");
    EXPECT_EQ((*encoded)["taxInclusive"], true);
}

TEST(TransactionCoding, NullAndPresentValuesOfDefaultedKeys) {
    // Each row changes one key but states the expected result for both defaulted fields, so the
    // untouched one also shows its fallback for a missing key.
    struct Case {
        const char* name;
        const char* key;
        Json value;
        bool taxInclusive;
        std::string currencyCode;
    };
    // Null is treated like a missing key, but a present value wins even when it looks empty: ""
    // stays "" and does not become AUD, and false does not become true.
    const std::vector<Case> cases{
        {"taxInclusive null reads as true", "taxInclusive", nullptr, true, "AUD"},
        {"taxInclusive false stays false", "taxInclusive", false, false, "AUD"},
        {"empty currency stays empty", "currencyCode", "", true, ""},
        {"null currency reads as AUD", "currencyCode", nullptr, true, "AUD"},
        {"a stored currency is kept", "currencyCode", "NPR", true, "NPR"},
    };
    for (const auto& c : cases) {
        Json input = minimalTransaction();
        // Adds the key, since the minimal object has neither of the two. The std::string member
        // also lets a row expect an empty currency.
        input[c.key] = c.value;
        auto decoded = json::decode<Transaction>(input);
        ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error().description();
        EXPECT_EQ(decoded->taxInclusive, c.taxInclusive) << c.name;
        EXPECT_EQ(decoded->currencyCode, c.currencyCode) << c.name;
    }
}

// A present but unknown text is an error and does not fall back. A missing source reads as manual,
// yet "Manual " with a trailing space makes the whole decode fail.
TEST(TransactionCoding, EnumerationKeysAcceptOnlyRawValues) {
    struct Case {
        const char* key;
        const char* text;
        bool reads;
    };
    const std::vector<Case> cases{
        {"source", "Receipt Scan", true},
        {"source", "scan", false},
        {"source", "Receipt scan", false},
        {"source", "Manual ", false},
        {"paymentSource", "Personal funds", true},
        {"paymentSource", "personal", false},
        {"type", "income", true},
        {"type", "Income", false},
        {"usageMode", "Small Business & Freelance", true},
        {"usageMode", "business", false},
    };
    for (const auto& c : cases) {
        Json input = minimalTransaction();
        input[c.key] = c.text;
        auto decoded = json::decode<Transaction>(input);
        // EXPECT lets the remaining rows run after a mismatch, which is why reading the error
        // below needs its own check that decoding failed.
        EXPECT_EQ(decoded.ok(), c.reads) << c.key << " = \"" << c.text << '"';
        if (!decoded.ok()) {
            // The path is the record name, a dot and the JSON key, so the row with source "scan"
            // must report "Transaction.source".
            EXPECT_EQ(decoded.error().path, std::string("Transaction.") + c.key);
        }
    }
    // The table shows only whether a text is accepted. This part checks that accepted text also
    // lands on the right enumerator.
    Json input = minimalTransaction();
    input["source"] = "Receipt Scan";
    input["paymentSource"] = "Personal funds";
    auto decoded = json::decode<Transaction>(input);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->source, TransactionSource::scan);
    EXPECT_EQ(decoded->paymentSource, PaymentSource::personal);
}

TEST(TransactionCoding, BadInputFailsNamingTheKeyPath) {
    Json full = minimalTransaction();
    // Adds twenty keys to the basic six, so each path listed below exists in the input. The first
    // split member has settledAt and the second does not, which is why the optional path uses
    // index 0. The required member paths use index 1.
    full.update(Json{
        {"isTaxDeductible", true},
        {"notes", "to the airport"},
        {"source", "Voice"},
        {"journalEntryId", kOtherId},
        {"taxAmount", 2.13},
        {"taxRate", 0.1},
        {"taxInclusive", false},
        {"isCorrected", true},
        {"correctedFromTransactionId", kOtherId},
        {"documentAttachmentUrl", "receipts/uber.jpg"},
        {"reviewedAt", 8e8},
        {"paymentSource", "Card"},
        {"previousAmount", 20.0},
        {"originalAmount", 19.5},
        {"editHistory", Json::array({{{"id", kOtherId},
                                      {"timestamp", 1.0},
                                      {"previousAmount", 1.0},
                                      {"newAmount", 2.0},
                                      {"reason", "typo"}}})},
        {"isDeleted", false},
        {"reversalJournalEntryId", kOtherId},
        {"currencyCode", "NZD"},
        {"splitMembers",
         Json::array(
             {{{"id", kOtherId}, {"name", "Sam"}, {"shareAmount", 5.0}, {"isSettled", true}, {"settledAt", 8e8}},
              {{"id", kOtherId}, {"name", "Ana"}, {"shareAmount", 5.0}, {"isSettled", false}}})},
        {"usageMode", "Small Business & Freelance"},
    });
    // The paths reach into arrays by index, so a fault in a nested record is tied to its element.
    // The wrong values show that nothing is coerced: amount "42.50" is text and not a number,
    // currency 36 is a number and not text, and splitMembers must be an array and not an object.
    testing::expectRecordCoding<Transaction>(
        full, {.required = {"id", "title", "amount", "type", "category", "date", "editHistory[0].id",
                            "editHistory[0].timestamp", "editHistory[0].previousAmount", "editHistory[0].newAmount",
                            "splitMembers[1].id", "splitMembers[1].name", "splitMembers[1].shareAmount",
                            "splitMembers[1].isSettled"},
               .optional = {"isTaxDeductible",
                            "notes",
                            "source",
                            "journalEntryId",
                            "taxAmount",
                            "taxRate",
                            "taxInclusive",
                            "isCorrected",
                            "correctedFromTransactionId",
                            "documentAttachmentUrl",
                            "reviewedAt",
                            "paymentSource",
                            "previousAmount",
                            "originalAmount",
                            "editHistory",
                            "isDeleted",
                            "reversalJournalEntryId",
                            "currencyCode",
                            "splitMembers",
                            "usageMode",
                            "editHistory[0].reason",
                            "splitMembers[0].settledAt"},
               .wrong = {{"amount", "42.50"},
                         {"id", "not-an-id"},
                         {"isTaxDeductible", "yes"},
                         {"currencyCode", 36},
                         {"taxRate", "10%"},
                         {"splitMembers", Json::object()}}});

    // With no object there is no key to name, so the path stops at the record name.
    auto notAnObject = json::decode<Transaction>(Json::array());
    ASSERT_FALSE(notAnObject.ok());
    EXPECT_EQ(notAnObject.error().path, "Transaction");
}

// Decoding does not go through the constructor's rounding: 10.004 stays 10.004, where constructing
// with the same amount would store 10.0. Rounding on read would silently change saved records.
TEST(TransactionCoding, UnknownKeysAreIgnoredAndStoredAmountsAreNotRounded) {
    Json input = minimalTransaction();
    input["amount"] = 10.004;
    input["taxAmount"] = 0.125;
    input["somethingNew"] = Json::array({1, 2});
    auto decoded = json::decode<Transaction>(input);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(decoded->amount, 10.004);
    EXPECT_EQ(decoded->taxAmount, 0.125);
}

TEST(TransactionCoding, EveryFieldSurvivesARoundTrip) {
    // The arguments are positional and several neighbours share a type, so swapped flags or
    // amounts would still compile. One edit record has no reason and one split member has no
    // settledAt, so both the present and the absent form of these nested fields are covered.
    Transaction t(
        id(kId), "Uber", 23.45, TransactionType::expense, "Travel", Date::fromReferenceSeconds(8e8), true,
        "to the airport", TransactionSource::voice, id(kOtherId), 2.13, 0.1, false, true, id(kOtherId),
        "receipts/uber.jpg", 20.0, 19.5,
        std::vector<TransactionEditRecord>{
            TransactionEditRecord(Uuid::random(), Date::fromReferenceSeconds(8e8 + 60), 19.5, 20.0, "typo"),
            TransactionEditRecord(Uuid::random(), Date::fromReferenceSeconds(8e8 + 90), 20.0, 23.45, std::nullopt)},
        true, Uuid::random(),
        std::vector<BillSplitMember>{
            BillSplitMember(Uuid::random(), "Sam", 11.72, true, Date::fromReferenceSeconds(8e8 + 3600)),
            BillSplitMember(Uuid::random(), "Ana", 11.73, false, std::nullopt)},
        "NZD", AppUsageMode::business, PaymentSource::card);
    // The constructor has no parameter for the review time, so it has to be set afterwards to take
    // part in the round trip.
    t.setReviewedAt(Date::fromReferenceSeconds(8e8 + 7200));

    auto encoded = json::encode(t);
    ASSERT_TRUE(encoded.ok()) << encoded.error().description();
    EXPECT_EQ((*encoded)["usageMode"], "Small Business & Freelance");
    EXPECT_EQ((*encoded)["paymentSource"], "Card");
    EXPECT_EQ((*encoded)["source"], "Voice");
    // Absent optionals are omitted inside nested records too, not written as null.
    EXPECT_FALSE((*encoded)["editHistory"][1].contains("reason"));
    EXPECT_FALSE((*encoded)["splitMembers"][1].contains("settledAt"));
    auto decoded = json::decode<Transaction>(*encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    // This is only as strong as Transaction's equality. A field left out of that comparison could
    // be lost in coding without failing here.
    EXPECT_EQ(*decoded, t);
}

TEST(TransactionCoding, NonFiniteAmountsAreRefusedAtEncoding) {
    Transaction t(Uuid::random(), "Broken", 1.0, TransactionType::income, "Sales", Date{});
    // Assigned directly to the public field, after construction. JSON has no number for NaN or
    // infinity, so encoding has to return an error.
    t.amount = std::numeric_limits<double>::quiet_NaN();
    auto encoded = json::encode(t);
    ASSERT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error().path, "Transaction.amount");

    // The amount is made finite again so that the next failure can come only from the split share.
    // The expected path then shows that encoding errors carry the array index as well.
    t.amount = 1.0;
    t.setSplitMembers(std::vector<BillSplitMember>{
        BillSplitMember(Uuid::random(), "Sam", std::numeric_limits<double>::infinity(), false, std::nullopt)});
    encoded = json::encode(t);
    ASSERT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error().path, "Transaction.splitMembers[0].shareAmount");
}

// ---- Creation -----------------------------------------------------------------------------------

TEST(TransactionCreation, RoundsOnlyTheAmountToCents) {
    // Ties round away from zero. 0.125 is exact in binary, so it is a true tie and must give 0.13,
    // and -0.125 must give -0.13; rounding half to even would give 0.12. 19.995 has no exact
    // binary form but must still reach 20.0.
    const struct {
        double given;
        double stored;
    } cases[] = {{10.004, 10.0}, {0.125, 0.13}, {-0.125, -0.13}, {19.995, 20.0}, {7.0, 7.0}};
    for (const auto& c : cases) {
        Transaction t(Uuid::random(), "x", c.given, TransactionType::expense, "Meals", Date{});
        // Compares within a few units in the last place, because the rounded result is computed
        // and need not match the literal bit for bit.
        EXPECT_DOUBLE_EQ(t.amount, c.stored) << c.given;
    }
    // These inputs would visibly change if rounded: 0.125 would become 0.13 and 10.004 would
    // become 10.0. The exact comparisons below therefore prove that tax, rate, previous and
    // original amounts are stored as given.
    Transaction t(Uuid::random(), "x", 1.0, TransactionType::expense, "Meals", Date{}, false, std::nullopt,
                  TransactionSource::manual, std::nullopt, /*taxAmount*/ 0.125, /*taxRate*/ 0.125, true, false,
                  std::nullopt, std::nullopt, /*previousAmount*/ 0.125, /*originalAmount*/ 10.004);
    EXPECT_EQ(t.taxAmount, 0.125);
    EXPECT_EQ(t.taxRate, 0.125);
    EXPECT_EQ(t.previousAmount(), 0.125);
    EXPECT_EQ(t.originalAmount(), 10.004);
}

TEST(TransactionCreation, WithoutACurrencyHoldsEmptyTextAndIsNotReviewed) {
    Transaction t(Uuid::random(), "Coffee", 4.5, TransactionType::expense, "Meals", Date{});
    // Construction does not apply the AUD fallback used when decoding. Encoded and decoded again,
    // an empty currency stays empty, because a present "" is kept.
    EXPECT_EQ(t.currencyCode, "");
    EXPECT_FALSE(t.reviewedAt().has_value());
    EXPECT_FALSE(t.paymentSource.has_value());
    EXPECT_TRUE(t.taxInclusive);

    // The trailing parameters run splitMembers, currencyCode, usageMode, paymentSource.
    Transaction all(Uuid::random(), "Coffee", 4.5, TransactionType::expense, "Meals", Date{}, false, std::nullopt,
                    TransactionSource::manual, std::nullopt, std::nullopt, std::nullopt, true, false, std::nullopt,
                    std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt,
                    std::vector<BillSplitMember>{}, "GBP", AppUsageMode::personal, PaymentSource::personal);
    // An empty list is a present value. An absent optional would not compare equal to it, so the
    // two states stay distinct.
    EXPECT_EQ(all.splitMembers(), std::vector<BillSplitMember>{});
    EXPECT_EQ(all.currencyCode, "GBP");
    EXPECT_EQ(all.usageMode, AppUsageMode::personal);
    EXPECT_EQ(all.paymentSource, PaymentSource::personal);
}

// Unlike the previous and original amounts on Transaction, the amounts in these nested records are
// rounded on construction, with the same ties away from zero.
TEST(TransactionCreation, EditRecordsAndSplitSharesRoundTheirAmounts) {
    TransactionEditRecord edit(Uuid::random(), Date{}, 0.125, -0.125, std::nullopt);
    EXPECT_DOUBLE_EQ(edit.previousAmount, 0.13);
    EXPECT_DOUBLE_EQ(edit.newAmount, -0.13);
    BillSplitMember share(Uuid::random(), "Sam", 10.004, false, std::nullopt);
    EXPECT_DOUBLE_EQ(share.shareAmount, 10.0);
}

// The round-trip test relies on equality noticing the review time, which is set apart from the
// constructor.
TEST(TransactionCreation, DifferingOnlyInReviewedAtIsNotEqual) {
    Transaction a(id(kId), "Rent", 1200, TransactionType::expense, "Rent", Date{});
    Transaction b = a;
    EXPECT_EQ(a, b);
    b.setReviewedAt(Date::fromReferenceSeconds(1));
    EXPECT_NE(a, b);
}

// ---- Classification -----------------------------------------------------------------------------

TEST(TransactionClassification, EveryEntryIsExactlyOneKind) {
    // The table gives three flags. The two operating kinds are derived from them in the loop, so a
    // row need not state them.
    struct Case {
        TransactionType type;
        const char* category;
        bool refund, contribution, draw;
    };
    const auto income = TransactionType::income;
    const auto expense = TransactionType::expense;
    // The entry type matters as much as the category: "Capital Injection" is a contribution only
    // as income, and "Drawings" is a draw only as an expense. Contribution names match in any case
    // and with extra text, as "owner contribution - March" shows. Refunds are stricter: income
    // whose category starts with exactly "Refund: ", so a lower-case r, a missing space or a
    // leading space is refused.
    const std::vector<Case> cases{
        {income, "Capital Injection", false, true, false},   {income, "Owner Equity", false, true, false},
        {income, "OWNER DEPOSIT", false, true, false},       {income, "owner contribution - March", false, true, false},
        {expense, "Capital Injection", false, false, false}, {expense, "ATM Withdrawal", false, false, true},
        {expense, "Drawings", false, false, true},           {expense, "Personal draw", false, false, true},
        {income, "ATM Withdrawal", false, false, false},     {income, "Drawings", false, false, false},
        {income, "Refund: Fuel", true, false, false},        {income, "refund: Fuel", false, false, false},
        {income, "Refund:Fuel", false, false, false},        {income, " Refund: Fuel", false, false, false},
        {expense, "Refund: Fuel", false, false, false},      {income, "Consulting", false, false, false},
        {expense, "Software", false, false, false},
    };
    for (const auto& c : cases) {
        Transaction t(Uuid::random(), "x", 10, c.type, c.category, Date{});
        EXPECT_EQ(t.refundsExpense(), c.refund) << c.category;
        EXPECT_EQ(t.isOwnerContribution(), c.contribution) << c.category;
        EXPECT_EQ(t.isOwnerDraw(), c.draw) << c.category;
        // A refund still counts as operating revenue here. For income "Refund: Fuel" both
        // refundsExpense and isOperatingRevenue are true.
        EXPECT_EQ(t.isOperatingRevenue(), c.type == income && !c.contribution) << c.category;
        EXPECT_EQ(t.isOperatingExpense(), c.type == expense && !c.draw) << c.category;
        // Adds up the four exclusive kinds. The refund flag is left out because it overlaps with
        // operating revenue; including it would make the sum 2 for "Refund: Fuel".
        const int kinds = int(t.isOperatingRevenue()) + int(t.isOwnerContribution()) + int(t.isOperatingExpense()) +
                          int(t.isOwnerDraw());
        EXPECT_EQ(kinds, 1) << c.category;
    }
}

// ---- Duplicating ---------------------------------------------------------------------------------

// An entry with every field set: reviewed, corrected twice, split, receipted, voided with a reversal.
Transaction everyFieldSet() {
    // Fields that a copy should drop need a real value here. If one were absent in the original as
    // well, dropping it would look the same as keeping it, and the duplicate test could not tell
    // them apart.
    Transaction t(
        id(kId), "Officeworks", 45.5, TransactionType::expense, "Supplies", Date::fromReferenceSeconds(700), true,
        "Paid by card", TransactionSource::scan, id(kOtherId), 4.14, 0.1, true, true, Uuid::random(), "receipt.jpg",
        40.0, 38.0, std::vector<TransactionEditRecord>{{Uuid::random(), Date::fromReferenceSeconds(800), 38, 40, {}}},
        true, Uuid::random(),
        std::vector<BillSplitMember>{{Uuid::random(), "Friend 1", 22.75, true, Date::fromReferenceSeconds(900)}}, "NZD",
        AppUsageMode::business, PaymentSource::card);
    t.setReviewedAt(Date::fromReferenceSeconds(1000));
    return t;
}

TEST(TransactionDuplicate, KeepsWhatIsRecordedAgainAndDropsWhatBelongedToTheOriginal) {
    const Transaction original = everyFieldSet();
    // The caller supplies the time, which differs from the original's date of 700, so the copy's
    // date can be checked exactly.
    const Date now = Date::fromReferenceSeconds(787'273'200);
    const Transaction copy = duplicateOf(original, now);

    EXPECT_NE(copy.id, original.id);
    EXPECT_EQ(copy.date, now);
    struct Field {
        const char* name;
        bool kept;     // the copy carries the original's value
        bool sameNow;  // what the copy holds equals the original's
    };
    // The comparisons are evaluated while the table is built. A field added to Transaction is not
    // covered until it gets a row here with a decision on whether a copy keeps it.
    const Field fields[] = {
        {"title", true, copy.title == original.title},
        {"amount", true, copy.amount == original.amount},
        {"type", true, copy.type == original.type},
        {"category", true, copy.category == original.category},
        {"isTaxDeductible", true, copy.isTaxDeductible == original.isTaxDeductible},
        {"notes", true, copy.notes == original.notes},
        {"source", true, copy.source == original.source},
        {"taxAmount", true, copy.taxAmount == original.taxAmount},
        {"taxRate", true, copy.taxRate == original.taxRate},
        {"taxInclusive", true, copy.taxInclusive == original.taxInclusive},
        {"paymentSource", true, copy.paymentSource == original.paymentSource},
        {"currencyCode", true, copy.currencyCode == original.currencyCode},
        {"usageMode", true, copy.usageMode == original.usageMode},
        {"journalEntryId", false, copy.journalEntryId == original.journalEntryId},
        {"reversalJournalEntryId", false, copy.reversalJournalEntryId() == original.reversalJournalEntryId()},
        {"isDeleted", false, copy.isDeleted == original.isDeleted},
        {"documentAttachmentUrl", false, copy.documentAttachmentUrl == original.documentAttachmentUrl},
        {"reviewedAt", false, copy.reviewedAt() == original.reviewedAt()},
        {"previousAmount", false, copy.previousAmount() == original.previousAmount()},
        {"originalAmount", false, copy.originalAmount() == original.originalAmount()},
        {"editHistory", false, copy.editHistory() == original.editHistory()},
        {"correctedFromTransactionId", false,
         copy.correctedFromTransactionId() == original.correctedFromTransactionId()},
        {"isCorrected", false, copy.isCorrected == original.isCorrected},
        {"splitMembers", false, copy.splitMembers() == original.splitMembers()},
    };
    // The check works both ways: a kept field that differs fails, and so does a dropped field that
    // is still equal. For amount the pair is true and true; for isDeleted it is false and false,
    // because the original is deleted and the copy is not.
    for (const Field& field : fields) EXPECT_EQ(field.sameNow, field.kept) << field.name;

    // What is dropped is gone, not merely different.
    EXPECT_FALSE(copy.journalEntryId || copy.reversalJournalEntryId() || copy.documentAttachmentUrl ||
                 copy.reviewedAt() || copy.previousAmount() || copy.originalAmount() || copy.editHistory() ||
                 copy.correctedFromTransactionId() || copy.splitMembers());
    // The flags are plain booleans with no absent state, so for them being dropped means being
    // false.
    EXPECT_FALSE(copy.isDeleted);
    EXPECT_FALSE(copy.isCorrected);
}

TEST(TransactionDuplicate, EveryCopyIsANewEntry) {
    const Transaction original = everyFieldSet();
    const Date now = Date::fromReferenceSeconds(5);
    // The original and the time are the same in both calls, so the id must be new per call and not
    // derived from the inputs.
    EXPECT_NE(duplicateOf(original, now).id, duplicateOf(original, now).id);
}

}  // namespace
}  // namespace vorstel
