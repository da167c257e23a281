/*
 * Turns the current drill into ledger lines, a total and display rows. Both show() and the store's
 * change signal lead to refresh(), which rebuilds all three and then emits changed(). The rows
 * keep the order of lines_, so open() can use a row number as an index into it.
 */
#include "reports/ReportDrillModel.h"

#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFormat.h"

namespace vorstel {

ReportDrillModel::ReportDrillModel(ScreenServices& services, ShellModel* shell, QObject* parent)
    : QObject(parent), services_(services), shell_(shell) {
    connect(&services_.bridge(), &StoreBridge::changed, this, [this] {
        if (drill_) refresh();
    });
}

void ReportDrillModel::show(std::optional<ReportDrill> drill) {
    // An equal drill returns without a rebuild or signal; changes in the books arrive through the
    // connection instead.
    if (drill == drill_) return;
    drill_ = std::move(drill);
    refresh();
}

QString ReportDrillModel::title() const { return drill_ ? toQString(drill_->title) : QString(); }
QString ReportDrillModel::subtitle() const { return drill_ ? QString::fromStdString(drill_->subtitle) : QString(); }
QString ReportDrillModel::countText() const { return ReportFormat::lineCount(int(lines_.size())); }

void ReportDrillModel::refresh() {
    lines_ =
        drill_ ? ReportEngine(services_.store(), services_.localeId()).resolve(*drill_) : std::vector<LedgerLine>{};
    double sum = 0;
    for (const LedgerLine& line : lines_) sum += line.amount;
    const std::string sign = services_.store().moneySign();
    // Rounding happens once, after adding: three lines of 0.004 each show "–", yet their total is
    // 0.01.
    total_ = ReportFormat::money(roundMoney(sum), services_.localeId(), sign);
    const DateFormatter day = DateFormatter::skeleton("dMMM", services_.localeId(), services_.calendar().timeZoneId());
    std::vector<QVariantMap> rows;
    rows.reserve(lines_.size());
    for (const LedgerLine& line : lines_) {
        rows.push_back({{"lineId", QString::fromStdString(line.id.text())},
                        {"day", QString::fromStdString(day.format(line.date))},
                        {"memo", QString::fromStdString(line.memo)},
                        {"amount", ReportFormat::money(line.amount, services_.localeId(), sign)},
                        {"opens", line.transactionId.has_value()}});
    }
    lineRows_.setRows(std::move(rows));
    emit changed();
}

void ReportDrillModel::open(int row) {
    // The range check must come before lines_[row]; shell_ is a QPointer, so it turns null if the
    // shell is destroyed first.
    if (row < 0 || row >= int(lines_.size()) || !lines_[row].transactionId || !shell_) return;
    shell_->setSelectedTx(QString::fromStdString(lines_[row].transactionId->text()));
}

void ReportDrillModel::close() {
    // show() still empties this model when there is no shell.
    if (shell_) shell_->setDrill({});
    show(std::nullopt);
}

}  // namespace vorstel

#include "moc_ReportDrillModel.cpp"
