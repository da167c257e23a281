/*
 * Keeps the choices made for one report and derives everything the page shows from them. A setter
 * ignores a value equal to the one it holds, otherwise stores it and ends in refresh(), which
 * works out the date range, grouping and accounts, fetches the figures, builds the sentence and
 * the table, and then emits one changed(). What was asked for (group_, ledgerAccount_) is kept
 * apart from what is in force (groupName_, acctId_), so a fallback never overwrites a choice.
 * Exports and prints work on copies of the figures on one shared queue and report back through
 * error_ and the busy flags.
 */
#include "reports/ReportPageModel.h"

#include "controls/QtDate.h"
#include "kit/Money.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFormat.h"
#include "store/settings/SettingsOperations.h"

#include <QFileInfo>
#include <QPointer>
#include <QPrinter>

#include <algorithm>

namespace vorstel {
namespace {

// Decodes by the view's own length, so the view need not end in a null character.
QString text(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

// Strips spaces and tabs only, unlike QString::trimmed(), which also takes line breaks. For a name
// of three spaces `from` runs to 3 and meets `to`, so the result is empty, which save() refuses.
std::string trimmedName(const QString& name) {
    qsizetype from = 0;
    qsizetype to = name.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(name[from])) ++from;
    while (to > from && blank(name[to - 1])) --to;
    return name.mid(from, to - from).toStdString();
}

QVariantMap figure(const QString& shown, bool clickable, int width, bool change = false) {
    return {{"text", shown}, {"clickable", clickable}, {"width", width}, {"change", change}};
}

}  // namespace

ReportPageModel::ReportPageModel(ScreenServices& services, ShellModel* shell, ReportKind kind,
                                 const std::optional<SavedReport>& saved, QObject* parent)
    : QObject(parent),
      services_(services),
      shell_(shell),
      kind_(kind),
      drill_(services, shell),
      work_(*this, exportWork()) {
    // Both custom days start as today, so a page switched to custom dates opens on a one-day range
    // until a day is picked.
    const Date now = services_.clock().now();
    customStart_ = now;
    customEnd_ = now;
    // Saved ids are taken over unchecked; refresh() below settles a grouping or ledger account
    // that is not on offer. Fields the saved report left out become today or an empty text.
    if (saved) {
        period_ = saved->period;
        customStart_ = saved->customStart.value_or(now);
        customEnd_ = saved->customEnd.value_or(now);
        compare_ = saved->compare;
        account_ = saved->account;
        group_ = saved->group.value_or("");
        ledgerAccount_ = saved->ledgerAccount.value_or("");
    }
    connect(&services_.bridge(), &StoreBridge::changed, this, &ReportPageModel::refresh);
    if (shell_) {
        // The panel closed from the shell (Escape, its button, another page): forget the figure.
        connect(shell_, &ShellModel::overlaysChanged, this, [this] {
            // A page with no figure open ignores the signal. closeDrill() clears drill_ before it
            // tells the shell, so this handler has nothing left to do then.
            if (shell_ && shell_->drill().isEmpty() && drill_.active()) drill_.show(std::nullopt);
        });
    }
    refresh();
}

QString ReportPageModel::kindTitle() const { return text(rawValue(kind_)); }

// ---- Choices ------------------------------------------------------------------------------------

QStringList ReportPageModel::ledgerOptions() const {
    // The ids here and the names in ledgerTitles() come from the same engine call, so entry n of
    // one belongs to entry n of the other. A filter or sort added to one list must go into both.
    QStringList ids;
    for (const AccountName& a : ReportEngine(services_.store(), services_.localeId()).ledgerAccountChoices())
        ids << QString::fromStdString(a.id);
    return ids;
}

QStringList ReportPageModel::ledgerTitles() const {
    QStringList titles;
    for (const AccountName& a : ReportEngine(services_.store(), services_.localeId()).ledgerAccountChoices())
        titles << QString::fromStdString(a.id + " " + a.name);
    return titles;
}

void ReportPageModel::setLedgerAccount(const QString& id) {
    // Compared with the remembered choice, not with acctId_: after a fallback, picking the account
    // already on show still records it. setGroup() works the same way.
    if (id.toStdString() == ledgerAccount_) return;
    ledgerAccount_ = id.toStdString();
    choicesChanged();
}

QStringList ReportPageModel::groupOptions() const {
    QStringList options;
    for (const std::string& g : groupings(kind_)) options << QString::fromStdString(g);
    return options;
}

QStringList ReportPageModel::groupTitles() const {
    QStringList titles;
    // Only the label is lowered, "Month" to "By month"; setGroup() needs the text from
    // groupOptions() unchanged, since refresh() matches it exactly.
    for (const QString& g : groupOptions()) titles << QStringLiteral("By ") + g.toLower();
    return titles;
}

void ReportPageModel::setGroup(const QString& group) {
    if (group.toStdString() == group_) return;
    group_ = group.toStdString();
    choicesChanged();
}

QStringList ReportPageModel::periodOptions() const {
    QStringList options;
    for (const auto& c : allCases<ReportPeriod>()) options << text(c.raw);
    return options;
}

QString ReportPageModel::periodText() const { return text(rawValue(period_)); }

void ReportPageModel::setPeriod(const QString& period) {
    const auto chosen = enumFromRaw<ReportPeriod>(period.toStdString());
    // The texts offered by periodOptions() are the enum's raw values, so they convert back here; a
    // text that matches no case leaves the page as it was.
    if (!chosen || *chosen == period_) return;
    period_ = *chosen;
    choicesChanged();
}

QDateTime ReportPageModel::customStart() const { return toDateTime(customStart_); }
QDateTime ReportPageModel::customEnd() const { return toDateTime(customEnd_); }
void ReportPageModel::setCustomStart(const QDateTime& day) { setCustomDates(toDate(day), customEnd_); }
void ReportPageModel::setCustomEnd(const QDateTime& day) { setCustomDates(customStart_, toDate(day)); }

void ReportPageModel::setCustomDates(Date start, Date end) {
    if (start == customStart_ && end == customEnd_) return;
    // The end is stored as picked, even before the start, and only refresh() raises it. With an
    // end on the 10th, moving the start to the 20th reports the 20th alone, and moving it back to
    // the 5th brings back the 5th to the 10th.
    customStart_ = start;
    customEnd_ = end;
    refresh();  // the drill panel stays open
}

QStringList ReportPageModel::compareOptions() const {
    QStringList options;
    for (const auto& c : allCases<ReportCompare>()) options << text(c.raw);
    return options;
}

QStringList ReportPageModel::compareTitles() const {
    // Matched by position with compareOptions(), so a new or reordered ReportCompare case needs
    // its title in the same place here.
    return {QStringLiteral("Compare"), QStringLiteral("Previous period"), QStringLiteral("Previous year")};
}

QString ReportPageModel::compareText() const { return text(rawValue(compare_)); }

void ReportPageModel::setCompare(const QString& compare) {
    const auto chosen = enumFromRaw<ReportCompare>(compare.toStdString());
    if (!chosen || *chosen == compare_) return;
    compare_ = *chosen;
    choicesChanged();
}

QString ReportPageModel::accountLabel() const {
    return accountName_ ? QStringLiteral("Account: ") + QString::fromStdString(*accountName_)
                        : QStringLiteral("Account");
}

QStringList ReportPageModel::accountOptions() const {
    // The empty id stands beside "All accounts" in accountTitles(), and setAccount() turns it into
    // no filter.
    QStringList ids{QString()};
    for (const AccountName& a : ReportEngine(services_.store(), services_.localeId()).profitAndLossAccounts())
        ids << QString::fromStdString(a.id);
    return ids;
}

QStringList ReportPageModel::accountTitles() const {
    QStringList titles{QStringLiteral("All accounts")};
    for (const AccountName& a : ReportEngine(services_.store(), services_.localeId()).profitAndLossAccounts())
        titles << QString::fromStdString(a.name);
    return titles;
}

void ReportPageModel::setAccount(const QString& id) {
    std::optional<std::string> chosen;
    if (!id.isEmpty()) chosen = id.toStdString();
    if (chosen == account_) return;
    account_ = chosen;
    choicesChanged();
}

void ReportPageModel::changeDates() { setPeriod(text(rawValue(ReportPeriod::financialYear))); }

void ReportPageModel::addTransaction() {
    if (shell_) shell_->setAddingTx(true);
}

void ReportPageModel::choicesChanged() {
    // The open panel lists the lines behind a figure of the old choices, so it goes before the
    // figures are replaced.
    closeDrill();
    refresh();
}

void ReportPageModel::closeDrill() {
    // Without a figure of its own open, the page leaves the shell's drill alone.
    if (!drill_.active()) return;
    drill_.show(std::nullopt);
    if (shell_) shell_->setDrill({});
}

// ---- The report ---------------------------------------------------------------------------------

void ReportPageModel::refresh() {
    // Also runs after every store change, so each derived field is set or cleared again here; one
    // that was skipped would keep its value from the previous books or choices.
    const Calendar& calendar = services_.calendar();
    // Read once, so the period and the report's own "now" cannot fall on different days around
    // midnight.
    const Date now = services_.clock().now();
    const ReportEngine engine(services_.store(), services_.localeId());
    if (period_ == ReportPeriod::custom)
        range_ = ReportRange::make(customStart_, std::max(customStart_, customEnd_), calendar);
    else range_ = periodRange(period_, now, std::nullopt, calendar);

    const auto& offered = groupings(kind_);
    // An unknown group_ falls back in groupName_ only. The fallback is what the page shows and
    // what savedReport() stores.
    if (offered.empty()) groupName_.clear();
    else groupName_ = std::find(offered.begin(), offered.end(), group_) != offered.end() ? group_ : offered.front();

    // The order matters: the report's own range is first and the comparison second, and
    // buildTable() subtracts the second cell from the first.
    std::vector<ReportRange> ranges{range_};
    if (groupName_ != "Month")
        if (auto other = compareRange(compare_, range_, calendar)) ranges.push_back(*other);

    acctId_.clear();
    if (kind_ == ReportKind::accountTransactions) {
        const auto choices = engine.ledgerAccountChoices();
        const bool known =
            std::any_of(choices.begin(), choices.end(), [&](const AccountName& a) { return a.id == ledgerAccount_; });
        // With accounts 1000 and 1100 on offer and 1150 remembered, 1000 is used; with none on
        // offer the id is empty. ledgerAccount_ stays 1150, so that account returns to the report
        // if it is offered again.
        acctId_ = known ? ledgerAccount_ : (choices.empty() ? std::string() : choices.front().id);
    }
    // Looked up again each time, so a renamed account shows its new name in the label and the
    // sentence.
    accountName_.reset();
    if (account_) {
        for (const AccountName& a : engine.profitAndLossAccounts())
            if (a.id == *account_) accountName_ = a.name;
    }

    ReportChoices choices;
    choices.ranges = ranges;
    choices.range = range_;
    choices.group = groupName_.empty() ? std::nullopt : std::optional<std::string>(groupName_);
    choices.account = account_;
    choices.ledgerAccount = acctId_;
    choices.now = now;
    data_ = reportData(kind_, engine, choices);
    // Both builders read data_, and the sentence also reads range_ and accountName_, so they come
    // after all of those. changed() comes last because its listeners read the finished fields
    // through the getters.
    summary_ = buildSummary();
    buildTable();
    emit changed();
}

QString ReportPageModel::buildSummary() const {
    if (!usesDates(kind_)) return QStringLiteral("As at today. Balances are today's, aged from each due date.");
    const Calendar& calendar = services_.calendar();
    const std::string& locale = services_.localeId();
    // Worked out from compare_ rather than read from data_.ranges, which holds no second range
    // when the report is grouped by month.
    const auto other = compareRange(compare_, range_, calendar);
    std::string sentence;
    // A report as at a day gives balances on that day, so only the end of each range is named, not
    // its span.
    if (data_.asAt) {
        sentence = "As at " + reportDayText(range_.end, calendar, locale);
        if (other) sentence += ", compared with " + reportDayText(other->end, calendar, locale);
    } else {
        sentence = range_.summary(calendar, locale);
        if (other) sentence += ", compared with " + other->summary(calendar, locale);
    }
    if (kind_ == ReportKind::profitAndLoss && accountName_) sentence += " \u00b7 " + *accountName_ + " only";
    if (const int left = data_.foreignCurrencyEntriesLeftOut; left > 0)
        sentence += left == 1 ? " 1 entry in another currency is not included."
                              : " " + std::to_string(left) + " entries in other currencies are not included.";
    return QString::fromStdString(sentence);
}

QString ReportPageModel::content() const {
    // Asked first, because books without entries also leave a report without figures, and the page
    // words the two cases differently.
    if (services_.store().journalEntries().empty()) return QStringLiteral("none");
    return data_.hasFigures() ? QStringLiteral("table") : QStringLiteral("nothing");
}

void ReportPageModel::buildTable() {
    const std::string& locale = services_.localeId();
    const std::string sign = services_.store().moneySign();
    const std::vector<std::string> titles = data_.columnTitles(services_.calendar(), locale);
    // Two table shapes: a report with its own columns shows each cell as one column, while any
    // other has one cell per date range, followed by two change columns when there is a range to
    // compare with.
    const bool custom = data_.columns.has_value();
    const bool comparing = !custom && data_.ranges.size() >= 2;
    // Five or more columns get 90 each and fewer get 130, so 4 columns take 520 and 5 take 450.
    const auto customWidth = [](std::size_t count) { return count >= 5 ? 90 : 130; };
    columns_.clear();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Without its own columns the widths go by position: two amounts, the change, the
        // percentage. The cells below repeat 190, 190, 110 and 80, so change both together or
        // figures drift from their headings.
        int width = custom ? customWidth(titles.size()) : (i < 2 ? 190 : (i == 2 ? 110 : 80));
        columns_.push_back(QVariantMap{{"title", QString::fromStdString(titles[i])}, {"width", width}});
    }
    std::vector<QVariantMap> rows;
    rows.reserve(data_.rows.size());
    for (const ReportRow& row : data_.rows) {
        // Indexed by the number of the ReportRowKind case, so the order must follow the enum and a
        // new case needs an entry here.
        static constexpr const char* kinds[] = {"section", "line", "subtotal", "total"};
        QVariantList cells;
        if (row.kind != ReportRowKind::section) {
            // drillCell() applies the same two conditions, so a figure shown as clickable is one
            // it will open; change them together.
            const auto cellFigure = [&](const ReportCell& cell, int width) {
                return figure(ReportFormat::money(cell.value, locale, sign), cell.value != 0 && cell.drill.has_value(),
                              width);
            };
            if (custom) {
                for (const ReportCell& cell : row.cells)
                    cells.push_back(cellFigure(cell, customWidth(row.cells.size())));
            } else if (!row.cells.empty()) {
                cells.push_back(cellFigure(row.cells[0], 190));
                if (comparing && row.cells.size() >= 2) {
                    const double a = row.cells[0].value;
                    const double b = row.cells[1].value;
                    // Differences of doubles leave residue: 0.1 + 0.2 against 0.3 gives about
                    // 5.6e-17, not 0. Rounding first lets equal amounts show as no change. For 120
                    // against 100 the change is 20, and the percentage is worked out from 20 and
                    // 100.
                    const double change = roundMoney(a - b);
                    cells.push_back(cellFigure(row.cells[1], 190));
                    cells.push_back(figure(ReportFormat::money(change, locale, sign), false, 110, true));
                    cells.push_back(figure(ReportFormat::changePercent(change, b), false, 80, true));
                }
            }
        }
        // The keys must match the role names rows_ is built with in the header.
        rows.push_back({{"rowId", QString::fromStdString(row.id)},
                        {"kind", QString::fromLatin1(kinds[int(row.kind)])},
                        {"label", QString::fromStdString(row.label)},
                        {"cells", cells}});
    }
    rows_.setRows(std::move(rows));
}

