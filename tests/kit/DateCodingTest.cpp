/*
 * Checks how a Date, a count of seconds from the start of 2001 in UTC, is turned into database
 * text, internet text and JSON and read back. The text forms differ in precision: the database
 * form and one internet form round to the millisecond, while the plain internet form drops the
 * fraction. The readers are strict and give no value for text that does not fit their form. Where
 * an exact round trip is promised, the doubles are compared by their bits, and warnings are
 * collected through the shared log sink.
 */
#include "kit/DateCoding.h"

#include "kit/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Captures warning lines for the life of the object.
class LogCapture {
public:
    // The sink keeps a pointer to this object, so a capture must stay where it was built, as a
    // plain local does.
    LogCapture() {
        log::setSink([this](log::Level level, const std::string& line) {
            if (level == log::Level::warning) warnings.push_back(line);
        });
    }
    // Also runs when a failed ASSERT returns early, so no sink is left pointing at a dead object.
    // It clears the sink and does not restore an earlier one, so captures cannot be nested.
    ~LogCapture() { log::setSink({}); }
    std::vector<std::string> warnings;
};

// One moment with its expected text in both forms. The database column carries milliseconds and
// the iso column whole seconds, so a fraction shows in the first alone.
struct TextCase {
    const char* name;
    double seconds;
    const char* database;
    const char* iso;
};

// Whole-second moments (and one with milliseconds) across leap days, centuries and the reference
// date, written in both forms.
const TextCase kTextCases[] = {
    {"reference", 0, "2001-01-01 00:00:00.000", "2001-01-01T00:00:00Z"},
    {"example", 818809090.123, "2026-12-12 22:58:10.123", "2026-12-12T22:58:10Z"},
    {"leapDay", 730900800, "2024-02-29 12:00:00.000", "2024-02-29T12:00:00Z"},
    {"secondBeforeReference", -31622401, "1999-12-31 23:59:59.000", "1999-12-31T23:59:59Z"},
    {"unixEpoch", -978307200, "1970-01-01 00:00:00.000", "1970-01-01T00:00:00Z"},
    {"centuryNotLeap", 3129235200, "2100-03-01 00:00:00.000", "2100-03-01T00:00:00Z"},
    {"before1970", -3182202000, "1900-02-28 23:00:00.000", "1900-02-28T23:00:00Z"},
};

TEST(DateCoding, WritesBothTextForms) {
    for (const auto& c : kTextCases) {
        EXPECT_EQ(databaseText(Date{c.seconds}), c.database) << c.name;
        EXPECT_EQ(iso8601Text(Date{c.seconds}), c.iso) << c.name;
    }
}

TEST(DateCoding, ReadsBothTextFormsBack) {
    for (const auto& c : kTextCases) {
        const auto fromDatabase = parseDatabaseText(c.database);
        ASSERT_TRUE(fromDatabase.has_value()) << c.name;
        EXPECT_EQ(databaseText(*fromDatabase), c.database) << c.name;
        // The text holds milliseconds, so the number is compared with a small tolerance here; the
        // exact double is checked in the next test.
        EXPECT_NEAR(fromDatabase->secondsSinceReference, c.seconds, 1e-6) << c.name;

        const auto fromIso = parseIso8601(c.iso);
        ASSERT_TRUE(fromIso.has_value()) << c.name;
        // The internet text has lost the fraction, so what comes back is the whole second at or
        // before the moment: 818809090.123 returns as 818809090.
        EXPECT_EQ(fromIso->secondsSinceReference, std::floor(c.seconds)) << c.name;
    }
}

TEST(DateCoding, DatabaseMillisecondsReadAsTheNearestDouble) {
    // 818809090.123 written as a decimal is the double nearest that decimal: the same double the
    // compiler makes from the literal.
    const auto date = parseDatabaseText("2026-12-12 22:58:10.123");
    ASSERT_TRUE(date.has_value());
    // Comparing bits leaves no tolerance. Adding a separately rounded 0.123 to the whole seconds
    // could end on a neighbouring double, which this would catch.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(date->secondsSinceReference), std::bit_cast<std::uint64_t>(818809090.123));
    const auto beforeReference = parseDatabaseText("2000-12-31 23:59:59.250");
    ASSERT_TRUE(beforeReference.has_value());
    // The fraction counts forward in time even before the reference date: 23:59:59 is -1, and a
    // quarter of a second later is -0.75.
    EXPECT_EQ(beforeReference->secondsSinceReference, -0.75);
}

