// The document readers at the sizes the issue names:
//   - Xlsx10000Rows: a workbook of 10,000 statement rows (shared strings, a date style) read into
//     tab-separated text; the target is under half a second;
//   - PdfPageTexts50 / PdfRowTexts50: the page texts, and the rows rebuilt from the text runs, of a
//     50-page text-layer statement (the committed 51-page fixture; a reading stops at 50 pages);
//   - RecognisePageAt2000: one statement page drawn 2000 pixels wide and recognised, with the
//     engine already loaded (its loading is measured apart, in RecognitionEngineLoad).
#include "capture/BillPDFReader.h"
#include "capture/PdfDocument.h"
#include "capture/TesseractRecognizer.h"
#include "capture/XLSXReader.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <zip.h>

#include <filesystem>
#include <string>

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
