/*
 * Checks that a book survives being written to JSON text and read back, and that unreadable input
 * is refused with an error naming the place. populatedSnapshot() builds the common sample; tests
 * encode it, often alter the JSON tree or the raw text, then decode the result with a fixed
 * current time. The LargeSnapshot tests add 3000 transactions and use readWhole() as the
 * reference, which decode() must match in value or in error text. Edits to raw text rely on the
 * compact form that encoding and dump() give, because they search for exact byte sequences.
 */
#include "ledger/LedgerSnapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace vorstel {
namespace {

using ::testing::HasSubstr;

// Handed to decode() as the current time. It lies about 128 days after kSnapshotWhen, so a date
// filled in while decoding can't pass for one read from the document.
const Date kSnapshotNow = Date::fromReferenceSeconds(800000000.0);
// Times with fractions that a millisecond text form would lose.
const Date kSnapshotWhen = Date::fromReferenceSeconds(788918400.123456789);

Uuid snapshotId(int n) { return *Uuid::parse("00000000-0000-4000-8000-" + std::string(11, '0') + std::to_string(n)); }

// One record of every kind, with enough fields set that a lost or mangled field shows.
LedgerSnapshot populatedSnapshot() {
    // Tests rely on positions in this sample: two transactions at index 0 and 1, and one person
    // and one financial account at index 0. Adding or moving records shifts the paths expected in
    // error texts, such as transactions[2].type for a transaction appended as the third.
    LedgerSnapshot s;
    s.transactions.emplace_back(snapshotId(1), "Coffee beans", 42.5, TransactionType::expense, "Supplies",
                                kSnapshotWhen, true, std::string("bulk"));
    s.transactions.back().currencyCode = "NZD";
    s.transactions.emplace_back(snapshotId(2), "Sale", 100, TransactionType::income, "Sales",
                                kSnapshotWhen.addingSeconds(1));

    RecurringItem rent;
    rent.id = snapshotId(3);
    rent.name = "Rent";
    // With three decimals, rounding to cents anywhere on the way through JSON would give 1200.33
    // and break equality.
    rent.amount = 1200.333;
    rent.category = "Rent";
    rent.dueDate = kSnapshotWhen;
    s.recurringItems.push_back(rent);

    Invoice invoice;
    invoice.id = snapshotId(4);
    invoice.number = "INV-001";
    invoice.clientName = "Acme";
    invoice.total = 330;
    invoice.taxRate = 0.1;
    invoice.issueDate = kSnapshotWhen;
    // Fourteen days after the issue date, so that swapping the two date keys would show.
    invoice.dueDate = kSnapshotWhen.addingSeconds(86400 * 14);
    invoice.status = InvoiceStatus::sent;
    s.invoices.push_back(invoice);

    Bill bill;
    bill.id = snapshotId(5);
    bill.supplier = "Paper Co";
    bill.issueDate = kSnapshotWhen;
    bill.dueDate = kSnapshotWhen.addingSeconds(86400);
    bill.lines.push_back(BillLine{});
    bill.lines.back().id = snapshotId(6);
    bill.lines.back().quantity = 2;
    bill.lines.back().unitPrice = 9.95;
    s.bills.push_back(bill);

    Person person;
    person.id = snapshotId(7);
    person.displayName = "Ada";
    person.roles = {PersonRole::customer, PersonRole::supplier};
    // The zero byte would cut the data short if it were handled as C text, and 250 and 255 can't
    // occur in UTF-8, so the bytes only come back equal if they are encoded as binary.
    person.avatarData = std::vector<std::uint8_t>{0, 1, 2, 250, 255};
    person.createdAt = kSnapshotWhen;
    person.updatedAt = kSnapshotWhen;
    s.people.push_back(person);

    FinancialAccount account;
    account.id = snapshotId(8);
    account.name = "Everyday";
    account.balance = 1234.56;
    account.currency = "AUD";
    account.lastSyncedAt = kSnapshotWhen;
    s.financialAccounts.push_back(account);

    ReconciliationItem line;
    line.id = snapshotId(9);
    line.financialAccountId = snapshotId(8);
    line.date = kSnapshotWhen;
    line.amount = 12.34;
    line.state = ReconciliationState::suggestedMatch;
    line.matchConfidence = 0.87;
    s.reconciliationItems.push_back(line);

    StockItem item;
    item.id = snapshotId(10);
    item.name = "Mug";
    item.quantityOnHand = 3.5;
    item.createdAt = kSnapshotWhen;
    item.updatedAt = kSnapshotWhen;
    s.stockItems.push_back(item);

    StockMovement movement;
    movement.id = snapshotId(11);
    movement.itemId = snapshotId(10);
    movement.quantityDelta = -1;
    movement.date = kSnapshotWhen;
    s.stockMovements.push_back(movement);

    PurchaseOrder order;
    order.id = snapshotId(12);
    order.poNumber = "PO-7";
    order.orderDate = kSnapshotWhen;
    s.purchaseOrders.push_back(order);

    StocktakeRecord stocktake;
    stocktake.id = snapshotId(13);
    stocktake.date = kSnapshotWhen;
    stocktake.totalVarianceValue = -4.5;
    s.stocktakeRecords.push_back(stocktake);

    Appointment appointment;
    appointment.id = snapshotId(14);
    appointment.title = "Consult";
    appointment.date = kSnapshotWhen;
    appointment.durationMinutes = 45;
    appointment.createdAt = kSnapshotWhen;
    appointment.updatedAt = kSnapshotWhen;
    s.appointments.push_back(appointment);

    Business business;
    business.id = snapshotId(15);
    business.name = "Vorstel Cafe";
    business.categoryBudgets = {{"rent", 1500}};
    business.createdAt = kSnapshotWhen;
    // A single optional record rather than a list. A fresh LedgerSnapshot leaves it unset, and the
    // writing tests cover both states.
    s.currentBusiness = business;

    s.extras.lockedThrough = kSnapshotWhen;
    s.extras.closeLog = std::vector<std::string>{"closed"};
    return s;
}

TEST(LedgerSnapshot, RoundTripGivesBackEqualBookTimesIncluded) {
    const auto original = populatedSnapshot();
    auto bytes = original.encode();
    ASSERT_TRUE(bytes) << bytes.error().description();
    auto decoded = LedgerSnapshot::decode(bytes.value(), kSnapshotNow);
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(decoded.value(), original);
    // Compared once more on the raw seconds, so the check for lost fractions doesn't depend on how
    // Date defines equality.
    EXPECT_EQ(decoded->transactions[0].date.secondsSinceReference, kSnapshotWhen.secondsSinceReference);
}

TEST(LedgerSnapshot, EmptyObjectAndNullKeysReadAsAnEmptyBook) {
    std::string allNull = "{";
    // The twelve lists and currentBusiness get a trailing comma here; extras follows after the
    // loop without one, which keeps the object valid JSON.
    for (const char* key :
         {"transactions", "recurringItems", "invoices", "bills", "people", "financialAccounts", "reconciliationItems",
          "stockItems", "stockMovements", "purchaseOrders", "stocktakeRecords", "appointments", "currentBusiness"})
        allNull += std::string("\"") + key + "\":null,";
    allNull += "\"extras\":null}";
    for (const std::string& document : {std::string("{}"), allNull}) {
        auto decoded = LedgerSnapshot::decode(document, kSnapshotNow);
        ASSERT_TRUE(decoded) << document << ": " << decoded.error().description();
        EXPECT_EQ(decoded.value(), LedgerSnapshot{});
    }
}

TEST(LedgerSnapshot, WritesEveryListAndExtrasButABusinessOnlyWhenThere) {
    LedgerSnapshot empty;
    auto text = empty.encode().value();
    auto parsed = nlohmann::json::parse(text);
    // Twelve lists plus extras make 13. currentBusiness would be the fourteenth, and is left out
    // rather than written as null when there is none.
    EXPECT_EQ(parsed.size(), 13u);
    EXPECT_FALSE(parsed.contains("currentBusiness"));
    EXPECT_EQ(parsed["transactions"], nlohmann::json::array());
    EXPECT_EQ(parsed["extras"]["creditNotes"], nlohmann::json::array());
    EXPECT_FALSE(LedgerSnapshot::decode(text, kSnapshotNow).value().currentBusiness);

    EXPECT_TRUE(nlohmann::json::parse(populatedSnapshot().encode().value()).contains("currentBusiness"));
}

// The document is written record by record, never as one tree; its bytes must be those the tree of
// the whole snapshot gives, which every earlier save wrote.
TEST(LedgerSnapshot, TheDocumentIsWrittenAsTheWholeTreeWouldBe) {
    LedgerSnapshot odd = populatedSnapshot();
    // Covers characters that JSON must escape, a control character without a short escape of its
    // own, and two- and four-byte UTF-8 sequences.
    odd.transactions[0].title = "Quote \" backslash \\ tab \t newline \n bell \x07 caf\xC3\xA9 \xF0\x9F\x8D\xB5";
    // The explicit length of 12 keeps the text after the nul; without it the string would end at
    // "nul ".
    odd.transactions[1].notes = std::string("nul \0 inside", 12);
    // Small enough to be printed with an exponent, so number formatting is compared in that form
    // too.
    odd.transactions[1].amount = 1e-7;
    // Leaves a gap among the members, where a writer that places commas by hand could go wrong.
    odd.currentBusiness.reset();
    odd.extras.closeLog = std::vector<std::string>{};
    for (const LedgerSnapshot& snapshot : {LedgerSnapshot{}, populatedSnapshot(), odd}) {
        const auto tree = json::encode(snapshot);
        ASSERT_TRUE(tree) << tree.error().description();
        const auto written = snapshot.encode();
        ASSERT_TRUE(written) << written.error().description();
        // Compares text, not parsed values: a different key order, spacing or number format fails
        // here even though it would read back the same.
        EXPECT_EQ(written.value(), tree->dump());
    }
}

TEST(LedgerSnapshot, UnknownKeysAreIgnoredAndDroppedOnWrite) {
    auto decoded =
        LedgerSnapshot::decode(R"({"version": 9, "somethingNew": [1, 2], "transactions": []})", kSnapshotNow);
    ASSERT_TRUE(decoded);
    // The decoded snapshot has no place for these keys, so reading and then writing loses them. A
    // version of 9 doesn't stop the document from being read either.
    auto parsed = nlohmann::json::parse(decoded->encode().value());
    EXPECT_FALSE(parsed.contains("version"));
    EXPECT_FALSE(parsed.contains("somethingNew"));
}

TEST(LedgerSnapshot, ABusinessWithoutCreationTimeTakesTheDecodingTime) {
    auto decoded = LedgerSnapshot::decode(
        R"({"currentBusiness": {"id": "00000000-0000-4000-8000-000000000015", "name": "Cafe"}})", kSnapshotNow);
    ASSERT_TRUE(decoded) << decoded.error().description();
    // The business in the text has no createdAt, so the value can only come from the time passed
    // to decode(), which makes the result repeatable.
    EXPECT_EQ(decoded->currentBusiness->createdAt, kSnapshotNow);
}

TEST(LedgerSnapshot, AnyBadPartFailsTheWholeDocument) {
    // Parsed into a tree so that each case can damage its own copy and leave the rest of the
    // document valid.
    auto good = nlohmann::json::parse(populatedSnapshot().encode().value());
    auto withBadTransaction = good;
    // The sample holds two transactions, so the copy lands at index 2, the index the expected path
    // names.
    withBadTransaction["transactions"].push_back(good["transactions"][0]);
    withBadTransaction["transactions"][2]["type"] = "Income";  // raw values are case-sensitive
    auto withEmptyExtras = good;
    // Not the same as leaving extras out or setting it to null, both of which read as defaults: an
    // object that is present must hold its required members.
    withEmptyExtras["extras"] = nlohmann::json::object();
    auto withObjectForList = good;
    withObjectForList["people"] = nlohmann::json::object();

    struct Case {
        const char* name;
        std::string document;
        const char* pathPart;
    };
    const Case cases[] = {
        {"one unreadable transaction", withBadTransaction.dump(), "transactions[2].type"},
        {"extras as an empty object", withEmptyExtras.dump(), "extras"},
        {"a list holding an object", withObjectForList.dump(), "people"},
        {"not JSON", "{\"transactions\": [", ""},
        {"top level not an object", "[]", ""},
        {"empty bytes", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = LedgerSnapshot::decode(c.document, kSnapshotNow);
        ASSERT_FALSE(decoded);
        EXPECT_THAT(decoded.error().description(), HasSubstr(c.pathPart));
    }
    // Shows that the refusals come from the edits alone. nlohmann::json also sorts object keys, so
    // this reads a document whose members are in alphabetical order.
    EXPECT_TRUE(LedgerSnapshot::decode(good.dump(), kSnapshotNow)) << "the unaltered document reads";
}

TEST(LedgerSnapshot, NumbersThatAreNotFiniteCannotBeWritten) {
    auto snapshot = populatedSnapshot();
    // JSON has no notation for NaN, and nlohmann's dump() would write null in its place, so the
    // balance would vanish silently if encode() didn't refuse it.
    snapshot.financialAccounts[0].balance = std::nan("");
    auto encoded = snapshot.encode();
    ASSERT_FALSE(encoded);
    EXPECT_THAT(encoded.error().description(), HasSubstr("financialAccounts[0].balance"));
}

TEST(LedgerSnapshot, TextThatIsNotUtf8IsRefusedRatherThanMangled) {
    LedgerSnapshot snapshot;
    // 0xE9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence, which this string ends
    // without completing. The refusal has to arrive as a failed result; an exception escaping from
    // encode() would fail the test too.
    snapshot.transactions.emplace_back(snapshotId(1), std::string("Caf\xE9", 4), 3, TransactionType::expense, "Food",
                                       kSnapshotWhen);
    EXPECT_FALSE(snapshot.encode());
}

// Large books have their long lists decoded in runs on several threads; the result, and every
// error, must be what reading the document whole gives.
class LargeSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        original = populatedSnapshot();
        // The sample's two transactions come first, so "Purchase i" sits at index i + 2 and the
        // list holds 3002 records. Every third one is income, and the dates are a minute apart, so
        // records put back in the wrong order would differ.
        for (int i = 0; i < 3000; ++i)
            original.transactions.emplace_back(Uuid::random(), "Purchase " + std::to_string(i), 10 + i * 0.01,
                                               i % 3 ? TransactionType::expense : TransactionType::income, "Supplies",
                                               kSnapshotWhen.addingSeconds(i * 60.0));
        // ordered_json keeps the members in the order encode() wrote them, where nlohmann::json
        // would sort them, so dump() gives text laid out like a saved book.
        document = nlohmann::ordered_json::parse(original.encode().value());
    }
    // The reference reading: the whole text goes through the general decoder in one call. It takes
    // the same current time as decode(), because a filled-in date would otherwise make equal
    // documents differ.
    static Result<LedgerSnapshot, json::CodingError> readWhole(const std::string& bytes) {
        json::CodingOptions options;
        options.now = kSnapshotNow;
        return json::decodeText<LedgerSnapshot>(bytes, options);
    }
    LedgerSnapshot original;
    nlohmann::ordered_json document;
};

