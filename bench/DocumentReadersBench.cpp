// The document readers at the sizes the issue names:
//   - Xlsx10000Rows: a workbook of 10,000 statement rows (shared strings, a date style) read into
//     tab-separated text; the target is under half a second;
//   - PdfPageTexts50 / PdfRowTexts50: the page texts, and the rows rebuilt from the text runs, of a
//     50-page text-layer statement (the committed 51-page fixture; a reading stops at 50 pages);
//   - RecognisePageAt2000: one statement page drawn 2000 pixels wide and recognised, with the
//     engine already loaded (its loading is measured apart, in RecognitionEngineLoad).
// And a statement read the way the import sheet reads it (StatementFileReader, then the parse),
// with the rise of the process's peak resident memory while it runs (peak_rise_mib):
//   - ReadCsvStatement / ReadXlsxStatement: 10,000 and 100,000 rows;
//   - ReadCsvStatementOf50MB: a text statement at the largest size read (the target: a peak under
//     400 MB);
//   - RefuseCellBombWorkbook: workbooks of tens of kilobytes whose rows claim millions of fields,
//     or hold three million cells, refused while the memory stays small;
//   - RefuseLongTextPdf: 500 pages of prose, no statement: refused from its own text in seconds,
//     no page recognised;
//   - ReadScannedStatement50Pages: 50 picture-only pages of a statement, recognised (ms_per_page).
#include "books/ResidentMemory.h"
#include "books/StatementCsv.h"
#include "capture/BillPDFReader.h"
#include "capture/PdfDocument.h"
#include "capture/StatementFileReader.h"
#include "capture/TesseractRecognizer.h"
#include "capture/XLSXReader.h"
#include "kit/Calendar.h"
#include "support/CountingRecognizer.h"
#include "support/PlainPdf.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorstel {
namespace {

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / name;
}

// A statement workbook of `rows` rows: date (a serial with a date style), description (shared
// strings), amount and balance (numbers), written to a file the reader opens.
std::filesystem::path statementWorkbook(int rows) {
    const auto path = std::filesystem::temp_directory_path() / fmt::format("vorstel-bench-{}-rows.xlsx", rows);
    static std::string sheet;
    static std::string strings;
    static const std::string styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs>)"
        R"(<xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    strings = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (int i = 0; i < rows; ++i) {
        strings += fmt::format("<si><t>CARD PURCHASE MERCHANT {} SYDNEY</t></si>", i);
        sheet += fmt::format(R"(<row r="{0}"><c r="A{0}" s="1"><v>{1}</v></c><c r="B{0}" t="s"><v>{2}</v></c>)"
                             R"(<c r="C{0}"><v>-{3}.{4:02}</v></c><c r="D{0}"><v>{5}.00</v></c></row>)",
                             i + 1, 45292 + i / 30, i, 3 + i % 90, i % 100, 100000 - i);
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";

    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    const auto add = [archive](const char* name, const std::string& text) {
        zip_file_add(archive, name, zip_source_buffer(archive, text.data(), text.size(), 0), ZIP_FL_OVERWRITE);
    };
    add("xl/worksheets/sheet1.xml", sheet);
    add("xl/sharedStrings.xml", strings);
    add("xl/styles.xml", styles);
    zip_close(archive);
    return path;
}

