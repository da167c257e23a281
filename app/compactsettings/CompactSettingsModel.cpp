/*
 * Serves the compact settings page: it puts settings, books and session services into short texts
 * and rows, and carries out the page's actions on them. servicesSet() chooses the model runtime,
 * then follow() subscribes to the store, model file, memory and lock, and each of these relays its
 * news as changed(), upon which the getters are read again. Little is held here besides the engine
 * choice, the cash buffer being typed and the open section. The two exports share one flag, so one
 * runs at a time, and both end in reported().
 */
#include "compactsettings/CompactSettingsModel.h"

#include "accounts/AppLockService.h"
#include "accounts/AuthService.h"
#include "accounts/HapticsService.h"
#include "insights/BookLedger.h"
#include "kit/EnumRaw.h"
#include "kit/LocaleFormat.h"
#include "kit/NumberText.h"
#include "language/LanguageService.h"
#include "language/LearningMemoryEngine.h"
#include "platform/AtomicFile.h"
#include "settings/AssistantModelPanelModel.h"
#include "settings/SettingsPageModel.h"
#include "shell/DesktopSession.h"
#include "shell/ExportFailureText.h"
#include "store/settings/SettingsOperations.h"
#include "sync/BackupArchive.h"
#include "sync/BackupFileWorker.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

namespace vorstel {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::optional<ActiveModelTier> tierNamed(const QString& raw) { return enumFromRaw<ActiveModelTier>(raw.toStdString()); }

// The tiers a pin can name here: the others have no runtime on this system.
std::optional<ActiveModelTier> pinnable(const QString& raw) {
    // Text that names no tier, such as "Automatic", also ends as none. The callers take none to
    // mean that nothing is pinned.
    const auto tier = tierNamed(raw);
    if (tier == ActiveModelTier::qwen || tier == ActiveModelTier::deterministic) return tier;
    return std::nullopt;
}

// The order here is the order in which engineItems() lists the tiers.
constexpr ActiveModelTier kTiers[] = {ActiveModelTier::qwen, ActiveModelTier::systemModel, ActiveModelTier::gemma4E2B,
                                      ActiveModelTier::deterministic};

}  // namespace

CompactSettingsModel::CompactSettingsModel(QObject* parent)
    : SettingsPanelModel({std::string(kHapticsEnabledKey),  std::string(kHapticIntensityKey),
                          std::string(kHapticKeypadKey),    std::string(kHapticVoiceKey),
                          std::string(kSoundEnabledKey),    std::string(kSoundVoiceChimeKey),
                          std::string(kTermsKey),           std::string(kBankKey),
                          std::string(kNotesKey),           std::string(kNotifyInvoicesKey),
                          std::string(kNotifyBillsKey),     std::string(kNotifyMorningKey),
                          std::string(kCurrencySymbolKey),  std::string(kDecimalsKey),
                          std::string(kMondayKey),          std::string(kPrivacyShieldKey),
                          std::string(kCompactRowsKey),     std::string(kTypoKey),
                          std::string(kLearnCategoriesKey), std::string(kVoiceInstantKey),
                          std::string(kPreferredTierKey),   std::string(kCloudSyncKey)},
                         parent),
      spreadsheetWork_(*this, bookLedgerWork()) {}

CompactSettingsModel::CompactSettingsModel(ScreenServices& services, QObject* parent) : CompactSettingsModel(parent) {
    setServices(&services);
}

CompactSettingsModel::CompactSettingsModel(ScreenServices& services, GemmaModelDownloadManager& modelFile,
                                           OnDeviceModel runtime, QObject* parent)
    : CompactSettingsModel(parent) {
    // The caller's file and runtime are stored before the services are set, because modelFile()
    // and servicesSet() prefer them to the session's own. The file is kept by address and not
    // owned, so it has to stay alive while this model uses it.
    callersFile_ = &modelFile;
    callersRuntime_ = std::move(runtime);
    setServices(&services);
}

// The subscriptions hold a plain pointer to this model, so they must end with it; otherwise the
// next notice would call into a destroyed object.
CompactSettingsModel::~CompactSettingsModel() { unfollow(); }

