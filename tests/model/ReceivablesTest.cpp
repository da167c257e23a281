/*
 * Checks how credit notes, quotes, recurring invoices and the BookExtras value that holds them
 * compute their results and pass through JSON. The JSON builders give one valid object per record
 * type; tests decode it as it stands, or add optional keys and hand it to expectRecordCoding with
 * lists of required keys, optional keys and bad values. Date rules are checked in a Sydney
 * calendar and compared with UTC where the day boundary matters. The BookExtras tests come last
 * and reuse the credit note builder, so a change to that object reaches them too.
 */
#include "model/BookExtras.h"
#include "model/CreditNote.h"
#include "model/Quote.h"
#include "model/RecurringInvoice.h"

#include "kit/Calendar.h"
#include "kit/JsonCoding.h"
#include "kit/Money.h"
#include "platform/Clock.h"
#include "support/RecordCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;

// Turns an amount into whole cents so that expectations compare integers rather than doubles. The
// result is unwrapped without a check, so pass only amounts that have a cent value.
std::int64_t amountCents(double amount) { return toCents(amount).value(); }

// Sydney is well ahead of UTC and changes its clocks, and the tests below depend on both: the
// expiry test needs a moment that falls on different days in the two zones, and the step test
// needs a week that is not 168 hours long.
Calendar receivablesCalendar() { return Calendar::make("Australia/Sydney").value(); }

// Reads the numbers as wall-clock time in the given calendar, so the same arguments mean another
// moment in another zone. Leaving out the time gives midnight, which the expiry cases use as the
// exact edge of a day.
Date quoteDateAt(const Calendar& calendar, int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return calendar.date({y, m, d, h, mi, s}).value();
}

// ---- Credit notes -----------------------------------------------------------------------------

Json creditNoteJson() {
    // Holds the ten required keys plus the optional invoiceId. The two other optional keys,
    // clientPersonId and journalEntryId, are left out, so a test that needs a complete object has
    // to add them.
    return Json{{"id", "A1B2C3D4-0000-4000-8000-000000000001"},
                {"number", "CN-0001"},
                {"kind", "creditNote"},
                {"invoiceId", "A1B2C3D4-0000-4000-8000-000000000002"},
                {"clientName", "Acme"},
                {"total", 110},
                {"taxAmount", 10},
                {"date", 7e8},
                {"reason", "damaged goods"},
                {"appliedAmount", 0},
                {"refundedAmount", 0}};
}

// The free credit is the total less what was applied and refunded, cut off at zero and rounded to
// cents. For example, 100 - 60 - 50 is -10 and gives 0, while 100 - 33.333 is 66.667 and gives
// 6667 cents.
TEST(CreditNote, UnappliedIsTheFreeCreditRoundedAndNeverNegative) {
    struct Case {
        double total, applied, refunded;
        std::int64_t expectedCents;
    };
    // The awkward rows are about rounding. 0.125 is exact in binary, so it is a true half cent and
    // must go up to 13. 0.3 - 0.1 - 0.2 leaves a tiny negative remainder in doubles, and 100 -
    // 100.004 is -0.004; both must end as plain zero.
    const std::vector<Case> cases = {
        {100, 60, 50, 0},    {100, 33.333, 0, 6667}, {0.125, 0, 0, 13},
        {100, 25, 25, 5000}, {100, 100.004, 0, 0},   {0.3, 0.1, 0.2, 0},
    };
    for (const auto& c : cases) {
        CreditNote note;
        note.total = c.total;
        note.appliedAmount = c.applied;
        note.refundedAmount = c.refunded;
        const double free = note.unapplied();
        EXPECT_EQ(amountCents(free), c.expectedCents) << c.total << " " << c.applied << " " << c.refunded;
        // Negative zero compares equal to zero, so the cent check above cannot see it. Rounding
        // -0.004 to cents can give -0.0, and the sign bit is what tells the two apart.
        EXPECT_FALSE(std::signbit(free));
    }
}

