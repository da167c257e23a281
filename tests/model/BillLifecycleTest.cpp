// The bill's changing operations: post, record and reverse a payment, void; and their refusals.

#include "kit/Calendar.h"
#include "model/Bill.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vorstel {
namespace {

// The standard bill here is GST free, so this rate matters only in tests that change or add lines.
constexpr double kBillRate = 0.10;
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Lies 408,000 seconds, nearly five days, after the due date of the standard bill. Statuses asked
// at this moment therefore also show that paid and cancelled win over overdue.
const Date kWhen = Date::fromReferenceSeconds(803'000'000);

// A bill of 100.00 (10000 cents) at any rate.
Bill hundredBill(BillLifecycle lifecycle) {
    // Set up in the wanted lifecycle without calling post() or voidBill(), so a test of one
    // operation does not depend on another working.
    return Bill("INV-7", "Paper Co", Date::fromReferenceSeconds(800'000'000), Date::fromReferenceSeconds(802'592'000),
                {BillLine("Desk", 1, 100, 0, "Furniture", BillTax::gstFree)}, lifecycle);
}

// Turns an outcome into text, so success and refusal can be compared in one expectation and a
// failure prints readably. The limit is included, so overpayment(6000) and overpayment(10000)
// count as different.
std::string describe(const std::optional<BillError>& error) {
    return error ? std::string(caseName(error->kind)) + "(" + std::to_string(error->maxCents) + ")" : "success";
}

// For bills holding a NaN, which equals nothing, itself included: what the changing operations
// could have changed is compared instead of the whole bill.
void expectUntouched(const Bill& bill, const Bill& before, const char* label) {
    EXPECT_EQ(bill.lifecycle, before.lifecycle) << label;
    EXPECT_EQ(bill.lines.size(), before.lines.size()) << label;
    // The loop indexes both lists by one counter, so unequal lengths must stop here. ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(bill.payments.size(), before.payments.size()) << label;
    for (std::size_t i = 0; i < bill.payments.size(); ++i) {
        // Ids and reversal times are compared and the amount is left out, because an amount of NaN
        // would fail against its own copy.
        EXPECT_EQ(bill.payments[i].id, before.payments[i].id) << label;
        EXPECT_EQ(bill.payments[i].reversedAt, before.payments[i].reversedAt) << label;
    }
}

// Some pairs make the same call and differ only in what prepare() does to the bill first: post
// with or without lines, void with or without a payment that counts.
enum class Operation { post, postWithoutLines, voidBill, voidWhilePaid, recordPayment, reversePayment, reverseUnknown };

// The switch has no default, so a compiler that warns about unhandled enumerators can point out
// one added later. The final return serves only values outside the list.
const char* name(Operation operation) {
    switch (operation) {
        case Operation::post: return "post";
        case Operation::postWithoutLines: return "post without lines";
        case Operation::voidBill: return "void";
        case Operation::voidWhilePaid: return "void while a payment counts";
        case Operation::recordPayment: return "record a payment";
        case Operation::reversePayment: return "reverse a payment";
        case Operation::reverseUnknown: return "reverse an unknown payment";
    }
    return "?";
}

// Runs `operation` on `bill`, after giving the bill what the operation needs.
std::optional<BillError> run(Bill& bill, Operation operation) {
    // Here an empty optional stands for success, the reverse of a Result, which is true on
    // success. The other helpers and the tables use the same convention.
    auto outcome = [](const Result<void, BillError>& result) -> std::optional<BillError> {
        if (result) return std::nullopt;
        return result.error();
    };
    switch (operation) {
        case Operation::post: return outcome(bill.post(kBillRate));
        case Operation::postWithoutLines: return outcome(bill.post(kBillRate));
        case Operation::voidBill:
        case Operation::voidWhilePaid: return outcome(bill.voidBill());
        // Handled apart from the others because its result carries a bool: true when the payment
        // was added, false for a replayed key. This payment has no key, so it has to be true.
        case Operation::recordPayment: {
            auto added = bill.recordPayment(BillPayment(10, kWhen), kBillRate);
            if (!added) return added.error();
            EXPECT_TRUE(*added);
            return std::nullopt;
        }
        // Needs prepare() to have run for this operation first, as front() is undefined on an
        // empty list.
        case Operation::reversePayment: return outcome(bill.reversePayment(bill.payments.front().id, kWhen));
        // The bill does hold a payment in this case, so the refusal comes from the id not
        // matching, not from an empty list.
        case Operation::reverseUnknown: return outcome(bill.reversePayment(Uuid::random(), kWhen));
    }
    return BillError::notPayable();
}

// Must run before the snapshot is taken, or its own changes would look like the operation's. The
// payment of 40.00 goes straight into the list, since recordPayment() refuses draft and voided
// bills.
void prepare(Bill& bill, Operation operation) {
    if (operation == Operation::postWithoutLines) bill.lines.clear();
    if (operation == Operation::voidWhilePaid || operation == Operation::reversePayment ||
        operation == Operation::reverseUnknown)
        bill.payments.push_back(BillPayment(40, kWhen, "Card"));
}

TEST(BillLifecycle, StateMachine) {
    using L = BillLifecycle;
    using O = Operation;
    // Each of the three lifecycles meets each of the seven operations: 21 rows. Posting without
    // lines gives noLines even on a posted or voided bill, so the lines are checked before the
    // lifecycle. Reversing works in any lifecycle and leaves it as it was.
    const struct {
        L from;
        O operation;
        // Holds the lifecycle expected afterwards, or the error when the operation must be
        // refused.
        std::variant<L, BillError> outcome;
    } cases[] = {
        {L::draft, O::post, L::posted},
        {L::draft, O::postWithoutLines, BillError::noLines()},
        {L::draft, O::voidBill, L::voided},
        {L::draft, O::voidWhilePaid, BillError::notPayable()},
        {L::draft, O::recordPayment, BillError::notPayable()},
        {L::draft, O::reversePayment, L::draft},
        {L::draft, O::reverseUnknown, BillError::unknownPayment()},
        {L::posted, O::post, BillError::notPayable()},
        {L::posted, O::postWithoutLines, BillError::noLines()},
        {L::posted, O::voidBill, L::voided},
        {L::posted, O::voidWhilePaid, BillError::notPayable()},
        {L::posted, O::recordPayment, L::posted},
        {L::posted, O::reversePayment, L::posted},
        {L::posted, O::reverseUnknown, BillError::unknownPayment()},
        {L::voided, O::post, BillError::notPayable()},
        {L::voided, O::postWithoutLines, BillError::noLines()},
        {L::voided, O::voidBill, BillError::notPayable()},
        {L::voided, O::voidWhilePaid, BillError::notPayable()},
        {L::voided, O::recordPayment, BillError::notPayable()},
        {L::voided, O::reversePayment, L::voided},
        {L::voided, O::reverseUnknown, BillError::unknownPayment()},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(rawValue(c.from)) + " / " + name(c.operation);
        Bill bill = hundredBill(c.from);
        prepare(bill, c.operation);
        // The reference for both outcomes: a refusal must equal it exactly, and a success may
        // differ from it only in the ways rebuilt below.
        const Bill before = bill;
        const auto error = run(bill, c.operation);

        if (const auto* expected = std::get_if<BillError>(&c.outcome)) {
            EXPECT_EQ(describe(error), describe(*expected)) << label;
            // Comparing the whole bill catches a change made before a check failed, such as a
            // payment added and then refused.
            EXPECT_EQ(bill, before) << label << ": a refusal must leave the bill untouched";
            continue;
        }
        EXPECT_EQ(describe(error), "success") << label;
        EXPECT_EQ(bill.lifecycle, std::get<L>(c.outcome)) << label;
        // Only what the operation is about changes.
        Bill expected = before;
        // Taken over from the result because the lifecycle was compared with the table just above;
        // the last comparison is then about everything else.
        expected.lifecycle = bill.lifecycle;
        if (c.operation == O::recordPayment) {
            ASSERT_EQ(bill.payments.size(), before.payments.size() + 1) << label;
            // The payment was created inside run(), so it can only be fetched from the bill. This
            // checks that exactly one was added and nothing else moved; its contents are covered
            // by the test of amounts.
            expected.payments.push_back(bill.payments.back());
        }
        if (c.operation == O::reversePayment) {
            EXPECT_EQ(bill.payments.front().reversedAt, kWhen) << label;
            // The reversal time is the only field a reversal may touch; the amount and the
            // payment's place in the list must stay.
            expected.payments.front().reversedAt = kWhen;
        }
        EXPECT_EQ(bill, expected) << label;
    }
}

TEST(BillLifecycle, RecordPaymentJudgesTheAmountInWholeCents) {
    // The amount is rounded to cents first and judged afterwards: 0.004 becomes 0 and is invalid,
    // 0.005 becomes 1 and is accepted. The upper limit is what is still outstanding, so with 40
    // paid, 60.01 is 6001 cents against 6000 and is refused with that limit.
    const struct {
        const char* name;
        std::vector<double> alreadyPaid;
        double amount;
        std::variant<std::int64_t, BillError> outcome;  // paid cents afterwards, or the refusal
    } cases[] = {
        {"0.004 rounds to no cent", {}, 0.004, BillError::invalidAmount()},
        {"0.005 is one cent", {}, 0.005, std::int64_t{1}},
        {"zero", {}, 0, BillError::invalidAmount()},
        {"negative", {}, -1, BillError::invalidAmount()},
        {"negative half cent", {}, -0.005, BillError::invalidAmount()},
        {"not a number", {}, kNotANumber, BillError::invalidAmount()},
        {"infinite", {}, kInfinity, BillError::invalidAmount()},
        {"minus infinity", {}, -kInfinity, BillError::invalidAmount()},
        {"beyond what cents hold", {}, 1e300, BillError::invalidAmount()},
        {"exactly what is outstanding", {}, 100.00, std::int64_t{10000}},
        {"a cent more than outstanding", {}, 100.01, BillError::overpayment(10000)},
        {"the rest after a part payment", {40}, 60, std::int64_t{10000}},
        {"a cent over the rest", {40}, 60.01, BillError::overpayment(6000)},
        {"anything on a bill paid in full", {100}, 0.01, BillError::overpayment(0)},
        {"anything on an overpaid bill", {150}, 0.01, BillError::overpayment(0)},
        {"the amount rule comes before the overpayment rule", {100}, 0.004, BillError::invalidAmount()},
    };
    for (const auto& c : cases) {
        Bill bill = hundredBill(BillLifecycle::posted);
        // Added directly, because the row with 150 already paid on a bill of 100 could not be
        // reached through recordPayment().
        for (double amount : c.alreadyPaid) bill.payments.push_back(BillPayment(amount, kWhen));
        const Bill before = bill;
        // The fields are filled with distinct values so that the comparison at the end would
        // notice one being dropped or swapped. The last argument, the idempotency key, is empty,
        // so no row can be taken for a replay.
        BillPayment payment(c.amount, kWhen, "Transfer", "REF-9", "paid", "");
        payment.transactionId = Uuid::random();
        auto added = bill.recordPayment(payment, kBillRate);

        if (const auto* expected = std::get_if<BillError>(&c.outcome)) {
            ASSERT_FALSE(added.ok()) << c.name;
            EXPECT_EQ(describe(added.error()), describe(*expected)) << c.name;
            // Works for the NaN row too: the NaN is in the refused payment and never reaches the
            // bill, so the bill still equals its copy.
            EXPECT_EQ(bill, before) << c.name;
            continue;
        }
        // The streamed text is evaluated only when the assertion fails, so error() is not called
        // on a successful result.
        ASSERT_TRUE(added.ok()) << c.name << ": " << describe(added.error());
        EXPECT_TRUE(*added) << c.name;
        EXPECT_EQ(bill.paidCents(), std::get<std::int64_t>(c.outcome)) << c.name;
        ASSERT_EQ(bill.payments.size(), before.payments.size() + 1) << c.name;
        EXPECT_EQ(bill.payments.back(), payment) << c.name << ": the payment is appended unchanged";
    }

    Bill bill = hundredBill(BillLifecycle::posted);
    ASSERT_TRUE(bill.recordPayment(BillPayment(100, kWhen), kBillRate).ok());
    // The bill is past its due day at this moment, but with nothing outstanding it shows as paid.
    EXPECT_EQ(bill.status(kBillRate, kWhen, Calendar::utc()), BillDisplayStatus::paid);
}

TEST(BillLifecycle, OverpaymentCarriesTheOutstandingAtTheRateOfTheCall) {
    Bill bill = hundredBill(BillLifecycle::posted);
    // With GST on top, the total depends on the rate: 11000 cents at 0.10 and 11500 at 0.15.
    bill.lines.front().tax = BillTax::gstExclusive;  // 100 + GST
    auto refused = bill.recordPayment(BillPayment(200, kWhen), 0.10);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), BillError::overpayment(11000));
    // The first refusal left the bill as it was, so the same payment can be tried again. Only the
    // limit carried by the error changes with the rate.
    refused = bill.recordPayment(BillPayment(200, kWhen), 0.15);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), BillError::overpayment(11500));
    EXPECT_NE(BillError::overpayment(11000), BillError::overpayment(11500));
    // The kind takes part in the comparison as well as the limit, so a limit of 0 does not make an
    // overpayment equal to another error.
    EXPECT_NE(BillError::overpayment(0), BillError::notPayable());
}