// Rounding has to come before the split into fields, or 0.9996 would give 1000 milliseconds
// instead of the next second. Before the reference date, -0.0006 rounds to -1 millisecond and so
// reads .999 of the previous second, while -0.0004 rounds to zero.
TEST(DateCoding, DatabaseFormRoundsToTheNearestMillisecond) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0004, "2001-01-01 00:00:00.000"},     {0.0005, "2001-01-01 00:00:00.001"},
        {0.9996, "2001-01-01 00:00:01.000"},  // carries into the next second
        {59.9999, "2001-01-01 00:01:00.000"},    {-0.0004, "2001-01-01 00:00:00.000"},
        {-0.0006, "2000-12-31 23:59:59.999"},    {-0.75, "2000-12-31 23:59:59.250"},
        {86399.9996, "2001-01-02 00:00:00.000"},  // carries into the next day
    };
    for (const auto& c : cases) EXPECT_EQ(databaseText(Date{c.seconds}), c.text) << c.seconds;
}

TEST(DateCoding, InternetFormDropsTheFractionTowardThePast) {
    EXPECT_EQ(iso8601Text(Date{10.999}), "2001-01-01T00:00:10Z");
    // Cutting toward zero would give 00:00:00 on 1 January; going down to -1 gives the second that
    // the moment really lies in.
    EXPECT_EQ(iso8601Text(Date{-0.5}), "2000-12-31T23:59:59Z");
    EXPECT_EQ(iso8601Text(Date{-0.0}), "2001-01-01T00:00:00Z");
}

// Follows the same rounding as the database form, with the internet separators and a Z. The last
// row shows that a date too late for four year digits is held at the last millisecond of 9999.
TEST(DateCoding, InternetFormWithMillisecondsRoundsToTheNearestMillisecond) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "2001-01-01T00:00:00.000Z"},           {818809090.123, "2026-12-12T22:58:10.123Z"},
        {0.0005, "2001-01-01T00:00:00.001Z"},      {0.9996, "2001-01-01T00:00:01.000Z"},
        {-0.0006, "2000-12-31T23:59:59.999Z"},     {86399.9996, "2001-01-02T00:00:00.000Z"},
        {-3182202000, "1900-02-28T23:00:00.000Z"}, {1e300, "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(iso8601MillisecondText(Date{c.seconds}), c.text) << c.seconds;
}

TEST(DateCoding, JournalTimesSurviveTheMillisecondInternetFormExactly) {
    // Every time the journal stores is a whole millisecond read from its database text; writing it
    // in the internet form and reading it back must give the same double, bit for bit.
    for (const char* stored : {"2026-12-12 22:58:10.123", "2000-12-31 23:59:59.250", "1970-01-01 00:00:00.001",
                               "2099-07-31 12:34:56.789", "2024-02-29 23:59:59.999"}) {
        const Date date = parseDatabaseText(stored).value();
        // Needs the millisecond form, since the plain internet form would drop the fraction and
        // the bits could not match.
        const auto back = parseIso8601(iso8601MillisecondText(date));
        ASSERT_TRUE(back.has_value()) << stored;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back->secondsSinceReference),
                  std::bit_cast<std::uint64_t>(date.secondsSinceReference))
            << stored;
    }
}

