#pragma once
// StatementCsv: bank statement files for the statement readers' benchmarks.

#include <filesystem>
#include <string>

namespace vorstel::bench {

// A signed comma export of `rows` rows with a running balance (about 67 bytes a row), written to
// `name` in the temporary folder; its path.
std::filesystem::path statementCsv(long long rows, const std::string& name);

}  // namespace vorstel::bench
