/*
 * Writes a statement whose rows follow from their index alone, so equal row counts give equal
 * files.
 */
#include "books/StatementCsv.h"

#include <fmt/format.h>

#include <fstream>

namespace vorstel::bench {

std::filesystem::path statementCsv(long long rows, const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream out(path, std::ios::binary);
    out << "Date,Description,Amount,Balance\n";
    long long balance = 100'000'000;
    for (long long i = 0; i < rows; ++i) {
        // Each seventh row is a credit: row 0 adds 300 cents and row 1 takes 337, leaving
        // 99,999,963.
        const long long cents = (i % 7 == 0 ? 1 : -1) * (300 + (i * 37) % 9000);
        balance += cents;
        out << fmt::format("{:02}/{:02}/{},CARD PURCHASE MERCHANT {} SYDNEY,{:.2f},{:.2f}\n", 1 + i % 28,
                           1 + (i / 28) % 12, 2020 + (i / 336) % 6, i % 5000, static_cast<double>(cents) / 100,
                           static_cast<double>(balance) / 100);
    }
    return path;
}

}  // namespace vorstel::bench