LanguageService* CompactSettingsModel::language() const { return services() ? services()->language() : nullptr; }
GemmaModelDownloadManager* CompactSettingsModel::modelFile() const {
    if (callersFile_) return callersFile_;
    return session() ? &session()->qwenModelFile() : nullptr;
}
// The support check is itself optional: a runtime that was left empty, as when there is no
// session, counts as one that cannot run.
bool CompactSettingsModel::modelRuns() const { return runtime_.isSupported && runtime_.isSupported(); }
UserMemoryStore* CompactSettingsModel::memory() const { return session() ? &session()->userMemory() : nullptr; }
AppLockService* CompactSettingsModel::appLock() const { return session() ? &session()->appLock() : nullptr; }

// Ends each subscription at the object that issued its token, not at the one the getters return
// now, which may be another after a change of services. The pointers are then cleared, so a second
// call finds nothing to end.
void CompactSettingsModel::unfollow() {
    if (followedFile_) followedFile_->unsubscribe(fileToken_);
    if (followedMemory_) followedMemory_->unsubscribe(memoryToken_);
    if (followedLock_) followedLock_->unsubscribe(lockToken_);
    followedFile_ = nullptr;
    followedMemory_ = nullptr;
    followedLock_ = nullptr;
    QObject::disconnect(storeConnection_);
}

void CompactSettingsModel::follow() {
    // Dropping the earlier subscriptions first keeps a repeated call from leaving two of them,
    // each emitting changed() for the same event.
    unfollow();
    if (!services()) return;
    storeConnection_ = connect(&services()->bridge(), &StoreBridge::changed, this, &CompactSettingsModel::changed);
    // The assignment inside the condition is meant: the object is remembered together with its
    // token, as unfollow() needs both. A missing object is skipped and its pointer stays null.
    if ((followedFile_ = modelFile()))
        fileToken_ = followedFile_->subscribe([this](const GemmaModelState&) { emit changed(); });
    if ((followedMemory_ = memory())) memoryToken_ = followedMemory_->subscribe([this] { emit changed(); });
    if ((followedLock_ = appLock()))
        lockToken_ = followedLock_->subscribe([this](AppLockService::Property) { emit changed(); });
}

void CompactSettingsModel::servicesSet() {
    if (callersRuntime_) runtime_ = *callersRuntime_;
    else runtime_ = session() ? AssistantModelPanelModel::onDevice(session()->qwen()) : OnDeviceModel{};
    follow();
    // The Memory summary counts the current business's facts from the start.
    if (memory() && services()) memory()->scope(services()->store().currentBusiness().id);
    // The choice is built again from the language service's preference. A preferred tier that
    // cannot be pinned here leaves the choice empty, so the page shows "Automatic", while the
    // preference itself is not touched.
    engineChoice_.clear();
    if (LanguageService* service = language())
        if (auto tier = service->preferredModelTier(); tier && pinnable(qText(rawValue(*tier))))
            engineChoice_ = qText(rawValue(*tier));
}

// --- Sections

void CompactSettingsModel::toggleSection(const QString& title) {
    if (services()) HapticsService(services()->settings()).selection();
    // One title is held, so opening a section closes the one open before, and a click on the open
    // section closes it. Sections are told apart by their title text alone.
    openSection_ = openSection_ == title ? QString() : title;
    emit openSectionChanged();
}

bool CompactSettingsModel::businessMode() const {
    // Without services this is false, so the page then has no "Invoice Defaults" section and
    // usageMode() answers "personal".
    return services() && services()->store().currentBusiness().usageMode == AppUsageMode::business;
}

QStringList CompactSettingsModel::sectionTitles() const {
    QStringList titles{"Haptics & Sound",   "Memory",        "AI & Intelligence",
                       "Privacy & Display", "Notifications", "Currency & Format"};
    if (businessMode()) titles << "Invoice Defaults";
    titles << "Data & Backup"
           << "Help & Feedback";
    return titles;
}

QString CompactSettingsModel::weekSubtitle() const {
    return firstDayMonday() ? QStringLiteral("Weeks run Monday to Sunday")
                            : QStringLiteral("Weeks run Sunday to Saturday");
}

QString CompactSettingsModel::lockSwitchTitle() const {
    return QStringLiteral("Require ") + QString::fromStdString(AppLockService::biometryName());
}

// --- Summaries

