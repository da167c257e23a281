// A report of 2,000 rows (sections, lines and totals over three figure columns, about 55 pages)
// laid out and painted into PDF bytes, as the reports page saves it; and the layout alone (each
// text measured in its font and wrapped to its width).
#include "printing/ReportPdfWriter.h"
#include "printing/ReportTextMetrics.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>

#include <string>
#include <vector>

namespace vorstel {
namespace {

std::vector<ExportRow> rows2000() {
    std::vector<ExportRow> rows;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        if (i % 50 == 0) rows.push_back({ReportRowKind::section, {"Section " + n}});
        else if (i % 50 == 49)
            rows.push_back({ReportRowKind::total, {"Total " + n, "$123,456.78", "-$9,876.54", "12.5%"}});
        else
            rows.push_back(
                {ReportRowKind::line, {"Account " + n + " – office supplies", "$1,234.56", "-$78.90", "3.1%"}});
    }
    return rows;
}

void BM_ReportPdfLayout2000Rows(benchmark::State& state) {
    const auto rows = rows2000();
    const ReportTextMetrics metrics;
    for (auto _ : state)
        benchmark::DoNotOptimize(reportPdfLayout(metrics, "Smith & Co.", "General Ledger", "1 Jul 2025 – 30 Jun 2026",
                                                 std::nullopt, {"This year", "Last year", "Change"}, rows));
}
BENCHMARK(BM_ReportPdfLayout2000Rows)->Unit(benchmark::kMillisecond);

void BM_ReportPdf2000Rows(benchmark::State& state) {
    const auto rows = rows2000();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = generateReportPdfData("Smith & Co.", "General Ledger", "1 Jul 2025 – 30 Jun 2026",
                                                      std::nullopt, {"This year", "Last year", "Change"}, rows);
        if (pdf.empty()) state.SkipWithError("no PDF");
        bytes = pdf.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReportPdf2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
