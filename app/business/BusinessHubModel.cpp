#include "business/BusinessHubModel.h"

#include "business/BusinessProfileModel.h"
#include "platform/AtomicFile.h"
#include "shell/DesktopSession.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QVariantMap>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vorstel {

namespace {

QVariantMap hubRow(const char* title, const char* symbol, const char* opens, const QString& badge = {}) {
    return QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                       {QStringLiteral("symbol"), QString::fromUtf8(symbol)},
                       {QStringLiteral("opens"), QString::fromUtf8(opens)},
                       {QStringLiteral("badge"), badge}};
}

// A new private folder beside `target`, for a file to be written whole before it takes its name.
std::optional<std::filesystem::path> stagingFolderBeside(const std::filesystem::path& target) {
    std::string pattern = (target.parent_path() / ".vorstel-export-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

}  // namespace

BusinessHubModel::BusinessHubModel(QObject* parent)
    : BusinessScreenModel(
          {std::string(kNameKey), std::string(kEmailKey), std::string(AccountingStore::kSelectedCountryKey)}, parent) {}

BusinessHubModel::BusinessHubModel(ScreenServices& services, QObject* parent) : BusinessHubModel(parent) {
    setServices(&services);
}

QString BusinessHubModel::title() const {
    return personalMode() ? QStringLiteral("Personal") : QStringLiteral("Business");
}

QString BusinessHubModel::subtitle() const {
    return personalMode() ? QStringLiteral("Manage, understand and track your personal finances.")
                          : QStringLiteral("Manage, understand and grow your business.");
}

QString BusinessHubModel::ownSection() const {
    return personalMode() ? QStringLiteral("PERSONAL") : QStringLiteral("YOUR BUSINESS");
}

QVariantList BusinessHubModel::understandRows() const {
    const bool personal = personalMode();
    QVariantList rows;
    if (!personal) rows << hubRow("Financials", "chart.pie.fill", "Financials");
    rows << hubRow("Reports", "chart.bar.fill", "Reports")
         << hubRow(personal ? "Deductions & Tax" : "Tax", "doc.text.fill", "Tax summary")
         << hubRow("Insights", "sparkles", "Insights");
    return rows;
}

QVariantList BusinessHubModel::ownRows() const {
    const bool personal = personalMode();
    return {
        hubRow(personal ? "Profile" : "Business", personal ? "person.crop.circle.fill" : "storefront.fill", "profile"),
        hubRow("Categories", "tag.fill", "Categories"),
        hubRow(personal ? "Country & Currency" : "Country & Tax", "globe", "country", countryTaxLabel()),
        hubRow("Preferences", "gearshape.fill", "Preferences")};
}

QString BusinessHubModel::countryTaxLabel() const {
    const QString country = text(AccountingStore::kSelectedCountryKey, "Australia");
    const bool personal = personalMode();
    const struct {
        const char* country;
        const char* business;
        const char* personal;
    } known[] = {{"Australia", "Australia \u00B7 GST", "Australia \u00B7 AUD ($)"},
                 {"Nepal", "Nepal \u00B7 PAN / VAT", "Nepal \u00B7 NPR (Rs)"},
                 {"United Kingdom", "UK \u00B7 VAT", "UK \u00B7 GBP (\u00A3)"},
                 {"United States", "US \u00B7 Sales Tax", "US \u00B7 USD ($)"}};
    for (const auto& row : known)
        if (country == QString::fromUtf8(row.country)) return QString::fromUtf8(personal ? row.personal : row.business);
    if (!personal || !services()) return country;
    return country + QStringLiteral(" \u00B7 ") + QString::fromStdString(services()->store().currencyCode());
}

QString BusinessHubModel::displayName() const {
    const AuthService* auth = services() ? services()->auth() : nullptr;
    if (auth && auth->currentUser() && auth->currentUser()->name && !auth->currentUser()->name->empty())
        return QString::fromStdString(*auth->currentUser()->name);
    const QString name = text(kNameKey);
    if (!name.isEmpty()) return name;
    return personalMode() ? QStringLiteral("My Wallet") : QStringLiteral("My Business");
}

QString BusinessHubModel::displayEmail() const {
    const AuthService* auth = services() ? services()->auth() : nullptr;
    if (auth && auth->currentUser() && !auth->currentUser()->email.empty())
        return QString::fromStdString(auth->currentUser()->email);
    const QString email = text(kEmailKey);
    if (!email.isEmpty()) return email;
    return QString::fromUtf8(kPlaceholderEmail.data(), qsizetype(kPlaceholderEmail.size()));
}

bool BusinessHubModel::linked() const {
    const AuthService* auth = services() ? services()->auth() : nullptr;
    return auth && auth->currentUser() && auth->currentUser()->cloudUserId.has_value();
}

QString BusinessHubModel::badgeText() const {
    if (services() && services()->store().isSyncing()) return QStringLiteral("Syncing...");
    if (!linked()) return QStringLiteral("On device");
    if (!services()->store().lastSyncedAt()) return QStringLiteral("Not backed up");
    return QStringLiteral("Synced");
}

QString BusinessHubModel::badgeSymbol() const {
    const QString badge = badgeText();
    if (badge == QLatin1String("Syncing...")) return QStringLiteral("arrow.triangle.2.circlepath");
    if (badge == QLatin1String("On device")) return QStringLiteral("desktopcomputer");
    if (badge == QLatin1String("Not backed up")) return QStringLiteral("exclamationmark.circle.fill");
    return QStringLiteral("checkmark.circle.fill");
}

QString BusinessHubModel::badgeTint() const {
    const QString badge = badgeText();
    if (badge == QLatin1String("On device")) return QStringLiteral("#8E8E93");
    if (badge == QLatin1String("Not backed up")) return QStringLiteral("#FF9500");
    return QStringLiteral("#000000");
}

QStringList BusinessHubModel::backupButtons() const {
    QStringList buttons;
    if (linked()) buttons << QStringLiteral("Sync with Cloud Now") << QStringLiteral("Restore from Cloud");
    buttons << QStringLiteral("Import .vorstel Ledger Backup") << QStringLiteral("Export .vorstel Ledger Backup")
            << QStringLiteral("Cancel");
    return buttons;
}

QString BusinessHubModel::restoreMessage() const {
    DesktopSession* const desk = session();
    const QString folder = desk && desk->archive()
                               ? QDir::toNativeSeparators(QString::fromStdString(desk->archive()->directory().string()))
                               : QStringLiteral("the backups folder");
    return QStringLiteral(
               "Restoring from the cloud will replace your current local transactions and ledger with the latest "
               "backup. A safety copy of your current data is kept in ") +
           folder + QStringLiteral(".");
}

QString BusinessHubModel::logOutMessage() const {
    return QString::fromUtf8(BusinessProfileModel::kLogOutMessage.data(),
                             qsizetype(BusinessProfileModel::kLogOutMessage.size()));
}

std::pair<QString, QString> BusinessHubModel::syncAlert(const AccountingStore::CloudSyncStatus& status) {
    using Kind = AccountingStore::CloudSyncStatus::Kind;
    switch (status.kind) {
        case Kind::success:
            return {QStringLiteral("Cloud Sync Complete"),
                    QStringLiteral("Your ledger has been securely backed up to the cloud.")};
        case Kind::unauthenticated:
            return {QStringLiteral("Not Signed In"), QStringLiteral("Please sign in with your cloud account to sync.")};
        case Kind::keyMismatch:
            return {QStringLiteral("Encryption Key Mismatch"),
                    QStringLiteral("The cloud backup was encrypted by a different computer or key. To protect your "
                                   "data, it was not overwritten.")};
        case Kind::keyMissing:
            return {QStringLiteral("Encryption Key Not Ready"),
                    QStringLiteral("This computer doesn't have the sync key for these books. Cloud copies open only "
                                   "on the computer that made them.")};
        case Kind::failed: break;
    }
    return {QStringLiteral("Sync Failed"), QString::fromStdString(status.message)};
}

void BusinessHubModel::syncNow() {
    if (!services() || syncRunning_) return;
    syncRunning_ = true;
    emit busyChanged();
    QPointer<BusinessHubModel> self(this);
    services()->store().syncWithCloud([self](AccountingStore::CloudSyncStatus status) {
        if (self) self->syncFinished(status);
    });
}

void BusinessHubModel::syncFinished(const AccountingStore::CloudSyncStatus& status) {
    if (syncRunning_) {
        syncRunning_ = false;
        emit busyChanged();
    }
    auto [title, message] = syncAlert(status);
    showAlert(std::move(title), std::move(message));
}

void BusinessHubModel::restoreFromCloud() {
    const AuthService* auth = services() ? services()->auth() : nullptr;
    if (!auth || !auth->currentUser() || !auth->currentBusiness()) return;
    QPointer<BusinessHubModel> self(this);
    services()->store().restoreFromCloud(auth->currentBusiness()->id, auth->currentUser()->id, [self](bool restored) {
        if (!self) return;
        if (restored)
            self->showAlert(QStringLiteral("Restore Succeeded"),
                            QStringLiteral("Your books were restored from the latest cloud backup."));
        else
            self->showAlert(QStringLiteral("Restore Failed"),
                            QStringLiteral("The cloud backup could not be restored. Your books are as they were."));
    });
}

void BusinessHubModel::importBackup() {
    if (!services()) return;
    FileRequest request;
    request.kind = FileKind::backups;
    request.title = QStringLiteral("Import a Vorstel backup");
    request.nameFilters = {QStringLiteral("Vorstel backup (*.vorstel)")};
    services()->files().chooseFile(this, request,
                                   [this](const QUrl& file) { emit backupFileChosen(file.toLocalFile()); });
}

void BusinessHubModel::exportBackup() {
    if (!services() || exporting_) return;
    const AccountingStore& store = services()->store();
    FileRequest request;
    request.kind = FileKind::backups;
    request.title = QStringLiteral("Export a Vorstel backup");
    request.nameFilters = {QStringLiteral("Vorstel backup (*.vorstel)")};
    request.startFolder = QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const std::string name =
        CloudSyncService::backupFileName(text(kNameKey).toStdString(), store.clock().now(), store.calendar(), false);
    services()->files().chooseSaveFile(this, request, QString::fromStdString(name),
                                       [this](const QUrl& file) { exportTo(file); });
}

void BusinessHubModel::exportTo(const QUrl& file) {
    const QString shown = QDir::toNativeSeparators(file.toLocalFile());
    const auto failed = [this, shown](const QString& reason) {
        showAlert(QStringLiteral("Export Failed"),
                  QStringLiteral("Couldn't save ") + shown + QStringLiteral(": ") + reason);
    };
    DesktopSession* const desk = session();
    if (!desk || !desk->backupWork()) return failed(QStringLiteral("books kept in memory have no backup files."));
    const std::filesystem::path target = file.toLocalFile().toStdString();
    // Written whole in a private folder beside the chosen file first, so no other file there is
    // touched and the chosen name appears only once the backup is complete.
    const std::optional<std::filesystem::path> staging = stagingFolderBeside(target);
    if (!staging) return failed(QString::fromLocal8Bit(std::strerror(errno)));
    CloudSyncService::ExportOptions options;
    options.businessName = text(kNameKey).toStdString();
    options.folder = *staging;
    exporting_ = true;
    emit busyChanged();
    QPointer<BusinessHubModel> self(this);
    desk->backupWork()->exportBooks(
        services()->store(), options,
        [self, target, staging = *staging, shown](CloudSyncService::ExportOutcome outcome) {
            std::error_code ignored;
            const auto cleanUp = [&] { std::filesystem::remove_all(staging, ignored); };
            if (!self) return cleanUp();
            self->exporting_ = false;
            emit self->busyChanged();
            if (!outcome.file) {
                cleanUp();
                return self->showAlert(
                    QStringLiteral("Export Failed"),
                    QStringLiteral("Couldn't save ") + shown + QStringLiteral(": ") +
                        QString::fromStdString(outcome.failure.value_or("the backup was not written.")));
            }
            auto moved = moveFileIntoPlace(*outcome.file, target);
            cleanUp();
            if (!moved.ok())
                return self->showAlert(QStringLiteral("Export Failed"),
                                       QStringLiteral("Couldn't save ") + shown + QStringLiteral(": ") +
                                           QString::fromStdString(moved.error().message));
            QString message = QStringLiteral("Your backup was saved to ") + shown + QStringLiteral(".");
            if (!outcome.leftOutReceipts.empty())
                message +=
                    QStringLiteral(" %1 receipt files were too large to include.").arg(outcome.leftOutReceipts.size());
            self->showAlert(QStringLiteral("Backup Exported"), message);
        });
}

void BusinessHubModel::logOut() {
    DesktopSession* const desk = session();
    if (!desk) return;
    QPointer<BusinessHubModel> self(this);
    desk->auth().logOut(desk->workspaceBooks(), [self, desk](AuthService::LogOutOutcome outcome) {
        if (!self || outcome == AuthService::LogOutOutcome::ended) return;
        self->showAlert(QStringLiteral("Log out"), BusinessProfileModel::logOutRefusal(*desk, outcome));
    });
}

void BusinessHubModel::closeAlert() { showAlert({}, {}); }

void BusinessHubModel::showAlert(QString title, QString message) {
    alertTitle_ = std::move(title);
    alertMessage_ = std::move(message);
    emit alertChanged();
}

}  // namespace vorstel

#include "moc_BusinessHubModel.cpp"