TEST(BillLifecycle, ReplayedIdempotencyKeyChangesNothing) {
    Bill bill = hundredBill(BillLifecycle::posted);
    // The sixth argument is the idempotency key. The payment is kept in a variable because its id
    // is needed for the reversal later on.
    const BillPayment first(10, kWhen, "Card", "", "", "pay-1");
    auto added = bill.recordPayment(first, kBillRate);
    ASSERT_TRUE(added.ok());
    EXPECT_TRUE(*added);

    const Bill afterFirst = bill;
    // Replays give false without judging the amount at all.
    for (double amount : {10.0, 0.004, 500.0, kNotANumber}) {
        // The key is looked up before the amount is judged. Otherwise 0.004 and NaN would be
        // refused as invalid and 500 as more than the 90.00 still outstanding, and a caller
        // repeating a request would get an error for a payment already recorded.
        auto replay = bill.recordPayment(BillPayment(amount, kWhen, "", "", "", "pay-1"), kBillRate);
        // A replay is a success holding false, so callers have to look at both: ok() alone does
        // not mean that a payment was added.
        ASSERT_TRUE(replay.ok()) << amount;
        EXPECT_FALSE(*replay) << amount;
        EXPECT_EQ(bill, afterFirst) << amount;
    }

    // A key stays used after its payment is reversed.
    ASSERT_TRUE(bill.reversePayment(first.id, kWhen).ok());
    const Bill afterReversal = bill;
    // Since a reversed payment keeps its key, paying the same amount again needs a new key. With
    // the old one the call succeeds, adds nothing and the paid sum stays 0.
    auto replay = bill.recordPayment(BillPayment(10, kWhen, "", "", "", "pay-1"), kBillRate);
    ASSERT_TRUE(replay.ok());
    EXPECT_FALSE(*replay);
    EXPECT_EQ(bill, afterReversal);
    EXPECT_EQ(bill.paidCents(), 0);

    // Keys compare exactly: another letter case is another key.
    auto other = bill.recordPayment(BillPayment(10, kWhen, "", "", "", "PAY-1"), kBillRate);
    ASSERT_TRUE(other.ok());
    EXPECT_TRUE(*other);

    // Empty keys never match.
    for (int i = 0; i < 2; ++i) {
        // Payments without a key are not protected against repetition: the same call twice records
        // two payments.
        auto plain = bill.recordPayment(BillPayment(5, kWhen), kBillRate);
        ASSERT_TRUE(plain.ok());
        EXPECT_TRUE(*plain);
    }
    // The reversed pay-1, then PAY-1 and the two without a key. Only the last three count: 1000 +
    // 500 + 500 = 2000 cents.
    EXPECT_EQ(bill.payments.size(), 4u);
    EXPECT_EQ(bill.paidCents(), 2000);
}

