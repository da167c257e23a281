// The bill PDF reader: own text first, recognition of drawn pages after, rows rebuilt from a page,
// scanned statements scored by the statement parser, invoice numbers and bill suggestions.
#include "capture/BillPDFReader.h"

#include "CaptureTestSupport.h"
#include "StatementTestSupport.h"
#include "capture/ReceiptTextParser.h"
#include "capture/TesseractRecognizer.h"

#include <gtest/gtest.h>

#include <stop_token>

namespace vorstel::testing {
namespace {

// A recognition engine that fails the test when it is asked anything.
class NoRecognition final : public TextRecognizer {
public:
    std::optional<RecognizedPage> recognize(const PageImage&) override {
        // ADD_FAILURE records the failure and lets the method go on to return a value; the ASSERT
        // macros work only in functions that return void.
        ADD_FAILURE() << "a document with its own text was sent to recognition";
        return std::nullopt;
    }
};

// Uses EXPECT for the same reason: a function with a return value cannot hold an ASSERT. The
// document is moved out of the result, not copied.
PdfDocument openFixture(const std::string& name) {
    auto document = PdfDocument::open(captureFixture(name));
    EXPECT_TRUE(document.ok()) << name;
    return std::move(document).value();
}

// Tesseract with its English data, shared by the tests that read real pictures (loading it takes
// a moment).
TesseractRecognizer& engine() {
    // A static local is built on the first call and kept until the program ends, so later tests
    // reuse the loaded data.
    static const auto recognizer = TesseractRecognizer::make();
    EXPECT_NE(recognizer, nullptr) << "the English recognition data is installed by scripts/setup.sh";
    return *recognizer;
}

TEST(BillPDFReaderTest, ATextLayerPdfIsReadWithoutRecognition) {
    NoRecognition none;
    // There are three outcomes: an error, a success without text and a success with text. That is
    // why ok is asked before has_value, here and in the tests below.
    const auto read = BillPDFReader::readTextNow(captureFixture("bill-text.pdf"), ReadingJob(&none));
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read->has_value());
    EXPECT_NE(read->value().find("Tax Invoice No. INV-2024/031"), std::string::npos);
    EXPECT_NE(read->value().find("Total 44.00"), std::string::npos);
    // This call takes no job and looks at the text layer alone; for a document that has one, both
    // ways must give the same text.
    EXPECT_EQ(BillPDFReader::text(captureFixture("bill-text.pdf")), read->value());
}

TEST(BillPDFReaderTest, AScanOfFivePagesGivesItsFirstThreePages) {
    // The pages are pictures, so the text can come from recognition alone, and reading stops after
    // page 3 of 5.
    const auto read = BillPDFReader::readTextNow(captureFixture("scan-5-pages.pdf"), ReadingJob(&engine()));
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read->has_value());
    const std::string& text = read->value();
    EXPECT_NE(text.find("Scanned page 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Scanned page 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Scanned page 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("Scanned page 4"), std::string::npos) << text;
    EXPECT_EQ(BillPDFReader::text(captureFixture("scan-5-pages.pdf")), std::nullopt) << "no text layer";
}

TEST(BillPDFReaderTest, APictureFileIsRecognisedAndHasNoPages) {
    const auto read = BillPDFReader::readTextNow(captureFixture("receipt.png"), ReadingJob(&engine()));
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read->has_value());
    EXPECT_NE(read->value().find("Invoice number 2026-0042"), std::string::npos) << read->value();

    // The same picture that could be read as one text fails here, because splitting into pages
    // needs a PDF.
    const auto pages = BillPDFReader::pageTextsNow(captureFixture("receipt.png"), ReadingJob(&engine()));
    EXPECT_TRUE(pages.pages.empty());
    EXPECT_EQ(pages.error, DocumentReadError::cannotOpen);
}

// A till receipt prints its prices far to the right of their words. Read with the automatic layout
// the prices came apart from the words as bare figures, and the total was lost; the picture is read
// again as one column, so each price stands beside its word and the total and GST are found.
TEST(BillPDFReaderTest, AReceiptWhosePricesStandFarRightIsReadWithEachPriceBesideItsWord) {
    const auto read = BillPDFReader::readTextNow(captureFixture("receipt-prices-right.png"), ReadingJob(&engine()));
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read->has_value());
    const std::string& text = read->value();
    EXPECT_NE(text.find("TOTAL AUD 53.50"), std::string::npos) << text;
    EXPECT_NE(text.find("1kg House blend 38.00"), std::string::npos) << text;