// The offset is subtracted to reach UTC: 00:00:01.250 at +01:00 is 1.25 - 3600 = -3598.75.
// Lower-case t and z are accepted, and the fraction may have any of the lengths listed. Doubles of
// this size lie about 0.0000001 apart, so the digits after the ninth make no difference.
TEST(DateCoding, InternetFormReadsOffsetsAndFractions) {
    const struct {
        const char* text;
        double seconds;
    } cases[] = {
        {"2001-01-01T00:00:00Z", 0},
        {"2001-01-01T05:45:00+05:45", 0},
        {"2000-12-31T16:00:00-08:00", 0},
        {"2001-01-01T00:00:00+00:00", 0},
        {"2001-01-01T00:00:00-00:00", 0},
        {"2001-01-01t00:00:00z", 0},
        {"2001-01-01T00:00:00.5Z", 0.5},
        {"2001-01-01T00:00:01.250+01:00", -3598.75},
        {"2000-12-31T23:59:59.5Z", -0.5},
        {"2026-12-12T22:58:10.123Z", 818809090.123},
        {"2026-12-12T22:58:10.123456789Z", 818809090.123456789},
        {"2026-12-12T22:58:10.1234567891234Z", 818809090.123456789},
        {"2024-02-29T23:30:00-01:00", 730945800},  // the offset carries it into 1 March
    };
    for (const auto& c : cases) {
        const auto date = parseIso8601(c.text);
        ASSERT_TRUE(date.has_value()) << c.text;
        // EXPECT_DOUBLE_EQ allows a few neighbouring doubles, enough for the rounding in long
        // fractions.
        EXPECT_DOUBLE_EQ(date->secondsSinceReference, c.seconds) << c.text;
    }
    EXPECT_EQ(iso8601Text(*parseIso8601("2024-02-29T23:30:00-01:00")), "2024-03-01T00:30:00Z");
}

// Each text breaks one form in some way, and both readers must refuse it without guessing a nearby
// date. The database form takes exactly three fraction digits or no fraction at all, with no zone
// and no spaces around it.
TEST(DateCoding, RefusesImpossibleOrMalformedText) {
    for (const char* text : {
             "",
             "2026-13-01 00:00:00",
             "2026-00-10 00:00:00",
             "2026-02-30 00:00:00",
             "2025-02-29 00:00:00",  // not a leap year
             "2100-02-29 00:00:00",  // century, not a leap year
             "2026-04-31 00:00:00",
             "2026-12-00 00:00:00",
             "2026-12-12 24:00:00",
             "2026-12-12 23:60:00",
             "2026-12-12 23:59:60",
             "2026-12-12T22:58:10",     // internet separator
             "2026-12-12 22:58",        // no seconds
             "2026-1-12 22:58:10",      // one-digit month
             "26-12-12 22:58:10",       // two-digit year
             "2026-12-12 22:58:10.",    // point without digits
             "2026-12-12 22:58:10.12",  // two digits
             "2026-12-12 22:58:10.1234",
             "2026-12-12 22:58:10.123 ",
             " 2026-12-12 22:58:10.123",
             "2026-12-12 22:58:10Z",
             "2026/12/12 22:58:10",
             "2026-12-12 22:58:1x",
         }) {
        EXPECT_FALSE(parseDatabaseText(text).has_value()) << '"' << text << '"';
    }
    // These are the valid neighbours of the refused leap days, and they also show that the
    // fraction may be left out. 2000 divides by 400, so it has a 29 February where 2100 does not.
    EXPECT_TRUE(parseDatabaseText("2024-02-29 00:00:00").has_value());
    EXPECT_TRUE(parseDatabaseText("2000-02-29 00:00:00").has_value());

    // The internet form must name its zone, either Z or a signed offset with a colon, hours up to
    // 23 and minutes up to 59.
    for (const char* text : {
             "",
             "2026-12-12T22:58:10",  // no zone
             "2026-12-12 22:58:10Z",
             "2026-12-12T22:58:10+0545",
             "2026-12-12T22:58:10+05",
             "2026-12-12T22:58:10+24:00",
             "2026-12-12T22:58:10+05:60",
             "2026-12-12T22:58:10.Z",
             "2026-12-12T22:58:10ZZ",
             "2026-12-12T22:58:10Z ",
             "2026-02-30T00:00:00Z",
             "2026-12-12T24:00:00Z",
             "2026-12-12T22:58:60Z",
             "2026-12-12T22:58:10UTC",
         }) {
        EXPECT_FALSE(parseIso8601(text).has_value()) << '"' << text << '"';
    }
}

