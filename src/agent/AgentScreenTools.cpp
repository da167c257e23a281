/*
 * Turns the model's loosely worded page, report and period arguments into navigation requests, or
 * into report text the model can read. The page and report steps clean their argument, match it
 * among an enum's raw values and fail with the cleaned text before any request is placed. Steps
 * that show something go through one shared set of navigation callbacks, while getReport needs
 * none of them and computes its rows from the store in its context.
 */
#include "agent/AgentScreenTools.h"

#include "kit/Text.h"
#include "model/DesktopPage.h"
#include "reports/ReportEngine.h"
#include "reports/ReportKind.h"

#include <array>
#include <memory>

namespace vorstel {

namespace {

// The raw values serve as the titles, so a name matched among them can be turned back into its
// case with enumFromRaw, as getReport does.
template <RawEnum E>
std::vector<std::string> titles() {
    std::vector<std::string> made;
    for (const auto& c : allCases<E>()) made.emplace_back(c.raw);
    return made;
}

// Drops the space character only; tabs and other white space stay. Both sides of the comparison in
// period() pass through here, so "Last Month" and "lastMonth" both become "lastmonth".
std::string lowercasedWithoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text::lowercased(text))
        if (c != ' ') out += c;
    return out;
}

std::string periodWords(ReportPeriod period) { return text::lowercased(rawValue(period)); }

AgentToolResult openPage(const AgentScreenTools::Navigation& navigation, const AgentToolArguments& arguments) {
    const std::string page = AgentTools::clean(AgentTools::argument(arguments, "page"));
    const auto name = AgentTools::match(page, titles<DesktopPage>());
    if (!name) return AgentToolResult::failed("There is no page called " + page + ".");
    navigation.requestPage(*name);
    return AgentToolResult::text("The " + *name + " page is open.");
}

AgentToolResult openReport(const AgentScreenTools::Navigation& navigation, const AgentToolArguments& arguments) {
    const std::string report = AgentTools::clean(AgentTools::argument(arguments, "report"));
    const auto name = AgentTools::match(report, titles<ReportKind>());
    if (!name) return AgentToolResult::failed("There is no report called " + report + ".");
    const ReportPeriod period = AgentScreenTools::period(arguments);
    // The requests go out in this order: first the Reports page, then the report to show on it.
    navigation.requestPage(std::string(rawValue(DesktopPage::reports)));
    SavedReport requested;
    requested.name = *name;
    requested.kind = *name;
    requested.period = period;
    navigation.requestReport(std::move(requested));
    return AgentToolResult::text("The " + *name + " report for " + periodWords(period) + " is open.");
}

AgentToolResult getReport(const AgentToolArguments& arguments, const AgentToolContext& context) {
    const std::string report = AgentTools::clean(AgentTools::argument(arguments, "report"));
    const auto name = AgentTools::match(report, titles<ReportKind>());
    // An unmatched name and a name that is no raw value both leave kind empty, so the one check
    // below covers both and *name can be read after it.
    const auto kind = name ? enumFromRaw<ReportKind>(*name) : std::nullopt;
    if (!kind) return AgentToolResult::failed("There is no report called " + report + ".");
    const ReportPeriod period = AgentScreenTools::period(arguments);
    const Calendar& calendar = context.store.calendar();
    const ReportRange range = periodRange(period, context.now, std::nullopt, calendar);
    const ReportEngine engine(context.store, {});
    const ReportData data =
        reportData(*kind, engine, ReportChoices{.ranges = {range}, .range = range, .now = context.now});

    // A report that does not use dates is labelled "as at today" whatever period was asked for.
    std::string text = *name + ", " + (usesDates(*kind) ? periodWords(period) : std::string("as at today")) + ":\n";
    const auto rows = data.exportRows(AgentTools::money);
    // Rows past the cap are dropped without a note in the text. The line break goes before each
    // row but the first, so the text does not end in one.
    for (std::size_t i = 0; i < rows.size() && i < AgentScreenTools::kRowsRead; ++i) {
        if (i) text += "\n";
        for (std::size_t c = 0; c < rows[i].cells.size(); ++c) text += (c ? "  " : "") + rows[i].cells[c];
    }
    return AgentToolResult::text(std::move(text));
}

}  // namespace

ReportPeriod AgentScreenTools::period(const AgentToolArguments& arguments) {
    const std::string wanted = lowercasedWithoutSpaces(AgentTools::clean(AgentTools::argument(arguments, "period")));
    for (ReportPeriod candidate :
         {ReportPeriod::thisMonth, ReportPeriod::lastMonth, ReportPeriod::thisQuarter, ReportPeriod::financialYear})
        if (lowercasedWithoutSpaces(rawValue(candidate)) == wanted) return candidate;
    return ReportPeriod::thisMonth;
}

void AgentScreenTools::attach(AgentTools& tools, Navigation navigation) {
    // The attached steps outlive this call, so they share ownership of one constant Navigation
    // instead of referring to the parameter.
    auto shared = std::make_shared<const Navigation>(std::move(navigation));
    [[maybe_unused]] bool attached =
        tools.attachRun("openPage", [shared](const AgentToolArguments& arguments, const AgentToolContext&) {
            return openPage(*shared, arguments);
        });
    // The attach call stands left of && so that it runs even when an earlier one returned false;
    // the other way round, short-circuiting would skip it.
    attached = tools.attachRun("openReport", [shared](const AgentToolArguments& arguments, const AgentToolContext&) {
        return openReport(*shared, arguments);
    }) && attached;
    attached = tools.attachRun("getReport", getReport) && attached;
    // Reads no arguments and imports nothing itself: it requests the page and answers with fixed
    // text.
    attached = tools.attachRun("importStatement", [shared](const AgentToolArguments&, const AgentToolContext&) {
        shared->requestPage(std::string(rawValue(DesktopPage::transactions)));
        return AgentToolResult::text(std::string(kImportAnswer));
    }) && attached;
}

}  // namespace vorstel