// A key that is optional may be absent, but when present it still has to be valid: invoiceId set
// to INV-1 is refused rather than read as no invoice.
TEST(CreditNote, ReadingNeedsEveryNonOptionalKeyAndAnExactKind) {
    Json full = creditNoteJson();
    // With these two keys the object has 13, the same 13 that the required and optional lists
    // below name between them. A new field in the record needs a value here or in the builder, and
    // a place in one of the lists.
    full.update(Json{{"clientPersonId", "A1B2C3D4-0000-4000-8000-000000000003"},
                     {"journalEntryId", "A1B2C3D4-0000-4000-8000-000000000004"}});
    // The bad kinds cover a difference in case, a different spelling and an unknown word, so the
    // text is matched exactly. The total given as a string shows that numbers are not parsed out
    // of text.
    testing::expectRecordCoding<CreditNote>(
        full, {.required = {"id", "number", "kind", "clientName", "total", "taxAmount", "date", "reason",
                            "appliedAmount", "refundedAmount"},
               .optional = {"invoiceId", "clientPersonId", "journalEntryId"},
               .wrong = {{"kind", "CreditNote"},
                         {"kind", "bad_debt"},
                         {"kind", "refund"},
                         {"invoiceId", "INV-1"},
                         {"total", "110"}}});
    // The rejected spellings above say nothing about which texts are accepted, so this ties each
    // stored text to its enum value. Renaming an enumerator must not change these strings, or
    // saved notes stop reading.
    for (const auto& [raw, kind] :
         std::vector<std::pair<std::string, CreditNote::Kind>>{{"creditNote", CreditNote::Kind::creditNote},
                                                               {"badDebt", CreditNote::Kind::badDebt},
                                                               {"prepayment", CreditNote::Kind::prepayment}}) {
        Json input = creditNoteJson();
        input["kind"] = raw;
        auto note = json::decode<CreditNote>(input);
        ASSERT_TRUE(note.ok()) << raw;
        EXPECT_EQ(note->kind, kind);
    }
}

TEST(CreditNote, APrepaymentWithoutInvoiceWritesNoInvoiceKeyAndReadsBackEqual) {
    // The values are matched to members by position. Several neighbours share a type, such as
    // total 500 and tax 0, or applied 120.5 and refunded 0, so swapping those members in the
    // struct would still compile and quietly change this note.
    CreditNote note{Uuid::random(),
                    "CN-0002",
                    CreditNote::Kind::prepayment,
                    std::nullopt,
                    "Acme",
                    std::nullopt,
                    500,
                    0,
                    Date::fromReferenceSeconds(7.2e8),
                    "deposit",
                    Uuid::random(),
                    120.5,
                    0};
    auto written = json::encode(note);
    ASSERT_TRUE(written.ok());
    // An empty optional must leave its key out altogether. A key holding null would still count as
    // contained and fail here.
    EXPECT_FALSE(written->contains("invoiceId"));
    EXPECT_FALSE(written->contains("clientPersonId"));
    EXPECT_EQ((*written)["kind"], "prepayment");
    auto back = json::decode<CreditNote>(*written);
    ASSERT_TRUE(back.ok()) << back.error().description();
    EXPECT_FALSE(back->invoiceId.has_value());
    EXPECT_EQ(*back, note);
}

// ---- Quotes -----------------------------------------------------------------------------------

