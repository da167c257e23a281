// Bill figures in whole cents, the displayed status, the overdue test and the duplicate test.

#include "kit/Calendar.h"
#include "kit/Log.h"
#include "model/Bill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// The rate used wherever a row or test does not set its own. At 0.10, GST on 100.00 is 1000 cents
// and the net inside 110.00 inclusive is exactly 10000, so expected figures can be checked by
// hand.
constexpr double kRate = 0.10;
// NaN is unequal to everything, itself included, so tests that put it in a line compare results
// and errors, not whole bills.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Uses EXPECT and a fallback because gtest's ASSERT macros need a function returning void. If the
// zone cannot be loaded, the test is marked failed and carries on in UTC, without dereferencing a
// result that holds an error.
Calendar sydneyCalendar() {
    auto calendar = Calendar::make("Australia/Sydney");
    EXPECT_TRUE(calendar.ok());
    return calendar.ok() ? *calendar : Calendar::utc();
}

// Turns clock fields into an instant as read in the given calendar, so the same fields give
// different instants for Sydney and UTC. Fields that name no date record a failure and yield a
// default Date, so later expectations in that test may fail as a consequence.
Date wallTime(const Calendar& calendar, int year, int month, int day, int hour, int minute, int second = 0) {
    auto date = calendar.date({year, month, day, hour, minute, second});
    EXPECT_TRUE(date.has_value());
    return date.value_or(Date{});
}

// The lifecycle is set directly, without going through post(), so a test can start from a draft or
// voided bill, or from a posted one whose lines post() would refuse.
Bill billOf(std::vector<BillLine> lines, BillLifecycle lifecycle = BillLifecycle::posted) {
    // The due date lies 2,592,000 seconds, or 30 days, after the issue date. Tests about days
    // overwrite these dates; the others don't depend on them.
    return Bill("INV-7", "Paper Co", Date::fromReferenceSeconds(800'000'000), Date::fromReferenceSeconds(802'592'000),
                std::move(lines), lifecycle);
}

// Collects error lines from the log while alive.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so it must be replaced before the object goes
        // away. Only one sink is set at a time here, so two captures should not overlap.
        log::setSink([this](log::Level level, const std::string& line) {
            // Lower levels are dropped, so the tests can count exact numbers of error lines
            // whatever else is logged.
            if (level == log::Level::error) errors.push_back(line);
        });
    }
    // Runs before the errors member is destroyed, so no later log line can be appended to a vector
    // that no longer exists.
    ~LogCapture() { log::setSink({}); }
    std::vector<std::string> errors;
};

