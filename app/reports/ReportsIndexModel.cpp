/*
 * Builds the two row lists of the reports index and swaps report pages in and out over it. Both
 * setters end in start(), which subscribes to the shell's coordinator once services and shell are
 * both set, so either may come first. A store change rebuilds both lists, while a search rebuilds
 * only the kinds. A chosen kind, a saved report and an outside request all end in open(), the one
 * place that makes a page.
 */
#include "reports/ReportsIndexModel.h"

#include "engines/TaxEngine.h"
#include "reports/ReportKind.h"
#include "store/settings/SettingsOperations.h"

#include <QQmlEngine>

namespace vorstel {

ReportsIndexModel::ReportsIndexModel(QObject* parent) : QObject(parent) { rebuildKinds(); }

ReportsIndexModel::ReportsIndexModel(ScreenServices& services, ShellModel* shell, QObject* parent) : QObject(parent) {
    rebuildKinds();
    setShell(shell);
    setServices(&services);
}

// The coordinator may outlive this model, so the subscription is ended here. shell_ is a QPointer
// and reads null if the shell was destroyed first.
ReportsIndexModel::~ReportsIndexModel() {
    if (requestToken_ && shell_) shell_->coordinator().unsubscribe(requestToken_);
}

void ReportsIndexModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Without this, a store that is no longer shown would go on rebuilding the rows.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_)
        storeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, [this] {
            rebuildKinds();
            rebuildSaved();
        });
    // The kinds depend on the services too, since the country of the current business decides the
    // tax wording.
    rebuildKinds();
    emit servicesChanged();
    start();
}

void ReportsIndexModel::setShell(ShellModel* shell) {
    if (shell == shell_) return;
    // Must run before shell_ is replaced, because the token belongs to the old shell's
    // coordinator. Setting it to 0 then lets start() subscribe to the new one.
    if (requestToken_ && shell_) shell_->coordinator().unsubscribe(requestToken_);
    requestToken_ = 0;
    shell_ = shell;
    emit servicesChanged();
    start();
}

void ReportsIndexModel::start() {
    rebuildSaved();
    // A nonzero token means already subscribed, so changing only the services keeps the one
    // subscription.
    if (!services_ || !shell_ || requestToken_) return;
    // Called at once with what is waiting, then on every change.
    QPointer<ReportsIndexModel> self(this);
    // The first call can come before subscribe() returns, while requestToken_ is still 0, so
    // takeRequest() must not rely on the token.
    requestToken_ = shell_->coordinator().subscribe([self](AppIntentCoordinator::Request changed) {
        if (self && changed == AppIntentCoordinator::Request::requestedReport) self->takeRequest();
    });
}

void ReportsIndexModel::takeRequest() {
    if (!services_ || !shell_) return;
    const auto& request = shell_->coordinator().requestedReport();
    if (!request) return;
    const auto kind = enumFromRaw<ReportKind>(request->kind);
    if (!kind) return;  // left waiting
    // Copied so that the page is built from a value of its own, whatever happens to the
    // coordinator's request while open() runs its signal handlers.
    const SavedReport report = *request;
    open(*kind, report);
    shell_->coordinator().setRequestedReport(std::nullopt);
}

void ReportsIndexModel::setSearch(const QString& search) {
    if (search == search_) return;
    search_ = search;
    rebuildKinds();
    emit kindsChanged();
}

// Walks the groups outside and the kinds inside, so rows of one group stay together and keep the
// order of allCases within it. A group without a match leaves no row at all.
void ReportsIndexModel::rebuildKinds() {
    std::vector<QVariantMap> rows;
    // With no services yet there is no country to read, and the Australian wording stands in until
    // setServices() rebuilds.
    const CountryTaxSystem system = services_ ? TaxEngine::currentSystem(services_->store().currentBusiness().country)
                                              : CountryTaxSystem::australia;
    for (const std::string_view name : groups()) {
        bool first = true;
        for (const auto& c : allCases<ReportKind>()) {
            if (group(c.value) != name) continue;
            const QString title = QString::fromStdString(shownTitle(c.value, system));
            const QString description = QString::fromStdString(shownBlurb(c.value, system));
            if (!search_.isEmpty() && !title.contains(search_, Qt::CaseInsensitive) &&
                !description.contains(search_, Qt::CaseInsensitive))
                continue;
            rows.push_back({{"kind", QString::fromUtf8(c.raw.data(), qsizetype(c.raw.size()))},
                            {"title", title},
                            {"blurb", description},
                            {"group", QString::fromUtf8(name.data(), qsizetype(name.size()))},
                            {"groupStart", first}});
            // Cleared only after a row is added, so groupStart marks the first row that passes the
            // search. If a group's first kind is filtered out and its second matches, the second
            // carries the mark.
            first = false;
        }
    }
    kindRows_.setRows(std::move(rows));
}