TEST(Quote, ExpiresAtTheFirstMidnightAfterValidUntilInTheUsersCalendar) {
    const Calendar calendar = receivablesCalendar();
    const Date now = quoteDateAt(calendar, 2024, 3, 10, 9, 30);
    struct Case {
        const char* name;
        Quote::Status status;
        Date validUntil;
        bool expected;
    };
    // Status decides first: draft and sent quotes can expire, whereas accepted, declined and
    // converted ones do not, even a year past their date.
    const std::vector<Case> cases = {
        {"sent, yesterday 23:59", Quote::Status::sent, quoteDateAt(calendar, 2024, 3, 9, 23, 59), true},
        {"draft, yesterday 23:59", Quote::Status::draft, quoteDateAt(calendar, 2024, 3, 9, 23, 59), true},
        {"sent, today 00:00", Quote::Status::sent, quoteDateAt(calendar, 2024, 3, 10), false},
        {"sent, earlier today", Quote::Status::sent, quoteDateAt(calendar, 2024, 3, 10, 8), false},
        {"sent, tomorrow", Quote::Status::sent, quoteDateAt(calendar, 2024, 3, 11), false},
        {"accepted a year ago", Quote::Status::accepted, quoteDateAt(calendar, 2023, 3, 10), false},
        {"declined a year ago", Quote::Status::declined, quoteDateAt(calendar, 2023, 3, 10), false},
        {"converted a year ago", Quote::Status::converted, quoteDateAt(calendar, 2023, 3, 10), false},
    };
    for (const auto& c : cases) {
        Quote quote;
        quote.status = c.status;
        quote.validUntil = c.validUntil;
        EXPECT_EQ(quote.isExpired(now, calendar), c.expected) << c.name;
    }
    // The day boundary is the user's: in UTC that same moment is still 9 March, so the quote stands.
    Quote quote;
    quote.status = Quote::Status::sent;
    // In UTC this is 12:59 on 9 March and now is 22:30 on 9 March, because Sydney is 11 hours
    // ahead on that date. The next UTC midnight has not come yet, so the same pair of moments
    // gives the opposite answer.
    quote.validUntil = quoteDateAt(calendar, 2024, 3, 9, 23, 59);
    EXPECT_FALSE(quote.isExpired(now, Calendar::utc()));
}

TEST(Quote, ANewQuoteFromItsRequiredFieldsTakesItsDefaults) {
    // The fake clock gives a known time, so the issue date can be compared exactly. With a real
    // clock the time would move on between making the quote and the check.
    FakeClock clock(Date::fromReferenceSeconds(7.3e8));
    const Quote quote = Quote::make(clock, "Q-0001", "Acme", "Fit-out", 4400, Date::fromReferenceSeconds(7.4e8));
    EXPECT_FALSE(quote.id.isNil());
    EXPECT_EQ(quote.number, "Q-0001");
    EXPECT_EQ(quote.clientName, "Acme");
    EXPECT_EQ(quote.item, "Fit-out");
    EXPECT_EQ(amountCents(quote.total), 440000);
    EXPECT_EQ(quote.validUntil, Date::fromReferenceSeconds(7.4e8));
    EXPECT_TRUE(quote.lineItems.empty());
    EXPECT_TRUE(quote.isTaxIncluded);
    EXPECT_EQ(quote.issueDate, clock.now());
    EXPECT_EQ(quote.status, Quote::Status::draft);
    // Each optional is tested for presence, not for its value, so a tax rate of 0 would also fail
    // here. A new quote has no rate at all, which is different from a rate of zero.
    EXPECT_FALSE(quote.clientPersonId || quote.taxRate || quote.notes || quote.convertedInvoiceId);
    // The id has to be generated on each call. One id shared between quotes would make separate
    // records look like the same one.
    EXPECT_NE(Quote::make(clock, "Q-0002", "Acme", "x", 1, clock.now()).id, quote.id);
}

// Holds exactly the ten required keys and no optional ones. lineItems is an empty list rather than
// absent, because the key itself is required.
Json quoteJson() {
    return Json{{"id", "B1B2C3D4-0000-4000-8000-000000000001"},
                {"number", "Q-0007"},
                {"clientName", "Acme"},
                {"item", "Fit-out"},
                {"lineItems", Json::array()},
                {"total", 4400},
                {"isTaxIncluded", true},
                {"issueDate", 7.3e8},
                {"validUntil", 7.4e8},
                {"status", "sent"}};
}

