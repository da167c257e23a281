// Golden statements: whole statement files in the shapes banks export them, each parsed and
// compared with its full expected result.
//
// tests/fixtures/statements/<name>.json describes one case:
//   "statement"   the statement file beside it
//   "locale"      the person's locale (its region gives the order of ambiguous dates)
//   "accounts"    the person's own account names
//   "categories"  the category memory: [{"text", "type", "category", "deductible"}]
//   "existing"    entries already in the books: [{"title", "amount", "type", "date": "yyyy-mm-ddThh:mm"}]
//   "expect"      the result: columns, header, day order, calendar, sample rows, entries (dates as
//                 "yyyy-mm-dd"), skipped lines and the totals check (null when there is none)
// Dates are in the test zone.
#include "StatementTestSupport.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kFolder = fs::path(VORSTEL_TEST_FIXTURES) / "statements";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TransactionType typeNamed(const std::string& name) {
    return name == "income" ? TransactionType::income : TransactionType::expense;
}

std::string typeName(TransactionType type) { return type == TransactionType::income ? "income" : "expense"; }

// "2024-03-14T08:15" in the test zone.
Date momentNamed(const std::string& text) {
    Calendar::DateComponents parts;
    std::sscanf(text.c_str(), "%d-%d-%dT%d:%d", &parts.year, &parts.month, &parts.day, &parts.hour, &parts.minute);
    return testCalendar().date(parts).value();
}

std::vector<std::string> strings(const Json& list) {
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item.get<std::string>());
    return out;
}

Json describe(const StatementColumnMap& map) {
    return Json{{"date", map.date},   {"description", map.description}, {"amount", map.amount},
                {"debit", map.debit}, {"credit", map.credit},           {"direction", map.direction}};
}

Json describe(const ParsedBankTransaction& entry) {
    return Json{
        {"date", dayText(entry.date)},    {"title", entry.title},
        {"amount", entry.amount},         {"type", typeName(entry.type)},
        {"category", entry.category},     {"deductible", entry.isTaxDeductible},
        {"duplicate", entry.isDuplicate}, {"review", entry.reviewReason ? Json(*entry.reviewReason) : Json(nullptr)},
        {"line", entry.rawLine}};
}

class StatementGoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(StatementGoldenTest, ParsesToItsExpectedResult) {
    const Json spec = Json::parse(fileText(kFolder / (GetParam() + ".json")));
    const std::string statement = fileText(kFolder / spec.at("statement").get<std::string>());
    ASSERT_FALSE(statement.empty()) << "the statement file is missing";

    ParserHarness harness(spec.value("locale", "en_AU"));
    for (const auto& row : spec.value("categories", Json::array()))
        harness.categories.add(row.at("text"), typeNamed(row.at("type")), row.at("category"),
                               row.value("deductible", false));
    std::vector<Transaction> existing;
    for (const auto& row : spec.value("existing", Json::array()))
        existing.push_back(
            recorded(row.at("title"), row.at("amount"), typeNamed(row.at("type")), momentNamed(row.at("date"))));

    const auto result = harness.parser->parse(statement, existing, strings(spec.value("accounts", Json::array())));
    const Json& expect = spec.at("expect");

    EXPECT_EQ(describe(result.columns), expect.at("columns"));
    EXPECT_EQ(result.headerFound, expect.at("headerFound").get<bool>());
    EXPECT_EQ(result.headerRow, strings(expect.at("headerRow")));
    EXPECT_EQ(rawValue(result.dateOrder), expect.at("dateOrder").get<std::string>());
    EXPECT_EQ(result.dateOrderAmbiguous, expect.at("dateOrderAmbiguous").get<bool>());
    EXPECT_EQ(rawValue(result.calendar), expect.at("calendar").get<std::string>());
    Json samples = Json::array();
    for (const auto& row : result.sampleRows) samples.push_back(row);
    EXPECT_EQ(samples, expect.at("sampleRows"));

    const Json& entries = expect.at("transactions");
    EXPECT_EQ(result.transactions.size(), entries.size());
    for (std::size_t i = 0; i < std::min(result.transactions.size(), entries.size()); ++i)
        EXPECT_EQ(describe(result.transactions[i]), entries[i]) << "entry " << i;

    Json skipped = Json::array();
    for (const auto& row : result.skipped) skipped.push_back({{"line", row.line}, {"reason", row.reason}});
    EXPECT_EQ(skipped, expect.at("skipped"));

    const Json check =
        result.check ? Json{{"matches", result.check->matches}, {"message", result.check->message}} : Json(nullptr);
    EXPECT_EQ(check, expect.at("check"));
}

std::vector<std::string> goldenCases() {
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(kFolder))
        if (file.path().extension() == ".json") names.push_back(file.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementGoldenTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vorstel::testing
