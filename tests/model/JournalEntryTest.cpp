/*
 * Pins down how journal entries and their postings are built, stored as JSON, compared and
 * validated. Construction normalises: amounts are rounded to cents, chain separators in texts
 * become spaces, and totals and the balance flag are worked out from the postings. Decoding
 * instead keeps what the document says, so the tests reach states the constructors rule out by
 * encoding an entry, editing the JSON and decoding it again. validate() then judges the postings
 * themselves, whatever the stored flag claims.
 */
#include "model/JournalEntry.h"

#include "kit/JsonCoding.h"
#include "kit/JsonCodingText.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

const auto debit = BalanceDirection::debit;
const auto credit = BalanceDirection::credit;

// Each call draws a new random id, so two calls with the same arguments give different postings.
// The amount goes through the constructor and is rounded there, which is why unrounded amounts
// have to be planted in encoded JSON instead.
JournalPosting line(BalanceDirection direction, double amount, std::string accountId = "6020") {
    return JournalPosting(Uuid::random(), accountId, "Account " + accountId, direction, amount, "AUD");
}

// The date is fixed but the id is random; tests that need two equal entries copy one or decode
// what they encoded.
JournalEntry entryOf(std::vector<JournalPosting> postings) {
    return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, Date::fromReferenceSeconds(1000), "Memo",
                        std::move(postings), std::nullopt, false);
}

TEST(JournalPosting, RoundsItsAmountOnCreation) {
    const struct {
        double given;
        double stored;
    } cases[] = {{0.125, 0.13}, {-0.125, -0.13}, {10.004, 10.0}, {99.995, 100.0}, {-5.0, -5.0}};
    // 0.125 is exact in binary, so 12.5 cents is a true tie: it must go to 0.13, and -0.125 to
    // -0.13, meaning halves round away from zero on both sides. Rounding half to even would give
    // 0.12.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(line(debit, c.given).amount, c.stored) << c.given;
}

TEST(JournalEntry, WorksOutTotalsAndBalanceOnce) {
    struct Case {
        const char* name;
        std::vector<JournalPosting> postings;
        double debits, credits;
        bool balanced;
    };
    // With no postings both sides are 0 and the entry counts as balanced. A single cent of
    // difference, 100.00 against 99.99, is enough to clear the flag.
    const std::vector<Case> cases{
        {"no postings", {}, 0, 0, true},
        {"0.1 + 0.2 against 0.3", {line(debit, 0.1), line(debit, 0.2), line(credit, 0.3)}, 0.3, 0.3, true},
        {"one cent apart", {line(debit, 100.00), line(credit, 99.99)}, 100.00, 99.99, false},
        {"three lines", {line(debit, 100), line(debit, 10), line(credit, 110)}, 110, 110, true},
        {"debits only", {line(debit, 5)}, 5, 0, false},
    };
    for (const auto& c : cases) {
        JournalEntry entry = entryOf(c.postings);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so these two checks alone would
        // not prove that the totals are rounded; the exact comparison after the loop does.
        EXPECT_DOUBLE_EQ(entry.totalDebits, c.debits) << c.name;
        EXPECT_DOUBLE_EQ(entry.totalCredits, c.credits) << c.name;
        EXPECT_EQ(entry.isBalanced, c.balanced) << c.name;
        // Constructing an entry leaves both chain hashes empty. They are plain fields that are
        // filled in afterwards.
        EXPECT_FALSE(entry.prevHash.has_value());
        EXPECT_FALSE(entry.hash.has_value());
    }
    // The rounded totals compare exactly, although 0.1 + 0.2 != 0.3 in binary.
    JournalEntry entry = entryOf({line(debit, 0.1), line(debit, 0.2), line(credit, 0.3)});
    // Summed without rounding, the debits would be 0.30000000000000004 and differ from the
    // credits' 0.3.
    EXPECT_EQ(entry.totalDebits, entry.totalCredits);
}