int ReportPageModel::figuresWidth() const {
    // Adds up the headings, not the cells: 190 + 190 + 110 + 80 = 570 when comparing, 190 with a
    // single range.
    int width = 0;
    for (const QVariant& column : columns_) width += column.toMap().value("width").toInt();
    return width;
}

void ReportPageModel::drillCell(int row, int cell) {
    // The indexes come from the page, so each is checked before use; one out of range does
    // nothing.
    if (row < 0 || row >= int(data_.rows.size())) return;
    const ReportRow& r = data_.rows[row];
    if (cell < 0 || cell >= int(r.cells.size())) return;
    // Only the report's own cells: the change columns come after them and carry no drill.
    if (!data_.columns && cell >= int(data_.ranges.size())) return;
    const ReportCell& c = r.cells[cell];
    if (c.value == 0 || !c.drill) return;
    drill_.show(*c.drill);
    if (shell_) {
        shell_->setSelectedTx({});
        shell_->setDrill(QString::fromStdString(c.drill->id()));
    }
}

// ---- Save, export, print ------------------------------------------------------------------------

void ReportPageModel::setSaveName(const QString& name) {
    // The name field writes back what it is given, and stopping on an equal text keeps the two
    // from signalling each other in turn.
    if (name == saveName_) return;
    saveName_ = name;
    emit saveChanged();
}