// The lifecycle is checked before the key. A replay on a draft or voided bill is therefore an
// error, not the quiet false it gives on a posted one.
TEST(BillLifecycle, UsedKeyOnABillThatIsNotPostedIsStillNotPayable) {
    for (auto lifecycle : {BillLifecycle::draft, BillLifecycle::voided}) {
        Bill bill = hundredBill(lifecycle);
        BillPayment used(10, kWhen, "", "", "", "pay-1");
        // Reversed so that the voided bill is in a state it can really reach, since voidBill()
        // refuses while a payment counts. The used key remains on it.
        used.reversedAt = kWhen;
        bill.payments.push_back(used);
        const Bill before = bill;
        auto replay = bill.recordPayment(BillPayment(10, kWhen, "", "", "", "pay-1"), kBillRate);
        ASSERT_FALSE(replay.ok()) << rawValue(lifecycle);
        EXPECT_EQ(replay.error(), BillError::notPayable());
        EXPECT_EQ(bill, before);
    }
}

TEST(BillLifecycle, ReversingAPayment) {
    Bill bill = hundredBill(BillLifecycle::posted);
    const BillPayment payment(40, kWhen);
    ASSERT_TRUE(bill.recordPayment(payment, kBillRate).ok());
    EXPECT_EQ(bill.outstandingCents(kBillRate), 6000);

    // An hour after the payment, so the stored reversal time cannot be mistaken for the payment's
    // own date.
    const Date at = kWhen.addingSeconds(3600);
    ASSERT_TRUE(bill.reversePayment(payment.id, at).ok());
    EXPECT_EQ(bill.payments.size(), 1u);  // it stays, with its amount
    EXPECT_EQ(bill.payments[0].amount, 40.0);
    EXPECT_EQ(bill.payments[0].reversedAt, at);
    EXPECT_EQ(bill.outstandingCents(kBillRate), 10000);

    const Bill afterReversal = bill;
    // A different time is passed on purpose: if the second call overwrote the first reversal time,
    // the comparison with the copy would fail.
    auto again = bill.reversePayment(payment.id, at.addingSeconds(60));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), BillError::alreadyReversed());
    EXPECT_EQ(bill, afterReversal);

    auto unknown = bill.reversePayment(Uuid::random(), at);
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error(), BillError::unknownPayment());
    EXPECT_EQ(bill, afterReversal);

    // Only the first payment holding an id is looked at.
    Bill twins = hundredBill(BillLifecycle::posted);
    // Two copies of one payment share its id. With the first already reversed, the call is refused
    // and the second keeps counting, so ids have to be unique within a bill for a reversal to
    // reach the right payment.
    twins.payments = {payment, payment};
    twins.payments[0].reversedAt = at;
    auto twin = twins.reversePayment(payment.id, at);
    ASSERT_FALSE(twin.ok());
    EXPECT_EQ(twin.error(), BillError::alreadyReversed());
    EXPECT_FALSE(twins.payments[1].reversedAt.has_value());
}

