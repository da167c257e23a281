/*
 * Presents the sales tax return of one quarter beside the tax owed since the books began, and
 * writes the return to a CSV file. refresh is the hub: it reads the store into summary_, return_
 * and owed_, refills the row models and emits changed, after which the getters format those
 * members. A store change or a new period, filter or search leads back to refresh, while
 * setTabText and prepareBas just emit changed. The country's wording comes from return_, so it
 * follows the last refresh made with services. An export runs from the file chooser through
 * writeBas to a job whose outcome ends up in error_.
 */
#include "reports/GstPageModel.h"

#include "controls/QtText.h"
#include "figures/BookFigures.h"
#include "kit/LocaleFormat.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFormat.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPageModel.h"
#include "reports/ReportRange.h"

#include "engines/TaxEngine.h"
#include "engines/TaxOffice.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace vorstel {
namespace {

// The size is passed because a string_view need not end in a null character.
QString raw(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

QString sentenceStart(std::string text) {
    // std::toupper is undefined for negative values, which a plain char can hold for bytes above
    // 127, hence the cast to unsigned char. Just the first byte changes: "return" becomes
    // "Return", and a name that already starts with a capital stays as it is.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return QString::fromStdString(text);
}

}  // namespace

GstPageModel::GstPageModel(QObject* parent) : QObject(parent), work_(*this, ReportPageModel::exportWork()) {}

// The delegated constructor completes the members first, so setServices and its refresh run on a
// finished object.
GstPageModel::GstPageModel(ScreenServices& services, QObject* parent) : GstPageModel(parent) { setServices(&services); }

void GstPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Without this the page would go on refreshing on changes of the store it was shown before.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_) {
        // The quarter is chosen once, when the page is made: it stays after it ends.
        periods_ = GSTPeriod::recent(8, services_->clock().now(), services_->calendar());
        // period_ starts as the first of the listed periods; if the list is empty it keeps the
        // value it had.
        if (!periods_.empty()) period_ = periods_.front();
        storeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, &GstPageModel::refresh);
    }
    refresh();
}

QStringList GstPageModel::tabs() const {
    QStringList names;
    // The return's tab is named after the country's own return, not by its raw value, so
    // setTabText has to translate that name back.
    for (const auto& c : allCases<GstTab>()) names << (c.value == GstTab::bas ? returnTab() : raw(c.raw));
    return names;
}

QString GstPageModel::returnTab() const { return sentenceStart(return_.returnName); }

// The texts follow three cases: Australia has its own caption, note and history wording, the
// United States its own caption, and the other systems get sentences built around the tax's name.
// The map is built anew at each read, so it changes with the country after a refresh.
QVariantMap GstPageModel::words() const {
    const CountryTaxSystem system = return_.system;
    const QString tax = QString::fromStdString(return_.tax);
    const QString form = QString::fromStdString(return_.returnName);
    const bool australia = system == CountryTaxSystem::australia;
    QString caption, note, history;
    if (australia) {
        caption = QStringLiteral(
            "GST component only, before any other BAS obligations. Estimate from recorded transactions.");
        note = QStringLiteral(
            "Simpler BAS labels. Vorstel does not lodge with the ATO: export this, lodge through your usual channel, "
            "then record the outcome.");
        history = QStringLiteral("Lodged BAS records will appear here once lodgement tracking is added.");
    } else {
        caption = system == CountryTaxSystem::unitedStates
                      ? QStringLiteral(
                            "Sales tax collected only: tax paid on purchases is part of their cost. "
                            "Estimate from recorded transactions.")
                      : tax + QStringLiteral(
                                  " only, before anything else the return asks. Estimate from recorded "
                                  "transactions.");
        const QString authority = raw(taxAuthority(system));
        // A system with no named authority is worded with "your state" so that the sentence still
        // reads whole.
        note = QStringLiteral(
                   "Vorstel does not file with %1: export this, file through your usual channel, then "
                   "record the outcome.")
                   .arg(authority.isEmpty() ? QStringLiteral("your state") : authority);
        history = QStringLiteral("Filed %1 records will appear here once filing tracking is added.").arg(form);
    }
    return {{"title", raw(taxPageTitle(system))},
            {"subtitle", QStringLiteral("See what you owe, fix anything wrong, prepare your %1.").arg(form)},
            {"prepare", QStringLiteral("Prepare %1").arg(form)},
            {"collectedLabel", QString::fromStdString(return_.collectedLabel)},
            {"creditsLabel", QString::fromStdString(return_.paidLabel)},
            {"caption", caption},
            {"checklistHeading", QStringLiteral("Before you prepare your %1").arg(form)},
            {"returnNote", note},
            {"taxColumn", tax},
            {"historyPayable", tax + QStringLiteral(" payable")},
            {"historyNote", history},
            {"historyFiled", australia ? QStringLiteral("Lodged") : QStringLiteral("Filed")}};
}

