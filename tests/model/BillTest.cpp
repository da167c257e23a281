// The bill records: creation, enumerations, equality and the strict JSON form.

#include "kit/JsonCoding.h"
#include "model/Bill.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Fixed whole-second dates keep the expected JSON numbers the same on each run. Being whole, they
// also survive a date text that carries no fraction of a second.
const Date kIssued = Date::fromReferenceSeconds(800'000'000);
// 2,592,000 seconds after kIssued, which is 30 days of 86,400 seconds.
const Date kDue = Date::fromReferenceSeconds(802'592'000);

// The two lines differ in every value and in tax, so a test can tell lines[0] from lines[1]. Tests
// index into this order, so a new line belongs at the end. Each call also yields fresh
// identifiers: call it once and copy the result when two bills must be equal.
Bill newBill() {
    return Bill("INV-7", "Paper Co", kIssued, kDue,
                {BillLine("Paper", 2, 12.5, 5, "Office supplies", BillTax::gstExclusive),
                 BillLine("Delivery", 1, 11, 0, "Freight", BillTax::gstInclusive)});
}

// A bill with every field set, optionals included.
Bill fullBill() {
    // Starting from newBill keeps its two lines. The values set below differ from the initial
    // ones, so losing one in a copy or a round trip shows up as a difference.
    Bill bill = newBill();
    bill.reference = "PO-12";
    bill.lifecycle = BillLifecycle::posted;
    bill.notes = "Monthly paper";
    bill.archived = true;
    bill.repeats = "Monthly";
    bill.attachmentNames = {"scan.pdf", "receipt.jpg"};
    bill.journalEntryId = Uuid::random();
    bill.postingRate = 0.1;
    // Only this first payment gets a reversal date and a transaction. Tests that erase or null
    // those optionals must therefore use payments[0].
    BillPayment first(10, kDue, "Card", "REF-1", "first", "key-1");
    first.reversedAt = kDue.addingSeconds(60);
    first.transactionId = Uuid::random();
    // The second payment keeps an empty key and no optionals, so the equality test can change it
    // by adding a key or a transaction.
    bill.payments = {first, BillPayment(5.5, kDue, "Cash")};
    return bill;
}

// Encodes with the default options, which write dates as numbers of seconds. The check is EXPECT
// because gtest's ASSERT macros return without a value and so cannot be used in a function that
// returns one. After a failure the caller gets a null Json and the test is already marked as
// failed.
Json encoded(const Bill& bill) {
    auto json = json::encode(bill);
    EXPECT_TRUE(json.ok()) << json.error().description();
    return json.ok() ? *json : Json();
}

TEST(BillRecord, CreationFillsTheInitialValues) {
    // Only description, quantity and price are given here, so the values checked next come from
    // the defaults of the constructor.
    const BillLine line("Paper", 2, 12.5);
    EXPECT_EQ(line.discount, 0.0);
    EXPECT_EQ(line.category, "");
    EXPECT_EQ(line.tax, BillTax::gstExclusive);
    EXPECT_FALSE(line.id.isNil());

    const BillPayment payment(10, kDue);
    EXPECT_EQ(payment.method, "");
    EXPECT_EQ(payment.reference, "");
    EXPECT_EQ(payment.notes, "");
    EXPECT_EQ(payment.idempotencyKey, "");
    EXPECT_FALSE(payment.reversedAt.has_value());
    EXPECT_FALSE(payment.transactionId.has_value());
    EXPECT_FALSE(payment.id.isNil());

    const Bill bill = newBill();
    EXPECT_EQ(bill.number, "INV-7");
    EXPECT_EQ(bill.supplier, "Paper Co");
    EXPECT_EQ(bill.issueDate, kIssued);
    EXPECT_EQ(bill.dueDate, kDue);
    EXPECT_EQ(bill.lines.size(), 2u);
    EXPECT_EQ(bill.lifecycle, BillLifecycle::draft);
    EXPECT_TRUE(bill.payments.empty());
    EXPECT_TRUE(bill.attachmentNames.empty());
    EXPECT_FALSE(bill.archived);
    EXPECT_FALSE(bill.repeats.has_value());
    EXPECT_FALSE(bill.journalEntryId.has_value());

    // Every creation makes a new identifier.
    EXPECT_NE(newBill().id, newBill().id);
    // Both sides are built from the same arguments, so the identifiers can differ only because
    // each construction makes its own.
    EXPECT_NE(BillLine("A", 1, 1).id, BillLine("A", 1, 1).id);
    EXPECT_NE(BillPayment(1, kDue).id, BillPayment(1, kDue).id);
}