QString CompactSettingsModel::hapticsSummary() const {
    const QString sound = soundEnabled() ? QStringLiteral("sound on") : QStringLiteral("sound off");
    if (hapticsEnabled()) return hapticIntensity() + QStringLiteral(" \u00B7 ") + sound;
    return soundEnabled() ? QStringLiteral("Haptics off \u00B7 sound on") : QStringLiteral("Both off");
}

QString CompactSettingsModel::memorySummary() const {
    // A missing memory store counts as an empty one, so both read "Nothing saved".
    const std::size_t count = memory() ? memory()->facts().size() : 0;
    return count == 0 ? QStringLiteral("Nothing saved") : QString::number(count) + QStringLiteral(" saved");
}

QString CompactSettingsModel::intelligenceSummary() const {
    // Only pinnable names are put into engineChoice_, so engineLabel() takes its first branch here
    // and the text cannot read "Pinned · Automatic".
    if (!engineChoice_.isEmpty()) return QStringLiteral("Pinned \u00B7 ") + engineLabel();
    const ActiveModelTier active = language() ? language()->activeModelTier() : ActiveModelTier::deterministic;
    return qText(shortLabel(active));
}

QString CompactSettingsModel::privacySummary() const {
    if (appLock() && appLock()->isEnabled())
        return QString::fromStdString(AppLockService::biometryName()) + QStringLiteral(" on");
    return QStringLiteral("Lock off");
}

QString CompactSettingsModel::notificationsSummary() const {
    // Each switch adds 1 when it is on. The "3" in the text below is written out, so it has to
    // change along with the number of switches added here.
    const int on = int(notifyInvoices()) + int(notifyBills()) + int(notifyMorningBriefing());
    return QString::number(on) + QStringLiteral(" of 3 on");
}

QString CompactSettingsModel::currencySummary() const {
    return currencySymbol() + QStringLiteral(" \u00B7 ") + (firstDayMonday() ? "Mon" : "Sun") +
           QStringLiteral(" start");
}

// --- Engine and model file

QString CompactSettingsModel::engineLabel() const {
    if (auto tier = pinnable(engineChoice_)) return qText(shortLabel(*tier));
    const ActiveModelTier active = language() ? language()->activeModelTier() : ActiveModelTier::deterministic;
    return QStringLiteral("Automatic \u00B7 ") + qText(shortLabel(active));
}

QStringList CompactSettingsModel::engineItems() const {
    QStringList items{QStringLiteral("Automatic")};
    for (ActiveModelTier tier : kTiers) {
        // Without a language service the built-in rules are the one tier offered. Items after
        // "Automatic" are raw values, not display labels, because selectEngine() reads the chosen
        // text back into a tier.
        const bool usable = language() ? language()->isUsable(tier) : tier == ActiveModelTier::deterministic;
        if (usable) items << qText(rawValue(tier));
    }
    return items;
}

QString CompactSettingsModel::engineStatus() const {
    const ActiveModelTier active = language() ? language()->activeModelTier() : ActiveModelTier::deterministic;
    if (active == ActiveModelTier::deterministic) {
        const QString rules = QStringLiteral("No model is running. Answers come from built-in rules only");
        // Installing is suggested only where it could help, which takes both a model file to fetch
        // and a runtime that can run it.
        if (!modelFile() || !modelRuns()) return rules + QStringLiteral(".");
        return rules + QStringLiteral(" \u2014 install ") +
               QString::fromStdString(modelFile()->descriptor().displayName) + QStringLiteral(" below.");
    }
    return QStringLiteral("Answering with ") + qText(rawValue(active)) + QStringLiteral(".");
}

void CompactSettingsModel::selectEngine(const QString& item) {
    // An item that cannot be pinned, "Automatic" among them, empties the choice, and the same none
    // is passed to the language service. Both are set before changed(), so the page reads the new
    // engine and not the old one.
    const std::optional<ActiveModelTier> tier = pinnable(item);
    engineChoice_ = tier ? item : QString();
    if (LanguageService* service = language()) service->setPreferredModelTier(tier);
    emit changed();
}