QString GstPageModel::tabText() const { return tab_ == GstTab::bas ? returnTab() : raw(rawValue(tab_)); }

void GstPageModel::setTabText(const QString& tab) {
    // The return's display name is tried first, since it need not be a raw value of GstTab. Text
    // that matches neither leaves the tab as it is.
    const auto chosen =
        tab == returnTab() ? std::optional<GstTab>(GstTab::bas) : enumFromRaw<GstTab>(tab.toStdString());
    if (!chosen || *chosen == tab_) return;
    tab_ = *chosen;
    // No refresh is needed, as the tab does not affect which rows are built.
    emit changed();
}

void GstPageModel::prepareBas() {
    if (tab_ == GstTab::bas) return;
    tab_ = GstTab::bas;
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
        // A period is found by the same label that periods() hands out, so both must build it from
        // the same calendar and locale. An unknown label changes nothing, and the current period's
        // label returns without a refresh.
        if (QString::fromStdString(p.label(services_->calendar(), services_->localeId())) != label) continue;
        if (p == period_) return;
        period_ = p;
        refresh();
        return;
    }
}

QString GstPageModel::status() const {
    if (!services_) return {};
    // Compared with the clock at each read, so a page left open past the quarter's end can turn to
    // "Period ended" while period_ stays the same.
    return period_.inProgress(services_->clock().now(), services_->calendar()) ? QStringLiteral("In progress")
                                                                               : QStringLiteral("Period ended");
}

QString GstPageModel::due() const {
    if (!services_) return {};
    const auto due = period_.dueDate(services_->calendar(), return_.system);
    // Some periods have no known due date; the system's note then completes the sentence after
    // "Due date".
    if (!due) return QStringLiteral("Due date ") + QString::fromUtf8(dueDateUnknownNote(return_.system).data());
    return QStringLiteral("Due ") +
           QString::fromStdString(reportDayText(*due, services_->calendar(), services_->localeId()));
}

QString GstPageModel::leftOut() const {
    // Counts the entries the summary left out for their currency, so the person knows the totals
    // do not cover them. The text is empty at 0 and has its own singular at 1.
    const int left = summary_.otherCurrencyEntries;
    if (left == 0) return {};
    return left == 1 ? QStringLiteral("1 entry in another currency is not included.")
                     : QStringLiteral("%1 entries in other currencies are not included.").arg(left);
}

QString GstPageModel::collected() const {
    return services_
               ? ReportFormat::gstMoney(summary_.gstOnSales, services_->localeId(), services_->store().moneySign())
               : QString();
}
QString GstPageModel::credits() const {
    return services_
               ? ReportFormat::gstMoney(summary_.gstOnPurchases, services_->localeId(), services_->store().moneySign())
               : QString();
}
QString GstPageModel::netTitle() const { return QString::fromStdString(return_.netTitle()); }
QString GstPageModel::netAmount() const {
    // The amount is shown without its sign; the title beside it comes from netTitle.
    return services_
               ? ReportFormat::gstMoney(std::fabs(return_.net), services_->localeId(), services_->store().moneySign())
               : QString();
}

QString GstPageModel::quarterHeading() const {
    const QString tax = QString::fromStdString(return_.tax);
    return QStringLiteral("The %1 for %2: the %3 on the sales and purchases dated in that quarter.")
        .arg(QString::fromStdString(return_.returnName), periodLabel(),
             return_.system == CountryTaxSystem::unitedStates ? QStringLiteral("sales tax") : tax);
}

QString GstPageModel::owedTitle() const {
    const QString tax = QString::fromStdString(return_.tax);
    // For the United States the title names no tax office. A balance of exactly 0 takes the "owed"
    // wording here and in recordText, as only a negative one counts as a refund.
    if (return_.system == CountryTaxSystem::unitedStates)
        return owed_ < 0 ? QStringLiteral("%1 refund due now").arg(tax) : QStringLiteral("%1 owed now").arg(tax);
    const QString office = QString::fromStdString(taxOfficeInSentence(return_.system));
    return owed_ < 0 ? QStringLiteral("%1 refund due from %2 now").arg(tax, office)
                     : QStringLiteral("%1 owed to %2 now").arg(tax, office);
}

QString GstPageModel::owedAmount() const {
    // The title carries the direction, so the sign is dropped: an owed_ of -50 reads as a refund
    // due with the amount shown as 50.
    return services_ ? ReportFormat::gstMoney(std::fabs(owed_), services_->localeId(), services_->store().moneySign())
                     : QString();
}

