// vorstel-bench-books: writes synthetic books for the benchmarks into a folder of its own.
//
//   vorstel-bench-books --transactions 100000 --out build/bench-books/100000 [--seed N] [--years N]
//                       [--memo-length N] [--one-day] [--largest-amounts]
//
// The last three make awkward books: every ordinary transaction with a title and a note N
// characters long, every record on one day, every ordinary amount the largest recordable.
//
// The folder receives books.sqlite (written by the store's own writer) and journal.txt (the same
// journal as plain text, which the benchmark script counts on its own against the trial balance
// vorstel-bench-measure has the product compute over the opened books).
#include "books/BenchStore.h"
#include "books/PlainTextJournal.h"
#include "books/SyntheticBooks.h"
#include "kit/DateCoding.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

using namespace vorstel;

namespace {

int usage() {
    std::cerr << "usage: vorstel-bench-books --transactions N --out FOLDER [--seed N] [--years N] [--memo-length N]"
                 " [--one-day] [--largest-amounts]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bench::SyntheticBooksOptions options;
    std::filesystem::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (flag == "--one-day") {
            options.oneDay = true;
            continue;
        }
        if (flag == "--largest-amounts") {
            options.largestAmounts = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (flag == "--transactions") options.transactions = std::atoi(value.c_str());
        else if (flag == "--seed") options.seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (flag == "--years") options.years = std::atoi(value.c_str());
        else if (flag == "--memo-length") options.memoLength = std::strtoull(value.c_str(), nullptr, 10);
        else if (flag == "--out") out = value;
        else return usage();
    }
    if (out.empty() || options.transactions <= 0 || options.years <= 0) return usage();

    // A fixed end date keeps the books the same from run to run: 2026-06-30.
    const Date end = *parseDatabaseText("2026-06-30 23:00:00.000");
    const auto books = bench::generateSyntheticBooks(options, end);
    if (auto problem = bench::writeSyntheticBooks(books, out)) {
        std::cerr << "[bench-books] " << *problem << '\n';
        return 1;
    }
    {
        std::ofstream journal(out / "journal.txt");
        bench::writePlainTextJournal(books.journal, journal);
        if (!journal) {
            std::cerr << "[bench-books] could not write the plain-text journal\n";
            return 1;
        }
    }

    // Opened once through the store, as the application opens them.
    bench::BenchStore parts(end);
    // Under the benchmarks' key, so this opening lays down the journal's chain and later ones verify it.
    parts.database = bench::openBenchBooks(out / "books.sqlite", parts.clock);
    const auto started = std::chrono::steady_clock::now();
    const auto opened = parts.open(true);
    const AccountingStore& store = *opened;
    const double openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[bench-books] " << store.transactions().size() << " transactions, " << store.journalEntries().size()
              << " journal entries in " << out.string() << "; opened in " << openSeconds << " s\n";
    return 0;
}