QString CompactSettingsModel::modelState() const {
    if (!modelFile()) return {};
    // An installed file is shown as such (it can be removed) even where the model cannot run.
    if (!modelRuns() && !modelFile()->isReady()) return QStringLiteral("unsupported");
    return AssistantModelPanelModel::sectionOf(modelFile()->state());
}

QString CompactSettingsModel::modelDescription() const {
    if (!modelFile()) return {};
    // Where the model cannot run, the memory note takes the place of the download offer.
    if (!modelRuns()) return qText(AssistantModelPanelModel::kMemoryNote);
    const GemmaModelDescriptor& file = modelFile()->descriptor();
    return QString::fromStdString(file.displayName) + QStringLiteral(" \u2014 a ") +
           AssistantModelPanelModel::gigabytes(file.expectedBytes) +
           QStringLiteral(
               " GB download. Once installed it answers questions entirely on this computer, offline, with nothing "
               "sent to a server.");
}

double CompactSettingsModel::modelProgress() const {
    // The progress is read only in the downloading state, so a value left in any other state shows
    // as 0.
    return modelFile() && modelFile()->state().kind == GemmaModelState::Kind::downloading
               ? modelFile()->state().progress
               : 0.0;
}

QString CompactSettingsModel::modelProgressText() const {
    return AssistantModelPanelModel::downloadingText(modelProgress());
}

QString CompactSettingsModel::modelInstalledText() const {
    return modelFile() ? QString::fromStdString(modelFile()->descriptor().displayName) + QStringLiteral(" installed")
                       : QString();
}

QString CompactSettingsModel::modelFailure() const {
    return modelFile() ? QString::fromStdString(modelFile()->state().message) : QString();
}

void CompactSettingsModel::startDownload() {
    // The check for a runtime is made here as well as in the texts, so that a large download does
    // not start on a computer that could not use it.
    if (modelFile() && modelRuns()) modelFile()->start();
}

void CompactSettingsModel::cancelDownload() {
    if (modelFile()) modelFile()->cancel();
}

void CompactSettingsModel::removeModel() {
    if (!modelFile()) return;
    modelFile()->deleteModel();
    // With the file gone, a model already loaded is released too. The function is optional, as a
    // runtime may come without one.
    if (runtime_.unload) runtime_.unload();
    if (pinnable(engineChoice_) == ActiveModelTier::qwen) engineChoice_.clear();
    // What this computer can run was worked out while the file was there, so it is detected again
    // before changed() has the page read the active tier.
    if (LanguageService* service = language()) service->detectDeviceCapability();
    emit changed();
}

void CompactSettingsModel::resetLearning() {
    if (!services()) return;
    HapticsService(services()->settings()).tap(HapticType::success);
    if (LearningMemoryEngine* learning = services()->teachableLearning()) learning->resetMemory();
    // Each tap ends the confirmation 2 s after it; a later tap does not put the end off.
    setCleared(true);
    // With taps at 0 s and 1.5 s, the first timer clears the confirmation at 2 s; the second, at
    // 3.5 s, finds it off already and setCleared() emits nothing. Naming this model as the context
    // drops the timer if the model is destroyed first.
    QTimer::singleShot(kClearedMilliseconds, this, [this] { setCleared(false); });
}

void CompactSettingsModel::setCleared(bool on) {
    if (on == cleared_) return;
    cleared_ = on;
    emit learningClearedChanged();
}

// --- Memory

QVariantList CompactSettingsModel::facts() const {
    QVariantList rows;
    if (!memory() || !services()) return rows;
    for (const RememberedFact& fact : memory()->facts()) {
        const std::string day = formatDate(fact.confirmedAt, FormatStyle::mediumStyle, services()->localeId(),
                                           services()->calendar().timeZoneId());
        // The id travels to the page as text and comes back through forgetFact(), which parses it
        // again.
        rows << QVariantMap{
            {"id", QString::fromStdString(fact.id.text())},
            {"text", QString::fromStdString(fact.text)},
            {"line", qText(title(fact.kind)) + QStringLiteral(" \u00B7 saved ") + QString::fromStdString(day)}};
    }
    return rows;
}

void CompactSettingsModel::scopeMemory() {
    // The current business may no longer be the one servicesSet() saw, so the memory is scoped
    // again before the page reads its facts.
    if (memory() && services()) memory()->scope(services()->store().currentBusiness().id);
    emit changed();
}