// The defaults that Quote::make applies belong to new quotes. When reading, a missing required key
// is an error and a missing optional key stays empty, so incomplete data is not silently filled
// in.
TEST(Quote, ReadingFillsNoDefaults) {
    auto quote = json::decode<Quote>(quoteJson());
    ASSERT_TRUE(quote.ok()) << quote.error().description();
    EXPECT_FALSE(quote->notes.has_value());
    EXPECT_EQ(quote->status, Quote::Status::sent);

    Json full = quoteJson();
    // This replaces the empty lineItems list with one entry, besides adding the four optional
    // keys. Without that entry the nested paths such as lineItems[0].quantity would have nothing
    // to point at.
    full.update(Json{{"clientPersonId", "B1B2C3D4-0000-4000-8000-000000000002"},
                     {"lineItems", Json::array({Json{{"id", "B1B2C3D4-0000-4000-8000-000000000009"},
                                                     {"itemDescription", "Labour"},
                                                     {"quantity", 10},
                                                     {"unitPrice", 100}}})},
                     {"taxRate", 0.1},
                     {"notes", "valid 30 days"},
                     {"convertedInvoiceId", "B1B2C3D4-0000-4000-8000-000000000003"}});
    testing::expectRecordCoding<Quote>(
        full, {.required = {"id", "number", "clientName", "item", "lineItems", "total", "isTaxIncluded", "issueDate",
                            "validUntil", "status", "lineItems[0].id", "lineItems[0].itemDescription",
                            "lineItems[0].quantity", "lineItems[0].unitPrice"},
               .optional = {"clientPersonId", "taxRate", "notes", "convertedInvoiceId"},
               .wrong = {{"status", "Accepted"}}});
}

TEST(Quote, WritesOptionalsOnlyWhenPresentAndRoundTrips) {
    FakeClock clock(Date::fromReferenceSeconds(7.3e8));
    Quote quote = Quote::make(clock, "Q-0003", "Acme", "Fit-out", 1000, Date::fromReferenceSeconds(7.31e8));
    auto bare = json::encode(quote);
    ASSERT_TRUE(bare.ok());
    // The ten keys are the required ones, including lineItems even though the list is empty.
    // Writing must keep the empty list, since reading refuses a quote without that key.
    EXPECT_EQ(bare->size(), 10u);
    for (const char* key : {"clientPersonId", "taxRate", "notes", "convertedInvoiceId"})
        EXPECT_FALSE(bare->contains(key)) << key;

    // From here all four optionals are set and a line item is added, so the comparison at the end
    // covers every member that was left empty in the bare quote.
    quote.clientPersonId = Uuid::random();
    quote.taxRate = 0.1;
    quote.notes = "valid 30 days";
    quote.status = Quote::Status::converted;
    quote.convertedInvoiceId = Uuid::random();
    quote.lineItems = {InvoiceLineItem{Uuid::random(), "Labour", 10, 100}};
    auto full = json::encode(quote);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ((*full)["status"], "converted");
    auto back = json::decode<Quote>(*full);
    ASSERT_TRUE(back.ok()) << back.error().description();
    EXPECT_EQ(*back, quote);
}

// ---- Recurring invoices -----------------------------------------------------------------------