TEST(JournalEntry, ConstructorsReplaceChainSeparatorsWithSpaces) {
    // The literals are split because a hex escape takes in as many hex digits as follow it:
    // written in one piece, \x1F would swallow the "Ba" of "Bank", just as \x1E would swallow
    // "2025" in the memo below.
    JournalPosting posting(Uuid::random(), "1010",
                           "Cash\x1E&\x1F"
                           "Bank",
                           debit, 1, "AUD");
    EXPECT_EQ(posting.accountName(), "Cash & Bank");
    JournalEntry entry(Uuid::random(), std::nullopt, std::nullopt, Date{},
                       "Rent\x1F"
                       "March\x1E"
                       "2025",
                       {posting}, std::nullopt, false);
    EXPECT_EQ(entry.memo, "Rent March 2025");

    // Decoding keeps texts as stored; the chain hashes exactly what was stored.
    auto encoded = json::encode(entry);
    // The separators are put into the JSON rather than passed to a constructor, which would
    // replace them before they could be stored.
    ASSERT_TRUE(encoded.ok());
    (*encoded)["memo"] =
        "A\x1E"
        "B";
    (*encoded)["postings"][0]["accountName"] =
        "C\x1F"
        "D";
    auto decoded = json::decode<JournalEntry>(*encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    // Were the decoder to go through the same replacement as the constructors, this would read "A
    // B", and a hash taken over the stored text would no longer match.
    EXPECT_EQ(decoded->memo,
              "A\x1E"
              "B");
    EXPECT_EQ(decoded->postings[0].accountName(),
              "C\x1F"
              "D");
}

TEST(JournalEntryCoding, RoundTripsEveryFieldWithHashesAsBase64) {
    // All optional fields are set and the date has a fraction of a second, so a field dropped or
    // shortened on the way shows up in the final comparison.
    JournalEntry entry(Uuid::random(), Uuid::random(), Uuid::random(), Date::fromReferenceSeconds(123456.789),
                       "Reversal", {line(credit, 100, "6020"), line(debit, 100, "1010")}, Uuid::random(), true);
    entry.prevHash = std::vector<std::uint8_t>(32, 0x00);
    entry.hash = std::vector<std::uint8_t>{0xFF, 0x00, 0x10};

    auto encoded = json::encode(entry);
    ASSERT_TRUE(encoded.ok()) << encoded.error().description();
    std::vector<std::string> keys;
    for (auto it = encoded->begin(); it != encoded->end(); ++it) keys.push_back(it.key());
    // The keys are compared in the order they are met, and that order is not alphabetical, so the
    // JSON type has to keep insertion order. Adding, renaming or moving a field changes the stored
    // form and fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "transactionId", "invoiceId", "date", "memo", "postings",
                                              "isBalanced", "totalDebits", "totalCredits", "reversesEntryId",
                                              "isReversal", "prevHash", "hash"}));
    // FF 00 10 splits into the six-bit groups 63, 48, 0 and 16, which are "/", "w", "A" and "Q".
    // The slash shows that the standard Base64 alphabet is used, not the URL-safe one, which would
    // write an underscore.
    EXPECT_EQ((*encoded)["hash"], "/wAQ");
    // The credit line was given first and must stay first: postings are written in their own
    // order, not debits before credits.
    EXPECT_EQ((*encoded)["postings"][0]["direction"], "credit");
    EXPECT_EQ((*encoded)["postings"][0]["currencyCode"], "AUD");

    auto decoded = json::decode<JournalEntry>(*encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(*decoded, entry);

    // Absent optionals are left out.
    auto plain = json::encode(entryOf({}));
    ASSERT_TRUE(plain.ok());
    // Tests for the key itself, since a key written with null would also be a change of the stored
    // form.
    for (const char* key : {"transactionId", "invoiceId", "reversesEntryId", "prevHash", "hash"})
        EXPECT_FALSE(plain->contains(key)) << key;
}