TEST(BillArithmetic, LineCentsFollowTheTaxTreatment) {
    // The line arguments are text, quantity, unit price, discount, category and tax treatment;
    // leaving the last out means GST exclusive. The discount comes off the whole line, not off
    // each unit: 2 × 12.5 − 5 is 20.00, so exclusive gives 2000 net, 200 GST and 2200 in total.
    const struct {
        const char* name;
        // For inclusive lines the entered amount is the total, the net is that amount divided by 1
        // + rate, and GST is the difference. So 20.00 at 0.10 gives 18.1818…, 1818 net, and 2000 −
        // 1818 = 182 GST.
        BillLine line;
        double rate;
        // In the order net, GST, total. Halves round away from zero, so -0.15 exclusive has a GST
        // of -1.5 cents that becomes -2, the mirror of the positive row.
        BillCents cents;
    } cases[] = {
        {"exclusive half cent of GST rounds away from zero", BillLine("Pin", 1, 0.05), 0.10, {5, 1, 6}},
        {"negative mirror", BillLine("Pin refund", 1, -0.05), 0.10, {-5, -1, -6}},
        {"inclusive", BillLine("Chair", 1, 110, 0, "", BillTax::gstInclusive), 0.10, {10000, 1000, 11000}},
        {"exclusive with discount off the line", BillLine("Paper", 2, 12.5, 5), 0.10, {2000, 200, 2200}},
        {"inclusive with discount", BillLine("Paper", 2, 12.5, 5, "", BillTax::gstInclusive), 0.10, {1818, 182, 2000}},
        {"inclusive GST is what the rounded net leaves",
         BillLine("Pin", 1, 0.05, 0, "", BillTax::gstInclusive),
         0.10,
         {5, 0, 5}},
        {"inclusive negative",
         BillLine("Return", 1, -110, 0, "", BillTax::gstInclusive),
         0.10,
         {-10000, -1000, -11000}},
        {"inclusive at another rate",
         BillLine("Chair", 1, 115, 0, "", BillTax::gstInclusive),
         0.15,
         {10000, 1500, 11500}},
        {"exclusive GST half up", BillLine("Clip", 1, 0.15), 0.10, {15, 2, 17}},
        // 0.15 × 10 is 1.4999… in binary; the exact decimal half rounds up.
        {"exclusive GST exact half at 15 %", BillLine("Clip", 1, 0.10), 0.15, {10, 2, 12}},
        {"exclusive GST half down below zero", BillLine("Clip", 1, -0.15), 0.10, {-15, -2, -17}},
        {"exclusive at rate 0", BillLine("Desk", 1, 100), 0.0, {10000, 0, 10000}},
        {"fractional quantity", BillLine("Cable", 1.5, 3.33), 0.10, {500, 50, 550}},
        {"discount larger than the line", BillLine("Credit", 1, 10, 15), 0.10, {-500, -50, -550}},
        // 3 × 0.185 is 0.55499999… as a double: the product is formed before cents are taken.
        {"quantity times price first", BillLine("Tape", 3, 0.185, 0, "", BillTax::gstFree), 0.10, {55, 0, 55}},
        {"free", BillLine("Stamps", 3, 19.99, 0, "", BillTax::gstFree), 0.10, {5997, 0, 5997}},
        {"free at rate 0.15", BillLine("Stamps", 3, 19.99, 0, "", BillTax::gstFree), 0.15, {5997, 0, 5997}},
        {"free at rate 1", BillLine("Stamps", 3, 19.99, 0, "", BillTax::gstFree), 1.0, {5997, 0, 5997}},
        {"free ignores even an unusable rate",
         BillLine("Stamps", 3, 19.99, 0, "", BillTax::gstFree),
         kNaN,
         {5997, 0, 5997}},
    };
    for (const auto& c : cases) {
        auto cents = c.line.checkedCents(c.rate);
        // Must be an ASSERT: the next line dereferences the result, which holds no figures after a
        // refusal.
        ASSERT_TRUE(cents.ok()) << c.name;
        EXPECT_EQ(*cents, c.cents) << c.name;
        // The unchecked reader has to agree with the checked one whenever the figures exist; they
        // differ only in how a refusal is reported.
        EXPECT_EQ(c.line.cents(c.rate), c.cents) << c.name;
        // Net and GST must add up to the total to the cent. Rounding the three separately would
        // break this: 0.05 exclusive has a raw total of 5.5 cents, while an inclusive line can
        // lose or gain a cent in the same way.
        EXPECT_EQ(cents->net + cents->gst, cents->total) << c.name;
    }
}