TEST_F(LargeSnapshot, ReadsBackEqual) {
    auto decoded = LedgerSnapshot::decode(document.dump(), kSnapshotNow);
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(decoded.value(), original);
    // Spaced out, as another writer might write it.
    decoded = LedgerSnapshot::decode(document.dump(2), kSnapshotNow);
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(decoded.value(), original);
}

TEST_F(LargeSnapshot, ErrorsAreThoseOfTheWholeDocument) {
    auto badLate = document;
    // Close to the end of 3002 records, so that a decoder working in runs meets it in a late one
    // and has to report the index in the full list, not the index within the run.
    badLate["transactions"][2990]["type"] = "Income";
    auto badEarlyAndLate = badLate;
    // With two bad records, the lower index must be reported even if the run holding record 2990
    // finishes first.
    badEarlyAndLate["transactions"][5]["amount"] = "ten";
    auto badElsewhere = document;
    badElsewhere["people"][0]["roles"] = "customer";
    auto badBoth = badLate;
    // Two lists are bad here. The transactions error must win, whichever list is finished first.
    badBoth["people"][0]["roles"] = "customer";

    std::string brokenText = document.dump();
    const auto middle = brokenText.find("Purchase 1500");
    ASSERT_NE(middle, std::string::npos);
    // middle is the position of the P, so middle - 1 is the opening quote of the title. Replacing
    // that one byte breaks the syntax and leaves the length unchanged.
    brokenText.replace(middle - 1, 1, "'");  // an unquoted string inside one transaction

    struct Case {
        const char* name;
        std::string bytes;
        const char* pathPart;
    };
    const Case cases[] = {
        {"one bad transaction near the end", badLate.dump(), "transactions[2990].type"},
        {"the first bad transaction is named", badEarlyAndLate.dump(), "transactions[5].amount"},
        {"a bad record in a short list", badElsewhere.dump(), "people[0].roles"},
        {"the transactions come first", badBoth.dump(), "transactions[2990].type"},
        {"text that is not JSON inside a transaction", brokenText, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = LedgerSnapshot::decode(c.bytes, kSnapshotNow);
        ASSERT_FALSE(decoded);
        EXPECT_THAT(decoded.error().description(), HasSubstr(c.pathPart));
        auto whole = readWhole(c.bytes);
        ASSERT_FALSE(whole);
        // The substring check shows that the error is the intended one; this comparison then
        // demands the very same text from both ways of reading.
        EXPECT_EQ(decoded.error().description(), whole.error().description());
    }
}

// An unknown member is ignored, but only once it is valid JSON: a large document must refuse what
// a small one refuses, however its parts are read.
TEST_F(LargeSnapshot, AMemberTheWholeDocumentRefusesFailsLargeBooksToo) {
    const std::string body = document.dump();
    using namespace std::string_literals;
    // Values that could slip through if a member were parsed alone: nlohmann skips a byte order
    // mark at the start of its input and takes a nul byte as the end of it. The s suffix keeps
    // that nul in the string, and the first literal is split so that the 1 isn't read as part of
    // the hex escape.
    for (const std::string& note : {"\xEF\xBB\xBF"
                                    "1"s,
                                    "1\0"s, "nul\x01l"s}) {
        SCOPED_TRACE(::testing::PrintToString(note));
        // Drops the closing brace, appends the member and closes the object again, so the note is
        // the only thing wrong with the text.
        const std::string bytes = body.substr(0, body.size() - 1) + R"(,"note":)" + note + "}";
        // Makes sure the book stays big enough to stand for a large one if the sample records ever
        // shrink.
        ASSERT_GT(bytes.size(), 500'000u);
        auto decoded = LedgerSnapshot::decode(bytes, kSnapshotNow);
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(readWhole(bytes));
        const std::string small = R"({"note":)" + note + "}";
        EXPECT_FALSE(LedgerSnapshot::decode(small, kSnapshotNow));
    }
}

// A long list given twice keeps the last copy, but the earlier one must still be JSON.
TEST_F(LargeSnapshot, AnOverriddenCopyOfALongListMustStillBeJson) {
    const std::string body = document.dump();
    // substr(1) drops the opening brace, so the broken list comes first and the complete one
    // second. Keeping only the last copy without parsing the first would miss the error.
    const std::string bytes = "{\"transactions\":[tru]," + body.substr(1);
    EXPECT_FALSE(readWhole(bytes));
    auto decoded = LedgerSnapshot::decode(bytes, kSnapshotNow);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().description(), readWhole(bytes).error().description());
}

TEST_F(LargeSnapshot, ARepeatedListKeyKeepsItsLastValue) {
    const std::string body = document.dump();
    // The document's own transactions first, then a short list under the same key, and the other way round.
    const std::string shortLast = body.substr(0, body.size() - 1) + R"(,"transactions":[]})";
    const std::string longLast = "{\"transactions\":[]," + body.substr(1);
    auto decoded = LedgerSnapshot::decode(shortLast, kSnapshotNow);
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_TRUE(decoded->transactions.empty());
    // Overriding one list must not disturb the others.
    EXPECT_EQ(decoded->people, original.people);
    decoded = LedgerSnapshot::decode(longLast, kSnapshotNow);
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(decoded.value(), original);
    EXPECT_EQ(LedgerSnapshot::decode(shortLast, kSnapshotNow).value(), readWhole(shortLast).value());
}

// Long lists are read record by record straight from their text: escapes, raw UTF-8, unknown and
// null members and a record with a repeated key read as the whole document reads them, and a
// string the whole document refuses is refused with its error.
TEST_F(LargeSnapshot, RecordsReadFromTheirTextAreThoseOfTheWholeDocument) {
    auto varied = document;
    varied["transactions"][10]["title"] = "Caf\xC3\xA9 \"quoted\" back\\slash \xF0\x9F\x98\x80";
    // An unknown member with an object and an array inside, so skipping it means following nested
    // brackets to the right end.
    varied["transactions"][11]["note"] = {{"kept", nullptr}, {"list", {1, 2.5, "x"}}};
    varied["transactions"][12]["notes"] = nullptr;
    // Written without a decimal point, so an integer has to be accepted where the field holds a
    // fraction.
    varied["transactions"][13]["amount"] = 7;
    std::string text = varied.dump();
    const auto title = text.find("Purchase 1400\"");
    ASSERT_NE(title, std::string::npos);
    text.replace(title, 8, R"(P\u00FCrch\/se)");
    const auto repeated = text.find("\"title\":\"Purchase 1500\"");
    ASSERT_NE(repeated, std::string::npos);
    // The record now has two titles, "First" and then "Purchase 1500", and the later one must win,
    // as it does for repeated keys at the top level.
    text.insert(repeated, R"("title":"First",)");

    auto decoded = LedgerSnapshot::decode(text, kSnapshotNow);
    ASSERT_TRUE(decoded) << decoded.error().description();
    EXPECT_EQ(decoded.value(), readWhole(text).value());
    const auto& transactions = decoded->transactions;
    EXPECT_EQ(transactions[10].title, "Caf\xC3\xA9 \"quoted\" back\\slash \xF0\x9F\x98\x80");
    EXPECT_EQ(transactions[1400 + 2].title, "P\xC3\xBCrch/se 1400");
    EXPECT_EQ(transactions[1500 + 2].title, "Purchase 1500");
    EXPECT_EQ(transactions[13].amount, 7);

    std::string lone = document.dump();
    const auto at = lone.find("Purchase 2000\"");
    ASSERT_NE(at, std::string::npos);
    lone.replace(at, 8, R"(\ud800)");
    auto refused = LedgerSnapshot::decode(lone, kSnapshotNow);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), readWhole(lone).error().description());
}

}  // namespace
}  // namespace vorstel
