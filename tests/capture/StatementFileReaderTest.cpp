// Reading a statement file for the import: the path taken by the extension, PDFs from their own
// rows before any recognition, pictures recognised as tables, and one sentence for each failure.
#include "capture/StatementFileReader.h"

#include "CaptureTestSupport.h"
#include "capture/TesseractRecognizer.h"
#include "support/CountingRecognizer.h"
#include "support/PlainPdf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vorstel::testing {
namespace {

// GoogleTest builds a new fixture for every test, so the files of one test and the recognizer's
// count cannot reach the next.
class StatementFileReaderTest : public ::testing::Test {
protected:
    // The string_view carries its length and the stream is binary, so zero bytes and line ends
    // reach the disk as given. The temporary stream closes at the end of its statement, which
    // means the file is complete when its path is returned.
    std::filesystem::path write(const std::string& name, std::string_view bytes) {
        const auto path = folder.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // copy_file throws when the target exists, so a test that copies one fixture twice has to give
    // two names, as with scan.pdf and again.pdf.
    std::filesystem::path copyOf(const std::string& fixture, const std::string& name) {
        const auto path = folder.path() / name;
        std::filesystem::copy_file(captureFixture(fixture), path);
        return path;
    }
    // The job carries no stop token here. Tests that cancel a reading or use another engine build
    // their own job.
    StatementFileReading read(const std::filesystem::path& file) {
        return StatementFileReader::readNow(file, Calendar::utc(), ReadingJob(&recognizer));
    }

    TempFolder folder;
    // Its `asked` count tells a file read from its own text (0) from one whose pages went to
    // recognition (above 0).
    CountingRecognizer recognizer;
};

TEST_F(StatementFileReaderTest, EachFailureHasItsSentenceAndTextLoadsWhateverItHolds) {
    // Growing an empty file sets its size without writing the content, and the added bytes read as
    // zeros. The expected sentence is still the one about size, so the limit has to be tested
    // before the content is judged.
    std::filesystem::resize_file(write("huge.csv", ""), StatementFileReader::kLargestTextFile + 1);
    const struct {
        // Each case sets either `text` or `error`, and both are compared, so a reading that gives
        // the two together fails. An empty file expects a present but empty text, which is not the
        // same as nullopt.
        std::filesystem::path file;
        std::optional<std::string> text;
        std::optional<std::string> error;
    } cases[] = {
        {write("may.csv", "Date,Description,Amount\n03/03/2024,Coffee,-4.50\n"),
         "Date,Description,Amount\n03/03/2024,Coffee,-4.50\n", std::nullopt},
        {write("empty.txt", ""), "", std::nullopt},
        {write("quiet.csv", "Date,Description,Amount\n"), "Date,Description,Amount\n", std::nullopt},
        {write("old.numbers", "Date\tAmount\n03/03/2024\t4.50\n"), "Date\tAmount\n03/03/2024\t4.50\n", std::nullopt},
        {folder.path() / "missing.csv", std::nullopt, "Couldn't read that file."},
        {write("bytes.csv", std::string("\x00\x01\x02\xff\x00", 5)), std::nullopt,
         "That file isn't text. Export a CSV from your bank and try again."},
        {folder.path() / "huge.csv", std::nullopt, "That file is too large to be a bank statement."},
        {write("Sheet.XLSX", "not a zip"), std::nullopt,
         "Couldn't read that spreadsheet. Save it as CSV and try again."},
        {write("Broken.PDF", "not a pdf"), std::nullopt, "Couldn't open the PDF."},
        {copyOf("bill-text-locked.pdf", "locked.pdf"), std::nullopt,
         "This PDF is password-protected. Save a copy without the password, and try again."},
    };
    for (const auto& c : cases) {
        const StatementFileReading reading = read(c.file);
        EXPECT_EQ(reading.text, c.text) << c.file;
        EXPECT_EQ(reading.error, c.error) << c.file;
        if (reading.text) {
            EXPECT_EQ(reading.name, c.file.filename().string());
        }
    }
    // This covers the broken and the locked PDF too: they fail on opening, before a page could be
    // recognised.
    EXPECT_EQ(recognizer.asked, 0);
}

TEST_F(StatementFileReaderTest, APdfWithRowsOfItsOwnIsReadWithoutRecognition) {
    const StatementFileReading reading = read(copyOf("rows.pdf", "STATEMENT.PDF"));
    // ASSERT and not EXPECT, because the lines below dereference the text. On failure the reader's
    // own sentence is printed.
    ASSERT_TRUE(reading.text) << reading.error.value_or("");
    // The rebuilt rows ("03/03/2024 COFFEE SHOP 4.50") give no columns; the page's own layout does.
    EXPECT_NE(reading.text->find("03/03/2024   COFFEE SHOP           4.50"), std::string::npos) << *reading.text;
    EXPECT_EQ(reading.name, "STATEMENT.PDF");
    EXPECT_EQ(recognizer.asked, 0);
}

TEST_F(StatementFileReaderTest, ScansWithoutTextAreRecognisedOrSaySoAndStopWhenCancelled) {
    // No text of its own and nothing recognised.
    StatementFileReading reading = read(copyOf("scan-5-pages.pdf", "scan.pdf"));
    EXPECT_EQ(reading.error, "Couldn't read any text in this scan.");
    EXPECT_GT(recognizer.asked, 0);

    // The stop is requested before the reading starts, so the outcome does not depend on timing. A
    // cancelled reading carries neither text nor error, and so shows no failure.
    std::stop_source stop;
    stop.request_stop();
    reading = StatementFileReader::readNow(copyOf("scan-5-pages.pdf", "again.pdf"), Calendar::utc(),
                                           ReadingJob(&recognizer, stop.get_token()));
    EXPECT_TRUE(reading.cancelled);
    EXPECT_EQ(reading.text, std::nullopt);
    EXPECT_EQ(reading.error, std::nullopt);

    // A photo of a printed statement, read by the real engine.
    const auto engine = TesseractRecognizer::make();
    // The job below gets a raw pointer, so `engine` has to be present and to outlive the reading.
    ASSERT_NE(engine, nullptr);
    reading = StatementFileReader::readNow(copyOf("statement-scan.png", "photo.png"), Calendar::utc(),
                                           ReadingJob(engine.get()));
    ASSERT_TRUE(reading.text) << reading.error.value_or("");
    EXPECT_EQ(reading.name, "scanned statement");
    EXPECT_NE(reading.text->find("COFFEE SHOP"), std::string::npos) << *reading.text;
}

// Text that is no statement is refused, not shown as an empty review; a PDF whose every page is
// text is judged from its text alone, however long, and never recognised.
TEST_F(StatementFileReaderTest, TextThatIsNoStatementIsRefusedWithoutRecognition) {
    // Forty lines without a digit hold neither a date nor an amount. A header with no rows does
    // load, as quiet.csv shows in the first test.
    std::string prose;
    for (int i = 0; i < 40; ++i) prose += "qwhe rtyu iopa sdfg hjkl zxcv bnm, mnbv cxzl kjhg fdsa poiu ytre wq!\n";
    PlainPdf pdf;
    const int font = pdf.addFont();
    for (int page = 0; page < 3; ++page)
        pdf.addPage(PlainPdf::fontResources(font),
                    PlainPdf::textContent(std::vector<std::string>(30, "The keeper of the lighthouse wrote home")));
    pdf.write(folder.path() / "letters.pdf");
    const std::filesystem::path files[] = {write("random.csv", prose), write("random.txt", "Nothing here at all."),
                                           folder.path() / "letters.pdf"};
    for (const auto& file : files) {
        const StatementFileReading reading = read(file);
        EXPECT_EQ(reading.text, std::nullopt) << file;
        EXPECT_EQ(reading.error, "That file doesn't look like a bank statement.") << file;
    }
    EXPECT_EQ(recognizer.asked, 0);
}

// A scan past the page limit says so with the text it gives.
TEST_F(StatementFileReaderTest, AScanPastThePageLimitSaysSo) {
    PlainPdf pdf;
    // Text page first, then 51 pictures: the file runs past the 50 pages named in the notice,
    // while its one line of text lies within them and must come through.
    pdf.addPage(PlainPdf::fontResources(pdf.addFont()), PlainPdf::textContent({"Statement of account"}));
    pdf.addBlankPictures(51);
    pdf.write(folder.path() / "long-scan.pdf");
    const StatementFileReading reading = read(folder.path() / "long-scan.pdf");
    ASSERT_TRUE(reading.text) << reading.error.value_or("");
    EXPECT_NE(reading.text->find("Statement of account"), std::string::npos);
    EXPECT_EQ(reading.notice, "Only the first 50 pages were read.");
    EXPECT_GT(recognizer.asked, 0);
}

}  // namespace
}  // namespace vorstel::testing