TEST(BillLifecycle, VoidWaitsUntilNoPaymentCounts) {
    Bill bill = hundredBill(BillLifecycle::posted);
    const BillPayment payment(25, kWhen);
    ASSERT_TRUE(bill.recordPayment(payment, kBillRate).ok());
    const Bill paid = bill;
    // A single counting payment of 25 is enough to refuse, although 75 is still owed. The payment
    // has to be reversed first; voiding does not do it.
    auto refused = bill.voidBill();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), BillError::notPayable());
    EXPECT_EQ(bill, paid);

    ASSERT_TRUE(bill.reversePayment(payment.id, kWhen).ok());
    ASSERT_TRUE(bill.voidBill().ok());
    EXPECT_EQ(bill.lifecycle, BillLifecycle::voided);
    // Voiding removes nothing: the reversed payment and the line stay on the bill as its record.
    EXPECT_EQ(bill.payments.size(), 1u);
    EXPECT_EQ(bill.lines.size(), 1u);
    EXPECT_EQ(bill.status(kBillRate, kWhen, Calendar::utc()), BillDisplayStatus::cancelled);
}

TEST(BillLifecycle, PostingRefusesATotalOfZeroOrLess) {
    // The total after GST and rounding decides. 0.004 rounds to 0 cents and is refused; the
    // inclusive 0.005 has a total of 1 cent and passes. With GST, the credit of 150 against 100
    // gives 11000 − 16500 = -5500, while a credit of 50 leaves 5500. A negative price is allowed
    // in itself.
    const struct {
        const char* name;
        std::vector<BillLine> lines;
        // Empty when posting must succeed.
        std::optional<BillError> error;
    } cases[] = {
        {"free line", {BillLine("Sample", 1, 0)}, BillError::zeroTotal()},
        {"discount takes the whole line", {BillLine("Desk", 1, 100, 100)}, BillError::zeroTotal()},
        {"under half a cent", {BillLine("Pin", 1, 0.004)}, BillError::zeroTotal()},
        {"a credit larger than the charge",
         {BillLine("Desk", 1, 100), BillLine("Credit", 1, -150)},
         BillError::zeroTotal()},
        {"one cent", {BillLine("Pin", 1, 0.01, 0, "", BillTax::gstFree)}, std::nullopt},
        {"half a cent rounds to one", {BillLine("Pin", 1, 0.005, 0, "", BillTax::gstInclusive)}, std::nullopt},
        {"a credit smaller than the charge", {BillLine("Desk", 1, 100), BillLine("Credit", 1, -50)}, std::nullopt},
    };
    for (const auto& c : cases) {
        Bill bill = hundredBill(BillLifecycle::draft);
        bill.lines = c.lines;
        const Bill before = bill;
        auto posted = bill.post(kBillRate);
        // error() is read only when posting failed. Both sides become text, so success and refusal
        // go through one comparison.
        EXPECT_EQ(describe(posted ? std::nullopt : std::optional(posted.error())), describe(c.error)) << c.name;
        if (c.error) {
            EXPECT_EQ(bill, before) << c.name;
        } else {
            EXPECT_EQ(bill.lifecycle, BillLifecycle::posted) << c.name;
            // The unchecked total is enough here, because an unreadable figure would read as 0 and
            // fail the comparison.
            EXPECT_GE(bill.totalCents(kBillRate), 1) << c.name;
        }
    }
}