TEST(BillArithmetic, BillSumsTheRoundedLinesAtTheRateOfTheCall) {
    // One line per tax treatment. At 0.10 they give nets of 2000, 10000 and 1999 and GST of 200,
    // 1000 and 0, which add up to 13999 and 1200.
    const std::vector<BillLine> mixed = {BillLine("Paper", 2, 12.5, 5),
                                         BillLine("Chair", 1, 110, 0, "", BillTax::gstInclusive),
                                         BillLine("Stamps", 1, 19.99, 0, "", BillTax::gstFree)};
    // At 0.15 the exclusive line's GST grows to 300, while the inclusive line keeps its total of
    // 11000 and splits it anew into 9565 and 1435. The nets then add up to 13564 and the GST to
    // 1735, so a changed rate moves the subtotal as well as the tax.
    const struct {
        const char* name;
        std::vector<BillLine> lines;
        double rate;
        BillCents cents;
    } cases[] = {
        {"no lines", {}, 0.10, {0, 0, 0}},
        {"mixed treatments", mixed, 0.10, {13999, 1200, 15199}},
        {"the same bill follows another rate", mixed, 0.15, {13564, 1735, 15299}},
        // Each line's GST of 0.5 cent rounds to 1; the bill is not rounded again (1.5 would give 2).
        {"GST is the sum of rounded line GST",
         {BillLine("Pin", 1, 0.05), BillLine("Pin", 1, 0.05), BillLine("Pin", 1, 0.05)},
         0.10,
         {15, 3, 18}},
    };
    for (const auto& c : cases) {
        const Bill bill = billOf(c.lines);
        auto cents = bill.checkedCents(c.rate);
        ASSERT_TRUE(cents.ok()) << c.name;
        EXPECT_EQ(*cents, c.cents) << c.name;
        EXPECT_EQ(bill.subtotalCents(c.rate), c.cents.net) << c.name;
        EXPECT_EQ(bill.gstCents(c.rate), c.cents.gst) << c.name;
        EXPECT_EQ(bill.totalCents(c.rate), c.cents.total) << c.name;
        // These bills hold no payments, so what is outstanding is the total, with zero as the
        // floor. The template argument is spelled out because the literal 0 is an int and std::max
        // needs both arguments to have one type.
        EXPECT_EQ(bill.outstandingCents(c.rate), std::max<std::int64_t>(c.cents.total, 0)) << c.name;
    }
}

TEST(BillArithmetic, PaidCountsEachPaymentRoundedByItselfAndSkipsReversals) {
    // A GST-free line keeps the total at 10000 cents whatever the rate, so changes in the
    // outstanding figure below come from payments alone.
    Bill bill = billOf({BillLine("Desk", 1, 100, 0, "", BillTax::gstFree)});
    EXPECT_EQ(bill.paidCents(), 0);
    bill.payments = {BillPayment(0.005, Date{}), BillPayment(0.005, Date{})};
    EXPECT_EQ(bill.paidCents(), 2);  // 1 cent each; their sum 0.01 would also be 1 cent, but not 2
    bill.payments.push_back(BillPayment(12.345, Date{}));
    // 12.345 is 1234.5 cents and rounds to 1235; with the two single cents that makes 1237.
    EXPECT_EQ(bill.paidCents(), 1237);
    // Having a reversal time is what takes a payment out of the sum. The time itself does not
    // matter: this one lies long before the bill's own dates. The payment stays in the list.
    bill.payments[2].reversedAt = Date::fromReferenceSeconds(5);
    EXPECT_EQ(bill.paidCents(), 2);
    EXPECT_EQ(bill.outstandingCents(kRate), 9998);

    // Paid beyond the total (the lines were changed afterwards): nothing is outstanding, never less.
    bill.payments.push_back(BillPayment(150, Date{}));
    // The payments still counting are 1 + 1 + 15000 = 15002 cents against a total of 10000. The
    // difference of -5002 is reported as 0.
    EXPECT_EQ(bill.outstandingCents(kRate), 0);
    auto outstanding = bill.checkedOutstandingCents(kRate);
    // Paying too much is not an arithmetic failure, so the checked form succeeds with 0 here. Its
    // error is kept for figures that cannot be worked out.
    ASSERT_TRUE(outstanding.ok());
    EXPECT_EQ(*outstanding, 0);
}

