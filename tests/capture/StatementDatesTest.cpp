// Statement dates: what counts as a date, how it reads in each day order and calendar, and how a
// statement's day order and calendar are told from its date cells.
#include "StatementTestSupport.h"

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

using Order = StatementDateOrder;

// Each test gets a fresh harness. `parser` refers to an object the harness owns, and members are
// initialised in the order of declaration, so the harness has to stay first.
class StatementDatesTest : public ::testing::Test {
protected:
    ParserHarness harness;
    BankStatementParser& parser = *harness.parser;
};

TEST_F(StatementDatesTest, DatePartsTellNumericNamedAndNonDates) {
    using Parts = BankStatementParser::DateParts;
    struct Case {
        const char* text;
        // The first three values are the numbers as written, not yet told apart as day and month:
        // "15/03/2024" gives 15, 3, 2024. The flag says whether the year came first. Three zeros
        // mark a date with a named month, while an empty optional means no date.
        std::optional<Parts> parts;
    };
    // A time may follow a date after a blank or a "T", but a letter or a fifth year digit joined
    // to it refuses the whole cell. Eight bare digits count only if the middle pair can be a
    // month, so 12345678 fails on its 56.
    const Case cases[] = {
        {"2024-03-15", Parts{2024, 3, 15, true}},
        {"2024/3/5", Parts{2024, 3, 5, true}},
        {"2024-03-15T10:30:00", Parts{2024, 3, 15, true}},
        {"15/03/2024 09:12", Parts{15, 3, 2024, false}},
        {" \t15.03.2024\t", Parts{15, 3, 2024, false}},
        {"24-03-15", Parts{24, 3, 15, false}},   // two digits first: not year first
        {"15 Mar 2024", Parts{0, 0, 0, false}},  // the named-date marker
        {"20240315", Parts{2024, 3, 15, true}},
        {"20240315120000[0:GMT]", Parts{2024, 3, 15, true}},
        {"20240315120000.000[-5:EST]", Parts{2024, 3, 15, true}},
        {"20241315", std::nullopt},  // no thirteenth month: a reference number, not a date
        {"12345678", std::nullopt},
        {"15/03/2024x", std::nullopt},
        {"15/03/20245", std::nullopt},
        {"१५/०३/२०२४", std::nullopt},  // Devanagari digits match the shape but are not numbers here
        {"COFFEE SHOP", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parser.parseDateParts(c.text), c.parts);
    }
}

