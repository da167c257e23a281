/*
 * Takes one backup file at a time from hand-over to outcome. open() parks the file in waiting_,
 * readWaitingWhenFree() starts the worker once the screen shows, nothing is busy and no outcome is
 * up, and finishReading() turns the answer into pending_, needsKey_ or an outcome. confirm() moves
 * pending_ into apply(), which has the safety copy written before the payload goes to the store,
 * and finishApplying() reports. The worker, the archive and the store answer through callbacks, so
 * generation_ weeds out stale readings and a QPointer covers a coordinator destroyed meanwhile.
 */
#include "shell/BackupImportCoordinator.h"

#include "kit/LocaleFormat.h"
#include "kit/Log.h"
#include "shell/DesktopSession.h"
#include "shell/ExportFailureText.h"

#include <QPointer>

#include <utility>

namespace vorstel {
namespace {

constexpr std::string_view kArea = "BackupImport";

QString fromStd(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

BackupImportCoordinator::BackupImportCoordinator(DesktopSession& session, QObject* parent)
    : QObject(parent), session_(session) {}

BackupImportCoordinator::~BackupImportCoordinator() = default;

// The plural is formed by adding an s, so the noun must be one that takes it: 1 gives "1 invoice",
// 0 and 2 give "0 invoices" and "2 invoices".
QString BackupImportCoordinator::counted(std::int64_t count, const QString& noun) {
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

void BackupImportCoordinator::open(const std::filesystem::path& file, std::optional<std::string> recoveryKey) {
    // Counted up first so that the callback of a reading still under way, which holds the old
    // number, is dropped in finishReading().
    ++generation_;
    // The newer file takes the place of whatever the earlier one was waiting for.
    pending_.reset();
    needsKey_.reset();
    waiting_ = Waiting{file, std::move(recoveryKey)};
    // Only a reading is given up here. While a backup is being applied busy_ stays as it is, so
    // the new file remains in waiting_ until that outcome is dismissed.
    if (busy_ == Busy::reading) busy_ = Busy::idle;
    readWaitingWhenFree();
    emit changed();
}

void BackupImportCoordinator::setOnScreen(bool onScreen) {
    if (onScreen == onScreen_) return;
    onScreen_ = onScreen;
    readWaitingWhenFree();
    emit changed();
}

void BackupImportCoordinator::readWaitingWhenFree() {
    // A file handed over while another is applied, or while an outcome is on screen, waits for them.
    if (onScreen_ && waiting_ && busy_ == Busy::idle && !outcome_) startReading();
}

void BackupImportCoordinator::startReading() {
    Waiting read = std::move(*waiting_);
    // Moving out of an optional leaves it engaged, so it is reset explicitly; otherwise the same
    // file would be read again the next time the coordinator is free.
    waiting_.reset();
    BackupFileWorker* worker = session_.backupWork();
    if (!worker) {
        log::warning(kArea, "books kept in memory cannot take a backup file");
        setOutcome(QStringLiteral("Import Failed"),
                   QStringLiteral("Backup files can't be opened while the books are kept in memory."));
        return;
    }
    busy_ = Busy::reading;
    // The callback gets its own copies of this number and of the request, since generation_ may
    // have moved on and this function's locals are gone when a later answer arrives.
    const std::uint64_t generation = generation_;
    QPointer<BackupImportCoordinator> self(this);
    worker->read(read.file, read.recoveryKey, [self, generation, read](BackupFileWorker::ReadOutcome outcome) {
        if (self) self->finishReading(generation, read, std::move(outcome));
    });
}

void BackupImportCoordinator::finishReading(std::uint64_t generation, const Waiting& read,
                                            BackupFileWorker::ReadOutcome outcome) {
    // A newer file was handed over meanwhile: this reading is of no use any more.
    if (generation != generation_) return;
    if (busy_ == Busy::reading) busy_ = Busy::idle;
    if (outcome) {
        pending_ = Pending{read.file, std::move(outcome->payload), outcome->sealed, std::move(outcome->notice)};
        emit changed();
        return;
    }
    const CloudSyncService::BackupReadFailure& failure = outcome.error();
    // This error has two meanings, told apart by whether a key was sent: with one, the key was
    // wrong and the attempt ends in an outcome; without one, the file is kept in needsKey_ so that
    // the prompt appears.
    if (failure.error == CloudSyncService::BackupReadError::needsRecoveryKey) {
        if (read.recoveryKey) {
            setOutcome(QStringLiteral("Wrong recovery key"),
                       QStringLiteral("That recovery key didn't open this backup. Nothing was changed. Check it and "
                                      "try again."));
        } else {
            needsKey_ = read.file;
            emit changed();
        }
        return;
    }
    log::info(kArea, "{} could not be read", read.file.filename().string());
    setOutcome(QStringLiteral("Import Failed"), fromStd(failure.description()));
}

void BackupImportCoordinator::openWithKey(const QString& key) {
    if (!needsKey_) return;
    // A copy, because open() takes the path by reference and the reset below destroys the one
    // inside needsKey_.
    const std::filesystem::path file = *needsKey_;
    needsKey_.reset();
    open(file, key.toStdString());
}

void BackupImportCoordinator::cancelKey() {
    if (!needsKey_) return;
    needsKey_.reset();
    emit changed();
}

void BackupImportCoordinator::cancelConfirmation() {
    if (!pending_) return;
    pending_.reset();
    emit changed();
}

void BackupImportCoordinator::dismissOutcome() {
    if (!outcome_) return;
    outcome_.reset();
    // outcome_ has to be empty before this call, which starts no reading while one is set. A file
    // handed over during the apply step is picked up here.
    readWaitingWhenFree();
    emit changed();
}

void BackupImportCoordinator::pickerFailed(const QString& reason) {
    log::info(kArea, "the import's file picker failed");
    setOutcome(QStringLiteral("Import Cancelled"), reason);
}

void BackupImportCoordinator::confirm(bool merge) {
    // A second click finds pending_ already empty and does nothing, so one reading can't be
    // applied twice.
    if (!pending_ || busy_ != Busy::idle) return;
    // From here the backup read lives only in this step.
    Pending pending = std::move(*pending_);
    pending_.reset();
    apply(std::move(pending), merge);
}

QString BackupImportCoordinator::safetyCopyRefused() {
    return QStringLiteral(
        "Vorstel couldn't save a safety backup of your current books first, so the backup was not applied. Your "
        "books are untouched.");
}

void BackupImportCoordinator::apply(Pending pending, bool merge) {
    BackupArchive* archive = session_.archive();
    CloudSyncService* files = session_.backupFiles();
    // Without an archive there can be no safety copy, so the books are left alone. The return
    // comes before busy_ is set, so there is no state to undo.
    if (!archive || !files) return setOutcome(QStringLiteral("Nothing was changed"), safetyCopyRefused());
    busy_ = Busy::applying;
    emit changed();
    AccountingStore& store = session_.store();
    // Taken before the store changes: finishApplying() subtracts these from the new counts to tell
    // how many rows a merge added.
    const Counts before{static_cast<std::int64_t>(store.activeTransactions().size()),
                        static_cast<std::int64_t>(store.invoices().size())};
    // Shared so that the payload stays alive across both callbacks. The pointer handed to
    // applyPayload() points at the payload but shares ownership of the whole Pending, so the
    // records need not be copied for it.
    auto job = std::make_shared<Pending>(std::move(pending));
    QPointer<BackupImportCoordinator> self(this);
    // The copy is sealed and written on the archive's worker; the books change in its completion,
    // where the store's own safety call finds that copy already written.
    archive->safetySnapshotThen(
        store, kSafetyCopyReason, [self, archive, files, &store, job, merge, before](bool written) {
            // If the coordinator went away during the copy, applyPayload() is not reached and the
            // backup is not applied.
            if (!self) return;
            if (!written) {
                self->busy_ = Busy::idle;
                log::warning(kArea, "no safety copy could be written: the backup was not applied");
                const auto& why = archive->lastWriteFailure();
                return self->setOutcome(
                    QStringLiteral("Nothing was changed"),
                    why ? ExportFailureText::safetyCopy(*why, self->backupsFolder()) : safetyCopyRefused());
            }
            // The books are replaced on the save queue: the window stays busy until the outcome comes.
            files->applyPayload(std::shared_ptr<const AccountingSyncPayload>(job, &job->payload), store, merge,
                                [self, job, merge, before](StoreResult applied) {
                                    if (self) self->finishApplying(applied, *job, merge, before);
                                });
        });
}

void BackupImportCoordinator::finishApplying(const StoreResult& applied, const Pending& job, bool merge,
                                             Counts before) {
    // No signal is emitted here: each path below ends in setOutcome(), which emits changed(), so
    // the screen goes from busy to outcome in one step.
    busy_ = Busy::idle;
    if (!applied) {
        log::warning(kArea, "the books refused the backup");
        const QString title = QStringLiteral("Nothing was changed");
        if (applied.error() == StoreRefusal::safetyCopyFailed) return setOutcome(title, safetyCopyRefused());
        return setOutcome(title, QStringLiteral("The backup was not applied: ") +
                                     fromStd(description(applied.error())) +
                                     QStringLiteral(". Your books are untouched."));
    }
    AccountingStore& store = session_.store();
    const QString business = businessSuffix(job.payload);
    if (merge) {
        // Only the difference tells what a merge added, since the file may hold rows the books
        // already had: 40 active transactions before and 46 after give "6 new transactions",
        // whatever the size of the file.
        const std::int64_t transactions =
            static_cast<std::int64_t>(store.activeTransactions().size()) - before.transactions;
        const std::int64_t invoices = static_cast<std::int64_t>(store.invoices().size()) - before.invoices;
        setOutcome(QStringLiteral("Backup Added"),
                   QStringLiteral("Added ") + counted(transactions, QStringLiteral("new transaction")) +
                       QStringLiteral(" and ") + counted(invoices, QStringLiteral("new invoice")) + business +
                       QStringLiteral(". Rows you already had were left as they were."));
    } else {
        setOutcome(
            QStringLiteral("Backup Restored"),
            QStringLiteral("Restored ") +
                counted(static_cast<std::int64_t>(job.payload.transactions.size()), QStringLiteral("transaction")) +
                QStringLiteral(" and ") +
                counted(static_cast<std::int64_t>(job.payload.invoices.size()), QStringLiteral("invoice")) + business +
                QStringLiteral(". The data you had before is saved in ") + backupsFolder() + QStringLiteral("."));
    }
    log::info(kArea, "backup {}", merge ? "added" : "restored");
    // Restored at the start screen: nobody is signed in, so the books it gave are opened, under the
    // backup's business when it carried one.
    AuthService& auth = session_.auth();
    if (!auth.isAuthenticated()) {
        // The store's business is the default. The one auth holds replaces it only when the backup
        // carried a business and auth has one; an empty name is then filled in.
        Business opened = store.currentBusiness();
        if (job.payload.business && auth.currentBusiness()) opened = *auth.currentBusiness();
        if (opened.name.empty()) opened.name = "My Business";
        log::info(kArea, "restored at the start screen; opening its workspace");
        auth.reopenLocalWorkspace(opened);
    }
}

// An outcome can be set while off screen; outcomeShown() hides it until the screen is back. While
// it is set no waiting file is read, so it must be dismissed before the next reading.
void BackupImportCoordinator::setOutcome(QString title, QString message) {
    outcome_ = Outcome{std::move(title), std::move(message)};
    emit changed();
}

QString BackupImportCoordinator::busyText() const {
    switch (busy_) {
        case Busy::reading: return QStringLiteral("Opening the backup…");
        case Busy::applying: return QStringLiteral("Restoring your books…");
        case Busy::idle: break;
    }
    return {};
}

QString BackupImportCoordinator::backupsFolder() const {
    const BackupArchive* archive = session_.archive();
    return archive ? QString::fromStdString(archive->directory().string()) : QStringLiteral("the backups folder");
}

QString BackupImportCoordinator::businessSuffix(const AccountingSyncPayload& payload) const {
    return payload.business ? QStringLiteral(" for ") + QString::fromStdString(payload.business->name) : QString();
}

QString BackupImportCoordinator::confirmMessage() const {
    if (!pending_) return {};
    const AccountingSyncPayload& payload = pending_->payload;
    QString message = QStringLiteral("This file");
    if (payload.business)
        message += QStringLiteral(" (") + QString::fromStdString(payload.business->name) + QLatin1Char(')');
    message += QStringLiteral(" holds ") +
               counted(static_cast<std::int64_t>(payload.transactions.size()), QStringLiteral("transaction")) +
               QStringLiteral(" and ") +
               counted(static_cast<std::int64_t>(payload.invoices.size()), QStringLiteral("invoice")) +
               QStringLiteral(", saved ") +
               QString::fromStdString(formatDate(payload.clientTimestamp, FormatStyle::mediumStyle, session_.localeId(),
                                                 session_.calendar().timeZoneId(), FormatStyle::shortStyle)) +
               QLatin1Char('.');
    const AccountingStore& store = session_.store();
    const auto transactions = static_cast<std::int64_t>(store.activeTransactions().size());
    const auto invoices = static_cast<std::int64_t>(store.invoices().size());
    // With empty books adding and replacing come to the same thing, so the explanation of the two
    // choices and of the safety copy is left out.
    if (transactions == 0 && invoices == 0) {
        message += QStringLiteral("\n\nYou have no data yet, so either choice just loads the file.");
    } else {
        message += QStringLiteral("\n\nYou currently have ") + counted(transactions, QStringLiteral("transaction")) +
                   QStringLiteral(" and ") + counted(invoices, QStringLiteral("invoice")) +
                   QStringLiteral(
                       ".\n\nAdd keeps what you have and brings in anything new from the file. Replace "
                       "swaps everything for the file; a safety copy of your current data is kept in ") +
                   backupsFolder() + QLatin1Char('.');
    }
    if (pending_->notice) message += QStringLiteral("\n\n") + QString::fromStdString(*pending_->notice);
    if (!pending_->sealed) message += QStringLiteral("\n\n") + fromStd(CloudSyncService::unsealedQuestion);
    return message;
}

}  // namespace vorstel

#include "moc_BackupImportCoordinator.cpp"
