#include "reports/GstPageModel.h"

#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRange.h"

#include <cmath>

namespace vorstel {
namespace {

QString raw(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

}  // namespace

GstPageModel::GstPageModel(QObject* parent) : QObject(parent) {}

GstPageModel::GstPageModel(ScreenServices& services, QObject* parent) : QObject(parent) { setServices(&services); }

void GstPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_) {
        // The quarter is chosen once, when the page is made: it stays after it ends.
        periods_ = GSTPeriod::recent(8, services_->clock().now(), services_->calendar());
        if (!periods_.empty()) period_ = periods_.front();
        storeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, &GstPageModel::refresh);
    }
    refresh();
}

QStringList GstPageModel::tabs() const {
    QStringList names;
    for (const auto& c : allCases<GstTab>()) names << raw(c.raw);
    return names;
}

QString GstPageModel::tabText() const { return raw(rawValue(tab_)); }

void GstPageModel::setTabText(const QString& tab) {
    const auto chosen = enumFromRaw<GstTab>(tab.toStdString());
    if (!chosen || *chosen == tab_) return;
    tab_ = *chosen;
    emit changed();
}

QStringList GstPageModel::periods() const {
    QStringList labels;
    if (!services_) return labels;
    for (const GSTPeriod& p : periods_)
        labels << QString::fromStdString(p.label(services_->calendar(), services_->localeId()));
    return labels;
}

QString GstPageModel::periodLabel() const {
    return services_ ? QString::fromStdString(period_.label(services_->calendar(), services_->localeId())) : QString();
}

void GstPageModel::setPeriodLabel(const QString& label) {
    if (!services_) return;
    for (const GSTPeriod& p : periods_) {
        if (QString::fromStdString(p.label(services_->calendar(), services_->localeId())) != label) continue;
        if (p == period_) return;
        period_ = p;
        refresh();
        return;
    }
}

QString GstPageModel::status() const {
    if (!services_) return {};
    return period_.inProgress(services_->clock().now(), services_->calendar()) ? QStringLiteral("In progress")
                                                                               : QStringLiteral("Period ended");
}

QString GstPageModel::due() const {
    if (!services_) return {};
    return QStringLiteral("Due ") + QString::fromStdString(reportDayText(period_.dueDate(services_->calendar()),
                                                                         services_->calendar(), services_->localeId()));
}

QString GstPageModel::collected() const {
    return services_ ? ReportFormat::gstMoney(summary_.gstOnSales, services_->localeId()) : QString();
}
QString GstPageModel::credits() const {
    return services_ ? ReportFormat::gstMoney(summary_.gstOnPurchases, services_->localeId()) : QString();
}
QString GstPageModel::netTitle() const {
    return summary_.net() >= 0 ? QStringLiteral("Estimated GST payable") : QStringLiteral("Estimated GST refund");
}
QString GstPageModel::netAmount() const {
    return services_ ? ReportFormat::gstMoney(std::fabs(summary_.net()), services_->localeId()) : QString();
}

void GstPageModel::openCheck(int row) {
    const int counts[] = {summary_.uncategorised, summary_.missingReceipts, summary_.needsReview};
    if (row < 0 || row >= 3 || counts[row] == 0) return;
    filter_ = GstFilter::needsAttention;
    tab_ = GstTab::transactions;
    refresh();
}

QStringList GstPageModel::filters() const {
    QStringList names;
    for (const auto& c : allCases<GstFilter>()) names << raw(c.raw);
    return names;
}

QString GstPageModel::filterText() const { return raw(rawValue(filter_)); }

void GstPageModel::setFilterText(const QString& filter) {
    const auto chosen = enumFromRaw<GstFilter>(filter.toStdString());
    if (!chosen || *chosen == filter_) return;
    filter_ = *chosen;
    refresh();
}

void GstPageModel::setSearch(const QString& search) {
    if (search == search_) return;
    search_ = search;
    refresh();
}

QString GstPageModel::resultsText() const { return ReportFormat::resultCount(shownLines_); }

