/*
 * Checks the seven Transaction fields that are kept together in the sparse block rare and reached
 * through setters and getters. They must behave, and be stored, as if each were an ordinary
 * optional member. The table kRareFields describes each field once, with functions to set, clear
 * and check it and the JSON it adds, and two tests loop over it. Text is made by writtenBoth and
 * read by readBoth, which run both writers or both readers and compare them, so a difference
 * between the two shows up in whichever test meets it.
 */
#include "model/Transaction.h"

#include "kit/JsonCoding.h"
#include "kit/JsonCodingText.h"
#include "kit/TextFieldWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {
namespace {

Uuid rareId(const char* text) { return *Uuid::parse(text); }
Date rareMoment(double seconds) { return Date::fromReferenceSeconds(seconds); }

// The baseline, with none of the seven set. Its id and date are fixed, so its written text can be
// compared with a literal.
Transaction plainEntry() {
    return Transaction(rareId("6F9619FF-8B86-D011-B42D-00C04FC964FF"), "Officeworks", 45.5, TransactionType::expense,
                       "Supplies", rareMoment(700000000));
}

// What `plainEntry()` is written as.
constexpr std::string_view kPlainEntryText =
    R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"Officeworks","amount":45.5,"type":"expense",)"
    R"("category":"Supplies","date":700000000.0,"isTaxDeductible":false,"source":"Manual","taxInclusive":true,)"
    R"("isCorrected":false,"isDeleted":false,"currencyCode":""})";

std::vector<TransactionEditRecord> twoEdits() {
    // One edit lacks a reason and the other has one, so the list covers an inner optional both
    // left out and written. The whole number 40 is written as 40.0.
    return {{rareId("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"), rareMoment(700001800), 39.5, 40, std::nullopt},
            {rareId("3F2504E0-4F89-11D3-9A0C-0305E82C3301"), rareMoment(700002700), 40, 45.5,
             std::string("Price correction")}};
}

std::vector<BillSplitMember> twoShares() {
    // The first share is settled and has a date, the second is unsettled and has none, so
    // settledAt appears in just one of the two written objects.
    return {{rareId("16FD2706-8BAA-433B-82EB-8C7FAD1FE18A"), "Sam", 22.75, true, rareMoment(700090000)},
            {rareId("886313E1-3B8A-5372-9B90-0C9AEE199E5D"), "Ana", 22.75, false, std::nullopt}};
}

// Every member set, the seven rarely set ones among the others.
Transaction entryWithEverything() {
    Transaction t(rareId("6F9619FF-8B86-D011-B42D-00C04FC964FF"), "Officeworks", 45.5, TransactionType::expense,
                  "Supplies", rareMoment(700000000), true, std::string("toner"));
    t.documentAttachmentUrl = std::string("file:///receipts/a.jpg");
    t.currencyCode = std::string("NZD");
    // The calls to setters store into the sparse block; currencyCode, paymentSource and usageMode
    // are ordinary members and are assigned directly.
    t.setCorrectedFromTransactionId(rareId("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    t.setReviewedAt(rareMoment(700003600));
    t.paymentSource = PaymentSource::card;
    t.setPreviousAmount(40.0);
    t.setOriginalAmount(39.5);
    t.setEditHistory(twoEdits());
    t.setReversalJournalEntryId(rareId("A8098C1A-F86E-11DA-BD1A-00112444BE1E"));
    t.setSplitMembers(twoShares());
    t.usageMode = AppUsageMode::personal;
    return t;
}

// The text written for `entryWithEverything()` while each of the seven was a member of its own: the stored
// form they must keep, key for key and byte for byte.
constexpr std::string_view kEverythingText =
    R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"Officeworks","amount":45.5,"type":"expense",)"
    R"("category":"Supplies","date":700000000.0,"isTaxDeductible":true,"notes":"toner","source":"Manual",)"
    R"("taxInclusive":true,"isCorrected":false,"correctedFromTransactionId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
    R"("documentAttachmentUrl":"file:///receipts/a.jpg","reviewedAt":700003600.0,"paymentSource":"Card",)"
    R"("previousAmount":40.0,"originalAmount":39.5,"editHistory":[{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427",)"
    R"("timestamp":700001800.0,"previousAmount":39.5,"newAmount":40.0},{"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301",)"
    R"("timestamp":700002700.0,"previousAmount":40.0,"newAmount":45.5,"reason":"Price correction"}],)"
    R"("isDeleted":false,"reversalJournalEntryId":"A8098C1A-F86E-11DA-BD1A-00112444BE1E","currencyCode":"NZD",)"
    R"("splitMembers":[{"id":"16FD2706-8BAA-433B-82EB-8C7FAD1FE18A","name":"Sam","shareAmount":22.75,)"
    R"("isSettled":true,"settledAt":700090000.0},{"id":"886313E1-3B8A-5372-9B90-0C9AEE199E5D","name":"Ana",)"
    R"("shareAmount":22.75,"isSettled":false}],"usageMode":"Personal & Daily Life"})";

