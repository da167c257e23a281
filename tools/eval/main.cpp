// vorstel-eval: runs the built-in regression suite and reports every assertion.
//
//   vorstel-eval [--json PATH | --json=PATH] [--now=ISO-8601] [--zone=IANA-ZONE]
//
// Prints every PASS/FAIL line, writes the report as JSON to PATH when asked, and ends with
// "N passed, M failed". Exits 0 only when every assertion held; 1 when any failed; 2 when it could
// not run at all.
//
// The books are in memory because of this program's name; everything else the groups touch
// (settings, secrets, the account service, the network) is an in-memory sandbox, so a run never
// reads or changes anything of the person's. The run happens at a fixed moment so its calendar
// figures do not depend on the day it is run; --now picks another moment. The calendar is UTC's
// unless --zone names another (a zone with daylight saving, to run across its change).

#include "evaluation/FinancialRegressionSuiteSandbox.h"
#include "kit/DateCoding.h"
#include "kit/JsonCoding.h"
#include "platform/AtomicFile.h"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A Thursday early in a month, clear of month ends, so the dated groups see ordinary days.
constexpr std::string_view kDefaultNow = "2026-03-05T09:00:00Z";

struct Arguments {
    std::optional<std::string> jsonPath;
    std::string now = std::string(kDefaultNow);
    std::string zone = "UTC";
};

std::optional<Arguments> readArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--json" && i + 1 < argc) {
            arguments.jsonPath = argv[++i];
        } else if (argument.starts_with("--json=") && argument.size() > 7) {
            arguments.jsonPath = std::string(argument.substr(7));
        } else if (argument.starts_with("--now=")) {
            arguments.now = std::string(argument.substr(6));
        } else if (argument.starts_with("--zone=")) {
            arguments.zone = std::string(argument.substr(7));
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vorstel;

    const auto arguments = readArguments(argc, argv);
    if (!arguments) {
        fmt::print(stderr, "usage: vorstel-eval [--json PATH] [--now=YYYY-MM-DDTHH:MM:SSZ] [--zone=Area/City]\n");
        return 2;
    }
    const auto now = parseIso8601(arguments->now);
    if (!now) {
        fmt::print(stderr, "vorstel-eval: --now takes a moment such as {}, not \"{}\"\n", kDefaultNow, arguments->now);
        return 2;
    }

    auto calendar = Calendar::make(arguments->zone);
    if (!calendar) {
        fmt::print(stderr, "vorstel-eval: --zone: {}\n", calendar.error());
        return 2;
    }

    auto sandbox = FinancialRegressionSuiteSandbox::make(*now, calendar.value(), LedgerEnvironment::fromProcess());
    if (!sandbox) {
        fmt::print(stderr, "vorstel-eval: {}\n", sandbox.error());
        return 2;
    }

    const EvaluationReport report = sandbox.value()->suite().runFullEvaluation();
    sandbox.value()->finishPendingWork();

    for (const auto& metric : report.metrics) {
        fmt::print("== {} ({}/{})\n", metric.name, metric.passedTests, metric.totalTests);
        for (const auto& line : metric.details) fmt::print("{}\n", line);
    }

    int status = report.passedAssertions == report.totalAssertions ? 0 : 1;
    if (arguments->jsonPath) {
        auto encoded = json::encode(report);
        if (!encoded) {
            fmt::print(stderr, "vorstel-eval: the report could not be written as JSON: {}\n",
                       encoded.error().description());
            status = 2;
        } else if (auto written = writeFileAtomically(*arguments->jsonPath, encoded.value().dump(2) + "\n", 0644);
                   !written) {
            fmt::print(stderr, "vorstel-eval: could not write {}: {}\n", *arguments->jsonPath, written.error().message);
            status = 2;
        }
    }

    fmt::print("{} passed, {} failed\n", report.passedAssertions, report.totalAssertions - report.passedAssertions);
    return status;
}