void CompactSettingsModel::forgetFact(const QString& id) {
    const auto parsed = Uuid::parse(id.toStdString());
    // An id that does not parse as a Uuid is ignored, before any haptic feedback is given.
    if (!memory() || !parsed) return;
    HapticsService(services()->settings()).selection();
    // No changed() is emitted here: the subscription made in follow() passes on what the memory
    // store announces.
    memory()->forget(*parsed);
}

void CompactSettingsModel::forgetAllFacts() {
    if (!memory()) return;
    HapticsService(services()->settings()).selection();
    memory()->forgetAll();
}

// --- Cash buffer

QString CompactSettingsModel::bufferShown(std::optional<double> buffer) {
    if (!buffer) return {};
    // Two decimals are made first and a bare ".00" is cut off: 1500 gives "1500.00" and then
    // "1500", while 1500.5 stays "1500.50". No thousands separators are added.
    QString shown = QString::number(*buffer, 'f', 2);
    if (shown.endsWith(QStringLiteral(".00"))) shown.chop(3);
    return shown;
}

void CompactSettingsModel::setBufferText(const QString& text) {
    // An error belongs to the text it was raised for, so it is cleared only when the text really
    // changes. Setting the same text again leaves the error standing.
    if (text == bufferText_) return;
    bufferText_ = text;
    bufferError_.clear();
    emit bufferChanged();
}

QString CompactSettingsModel::bufferHint() const {
    const bool none = !services() || !services()->store().currentBusiness().safetyBuffer;
    return none ? QStringLiteral(
                      "Not set \u2014 nothing is being held back, so Safe to Spend shows every dollar as spendable.")
                : QStringLiteral("Kept out of Safe to Spend and every affordability answer.");
}

void CompactSettingsModel::loadBuffer() {
    if (!services()) return;
    if (auto buffer = services()->store().currentBusiness().safetyBuffer) setBufferText(bufferShown(buffer));
}

// Writes the typed buffer to the books. True means the books hold what was typed, also when there
// was nothing to write; false means that services are missing or the amount was refused, and the
// typed text is kept for another try.
bool CompactSettingsModel::commitBuffer() {
    if (!services()) return false;
    const QString typed = bufferText_.trimmed();
    FinancialSettingsChange change;
    if (typed.isEmpty()) {
        // An empty field removes the buffer, which differs from a typed 0: that is stored as an
        // amount of 0.
        change.clearSafetyBuffer = true;
    } else {
        std::string plain = typed.toStdString();
        // Commas are dropped wherever they stand, so "1,234.50" is read as 1234.50.
        std::erase(plain, ',');
        std::optional<double> amount = numbertext::readAmount(plain);
        // The amount rule starts above 0; a typed 0 holds nothing back, as it says.
        if (!amount && numbertext::parseDecimal(plain) == 0.0) amount = 0.0;
        if (!amount) {
            bufferError_ = QStringLiteral("Enter an amount from $0 to $10,000,000");
            emit bufferChanged();
            return false;
        }
        change.safetyBuffer = amount;
    }
    const auto before = services()->store().currentBusiness().safetyBuffer;
    // Compared with the books first, so that an unchanged amount, or clearing a buffer that is not
    // set, causes no write and no notice.
    if (change.clearSafetyBuffer ? !before.has_value() : before == change.safetyBuffer) return true;
    // The result tests true when the change was accepted, in spite of the variable's name, so this
    // branch handles the refusal.
    if (auto refused = SettingsOperations(services()->store()).updateFinancialSettings(change); !refused) {
        bufferError_ = QStringLiteral("Enter an amount from $0 to $10,000,000");
        emit bufferChanged();
        return false;
    }
    bufferError_.clear();
    emit bufferChanged();
    emit changed();
    return true;
}

// --- Data & Backup

