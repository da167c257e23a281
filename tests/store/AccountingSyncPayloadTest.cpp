/*
 * Checks how a sync payload is written to JSON, read back and applied to a local ledger. The
 * coding tests start from a minimal document or a full payload and pass it through encode and
 * decode in two forms: the sealed ledger carries dates as seconds since 2001, the backup file as
 * ISO text. The applying test runs a payload against a fresh book, either merged, where the local
 * copy of a record wins, or overlaid, where what the payload carries replaces the book's. Three of
 * the tests are tables walked by one loop, so a new rule is usually a new row.
 */
#include "store/AccountingSyncPayload.h"

#include "kit/DateCoding.h"
#include "model/AccountingLedger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using Json = nlohmann::ordered_json;

// A fixed moment instead of the clock, so the outcome of a test does not depend on when it runs.
const Date kNow = Date::fromReferenceSeconds(800'000'000);

// Every required key with the smallest value it takes, dates in the given form.
Json minimalDocument(SyncPayloadForm form) {
    // The timestamp is put in as null only to hold its place among the keys; it has to be filled
    // in below, since a null timestamp makes the read fail.
    Json document = {
        {"businessId", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
        {"userId", "0B4A7C39-5E1D-4E7F-9C3B-2A1D6F8E9B00"},
        {"transactions", Json::array()},
        {"recurringItems", Json::array()},
        {"invoices", Json::array()},
        {"people", Json::array()},
        {"journalEntries", Json::array()},
        {"clientTimestamp", Json()},
        {"appVersion", "1.0.0"},
        {"deviceId", "5B1D1C1E-0000-4000-8000-000000000001"},
        {"knownVersion", 7},
    };
    // Both branches name the same moment. The fraction .125 is an eighth, which a double holds
    // exactly, so no rounding enters through this document.
    if (form == SyncPayloadForm::sealedLedger) document["clientTimestamp"] = 818809090.125;
    else document["clientTimestamp"] = "2026-12-12T22:58:10.125Z";
    return document;
}

// Each call makes a new id, so two calls give two different records even with equal arguments. A
// test that wants the same record twice has to copy the result.
Transaction transaction(std::string title, double amount, Date date) {
    Transaction t;
    t.id = Uuid::random();
    t.title = std::move(title);
    t.amount = amount;
    t.type = TransactionType::expense;
    t.category = "Supplies";
    t.date = date;
    return t;
}

// The id is random here too, so two businesses of the same name do not compare equal by accident;
// the merge checks tell the local one from the incoming one this way.
Business business(std::string name) {
    Business b;
    b.id = Uuid::random();
    b.name = std::move(name);
    b.createdAt = kNow;
    return b;
}

// Relies on ordered_json, which walks its keys in the order they were inserted or parsed. With the
// plain json type they would come out sorted and the order test would prove nothing.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// A payload with something in every field, its times on whole milliseconds.
AccountingSyncPayload fullPayload() {
    // Whole milliseconds matter because the file form writes three digits of fraction: a finer
    // time would come back changed and the round trip would not compare equal.
    AccountingSyncPayload p;
    p.businessId = Uuid::random();
    p.userId = Uuid::random();
    const Date when = Date::fromReferenceSeconds(818809090.123);
    // Decimal literals: the doubles nearest these millisecond times, as a backup file reads them.
    p.transactions = {transaction("Flour", 12.5, when),
                      transaction("Rent", 900, Date::fromReferenceSeconds(818722689.873))};
    // The journal entry refers to the first transaction by its id, so the transactions have to be
    // filled in before this line.
    p.journalEntries = {AccountingLedger::makeTransactionJournalEntry(
        p.transactions[0].id, "Flour", 12.5, TransactionType::expense, "Supplies", when, 0, true, "AUD", std::nullopt)};
    p.bills = std::vector<Bill>{Bill{}};
    // Present but empty, which is not the same as left out: the key order test expects to find
    // this key in the written document.
    p.stockItems = std::vector<StockItem>{};
    BookExtras extras;
    extras.lockedThrough = when;
    extras.closeLog = std::vector<std::string>{"closed"};
    p.extras = extras;
    p.clientTimestamp = Date::fromReferenceSeconds(818809090.999);
    p.deviceId = "5B1D1C1E-0000-4000-8000-000000000001";
    // The largest signed 64-bit value. A double holds whole numbers exactly only up to 2^53, so a
    // version that passed through one on the way would come back different.
    p.knownVersion = std::numeric_limits<std::int64_t>::max();
    p.business = business("Corner Bakery");
    // Three bytes fill exactly four base64 characters with no padding. The zero at the end shows
    // that the bytes are taken by length and not cut as a C string would be.
    p.receiptFiles = AccountingSyncPayload::FileBytes{{"receipt-1.jpg", {0xFF, 0xD8, 0x00}}};
    p.preferences = AccountingSyncPayload::FileBytes{{"vorstel_selected_country", {'b', 'p'}}};
    return p;
}

// ---- Coding -----------------------------------------------------------------------------------

TEST(SyncPayloadCoding, ReadingFollowsTheKeyTable) {
    // One edit to the minimal document and what should come of it. The check runs only when the
    // read succeeds, so rows that expect a refusal pass the empty one.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool reads;
        std::function<void(const AccountingSyncPayload&)> check;
    };
    const auto nothing = [](const AccountingSyncPayload&) {};
    // The version rows probe both sides of the signed range: 9223372036854775807 reads, while
    // 9223372036854775808 is still valid JSON and fits an unsigned integer, yet has to be refused
    // rather than wrap to a negative number.
    std::vector<Case> cases = {
        {"the required keys alone", [](Json&) {}, true,
         [](const AccountingSyncPayload& p) {
             // A key that is missing leaves its optional without a value instead of giving it an
             // empty list, which overlay depends on to tell "nothing sent" from "sent empty".
             EXPECT_FALSE(p.bills || p.extras || p.business || p.financialAccounts || p.receiptFiles || p.preferences);
             EXPECT_EQ(p.knownVersion, 7);
             EXPECT_EQ(p.businessId.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
         }},
        {"bills null reads as absent", [](Json& d) { d["bills"] = nullptr; }, true,
         [](const AccountingSyncPayload& p) { EXPECT_FALSE(p.bills.has_value()); }},
        {"an empty bills list is present", [](Json& d) { d["bills"] = Json::array(); }, true,
         [](const AccountingSyncPayload& p) { EXPECT_EQ(p.bills, std::vector<Bill>{}); }},
        {"unknown keys are ignored",
         [](Json& d) {
             // A key from a newer writer must not stop the read, whatever shape its value has;
             // here it is a nested object.
             d["futureField"] = {{"x", 1}};
         },
         true, nothing},
        {"the largest 64-bit version", [](Json& d) { d["knownVersion"] = std::numeric_limits<std::int64_t>::max(); },
         true, nothing},
        {"a negative version", [](Json& d) { d["knownVersion"] = -1; }, true, nothing},
        {"a version beyond 64 bits",
         [](Json& d) { d["knownVersion"] = std::uint64_t{std::numeric_limits<std::int64_t>::max()} + 1; }, false,
         nothing},
        {"a version with a fraction", [](Json& d) { d["knownVersion"] = 1.5; }, false, nothing},
        {"a version as text", [](Json& d) { d["knownVersion"] = "7"; }, false, nothing},
        {"a list of the wrong type", [](Json& d) { d["transactions"] = Json::object(); }, false, nothing},
        {"an unreadable record inside",
         [](Json& d) {
             // One record that cannot be read fails the whole payload. Dropping it quietly would
             // let a shortened list replace the book's.
             d["people"] = Json::array({{{"id", "not a uuid"}}});
         },
         false, nothing},
        {"a device id that is not text", [](Json& d) { d["deviceId"] = 5; }, false, nothing},
        {"extras without their lists", [](Json& d) { d["extras"] = Json::object(); }, false, nothing},
    };
    // Adds two rows for each of the eleven required keys, one without the key and one with null.
    // For these keys null is refused, whereas for the optional bills it counts as absent.
    for (const char* key : {"businessId", "userId", "transactions", "recurringItems", "invoices", "people",
                            "journalEntries", "clientTimestamp", "appVersion", "deviceId", "knownVersion"}) {
        // The key is captured by value because the lambda runs after this loop has ended. The
        // pointer itself stays good, as it points to a string literal.
        cases.push_back({key, [key](Json& d) { d.erase(key); }, false, nothing});
        cases.push_back({key, [key](Json& d) { d[key] = nullptr; }, false, nothing});
    }
    // The 13 rows written out and the 22 added ones run in both forms, 70 documents in all, since
    // the key rules do not depend on how dates are written.
    for (auto form : {SyncPayloadForm::sealedLedger, SyncPayloadForm::backupFile}) {
        for (const auto& c : cases) {
            // A fresh document for each row, because the change edits it in place and would
            // otherwise leak into the next row.
            Json document = minimalDocument(form);
            c.change(document);
            auto read = AccountingSyncPayload::decode(document.dump(), form, kNow);
            // The error is asked for only when the read failed. The assertion also ends the test
            // at the first wrong row, so the check below never sees a result that was meant to be
            // refused.
            ASSERT_EQ(read.ok(), c.reads) << c.name << (read.ok() ? "" : ": " + read.error().description());
            if (read.ok()) c.check(*read);
        }
    }
}

// A date in the other carrier's form is refused rather than converted, so a file passed to the
// wrong reader fails on its timestamp instead of loading.
TEST(SyncPayloadCoding, EachCarrierReadsOnlyItsOwnDateForm) {
    struct Case {
        const char* name;
        SyncPayloadForm form;
        Json timestamp;
        std::optional<double> seconds;  // nothing: the document does not read
    };
    // The offset row shows the conversion to UTC: 08:58:10.5 on the 13th at +10:00 is 22:58:10.5
    // on the 12th, which is 818809090.5. The 30th of February has to fail and not roll over into
    // March.
    const Case cases[] = {
        {"seconds since 2001 with a fraction", SyncPayloadForm::sealedLedger, 818809090.123, 818809090.123},
        {"whole seconds", SyncPayloadForm::sealedLedger, 0, 0},
        {"ISO text in the cloud form", SyncPayloadForm::sealedLedger, "2026-12-12T22:58:10Z", std::nullopt},
        {"milliseconds", SyncPayloadForm::backupFile, "2026-12-12T22:58:10.123Z", 818809090.123},
        {"no fraction", SyncPayloadForm::backupFile, "2026-12-12T22:58:10Z", 818809090},
        {"an offset", SyncPayloadForm::backupFile, "2026-12-13T08:58:10.5+10:00", 818809090.5},
        {"a number in the file form", SyncPayloadForm::backupFile, 818809090.0, std::nullopt},
        {"an impossible date", SyncPayloadForm::backupFile, "2026-02-30T00:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) {
        Json document = minimalDocument(c.form);
        document["clientTimestamp"] = c.timestamp;
        auto read = AccountingSyncPayload::decode(document.dump(), c.form, kNow);
        // This must be an assertion: once it holds, a successful read means the row has expected
        // seconds, so reading the optional on the next line is valid.
        ASSERT_EQ(read.ok(), c.seconds.has_value()) << c.name;
        if (read.ok()) EXPECT_DOUBLE_EQ(read->clientTimestamp.secondsSinceReference, *c.seconds) << c.name;
        else EXPECT_EQ(read.error().path, "AccountingSyncPayload.clientTimestamp") << c.name;
    }
}

// Fixes the order of the written keys, not just their presence. Anyone adding a field to the
// payload has to place its key in this list as well.
TEST(SyncPayloadCoding, WritesTheTableOrderAndLeavesAbsentKeysOut) {
    AccountingSyncPayload full = fullPayload();
    auto written = full.encode(SyncPayloadForm::sealedLedger);
    ASSERT_TRUE(written.ok()) << written.error().description();
    const Json document = Json::parse(*written);
    // Lists that are plain members, such as invoices, are written even when empty, and so is the
    // present but empty stockItems. The accounts key is missing because the full payload never
    // sets it.
    EXPECT_EQ(keysOf(document), (std::vector<std::string>{"businessId", "userId", "transactions", "recurringItems",
                                                          "invoices", "people", "stockItems", "bills", "extras",
                                                          "journalEntries", "clientTimestamp", "appVersion", "deviceId",
                                                          "knownVersion", "business", "receiptFiles", "preferences"}));
    // The bits of FF D8 00 split in sixes give 63, 61, 32 and 0, which are the base64 characters
    // /, 9, g and A.
    EXPECT_EQ(document["receiptFiles"]["receipt-1.jpg"], "/9gA");
    EXPECT_EQ(document["knownVersion"], std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(document["businessId"], full.businessId.text());

    AccountingSyncPayload bare;
    bare.deviceId = "D";
    // Goes straight through the result without asking whether it succeeded, so a default payload
    // has to be one that can be encoded.
    const Json bareDocument = Json::parse(*bare.encode(SyncPayloadForm::sealedLedger));
    for (const char* absent : {"bills", "extras", "business", "receiptFiles", "preferences", "financialAccounts"})
        EXPECT_FALSE(bareDocument.contains(absent)) << absent;
    // The test never sets this field, so the value comes from the payload's own default.
    EXPECT_EQ(bareDocument["appVersion"], "1.0.0");
}

// Compares whole payloads, so a new field that is written but not read back shows up here once the
// full payload gives it a value and the comparison covers it.
TEST(SyncPayloadCoding, BothFormsReadBackWhatTheyWrite) {
    const AccountingSyncPayload full = fullPayload();
    for (auto form : {SyncPayloadForm::sealedLedger, SyncPayloadForm::backupFile}) {
        auto written = full.encode(form);
        ASSERT_TRUE(written.ok()) << written.error().description();
        auto read = AccountingSyncPayload::decode(*written, form, kNow);
        ASSERT_TRUE(read.ok()) << read.error().description();
        EXPECT_EQ(*read, full) << (form == SyncPayloadForm::backupFile ? "backup file" : "cloud copy");
    }
}

TEST(SyncPayloadCoding, TheCloudFormIsCompactWithNumbersAndTheFileFormIndentedWithIsoText) {
    AccountingSyncPayload p;
    p.clientTimestamp = Date::fromReferenceSeconds(818809090.123);
    // A quarter of a second before the reference moment. Its text must step back to 23:59:59 and
    // add .750; cutting the seconds towards zero would land on midnight of the wrong year.
    p.transactions = {transaction("Flour", 12.5, Date::fromReferenceSeconds(-0.25))};

    const std::string cloud = *p.encode(SyncPayloadForm::sealedLedger);
    EXPECT_EQ(cloud.find('\n'), std::string::npos);
    // No space after the colon, and the shortest digits that give the same double back, not a long
    // tail of binary rounding.
    EXPECT_NE(cloud.find("\"clientTimestamp\":818809090.123"), std::string::npos) << cloud;
    EXPECT_NE(cloud.find("\"date\":-0.25"), std::string::npos) << cloud;

    const std::string file = *p.encode(SyncPayloadForm::backupFile);
    // The line break and exactly two spaces in the searched text pin this as a key of the
    // outermost object at an indent of two.
    EXPECT_NE(file.find("\n  \"clientTimestamp\": \"2026-12-12T22:58:10.123Z\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"date\": \"2000-12-31T23:59:59.750Z\""), std::string::npos) << file;
}

TEST(SyncPayloadCoding, ValuesJsonCannotCarryFailTheWriteAndNameTheField) {
    AccountingSyncPayload notFinite;
    // JSON has no infinity, and nlohmann::json would write null in its place, so encode has to
    // catch it. The path names the list position, which lets the failing record be found.
    notFinite.transactions = {transaction("Flour", std::numeric_limits<double>::infinity(), kNow)};
    for (auto form : {SyncPayloadForm::sealedLedger, SyncPayloadForm::backupFile}) {
        auto written = notFinite.encode(form);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().path, "AccountingSyncPayload.transactions[0].amount");
    }
    AccountingSyncPayload notText;
    // C3 opens a two-byte UTF-8 character, but 28 cannot continue one, so this is not valid text.
    // The failure is expected as an error result, not as an exception.
    notText.deviceId = "\xC3\x28";
    EXPECT_FALSE(notText.encode(SyncPayloadForm::backupFile).ok());
}

// ---- Merging and overlaying -------------------------------------------------------------------

struct Book {
    // The local ledger a case starts from. The members after it keep the records that went into
    // it, so that a check can compare them with the result.
    LedgerSnapshot snapshot;
    Transaction local = transaction("Local", 10, kNow);
    CreditNote creditNote;
    Quote quote;
    RecurringInvoice recurringInvoice;
    Business localBusiness = business("Local business");

    // The members' own initializers have run before this body, so the local entry and business are
    // ready to be put into the snapshot. A lock date and a close log are set so that a merge has
    // something to overwrite if it goes wrong.
    Book() {
        creditNote.id = Uuid::random();
        snapshot.transactions = {local};
        snapshot.extras.creditNotes = {creditNote};
        snapshot.extras.quotes = {quote};
        snapshot.extras.recurringInvoices = {recurringInvoice};
        snapshot.extras.lockedThrough = kNow;
        snapshot.extras.closeLog = std::vector<std::string>{"closed through May"};
        snapshot.bills = {Bill{}};
        snapshot.currentBusiness = localBusiness;
    }
};

std::vector<std::string> titles(const std::vector<Transaction>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.title.str());
    return out;
}

TEST(SyncPayloadApplying, MergeAndOverlayFollowTheirRules) {
    struct Case {
        const char* name;
        bool merge;
        std::function<void(Book&, AccountingSyncPayload&)> prepare;
        std::function<void(const Book&, const LedgerSnapshot&)> check;
    };
    // Rows that leave the payload as it was made are not idle: an empty transactions list and
    // absent optionals are themselves the input being tested.
    const Case cases[] = {
        {"merge keeps the local copy of a known id", true,
         [](Book& b, AccountingSyncPayload& p) {
             // Keeps the id and changes the amount to 99, so the result shows which copy won: 10
             // for the local one.
             Transaction changed = b.local;
             changed.amount = 99;
             p.transactions = {changed};
         },
         [](const Book&, const LedgerSnapshot& s) {
             ASSERT_EQ(s.transactions.size(), 1u);
             EXPECT_EQ(s.transactions[0].amount, 10);
         }},
        {"merge appends a new id after every local record", true,
         [](Book&, AccountingSyncPayload& p) { p.transactions = {transaction("Incoming", 5, kNow)}; },
         [](const Book&, const LedgerSnapshot& s) {
             EXPECT_EQ(titles(s.transactions), (std::vector<std::string>{"Local", "Incoming"}));
         }},
        {"merge keeps one copy of a new id the payload lists twice", true,
         [](Book&, AccountingSyncPayload& p) {
             // Both copies share an id the book does not know. Comparing only with the local
             // records would let both in; the ids added during the merge have to count as well.
             Transaction twice = transaction("First copy", 5, kNow);
             Transaction second = twice;
             second.title = "Second copy";
             p.transactions = {twice, second};
         },
         [](const Book&, const LedgerSnapshot& s) {
             EXPECT_EQ(titles(s.transactions), (std::vector<std::string>{"Local", "First copy"}));
         }},
        {"merge without extras keeps the local credit notes, quotes and recurring invoices", true,
         [](Book&, AccountingSyncPayload&) {},
         [](const Book& b, const LedgerSnapshot& s) { EXPECT_EQ(s.extras, b.snapshot.extras); }},
        {"merge with extras adds their records but never the lock date or close log", true,
         [](Book&, AccountingSyncPayload& p) {
             BookExtras incoming;
             CreditNote note;
             note.id = Uuid::random();
             incoming.creditNotes = {note};
             // Thirty days later than the local lock date, so the check fails if the merge takes
             // the incoming date or the later of the two.
             incoming.lockedThrough = kNow.addingSeconds(86400 * 30);
             incoming.closeLog = std::vector<std::string>{"someone else's close"};
             p.extras = incoming;
         },
         [](const Book& b, const LedgerSnapshot& s) {
             // One local note and one incoming note with a new id make two.
             EXPECT_EQ(s.extras.creditNotes.size(), 2u);
             EXPECT_EQ(s.extras.lockedThrough, b.snapshot.extras.lockedThrough);
             EXPECT_EQ(s.extras.closeLog, b.snapshot.extras.closeLog);
             EXPECT_EQ(s.extras.quotes, b.snapshot.extras.quotes);
         }},
        {"merge keeps the book's business", true,
         [](Book&, AccountingSyncPayload& p) { p.business = business("Incoming business"); },
         [](const Book& b, const LedgerSnapshot& s) { EXPECT_EQ(s.currentBusiness, b.localBusiness); }},
        {"merge takes the payload's business when the book has none", true,
         [](Book& b, AccountingSyncPayload& p) {
             b.snapshot.currentBusiness.reset();
             p.business = business("Incoming business");
         },
         [](const Book&, const LedgerSnapshot& s) {
             ASSERT_TRUE(s.currentBusiness.has_value());
             EXPECT_EQ(s.currentBusiness->name, "Incoming business");
         }},
        {"overlay with an empty list and no bills", false, [](Book&, AccountingSyncPayload&) {},
         [](const Book& b, const LedgerSnapshot& s) {
             // The transactions list has no absent state, so an empty one clears the book's, while
             // bills and extras that were not sent leave the book's in place.
             EXPECT_TRUE(s.transactions.empty());
             EXPECT_EQ(s.bills, b.snapshot.bills);
             EXPECT_EQ(s.extras, b.snapshot.extras);
         }},
        {"overlay without a business keeps the book's", false, [](Book&, AccountingSyncPayload&) {},
         [](const Book& b, const LedgerSnapshot& s) { EXPECT_EQ(s.currentBusiness, b.localBusiness); }},
        {"overlay replaces the extras whole", false, [](Book&, AccountingSyncPayload& p) { p.extras = BookExtras{}; },
         [](const Book&, const LedgerSnapshot& s) { EXPECT_EQ(s.extras, BookExtras{}); }},
        {"overlay replaces the business it carries", false,
         [](Book&, AccountingSyncPayload& p) { p.business = business("Incoming business"); },
         [](const Book&, const LedgerSnapshot& s) { EXPECT_EQ(s.currentBusiness->name, "Incoming business"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Book book;
        AccountingSyncPayload payload;
        c.prepare(book, payload);
        // Copied after the preparation, which may change the book too. The payload is applied to
        // the copy, so the book still shows the state before and the checks can compare against
        // it.
        LedgerSnapshot result = book.snapshot;
        if (c.merge) payload.merge(result);
        else payload.overlay(result);
        c.check(book, result);
    }
}

}  // namespace
}  // namespace vorstel