TEST(RecurringInvoice, StepMovesOneIntervalInTheUsersCalendar) {
    const Calendar calendar = receivablesCalendar();
    using Every = RecurringInvoice::Every;
    struct Case {
        const char* name;
        Every every;
        Calendar::DateComponents from;
        Calendar::DateComponents to;
    };
    // A step knows just the date it is given, not the day the series began on. Stepping monthly
    // from 31 January gives 28 February and then 28 March, so a series does not climb back to the
    // 31st.
    const std::vector<Case> cases = {
        // Sydney moves its clocks forward on 6 October 2024; the wall-clock time stays 10:00.
        {"weekly across daylight saving", Every::weekly, {2024, 9, 30, 10, 0, 0}, {2024, 10, 7, 10, 0, 0}},
        {"fortnightly across daylight saving's end",
         Every::fortnightly,
         {2024, 3, 28, 10, 0, 0},
         {2024, 4, 11, 10, 0, 0}},
        {"monthly from 31 January", Every::monthly, {2023, 1, 31, 9, 0, 0}, {2023, 2, 28, 9, 0, 0}},
        {"monthly from the end of February", Every::monthly, {2023, 2, 28, 9, 0, 0}, {2023, 3, 28, 9, 0, 0}},
        {"monthly from 31 January, leap year", Every::monthly, {2024, 1, 31, 9, 0, 0}, {2024, 2, 29, 9, 0, 0}},
        {"monthly from 29 February", Every::monthly, {2024, 2, 29, 9, 0, 0}, {2024, 3, 29, 9, 0, 0}},
        {"quarterly from 30 November", Every::quarterly, {2024, 11, 30, 0, 0, 0}, {2025, 2, 28, 0, 0, 0}},
        {"quarterly from 30 November, leap year", Every::quarterly, {2023, 11, 30, 0, 0, 0}, {2024, 2, 29, 0, 0, 0}},
        {"yearly from 29 February", Every::yearly, {2024, 2, 29, 12, 0, 0}, {2025, 2, 28, 12, 0, 0}},
        {"yearly across the year end", Every::yearly, {2024, 12, 31, 12, 0, 0}, {2025, 12, 31, 12, 0, 0}},
    };
    for (const auto& c : cases) {
        RecurringInvoice recurring;
        recurring.every = c.every;
        const Date from = calendar.date(c.from).value();
        // Comparing components rather than moments is what shows that the local time was kept. A
        // step of fixed seconds would show 11:00 after the October change.
        EXPECT_EQ(calendar.components(recurring.step(from, calendar)), c.to) << c.name;
    }
    // Calendar days, not 86,400-second blocks: the week that springs forward is an hour short.
    RecurringInvoice weekly;
    weekly.every = Every::weekly;
    const Date monday = quoteDateAt(calendar, 2024, 9, 30, 10);
    // 10:00 on 30 September is midnight UTC, and 10:00 on 7 October is 23:00 UTC on the 6th, which
    // makes 167 hours or 601,200 seconds.
    EXPECT_EQ(weekly.step(monday, calendar).secondsSince(monday), 604'800 - 3'600);
}