TEST(JournalEntryCoding, PostingTextsOfAnyLengthAreWrittenAndReadExactly) {
    // Stored books may hold account and currency codes far longer than usual, and names with
    // escapes and non-ASCII text; each must come back byte for byte, in the same document as ever.
    const JournalPosting posting(*Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                                 "1010-OPERATING-ACCOUNT-MAIN-BRANCH", "Caf\xC3\xA9 \"Bank\"\tfees", credit, 1234.5,
                                 "AUD-SETTLEMENT-CURRENCY");
    // The middle part is an ordinary literal because a raw string would not turn \xC3\xA9 into
    // bytes. The expected text holds those two bytes unescaped, while the quotes and the tab are
    // escaped.
    const std::string expected =
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","accountId":"1010-OPERATING-ACCOUNT-MAIN-BRANCH",)"
        "\"accountName\":\"Caf\xC3\xA9 \\\"Bank\\\"\\tfees\",\"direction\":\"credit\",\"amount\":1234.5,"
        R"("currencyCode":"AUD-SETTLEMENT-CURRENCY"})";
    auto encoded = json::encode(posting);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded->dump(), expected);

    auto decoded = json::decodeText<JournalPosting>(expected);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(*decoded, posting);
    // The texts are also read one by one, so the test does not depend on the equality operator
    // comparing each of them.
    EXPECT_EQ(decoded->accountId(), "1010-OPERATING-ACCOUNT-MAIN-BRANCH");
    EXPECT_EQ(decoded->currencyCode(), "AUD-SETTLEMENT-CURRENCY");
    EXPECT_EQ(decoded->accountName(), "Caf\xC3\xA9 \"Bank\"\tfees");
    const auto direct = json::decodeTextDirectly<JournalPosting>(expected);
    // This route returns an optional and may therefore give no result; for this text, with its
    // escapes and long codes, it has to give one, equal to what decodeText gives.
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(*direct, posting);

    // A line written before currencies were recorded reads as AUD.
    auto legacy = json::decodeText<JournalPosting>(
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","accountId":"1010","accountName":"Cash",)"
        R"("direction":"debit","amount":5})");
    ASSERT_TRUE(legacy.ok()) << legacy.error().description();
    EXPECT_EQ(legacy->currencyCode(), "AUD");
}

TEST(JournalEntryCoding, KeepsStoredTotalsAndBalanceAsWritten) {
    JournalEntry balanced = entryOf({line(debit, 50), line(credit, 50)});
    Json stored = *json::encode(balanced);
    // Both edits contradict the postings, which would give a balance and debits of 50. A decoder
    // that worked them out again would return true and 50 and fail below.
    stored["isBalanced"] = false;
    stored["totalDebits"] = 7.0;
    auto decoded = json::decode<JournalEntry>(stored);
    ASSERT_TRUE(decoded.ok());
    EXPECT_FALSE(decoded->isBalanced);
    EXPECT_EQ(decoded->totalDebits, 7.0);

    JournalEntry unbalanced = entryOf({line(debit, 50), line(credit, 40)});
    stored = *json::encode(unbalanced);
    stored["isBalanced"] = true;
    stored["postings"][0]["amount"] = 10.004;  // a stored amount is not rounded
    decoded = json::decode<JournalEntry>(stored);
    ASSERT_TRUE(decoded.ok());
    EXPECT_TRUE(decoded->isBalanced);
    // Passed to the constructor, 10.004 would have become 10.0. Exact equality is right here
    // because nothing may be computed on the way.
    EXPECT_EQ(decoded->postings[0].amount, 10.004);
}

