/*
 * Takes statement rows along the path to a column map proposed by a language model: building the
 * prompts, reading a reply, testing the proposal against the rows, and running the whole request.
 * A reply counts only if it decodes and the rows bear it out, so most refused cases expect an
 * empty optional. The end-to-end tests use a scripted model that records the prompts it receives,
 * which also shows when none was sent. The request is asynchronous, so a local helper starts it
 * and drains the fixture's queue before a result is looked at.
 */
#include "capture/StatementColumnMapper.h"

#include "StatementTestSupport.h"
#include "language/LanguageFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorstel {
namespace {

namespace mapper = StatementColumnMapper;
using Rows = mapper::Rows;

// Arguments are column indexes counted from 0, with -1 for a column the statement lacks. The
// direction field keeps its default, so a map read from a reply equals one of these only if its
// direction was left alone too.
StatementColumnMap columns(int date, int description, int amount, int debit, int credit) {
    StatementColumnMap map;
    map.date = date;
    map.description = description;
    map.amount = amount;
    map.debit = debit;
    map.credit = credit;
    return map;
}

// Five cells a row: date, description, debit, credit, balance.
const Rows kStatement{
    {"01/03/2024", "Coffee", "4.50", "", "995.50"},   {"02/03/2024", "Salary", "", "2,000.00", "2,995.50"},
    {"03/03/2024", "Rent", "800.00", "", "2,195.50"}, {"04/03/2024", "Ref 123 refund", "", "12.00", "2,207.50"},
    {"05/03/2024", "Fuel", "61.20", "", "2,146.30"},  {"06/03/2024", "Groceries", "88.15", "", "2,058.15"},
};

TEST(StatementColumnMapper, TheSystemPromptIsTheGoldenText) {
    // Binary mode keeps the line endings as stored, so the comparison with the prompt is byte for
    // byte.
    std::ifstream file(VORSTEL_TEST_FIXTURES "/capture/column-mapper-system-prompt.txt", std::ios::binary);
    std::stringstream golden;
    golden << file.rdbuf();
    // A file that can't be opened leaves the stream empty. Stopping here reports that directly,
    // not as a difference in the prompt text.
    ASSERT_FALSE(golden.str().empty());
    EXPECT_EQ(mapper::kSystemPrompt, golden.str());
}

TEST(StatementColumnMapper, TheUserPromptNumbersCellsAndShowsFiveRows) {
    EXPECT_EQ(mapper::userPrompt({"Date", "Details", "Amount"}, {{"01/03/2024", "Coffee", "4.50"}}),
              "Columns are numbered from 0.\n"
              "Header: [0] Date  [1] Details  [2] Amount\n"
              "Row 1: [0] 01/03/2024  [1] Coffee  [2] 4.50");
    // With an empty header the "Header:" line is dropped and the rows follow the first line
    // directly. The statement has six rows, one more than the prompt shows.
    const std::string noHeader = mapper::userPrompt({}, kStatement);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // check.
    EXPECT_EQ(noHeader.rfind("Columns are numbered from 0.\nRow 1: [0] 01/03/2024  [1] Coffee", 0), 0u);
    EXPECT_EQ(noHeader.find("Header"), std::string::npos);
    EXPECT_NE(noHeader.find("\nRow 5: [0] 05/03/2024"), std::string::npos);
    EXPECT_EQ(noHeader.find("Row 6"), std::string::npos);
}

TEST(StatementColumnMapper, ValidationAgainstTheRows) {
    testing::ParserHarness harness;
    // Two of the four date cells are dates, and exactly half is not enough. Every amount here is a
    // readable figure, so the date column alone causes the refusal.
    const Rows halfDated{{"01/03/2024", "a", "1.00"},
                         {"soon", "b", "2.00"},
                         {"02/03/2024", "c", "3.00"},
                         {"later", "d", "4.00"}};
    // The dates are repeated in column 2, so the proposed indexes are all different and in range.
    // Only what the cells hold can refute the amount column.
    const Rows amountsAreDates{{"01/03/2024", "a", "01/03/2024"}, {"02/03/2024", "b", "02/03/2024"}};
    const struct {
        const char* name;
        // The last case binds this reference to a temporary. Brace initialisation of an aggregate
        // extends the temporary's life to that of the array, so the loop can still read it. Giving
        // the struct a constructor would end that.
        const Rows& rows;
        StatementColumnMap map;
        bool accepted;
    } cases[] = {
        {"debit and credit columns", kStatement, columns(0, 1, -1, 2, 3), true},
        {"index past the width", kStatement, columns(0, 1, -1, 2, 5), false},
        {"index of -2", kStatement, columns(0, -2, -1, 2, 3), false},
        {"date and description on one column", kStatement, columns(0, 0, -1, 2, 3), false},
        {"amount beside a debit column", kStatement, columns(0, 1, 4, 2, -1), false},
        {"no money column", kStatement, columns(0, 1, -1, -1, -1), false},
        {"no date column", kStatement, columns(-1, 1, -1, 2, 3), false},
        {"description text as money", kStatement, columns(0, 2, -1, 1, 3), false},
        {"half the rows dated", halfDated, columns(0, 1, 2, -1, -1), false},
        {"dates in the amount column", amountsAreDates, columns(0, 1, 2, -1, -1), false},
        {"a column of empty cells", Rows{{"01/03/2024", "a", "1.00", ""}, {"02/03/2024", "b", "2.00", ""}},
         columns(0, 1, -1, 2, 3), false},
    };
    // The width comes from the rows themselves. The statement has five cells a row, so 4 is the
    // last valid index and 5 is refused; in the last case index 3 is within the width and falls
    // only because its cells are empty.
    for (const auto& c : cases)
        EXPECT_EQ(mapper::validate(c.map, c.rows, mapper::widthOf(c.rows), *harness.parser), c.accepted) << c.name;
}

TEST(StatementColumnMapper, ReadsTheFirstObjectOfAReply) {
    testing::ParserHarness harness;
    const int width = mapper::widthOf(kStatement);
    const struct {
        const char* name;
        std::string reply;
        // Empty both for a reply that can't be decoded and for one the rows refute. The last case
        // is valid JSON, but its date column 1 holds texts such as "Coffee".
        std::optional<StatementColumnMap> map;
    } cases[] = {
        {"prose around the object",
         R"(Sure: {"date":0,"description":1,"amount":-1,"debit":2,"credit":3} hope this helps)",
         columns(0, 1, -1, 2, 3)},
        {"missing keys read as -1", R"({"date":0,"description":1,"debit":2})", columns(0, 1, -1, 2, -1)},
        {"a direction key is not taken", R"({"date":0,"description":1,"debit":2,"credit":3,"direction":4})",
         columns(0, 1, -1, 2, 3)},
        {"no brace", "date is column 0", std::nullopt},
        {"invalid JSON", R"({"date":0,"description":})", std::nullopt},
        {"a text index", R"({"date":"0","debit":2})", std::nullopt},
        {"a refuted proposal", R"({"date":1,"description":0,"debit":2,"credit":3})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapper::readReply(c.reply, kStatement, width, *harness.parser), c.map) << c.name;
}

// `finished` tells a request that ended without a map from one that never ended, since `map` is
// empty in both.
struct Suggestion {
    bool finished = false;
    std::optional<StatementColumnMap> map;
};

Suggestion suggest(testing::LanguageFixture& fixture, LanguageService& language, BankStatementParser& parser,
                   std::vector<std::string> header, Rows rows) {
    Suggestion outcome;
    // The callback writes to a local variable by reference, so the task has to complete inside
    // runPending below, before this function returns.
    spawn(mapper::suggest(language, parser, std::move(header), std::move(rows)),
          [&outcome](std::optional<StatementColumnMap> map) {
              outcome = {true, map};
          });
    fixture.queue.runPending();
    return outcome;
}

TEST(StatementColumnMapper, AsksTheModelAndTakesAProposalTheRowsBearOut) {
    testing::LanguageFixture fixture;
    fixture.qwen.replyAtOnce =
        std::optional<std::string>(R"({"date":0,"description":1,"amount":-1,"debit":2,"credit":3})");
    auto language = fixture.makeService();
    testing::ParserHarness harness;
    const Suggestion outcome =
        suggest(fixture, *language, *harness.parser, {"Date", "Details", "Out", "In", "Balance"}, kStatement);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.map, columns(0, 1, -1, 2, 3));
    // Exactly one prompt means one request and no second attempt. It is asserted because the next
    // lines index the first element.
    ASSERT_EQ(fixture.qwen.prompts.size(), 1u);
    EXPECT_EQ(fixture.qwen.prompts[0].system, mapper::kSystemPrompt);
    EXPECT_EQ(fixture.qwen.prompts[0].user,
              mapper::userPrompt({"Date", "Details", "Out", "In", "Balance"}, kStatement));

    // All the rows are checked, not only the five shown: a sixth row without a money cell in the
    // proposed column refutes it.
    fixture.qwen.replyAtOnce = std::optional<std::string>(R"({"date":0,"description":1,"amount":4})");
    Rows withText = kStatement;
    // Column 4 holds a balance in the other rows, and the reply names it as the amount. "see over"
    // is the one cell there that is no figure, and it lies past the rows the prompt shows.
    withText.push_back({"07/03/2024", "Note", "", "", "see over"});
    EXPECT_EQ(suggest(fixture, *language, *harness.parser, {}, withText).map, std::nullopt);
}

TEST(StatementColumnMapper, NoModelIsAskedWithoutRowsWidthOrTier) {
    testing::ParserHarness harness;
    {
        testing::LanguageFixture fixture;
        fixture.qwen.replyAtOnce = std::optional<std::string>(R"({"date":0,"amount":1})");
        auto language = fixture.makeService();
        // The first table has no rows, and the second has rows of a single cell, too narrow for a
        // date and an amount. Both requests must still finish.
        for (const Rows& rows : {Rows{}, Rows{{"01/03/2024"}, {"02/03/2024"}}}) {
            const Suggestion outcome = suggest(fixture, *language, *harness.parser, {}, rows);
            EXPECT_TRUE(outcome.finished);
            EXPECT_EQ(outcome.map, std::nullopt);
        }
        EXPECT_TRUE(fixture.qwen.prompts.empty());
    }
    testing::LanguageFixture fixture;
    fixture.qwen.available = false;  // the tier order is empty
    // This reply would pass validation against the statement, so the empty result can come only
    // from no model being available.
    fixture.qwen.replyAtOnce = std::optional<std::string>(R"({"date":0,"description":1,"debit":2,"credit":3})");
    auto language = fixture.makeService();
    const Suggestion outcome = suggest(fixture, *language, *harness.parser, {}, kStatement);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.map, std::nullopt);
    EXPECT_TRUE(fixture.qwen.prompts.empty());
}

}  // namespace
}  // namespace vorstel