TEST(BillLifecycle, PostingRefusesAmountsThatCentsCannotHoldNegativeQuantitiesAndDiscounts) {
    // Figures that cannot be read are reported before negative ones: a discount of minus infinity
    // is also negative, yet gives invalidAmount. Signs are judged per field, so -2 × -10 is
    // refused although the line comes to +20.
    const struct {
        const char* name;
        BillLine line;
        double rate;
        BillError error;
    } cases[] = {
        {"price not a number", BillLine("A", 1, kNotANumber), kBillRate, BillError::invalidAmount()},
        {"price infinite", BillLine("A", 1, kInfinity), kBillRate, BillError::invalidAmount()},
        {"price too large", BillLine("A", 1, 1e300), kBillRate, BillError::invalidAmount()},
        {"quantity not a number", BillLine("A", kNotANumber, 1), kBillRate, BillError::invalidAmount()},
        {"discount infinite", BillLine("A", 1, 10, -kInfinity), kBillRate, BillError::invalidAmount()},
        {"rate not a number", BillLine("A", 1, 10), kNotANumber, BillError::invalidAmount()},
        {"negative quantity", BillLine("A", -2, 10), kBillRate, BillError::negativeQuantity()},
        {"negative quantity, positive total", BillLine("A", -2, -10), kBillRate, BillError::negativeQuantity()},
        {"negative discount", BillLine("A", 1, 10, -5), kBillRate, BillError::negativeDiscount()},
    };
    for (const auto& c : cases) {
        Bill bill = hundredBill(BillLifecycle::draft);
        // The bill keeps its valid line of 100.00, so the total stays positive in the rows with
        // negative values and zeroTotal cannot be the reason for the refusal. That line is GST
        // free and ignores the rate, so the NaN rate fails through the added line.
        bill.lines.push_back(c.line);
        const Bill before = bill;
        auto posted = bill.post(c.rate);
        ASSERT_FALSE(posted.ok()) << c.name;
        EXPECT_EQ(posted.error(), c.error) << c.name;
        // Comparing whole bills would fail for the rows with NaN even when nothing had changed.
        expectUntouched(bill, before, c.name);
    }
}