QString GstPageModel::owedNote() const {
    const QString tax = QString::fromStdString(return_.tax);
    const QString office = QString::fromStdString(taxOfficeInSentence(return_.system));
    if (return_.system == CountryTaxSystem::unitedStates)
        return QStringLiteral(
            "All the sales tax collected since the books began, every quarter together, less what "
            "has been paid. Safe to spend holds it back.");
    // Both places marked %1 take the tax's name, and %2 takes the office.
    return QStringLiteral(
               "All the %1 collected since the books began, every quarter together, less the %1 on "
               "purchases and what has been paid to %2. Safe to spend holds it back.")
        .arg(tax, office);
}

QString GstPageModel::recordText() const {
    return owed_ < 0 ? QStringLiteral("Record refund") : QStringLiteral("Record payment");
}

bool GstPageModel::canRecord() const {
    return services_ && services_->store().currentBusiness().usageMode != AppUsageMode::personal;
}

void GstPageModel::openCheck(int row) {
    // The order must match the first three checks that refresh builds, since row is an index into
    // that list. The two untracked rows after them, 3 and 4, fail the range test, and a check with
    // a count of 0 has nothing to open.
    const int counts[] = {summary_.uncategorised, summary_.missingReceipts, summary_.needsReview};
    if (row < 0 || row >= 3 || counts[row] == 0) return;
    // All three checks lead to the same filter, so the list shows every line that needs attention,
    // not just those of the row pressed.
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
    // The lines are filtered while refresh builds them, so a new filter needs a full rebuild and
    // not just a signal.
    refresh();
}

void GstPageModel::setSearch(const QString& search) {
    if (search == search_) return;
    search_ = search;
    refresh();
}

QString GstPageModel::resultsText() const { return ReportFormat::resultCount(shownLines_); }