TEST(DateCoding, DatesNoTextCanCarryWriteTheNearestLimitAndWarn) {
    // Has to exist before the first write below, or that warning would be missed.
    LogCapture capture;
    EXPECT_EQ(databaseText(Date{1e300}), "9999-12-31 23:59:59.999");
    EXPECT_EQ(iso8601Text(Date{1e300}), "9999-12-31T23:59:59Z");
    EXPECT_EQ(databaseText(Date{-1e300}), "0000-01-01 00:00:00.000");
    // Infinity is held at the limit like a finite date out of range. NaN lies on neither side, so
    // it is written as the reference date instead.
    EXPECT_EQ(iso8601Text(Date{-std::numeric_limits<double>::infinity()}), "0000-01-01T00:00:00Z");
    EXPECT_EQ(databaseText(Date{std::numeric_limits<double>::quiet_NaN()}), "2001-01-01 00:00:00.000");
    // Just short of the end, rounding to milliseconds would reach year 10000.
    EXPECT_EQ(databaseText(Date{252423993599.9996}), "9999-12-31 23:59:59.999");
    // One warning for each of the six writes above. ASSERT stops here if the count is wrong,
    // before the lines are looked at.
    ASSERT_EQ(capture.warnings.size(), 6u);
    for (const auto& line : capture.warnings) EXPECT_EQ(line.rfind("[DateCoding]", 0), 0u) << line;

    // The limits themselves are written without a warning and read back.
    capture.warnings.clear();
    // The same moment that overflowed in the database form fits here: the fraction is dropped, so
    // the second stays at 23:59:59 and nothing is logged.
    EXPECT_EQ(iso8601Text(Date{252423993599.9996}), "9999-12-31T23:59:59Z");
    EXPECT_EQ(databaseText(*parseDatabaseText("0000-01-01 00:00:00.000")), "0000-01-01 00:00:00.000");
    EXPECT_TRUE(capture.warnings.empty());
    EXPECT_TRUE(parseDatabaseText("9999-12-31 23:59:59.999").has_value());
    EXPECT_TRUE(parseIso8601("0000-01-01T00:00:00Z").has_value());
}

// The number must be written with enough digits to give back the same double, from the smallest
// subnormal to the largest finite value.
TEST(DateCoding, JsonNumberRoundTripsBitForBit) {
    const double values[] = {
        786297600.123456789,  // more digits than a double holds
        818809090.123,
        -31622400.5,        // before the reference date
        -978307200.000001,  // the Unix epoch, just before
        0.1,
        -0.0,
        5e-324,  // smallest subnormal
        1.7976931348623157e308,
        -63113904000.25,  // year 0001
    };
    for (double value : values) {
        const nlohmann::json record{{"date", Date{value}}};
        const auto decoded = nlohmann::json::parse(record.dump());
        const Date date = decoded.at("date").get<Date>();
        // Compared as bits because -0.0 equals 0.0 as a number, so a lost sign would go unnoticed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(date.secondsSinceReference), std::bit_cast<std::uint64_t>(value))
            << record.dump();
    }
}

TEST(DateCoding, JsonReadsIntegersAndRefusesOtherTypes) {
    // The JSON library stores a number without a decimal point as an integer, unsigned or signed,
    // so the reader has to take both kinds as well as floating point.
    EXPECT_EQ(nlohmann::json::parse("786297600").get<Date>().secondsSinceReference, 786297600.0);
    EXPECT_EQ(nlohmann::json::parse("-5").get<Date>().secondsSinceReference, -5.0);
    // Date text inside JSON is refused even though parseIso8601 could read it: in JSON a Date is a
    // plain number, and null does not stand for a default.
    for (const char* text : {"true", "null", "\"2026-12-12T22:58:10Z\"", "[1]", "{}"})
        EXPECT_THROW(nlohmann::json::parse(text).get<Date>(), nlohmann::json::type_error) << text;
}

}  // namespace
}  // namespace vorstel