QString CompactSettingsModel::backupTitle() const {
    const AuthService* auth = session() ? &session()->auth() : nullptr;
    // The checks run from the widest reason to the narrowest: without a cloud account neither the
    // switch nor the last sync matters, and with the switch off the last sync does not. This first
    // return also covers a missing session, before the store is reached.
    if (!auth || !auth->currentUser() || !auth->currentUser()->cloudUserId)
        return QStringLiteral("On This Computer Only");
    if (!flag(kCloudSyncKey, true)) return QStringLiteral("Cloud Backup Off");
    const auto& synced = services()->store().lastSyncedAt();
    if (!synced) return QStringLiteral("Not Backed Up Yet");
    return QStringLiteral("Cloud Backup: Synced ") +
           QString::fromStdString(formatRelativeNamed(*synced, services()->clock().now(), services()->localeId(),
                                                      services()->calendar().timeZoneId()));
}

QString CompactSettingsModel::backupSubtitle() const {
    // The state is recognised by the title's wording, so the literals here must match those in
    // backupTitle() letter for letter. A title matching none of them gets the text for synced
    // books.
    const QString title = backupTitle();
    if (title == QLatin1String("On This Computer Only"))
        return QStringLiteral("Sign in to keep an encrypted copy in the cloud");
    if (title == QLatin1String("Cloud Backup Off"))
        return QStringLiteral("Turn it back on to keep an encrypted copy in the cloud");
    if (title == QLatin1String("Not Backed Up Yet"))
        return QStringLiteral("Waiting for the first cloud sync. Check your connection");
    return QStringLiteral(
        "Encrypted with a key kept in this computer's keyring \u2014 keep it, or export a file below");
}

QString CompactSettingsModel::safetyCopiesSubtitle() const {
    BackupArchive* archive = session() ? session()->archive() : nullptr;
    const QString folder = archive ? QString::fromStdString(archive->directory().string()) : QString();
    const QString where = folder.isEmpty() ? QString() : QStringLiteral(". In ") + folder;
    const auto copies = archive ? archive->list() : std::vector<BackupArchive::DatedFile>{};
    if (copies.empty()) return QStringLiteral("A dated copy is saved daily and before every restore") + where;
    // front() is shown as the newest copy, which relies on list() putting the newest first. The
    // return above makes sure that there is one.
    return QString::number(copies.size()) + QStringLiteral(" saved, newest ") +
           QString::fromStdString(formatRelativeNamed(copies.front().date, services()->clock().now(),
                                                      services()->localeId(), services()->calendar().timeZoneId())) +
           where;
}

void CompactSettingsModel::setExporting(bool on) {
    if (on == exporting_) return;
    exporting_ = on;
    emit exportingChanged();
}

QString CompactSettingsModel::backupFileName() const {
    if (!services()) return {};
    const Business& business = services()->store().currentBusiness();
    const std::string name = business.name.empty() ? std::string("My Business") : business.name;
    return QString::fromStdString(
        CloudSyncService::backupFileName(name, services()->clock().now(), services()->calendar(), false));
}

QString CompactSettingsModel::spreadsheetFileName() const {
    if (!services()) return {};
    // The day in the name is the UTC day and can differ from the local one: at 08:00 on 11 June in
    // a zone ten hours ahead, UTC is at 22:00 on 10 June, and the file is named for the 10th.
    return QStringLiteral("vorstel_transactions_") +
           QString::fromStdString(Calendar::utc().dayText(services()->clock().now())) + QStringLiteral(".csv");
}

void CompactSettingsModel::exportBackup() {
    if (!services() || exporting_) return;
    HapticsService(services()->settings()).tap(HapticType::light);
    FileRequest request;
    request.kind = FileKind::backups;
    request.title = QStringLiteral("Choose where to save your backup.");
    request.nameFilters = {QStringLiteral("Vorstel backup (*.vorstel)")};
    // The dialog answers through the callback, so nothing is written yet when this method returns;
    // exportBackupTo() does the work once a place is chosen.
    services()->files().chooseSaveFile(this, request, backupFileName(),
                                       [this](const QUrl& file) { exportBackupTo(file.toLocalFile()); });
}