TEST(JournalEntryCoding, BadInputFailsNamingTheKeyPath) {
    // Sets all the optional fields, so that each key listed as optional below is present in the
    // document to begin with.
    JournalEntry linked(Uuid::random(), Uuid::random(), Uuid::random(), Date::fromReferenceSeconds(1000), "Memo",
                        {line(debit, 1), line(credit, 1)}, Uuid::random(), true);
    linked.prevHash = std::vector<std::uint8_t>(32, 1);
    linked.hash = std::vector<std::uint8_t>(32, 2);
    // The currency code is listed as optional because a missing one reads as AUD, whereas a
    // posting without its id, account, direction or amount is refused. The wrong values include
    // near misses: a number given as text, text that is not Base64, and "Debit", which differs
    // from the accepted "debit" only in its capital.
    testing::expectRecordCoding<JournalEntry>(
        *json::encode(linked), {.required = {"id", "date", "memo", "postings", "isBalanced", "totalDebits",
                                             "totalCredits", "isReversal", "postings[0].id", "postings[0].accountId",
                                             "postings[0].accountName", "postings[0].direction", "postings[1].amount"},
                                .optional = {"transactionId", "invoiceId", "reversesEntryId", "prevHash", "hash",
                                             "postings[0].currencyCode", "postings[1].currencyCode"},
                                .wrong = {{"totalCredits", "12"},
                                          {"hash", "%%%"},
                                          {"postings[0].direction", "Debit"},
                                          {"postings[0].currencyCode", 36}}});

    // What the absent keys read as.
    const Json good = *json::encode(entryOf({line(debit, 1), line(credit, 1)}));
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> absent{
        {"null optionals",
         [](Json& j) {
             j["transactionId"] = nullptr;
             j["hash"] = nullptr;
         }},
        {"posting currency missing", [](Json& j) { j["postings"][0].erase("currencyCode"); }},
        {"posting currency null", [](Json& j) { j["postings"][1]["currencyCode"] = nullptr; }},
    };
    for (const auto& [name, change] : absent) {
        // A new copy for each case keeps one change from leaking into the next.
        Json input = good;
        change(input);
        auto decoded = json::decode<JournalEntry>(input);
        ASSERT_TRUE(decoded.ok()) << name << ": " << decoded.error().description();
        EXPECT_FALSE(decoded->transactionId.has_value()) << name;
        // Both postings are checked although each case alters at most one; the other still carries
        // its written AUD.
        for (const auto& posting : decoded->postings) EXPECT_EQ(posting.currencyCode(), "AUD") << name;
    }
}

TEST(JournalEntryCoding, NonFiniteAmountsAreRefusedAtEncoding) {
    // Rounding leaves infinity as it is, so the entry can be built. JSON has no number for it, so
    // encoding is where it must fail.
    JournalEntry entry = entryOf({line(debit, std::numeric_limits<double>::infinity()), line(credit, 1)});
    auto encoded = json::encode(entry);
    ASSERT_FALSE(encoded.ok());
    // The path starts at the type name and counts postings from zero, which leads straight to the
    // offending line.
    EXPECT_EQ(encoded.error().path, "JournalEntry.postings[0].amount");
}

TEST(JournalEntryEquality, ComparesEveryFieldIncludingHashes) {
    JournalEntry a = entryOf({line(debit, 1), line(credit, 1)});
    // A copy keeps the random ids. A second call to entryOf would differ in those and prove
    // nothing about the hashes.
    JournalEntry b = a;
    EXPECT_EQ(a, b);
    b.hash = std::vector<std::uint8_t>{1};
    EXPECT_NE(a, b);
    a.hash = std::vector<std::uint8_t>{1};
    EXPECT_EQ(a, b);
    // setTexts takes all three texts together, so the account id and name are handed back
    // unchanged and the currency alone differs.
    b.postings[1].setTexts(b.postings[1].accountId(), b.postings[1].accountName(), "NZD");
    EXPECT_NE(a, b);
}

// ---- Whether the journal can take an entry --------------------------------------------------------

