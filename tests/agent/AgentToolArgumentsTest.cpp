// The functions that read the model's text arguments: the stated-amount rule, numbers, dates in
// two far-apart zones, the date reader, and the texts for people.
#include "agent/AgentFixture.h"
#include "agent/AgentTools.h"
#include "agent/NaturalDateReader.h"
#include "kit/DateCoding.h"

#include <chrono>

namespace vorstel::testing {
namespace {

// Checks the static readers that turn the model's text arguments into amounts, dates and names,
// and the writers that turn values back into text. Most readers answer with an empty optional when
// the text does not fit, while the due date falls back to a rule. An amount or due date counts
// only if the person's own message supports it, which is why those tests build a context holding
// what was typed. Time comes from the fixture's clock or a fixed date, so results do not depend on
// the day of the run.
class AgentToolArgumentsTest : public AgentFixture {
protected:
    AgentToolContext typed(std::set<double> amounts) {
        return AgentToolContext{*store, std::move(amounts), "", clock->now()};
    }
};

TEST_F(AgentToolArgumentsTest, NumberReadsOnlyPlainDecimalsAfterDollarsAndCommas) {
    // Outer spaces, a dollar sign and commas are dropped, and the rest must be a number as a
    // whole. "12 dollars" is therefore refused and not read as 12, and "$ 12" fails on the space
    // left inside. An exponent is accepted, so 1e3 is 1000, but hexadecimal, inf and nan are not.
    const std::vector<std::pair<std::optional<std::string>, std::optional<double>>> cases = {
        {"$1,250.00", 1250},
        {" 42 \n", 42},
        {"-40", -40},
        {"1e3", 1000},
        {".5", 0.5},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"$ 12", std::nullopt},
        {"12 dollars", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"$,", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto read = AgentTools::number(text ? std::optional<std::string_view>(*text) : std::nullopt);
        EXPECT_EQ(read, expected) << (text ? *text : "(absent)");
    }
}

TEST_F(AgentToolArgumentsTest, StatedTakesOnlyAnAmountThePersonTyped) {
    const auto context = typed({1250});
    EXPECT_EQ(context.stated("$1,250.00"), 1250);
    // 1250.004 is 0.004 away from the typed 1250, under the half-cent limit, so it is accepted.
    // 1250.01 is a full cent away and is not.
    EXPECT_EQ(context.stated("1250.004"), 1250.004) << "the value read, not the typed one";
    EXPECT_EQ(context.stated("1250.01"), std::nullopt);
    EXPECT_EQ(context.stated("1249.995"), std::nullopt) << "half a cent away is too far";
    // Zero and negative figures are refused as well as unreadable ones. -1250 fails even though
    // 1250 was typed.
    for (const char* refused : {"0", "-40", "abc", "12 dollars", "-1250"})
        EXPECT_EQ(context.stated(refused), std::nullopt) << refused;
    EXPECT_EQ(context.stated(std::nullopt), std::nullopt);
    EXPECT_EQ(typed({}).stated("1250"), std::nullopt) << "nothing typed, nothing accepted";
}

TEST_F(AgentToolArgumentsTest, StatedAmountFallsBackToTheOneTypedAmount) {
    // With one typed amount there is nothing to choose, so it wins even over an argument that says
    // 95. With two, the argument has to say which one is meant, and without it there is no answer.
    EXPECT_EQ(AgentTools::statedAmount({}, typed({80})), 80);
    EXPECT_EQ(AgentTools::statedAmount({{"amount", "95"}}, typed({80})), 80) << "whatever the model wrote";
    EXPECT_EQ(AgentTools::statedAmount({}, typed({80, 120})), std::nullopt);
    EXPECT_EQ(AgentTools::statedAmount({{"amount", "120"}}, typed({80, 120})), 120);
    EXPECT_EQ(AgentTools::statedAmount({}, typed({})), std::nullopt);
}

// Dates: each case runs at local noon of its day, in both zones; the expected day is local.
struct DateCase {
    const char* text;
    std::array<int, 3> now;                      // year, month, day
    std::optional<std::array<int, 3>> expected;  // the local day, at its start
};

TEST_F(AgentToolArgumentsTest, DateReadsEachRuleAsALocalDayInBothZones) {
    // A weekday name never means today. On Friday 14 March "friday" is the 21st and "last friday"
    // the 7th. A bare month is the first of that month in the current year, even when it has
    // passed, so "march" in December is 1 March. A month counted from 31 January stops at 28
    // February, and a day that does not exist, such as 31/4, gives nothing.
    const std::vector<DateCase> cases = {
        // 14 March 2025 is a Friday.
        {"2025-03-14", {2025, 3, 20}, {{2025, 3, 14}}},
        {" 2025-03-14T00:00:00Z ", {2025, 3, 20}, std::nullopt},  // replaced below per zone
        {"Today", {2025, 3, 14}, {{2025, 3, 14}}},
        {"today", {2025, 3, 14}, {{2025, 3, 14}}},
        {"tomorrow", {2025, 3, 14}, {{2025, 3, 15}}},
        {"friday", {2025, 3, 14}, {{2025, 3, 21}}},
        {"next friday", {2025, 3, 14}, {{2025, 3, 21}}},
        {"fri", {2025, 3, 14}, {{2025, 3, 21}}},
        {"Monday", {2025, 3, 14}, {{2025, 3, 17}}},
        {"last friday", {2025, 3, 14}, {{2025, 3, 7}}},
        {"past tuesday", {2025, 3, 14}, {{2025, 3, 11}}},
        {"last sunday", {2025, 3, 16}, {{2025, 3, 9}}},
        {"march", {2025, 6, 2}, {{2025, 3, 1}}},
        {"mar", {2025, 12, 20}, {{2025, 3, 1}}},
        {"December", {2025, 12, 20}, {{2025, 12, 1}}},
        // Left to the date reader.
        {"fri 3pm", {2025, 3, 14}, {{2025, 3, 21}}},
        {"march 5", {2025, 12, 20}, {{2025, 3, 5}}},
        {"5 March", {2025, 1, 2}, {{2025, 3, 5}}},
        {"the 5th of march 2026", {2025, 1, 2}, {{2026, 3, 5}}},
        {"5/3/2025", {2025, 1, 2}, {{2025, 3, 5}}},
        {"in 3 days", {2025, 3, 14}, {{2025, 3, 17}}},
        {"in a week", {2025, 3, 14}, {{2025, 3, 21}}},
        {"next week", {2025, 3, 14}, {{2025, 3, 21}}},
        {"by next month please", {2025, 1, 31}, {{2025, 2, 28}}},
        {"31/4/2025", {2025, 1, 2}, std::nullopt},
        {"soonish", {2025, 3, 14}, std::nullopt},
        {"", {2025, 3, 14}, std::nullopt},
        {"2025-02-30", {2025, 3, 14}, std::nullopt},
    };
    // One zone is ahead of Greenwich and the other behind it, so a day worked out in the wrong
    // zone shows up in at least one of them.
    for (const char* zone : {"Australia/Sydney", "America/Los_Angeles"}) {
        const Calendar calendar = Calendar::make(zone).value();
        for (const auto& c : cases) {
            // Noon leaves hours on both sides of the moment, so the local day is not in doubt.
            const Date now = *calendar.date({c.now[0], c.now[1], c.now[2], 12, 0, 0});
            const auto read = AgentTools::date(c.text, now, calendar, "en_AU");
            std::optional<Date> expected;
            if (c.expected) expected = calendar.date({(*c.expected)[0], (*c.expected)[1], (*c.expected)[2], 0, 0, 0});
            // Only the full timestamp row ends this way. Its moment is 11:00 on 14 March in Sydney
            // but 17:00 on 13 March in Los Angeles, so the expected day has to be worked out for
            // each zone.
            if (std::string_view(c.text).ends_with("Z "))
                expected = calendar.startOfDay(*parseIso8601("2025-03-14T00:00:00Z"));  // that moment's local day
            EXPECT_EQ(read, expected) << zone << ": " << c.text << " read "
                                      << (read ? iso8601Text(*read) : std::string("nothing"));
        }
    }
}

TEST_F(AgentToolArgumentsTest, AnIsoDayIsTheLocalDayNotMidnightInGreenwich) {
    // Before the mend this was 13 March in Los Angeles.
    const Calendar losAngeles = Calendar::make("America/Los_Angeles").value();
    const auto read = AgentTools::date("2025-03-14", clock->now(), losAngeles, "en_AU");
    ASSERT_TRUE(read);
    // All six components are compared, so the result must be local midnight. Midnight in Greenwich
    // would read here as 17:00 on the 13th.
    EXPECT_EQ(losAngeles.components(*read), (Calendar::DateComponents{2025, 3, 14, 0, 0, 0}));
}

TEST_F(AgentToolArgumentsTest, TheDateReaderFollowsTheLocalesNumberOrder) {
    const Calendar utc = Calendar::utc();
    const Date now = *utc.date({2025, 1, 2, 9, 0, 0});
    // The same text is 3 May with the month first and 5 March with the day first. The result is
    // the start of the day, although now is 09:00.
    EXPECT_EQ(NaturalDateReader(utc, "en_US").firstDate("5/3/2025", now), utc.date({2025, 5, 3, 0, 0, 0}));
    EXPECT_EQ(NaturalDateReader(utc, "en_AU").firstDate("5/3/2025", now), utc.date({2025, 3, 5, 0, 0, 0}));
    // April has 30 days, so 31/4 looks like a date but names none. The reader goes on to 5/3 and
    // takes the year from now.
    EXPECT_EQ(NaturalDateReader(utc, "en_AU").firstDate("pay 31/4 or else 5/3", now), utc.date({2025, 3, 5, 0, 0, 0}))
        << "a match that is no day gives way to the next";
    EXPECT_EQ(NaturalDateReader(utc, "en_AU").firstDate("in 3 days, or 1 March", now), utc.date({2025, 1, 5, 0, 0, 0}))
        << "the earliest date in the text";
}

TEST_F(AgentToolArgumentsTest, DueDateDefaultsToFourteenDaysFromNow) {
    const auto context = typed({});
    // The fallback adds 14 days to the present moment and keeps its time of day, while a due date
    // read from text is the start of its day.
    const Date fortnight = store->calendar().addingDays(clock->now(), 14);
    EXPECT_EQ(AgentTools::dueDate({}, context), fortnight);
    EXPECT_EQ(AgentTools::dueDate({{"due", "  "}}, context), fortnight);
    EXPECT_EQ(AgentTools::dueDate({{"due", "whenever suits"}}, context), fortnight);
    // A day the person never named or implied is the rule's day.
    EXPECT_EQ(AgentTools::dueDate({{"due", " tomorrow "}}, context), fortnight);
    // The argument is the same as in the check above. It counts now because the person's message
    // in the context says "tomorrow" too.
    EXPECT_EQ(AgentTools::dueDate({{"due", " tomorrow "}}, AgentToolContext{*store, {}, "due tomorrow", clock->now()}),
              store->calendar().addingDays(store->calendar().startOfDay(clock->now()), 1));
}

TEST_F(AgentToolArgumentsTest, TextsForProposalsAndPeople) {
    EXPECT_EQ(AgentTools::iso(*parseIso8601("2025-03-14T00:00:00Z")), "2025-03-14T00:00:00Z");
    EXPECT_EQ(AgentTools::fromISO("2025-03-14T00:00:00Z"), parseIso8601("2025-03-14T00:00:00Z"));
    // fromISO wants the full timestamp that iso writes. A bare day is refused here, although
    // AgentTools::date reads one.
    EXPECT_EQ(AgentTools::fromISO("2025-03-14"), std::nullopt);
    EXPECT_EQ(AgentTools::fromISO(std::nullopt), std::nullopt);
    // The minus sign goes before the dollar sign, there are always two decimals, and thousands are
    // not separated.
    for (const auto& [amount, text] : std::vector<std::pair<double, std::string>>{{0, "$0.00"},
                                                                                  {1234.5, "$1234.50"},
                                                                                  {-12, "-$12.00"},
                                                                                  {1e6, "$1000000.00"}})
        EXPECT_EQ(AgentTools::money(amount), text) << amount;
    const Calendar sydney = Calendar::make("Australia/Sydney").value();
    EXPECT_EQ(AgentTools::day(*sydney.date({2025, 3, 3, 0, 30, 0}), sydney, "en_AU"), "Mon, 3 Mar 2025");
    // 00:30 on 3 March in Sydney is 05:30 on 2 March in Los Angeles, so one moment gives two
    // different days.
    EXPECT_EQ(
        AgentTools::day(*sydney.date({2025, 3, 3, 0, 30, 0}), Calendar::make("America/Los_Angeles").value(), "en_AU"),
        "Sun, 2 Mar 2025")
        << "the calendar's zone decides the day";
}

TEST_F(AgentToolArgumentsTest, MatchNamesOneCandidateOrNothing) {
    const std::vector<std::string> reports = {
        "Profit & Loss",       "Balance Sheet",  "Cash Flow", "Cash Summary",
        "Trial Balance",       "General Ledger", "Sales",     "Expenses",
        "Aged Receivables",    "Aged Payables",  "GST",       "Bank Reconciliation",
        "Account Transactions"};
    const std::vector<std::string> pages = {"Overview",  "Transactions", "Accounts",  "Invoices",
                                            "Quotes",    "Recurring",    "Customers", "Bills",
                                            "GST & Tax", "Reports",      "Archive",   "Settings"};
    struct Case {
        const std::vector<std::string>* candidates;
        std::optional<std::string> text;
        std::optional<std::string> expected;
    };
    // A match must be the only one. "balance" fits both Balance Sheet and Trial Balance, so it
    // names nothing, while "profit" fits one report. Case and punctuation do not count, and a name
    // may also sit inside a longer text, as in "the bills page".
    const std::vector<Case> cases = {
        {&reports, "profit", "Profit & Loss"},
        {&reports, "balance", std::nullopt},
        {&reports, "p&l", std::nullopt},
        {&reports, "GST", "GST"},
        {&reports, "aged-payables!", "Aged Payables"},
        {&pages, "gst", "GST & Tax"},
        {&pages, "the bills page", "Bills"},
        {&pages, "", std::nullopt},
        {&pages, std::nullopt, std::nullopt},
        {&pages, "&!", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentTools::match(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt, *c.candidates),
                  c.expected)
            << (c.text ? *c.text : "(absent)");
    // Case has to be ignored for letters outside ASCII too, or the two spellings of Ü would not
    // meet.
    EXPECT_EQ(AgentTools::match("Überweisung", {"ÜBERWEISUNG 2025", "Bank"}), "ÜBERWEISUNG 2025")
        << "letters of any script count";
}

TEST_F(AgentToolArgumentsTest, LongAndBrokenTextIsReadInBoundedTime) {
    std::string huge(1 << 20, 'x');
    // Fills the text with 31/4, a date shape that is no day, so the reader has to pass over some
    // 200,000 false matches. The last step starts one character before the end, and the
    // replacement lengthens the string slightly, which ends the loop.
    for (std::size_t i = 0; i < huge.size(); i += 5) huge.replace(i, 5, "31/4 ");
    // The first two bytes can never occur in UTF-8, and the last one starts a character that does
    // not follow. The word between them must still be read.
    std::string broken = "\xff\xfe friday \xc3";
    const auto context = typed({42});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(context.stated(huge), std::nullopt);
    EXPECT_EQ(AgentTools::date(huge, clock->now(), store->calendar(), "en_AU"), std::nullopt);
    EXPECT_EQ(context.stated(broken), std::nullopt);
    // Only the presence of a date is checked, since the day depends on the fixture's clock.
    EXPECT_TRUE(AgentTools::date(broken, clock->now(), store->calendar(), "en_AU").has_value());
    EXPECT_EQ(AgentTools::match(broken, {"Friday"}), "Friday");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "bounded, not quadratic";
}

}  // namespace
}  // namespace vorstel::testing