// Reads the names back from the rows, relying on rebuildKinds() to mark exactly one row in each
// group that has any.
QStringList ReportsIndexModel::shownGroups() const {
    QStringList names;
    for (const QVariantMap& row : kindRows_.rows())
        if (row.value("groupStart").toBool()) names << row.value("group").toString();
    return names;
}

void ReportsIndexModel::rebuildSaved() {
    std::vector<QVariantMap> rows;
    if (services_) {
        for (const SavedReport& report : services_->store().currentBusiness().savedReports) {
            rows.push_back(
                {{"reportId", QString::fromStdString(report.id.text())},
                 {"name", QString::fromStdString(report.name)},
                 {"detail", QString::fromStdString(report.kind + " \u00b7 " + std::string(rawValue(report.period)))},
                 {"opens", enumFromRaw<ReportKind>(report.kind).has_value()}});
        }
    }
    // Read before the rows are replaced, so that savedChanged goes out only when the list turns
    // empty or stops being empty: going from 0 to 2 reports emits it, 2 to 3 does not.
    const bool had = hasSaved();
    savedRows_.setRows(std::move(rows));
    if (had != hasSaved()) emit savedChanged();
}

bool ReportsIndexModel::hasSaved() const { return savedRows_.count() > 0; }

// Despite its name, the parameter is matched against the raw kind value, not the title shown in
// the row. Text that matches no kind does nothing.
void ReportsIndexModel::openKind(const QString& title) {
    if (const auto kind = enumFromRaw<ReportKind>(title.toStdString())) open(*kind, std::nullopt);
}

// Looks the report up in the store by id, so the page gets its present contents rather than what
// the row was built from. An id that is gone opens nothing.
void ReportsIndexModel::openSaved(const QString& reportId) {
    if (!services_) return;
    for (const SavedReport& report : services_->store().currentBusiness().savedReports) {
        if (QString::fromStdString(report.id.text()) != reportId) continue;
        if (const auto kind = enumFromRaw<ReportKind>(report.kind)) open(*kind, report);
        return;
    }
}

void ReportsIndexModel::removeSaved(const QString& reportId) {
    if (!services_) return;
    for (const SavedReport& report : services_->store().currentBusiness().savedReports) {
        if (QString::fromStdString(report.id.text()) != reportId) continue;
        // Copied because `report` refers into the list that the deletion changes. For the same
        // reason the loop has to end here and not step on.
        const Uuid id = report.id;
        // Refused only while the books are read-only; the row then stays.
        (void)SettingsOperations(services_->store()).deleteSavedReport(id);
        rebuildSaved();
        return;
    }
}

void ReportsIndexModel::open(ReportKind kind, const std::optional<SavedReport>& saved) {
    if (!services_) return;
    // A new page each time: a request or saved report starts from its own choices.
    if (shell_) shell_->setDrill({});
    // Moving page_ into retired_ releases the page retired before it. With A shown, opening B
    // retires A; opening C then schedules A for deletion and retires B.
    retired_ = std::move(page_);
    page_.reset(new ReportPageModel(*services_, shell_, kind, saved));
    // page_ already owns the page, so the QML engine must not collect it as well.
    QQmlEngine::setObjectOwnership(page_.get(), QQmlEngine::CppOwnership);
    emit pageChanged();
}

void ReportsIndexModel::back() {
    if (!page_) return;
    if (shell_) shell_->setDrill({});
    // The move leaves page_ null, which is what makes the view show the index again.
    retired_ = std::move(page_);
    emit pageChanged();
}

}  // namespace vorstel

#include "moc_ReportsIndexModel.cpp"