// A step always has to return a date, so when the calendar cannot compute one it adds seven days
// of 86,400 seconds. The fallback is the same for yearly as for weekly and keeps the result later
// than the input.
TEST(RecurringInvoice, StepFallsBackToSevenDaysWhenTheCalendarGivesNoDate) {
    // Millions of years on, past the calendar's range.
    const Date farAway = Date::fromReferenceSeconds(1e15);
    for (const auto& c : allCases<RecurringInvoice::Every>()) {
        RecurringInvoice recurring;
        recurring.every = c.value;
        EXPECT_EQ(recurring.step(farAway, Calendar::utc()), farAway.addingSeconds(604'800)) << c.raw;
    }
}

TEST(RecurringInvoice, ANewTemplateFromItsRequiredFieldsTakesItsDefaults) {
    // The named members are the ones a caller must supply; the rest come from the member
    // initializers. Designated initializers have to follow the declaration order, so reordering
    // the struct breaks this code.
    const RecurringInvoice recurring{.clientName = "Acme",
                                     .item = "Retainer",
                                     .total = 1100,
                                     .nextDate = Date::fromReferenceSeconds(7.5e8)};
    EXPECT_FALSE(recurring.id.isNil());
    EXPECT_EQ(recurring.every, RecurringInvoice::Every::monthly);
    EXPECT_TRUE(recurring.isActive);
    EXPECT_TRUE(recurring.isTaxIncluded);
    EXPECT_EQ(recurring.dueAfterDays, 14);
    EXPECT_FALSE(recurring.endDate.has_value());
    EXPECT_FALSE(recurring.taxRate.has_value());
    EXPECT_FALSE(recurring.clientPersonId.has_value());
    EXPECT_TRUE(recurring.lineItems.empty());
    // The default id must be produced afresh for each object. A constant default would give two
    // templates the same identity.
    EXPECT_NE(RecurringInvoice{}.id, recurring.id);
}

// The interval, the due days and the active flag differ on purpose-relevant points from the
// defaults of monthly, 14 and true. A decoder that fell back to a default instead of reading the
// key would therefore show up in the checks below.
Json recurringJson() {
    return Json{{"id", "C1B2C3D4-0000-4000-8000-000000000001"},
                {"clientName", "Acme"},
                {"item", "Retainer"},
                {"lineItems", Json::array()},
                {"total", 1100},
                {"isTaxIncluded", true},
                {"every", "quarterly"},
                {"nextDate", 7.5e8},
                {"dueAfterDays", 30},
                {"isActive", false}};
}

TEST(RecurringInvoice, ReadingNeedsEveryNonOptionalKey) {
    auto recurring = json::decode<RecurringInvoice>(recurringJson());
    ASSERT_TRUE(recurring.ok()) << recurring.error().description();
    EXPECT_FALSE(recurring->endDate.has_value());
    EXPECT_EQ(recurring->every, RecurringInvoice::Every::quarterly);
    EXPECT_EQ(recurring->dueAfterDays, 30);
    EXPECT_FALSE(recurring->isActive);

    Json full = recurringJson();
    full.update(Json{{"clientPersonId", "C1B2C3D4-0000-4000-8000-000000000002"}, {"taxRate", 0.1}, {"endDate", 7.9e8}});
    // 14.5 due days is refused rather than cut to 14, and the word never is refused for endDate:
    // an open-ended template leaves that key out.
    testing::expectRecordCoding<RecurringInvoice>(
        full, {.required = {"id", "clientName", "item", "lineItems", "total", "isTaxIncluded", "every", "nextDate",
                            "dueAfterDays", "isActive"},
               .optional = {"clientPersonId", "taxRate", "endDate"},
               .wrong = {{"dueAfterDays", 14.5}, {"every", "Monthly"}, {"every", "daily"}, {"endDate", "never"}}});
}

TEST(RecurringInvoice, RoundTripsWithAndWithoutOptionals) {
    RecurringInvoice recurring{.clientName = "Acme",
                               .item = "Retainer",
                               .total = 1100,
                               .nextDate = Date::fromReferenceSeconds(7.5e8)};
    auto bare = json::encode(recurring);
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare->size(), 10u);
    // The count of days must be written as a JSON integer. A value written as 14.0 would be a
    // floating-point number and fail here, although it compares equal to 14.
    EXPECT_TRUE((*bare)["dueAfterDays"].is_number_integer());
    EXPECT_EQ((*bare)["every"], "monthly");

    recurring.clientPersonId = Uuid::random();
    recurring.taxRate = 0.1;
    recurring.endDate = Date::fromReferenceSeconds(8e8);
    recurring.every = RecurringInvoice::Every::fortnightly;
    recurring.lineItems = {InvoiceLineItem{Uuid::random(), "Support", 1, 1100}};
    // The list holds a copy of the filled template and a second one with no optionals, so the same
    // loop proves the round trip for both shapes.
    for (const auto& value :
         {recurring,
          RecurringInvoice{.clientName = "B", .item = "C", .total = 1, .nextDate = Date::fromReferenceSeconds(1)}}) {
        auto written = json::encode(value);
        ASSERT_TRUE(written.ok());
        auto back = json::decode<RecurringInvoice>(*written);
        ASSERT_TRUE(back.ok()) << back.error().description();
        EXPECT_EQ(*back, value);
    }
}

// ---- Book extras ------------------------------------------------------------------------------

TEST(BookExtras, TheEmptyValueWritesExactlyItsThreeLists) {
    auto written = json::encode(BookExtras{});
    ASSERT_TRUE(written.ok());
    // Equality with the whole object also shows that lockedThrough and closeLog are left out while
    // unset. The three lists are written even when empty, because reading requires them.
    EXPECT_EQ(*written, Json::parse(R"({"creditNotes":[],"quotes":[],"recurringInvoices":[]})"));
    std::vector<std::string> keys;
    for (auto it = written->begin(); it != written->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"creditNotes", "quotes", "recurringInvoices"}));

    // The keys come in reverse order here, so reading finds them by name and must not depend on
    // their position.
    auto back = json::decode<BookExtras>(Json::parse(R"({"recurringInvoices":[],"quotes":[],"creditNotes":[]})"));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, BookExtras{});
}