    // Sends the text on through the receipt parser, since a price beside its word matters for what
    // can be found from it. The expected GST of 4.86 is one eleventh of 53.50, rounded to cents.
    TableCategorySuggester categories;
    const ParsedDocument receipt =
        ReceiptTextParser(categories, testCalendar(), CountryTaxSystem::australia).parseReceiptText(text, {});
    EXPECT_EQ(receipt.amount, 53.50);
    EXPECT_EQ(receipt.gstAmount, 4.86);
    EXPECT_EQ(receipt.merchantOrPayer, "The Grind Roasters");
}

// Which reading is kept: the column reading is asked for only when the automatic one has bare
// figures, and kept only when it puts more figures beside words.
TEST(BillPDFReaderTest, TheColumnReadingIsAskedOnlyForBareFiguresAndKeptOnlyWhenItPairsMore) {
    // Gives a fixed answer for each of the two layouts and counts the requests for the second, so
    // a case can check both what was kept and what was asked.
    class TwoLayouts final : public TextRecognizer {
    public:
        TwoLayouts(std::vector<std::vector<std::string>> automatic, std::vector<std::vector<std::string>> column)
            : automatic_(std::move(automatic)), column_(std::move(column)) {}
        std::optional<RecognizedPage> recognize(const PageImage&) override { return pageOf(automatic_); }
        std::optional<RecognizedPage> recognizeAsColumn(const PageImage&) override {
            ++columnReadings;
            return pageOf(column_);
        }
        int columnReadings = 0;

    private:
        // Turns each inner list into one line of words, 60 pixels wide at steps of 80. Lines are
        // 20 high at steps of 40, so they never overlap and cannot be taken for one row.
        static RecognizedPage pageOf(const std::vector<std::vector<std::string>>& lines) {
            RecognizedPage page;
            page.width = 600;
            page.height = 40 * static_cast<int>(lines.size() + 1);
            int top = 10;
            for (const auto& words : lines) {
                RecognizedLine line;
                int left = 10;
                for (const auto& word : words) {
                    line.words.push_back(RecognizedWord{word, PixelBox{left, top, 60, 20}});
                    left += 80;
                }
                // After the last word, left is 80 past that word's start, which makes left - 30
                // the width up to its right edge. Three words end with left at 250: the box is 220
                // wide and runs from 10 to 230, where the third word ends.
                line.box = PixelBox{10, top, left - 30, 20};
                page.lines.push_back(std::move(line));
                top += 40;
            }
            return page;
        }
        std::vector<std::vector<std::string>> automatic_, column_;
    };

    // A blank white picture is enough, as the answers come from the script and not from the
    // pixels.
    const PageImage picture{600, 400, 0, std::vector<std::uint8_t>(600 * 400, 255)};
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> automatic;
        std::vector<std::vector<std::string>> column;
        int columnReadings;
        const char* kept;
    };
    // A figure is bare when it stands alone on its line. One does not ask for a second reading, as
    // the order number shows; two do. In the last case both readings have a single line with
    // figures beside words, so the column reading brings no gain and the first stays.
    const std::vector<Case> cases = {
        {"prices beside their words: no second reading",
         {{"Flat", "white", "9.00"}, {"TOTAL", "9.00"}},
         {{"never", "asked"}},
         0,
         "Flat white 9.00\nTOTAL 9.00"},
        {"one bare figure (a reference number): no second reading",
         {{"Order"}, {"004213"}, {"TOTAL", "9.00"}},
         {{"never", "asked"}},
         0,
         "Order\n004213\nTOTAL 9.00"},
        {"prices read apart: the column reading pairs them",
         {{"Flat", "white"}, {"TOTAL"}, {"9.00"}, {"$9.00"}},
         {{"Flat", "white", "9.00"}, {"TOTAL", "$9.00"}},
         1,
         "Flat white 9.00\nTOTAL $9.00"},
        {"prices read apart, and the column reading pairs no more: the first is kept",
         {{"Flat", "white", "9.00"}, {"12.50"}, {"-50"}},
         {{"Flat", "white", "12.50", "9.00"}},
         1,
         "Flat white 9.00\n12.50\n-50"},
    };
    for (const auto& c : cases) {
        // A new engine for each case starts the count of column readings at zero.
        TwoLayouts engine(c.automatic, c.column);
        const auto page = ReadingJob(&engine).recognizeText(picture);
        ASSERT_TRUE(page) << c.what;
        EXPECT_EQ(engine.columnReadings, c.columnReadings) << c.what;
        EXPECT_EQ(page->plainText(), c.kept) << c.what;
    }
}