void ReportPageModel::openSave() {
    // Set anew at each opening, so a name typed before a cancel does not come back.
    saveName_ = title();
    showSave_ = true;
    emit saveChanged();
}

void ReportPageModel::cancelSave() {
    showSave_ = false;
    emit saveChanged();
}

SavedReport ReportPageModel::savedReport(const std::string& name) const {
    // Stores the grouping and ledger account in force rather than those remembered, so a saved
    // report reopens as it looked. The custom days are stored whatever the period, with the end as
    // picked. Group and ledger account stay unset for kinds that do not use them.
    SavedReport report;
    report.name = name;
    report.kind = std::string(rawValue(kind_));
    report.period = period_;
    report.customStart = customStart_;
    report.customEnd = customEnd_;
    report.compare = compare_;
    report.account = account_;
    if (!groupings(kind_).empty()) report.group = groupName_;
    if (kind_ == ReportKind::accountTransactions) report.ledgerAccount = acctId_;
    return report;
}

bool ReportPageModel::save() {
    const std::string name = trimmedName(saveName_);
    if (name.empty()) return false;
    if (const auto stored = SettingsOperations(services_.store()).saveReport(savedReport(name)); !stored.ok()) {
        // Read-only books: the sheet stays, and says why.
        setError(QStringLiteral("Couldn't save the report: %1").arg(text(description(stored.error()))));
        return false;
    }
    // Closed only after the store accepted the report, so a failure leaves the typed name in place
    // for another try.
    showSave_ = false;
    emit saveChanged();
    return true;
}