TEST(BillRecord, EnumerationsUseTheirExactRawTexts) {
    // ASSERT stops the test before the indexing below could read past the end of a shorter list.
    // The order of the cases is pinned as well as their number.
    ASSERT_EQ(allCases<BillTax>().size(), 3u);
    EXPECT_EQ(allCases<BillTax>()[0].value, BillTax::gstInclusive);
    EXPECT_EQ(allCases<BillTax>()[1].value, BillTax::gstExclusive);
    EXPECT_EQ(allCases<BillTax>()[2].value, BillTax::gstFree);
    EXPECT_EQ(rawValue(BillTax::gstInclusive), "GST inclusive");
    EXPECT_EQ(rawValue(BillTax::gstExclusive), "GST exclusive");
    EXPECT_EQ(rawValue(BillTax::gstFree), "GST free");
    EXPECT_EQ(rawValue(BillLifecycle::draft), "draft");
    EXPECT_EQ(rawValue(BillLifecycle::posted), "posted");
    // The enumerator cannot be called void, a C++ keyword, so its name and its stored text differ.
    // Stored bills hold "void".
    EXPECT_EQ(rawValue(BillLifecycle::voided), "void");

    const struct {
        const char* text;
        // An empty optional marks a text that must not be recognised. The rows show that matching
        // is exact: "Part paid" is read, while "Part Paid", " Part paid" and the enumerator name
        // "partiallyPaid" are not.
        std::optional<BillDisplayStatus> status;
    } statuses[] = {
        {"Draft", BillDisplayStatus::draft},
        {"Unpaid", BillDisplayStatus::unpaid},
        {"Part paid", BillDisplayStatus::partiallyPaid},
        {"Paid", BillDisplayStatus::paid},
        {"Overdue", BillDisplayStatus::overdue},
        {"Cancelled", BillDisplayStatus::cancelled},
        {"Part Paid", std::nullopt},
        {"Partially paid", std::nullopt},
        {"partiallyPaid", std::nullopt},
        {" Part paid", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : statuses) {
        EXPECT_EQ(enumFromRaw<BillDisplayStatus>(c.text), c.status) << c.text;
        // Only recognised texts can be turned back. This checks that the reading and the writing
        // direction agree on the same spelling.
        if (c.status) {
            EXPECT_EQ(rawValue(*c.status), c.text);
        }
    }
    EXPECT_EQ(enumFromRaw<BillTax>("gst exclusive"), std::nullopt);
    EXPECT_EQ(enumFromRaw<BillTax>("gstExclusive"), std::nullopt);
    EXPECT_EQ(enumFromRaw<BillLifecycle>("voided"), std::nullopt);
    EXPECT_EQ(enumFromRaw<BillLifecycle>("void"), BillLifecycle::voided);
}

TEST(BillRecord, EqualityComparesEveryFieldNotJustTheId) {
    const Bill bill = fullBill();
    const Bill copy = bill;
    EXPECT_EQ(copy, bill) << "a copy is equal; each edit below makes it unequal";

    // Each entry pairs a label for the failure message with one small change. Lambdas without
    // captures convert to plain function pointers, so they can share one list. An edit must really
    // change what fullBill holds: resetting repeats, for instance, proves something only because
    // fullBill sets it.
    std::vector<std::pair<const char*, void (*)(Bill&)>> edits = {
        {"number", [](Bill& b) { b.number = "INV-8"; }},
        {"supplier", [](Bill& b) { b.supplier = "paper co"; }},
        {"reference", [](Bill& b) { b.reference.clear(); }},
        {"issueDate", [](Bill& b) { b.issueDate = b.issueDate.addingSeconds(1); }},
        {"dueDate", [](Bill& b) { b.dueDate = b.dueDate.addingSeconds(1); }},
        {"line quantity", [](Bill& b) { b.lines[0].quantity = 3; }},
        {"line discount", [](Bill& b) { b.lines[0].discount = 0; }},
        {"line tax", [](Bill& b) { b.lines[1].tax = BillTax::gstFree; }},
        {"line order", [](Bill& b) { std::swap(b.lines[0], b.lines[1]); }},
        {"payment reversal", [](Bill& b) { b.payments[0].reversedAt.reset(); }},
        {"payment key", [](Bill& b) { b.payments[1].idempotencyKey = "k"; }},
        {"payment transaction", [](Bill& b) { b.payments[1].transactionId = Uuid::random(); }},
        {"lifecycle", [](Bill& b) { b.lifecycle = BillLifecycle::voided; }},
        {"notes", [](Bill& b) { b.notes += "!"; }},
        {"archived", [](Bill& b) { b.archived = false; }},
        {"repeats", [](Bill& b) { b.repeats.reset(); }},
        {"attachments", [](Bill& b) { b.attachmentNames.pop_back(); }},
        {"journal entry", [](Bill& b) { b.journalEntryId.reset(); }},
    };
    for (const auto& [name, edit] : edits) {
        // A fresh copy for each edit keeps changes from piling up. Otherwise the first edit would
        // make all later comparisons unequal, whatever the later edits did.
        Bill changed = bill;
        edit(changed);
        EXPECT_NE(changed, bill) << name;
        // The identifier is still the same, so the inequality above must come from the edited
        // field.
        EXPECT_EQ(changed.id, bill.id) << name;
    }
}

TEST(BillRecord, NewBillWritesItsInitialValuesAndNoEmptyOptionals) {
    const Bill bill = newBill();
    const Json json = encoded(bill);
    EXPECT_EQ(json.at("id"), bill.id.text());
    EXPECT_EQ(json.at("payments"), Json::array());
    // Empty texts and empty lists are written out rather than skipped, because reading refuses a
    // bill that lacks these keys.
    EXPECT_EQ(json.at("notes"), "");
    EXPECT_EQ(json.at("reference"), "");
    EXPECT_EQ(json.at("archived"), false);
    EXPECT_EQ(json.at("attachmentNames"), Json::array());
    EXPECT_EQ(json.at("lifecycle"), "draft");
    EXPECT_EQ(json.at("issueDate"), kIssued.secondsSinceReference);
    // An unset optional leaves its key out altogether; it is not written as null.
    EXPECT_FALSE(json.contains("repeats"));
    EXPECT_FALSE(json.contains("journalEntryId"));
    EXPECT_FALSE(json.contains("postingRate"));

    // This reference points into json, which has to stay alive and unchanged while line is used.
    const Json& line = json.at("lines").at(0);
    EXPECT_EQ(line.at("itemDescription"), "Paper");
    EXPECT_EQ(line.at("quantity"), 2.0);
    EXPECT_EQ(line.at("unitPrice"), 12.5);
    EXPECT_EQ(line.at("discount"), 5.0);
    EXPECT_EQ(line.at("category"), "Office supplies");
    EXPECT_EQ(line.at("tax"), "GST exclusive");
    EXPECT_EQ(json.at("lines").at(1).at("tax"), "GST inclusive");

    // A payment made from amount and date alone shows that the same rule holds one level down:
    // unset optionals are left out, while the empty key text is written.
    Bill paid = bill;
    paid.payments.push_back(BillPayment(3, kDue));
    // The element is copied into a value because the Json returned by encoded is a temporary that
    // ends with this statement. A reference would be left dangling.
    const Json payment = encoded(paid).at("payments").at(0);
    EXPECT_FALSE(payment.contains("reversedAt"));
    EXPECT_FALSE(payment.contains("transactionId"));
    EXPECT_EQ(payment.at("idempotencyKey"), "");
}

TEST(BillRecord, RoundTripsEveryFieldInEitherDateForm) {
    const Bill bill = fullBill();
    // The same options go to both encode and decode, since the reader has to expect the date form
    // the writer used.
    for (auto dates : {json::DateStrategy::referenceSeconds, json::DateStrategy::iso8601}) {
        json::CodingOptions options;
        options.dates = dates;
        auto json = json::encode(bill, options);
        ASSERT_TRUE(json.ok()) << json.error().description();
        auto decoded = json::decode<Bill>(*json, options);
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        EXPECT_EQ(*decoded, bill);
    }
    // A round trip alone would still pass if writer and reader shared a misspelt key or a wrong
    // text. These checks pin the stored names and forms themselves.
    const Json json = encoded(bill);
    EXPECT_EQ(json.at("lifecycle"), "posted");
    EXPECT_EQ(json.at("repeats"), "Monthly");
    EXPECT_EQ(json.at("journalEntryId"), bill.journalEntryId->text());
    EXPECT_EQ(json.at("postingRate"), 0.1);
    EXPECT_EQ(json.at("payments").at(0).at("reversedAt"), bill.payments[0].reversedAt->secondsSinceReference);
    EXPECT_EQ(json.at("payments").at(0).at("transactionId"), bill.payments[0].transactionId->text());
}

TEST(BillRecord, ReadingAcceptsAbsentOrNullOptionalsAndIgnoresUnknownKeys) {
    // Starting from the full bill matters: the optionals had values, so finding them empty
    // afterwards is the result of the erasing and nulling below.
    Json json = encoded(fullBill());
    json.erase("repeats");
    json["journalEntryId"] = nullptr;
    json.erase("postingRate");  // bills posted before the rate was kept
    json["payments"][0].erase("transactionId");
    json["payments"][0]["reversedAt"] = nullptr;
    // Unknown keys are added both at the top level and inside a line, as both levels have to
    // tolerate them.
    json["colour"] = "blue";
    json["lines"][0]["unitOfMeasure"] = "box";
    auto bill = json::decode<Bill>(json);
    ASSERT_TRUE(bill.ok()) << bill.error().description();
    EXPECT_FALSE(bill->repeats.has_value());
    EXPECT_FALSE(bill->journalEntryId.has_value());
    EXPECT_FALSE(bill->postingRate.has_value());
    // With no stored posting rate, figureRate returns the rate passed in. The full bill held 0.1,
    // so a result of 0.15 can only be the argument.
    EXPECT_EQ(bill->figureRate(0.15), 0.15);
    EXPECT_FALSE(bill->payments[0].transactionId.has_value());
    EXPECT_FALSE(bill->payments[0].reversedAt.has_value());
}

TEST(BillRecord, ReadingRefusesEveryMissingOrNullRequiredKey) {
    const Json good = encoded(fullBill());
    std::vector<std::string> required = {"id",    "number",   "supplier",  "reference", "issueDate", "dueDate",
                                         "lines", "payments", "lifecycle", "notes",     "archived",  "attachmentNames"};
    // Nested keys are added as paths, such as "lines[1].tax". Those list elements must exist in
    // the full bill, so shrinking its lines or payments would break these paths.
    for (const char* key : {"id", "itemDescription", "quantity", "unitPrice", "discount", "category", "tax"})
        required.push_back(std::string("lines[1].") + key);
    for (const char* key : {"id", "amount", "date", "method", "reference", "notes", "idempotencyKey"})
        required.push_back(std::string("payments[0].") + key);
    // The wrong entries put an unsuitable value at a path: an enumerator name in place of its
    // stored text, a number written as text, 1 for a flag, an object where a list belongs.
    // Optional keys are covered too, because an optional may be absent or null but not of the
    // wrong type.
    testing::expectRecordCoding<Bill>(good, {.required = required,
                                             .optional = {"repeats", "journalEntryId", "postingRate",
                                                          "payments[0].reversedAt", "payments[0].transactionId"},
                                             .wrong = {{"lines[0].tax", "gst exclusive"},
                                                       {"lines[0].tax", "gstFree"},
                                                       {"lines[0].tax", "GST free "},
                                                       {"lifecycle", "Posted"},
                                                       {"lifecycle", "voided"},
                                                       {"lines[0].quantity", "2"},
                                                       {"payments[1].amount", "5.50"},
                                                       {"archived", 1},
                                                       {"lines", Json::object()},
                                                       {"lines[1]", "Delivery"},
                                                       {"id", "bill-1"},
                                                       {"attachmentNames[1]", 7},
                                                       {"payments[0].reversedAt", "yesterday"},
                                                       {"journalEntryId", 42},
                                                       {"repeats", true}}});

    // A direct decode pins the message for an absent key deep inside a payment, and the cut-off
    // text after it shows that broken JSON comes back as a failed result.
    Json missing = good;
    missing["payments"][0].erase("method");
    auto bill = json::decode<Bill>(missing);
    ASSERT_FALSE(bill.ok());
    EXPECT_EQ(bill.error().message, "missing value");
    auto text = json::decodeText<Bill>("{\"id\": ");
    EXPECT_FALSE(text.ok());
}

TEST(BillRecord, ReversalDateDecidesWhetherAReadPaymentCounts) {
    Json json = encoded(newBill());
    json["lifecycle"] = "posted";
    // Neither reversedAt nor transactionId is given, so this payment reads as one that was not
    // reversed.
    Json payment = {{"id", Uuid::random().text()},
                    {"amount", 12.34},
                    {"date", kDue.secondsSinceReference},
                    {"method", ""},
                    {"reference", ""},
                    {"notes", ""},
                    {"idempotencyKey", ""}};
    json["payments"] = Json::array({payment});
    auto counted = json::decode<Bill>(json);
    ASSERT_TRUE(counted.ok()) << counted.error().description();
    // 12.34 becomes 1234 whole cents.
    EXPECT_EQ(counted->paidCents(), 1234);

    // Only the reversal date is added; the amount stays at 12.34. The paid total drops from 1234
    // to 0 while the payment itself remains in the list.
    json["payments"][0]["reversedAt"] = kDue.secondsSinceReference + 100;
    auto reversed = json::decode<Bill>(json);
    ASSERT_TRUE(reversed.ok()) << reversed.error().description();
    EXPECT_EQ(reversed->paidCents(), 0);
    EXPECT_EQ(reversed->payments.size(), 1u);
}

TEST(BillRecord, DecodingNeverRounds) {
    Json json = encoded(newBill());
    // Three decimals would not survive rounding to cents, so exact equality with 12.345 shows that
    // the value was left alone.
    json["lines"][0]["unitPrice"] = 12.345;
    json["lines"][0]["quantity"] = 1.5;
    auto bill = json::decode<Bill>(json);
    ASSERT_TRUE(bill.ok()) << bill.error().description();
    EXPECT_EQ(bill->lines[0].unitPrice, 12.345);
    EXPECT_EQ(bill->lines[0].quantity, 1.5);
}

TEST(BillRecord, ReadAmountsTooLargeForCentsAreKeptButCannotBePosted) {
    Json json = encoded(newBill());
    // In cents this would be about 1e302, far beyond the roughly 9.2e18 that a 64-bit integer can
    // hold. Decoding still accepts it, because it is a valid double.
    json["lines"][0]["unitPrice"] = 1e300;
    auto bill = json::decode<Bill>(json);
    ASSERT_TRUE(bill.ok()) << bill.error().description();
    EXPECT_EQ(bill->lines[0].unitPrice, 1e300);
    // Taken before posting so the last comparison can show that a refused post changes nothing,
    // the lifecycle included.
    const Bill before = *bill;
    auto posted = bill->post(0.10);
    ASSERT_FALSE(posted.ok());
    EXPECT_EQ(posted.error(), BillError::invalidAmount());
    EXPECT_EQ(*bill, before);

    // JSON text cannot carry a number beyond a double at all.
    std::string text = json.dump();
    // The search relies on dump writing the price as "1e+300", which is six characters. If that
    // spelling changed, find would return npos and replace would throw. The largest double is
    // about 1.8e308, so 1e400 does not fit.
    text.replace(text.find("1e+300"), 6, "1e400");
    EXPECT_FALSE(json::decodeText<Bill>(text).ok());
}

TEST(BillRecord, NonFiniteAmountsCannotBeWritten) {
    Bill bill = newBill();
    // JSON has no notation for NaN, so encoding must fail. The error path starts at the record
    // type and names the list index, which leads straight to the offending line.
    bill.lines[1].unitPrice = std::nan("");
    auto json = json::encode(bill);
    ASSERT_FALSE(json.ok());
    EXPECT_EQ(json.error().path, "Bill.lines[1].unitPrice");
}

}  // namespace
}  // namespace vorstel