TEST(BillArithmetic, AmountsThatCentsCannotHoldAreRefusedAndReadAsLoggedZero) {
    // Covers each input that can spoil a figure: quantity, price, discount and rate. Finite values
    // fail too when the cents leave the range, as with 1e300. An inclusive rate of -1 makes the
    // divisor 1 + rate zero, which gives infinity for 10.00 and NaN for a zero line; both are
    // refused.
    const struct {
        const char* name;
        BillLine line;
        double rate;
    } cases[] = {
        {"quantity not a number", BillLine("A", kNaN, 1), kRate},
        {"price infinite", BillLine("A", 1, kInf), kRate},
        {"price beyond 2^53 cents", BillLine("A", 1, 1e300), kRate},
        {"product overflows", BillLine("A", 1e200, 1e200), kRate},
        {"discount infinite", BillLine("A", 1, 10, -kInf), kRate},
        {"discount beyond 2^53 cents", BillLine("A", 1, 10, 1e17), kRate},
        {"exclusive rate not a number", BillLine("A", 1, 10), kNaN},
        {"exclusive rate infinite", BillLine("A", 1, 10), kInf},
        {"exclusive GST beyond int64", BillLine("A", 1, 10), 1e300},
        {"inclusive rate -1 divides by zero", BillLine("A", 1, 10, 0, "", BillTax::gstInclusive), -1.0},
        {"inclusive rate -1 on a zero line", BillLine("A", 0, 10, 0, "", BillTax::gstInclusive), -1.0},
    };
    for (const auto& c : cases) {
        auto cents = c.line.checkedCents(c.rate);
        ASSERT_FALSE(cents.ok()) << c.name;
        // Whatever the input that spoiled the figure, the error is the same one, so callers cannot
        // tell from it which field was at fault.
        EXPECT_EQ(cents.error(), BillError::invalidAmount()) << c.name;

        // Created anew for each row, so the count further down starts from zero and covers this
        // row alone.
        LogCapture log;
        EXPECT_EQ(c.line.cents(c.rate), BillCents{}) << c.name;
        // A readable line of 10.00 comes first. The bill must still refuse as a whole, since a
        // total that silently left out the unreadable line would look like a real figure.
        const Bill bill = billOf({BillLine("Fine", 1, 10), c.line});
        EXPECT_FALSE(bill.checkedCents(c.rate).ok()) << c.name;
        EXPECT_EQ(bill.totalCents(c.rate), 0) << c.name;
        // A 0 from the unchecked readers can therefore mean "nothing owed" or "cannot be worked
        // out". Code that has to tell the two apart needs the checked calls.
        EXPECT_EQ(bill.outstandingCents(c.rate), 0) << c.name;
        // Three unchecked reads, three lines: the line's cents, the bill's total and the bill's
        // outstanding amount. The checked calls in between return their error and log nothing.
        // ASSERT guards the index used next.
        ASSERT_EQ(log.errors.size(), 3u) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The second entry comes from the bill's total and must name the bill by its id, so
        // that the log leads back to it.
        EXPECT_EQ(log.errors[1].rfind("[Bill] bill " + bill.id.text(), 0), 0u) << log.errors[1];
    }
}

