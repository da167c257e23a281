#include "shell/OnboardingModel.h"

#include "kit/LocaleFormat.h"
#include "kit/Log.h"
#include "shell/DesktopSession.h"
#include "store/settings/SettingsOperations.h"

#include <QPointer>

#include <system_error>

namespace vorstel {

OnboardingModel::OnboardingModel(DesktopSession& session, QObject* parent)
    : QObject(parent), session_(session), promises_({"symbol", "text"}) {
    promises_.setRows({
        {{"symbol", "arrow.down.doc"}, {"text", "Share a bank statement. Vorstel reads it for you."}},
        {{"symbol", "percent"}, {"text", "See what to set aside for tax, as you earn."}},
        {{"symbol", "sparkles"}, {"text", "Ask anything about your money in plain words."}},
    });
    const AccountingStore& store = session_.store();
    banner_ = ShellModel::bannerFor(store.isReadOnlyForIntegrity(), store.persistenceError(), store.integrityNotice());
    leftBehind_ = QString::fromStdString(session_.booksDeletion().takeLeftBehind());
}

void OnboardingModel::dismissLeftBehind() {
    if (leftBehind_.isEmpty()) return;
    leftBehind_.clear();
    emit changed();
}

QString OnboardingModel::note() const {
    return QStringLiteral(
        "Start locally keeps your books on this computer only. Encrypted backup, restore and sync can be added "
        "later.");
}

bool OnboardingModel::hasRecords(const AccountingStore& store) {
    return !store.transactions().empty() || !store.invoices().empty() || !store.bills().empty() ||
           !store.people().empty();
}

bool OnboardingModel::booksHaveRecords() const { return hasRecords(session_.store()); }

void OnboardingModel::startLocallyPressed() {
    if (booksHaveRecords()) setExistingBooksShown(true);
    else startLocally();
}

void OnboardingModel::startLocally() {
    // The root shows the first-run sheet over the shell while this is set.
    session_.settings().setBool(kFirstRunPendingKey, true);
    reloadBooks(session_.auth().createLocalWorkspace(AppUsageMode::business));
}

void OnboardingModel::openExistingBooks() {
    setExistingBooksShown(false);
    session_.auth().reopenLocalWorkspace(session_.store().currentBusiness());
    reloadBooks();
}

void OnboardingModel::reloadBooks(std::optional<Business> workspace) {
    // The books are read again on the save queue, behind a change still waiting for its debounced
    // write, while the screen says it is busy. The start screen may be gone by then (the
    // signed-in window replaces it, and its banner shows the books as being opened); the store
    // calls back only while it lives.
    busy_ = true;
    emit changed();
    QPointer<OnboardingModel> self(this);
    AccountingStore& store = session_.store();
    store.loadDataOnWorker([self, &store, workspace = std::move(workspace)](std::optional<std::string> failure) {
        // Empty books were given a placeholder profile (Australia) when the file was made, before
        // there was a workspace; the new workspace's business, with the country the person's
        // locale gave it, is theirs, so its tax and currency are what the books use. A refusal
        // is the store's to report.
        if (!failure && workspace && !hasRecords(store)) (void)SettingsOperations(store).updateBusiness(*workspace);
        if (!self) return;
        self->busy_ = false;
        if (failure) return self->fail(QString::fromStdString(*failure));
        emit self->changed();
    });
}

void OnboardingModel::cancelExistingBooks() { setExistingBooksShown(false); }

void OnboardingModel::createNewWorkspacePressed() {
    setExistingBooksShown(false);
    confirmingNew_ = true;
    emit changed();
}

void OnboardingModel::cancelNew() {
    confirmingNew_ = false;
    emit changed();
}

std::optional<BackupArchive::DatedFile> OnboardingModel::found() const {
    const BackupArchive* archive = session_.archive();
    if (!archive || BackupArchive::hasBooks(session_.store())) return std::nullopt;
    return archive->newest();
}

QString OnboardingModel::dateText(Date date, bool withTime) const {
    return QString::fromStdString(formatDate(date, FormatStyle::mediumStyle, session_.localeId(),
                                             session_.calendar().timeZoneId(),
                                             withTime ? FormatStyle::shortStyle : FormatStyle::none));
}

QString OnboardingModel::restoreTitle() const {
    const auto newest = found();
    return newest ? QStringLiteral("Restore your books from ") + dateText(newest->date, false) : QString();
}

QString OnboardingModel::foundMessage() const {
    const auto newest = found();
    return QStringLiteral("Vorstel found a backup from ") + (newest ? dateText(newest->date, true) : QString()) +
           QStringLiteral(" on this computer. Restoring puts those books back.");
}

void OnboardingModel::restorePressed() {
    if (busy_ || !found()) return;
    confirmingFound_ = true;
    emit changed();
}

void OnboardingModel::cancelFound() {
    confirmingFound_ = false;
    emit changed();
}

void OnboardingModel::restoreFound() {
    confirmingFound_ = false;
    emit changed();
    const auto newest = found();
    std::error_code missing;
    // A backup that went away since the button showed: nothing happens.
    if (busy_ || !newest || !std::filesystem::is_regular_file(newest->path, missing)) return;
    BackupFileWorker* worker = session_.backupWork();
    if (!worker) return;
    busy_ = true;
    emit changed();
    QPointer<OnboardingModel> self(this);
    DesktopSession& session = session_;
    worker->importBackup(
        newest->path, session.store(), false, [self, &session](CloudSyncService::LocalImportResult result) {
            if (!self) return;
            self->busy_ = false;
            if (!result.success) {
                return self->fail(result.errorMessage ? QString::fromStdString(*result.errorMessage)
                                                      : QStringLiteral("That backup couldn't be restored. Nothing "
                                                                       "was changed."));
            }
            // The backup replaced the books: its business is the one to open. One
            // without a business profile still gave these books, so they open
            // under the store's business, named as a new one would be.
            Business business = session.store().currentBusiness();
            if (result.businessName && session.auth().currentBusiness()) business = *session.auth().currentBusiness();
            if (business.name.empty()) business.name = "My Business";
            log::info("Onboarding", "restored the newest backup; opening its workspace");
            emit self->changed();
            session.auth().reopenLocalWorkspace(business);
            if (self) self->reloadBooks();
        });
}

void OnboardingModel::startNew() {
    confirmingNew_ = false;
    emit changed();
    if (busy_) return;
    BackupArchive* archive = session_.archive();
    const QString refused =
        QStringLiteral("Vorstel couldn't save a safety backup first, so your books were left untouched.");
    if (!archive) return fail(refused);
    busy_ = true;
    emit changed();
    QPointer<OnboardingModel> self(this);
    archive->safetySnapshotThen(session_.store(), kNewWorkspaceReason, [self, refused](bool written) {
        if (!self) return;
        if (!written) {
            self->busy_ = false;
            return self->fail(refused);
        }
        // Emptied on the save queue, after the saves already handed to it: the window stays busy
        // until the outcome comes back.
        self->session_.store().resetAllData([self](StoreResult reset) {
            if (!self) return;
            self->busy_ = false;
            emit self->changed();
            if (!reset) {
                return self->fail(QStringLiteral("Vorstel couldn't empty the books: ") +
                                  QString::fromStdString(std::string(description(reset.error()))) + QLatin1Char('.'));
            }
            self->startLocally();
        });
    });
}

void OnboardingModel::fail(QString sentence) {
    failure_ = std::move(sentence);
    emit changed();
}

void OnboardingModel::dismissFailure() {
    if (!failure_) return;
    failure_.reset();
    emit changed();
}

void OnboardingModel::setExistingBooksShown(bool shown) {
    if (shown == existingBooksShown_) return;
    existingBooksShown_ = shown;
    emit existingBooksShownChanged();
}

QString OnboardingModel::existingBooksTitle() const { return QStringLiteral("Existing books found on this computer"); }

QString OnboardingModel::existingBooksMessage() const {
    const auto counted = [](std::size_t count, const char* one, const char* many) {
        return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
    };
    return QStringLiteral("This computer already holds a ledger (") +
           counted(session_.store().transactions().size(), "transaction", "transactions") + QStringLiteral(", ") +
           counted(session_.store().invoices().size(), "invoice", "invoices") +
           QStringLiteral("). Nothing is changed until you choose.");
}

}  // namespace vorstel

#include "moc_OnboardingModel.cpp"
