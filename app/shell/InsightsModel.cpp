#include "shell/InsightsModel.h"

#include "figures/PeriodFigures.h"
#include "shell/MoneyText.h"

namespace vorstel {

InsightsModel::InsightsModel(StoreBridge& bridge, const Clock& clock, Calendar calendar, std::string localeId,
                             QObject* parent)
    : QObject(parent), bridge_(bridge), clock_(clock), calendar_(std::move(calendar)), localeId_(std::move(localeId)) {
    connect(&bridge_, &StoreBridge::changed, this, &InsightsModel::refresh);
    refresh();
}

int InsightsModel::daysLate(Date due, Date now) const {
    if (!(due < now)) return 0;
    // Start from the count of day boundaries crossed and step back while that many whole days
    // after the due moment would still lie in the future.
    int days = calendar_.wholeDaysBetween(due, now);
    while (days > 0 && now < calendar_.addingDays(due, days)) --days;
    return days;
}

void InsightsModel::refresh() {
    const Date now = clock_.now();
    QStringList lines;
    for (const Invoice& invoice : PeriodFigures(bridge_.store()).overdueInvoices(std::size_t(kLinesShown))) {
        const int days = daysLate(invoice.dueDate, now);
        lines << QString::fromStdString(invoice.clientName) + QStringLiteral(" is ") + QString::number(days) +
                     (days == 1 ? QStringLiteral(" day late · ") : QStringLiteral(" days late · ")) +
                     moneyText(invoice.balanceRemaining(), localeId_, bridge_.store().moneySign());
    }
    if (lines == lines_) return;
    lines_ = lines;
    emit linesChanged();
}

}  // namespace vorstel

#include "moc_InsightsModel.cpp"
