#pragma once
// StatementCsv: bank statement files for the statement readers' benchmarks.

#include "capture/StatementFileReader.h"

#include <filesystem>
#include <string>

namespace vorstel::bench {

// A signed comma export of `rows` rows with a running balance (about 67 bytes a row), written to
// `name` in the temporary folder; its path.
std::filesystem::path statementCsv(long long rows, const std::string& name);

// The rows of such an export as large as the statement reader takes (50 MB).
constexpr long long kStatementRowsOf50MB = static_cast<long long>(StatementFileReader::kLargestTextFile / 67);

}  // namespace vorstel::bench