ReportTexts ReportPageModel::texts() const {
    // Filled by position in the order of ReportTexts. Several members are strings, so a swapped
    // pair would still compile.
    return {services_.store().currentBusiness().name, summary_.toStdString(), services_.calendar(),
            services_.localeId(), services_.store().moneySign()};
}

void ReportPageModel::exportPdf() {
    // Only the place is asked for here; the figures are copied when the answer reaches
    // writeExport().
    services_.files().chooseSaveFile(this, {FileKind::exports, QStringLiteral("Export PDF"), {}, {}},
                                     title() + QStringLiteral(".pdf"),
                                     [this](const QUrl& file) { writeExport(file, true); });
}

void ReportPageModel::exportCsv() {
    services_.files().chooseSaveFile(this, {FileKind::exports, QStringLiteral("Export CSV"), {}, {}},
                                     title() + QStringLiteral(".csv"),
                                     [this](const QUrl& file) { writeExport(file, false); });
}

SerialQueue& ReportPageModel::exportWork() {
    // Shared by all report pages, so their exports and prints take turns. It is created on first
    // use and never deleted, so no destructor runs on it at exit.
    static SerialQueue* const queue = new SerialQueue("com.vorstel.report-export");
    return *queue;
}

void ReportPageModel::writeExport(const QUrl& file, bool pdf) {
    // A long report is many pages: laid out, painted and written on the worker, from a copy of the
    // figures as they stand now.
    ++exporting_;
    // `exporting` and `printing` have errorChanged as their notify signal too, so it is emitted
    // when a job starts, though no error has changed.
    emit errorChanged();
    // The job captures copies and not the page, so a refresh() that replaces data_ meanwhile
    // cannot alter the file being written.
    work_.run(
        [data = data_, texts = texts(), file, pdf]() -> QString {
            std::string bytes;
            if (pdf) {
                bytes = ReportOutput::pdf(data, texts);
                if (bytes.empty())
                    return QStringLiteral("Couldn't save the file: %1 has more columns than a page holds.")
                        .arg(QFileInfo(file.toLocalFile()).fileName());
            } else {
                bytes = ReportOutput::csv(data, texts);
            }
            return ReportOutput::write(file, bytes);
        },
        [this](const QString& error) {
            // A count rather than a flag: with two exports queued it goes 2, 1, 0 and `exporting`
            // stays true until the second is done. The outcome is stored directly, not through
            // setError(), because the signal is due even when the text is the same; a success
            // clears an older error.
            --exporting_;
            error_ = error;
            emit errorChanged();
        });
}

void ReportPageModel::print() {
    if (asking_ || printing_) return;
    // Set before the call, because a replaced print dialog answers inside choosePrinter(). Set
    // afterwards, it would undo the reset below and block every later print.
    asking_ = true;
    // The answer may come long after this returns, and the page may be gone by then, so it is held
    // by a QPointer and tested first.
    ReportOutput::choosePrinter(title(), [self = QPointer(this)](std::shared_ptr<QPrinter> printer, QString refusal) {
        if (!self) return;
        self->asking_ = false;
        // After a cancel the refusal is empty, so this also clears an error left from before.
        if (!printer) return self->setError(refusal);
        // Many pages are laid out and painted, and the printer takes them: all on the worker.
        self->printing_ = true;
        emit self->errorChanged();
        // The job shares ownership of the printer, which must outlive the dialog until the last
        // page is painted.
        self->work_.run(
            [printer, data = self->data_, texts = self->texts()] { return ReportOutput::print(*printer, data, texts); },
            [self](const QString& error) {
                self->printing_ = false;
                self->error_ = error;
                emit self->errorChanged();
            });
    });
}

void ReportPageModel::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

void ReportPageModel::dismissError() { setError({}); }

}  // namespace vorstel

#include "moc_ReportPageModel.cpp"