TEST_F(StatementDatesTest, ReadsDatesInEachOrderAndRefusesImpossibleOnes) {
    struct Case {
        const char* text;
        Order order;
        // "nothing" is how a refused date is written here; otherwise this is the expected day,
        // year first.
        const char* day;
    };
    // The order matters only for numeric dates that don't start with a four-digit year:
    // "03/04/2024" is 3 April or 4 March, while year-first and named dates read alike in both.
    // Short years get 2000 added, so 99 is 2099, but a written 1999 is refused. An impossible day
    // such as 31 April is refused, not carried into May, and "15 Mar" isn't given a year.
    const Case cases[] = {
        {"2024-03-15", Order::monthFirst, "2024-03-15"},
        {"2024/3/5", Order::dayFirst, "2024-03-05"},
        {"2024.03.15", Order::monthFirst, "2024-03-15"},
        {"2024-03-15T10:30:00", Order::dayFirst, "2024-03-15"},
        {"15.03.2024", Order::dayFirst, "2024-03-15"},
        {"24-03-15", Order::dayFirst, "2015-03-24"},
        {"03/04/2024", Order::dayFirst, "2024-04-03"},
        {"03/04/2024", Order::monthFirst, "2024-03-04"},
        {"31/04/2024", Order::dayFirst, "nothing"},
        {"29/02/2023", Order::dayFirst, "nothing"},
        {"29/02/2024", Order::dayFirst, "2024-02-29"},
        {"31/12/99", Order::dayFirst, "2099-12-31"},
        {"15/03/99", Order::dayFirst, "2099-03-15"},
        {"1/1/0", Order::dayFirst, "2000-01-01"},
        {"15/03/1999", Order::dayFirst, "nothing"},
        {"10/11/9", Order::dayFirst, "2009-11-10"},
        {"10-Nov-9", Order::dayFirst, "2009-11-10"},
        {"10 Nov 09", Order::dayFirst, "2009-11-10"},
        {"10-Nov-1909", Order::dayFirst, "nothing"},  // outside the books' years, never the year 1909
        {"10 Nov 2101", Order::dayFirst, "nothing"},
        {"20240315", Order::monthFirst, "2024-03-15"},
        {"20240315120000[0:GMT]", Order::dayFirst, "2024-03-15"},
        {"20240315235959[-5:EST]", Order::dayFirst, "2024-03-15"},  // the day written, whatever the zone
        {"20240231", Order::dayFirst, "nothing"},
        {"15/03/2101", Order::dayFirst, "nothing"},
        {"15/13/2024", Order::dayFirst, "nothing"},
        {"15/03/2024x", Order::dayFirst, "nothing"},
        {"15/03/20245", Order::dayFirst, "nothing"},
        {"१५/०३/२०२४", Order::dayFirst, "nothing"},
        {"15 Mar 2024", Order::monthFirst, "2024-03-15"},
        {"15-Mar-24", Order::dayFirst, "2024-03-15"},
        {"15 Mar 24", Order::dayFirst, "2024-03-15"},
        {"Mar 15, 2024", Order::dayFirst, "2024-03-15"},
        {"March 15, 2024", Order::dayFirst, "2024-03-15"},
        {"Fri 15 Mar 2024", Order::dayFirst, "2024-03-15"},
        {"15 Mar 2024 14:05 card purchase", Order::dayFirst, "2024-03-15"},
        {"31 Feb 2024", Order::dayFirst, "nothing"},
        {"15 Mar", Order::dayFirst, "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dayText(parser.parseDate(c.text, c.order, StatementCalendar::gregorian)), c.day);
    }
}

// The expected texts in the other tests show no time of day. Here the numeric and the named form
// must give the very same moment, so that one statement mixing both forms still compares and sorts
// by day.
TEST_F(StatementDatesTest, DatesAreLocalMidnight) {
    const auto numeric = parser.parseDate("15/03/2024", Order::dayFirst, StatementCalendar::gregorian);
    const auto named = parser.parseDate("15 Mar 2024", Order::dayFirst, StatementCalendar::gregorian);
    EXPECT_EQ(numeric, day(2024, 3, 15));
    EXPECT_EQ(named, day(2024, 3, 15));
}

TEST_F(StatementDatesTest, BikramSambatDatesBecomeGregorianDaysWithinTheTable) {
    struct Case {
        const char* text;
        const char* day;
    };
    // The month and day are checked in the Nepali calendar before converting, so month 13 and day
    // 40 give nothing. Years 2069 and 2091 are refused because the table doesn't reach them. The
    // fifteenth of the first month of 2081 is 27 April 2024, which puts that year's first day on
    // 13 April.
    const Case cases[] = {
        {"2070-01-01", "2013-04-14"},                              // the calendar engine's anchor
        {"2081/01/15", "2024-04-27"}, {"15/01/81", "2024-04-27"},  // a two-digit year is 2081 once the calendar is given
        {"2081-13-01", "nothing"},    {"2081-01-40", "nothing"},  {"2069-01-01", "nothing"}, {"2091-01-01", "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dayText(parser.parseDate(c.text, Order::dayFirst, StatementCalendar::bikramSambat)), c.day);
    }
}

TEST_F(StatementDatesTest, InfersDayOrderAndCalendarFromTheDateCells) {
    using Inference = BankStatementParser::DateOrderInference;
    struct Case {
        const char* name;
        std::vector<std::string> cells;
        // The values are the day order, whether it is only a default that should be confirmed, and
        // the calendar.
        Inference expected;
    };
    // One number above twelve settles the order for all cells, unless another cell contradicts it.
    // Without such a number the rows' sequence is tried, rising or falling, and it decides only if
    // exactly one order fits. "01/02" then "01/03" rises as 1 February, 1 March and also as 2
    // January, 3 January, so it stays ambiguous. Year-first and named dates leave nothing to
    // decide, so they don't raise the flag. The Nepali calendar needs the year in full: 2081
    // selects it, 81 doesn't.
    const Case cases[] = {
        {"day above twelve", {"12/01/2024", "13/01/2024"}, {Order::dayFirst, false, StatementCalendar::gregorian}},
        {"month above twelve", {"01/13/2024"}, {Order::monthFirst, false, StatementCalendar::gregorian}},
        {"both fit", {"01/02/2024", "03/04/2024"}, {Order::dayFirst, true, StatementCalendar::gregorian}},
        {"evidence both ways", {"13/01/2024", "01/13/2024"}, {Order::dayFirst, true, StatementCalendar::gregorian}},
        // Only one order keeps the rows in date order: 3 Jan, 5 Jan, 2 Feb, not 1 Mar, 1 May, 2 Feb.
        {"in sequence day first",
         {"03/01/2024", "05/01/2024", "02/02/2024"},
         {Order::dayFirst, false, StatementCalendar::gregorian}},
        // Newest first: 11 Feb, 12 Jan, 3 Jan, not 2 Nov, 1 Dec, 1 Mar.
        {"in sequence month first, newest first",
         {"02/11/2024", "01/12/2024", "01/03/2024"},
         {Order::monthFirst, false, StatementCalendar::gregorian}},
        {"in sequence both ways", {"01/02/2024", "01/03/2024"}, {Order::dayFirst, true, StatementCalendar::gregorian}},
        {"in sequence neither way",
         {"03/01/2024", "01/03/2024", "02/02/2024", "01/01/2024"},
         {Order::dayFirst, true, StatementCalendar::gregorian}},
        {"year first only", {"2024-01-13"}, {Order::dayFirst, false, StatementCalendar::gregorian}},
        {"named only", {"15 Mar 2024", "Description"}, {Order::dayFirst, false, StatementCalendar::gregorian}},
        {"nothing", {}, {Order::dayFirst, false, StatementCalendar::gregorian}},
        {"bikram sambat", {"2081/01/15", "2081/01/16"}, {Order::dayFirst, false, StatementCalendar::bikramSambat}},
        {"two-digit 81 is not", {"15/01/81"}, {Order::dayFirst, false, StatementCalendar::gregorian}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parser.inferDateOrder(c.cells), c.expected);
    }
}

TEST(StatementDateOrderRegionTest, AmbiguousDatesFollowTheRegionOfTheLocale) {
    // The region decides and not the language, as "es_US" shows, and it may follow an underscore
    // or a hyphen. A locale without a region, or an empty one, gives day first.
    for (const auto& [locale, order] : std::vector<std::pair<std::string, Order>>{{"en_US", Order::monthFirst},
                                                                                  {"en-US", Order::monthFirst},
                                                                                  {"es_US", Order::monthFirst},
                                                                                  {"en_AU", Order::dayFirst},
                                                                                  {"en_GB", Order::dayFirst},
                                                                                  {"en", Order::dayFirst},
                                                                                  {"", Order::dayFirst}}) {
        SCOPED_TRACE(locale);
        // The locale is handed over when the harness is built, so each one needs its own.
        ParserHarness harness(locale);
        // Both cells fit either order and rise in both: 1 February to 3 April, or 2 January to 4
        // March. Neither the numbers nor the sequence can decide, which leaves the region.
        const auto inference = harness.parser->inferDateOrder({"01/02/2024", "03/04/2024"});
        EXPECT_EQ(inference.order, order);
        // The region supplies a default, not evidence, so the result still counts as ambiguous
        // even where the locale picked the order.
        EXPECT_TRUE(inference.ambiguous);
        // Clear evidence beats the region.
        EXPECT_EQ(harness.parser->inferDateOrder({"13/01/2024"}).order, Order::dayFirst);
    }
}

}  // namespace
}  // namespace vorstel::testing