// Both writers' text for a transaction, which must agree.
std::string writtenBoth(const Transaction& t) {
    auto tree = json::encode(t);
    auto text = json::writeRecord(t);
    // The marker matches none of the expected literals, so a failed encode shows up in the
    // caller's comparison. ASSERT macros are no option here, because they work only in functions
    // that return void.
    if (!tree.ok() || !text.ok()) return "(does not encode)";
    EXPECT_EQ(*text, tree->dump()) << "the two writers differ";
    return *text;
}

// Reads `text` through both readers, which must agree, and gives what they read.
std::optional<Transaction> readBoth(std::string_view text) {
    auto tree = json::decodeText<Transaction>(text);
    auto direct = json::decodeTextDirectly<Transaction>(text);
    if (!tree.ok() || !direct) {
        // ADD_FAILURE records the failure but does not leave the function, hence the explicit
        // return. Callers must check the optional before they use it.
        ADD_FAILURE() << "does not read: " << text;
        return std::nullopt;
    }
    EXPECT_TRUE(*direct == *tree) << "the two readers differ";
    // The move has to come after the comparison, because it may empty the tree's transaction.
    return std::move(*tree);
}

// Each of the seven: how to set and clear it alone, whether it holds a value, and the member it
// adds to kPlainEntryText after the member `after`.
struct RareField {
    std::string_view name;
    void (*set)(Transaction&);
    void (*clear)(Transaction&);
    // Compares with the exact value that set stores, so it is false both for an absent field and
    // for one with a different value.
    bool (*holds)(const Transaction&);
    std::string_view after;
    std::string_view member;
};