void CompactSettingsModel::exportBackupTo(const QString& file) {
    // The flag is tested again because another export may have begun while the dialog was open. An
    // address that is no local file arrives here as an empty path.
    if (file.isEmpty() || exporting_) return;
    BackupFileWorker* work = session() ? session()->backupWork() : nullptr;
    if (!work) {
        emit reported(QStringLiteral("Backup failed"),
                      QStringLiteral("Backups can't be written for these books. Your books are unchanged."));
        return;
    }
    // The absolute path is kept for the failure text, so that the message names the full place
    // even when a relative one was given.
    const QString path = QFileInfo(file).absoluteFilePath();
    CloudSyncService::ExportOptions options =
        SettingsPageModel::chosenFileExport(file, services()->store().currentBusiness().name);
    // Set before the work is handed over, since the callback clears it: set afterwards, it would
    // stay on for good if the outcome came at once.
    setExporting(true);
    // The work can outlast this model. The QPointer held by the callback turns null when the model
    // is destroyed, and the outcome is then dropped.
    work->exportBooks(
        session()->store(), std::move(options), [self = QPointer(this), path](CloudSyncService::ExportOutcome outcome) {
            if (!self) return;
            self->setExporting(false);
            if (outcome.file) {
                QString message = QStringLiteral("Saved to ") + QString::fromStdString(outcome.file->string()) +
                                  QStringLiteral(". It is encrypted.");
                // Receipts left out do not make the backup a failure; they are told of in a second
                // paragraph of the success message.
                if (!outcome.leftOutReceipts.empty())
                    message += QStringLiteral("\n\n") + QString::fromStdString(BackupArchive::receiptsLeftOutSentence(
                                                            outcome.leftOutReceipts, "This backup"));
                emit self->reported(QStringLiteral("Backup saved"), message);
            } else {
                emit self->reported(QStringLiteral("Backup failed"), ExportFailureText::backup(outcome, path));
            }
        });
}

void CompactSettingsModel::exportSpreadsheet() {
    if (!services() || exporting_) return;
    HapticsService(services()->settings()).tap(HapticType::light);
    FileRequest request;
    request.kind = FileKind::exports;
    request.title = QStringLiteral("Choose where to save the spreadsheet. It is not encrypted.");
    request.nameFilters = {QStringLiteral("Spreadsheet (*.csv)")};
    services()->files().chooseSaveFile(this, request, spreadsheetFileName(),
                                       [this](const QUrl& file) { exportSpreadsheetTo(file.toLocalFile()); });
}

void CompactSettingsModel::exportSpreadsheetTo(const QString& file) {
    if (!services() || file.isEmpty() || exporting_) return;
    setExporting(true);
    // The source is taken from the store here, before the work starts. The first function holds it
    // and the path by value and uses nothing of the model; the second, which gets the result, is
    // the one that touches it.
    spreadsheetWork_.run(
        [source = BookLedgerSource::of(services()->store()), target = std::filesystem::path(file.toStdString())] {
            // Owner-only: the spreadsheet is not encrypted.
            return saveBookLedger(source, target, kOwnerOnlyFileMode);
        },
        [this, file](const std::optional<FileError>& failure) {
            // Cleared before the outcome is looked at, so a failed export also leaves the page
            // ready for another.
            setExporting(false);
            if (failure) {
                // A code other than 0 is a system error number and is shown in the system's words,
                // for example "No space left on device" for ENOSPC. With code 0 the error's own
                // message is used.
                const std::string why =
                    failure->code != 0 ? std::string(std::strerror(failure->code)) : failure->message;
                emit reported(QStringLiteral("Export failed"), QStringLiteral("Couldn't save to ") + file +
                                                                   QStringLiteral(": ") + QString::fromStdString(why) +
                                                                   QStringLiteral(". Your books are unchanged."));
                return;
            }
            emit reported(QStringLiteral("Spreadsheet saved"),
                          QStringLiteral("Saved to ") + file +
                              QStringLiteral(". It is not encrypted; only you can read it here."));
        });
}

// --- Usage mode

QString CompactSettingsModel::usageMode() const {
    return businessMode() ? QStringLiteral("business") : QStringLiteral("personal");
}

void CompactSettingsModel::chooseUsageMode(const QString& mode) {
    if (!services()) return;
    HapticsService(services()->settings()).selection();
    // Any text other than "personal" chooses business.
    const auto chosen =
        SettingsOperations(services()->store())
            .setUsageMode(mode == QLatin1String("personal") ? AppUsageMode::personal : AppUsageMode::business);
    // Refused only for read-only books, which the page's banner explains; the card stays as it was.
    if (chosen) emit changed();
}

}  // namespace vorstel

#include "moc_CompactSettingsModel.cpp"