TEST(BillLifecycle, UnreadableAmountsRefusePaymentsAndVoiding) {
    // A posted bill whose line was later set to an amount cents cannot hold.
    Bill bill = hundredBill(BillLifecycle::posted);
    bill.lines.push_back(BillLine("Broken", 1, kInfinity));
    Bill before = bill;
    // The payment of 10.00 is fine in itself. It is refused because, with an unreadable line,
    // there is no outstanding amount to hold it against; reading the total as 0 would have given
    // an overpayment instead.
    auto payment = bill.recordPayment(BillPayment(10, kWhen), kBillRate);
    ASSERT_FALSE(payment.ok());
    EXPECT_EQ(payment.error(), BillError::invalidAmount());
    EXPECT_EQ(bill, before);  // infinity equals itself

    // A payment whose amount cannot be read might still count: the bill is not voided.
    bill = hundredBill(BillLifecycle::posted);
    bill.payments.push_back(BillPayment(kNotANumber, kWhen));
    before = bill;
    auto voided = bill.voidBill();
    ASSERT_FALSE(voided.ok());
    // The error differs from the notPayable given for a payment known to count, so the caller can
    // tell an unreadable amount from one that must be reversed.
    EXPECT_EQ(voided.error(), BillError::invalidAmount());
    expectUntouched(bill, before, "void");
}