// Five fields name isCorrected as their anchor although the full text has other keys between them.
// With only one set, those other keys are absent, so each lands directly between isCorrected and
// isDeleted. previousAmount is set to 0.0, which shows that zero is kept as a value and not taken
// for absent.
const RareField kRareFields[] = {
    {"editHistory", [](Transaction& t) { t.setEditHistory(twoEdits()); },
     [](Transaction& t) { t.setEditHistory(std::nullopt); },
     [](const Transaction& t) { return t.editHistory() == twoEdits(); }, R"("isCorrected":false)",
     R"("editHistory":[{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","timestamp":700001800.0,"previousAmount":39.5,)"
     R"("newAmount":40.0},{"id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301","timestamp":700002700.0,)"
     R"("previousAmount":40.0,"newAmount":45.5,"reason":"Price correction"}])"},
    {"splitMembers", [](Transaction& t) { t.setSplitMembers(twoShares()); },
     [](Transaction& t) { t.setSplitMembers(std::nullopt); },
     [](const Transaction& t) { return t.splitMembers() == twoShares(); }, R"("currencyCode":"")",
     R"("splitMembers":[{"id":"16FD2706-8BAA-433B-82EB-8C7FAD1FE18A","name":"Sam","shareAmount":22.75,)"
     R"("isSettled":true,"settledAt":700090000.0},{"id":"886313E1-3B8A-5372-9B90-0C9AEE199E5D","name":"Ana",)"
     R"("shareAmount":22.75,"isSettled":false}])"},
    {"previousAmount", [](Transaction& t) { t.setPreviousAmount(0.0); },
     [](Transaction& t) { t.setPreviousAmount(std::nullopt); },
     [](const Transaction& t) { return t.previousAmount() == 0.0; }, R"("isCorrected":false)",
     R"("previousAmount":0.0)"},
    {"originalAmount", [](Transaction& t) { t.setOriginalAmount(-12.25); },
     [](Transaction& t) { t.setOriginalAmount(std::nullopt); },
     [](const Transaction& t) { return t.originalAmount() == -12.25; }, R"("isCorrected":false)",
     R"("originalAmount":-12.25)"},
    {"reviewedAt", [](Transaction& t) { t.setReviewedAt(rareMoment(700003600)); },
     [](Transaction& t) { t.setReviewedAt(std::nullopt); },
     [](const Transaction& t) { return t.reviewedAt() == rareMoment(700003600); }, R"("isCorrected":false)",
     R"("reviewedAt":700003600.0)"},
    {"correctedFromTransactionId",
     [](Transaction& t) { t.setCorrectedFromTransactionId(rareId("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")); },
     [](Transaction& t) { t.setCorrectedFromTransactionId(std::nullopt); },
     [](const Transaction& t) {
         return t.correctedFromTransactionId() == rareId("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
     },
     R"("isCorrected":false)", R"("correctedFromTransactionId":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F")"},
    {"reversalJournalEntryId",
     [](Transaction& t) { t.setReversalJournalEntryId(rareId("A8098C1A-F86E-11DA-BD1A-00112444BE1E")); },
     [](Transaction& t) { t.setReversalJournalEntryId(std::nullopt); },
     [](const Transaction& t) { return t.reversalJournalEntryId() == rareId("A8098C1A-F86E-11DA-BD1A-00112444BE1E"); },
     R"("isDeleted":false)", R"("reversalJournalEntryId":"A8098C1A-F86E-11DA-BD1A-00112444BE1E")"},
};

TEST(TransactionRareFields, EachSetAloneReadsBackAndIsWrittenInItsPlace) {
    ASSERT_EQ(writtenBoth(plainEntry()), kPlainEntryText);
    for (const RareField& field : kRareFields) {
        SCOPED_TRACE(field.name);
        Transaction t = plainEntry();
        field.set(t);
        EXPECT_TRUE(field.holds(t));
        // This sees a stray field only if it has that field's own table value; any other stray
        // value would add a key and so fail the text comparison below.
        for (const RareField& other : kRareFields) {
            if (other.name != field.name) {
                EXPECT_FALSE(other.holds(t)) << other.name << " was set too";
            }
        }
        EXPECT_NE(t, plainEntry());

        std::string expected(kPlainEntryText);
        const auto anchor = expected.find(field.after);
        ASSERT_NE(anchor, std::string::npos);
        // For reviewedAt this turns "isCorrected":false,"isDeleted":false into
        // "isCorrected":false,"reviewedAt":700003600.0,"isDeleted":false. The comma goes in front
        // of the new member, because the one after the anchor still separates it from the next
        // key; after currencyCode, the last key, none is needed.
        expected.insert(anchor + field.after.size(), "," + std::string(field.member));
        const std::string text = writtenBoth(t);
        EXPECT_EQ(text, expected);
        const auto back = readBoth(text);
        ASSERT_TRUE(back);
        EXPECT_TRUE(field.holds(*back));
        EXPECT_EQ(*back, t);
    }
}