void GstPageModel::refresh() {
    if (!services_) {
        emit changed();
        return;
    }
    const std::string& locale = services_->localeId();
    summary_ = ReportEngine(services_->store(), locale).gstSummary(period_);
    const auto money = [&](double amount) { return ReportFormat::gstMoney(amount, locale); };

    std::vector<QVariantMap> checks;
    const auto counted = [&](const char* title, int count) {
        checks.push_back({{"title", QString::fromLatin1(title)},
                          {"badge", count == 0 ? QStringLiteral("Done") : QStringLiteral("%1 to review").arg(count)},
                          {"state", count == 0 ? QStringLiteral("done") : QStringLiteral("warn")},
                          {"opens", count > 0}});
    };
    counted("Uncategorised transactions", summary_.uncategorised);
    counted("Expenses with GST but no receipt", summary_.missingReceipts);
    counted("Expenses not yet reviewed", summary_.needsReview);
    for (const char* title : {"Bank accounts reconciled", "Prior-period adjustments"})
        checks.push_back({{"title", QString::fromLatin1(title)},
                          {"badge", QStringLiteral("Not tracked yet")},
                          {"state", QStringLiteral("untracked")},
                          {"opens", false}});
    checkRows_.setRows(std::move(checks));

    const double net = summary_.net();
    basRows_.setRows({
        {{"label", "G1"}, {"meaning", "Total sales"}, {"value", money(summary_.g1)}},
        {{"label", "1A"}, {"meaning", "GST on sales"}, {"value", money(summary_.gstOnSales)}},
        {{"label", "1B"}, {"meaning", "GST on purchases"}, {"value", money(summary_.gstOnPurchases)}},
        {{"label", "Net"},
         {"meaning",
          net >= 0 ? QStringLiteral("GST payable (1A \u2212 1B)") : QStringLiteral("GST refundable (1A \u2212 1B)")},
         {"value", money(net)}},
    });

    const DateFormatter day = DateFormatter::skeleton("dMMM", locale, services_->calendar().timeZoneId());
    std::vector<QVariantMap> shown;
    for (const GSTLine& line : summary_.lines) {
        const bool passes = filter_ == GstFilter::all ||
                            (filter_ == GstFilter::sales && line.kind == GSTLine::Kind::sale) ||
                            (filter_ == GstFilter::purchases && line.kind == GSTLine::Kind::purchase) ||
                            (filter_ == GstFilter::needsAttention && line.needsAttention.has_value());
        if (!passes) continue;
        const QString title = toQString(line.title);
        if (!search_.isEmpty() && !title.contains(search_, Qt::CaseInsensitive)) continue;
        shown.push_back(
            {{"lineId", QString::fromStdString(line.id.text())},
             {"day", QString::fromStdString(day.format(line.date))},
             {"title", title},
             {"source", QString::fromStdString(line.source)},
             {"type", line.kind == GSTLine::Kind::purchase ? QStringLiteral("Purchase") : QStringLiteral("Sale")},
             {"amount", money(line.amount)},
             {"gst", money(line.gst)},
             {"status", line.needsAttention ? QString::fromStdString(*line.needsAttention) : QStringLiteral("OK")},
             {"attention", line.needsAttention.has_value()}});
    }
    shownLines_ = int(shown.size());
    lineRows_.setRows(std::move(shown));

    const Business& business = services_->store().currentBusiness();
    const QString abn =
        business.abn && !business.abn->empty() ? QString::fromStdString(*business.abn) : QStringLiteral("Not set");
    settingRows_.setRows({
        {{"label", "ABN"}, {"value", abn}},
        {{"label", "GST rate"}, {"value", QStringLiteral("%1%").arg(std::lround(services_->store().billRate() * 100))}},
        {{"label", "Reporting basis"}, {"value", "Accrual (estimate)"}},
        {{"label", "Filing frequency"}, {"value", "Quarterly"}},
        {{"label", "Tax codes"},
         {"value", "GST and No GST. GST-free, input-taxed, imports and mixed-use are not supported yet."}},
    });
    emit changed();
}

std::string GstPageModel::basCsv() const {
    std::string text = "Period," + periodLabel().toStdString() + "\n";
    text += "G1 Total sales," + ReportFormat::basNumber(summary_.g1) + "\n";
    text += "1A GST on sales," + ReportFormat::basNumber(summary_.gstOnSales) + "\n";
    text += "1B GST on purchases," + ReportFormat::basNumber(summary_.gstOnPurchases) + "\n";
    text += "Net GST," + ReportFormat::basNumber(summary_.net()) + "\n";
    return text;
}

QString GstPageModel::basFileName() const { return QStringLiteral("BAS ") + periodLabel() + QStringLiteral(".csv"); }

void GstPageModel::exportBas() {
    if (!services_) return;
    services_->files().chooseSaveFile(this, {FileKind::exports, QStringLiteral("Export BAS summary"), {}, {}},
                                      basFileName(), [this](const QUrl& file) { writeBas(file); });
}

void GstPageModel::writeBas(const QUrl& file) {
    error_ = ReportOutput::write(file, basCsv());
    emit changed();
}

void GstPageModel::dismissError() {
    if (error_.isEmpty()) return;
    error_.clear();
    emit changed();
}

}  // namespace vorstel