TEST(BillPDFReaderTest, ALockedPdfIsReportedAsLocked) {
    // Also shows that a locked file is turned away before any recognition is tried.
    NoRecognition none;
    const auto read = BillPDFReader::readTextNow(captureFixture("bill-text-locked.pdf"), ReadingJob(&none));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), DocumentReadError::locked);
    EXPECT_EQ(description(read.error()),
              "This PDF is password-protected. Save a copy without the password, and try again.");
    EXPECT_EQ(BillPDFReader::pageTextsNow(captureFixture("bill-text-locked.pdf"), ReadingJob(&none)).error,
              DocumentReadError::locked);
    // This call has no room for a reason: a locked file and one without a text layer both give an
    // empty result.
    EXPECT_EQ(BillPDFReader::text(captureFixture("bill-text-locked.pdf")), std::nullopt);
}

TEST(BillPDFReaderTest, PageTextsGiveOneEntryPerPage) {
    // The three pages hold text, nothing and a picture. The blank one keeps its empty entry,
    // because dropping it would shift the pages after it to the wrong position.
    const auto reading = BillPDFReader::pageTextsNow(captureFixture("mixed-3-pages.pdf"), ReadingJob(&engine()));
    ASSERT_EQ(reading.pages.size(), 3u);
    EXPECT_EQ(reading.pages[0], "First page text");
    EXPECT_EQ(reading.pages[1], "") << "a blank page recognised to nothing";
    EXPECT_NE(reading.pages[2].find("Third page picture"), std::string::npos) << reading.pages[2];
    // There is a notice when pages were left out; three pages are under the limit.
    EXPECT_FALSE(reading.notice());
}

// A scan of hundreds of pages was recognised page after page with no end.
TEST(BillPDFReaderTest, ReadsAtMostFiftyPagesAndSaysSo) {
    std::vector<std::pair<int, int>> progress;
    // No engine is needed, since the pages have their own text. The callback records each step so
    // that the order and the total can be checked afterwards.
    const ReadingJob job(nullptr, {}, [&progress](int done, int total) { progress.emplace_back(done, total); });
    const auto reading = BillPDFReader::pageTextsNow(captureFixture("pages-51.pdf"), job);
    EXPECT_EQ(reading.pages.size(), 50u);
    EXPECT_EQ(reading.notice(), "Only the first 50 pages were read.");
    EXPECT_NE(reading.pages.back().find("Statement page 50"), std::string::npos);
    ASSERT_EQ(progress.size(), 50u);
    // Progress is reported after a page is done, starting at 1. Its total is the 50 pages that
    // will be read, not the 51 in the file, so it ends at its own total.
    EXPECT_EQ(progress.front(), std::make_pair(1, 50));
    EXPECT_EQ(progress.back(), std::make_pair(50, 50));
}