TEST(BillArithmetic, SumsThatOverflowAreRefusedNotWrapped) {
    // Each line and payment holds under 2^53 cents; 1100 of them pass what an int64 holds.
    const BillLine big("Bulk", 1, 9e13, 0, "", BillTax::gstFree);
    // One line is 9e15 cents, just under 2^53 (about 9.007e15). 1100 of them make 9.9e18, past the
    // int64 limit of about 9.22e18, so it is the addition that must be checked, not only the
    // single amounts.
    Bill bill = billOf(std::vector<BillLine>(1100, big));
    auto cents = bill.checkedCents(kRate);
    ASSERT_FALSE(cents.ok());
    EXPECT_EQ(cents.error(), BillError::invalidAmount());

    bill.lines = {big};
    // Shows that one such line is readable by itself. The refusals that follow then come from the
    // payments.
    ASSERT_TRUE(bill.checkedCents(kRate).ok());
    bill.payments = std::vector<BillPayment>(1100, BillPayment(9e13, Date{}));
    EXPECT_FALSE(bill.checkedPaidCents().ok());
    // The outstanding amount depends on both sums, so it is refused when either fails, even though
    // the total here is readable.
    EXPECT_FALSE(bill.checkedOutstandingCents(kRate).ok());

    bill.payments = {BillPayment(kNaN, Date{})};
    EXPECT_EQ(bill.checkedPaidCents().error(), BillError::invalidAmount());
    LogCapture log;
    EXPECT_EQ(bill.paidCents(), 0);
    // One unchecked read logs one error line. The capture starts after the checked call above.
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(BillArithmetic, PostedAndVoidBillsAreReadAtTheRateTheyWerePostedAt) {
    struct Case {
        BillLifecycle lifecycle;
        // Empty when the bill holds no rate of its own; figureRate() then falls back to the rate
        // passed in, even for a posted bill.
        std::optional<double> postingRate;
        double figureRate;
        std::int64_t totalCents;  // 100.00 GST exclusive, read with the book now at 15 %
    };
    // Only posted and voided bills use a rate they hold. The draft row has 0.1 stored and is still
    // read at 0.15, so the lifecycle decides before the stored rate is looked at.
    const std::vector<Case> cases{
        {BillLifecycle::posted, 0.1, 0.1, 11000},
        {BillLifecycle::voided, 0.1, 0.1, 11000},
        {BillLifecycle::posted, std::nullopt, 0.15, 11500},  // posted before the rate was kept
        {BillLifecycle::draft, 0.1, 0.15, 11500},            // a draft follows the book
    };
    for (const auto& c : cases) {
        Bill bill = billOf({BillLine("Paper", 1, 100, 0, "Supplies", BillTax::gstExclusive)}, c.lifecycle);
        bill.postingRate = c.postingRate;
        // The result is one of two given rates, passed on without arithmetic, so comparing doubles
        // exactly is sound.
        EXPECT_EQ(bill.figureRate(0.15), c.figureRate);
        // The total follows whatever rate it is handed and does not look up the stored one, so
        // callers must ask figureRate() first. 100.00 gives 11000 at 0.1 and 11500 at 0.15.
        EXPECT_EQ(bill.totalCents(bill.figureRate(0.15)), c.totalCents);
    }
}

TEST(BillArithmetic, StatusAndOverdueFollowLifecyclePaymentsAndTheDay) {
    const Calendar calendar = sydneyCalendar();
    // Midnight is the tightest moment for the day rule: one second earlier it is still 10 March
    // and a bill due that day is not overdue.
    const Date now = wallTime(calendar, 2026, 3, 11, 0, 0, 0);  // the first moment of 11 March
    // Adding 59 seconds, as one row does, gives 23:59:59 on the same day: after the due time but
    // still within the due day.
    const Date yesterday2359 = wallTime(calendar, 2026, 3, 10, 23, 59);
    const Date today0000 = wallTime(calendar, 2026, 3, 11, 0, 0);
    const Date today2359 = wallTime(calendar, 2026, 3, 11, 23, 59, 59);
    const Date lastWeek = wallTime(calendar, 2026, 3, 4, 9, 0);
    const Date tomorrow = wallTime(calendar, 2026, 3, 12, 9, 0);
    // GST free, so 100.00 is owed and the payments of 60 and 40 settle it exactly.
    const BillLine hundred("Desk", 1, 100, 0, "", BillTax::gstFree);

    // The rows fix an order of precedence. Draft and void win over everything, then nothing
    // outstanding means paid, then a due day gone by means overdue, and only after that does a
    // part payment show. So 40 of 100 paid is overdue last week but partially paid if due
    // tomorrow.
    const struct {
        const char* name;
        BillLifecycle lifecycle;
        std::vector<BillLine> lines;
        // Amounts that still count; those in the next list are added and then marked as reversed.
        std::vector<double> paid;
        std::vector<double> reversed;
        Date due;
        Date now;
        BillDisplayStatus status;
    } cases[] = {
        {"draft whatever its payments",
         BillLifecycle::draft,
         {hundred},
         {40},
         {},
         lastWeek,
         now,
         BillDisplayStatus::draft},
        {"void whatever its payments",
         BillLifecycle::voided,
         {hundred},
         {40},
         {},
         lastWeek,
         now,
         BillDisplayStatus::cancelled},
        {"due yesterday 23:59, overdue from midnight",
         BillLifecycle::posted,
         {hundred},
         {},
         {},
         yesterday2359,
         now,
         BillDisplayStatus::overdue},
        {"due yesterday 23:59, a second before midnight",
         BillLifecycle::posted,
         {hundred},
         {},
         {},
         yesterday2359,
         yesterday2359.addingSeconds(59),
         BillDisplayStatus::unpaid},
        {"due at today's first moment",
         BillLifecycle::posted,
         {hundred},
         {},
         {},
         today0000,
         today2359,
         BillDisplayStatus::unpaid},
        {"due at today's last minute",
         BillLifecycle::posted,
         {hundred},
         {},
         {},
         today2359,
         now,
         BillDisplayStatus::unpaid},
        {"due tomorrow", BillLifecycle::posted, {hundred}, {}, {}, tomorrow, now, BillDisplayStatus::unpaid},
        {"part paid and overdue",
         BillLifecycle::posted,
         {hundred},
         {40},
         {},
         lastWeek,
         now,
         BillDisplayStatus::overdue},
        {"part paid, not yet due",
         BillLifecycle::posted,
         {hundred},
         {40},
         {},
         tomorrow,
         now,
         BillDisplayStatus::partiallyPaid},
        {"paid in full after the due day",
         BillLifecycle::posted,
         {hundred},
         {60, 40},
         {},
         lastWeek,
         now,
         BillDisplayStatus::paid},
        {"a reversed payment counts again as owed",
         BillLifecycle::posted,
         {hundred},
         {},
         {100},
         lastWeek,
         now,
         BillDisplayStatus::overdue},
        {"a reversed payment leaves it unpaid",
         BillLifecycle::posted,
         {hundred},
         {},
         {100},
         tomorrow,
         now,
         BillDisplayStatus::unpaid},
        {"lines total 0",
         BillLifecycle::posted,
         {BillLine("Nothing", 1, 0)},
         {},
         {},
         lastWeek,
         now,
         BillDisplayStatus::paid},
        {"negative total",
         BillLifecycle::posted,
         {BillLine("Credit", 1, -10)},
         {},
         {},
         lastWeek,
         now,
         BillDisplayStatus::paid},
        {"overpaid", BillLifecycle::posted, {hundred}, {150}, {}, lastWeek, now, BillDisplayStatus::paid},
        // Figures that cannot be worked out leave an unknown amount owed, never "Paid".
        {"unreadable figures past due",
         BillLifecycle::posted,
         {hundred, BillLine("Broken", 1, kInf)},
         {},
         {},
         lastWeek,
         now,
         BillDisplayStatus::overdue},
        {"unreadable figures not yet due",
         BillLifecycle::posted,
         {hundred, BillLine("Broken", 1, kInf)},
         {},
         {},
         tomorrow,
         now,
         BillDisplayStatus::unpaid},
    };
    for (const auto& c : cases) {
        Bill bill = billOf(c.lines, c.lifecycle);
        bill.dueDate = c.due;
        // Payments are put in the list directly because recordPayment() would refuse several of
        // these states: a payment on a draft or void bill, or 150 against 100.
        for (double amount : c.paid) bill.payments.push_back(BillPayment(amount, c.now));
        for (double amount : c.reversed) {
            bill.payments.push_back(BillPayment(amount, c.now));
            bill.payments.back().reversedAt = c.now;
        }
        // The moment is a parameter and the bill reads no clock, which is what lets these rows
        // stand on either side of midnight.
        EXPECT_EQ(bill.status(kRate, c.now, calendar), c.status) << c.name;
        // The two answers must agree in both directions: a draft, void or settled bill past its
        // due day is not overdue, while one with unreadable figures is.
        EXPECT_EQ(bill.isOverdue(kRate, c.now, calendar), c.status == BillDisplayStatus::overdue) << c.name;
    }
}

TEST(BillArithmetic, OverdueCountsDaysInTheCalendarsZone) {
    const Calendar utc = Calendar::utc();
    // Due at 12:00 UTC on 10 March, which is 23:00 that day in Sydney; asked at 14:00 UTC, already
    // 01:00 on 11 March in Sydney.
    Bill bill = billOf({BillLine("Desk", 1, 100)});
    bill.dueDate = wallTime(utc, 2026, 3, 10, 12, 0);
    const Date now = wallTime(utc, 2026, 3, 10, 14, 0);
    EXPECT_TRUE(bill.isOverdue(kRate, now, sydneyCalendar()));
    // In UTC both moments fall on 10 March. The due hour passed two hours ago, but days are
    // compared, not hours.
    EXPECT_FALSE(bill.isOverdue(kRate, now, utc));
    EXPECT_EQ(bill.status(kRate, now, utc), BillDisplayStatus::unpaid);
}

TEST(BillArithmetic, PossibleDuplicates) {
    const Calendar calendar = sydneyCalendar();
    const Date day = wallTime(calendar, 2026, 3, 10, 9, 0);
    const Date laterThatDay = wallTime(calendar, 2026, 3, 10, 22, 0);
    const Date nextDay = wallTime(calendar, 2026, 3, 11, 9, 0);
    const BillLine hundred("Desk", 1, 100);
    // At 0.15 the exclusive line comes to 11500 while this one stays at 11000, so the same pair
    // matches or not depending on the rate.
    const BillLine hundredInclusive("Desk", 1, 110, 0, "", BillTax::gstInclusive);  // 11000 at 0.10 only

    struct Side {
        std::string supplier;
        std::string number;
        Date issued;
        BillLine line;
        // The default lets rows leave the lifecycle out unless it is what they are about.
        BillLifecycle lifecycle = BillLifecycle::posted;
    };
    // Two ways lead to a match, and both need the same supplier and a posted other bill. Either
    // the numbers agree, whatever the day and total, or the issue day and the total agree,
    // whatever the numbers. Case is ignored in both texts; outer spaces and tabs are ignored in
    // the supplier only.
    const struct {
        const char* name;
        Side mine;
        Side other;
        double rate;
        bool duplicate;
    } cases[] = {
        {"supplier and number match ignoring case and spaces",
         {"  paper CO\t", "inv-7", day, hundred},
         {"Paper Co", "INV-7", nextDay, BillLine("Other", 1, 5)},
         kRate,
         true},
        {"other is a draft",
         {"Paper Co", "INV-7", day, hundred},
         {"Paper Co", "INV-7", day, hundred, BillLifecycle::draft},
         kRate,
         false},
        {"other is void",
         {"Paper Co", "INV-7", day, hundred},
         {"Paper Co", "INV-7", day, hundred, BillLifecycle::voided},
         kRate,
         false},
        {"only the other's lifecycle counts",
         {"Paper Co", "INV-7", day, hundred, BillLifecycle::draft},
         {"Paper Co", "INV-7", day, hundred},
         kRate,
         true},
        {"different supplier",
         {"Paper Co", "INV-7", day, hundred},
         {"Paper Company", "INV-7", day, hundred},
         kRate,
         false},
        {"line breaks are not trimmed from the supplier",
         {"Paper Co\n", "INV-7", day, hundred},
         {"Paper Co", "INV-7", day, hundred},
         kRate,
         false},
        {"different numbers, same day and total",
         {"Paper Co", "INV-7", day, hundred},
         {"Paper Co", "INV-8", laterThatDay, hundred},
         kRate,
         true},
        {"different numbers, same day, other total",
         {"Paper Co", "INV-7", day, hundred},
         {"Paper Co", "INV-8", day, BillLine("Desk", 1, 100.01)},
         kRate,
         false},
        {"different numbers, same total, next day",
         {"Paper Co", "INV-7", day, hundred},
         {"Paper Co", "INV-8", nextDay, hundred},
         kRate,
         false},
        {"numbers are not trimmed",
         {"Paper Co", "INV-7 ", day, hundred},
         {"Paper Co", "INV-7", nextDay, hundred},
         kRate,
         false},
        {"an empty number never matches",
         {"Paper Co", "", day, hundred},
         {"Paper Co", "", nextDay, hundred},
         kRate,
         false},
        {"empty numbers, same day and total",
         {"Paper Co", "", day, hundred},
         {"Paper Co", "", day, hundred},
         kRate,
         true},
        {"totals compared at the rate: equal at 0.10",
         {"Paper Co", "A", day, hundred},
         {"Paper Co", "B", day, hundredInclusive},
         0.10,
         true},
        {"totals compared at the rate: different at 0.15",
         {"Paper Co", "A", day, hundred},
         {"Paper Co", "B", day, hundredInclusive},
         0.15,
         false},
    };
    // Builds a new bill on each call, so two sides with equal contents are still two bills.
    // Copying one bill would make the comparison one of a bill with itself.
    auto make = [](const Side& side) {
        Bill bill = billOf({side.line}, side.lifecycle);
        bill.supplier = side.supplier;
        bill.number = side.number;
        bill.issueDate = side.issued;
        return bill;
    };
    for (const auto& c : cases) {
        // The order of the two bills matters: the argument must be posted, while the lifecycle of
        // the bill being asked is ignored. Swapping them would change the draft rows.
        EXPECT_EQ(make(c.mine).isPossibleDuplicate(make(c.other), c.rate, calendar), c.duplicate) << c.name;
    }

    // A bill is never a duplicate of itself, even posted with everything matching.
    const Bill bill = make({"Paper Co", "INV-7", day, hundred});
    EXPECT_FALSE(bill.isPossibleDuplicate(bill, kRate, calendar));
    Bill edited = bill;
    edited.notes = "edited copy";
    // The notes now differ, so the bills are no longer equal, yet they are still the same bill.
    // Identity decides here, and a copy keeps it; comparing contents would report a bill being
    // edited as a duplicate of its stored self.
    EXPECT_FALSE(edited.isPossibleDuplicate(bill, kRate, calendar));

    // The same day is judged in the calendar's zone: 23:30 and 00:30 the next morning in Sydney are
    // 12:30 and 13:30 on one UTC day.
    Bill late = make({"Paper Co", "A", wallTime(calendar, 2026, 3, 10, 23, 30), hundred});
    Bill early = make({"Paper Co", "B", wallTime(calendar, 2026, 3, 11, 0, 30), hundred});
    EXPECT_FALSE(late.isPossibleDuplicate(early, kRate, calendar));
    EXPECT_TRUE(late.isPossibleDuplicate(early, kRate, Calendar::utc()));

    // Bills whose totals cannot be worked out do not match on a total both would read as 0.
    Bill broken = make({"Paper Co", "A", day, BillLine("A", 1, kInf)});
    Bill brokenToo = make({"Paper Co", "B", day, BillLine("B", kNaN, 1)});
    // Supplier and day match and the numbers differ, so the totals decide. Comparing the unchecked
    // readings would find 0 equal to 0 and report a duplicate.
    EXPECT_FALSE(broken.isPossibleDuplicate(brokenToo, kRate, calendar));
}

}  // namespace
}  // namespace vorstel
