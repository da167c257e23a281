#pragma once
// AgentScreenTools: the steps of the tools that show something on screen or read a report:
// openPage, openReport and getReport (the `screens` rows) and importStatement. None changes the
// books. The two page tools and openReport only place a request through `Navigation`, which the
// application binds to its navigation coordinator (the window then shows the page or report).
// - openPage: "The <page> page is open.", or "There is no page called <text>.".
// - openReport: the Reports page, then the report over the period (this month unless one of
//   "thisMonth", "lastMonth", "thisQuarter", "financialYear" is named, ignoring case and spaces):
//   "The <report> report for <period> is open.", or "There is no report called <text>.".
// - getReport: the report's first 40 rows, each row's cells joined by two spaces, money as
//   "$1234.50", under "<report>, <period>:" (or "as at today" for the aged reports).
// - importStatement: the Transactions page, and where to start the import there.
// Pages and reports are named as AgentTools::match reads a name among their titles.
//
// Thread-safety: main thread only, like the store.

#include "agent/AgentTools.h"
#include "model/SavedReport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorstel {

class AgentScreenTools {
public:
    static constexpr std::size_t kRowsRead = 40;
    static constexpr std::string_view kImportAnswer =
        "The Transactions page is open. Choose Import there and pick the statement file; I can't read files from "
        "chat.";

    struct Navigation {
        std::function<void(std::string page)> requestPage;
        std::function<void(SavedReport report)> requestReport;
    };

    // The "period" argument: the period whose name, lower-cased without spaces, is the argument's;
    // this month for anything else, also for none.
    static ReportPeriod period(const AgentToolArguments& arguments);

    // Attaches the four run steps; every request goes through `navigation`.
    static void attach(AgentTools& tools, Navigation navigation);
};

}  // namespace vorstel