void GstPageModel::refresh() {
    // The signal still goes out, so the page reads its getters again and the amounts, which test
    // services_, turn empty.
    if (!services_) {
        emit changed();
        return;
    }
    const std::string& locale = services_->localeId();
    // The summary covers the chosen period, and the return is built from it, so this order
    // matters. owed_ does not depend on period_ and stays the same when another quarter is picked.
    summary_ = ReportEngine(services_->store(), locale).gstSummary(period_);
    // The country is read at each refresh, so a change to it in the books brings new wording and
    // rows with the next store change.
    const CountryTaxSystem system = TaxEngine::currentSystem(services_->store().currentBusiness().country);
    return_ = TaxReturn::of(summary_, system);
    owed_ = BookFigures(services_->store()).salesTaxOwed();
    const std::string sign = services_->store().moneySign();
    const auto money = [&](double amount) { return ReportFormat::gstMoney(amount, locale, sign); };
    const QString tax = QString::fromStdString(return_.tax);

    std::vector<QVariantMap> checks;
    // A count of 0 gives "Done" and a row that does not open; 3 gives "3 to review" and one that
    // does. openCheck applies the same rule to the same counts, so the two must change together.
    const auto counted = [&](const QString& title, int count) {
        checks.push_back({{"title", title},
                          {"badge", count == 0 ? QStringLiteral("Done") : QStringLiteral("%1 to review").arg(count)},
                          {"state", count == 0 ? QStringLiteral("done") : QStringLiteral("warn")},
                          {"opens", count > 0}});
    };
    counted(QStringLiteral("Uncategorised transactions"), summary_.uncategorised);
    counted(QStringLiteral("Expenses with %1 but no receipt").arg(tax), summary_.missingReceipts);
    counted(QStringLiteral("Expenses not yet reviewed"), summary_.needsReview);
    // These rows have a state of their own, so they appear neither as done nor as waiting for
    // review. They come after the counted checks, which keeps the indexes in openCheck right.
    for (const char* title : {"Bank accounts reconciled", "Prior-period adjustments"})
        checks.push_back({{"title", QString::fromLatin1(title)},
                          {"badge", QStringLiteral("Not tracked yet")},
                          {"state", QStringLiteral("untracked")},
                          {"opens", false}});
    checkRows_.setRows(std::move(checks));

    std::vector<QVariantMap> rows;
    for (const TaxReturnRow& row : return_.rows)
        rows.push_back({{"label", QString::fromStdString(row.label)},
                        {"meaning", QString::fromStdString(row.meaning)},
                        {"value", money(row.value)}});
    basRows_.setRows(std::move(rows));

    // The skeleton names the parts and leaves their order to the locale. The calendar's time zone
    // makes a line fall on the same day here as in the books.
    const DateFormatter day = DateFormatter::skeleton("dMMM", locale, services_->calendar().timeZoneId());
    std::vector<QVariantMap> shown;
    for (const GSTLine& line : summary_.lines) {
        // A line must pass the filter and then the search. With purchases chosen and "fuel" typed,
        // a sale titled "Fuel refund" stops here, while a purchase titled "FUEL" goes through, as
        // the search ignores case.
        const bool passes = filter_ == GstFilter::all ||
                            (filter_ == GstFilter::sales && line.kind == GSTLine::Kind::sale) ||
                            (filter_ == GstFilter::purchases && line.kind == GSTLine::Kind::purchase) ||
                            (filter_ == GstFilter::needsAttention && line.needsAttention.has_value());
        if (!passes) continue;
        const QString title = toQString(line.title);
        // The search looks at titles alone, so an amount or a source typed there finds nothing
        // unless the title holds it too.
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
    // Counted before the move below, after which the vector's size can no longer be relied on.
    shownLines_ = int(shown.size());
    lineRows_.setRows(std::move(shown));

    const Business& business = services_->store().currentBusiness();
    // An identifier that is missing and one that is stored empty both read "Not set".
    const QString abn =
        business.abn && !business.abn->empty() ? QString::fromStdString(*business.abn) : QStringLiteral("Not set");
    const char* codes = "GST and No GST. GST-free, input-taxed, imports and mixed-use are not supported yet.";
    // The GST wording above stands for each system not named in this chain, so a new system needs
    // its own branch if its codes differ.
    if (system == CountryTaxSystem::unitedKingdom)
        codes = "VAT and No VAT. Zero-rated, exempt, reverse-charge and partly exempt supplies are not supported yet.";
    else if (system == CountryTaxSystem::nepal)
        codes = "VAT and No VAT. Exempt and zero-rated supplies are not supported yet.";
    else if (system == CountryTaxSystem::unitedStates)
        codes = "Sales tax and no sales tax. Rates per jurisdiction and exemption certificates are not supported yet.";
    settingRows_.setRows({
        {{"label", raw(businessIdentifierLabel(system))}, {"value", abn}},
        {{"label", tax + QStringLiteral(" rate")},
         {"value",
          QString::fromStdString(TaxEngine::ratePercent(services_->store().billRate(), services_->localeId())) +
              QStringLiteral("%")}},
        {{"label", "Reporting basis"}, {"value", "Accrual (estimate)"}},
        {{"label", "Filing frequency"}, {"value", "Quarterly"}},
        {{"label", "Tax codes"}, {"value", codes}},
    });
    // Sent once at the end, when the members and the row models all belong to the same reading of
    // the store.
    emit changed();
}

std::string GstPageModel::basCsv() const {
    // Fields are joined by bare commas with no quoting, so a title must hold no comma or the value
    // would slip into a third column.
    std::string text = "Period," + periodLabel().toStdString() + "\n";
    for (const TaxReturnRow& row : return_.rows) {
        // The net keeps its short name ("Net GST"); the meanings hold no commas.
        const std::string title = row.label == "Net" ? "Net " + return_.tax : row.label + " " + row.meaning;
        text += title + "," + ReportFormat::basNumber(row.value) + "\n";
    }
    return text;
}

QString GstPageModel::basFileName() const {
    return QString::fromStdString(return_.returnName) + QStringLiteral(" ") + periodLabel() + QStringLiteral(".csv");
}

void GstPageModel::exportBas() {
    // Nothing is marked as exporting yet: that happens in writeBas, once a file has been chosen.
    if (!services_ || exporting_) return;
    services_->files().chooseSaveFile(
        this,
        {FileKind::exports,
         QStringLiteral("Export %1 summary").arg(QString::fromStdString(return_.returnName)),
         {},
         {}},
        basFileName(), [this](const QUrl& file) { writeBas(file); });
}

void GstPageModel::writeBas(const QUrl& file) {
    exporting_ = true;
    error_.clear();
    // Tells the page that the export has begun and the previous error is gone before the job is
    // started.
    emit changed();
    // The CSV text is built here and held by the job together with the file, so picking another
    // quarter while it runs does not alter what is written.
    work_.run([file, csv = basCsv()] { return ReportOutput::write(file, csv); },
              [this](const QString& error) {
                  // Lowered whether or not the write worked; otherwise the guard in exportBas
                  // would refuse every later export. An empty error means there is nothing to
                  // show.
                  exporting_ = false;
                  error_ = error;
                  emit changed();
              });
}

void GstPageModel::dismissError() {
    if (error_.isEmpty()) return;
    error_.clear();
    emit changed();
}

}  // namespace vorstel

#include "moc_GstPageModel.cpp"
