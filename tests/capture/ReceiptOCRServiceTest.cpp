// Text recognition on the service's worker with the real engine: plain and table readings of the
// committed pictures, completions on the main queue, cancellation and a missing engine.
#include "capture/ReceiptOCRService.h"

#include "CaptureTestSupport.h"
#include "capture/BankStatementParser.h"
#include "capture/BillPDFReader.h"
#include "capture/PictureDecoder.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorstel::testing {
namespace {

// Completions are handed to a main queue that the test runs by itself, so a test has to drain it
// before looking at a result. The fixture is built on the thread that runs the test, which is why
// mainThread can be taken in a member initialiser.
class ReceiptOCRServiceTest : public ::testing::Test {
protected:
    ManualMainQueue main;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(ReceiptOCRServiceTest, TheReceiptPictureReadsAsPlainText) {
    ReceiptOCRService service(main);
    // Three layers: the outer optional tells whether the completion has run, the Result whether
    // the picture could be read, and the inner optional whether any text came back.
    std::optional<Result<std::optional<std::string>, PictureError>> read;
    // The lambda writes to a local by reference, so the test waits for the completion before
    // leaving this scope.
    service.recognizePicture(captureFixture("receipt.png"), [&](auto result) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        read = std::move(result);
    });
    drainUntil(main, [&] { return read.has_value(); });
    ASSERT_TRUE(read && read->ok());
    // Missing text becomes an empty string, so the searches below fail with a message instead of
    // an exception.
    const std::string text = read->value().value_or("");
    EXPECT_NE(text.find("Invoice number 2026-0042"), std::string::npos) << text;
    EXPECT_NE(text.find("Total amount: 119.00 EUR"), std::string::npos) << text;
}

TEST_F(ReceiptOCRServiceTest, AScannedStatementReadsAsRowsOfCells) {
    ReceiptOCRService service(main);
    auto picture = PictureDecoder::readFile(captureFixture("statement-scan.png"));
    ASSERT_TRUE(picture.ok());
    // The outer optional marks the completion as run; the inner one is the reading itself, which
    // may be absent.
    std::optional<std::optional<std::string>> read;
    // The empty braces give a stop token without a source, so this reading cannot be cancelled.
    service.recognizeTableText({std::move(picture).value()}, {}, [&](auto text) { read = std::move(text); });
    drainUntil(main, [&] { return read.has_value(); });
    ASSERT_TRUE(read && read->has_value());
    // Cells stand where they stand on the page: the amount starts under its header.
    const std::string& text = read->value();
    const auto header = text.find("Date");
    const auto row = text.find("03/03/2024");
    ASSERT_NE(header, std::string::npos) << text;
    ASSERT_NE(row, std::string::npos) << text;
    // Cuts from the found word to the end of its line. On a last line without a newline the count
    // is huge and substr clamps it to the rest of the text.
    const std::string headerLine = text.substr(header, text.find('\n', header) - header);
    const std::string rowLine = text.substr(row, text.find('\n', row) - row);
    EXPECT_EQ(BankStatementParser::tokenize(headerLine, BankStatementParser::Delimiter::spaces),
              (std::vector<std::string>{"Date", "Description", "Amount"}))
        << text;
    // COFFEE SHOP has to stay one cell although it contains a space, so the gap between columns
    // must be wider than the gap between words.
    EXPECT_EQ(BankStatementParser::tokenize(rowLine, BankStatementParser::Delimiter::spaces),
              (std::vector<std::string>{"03/03/2024", "COFFEE SHOP", "4.50"}))
        << text;
    // Both offsets count from the start of the first cell, Date or 03/03/2024, which makes them
    // comparable as columns. The cast to double avoids wrap-around when the unsigned positions are
    // subtracted.
    EXPECT_NEAR(static_cast<double>(headerLine.find("Amount")), static_cast<double>(rowLine.find("4.50")), 1) << text;
}

TEST_F(ReceiptOCRServiceTest, WithoutAnEngineNothingIsRecognised) {
    // The factory yields a null recognizer, standing for an engine that could not be had.
    ReceiptOCRService service(main, [] { return std::unique_ptr<TextRecognizer>(); });
    auto picture = PictureDecoder::readFile(captureFixture("receipt.png"));
    ASSERT_TRUE(picture.ok());
    std::optional<std::optional<std::string>> plain;
    std::optional<std::optional<std::string>> table;
    service.recognizeText(*picture, [&](auto text) { plain = std::move(text); });
    service.recognizeTableText({*picture}, {}, [&](auto text) { table = std::move(text); });
    // Waits for both completions, as each one refers to a local of this test.
    drainUntil(main, [&] { return plain.has_value() && table.has_value(); });
    // The completion still runs without an engine: the outer optional is filled and the inner one
    // is empty.
    EXPECT_EQ(*plain, std::nullopt);
    EXPECT_EQ(*table, std::nullopt);
}

TEST_F(ReceiptOCRServiceTest, ACancelledTableReadingStopsBetweenPages) {
    std::stop_source stop;
    // The raw pointer is kept to ask for widths() at the end. Ownership passes to the unique_ptr
    // the factory returns, so the factory can serve one call and the pointer is read while the
    // service is still alive.
    auto* recognizer = new ScriptedRecognizer([&stop](const PageImage&) {
        stop.request_stop();  // the person cancels while the first page is read
        return std::optional<RecognizedPage>(pageOfLines({"first page"}));
    });
    ReceiptOCRService service(main, [recognizer] { return std::unique_ptr<TextRecognizer>(recognizer); });
    PageImage page;
    page.width = 10;
    page.height = 10;
    // 10 by 10 pixels at one byte each, all white.
    page.pixels.assign(100, 255);
    std::optional<std::optional<std::string>> read;
    service.recognizeTableText({page, page, page}, stop.get_token(), [&](auto text) { read = std::move(text); });
    drainUntil(main, [&] { return read.has_value(); });
    // Cancelling does not discard what was read: the text of the first page is still delivered.
    EXPECT_EQ(*read, "first page");
    // One recorded width for three pages handed in shows that the second and third did not reach
    // the recognizer.
    EXPECT_EQ(recognizer->widths().size(), 1u);
}

TEST_F(ReceiptOCRServiceTest, ReadingsReportProgressOnTheMainQueue) {
    ReceiptOCRService service(main);
    std::vector<std::pair<int, int>> progress;
    std::optional<PdfPagesReading> reading;
    BillPDFReader::pageTexts(
        service, captureFixture("batch.pdf"), {},
        [&](int done, int total) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            progress.emplace_back(done, total);
        },
        [&](PdfPagesReading result) { reading = std::move(result); });
    drainUntil(main, [&] { return reading.has_value(); });
    // Runs whatever is still queued once the result has arrived, so the list of progress calls is
    // complete before it is compared.
    main.runPending();
    ASSERT_EQ(reading->pages.size(), 4u);
    // Progress counts finished pages, from 1 up to the total, in order and without a starting 0.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

}  // namespace
}  // namespace vorstel::testing