void Xlsx10000Rows(benchmark::State& state) {
    const auto path = statementWorkbook(10000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text = XLSXReader::tabSeparatedText(path);
        if (!text) state.SkipWithError("the workbook did not read");
        bytes = text ? text->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
    std::filesystem::remove(path);
}
BENCHMARK(Xlsx10000Rows)->Unit(benchmark::kMillisecond);

void PdfPageTexts50(benchmark::State& state) {
    for (auto _ : state) {
        const auto reading = BillPDFReader::pageTextsNow(fixture("pages-51.pdf"), ReadingJob(nullptr));
        if (reading.pages.size() != 50) state.SkipWithError("expected 50 pages");
        benchmark::DoNotOptimize(reading.pages.data());
    }
}
BENCHMARK(PdfPageTexts50)->Unit(benchmark::kMillisecond);

void PdfRowTexts50(benchmark::State& state) {
    for (auto _ : state) {
        auto document = PdfDocument::open(fixture("pages-51.pdf"));
        if (!document) state.SkipWithError("the fixture did not open");
        std::size_t bytes = 0;
        for (int i = 0; document && i < BillPDFReader::kMaxPages; ++i)
            bytes += BillPDFReader::rowText(*document, i).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(PdfRowTexts50)->Unit(benchmark::kMillisecond);

void RecognitionEngineLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = TesseractRecognizer::make();
        if (!engine) state.SkipWithError("no recognition data");
        benchmark::DoNotOptimize(engine.get());
    }
}
BENCHMARK(RecognitionEngineLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void RecognisePageAt2000(benchmark::State& state) {
    auto engine = TesseractRecognizer::make();
    // A statement page: a title, a header and twelve rows of four columns.
    auto document = PdfDocument::open(fixture("pages-51.pdf"));
    const auto page = document ? document->renderPage(0, BillPDFReader::kBillWidth) : std::nullopt;
    if (!engine || !page) {
        state.SkipWithError("no engine or no page");
        return;
    }
    for (auto _ : state) {
        const auto recognised = engine->recognize(*page);
        if (!recognised || !recognised->plainText()) state.SkipWithError("nothing recognised");
        benchmark::DoNotOptimize(recognised);
    }
    state.counters["pixels"] = static_cast<double>(page->width) * page->height;
}
BENCHMARK(RecognisePageAt2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel

namespace vorstel {
namespace {

// Runs `step` once per iteration and reports how far the peak resident memory rose above what the
// process held before it.
template <class Step>
void measurePeak(benchmark::State& state, Step step) {
    double peakRise = 0;
    for (auto _ : state) {
        ::malloc_trim(0);  // what earlier steps freed goes back, so it is not counted as room
        const double before = bench::ResidentMemory::currentMiB();
        bench::ResidentMemory::resetPeak();
        step();
        peakRise = std::max(peakRise, bench::ResidentMemory::peakMiB() - before);
    }
    state.counters["peak_rise_mib"] = peakRise;
}

// The import sheet's reading of a file and its parse; the number of rows read.
std::size_t readStatement(const std::filesystem::path& file, const ReadingJob& job, benchmark::State& state) {
    UnknownMerchantCategories merchants;
    BankStatementParser parser(merchants, Calendar::utc(), "en_AU");
    StatementFileReading reading = StatementFileReader::readNow(file, Calendar::utc(), job);
    if (!reading.text) {
        state.SkipWithError(reading.error.value_or("the file did not read").c_str());
        return 0;
    }
    const std::size_t rows = parser.parse(*reading.text, {}, {}).transactions.size();
    benchmark::DoNotOptimize(rows);
    return rows;
}

// Reads the statement file once per iteration, reports its rows and removes it.
void readStatementFile(benchmark::State& state, const std::filesystem::path& path) {
    std::size_t rows = 0;
    measurePeak(state, [&] { rows = readStatement(path, ReadingJob(nullptr), state); });
    state.counters["file_mib"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["rows"] = static_cast<double>(rows);
    std::filesystem::remove(path);
}

void ReadCsvStatement(benchmark::State& state) {
    readStatementFile(state,
                      bench::statementCsv(state.range(0), fmt::format("vorstel-bench-{}-rows.csv", state.range(0))));
}
BENCHMARK(ReadCsvStatement)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Rows of a CSV statement just under the largest text file read.
long long rowsOf50MB() { return static_cast<long long>(StatementFileReader::kLargestTextFile / 67); }

void ReadCsvStatementOf50MB(benchmark::State& state) {
    readStatementFile(state, bench::statementCsv(rowsOf50MB(), "vorstel-bench-50mb.csv"));
}
BENCHMARK(ReadCsvStatementOf50MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// The file reading alone (bytes to text), apart from the parse.
void ReadCsvFileOf50MB(benchmark::State& state) {
    const auto path = bench::statementCsv(rowsOf50MB(), "vorstel-bench-50mb-file.csv");
    std::size_t bytes = 0;
    measurePeak(state, [&] {
        const auto reading = StatementFileReader::readNow(path, Calendar::utc(), ReadingJob(nullptr));
        bytes = reading.text ? reading.text->size() : 0;
    });
    state.counters["text_mib"] = static_cast<double>(bytes) / (1 << 20);
    std::filesystem::remove(path);
}
BENCHMARK(ReadCsvFileOf50MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReadXlsxStatement(benchmark::State& state) {
    readStatementFile(state, statementWorkbook(static_cast<int>(state.range(0))));
}
BENCHMARK(ReadXlsxStatement)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void RefuseCellBombWorkbook(benchmark::State& state) {
    // Argument 0: rows of two cells, A and XFD, each claiming 16,384 fields (300,000 rows claim about
    // five billion). Argument 1: three million empty cells, a hundred to a row.
    const auto path = std::filesystem::temp_directory_path() / "vorstel-bench-cell-bomb.xlsx";
    std::string sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    if (state.range(0) == 0) {
        for (int i = 1; i <= 300'000; ++i) sheet += R"(<row><c r="A1"><v>1</v></c><c r="XFD1"><v>2</v></c></row>)";
    } else {
        std::string row = "<row>";
        for (int cell = 0; cell < 100; ++cell) row += "<c/>";
        row += "</row>";
        for (int i = 0; i < 30'000; ++i) sheet += row;
    }
    sheet += "</sheetData></worksheet>";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_file_add(archive, "xl/worksheets/sheet1.xml", zip_source_buffer(archive, sheet.data(), sheet.size(), 0),
                 ZIP_FL_OVERWRITE);
    zip_close(archive);
    sheet.clear();
    sheet.shrink_to_fit();
    measurePeak(state, [&] {
        if (XLSXReader::tabSeparatedText(path)) state.SkipWithError("the workbook was read");
    });
    state.counters["file_kib"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
    std::filesystem::remove(path);
}
BENCHMARK(RefuseCellBombWorkbook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void RefuseLongTextPdf(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "vorstel-bench-500-pages.pdf";
    testing::PlainPdf pdf;
    const int font = pdf.addFont();
    for (int page = 1; page <= 500; ++page) {
        const std::vector<std::string> lines(
            48, fmt::format("Chapter {} goes on: the keeper of the lighthouse wrote another long letter home", page));
        pdf.addPage(testing::PlainPdf::fontResources(font), testing::PlainPdf::textContent(lines));
    }
    pdf.write(path);
    testing::CountingRecognizer recognizer;
    std::optional<std::string> error;
    measurePeak(state,
                [&] { error = StatementFileReader::readNow(path, Calendar::utc(), ReadingJob(&recognizer)).error; });
    if (error != StatementFileReader::kNotStatementMessage) state.SkipWithError("the document was not refused");
    state.counters["pages_recognised"] = recognizer.asked;
    std::filesystem::remove(path);
}
BENCHMARK(RefuseLongTextPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void ReadScannedStatement50Pages(benchmark::State& state) {
    // One page of the text statement drawn at 150 dots per inch, shown as the picture of 50 pages.
    auto source = PdfDocument::open(fixture("pages-51.pdf"));
    const auto picture = source ? source->renderPage(0, 1275) : std::nullopt;
    auto engine = TesseractRecognizer::make();
    if (!picture || !engine) {
        state.SkipWithError("no page or no engine");
        return;
    }
    testing::PlainPdf pdf;
    const int image = pdf.add(testing::PlainPdf::stream(
        fmt::format("/Type /XObject /Subtype /Image /Width {} /Height {} /ColorSpace /DeviceGray /BitsPerComponent 8",
                    picture->width, picture->height),
        std::string(picture->pixels.begin(), picture->pixels.end())));
    for (int page = 0; page < 50; ++page)
        pdf.addPage(fmt::format("<< /XObject << /Im1 {} 0 R >> >>", image), "q 612 0 0 792 0 0 cm /Im1 Do Q");
    const auto path = std::filesystem::temp_directory_path() / "vorstel-bench-scan-50.pdf";
    pdf.write(path);
    std::size_t rows = 0;
    const auto started = std::chrono::steady_clock::now();
    measurePeak(state, [&] { rows = readStatement(path, ReadingJob(engine.get()), state); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.counters["ms_per_page"] = seconds * 1000 / (50.0 * static_cast<double>(state.iterations()));
    state.counters["rows"] = static_cast<double>(rows);
    std::filesystem::remove(path);
}
BENCHMARK(ReadScannedStatement50Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vorstel
