/*
 * Gathers the settings page's texts from the settings, the store and the session, and runs its two
 * long jobs, writing a backup file and deleting the local books. The value getters work out their
 * text when read, so the subscriptions made in servicesSet() need only emit changed(). An export
 * passes through exportBackup(), exportBackupTo() and backupWritten(). A deletion is started by
 * deleteLocalBooks() and finished by removeWhatTheBooksKept() once the books are emptied. Both
 * jobs may answer after the page is gone, so their callbacks test a QPointer; busy_ keeps a new
 * export from starting meanwhile.
 */
#include "settings/SettingsPageModel.h"

#include "accounts/IdentityProvider.h"
#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "kit/Log.h"
#include "language/LanguageService.h"
#include "settings/CompanionPanelModel.h"
#include "shell/DesktopSession.h"
#include "shell/ExportFailureText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <set>
#include <string>

namespace vorstel {

namespace {

// The title is also the panel's key: open() and subtitle() compare it letter for letter, and the
// two panels with computed subtitles are matched by literals in this file. A title changed in the
// table has to change there too. The table's order is the order panels() returns.
struct SettingsPanel {
    const char* title;
    const char* subtitle;  // none: nullptr
};

// "Backup & export" and "Software update" take their subtitles from the page.
constexpr SettingsPanel kSettingsPanels[] = {
    {"Profile", "Shown on your invoices and exports."},
    {"Categories", nullptr},
    {"Country & currency", "Sets the currency and the tax rules the figures use."},
    {"Preferences", "Invoice defaults, reminders and display."},
    {"Companion", "The little helper in the sidebar and the chat."},
    {"Assistant model", "The on-device model behind Ask Vorstel."},
    {"AI agents", "Connect Claude Code, Claude Desktop or OpenAI Codex. They read; you approve anything they add."},
    {"Privacy & app lock",
     "Stops someone else on this computer opening Vorstel. It does not encrypt the files on disk."},
    {"Backup & export", nullptr},
    {"Close the books",
     "Stops anything dated in a finished period from being changed. It is separate from lodging a BAS."},
    {"Send feedback", "Tell us what broke or what you want next."},
    {"Software update", nullptr},
};

// Goes through QString because its toLower() handles letters beyond ASCII, which a bytewise
// conversion of UTF-8 would miss.
std::string lowerCategory(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

}  // namespace

SettingsPageModel::SettingsPageModel(QObject* parent)
    : SettingsPanelModel({std::string(kBusinessNameKey), std::string(AccountingStore::kSelectedCountryKey),
                          std::string(CompanionPanelModel::kOnKey), std::string(CompanionPanelModel::kColourKey),
                          std::string(LanguageService::kPreferredTierKey), std::string(kBackupTipKey)},
                         parent) {
    // The open panel's subtitle depends on which panel is open and, for "Backup & export", on live
    // values, so both signals lead to its own notification.
    connect(this, &SettingsPageModel::panelChanged, this, &SettingsPageModel::panelSubtitleChanged);
    connect(this, &SettingsPageModel::changed, this, &SettingsPageModel::panelSubtitleChanged);
}

SettingsPageModel::SettingsPageModel(ScreenServices& services, QObject* parent) : SettingsPageModel(parent) {
    setServices(&services);
}

// The auth and model file callbacks capture `this`, and the session can outlive the page, so they
// are withdrawn here.
SettingsPageModel::~SettingsPageModel() { stopFollowing(); }

// Can be called repeatedly, and with nothing followed. The tokens are returned to `followed_`, the
// session that issued them, rather than to session(), which may already be another one or null.
// That earlier session must still be alive when this runs.
void SettingsPageModel::stopFollowing() {
    if (storeConnection_) disconnect(storeConnection_);
    if (followed_) {
        followed_->auth().unsubscribe(authToken_);
        followed_->qwenModelFile().unsubscribe(modelToken_);
    }
    followed_ = nullptr;
}

// The old subscriptions go first, so a change of services never leaves two sets running. Null
// services leave the page following nothing; services without a session leave it following the
// store alone.
void SettingsPageModel::servicesSet() {
    stopFollowing();
    ScreenServices* screen = services();
    if (!screen) return;
    storeConnection_ =
        screen->bridge().onChange(this,
                                  {StoreProperty::transactions, StoreProperty::extras, StoreProperty::currentBusiness,
                                   StoreProperty::isSyncing, StoreProperty::lastSyncedAt},
                                  [this] { emit changed(); });
    if (DesktopSession* session = this->session()) {
        followed_ = session;
        authToken_ = session->auth().subscribe([this](auto) { emit changed(); });
        // The file becoming ready or going away makes the language service choose its tier again.
        modelToken_ = session->qwenModelFile().subscribe([this](const GemmaModelState&) { emit changed(); });
    }
}

QString SettingsPageModel::profileValue() const {
    const QString name = text(kBusinessNameKey);
    return name.isEmpty() ? QStringLiteral("Not set") : name;
}

// Counts distinct categories regardless of case: transactions under "Travel", "travel" and "Fuel"
// give "2 in use". Transactions without a category are skipped, and without services the answer is
// "0 in use".
QString SettingsPageModel::categoriesValue() const {
    std::set<std::string> names;
    if (services())
        for (const Transaction& t : services()->store().transactions())
            if (!t.category.empty()) names.insert(lowerCategory(t.category.str()));
    return QString::number(names.size()) + QStringLiteral(" in use");
}

QString SettingsPageModel::booksValue() const {
    if (!services()) return {};
    const std::optional<Date>& through = services()->store().extras().lockedThrough;
    if (!through) return QStringLiteral("Open");
    return QStringLiteral("Closed to ") + BooksFormat::day(*through, *services());
}

// Australia is the fallback when no country is stored. The four named countries have fixed tax
// labels; another one is shown with the store's currency code, so "Canada" with the code "CAD"
// reads "Canada · CAD".
QString SettingsPageModel::countryValue() const {
    const QString country = text(AccountingStore::kSelectedCountryKey, "Australia");
    if (country == QLatin1String("Australia")) return QStringLiteral("Australia \u00B7 GST");
    if (country == QLatin1String("Nepal")) return QStringLiteral("Nepal \u00B7 PAN / VAT");
    if (country == QLatin1String("United Kingdom")) return QStringLiteral("UK \u00B7 VAT");
    if (country == QLatin1String("United States")) return QStringLiteral("US \u00B7 Sales Tax");
    const std::string code = services() ? services()->store().currencyCode() : std::string();
    return country + QStringLiteral(" \u00B7 ") + QString::fromStdString(code);
}

QString SettingsPageModel::companionValue() const {
    if (!flag(CompanionPanelModel::kOnKey, true)) return QStringLiteral("Off");
    return CompanionPanelModel::capitalised(text(CompanionPanelModel::kColourKey, "orange"));
}

QString SettingsPageModel::modelValue() const {
    const LanguageService* language = services() ? services()->language() : nullptr;
    // Without a language service the row shows the label of the deterministic tier.
    return toQString(shortLabel(language ? language->activeModelTier() : ActiveModelTier::deterministic));
}

QString SettingsPageModel::agentsValue() const { return QStringLiteral("Claude \u00B7 OpenAI"); }

QString SettingsPageModel::moment(Date date) const {
    if (!services()) return {};
    // A skeleton names the wanted fields and leaves their order and punctuation to the locale. The
    // `j` stands for the locale's preferred hour form, so the same moment can show as a 12-hour or
    // a 24-hour time.
    const DateFormatter formatter =
        DateFormatter::skeleton("dMMMjmm", services()->localeId(), services()->calendar().timeZoneId());
    return QString::fromStdString(formatter.format(date));
}

// The order of the checks is the order of precedence. A failed backup hides everything else, even
// a running sync. Then come the sync lines, for a signed-in account only, then the newest local
// archive. An account that is signed in but has never synced, and is not syncing now, falls
// through to the local lines.
QString SettingsPageModel::backupValue() const {
    if (backupFailed_) return QStringLiteral("Backup failed \u2014 action required");
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    if (signedIn()) {
        if (store.isSyncing()) return QStringLiteral("Syncing\u2026");
        if (store.lastSyncedAt())
            return QStringLiteral("Synced with Apple \u2014 last sync ") + moment(*store.lastSyncedAt());
    }
    DesktopSession* session = this->session();
    if (BackupArchive* archive = session ? session->archive() : nullptr)
        if (const auto newest = archive->newest())
            return QStringLiteral("Backed up locally \u2014 last backup ") + moment(newest->date);
    return QStringLiteral("Local only \u2014 not backed up");
}

QString SettingsPageModel::supportValue() const { return toQString(kSupportDomain); }

QString SettingsPageModel::accountName() const {
    DesktopSession* session = this->session();
    // Points at the session's optional user instead of copying it, so there are two things to
    // test: the pointer, null without a session, and the optional, empty without a user.
    const std::optional<User>* user = session ? &session->auth().currentUser() : nullptr;
    if (user && *user) {
        if ((*user)->name && !(*user)->name->empty()) return QString::fromStdString(*(*user)->name);
        if (!(*user)->email.empty()) return QString::fromStdString((*user)->email);
    }
    return QStringLiteral("Not signed in");
}

// A current user is not enough: it must carry a cloud user id. A purely local user can therefore
// have a name in accountName() and still count as signed out here.
bool SettingsPageModel::signedIn() const {
    DesktopSession* session = this->session();
    return session && session->auth().currentUser() && session->auth().currentUser()->cloudUserId.has_value();
}

bool SettingsPageModel::offersConnect() const { return identity_ && identity_->isAvailable() && !signedIn(); }

// The provider is kept as a plain pointer and not owned, so it must outlive its use here. Null is
// allowed and makes offersConnect() false.
void SettingsPageModel::setIdentityProvider(const IdentityProvider* provider) {
    identity_ = provider;
    emit changed();
}

bool SettingsPageModel::backupTipShown() const { return !flag(kBackupTipKey, false); }

QStringList SettingsPageModel::panels() const {
    QStringList titles;
    for (const SettingsPanel& p : kSettingsPanels) titles << QString::fromUtf8(p.title);
    return titles;
}

// The two computed subtitles are answered before the table is searched, since their entries there
// hold nullptr. A title that is not in the table gives an empty string.
QString SettingsPageModel::subtitle(const QString& panel) const {
    if (panel == QLatin1String("Backup & export")) return backupValue();
    if (panel == QLatin1String("Software update"))
        return QStringLiteral("Version ") + QCoreApplication::applicationVersion();
    for (const SettingsPanel& p : kSettingsPanels)
        if (panel == QLatin1String(p.title)) return p.subtitle ? QString::fromUtf8(p.subtitle) : QString();
    return {};
}

QString SettingsPageModel::panelSubtitle() const { return panel_.isEmpty() ? QString() : subtitle(panel_); }

// An unknown title is ignored and the panel already open stays open.
void SettingsPageModel::open(const QString& panel) {
    if (!panels().contains(panel)) return;
    if (panel == QLatin1String("Backup & export")) {
        // Using the feature closes its tip for good, before the panel opens.
        setFlag(kBackupTipKey, true);
        if (services()) services()->tips().invalidate(QStringLiteral("backup"));
    }
    panel_ = panel;
    emit panelChanged();
}

void SettingsPageModel::close() {
    if (panel_.isEmpty()) return;
    panel_.clear();
    emit panelChanged();
}

void SettingsPageModel::openSupport() {
    if (services()) services()->opener().open(QUrl(toQString(kSupportAddress)));
}

void SettingsPageModel::setBackupFailed(bool failed) {
    if (failed == backupFailed_) return;
    backupFailed_ = failed;
    // changed() refreshes the page's backup line, panelChanged() whatever is bound to the open
    // panel.
    emit changed();
    emit panelChanged();
}

}  // namespace vorstel

namespace vorstel {

QString SettingsPageModel::accountAction() const {
    return signedIn() ? QStringLiteral("Log out") : QStringLiteral("Reset this computer");
}

void SettingsPageModel::report(const QString& title, const QString& message) {
    alertTitle_ = title;
    alertMessage_ = message;
    emit alertChanged();
}

void SettingsPageModel::dismissAlert() {
    // An empty title is what marks "no alert", so report() must be given a title; one with a
    // message alone could not be dismissed.
    if (alertTitle_.isEmpty()) return;
    alertTitle_.clear();
    alertMessage_.clear();
    emit alertChanged();
}

void SettingsPageModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged();
}

// Builds "<business> <day><tail>", with "Vorstel" in place of an empty business name. The day is
// taken in UTC. The tail is passed with its length because a string_view need not end in a null
// character.
QString SettingsPageModel::proposedName(const QString& businessName, Date now, std::string_view tail) {
    const QString name = businessName.isEmpty() ? QStringLiteral("Vorstel") : businessName;
    return name + u' ' + QString::fromStdString(Calendar::utc().dayText(now)) +
           QString::fromUtf8(tail.data(), qsizetype(tail.size()));
}

void SettingsPageModel::exportBackup() {
    if (!services() || busy_) return;
    FileRequest request;
    request.kind = FileKind::backups;
    request.title = QStringLiteral("Choose where to save your backup.");
    request.nameFilters = {QStringLiteral("Vorstel backup (*.vorstel)")};
    const QString name = proposedName(text(kBusinessNameKey), services()->clock().now(), ".vorstel");
    // The page is not busy while the file dialog is open, which is why exportBackupTo() tests
    // `busy_` again. toLocalFile() gives an empty string for an empty URL or one that is not a
    // local file, and exportBackupTo() ignores that.
    services()->files().chooseSaveFile(this, request, name,
                                       [this](const QUrl& file) { exportBackupTo(file.toLocalFile()); });
}

void SettingsPageModel::exportBackupTo(const QString& file) {
    if (file.isEmpty() || busy_) return;
    DesktopSession* session = this->session();
    BackupFileWorker* work = session ? session->backupWork() : nullptr;
    // Without a session or a worker the export ends at once through the same path as a real one,
    // with an outcome that names no file, so the person still gets an answer.
    if (!work) {
        backupWritten({}, file);
        return;
    }
    setBusy(true);
    work->exportBooks(session->store(), chosenFileExport(file, text(kBusinessNameKey).toStdString()),
                      [self = QPointer(this), file](CloudSyncService::ExportOutcome outcome) {
                          if (self) self->backupWritten(outcome, file);
                      });
}

// Splits the chosen path for the exporter: "/home/me/Books.vorstel" becomes the folder "/home/me"
// and the file name "Books.vorstel". The options ask for that exact name, without a timestamp, and
// for a file already there to be replaced.
CloudSyncService::ExportOptions SettingsPageModel::chosenFileExport(const QString& file, std::string businessName) {
    const QFileInfo target(file);
    CloudSyncService::ExportOptions options;
    options.businessName = std::move(businessName);
    options.folder = target.absolutePath().toStdString();
    options.fileName = target.fileName().toStdString();
    options.timestamped = false;
    options.includeReceipts = true;
    options.verifyIntegrity = true;
    options.replaceExisting = true;
    return options;
}

// Whether `outcome.file` is set decides between success and failure. Receipts that were left out
// do not make it a failure; they are listed under the file name in the success alert. A success
// also clears a failure recorded earlier, so the backup line goes back to its normal text.
void SettingsPageModel::backupWritten(const CloudSyncService::ExportOutcome& outcome, const QString& file) {
    setBusy(false);
    if (outcome.file) {
        QString message = QString::fromStdString(outcome.file->filename().string());
        if (!outcome.leftOutReceipts.empty())
            message += QStringLiteral("\n\n") + QString::fromStdString(BackupArchive::receiptsLeftOutSentence(
                                                    outcome.leftOutReceipts, "This backup"));
        setBackupFailed(false);
        report(QStringLiteral("Backup saved"), message);
        if (services()) services()->revealer().reveal(QString::fromStdString(outcome.file->string()));
        return;
    }
    // A place that cannot be written is the place's fault, not the backups': the line stays.
    if (outcome.placeError == 0) setBackupFailed(true);
    report(QStringLiteral("Backup failed"), ExportFailureText::backup(outcome, file));
}

void SettingsPageModel::askReset() {
    // Also refused during a deletion, so the question cannot come up again while its answer is
    // being carried out.
    if (resetAsked_ || deleting_) return;
    resetAsked_ = true;
    emit resetAskedChanged();
}

void SettingsPageModel::cancelReset() {
    if (!resetAsked_) return;
    resetAsked_ = false;
    emit resetAskedChanged();
}

void SettingsPageModel::setDeleting(bool deleting) {
    if (deleting_ == deleting) return;
    deleting_ = deleting;
    emit deletingChanged();
}

// Withdraws the question before the file dialog opens. The export does not lead back to the
// deletion: the person has to ask for the reset again afterwards.
void SettingsPageModel::exportFirst() {
    cancelReset();
    exportBackup();
}

// Starts the deletion and returns before its outcome is known. False means there was no session
// and nothing was begun; true means only that the request was handed to logOut(), whose callback
// tells how it ended.
bool SettingsPageModel::deleteLocalBooks() {
    cancelReset();
    DesktopSession* session = this->session();
    if (!session) return false;
    // The receipt files these books name, looked up before the books go.
    std::set<std::string> receipts;
    // A transaction names at most one receipt file, a bill can name several. The set keeps a file
    // named by both from being listed twice.
    for (const Transaction& transaction : session->store().transactions())
        if (transaction.documentAttachmentUrl) receipts.insert(*transaction.documentAttachmentUrl);
    for (const Bill& bill : session->store().bills())
        receipts.insert(bill.attachmentNames.begin(), bill.attachmentNames.end());
    QPointer<SettingsPageModel> self(this);
    // `busy_` holds off exports until the callback runs, and `deleting_` holds off the reset
    // question.
    setBusy(true);
    setDeleting(true);
    // The safety copy is written off the window's thread, the books are emptied on the save queue
    // after it and their receipt files removed on the receipt worker after that: the page stays
    // busy until the answer comes, and the start screen follows it. The session outlives the page.
    LocalBooksDeletion& books = session->booksDeletion();
    // The names must be in place before logOut() is given the deletion, because it may start the
    // work.
    books.setReceipts(std::move(receipts));
    session->auth().logOut(books, [self, session](AuthService::LogOutOutcome outcome) {
        // Done ahead of the outcome checks, so the page is released however the deletion ended.
        if (self) {
            self->setBusy(false);
            self->setDeleting(false);
        }
        // Here and in the next case the books are still there, so both return before the lock is
        // touched: its PIN and choices stay with the books they guard. This case also marks the
        // backup as failed, which the page's backup line then shows.
        if (outcome == AuthService::LogOutOutcome::noSafetyCopy) {
            if (self) {
                self->setBackupFailed(true);
                constexpr std::string_view refusal =
                    "Vorstel couldn't write a safety backup first, so your books are untouched.";
                const BackupArchive* archive = session->archive();
                self->report(
                    QStringLiteral("Nothing was deleted"),
                    QString::fromStdString(archive ? archive->safetyCopyRefusal(refusal) : std::string(refusal)));
            }
            return;
        }
        if (outcome == AuthService::LogOutOutcome::notEmptied) {
            if (self)
                self->report(QStringLiteral("Nothing was deleted"),
                             QStringLiteral("Vorstel couldn't empty the books file, so your books are untouched. "
                                            "Quit Vorstel, open it again and try once more."));
            return;
        }
        // Runs even when the page is gone, since the books are deleted either way. It therefore
        // works on the session alone and needs no page object.
        removeWhatTheBooksKept(*session);
    });
    return true;
}

void SettingsPageModel::removeWhatTheBooksKept(DesktopSession& session) {
    // The lock kept these books: its PIN and its choices go with them (the safety copy keeps the
    // books themselves for a restore).
    AppLockService& lock = session.appLock();
    // Asked of the keyring without waiting; the lock is off meanwhile, so nothing waits on it.
    lock.removePIN([](bool removed) {
        // A failed removal is only logged. The steps below do not wait for this answer, so the
        // lock is switched off and its choices are cleared regardless.
        if (!removed) log::warning("SettingsPage", "The app lock's PIN could not be removed from the keyring");
    });
    lock.setEnabled(false);
    // Follows setEnabled(), so anything that call may have stored under `kEnabledKey` is removed
    // as well.
    for (const std::string_view key : {AppLockService::kEnabledKey, AppLockService::kDelayKey,
                                       AppLockService::kBiometricsKey, AppLockService::kLockOnSleepKey})
        session.settings().remove(key);
    // Nobody is signed in now: the window goes back to the start screen, and this page with it.
}

}  // namespace vorstel

#include "moc_SettingsPageModel.cpp"
