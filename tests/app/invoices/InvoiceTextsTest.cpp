// How the invoice screens write money, choose the status pill and read a typed payment.
#include "invoices/InvoiceTexts.h"

#include "InvoicesFixture.h"

namespace vorstel::testing {
namespace {

// Tables of inputs and expected results for three InvoiceTexts functions: writing an amount,
// reading a typed one and choosing a status pill. The first two need no fixture; the pill compares
// the due date with the current time and so takes the fixture's clock. For money, whether cents
// show is decided after rounding: 99.999 becomes "$100" and 0.004 becomes "$0", while 0.375, an
// exact half cent, goes up to "$0.38".
TEST(InvoiceTextsTest, MoneyShowsCentsOnlyWhenTheAmountHasThem) {
    const struct {
        double amount;
        const char* sign;
        const char* text;
    } cases[] = {
        {250, "$", "$250"},      {1234.5, "$", "$1,234.50"}, {-5, "$", "-$5"},
        {90.905, "$", "$90.91"}, {0.004, "$", "$0"},         {99.999, "$", "$100"},
        {20, "£", "£20"},        {0.125 * 3, "$", "$0.38"},  {1000000, "$", "$1,000,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(InvoiceTexts::money(c.amount, "en_AU", c.sign), c.text) << c.amount;
}

TEST(InvoiceTextsTest, TypedAmountsReadWholeAsNumbersOrNotAtAll) {
    // Spaces around the number are refused, not trimmed. A comma passes as a thousands separator,
    // so "1,000" reads as 1000, but "100,5" is refused. "1e400" is too large for a double and
    // gives no value. Zero and negative numbers do read, so a caller that needs a positive amount
    // has to check that itself.
    const struct {
        const char* typed;
        std::optional<double> value;
    } cases[] = {
        {"100", 100}, {"1e2", 100},    {"+100", 100}, {"99.999", 99.999}, {".5", 0.5},   {"5.", 5},    {"-5", -5},
        {"0", 0},     {"1,000", 1000}, {"$100", {}},  {" 100", {}},       {"100 ", {}},  {"0x64", {}}, {"inf", {}},
        {"nan", {}},  {"1e400", {}},   {"", {}},      {"1 2", {}},        {"100,5", {}}, {"e5", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InvoiceTexts::typedAmount(QString::fromUtf8(c.typed)), c.value) << c.typed;
}

class InvoicePillTest : public InvoicesFixture {};

TEST_F(InvoicePillTest, TextToneAndBarFollowStatusThenDueDate) {
    const Date past = sydney(1);
    const Date ahead = sydney(28);
    // Paid and voided win over a past due date; other statuses past due read "Overdue" and lose
    // their bar. A stored `overdue` with the date still ahead reads "Sent". The bar is paid over
    // total, 90 / 150 = 0.6, held at 1.0 for 120 of 100 and left out when the total is 0, which
    // cannot be divided by.
    const struct {
        InvoiceStatus status;
        Date due;
        double total;
        double paid;
        const char* text;
        InvoicePill::Tone tone;
        std::optional<double> progress;
    } cases[] = {
        {InvoiceStatus::paid, past, 100, 100, "Paid", InvoicePill::Tone::green, {}},
        {InvoiceStatus::voided, past, 100, 0, "Cancelled", InvoicePill::Tone::muted, {}},
        {InvoiceStatus::draft, past, 100, 0, "Overdue", InvoicePill::Tone::warning, {}},
        {InvoiceStatus::partiallyPaid, past, 150, 90, "Overdue", InvoicePill::Tone::warning, {}},
        {InvoiceStatus::partiallyPaid, ahead, 150, 90, "Part paid", InvoicePill::Tone::primary, 0.6},
        {InvoiceStatus::partiallyPaid, ahead, 0, 10, "Part paid", InvoicePill::Tone::primary, {}},
        {InvoiceStatus::partiallyPaid, ahead, 100, 120, "Part paid", InvoicePill::Tone::primary, 1.0},
        {InvoiceStatus::overdue, ahead, 100, 0, "Sent", InvoicePill::Tone::primary, {}},
        {InvoiceStatus::sent, ahead, 100, 0, "Sent", InvoicePill::Tone::primary, {}},
        {InvoiceStatus::draft, ahead, 100, 0, "Draft", InvoicePill::Tone::muted, {}},
    };
    for (const auto& c : cases) {
        const Invoice invoice = laidOut("INV-1", c.status, sydney(1), c.due, c.total, c.paid);
        const InvoicePill pill = InvoiceTexts::pill(invoice, clock->now());
        EXPECT_EQ(pill.text, c.text) << rawValue(c.status);
        EXPECT_EQ(pill.tone, c.tone) << c.text;
        EXPECT_EQ(pill.progress, c.progress) << c.text;
    }
}

}  // namespace
}  // namespace vorstel::testing