// Nothing is loaded in part: one unreadable record makes the whole decode fail instead of being
// dropped. The error path then leads to the exact spot, with list positions counted from zero, so
// the second note's kind is creditNotes[1].kind.
TEST(BookExtras, AMissingListOrOneBadRecordFailsTheWholeValue) {
    struct Case {
        const char* name;
        Json input;
        const char* failingPath;
    };
    Json badNote = creditNoteJson();
    badNote["kind"] = "Prepayment";
    // A null list is not read as an empty one, and closeLog may be absent but must hold strings
    // when it is there.
    const std::vector<Case> cases = {
        {"no quotes", Json::parse(R"({"creditNotes":[],"recurringInvoices":[]})"), "BookExtras.quotes"},
        {"null credit notes", Json::parse(R"({"creditNotes":null,"quotes":[],"recurringInvoices":[]})"),
         "BookExtras.creditNotes"},
        {"one bad note among good ones",
         Json{{"creditNotes", Json::array({creditNoteJson(), badNote})},
              {"quotes", Json::array()},
              {"recurringInvoices", Json::array()}},
         "BookExtras.creditNotes[1].kind"},
        {"close log of numbers",
         Json{{"creditNotes", Json::array()},
              {"quotes", Json::array()},
              {"recurringInvoices", Json::array()},
              {"closeLog", Json::array({1})}},
         "BookExtras.closeLog[0]"},
    };
    for (const auto& c : cases) {
        auto extras = json::decode<BookExtras>(c.input);
        ASSERT_FALSE(extras.ok()) << c.name;
        EXPECT_EQ(extras.error().path, c.failingPath) << c.name;
    }
}

TEST(BookExtras, CarriesEveryRecordLockDateAndCloseLogThroughJson) {
    FakeClock clock(Date::fromReferenceSeconds(7.3e8));
    BookExtras extras;
    auto note = json::decode<CreditNote>(creditNoteJson());
    ASSERT_TRUE(note.ok());
    extras.creditNotes = {*note};
    extras.quotes = {Quote::make(clock, "Q-1", "Acme", "Fit-out", 100, clock.now())};
    extras.recurringInvoices = {
        RecurringInvoice{.clientName = "Acme", .item = "Retainer", .total = 1100, .nextDate = clock.now()}};
    extras.lockedThrough = Date::fromReferenceSeconds(7.2e8);
    extras.closeLog = std::vector<std::string>{"2024-06-30 closed through 30 June", "2024-03-31 closed"};

    auto written = json::encode(extras);
    ASSERT_TRUE(written.ok());
    // The three lists plus lockedThrough and closeLog make five keys. The last two appear because
    // they were set above.
    EXPECT_EQ(written->size(), 5u);
    auto back = json::decode<BookExtras>(*written);
    ASSERT_TRUE(back.ok()) << back.error().description();
    EXPECT_EQ(*back, extras);
}

}  // namespace
}  // namespace vorstel
