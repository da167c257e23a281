/*
 * Turns a built report into texts for display and export, and answers simple lookups on it. The
 * column titles and the exported rows are made separately but must line up, so both add the change
 * columns only when no explicit columns are set.
 */
#include "reports/ReportData.h"

#include "kit/EnumRaw.h"
#include "kit/Money.h"
#include "kit/NumberText.h"

#include <cmath>

namespace vorstel {

std::string ReportDrill::id() const {
    // An absent side or cash class leaves its place empty but keeps the bars. Accounts and range
    // are not part of the id, so drills that differ only there share one.
    std::string sideText = side ? std::string(rawValue(*side)) : std::string();
    std::string cashText = cash ? std::string(cashClassText(*cash)) : std::string();
    return title + "|" + subtitle + "|" + sideText + "|" + cashText;
}

std::vector<std::string> ReportData::columnTitles(const Calendar& calendar, const std::string& localeId) const {
    if (columns) return *columns;
    std::vector<std::string> titles;
    for (const auto& range : ranges)
        titles.push_back(asAt ? reportDayText(range.end, calendar, localeId) : range.summary(calendar, localeId));
    // These two titles stand over the two cells exportRows adds. With three ranges there are still
    // only two, as the change is between the first two.
    if (ranges.size() >= 2) {
        titles.emplace_back("Change");
        titles.emplace_back("Change %");
    }
    return titles;
}

std::vector<ExportRow> ReportData::exportRows(const std::function<std::string(double)>& money) const {
    std::vector<ExportRow> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        ExportRow exported{row.kind, {row.label}};
        if (row.kind != ReportRowKind::section) {
            for (const auto& cell : row.cells) exported.cells.push_back(money(cell.value));
            if (!columns && row.cells.size() > 1) {
                const double current = row.cells[0].value;
                const double earlier = row.cells[1].value;
                // Dividing by the absolute earlier value keeps the sign of the change: from -50 to
                // 25 the change is 75 and the percentage "150.0%". From 100 to 120 it is "20.0%".
                const double change = roundMoney(current - earlier);
                exported.cells.push_back(money(change));
                exported.cells.push_back(earlier != 0 ? numbertext::fixed(change / std::fabs(earlier) * 100, 1) + "%"
                                                      : std::string());
            }
        }
        out.push_back(std::move(exported));
    }
    return out;
}

bool ReportData::hasFigures() const {
    for (const auto& row : rows)
        for (const auto& cell : row.cells)
            if (cell.value != 0) return true;
    return false;
}

// The pointer leads into `rows` and is good only until that vector changes.
const ReportRow* ReportData::row(std::string_view id) const {
    for (const auto& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace vorstel