TEST(BillLifecycle, ErrorTexts) {
    // The limit is held in cents and shown with two decimals. The 5 cent case checks the padding,
    // which must give 0.05 and not 0.5.
    EXPECT_EQ(description(BillError::overpayment(10000)),
              "That's more than is owed. The most that can still be paid is 100.00.");
    EXPECT_EQ(description(BillError::overpayment(123456)),
              "That's more than is owed. The most that can still be paid is 1234.56.");
    EXPECT_EQ(description(BillError::overpayment(5)),
              "That's more than is owed. The most that can still be paid is 0.05.");

    // A new kind of error has to be added to this list by hand; otherwise its text and name are
    // not compared with the others.
    const BillError all[] = {BillError::overpayment(1),   BillError::notPayable(),       BillError::invalidAmount(),
                             BillError::unknownPayment(), BillError::alreadyReversed(),  BillError::noLines(),
                             BillError::zeroTotal(),      BillError::negativeQuantity(), BillError::negativeDiscount()};
    // Sets drop duplicates, so if two kinds shared a text or a name, the set would end up smaller
    // than the array.
    std::set<std::string> texts, names;
    for (const auto& error : all) {
        texts.insert(description(error));
        names.insert(std::string(caseName(error.kind)));
    }
    EXPECT_EQ(texts.size(), std::size(all));
    EXPECT_EQ(names.size(), std::size(all));
    // Different names alone would also pass if they were misspelled, so two of them are checked by
    // their exact wording.
    EXPECT_TRUE(names.count("overpayment") && names.count("zeroTotal"));
}

}  // namespace
}  // namespace vorstel