TEST(TransactionRareFields, ClearedIsTheSameAsNeverSet) {
    for (const RareField& field : kRareFields) {
        SCOPED_TRACE(field.name);
        Transaction t = plainEntry();
        field.set(t);
        field.clear(t);
        EXPECT_FALSE(field.holds(t));
        // The check above shows only that the value is gone. This one shows that no block stays
        // behind, which a transaction without rare values should not have.
        EXPECT_TRUE(t.rare.empty()) << "the last one cleared lets the block go";
        EXPECT_EQ(t, plainEntry());
        EXPECT_EQ(writtenBoth(t), kPlainEntryText);
        // Clearing what was never set makes no block either.
        Transaction untouched = plainEntry();
        field.clear(untouched);
        EXPECT_TRUE(untouched.rare.empty());
    }

    // With every one set, clearing all but one keeps that one; clearing it too leaves a plain entry.
    for (const RareField& kept : kRareFields) {
        SCOPED_TRACE(kept.name);
        Transaction t = plainEntry();
        for (const RareField& field : kRareFields) field.set(t);
        for (const RareField& field : kRareFields) {
            if (field.name != kept.name) field.clear(t);
        }
        EXPECT_TRUE(kept.holds(t));
        EXPECT_FALSE(t.rare.empty());
        // A transaction that once had all seven set must equal one that only ever had this field
        // set, in value and in written text, so the cleared fields may leave no trace.
        Transaction alone = plainEntry();
        kept.set(alone);
        EXPECT_EQ(t, alone);
        EXPECT_EQ(writtenBoth(t), writtenBoth(alone));
        kept.clear(t);
        EXPECT_TRUE(t.rare.empty());
        EXPECT_EQ(t, plainEntry());
    }
}

TEST(TransactionRareFields, EqualityComparesTheValues) {
    Transaction a = plainEntry();
    Transaction b = plainEntry();
    // Both have the same field set and differ only in its value, so equality must compare contents
    // and not just which fields are present.
    a.setReviewedAt(rareMoment(1));
    b.setReviewedAt(rareMoment(2));
    EXPECT_NE(a, b);
    b.setReviewedAt(rareMoment(1));
    EXPECT_EQ(a, b);
    // The same value reached by different paths.
    b.setPreviousAmount(3.0);
    b.setPreviousAmount(std::nullopt);
    EXPECT_EQ(a, b);
    // Two empty sparse records, one of which once held a value.
    SparseRecord<TransactionRareFields> emptied;
    // Works on the sparse record directly: set takes a pointer to the member and an optional, and
    // an optional without a value clears that member.
    emptied.set(&TransactionRareFields::previousAmount, std::optional<double>(1.0));
    emptied.set(&TransactionRareFields::previousAmount, std::optional<double>());
    EXPECT_TRUE(emptied == SparseRecord<TransactionRareFields>());
}

TEST(TransactionRareFields, EverythingKeepsItsStoredFormByteForByte) {
    const Transaction t = entryWithEverything();
    EXPECT_EQ(writtenBoth(t), kEverythingText);
    const auto back = readBoth(kEverythingText);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, t);
    EXPECT_EQ(writtenBoth(*back), kEverythingText);

    // A null key reads as absent, and makes no block.
    const auto nulls = readBoth(R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","title":"Officeworks","amount":45.5,)"
                                R"("type":"expense","category":"Supplies","date":700000000.0,"reviewedAt":null,)"
                                R"("editHistory":null,"splitMembers":null,"currencyCode":""})");
    ASSERT_TRUE(nulls);
    EXPECT_TRUE(nulls->rare.empty());
    EXPECT_EQ(*nulls, plainEntry());
}

TEST(TransactionRareFields, ACopyHoldsItsOwn) {
    const Transaction original = entryWithEverything();
    Transaction copy = original;
    EXPECT_EQ(copy, original);
    // Takes the list out by value, edits it and puts it back through the setter. The checks on
    // original would fail if the two transactions shared a block that the setters changed in
    // place.
    std::vector<BillSplitMember> shares = *copy.splitMembers();
    shares[0].isSettled = false;
    copy.setSplitMembers(shares);
    copy.setReviewedAt(std::nullopt);
    EXPECT_TRUE((*original.splitMembers())[0].isSettled);
    EXPECT_EQ(original.reviewedAt(), rareMoment(700003600));
    EXPECT_EQ(writtenBoth(original), kEverythingText);

    Transaction assigned = plainEntry();
    // Assignment to an existing object is a separate operation from copy construction, and it too
    // has to give the target its own data, or clearing the history here would clear it in
    // original.
    assigned = original;
    assigned.setEditHistory(std::nullopt);
    EXPECT_EQ(original.editHistory(), twoEdits());
}

}  // namespace
}  // namespace vorstel
