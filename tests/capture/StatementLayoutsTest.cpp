// Statements laid out as banks write them, read the way the import sheet reads a file
// (StatementImport::loadFile): every layout in tests/fixtures/statements/layouts has a
// "<name>.expect" beside it that says what the review must hold, to the cent. A reader may refuse
// a file or ask for its columns; it never books a wrong amount without a flag, so the sums below
// are of every row the review shows, flagged or not.
//
// An .expect file is "key = value" lines ('#' starts a comment):
//   file     = the statement, beside the .expect (a path relative to it)
//   locale   = en_AU (the default), en_GB, en_US, ne_NP, ...
//   rows     = rows in the review
//   in, out  = money in and money out over those rows, e.g. 1234.50
//   first, last = the earliest and latest row dates, yyyy-mm-dd
//   flagged  = rows the reader marked for review for anything but an unknown category
//   banner   = a banner kind the review must show: mapping, columnsMissing, dateOrder, check, ...
//   error    = the sentence a refused file gives; no other key is checked then
#include "capture/StatementImport.h"
#include "kit/Text.h"

#include "CaptureTestSupport.h"
#include "StatementTestSupport.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

const std::filesystem::path kLayouts = std::filesystem::path(VORSTEL_TEST_FIXTURES) / "statements" / "layouts";

struct LayoutExpectation {
    std::filesystem::path expectFile;
    std::map<std::string, std::string> values;

    std::string value(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    }
    bool has(const std::string& key) const { return values.contains(key); }
};

LayoutExpectation readExpectation(const std::filesystem::path& file) {
    LayoutExpectation expectation{file, {}};
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos && line.find("error") != 0) line.erase(hash);
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        expectation.values[text::trimmed(line.substr(0, equals))] = text::trimmed(line.substr(equals + 1));
    }
    return expectation;
}

std::vector<LayoutExpectation> allLayouts() {
    std::vector<LayoutExpectation> layouts;
    if (!std::filesystem::exists(kLayouts)) return layouts;
    for (const auto& entry : std::filesystem::directory_iterator(kLayouts))
        if (entry.path().extension() == ".expect") layouts.push_back(readExpectation(entry.path()));
    std::sort(layouts.begin(), layouts.end(),
              [](const auto& a, const auto& b) { return a.expectFile.filename() < b.expectFile.filename(); });
    return layouts;
}

std::string cents(double amount) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << amount;
    return out.str();
}

std::string bannerKindName(StatementBanner::Kind kind) {
    switch (kind) {
        case StatementBanner::Kind::mapping: return "mapping";
        case StatementBanner::Kind::columnsMissing: return "columnsMissing";
        case StatementBanner::Kind::readingNotice: return "readingNotice";
        case StatementBanner::Kind::dateOrder: return "dateOrder";
        case StatementBanner::Kind::linked: return "linked";
        case StatementBanner::Kind::check: return "check";
        case StatementBanner::Kind::calendar: return "calendar";
        case StatementBanner::Kind::noHeader: return "noHeader";
    }
    return "?";
}

class StatementLayoutsTest : public StoreFixture {
protected:
    StatementLayoutsTest() : store(makeStore(false)) {}

    std::unique_ptr<AccountingStore> store;
    TableCategorySuggester categories;
};

TEST_F(StatementLayoutsTest, EveryLayoutReadsToTheCentOrIsRefusedOrAsked) {
    const auto layouts = allLayouts();
    ASSERT_FALSE(layouts.empty()) << "no layouts in " << kLayouts;
    ReceiptOCRService reader(mainQueue);
    for (const LayoutExpectation& layout : layouts) {
        SCOPED_TRACE(layout.expectFile.filename().string());
        const std::string locale = layout.has("locale") ? layout.value("locale") : "en_AU";
        BankStatementParser parser(categories, testCalendar(), locale);
        StatementImport import(StatementImport::Services{*store, settings, *clock, parser, nullptr, &reader, locale});
        const auto file = layout.expectFile.parent_path() / layout.value("file");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        import.loadFile(file);
        drainUntil(mainQueue, [&] { return !import.isReading() && !import.isMapping(); });

        if (layout.has("error")) {
            ASSERT_TRUE(import.errorMessage().has_value()) << "the file was read, not refused";
            EXPECT_EQ(*import.errorMessage(), layout.value("error"));
            continue;
        }
        ASSERT_FALSE(import.errorMessage().has_value()) << *import.errorMessage();
        const auto& rows = import.rows();
        double moneyIn = 0;
        double moneyOut = 0;
        int flagged = 0;
        std::optional<Date> first;
        std::optional<Date> last;
        for (const ParsedBankTransaction& row : rows) {
            (row.type == TransactionType::income ? moneyIn : moneyOut) += row.amount;
            // A category nobody taught this test is no doubt about the reading.
            const bool categoryOnly = row.reviewReason == BankStatementParser::kUnknownCategoryReason ||
                                      row.reviewReason == BankStatementParser::kUnplacedMoneyInReason ||
                                      row.reviewReason == BankStatementParser::kRefundCategoryReason;
            if (row.needsReview && !categoryOnly) ++flagged;
            if (!first || row.date < *first) first = row.date;
            if (!last || *last < row.date) last = row.date;
        }
        std::string shown;
        for (const ParsedBankTransaction& row : rows)
            shown += "\n  " + dayText(row.date) + " " + (row.type == TransactionType::income ? "+" : "-") +
                     cents(row.amount) + " " + row.title +
                     (row.needsReview ? " [" + row.reviewReason.value_or("") + "]" : "");
        const auto check = [&](const char* key, const std::string& actual) {
            if (!layout.has(key)) return;
            EXPECT_EQ(actual, layout.value(key)) << key << shown;
        };
        check("rows", std::to_string(rows.size()));
        check("in", cents(moneyIn));
        check("out", cents(moneyOut));
        check("first", first ? dayText(*first) : "");
        check("last", last ? dayText(*last) : "");
        check("flagged", std::to_string(flagged));
        if (layout.has("banner")) {
            std::string kinds;
            bool found = false;
            for (const StatementBanner& banner : import.banners()) {
                kinds += " " + bannerKindName(banner.kind);
                found = found || bannerKindName(banner.kind) == layout.value("banner");
            }
            EXPECT_TRUE(found) << "banners:" << kinds;
        }
    }
}

}  // namespace
}  // namespace vorstel::testing
