// The money and count texts of the report screens and the GST page, and the BAS file's numbers.
#include "reports/ReportFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Checks the number formatting as plain functions, with no book or page: the report screens'
// money, where zero is a dash, the GST page's, where zero is a figure, and the BAS file's bare
// numbers. The locale and the currency sign are passed in separately.
TEST(ReportFormat, AmountsOfTheReportScreensAndTheGstPage) {
    struct Case {
        double amount;
        const char* report;
        const char* gst;
    };
    // Cents appear when there are some: 1234 has none, 1234.5 has two digits. A negative zero and
    // the tiny remainder of 0.1 + 0.2 - 0.3 must both count as zero, or a stray minus or $0.00
    // would show.
    const std::vector<Case> cases{
        {0, "\u2013", "$0"},
        {-0.0, "\u2013", "$0"},
        {1234, "$1,234", "$1,234"},
        {1234.5, "$1,234.50", "$1,234.50"},
        {-50, "-$50", "-$50"},
        {-12.5, "-$12.50", "-$12.50"},
        {0.1 + 0.2 - 0.3, "\u2013", "$0"},
        {1234567.891, "$1,234,567.89", "$1,234,567.89"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportFormat::money(c.amount, "en_AU", "$"), QString::fromUtf8(c.report)) << c.amount;
        EXPECT_EQ(ReportFormat::gstMoney(c.amount, "en_AU", "$"), QString::fromUtf8(c.gst)) << c.amount;
    }
    // A pound book's amounts carry its own sign; a negative one keeps the minus in front.
    EXPECT_EQ(ReportFormat::money(-24.99, "en_GB", "\u00a3"), QString::fromUtf8("-\u00a324.99"));
    EXPECT_EQ(ReportFormat::gstMoney(0, "en_GB", "\u00a3"), QString::fromUtf8("\u00a30"));
}

TEST(ReportFormat, ChangePercentagesAndCounts) {
    EXPECT_EQ(ReportFormat::changePercent(25, 200), "12.5%");
    EXPECT_EQ(ReportFormat::changePercent(-40, 100), "-40.0%");
    // The change is divided by the size of the base without its sign, so a rise of 40 from -100
    // reads as a rise.
    EXPECT_EQ(ReportFormat::changePercent(40, -100), "40.0%");
    EXPECT_EQ(ReportFormat::changePercent(40, 0), QString::fromUtf8("\u2013"));
    EXPECT_EQ(ReportFormat::lineCount(0), "0 lines");
    EXPECT_EQ(ReportFormat::lineCount(1), "1 line");
    EXPECT_EQ(ReportFormat::lineCount(2), "2 lines");
    EXPECT_EQ(ReportFormat::resultCount(0), "0 results");
    EXPECT_EQ(ReportFormat::resultCount(1), "1 result");
}

TEST(ReportFormat, BasNumbersAreTheShortestDecimalWithAPoint) {
    EXPECT_EQ(ReportFormat::basNumber(1500), "1500.0");
    EXPECT_EQ(ReportFormat::basNumber(12.5), "12.5");
    EXPECT_EQ(ReportFormat::basNumber(-42.1), "-42.1");
    EXPECT_EQ(ReportFormat::basNumber(-50), "-50.0");
    EXPECT_EQ(ReportFormat::basNumber(0), "0.0");
    EXPECT_EQ(ReportFormat::basNumber(-0.0), "0.0");
    // The shortest digits that read back as the same double, so a binary remainder stays visible
    // here, where the money texts round to cents.
    EXPECT_EQ(ReportFormat::basNumber(0.1 + 0.2), "0.30000000000000004");
}

}  // namespace
}  // namespace vorstel::testing