TEST(BillPDFReaderTest, ACancelledReadingStopsBetweenPages) {
    std::stop_source stop;
    int pages = 0;
    const ReadingJob job(nullptr, stop.get_token(), [&](int done, int) {
        pages = done;
        // The stop is requested from inside the progress call for page 2. That page is already
        // finished and is kept, and the third is not begun.
        if (done == 2) stop.request_stop();
    });
    const auto reading = BillPDFReader::pageTextsNow(captureFixture("pages-51.pdf"), job);
    EXPECT_TRUE(reading.cancelled);
    EXPECT_EQ(reading.pages.size(), 2u);
    EXPECT_EQ(pages, 2);
}

TEST(BillPDFReaderTest, RowTextRebuildsRowsFromThePagesRuns) {
    const PdfDocument rows = openFixture("rows.pdf");
    // Pieces that stand apart on one line are joined by a single blank, while Upper and Lower lie
    // too far apart in height to share a row.
    EXPECT_EQ(BillPDFReader::rowText(rows, 0), "Date Description Amount\n03/03/2024 COFFEE SHOP 4.50\nUpper\nLower");
    EXPECT_EQ(BillPDFReader::rowText(openFixture("scan-5-pages.pdf"), 0), "") << "a page without selectable text";
}

TEST(BillPDFReaderTest, RowsJoinWithinTheToleranceOfTheTallerRun) {
    // Runs half a height apart are one row (left run first, one blank between); 0.7 apart are
    // two rows, the higher first. Page coordinates grow downwards, as PdfTextRun gives them.
    const auto rowsOf = [](double secondTop) {
        // Each piece is placed by its middle, five below its top, with the sign turned so that
        // higher on the page is larger. The left piece sits at -105. A second top of 105 gives
        // -110, which is 5 away or half a height: one row. 107 gives -112, 7 away: two rows. 93
        // gives -98, above the left piece, so it comes first. The right piece is listed first to
        // show that the result is sorted.
        std::vector<PlacedText> pieces{{"right", 300, -(secondTop + 5), 10}, {"left", 72, -(100 + 5), 10}};
        return TableReading::rows(pieces, " ");
    };
    EXPECT_EQ(rowsOf(105), std::vector<std::string>{"left right"});
    EXPECT_EQ(rowsOf(107), (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(rowsOf(93), (std::vector<std::string>{"right", "left"}));
}

TEST(BillPDFReaderTest, InvoiceNumbers) {
    // The word invoice needs a label such as No, # or Number after it, and the label must be a
    // whole word: the No in Notes does not count. A single character is too short to be a number.
    // The result stays text, so 00123 keeps its zeros.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Tax Invoice No. INV-2024/031 Date 3 March", "INV-2024/031"},
        {"Invoice #: 00123", "00123"},
        {"INVOICE NUMBER\tAB-7", "AB-7"},
        {"Invoice 123", std::nullopt},
        {"Invoice No: 7", std::nullopt},
        {"Invoice Notes: none", std::nullopt},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(BillPDFReader::invoiceNumber(text), number) << text;
}

TEST(BillPDFReaderTest, SuggestsABillFromItsText) {
    TableCategorySuggester categories;
    ReceiptTextParser parser(categories, testCalendar(), CountryTaxSystem::australia);
    // The bill's own text layer is the input here, so the supplier, number, date and amounts are
    // found without an engine.
    const auto suggestion =
        BillPDFReader::suggest(BillPDFReader::text(captureFixture("bill-text.pdf")).value(), parser);
    EXPECT_EQ(suggestion.supplier, "Harbour Timber Co");
    EXPECT_EQ(suggestion.number, "INV-2024/031");
    EXPECT_EQ(dayText(suggestion.date), "2024-03-03");
    EXPECT_EQ(suggestion.total, 44.00);
    EXPECT_EQ(suggestion.gst, 4.00);

    // A GST amount by itself is not enough to suggest a bill, so the suggestion still counts as
    // empty.
    BillSuggestion gstOnly;
    gstOnly.gst = 4.00;
    EXPECT_TRUE(gstOnly.isEmpty());
}

// A scanned statement: each page is read as a table at 2000, 1400 and 2800 pixels until a reading
// parses cleanly, keeping the reading that scores best (ties keep the earlier).
class StatementScanTest : public ::testing::Test {
protected:
    // `rows` parsed rows and `skipped` lines that the parser skips, as comma-separated text.
    static std::vector<std::string> statement(int rows, int skipped) {
        // The parser needs the header to know its columns, and it takes index 0, so the first row
        // of data is at index 1.
        std::vector<std::string> lines{"Date,Description,Amount"};
        // The remainder keeps the day to one digit after the leading zero: row 8 falls on 09/03
        // and row 9 starts again at 01/03. The number in the title goes on counting, so a title
        // tells how long a reading was.
        for (int i = 0; i < rows; ++i)
            lines.push_back("0" + std::to_string(1 + i % 9) + "/03/2024,Cafe " + std::to_string(i) + ",-4.50");
        // These lines have a date and a description but an empty amount, which makes the parser
        // skip them.
        for (int i = 0; i < skipped; ++i) lines.push_back("1" + std::to_string(i) + "/03/2024,Unreadable,");
        return lines;
    }

    // Reads the one-page fixture with recognition answering by render width.
    std::string read(const std::map<int, std::vector<std::string>>& byWidth) {
        // A width without a script gets a page with no lines, so a test has to list just the
        // widths it cares about.
        ScriptedRecognizer recognizer([&byWidth](const PageImage& image) -> std::optional<RecognizedPage> {
            const auto found = byWidth.find(image.width);
            if (found == byWidth.end()) return RecognizedPage{image.width, image.height, {}};
            return pageOfLines(found->second);
        });
        // The fixture only provides a page to draw; the words come from the script. The harness
        // parser is the one that scores the readings, so categories must be added before this
        // call.
        const auto reading =
            BillPDFReader::statementTextNow(openFixture("bill-text.pdf"), *harness.parser, ReadingJob(&recognizer));
        // Keeps the widths in the order they were drawn, which shows both the sequence of tries
        // and where they ended.
        widths = recognizer.widths();
        return BillPDFReader::joinedStatement(reading);
    }

    ParserHarness harness;
    std::vector<int> widths;
};

TEST_F(StatementScanTest, ScoresAreTenPerRowLessTenPerSkippedLine) {
    harness.categories.add("Cafe", TransactionType::expense, "Meals");
    // Covers Cafe 0 to Cafe 11, the titles of the longest statement used here.
    for (int i = 0; i < 12; ++i) harness.categories.add("Cafe " + std::to_string(i), TransactionType::expense, "Meals");
    const auto text = [](const std::vector<std::string>& lines) {
        std::string joined;
        for (const auto& line : lines) joined += line + "\n";
        return joined;
    };
    EXPECT_EQ(BillPDFReader::statementScore(text(statement(10, 2)), *harness.parser), 80);
    EXPECT_EQ(BillPDFReader::statementScore(text(statement(9, 0)), *harness.parser), 90);
    EXPECT_EQ(BillPDFReader::statementScore(text(statement(9, 1)), *harness.parser), 80);
}

TEST_F(StatementScanTest, ACleanFirstReadingIsKeptWithoutAnotherRender) {
    for (int i = 0; i < 12; ++i) harness.categories.add("Cafe " + std::to_string(i), TransactionType::expense, "Meals");
    // The entry for 1400 is a trap: if that width were drawn, it would show up in widths. Cafe 11
    // is the last of the twelve rows, so the reading was kept whole.
    const std::string text = read({{2000, statement(12, 0)}, {1400, {"never read"}}});
    EXPECT_EQ(widths, std::vector<int>{2000});
    EXPECT_NE(text.find("Cafe 11"), std::string::npos);
}

TEST_F(StatementScanTest, ABetterSecondReadingIsKeptAndEndsTheTries) {
    for (int i = 0; i < 12; ++i) harness.categories.add("Cafe " + std::to_string(i), TransactionType::expense, "Meals");
    // The first reading scores 80 and has skipped lines, so 1400 is tried. It scores 90 and is
    // clean, which ends the tries before 2800.
    const std::string text = read({{2000, statement(10, 2)}, {1400, statement(9, 0)}, {2800, {"never read"}}});
    EXPECT_EQ(widths, (std::vector<int>{2000, 1400}));
    // Nine rows are numbered 0 to 8, so Cafe 9 can come only from the ten-row reading that was
    // given up.
    EXPECT_EQ(text.find("Cafe 9"), std::string::npos) << "the nine-row reading";
    EXPECT_EQ(text.find("Unreadable"), std::string::npos);
}

TEST_F(StatementScanTest, ATieKeepsTheFirstReadingAndTriesTheThirdWidth) {
    for (int i = 0; i < 12; ++i) harness.categories.add("Cafe " + std::to_string(i), TransactionType::expense, "Meals");
    // The first two readings both score 80 and neither is clean, so the third width is drawn as
    // well. It gets 10 - 50 = -40 and loses. Cafe 9 in the text proves that the earlier of the
    // tied readings was kept.
    const std::string text = read({{2000, statement(10, 2)}, {1400, statement(9, 1)}, {2800, statement(1, 5)}});
    EXPECT_EQ(widths, (std::vector<int>{2000, 1400, 2800}));
    EXPECT_NE(text.find("Cafe 9"), std::string::npos) << "the ten-row reading";
}

// A description that recognition spaced out still reads as one title, whichever reading is kept.
TEST_F(StatementScanTest, ASpacedOutDescriptionReadsAsOneTitle) {
    for (int i = 0; i < 12; ++i) harness.categories.add("Cafe " + std::to_string(i), TransactionType::expense, "Meals");
    std::vector<std::string> lines = statement(3, 0);
    // Replaces the first row after the header with one that has four blanks inside its
    // description.
    lines[1] = "01/03/2024,Cafe    0,-4.50";
    const StatementParseResult parsed = harness.parser->parse(read({{2000, lines}}), {}, {});
    ASSERT_EQ(parsed.transactions.size(), 3u);
    EXPECT_EQ(parsed.transactions[0].title, "Cafe 0");
    // The minus sign of -4.50 does not stay in the amount, which is stored as a positive number.
    EXPECT_DOUBLE_EQ(parsed.transactions[0].amount, 4.50);
}

// A scan of a statement with separate paid-out and paid-in columns: recognition keeps the blank runs
// between cells, and only they say which column an amount sits in. The squeezed reading of the same
// page cannot tell money out from money in, so the reading that keeps the runs is the one read.
TEST_F(StatementScanTest, ColumnsOfAScannedStatementStayUnderTheirHeaderCells) {
    // No amount carries a sign, so its place under Debit or Credit is the one clue to its
    // direction. The comma in 2,000.00 belongs to the number and must not be taken for a break
    // between cells.
    const std::vector<std::string> page{
        "Date          Description             Debit        Credit",   "02/03/2024    Coffee Shop              4.50",
        "05/03/2024    Salary Harbour Works                 2,000.00", "07/03/2024    Rent for March          800.00",
        "09/03/2024    Refund Hardware                         19.95",
    };
    const std::string text = read({{2000, page}});
    const StatementParseResult parsed = harness.parser->parse(text, {}, {});
    // Ends the test on a wrong count, because the loop below reads four entries by index.
    ASSERT_EQ(parsed.transactions.size(), 4u) << text;
    // A row whose amount could not be placed must not vanish unnoticed, so the skipped lines are
    // checked as well as the count.
    EXPECT_TRUE(parsed.skipped.empty()) << text;
    const std::pair<double, TransactionType> expected[] = {{4.50, TransactionType::expense},
                                                           {2000.00, TransactionType::income},
                                                           {800.00, TransactionType::expense},
                                                           {19.95, TransactionType::income}};
    for (std::size_t i = 0; i < 4; ++i) {
        const ParsedBankTransaction& row = parsed.transactions[i];
        EXPECT_DOUBLE_EQ(row.amount, expected[i].first) << row.rawLine;
        EXPECT_EQ(row.type, expected[i].second) << row.rawLine;
    }
}

}  // namespace
}  // namespace vorstel::testing