TEST(JournalEntryValidity, RefusesLinesUnderOneCentAndUnbalancedCents) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<JournalPosting> postings;
        std::optional<JournalEntryError> error;
        const char* text;
    };
    const std::vector<Case> cases{
        {"balanced three lines", {line(debit, 100), line(debit, 10), line(credit, 110)}, std::nullopt, ""},
        {"no postings", {}, std::nullopt, ""},
        {"0.1 + 0.2 against 0.3", {line(debit, 0.1), line(debit, 0.2), line(credit, 0.3)}, std::nullopt, ""},
        {"one cent lines", {line(debit, 0.01), line(credit, 0.01)}, std::nullopt, ""},
        {"zero lines",
         {line(debit, 0), line(credit, 0)},
         JournalEntryError{.problem = JournalEntryProblem::amountBelowOneCent, .postingIndex = 0, .cents = 0},
         "Journal line 1 is 0 cents. Every line must be at least 1 cent."},
        {"a negative line that still balances",
         {line(debit, -3), line(debit, 8), line(credit, 5)},
         JournalEntryError{.problem = JournalEntryProblem::amountBelowOneCent, .postingIndex = 0, .cents = -300},
         "Journal line 1 is -300 cents. Every line must be at least 1 cent."},
        {"unbalanced by one cent",
         {line(debit, 100.00), line(credit, 99.99)},
         JournalEntryError{.problem = JournalEntryProblem::unbalanced, .debitsCents = 10000, .creditsCents = 9999},
         "Debits (10000 cents) do not equal Credits (9999 cents)."},
        {"not a number",
         {line(debit, 1), line(credit, nan)},
         JournalEntryError{.problem = JournalEntryProblem::unusableAmount, .postingIndex = 1},
         "Journal line 2 has an amount that is not a number or is too large."},
        {"too large for cents",
         {line(debit, 1e300), line(credit, 1e300)},
         JournalEntryError{.problem = JournalEntryProblem::unusableAmount, .postingIndex = 0},
         "Journal line 1 has an amount that is not a number or is too large."},
    };
    for (const auto& c : cases) {
        auto valid = entryOf(c.postings).validate();
        if (!c.error) {
            // The streamed text is evaluated only when the expectation fails, so error() is not
            // called on a valid result.
            EXPECT_TRUE(valid.ok()) << c.name << ": " << description(valid.error());
            continue;
        }
        ASSERT_FALSE(valid.ok()) << c.name;
        // Compares the whole error, so fields a case leaves out must keep their defaults; an
        // unbalanced entry, for example, names no posting.
        EXPECT_EQ(valid.error(), *c.error) << c.name;
        EXPECT_EQ(description(valid.error()), c.text) << c.name;
    }
}

TEST(JournalEntryValidity, WorksFromThePostingsNotTheStoredFlag) {
    // A decoded posting under half a cent was never rounded; it is still refused.
    Json stored = *json::encode(entryOf({line(debit, 1), line(credit, 1)}));
    stored["postings"][0]["amount"] = 0.004;
    stored["postings"][1]["amount"] = 0.004;
    auto tiny = json::decode<JournalEntry>(stored);
    ASSERT_TRUE(tiny.ok());
    EXPECT_TRUE(tiny->isBalanced);
    ASSERT_FALSE(tiny->validate().ok());
    // 0.004 is 0.4 of a cent and rounds to 0 cents, under the minimum of one, even though both
    // sides agree.
    EXPECT_EQ(tiny->validate().error().problem, JournalEntryProblem::amountBelowOneCent);

    // A stored flag claiming balance does not make unequal postings acceptable.
    stored = *json::encode(entryOf({line(debit, 10), line(credit, 9.99)}));
    stored["isBalanced"] = true;
    auto claimed = json::decode<JournalEntry>(stored);
    ASSERT_TRUE(claimed.ok());
    ASSERT_FALSE(claimed->validate().ok());
    EXPECT_EQ(claimed->validate().error().problem, JournalEntryProblem::unbalanced);

    // Half a cent and more rounds up to a storable cent on both sides.
    stored = *json::encode(entryOf({line(debit, 1), line(credit, 1)}));
    stored["postings"][0]["amount"] = 0.005;
    stored["postings"][1]["amount"] = 0.01;
    auto halfCent = json::decode<JournalEntry>(stored);
    ASSERT_TRUE(halfCent.ok());
    // 0.005 is half a cent and rounds to 1, equal to the 1 cent on the other side, so the entry
    // passes although the stored amounts differ.
    EXPECT_TRUE(halfCent->validate().ok());
}

TEST(JournalEntryValidity, RefusesTotalsThatOverflowWholeCents) {
    // Each line is the largest exact cent count; enough of them overflow a 64-bit sum.
    std::vector<JournalPosting> postings(1100, line(debit, 90071992547409.91));
    // Each line is 9007199254740991 cents, or 2^53 - 1. 1024 of them still fit in a signed 64-bit
    // sum and 1025 do not, so 1100 go past the limit. With no credits the entry is unbalanced too,
    // but the overflow is what must be reported.
    auto valid = entryOf(postings).validate();
    ASSERT_FALSE(valid.ok());
    EXPECT_EQ(valid.error().problem, JournalEntryProblem::totalsOutOfRange);
    EXPECT_EQ(description(valid.error()), "The journal entry's totals are too large to add up.");
}

}  // namespace
}  // namespace vorstel
