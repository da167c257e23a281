#pragma once
// CompactSettingsModel: the compact view's "Settings & Preferences" page: collapsible sections (one
// open at a time, all closed at first) with a one-line summary each, over settings the desktop
// panels share, so a change on either side shows on the other at once.
//
// - The twenty keys of the page with their defaults while never written (the table in the .cpp);
//   reading writes nothing, and a control writes only a different value. Switching haptics or
//   sound off hides their rows and keeps their values.
// - Sections: ten in business use, nine in personal use (no "Invoice Defaults").
// - The engine menu: "Automatic" (removes the stored preferred tier) and the tiers the language
//   service can run here; a stored pin to a tier this system has no runtime for shows as
//   automatic. The model row follows the window's one download manager of the Qwen file, and on a
//   computer with too little memory for the model only says so.
// - Memory: the current business's remembered facts, "Forget" and "Forget everything".
// - "Reset" of the learning cache forgets what the assistant learnt and shows "Cleared ✓"; each
//   tap ends the confirmation 2 s after it, so a second tap within 2 s does not lengthen it.
// - The cash buffer is read with the amount rule (commas allowed, $0 to $10,000,000) and stored
//   through the store's money settings on Return or when the field is left; a stored amount is
//   shown as it is ("1500.75"), never rewritten by showing it.
// - Exports ask where to save: the encrypted backup through the backup worker, the activity
//   spreadsheet written owner-only on the ledger worker (BookLedger.h); `exporting` until the
//   outcome is back, when neither starts again; each says where the file went or why it did not.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/HapticsService.h"
#include "llm/GemmaModelDownloadManager.h"
#include "memory/UserMemoryStore.h"
#include "store/AccountingStore.h"
#endif
#include "controls/ScreenWork.h"
#include "settings/AssistantModelPanelModel.h"
#include "settings/PreferencesPanelModel.h"
#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class LanguageService;
class LearningMemoryEngine;
class AppLockService;

class CompactSettingsModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    // The title of the one open section; empty while every section is closed.
    Q_PROPERTY(QString openSection READ openSection NOTIFY openSectionChanged)
    Q_PROPERTY(QStringList sectionTitles READ sectionTitles NOTIFY changed)
    Q_PROPERTY(bool businessMode READ businessMode NOTIFY changed)

    // Haptics & Sound
    Q_PROPERTY(bool hapticsEnabled READ hapticsEnabled WRITE setHapticsEnabled NOTIFY changed)
    Q_PROPERTY(QString hapticIntensity READ hapticIntensity WRITE setHapticIntensity NOTIFY changed)
    Q_PROPERTY(bool hapticKeypad READ hapticKeypad WRITE setHapticKeypad NOTIFY changed)
    Q_PROPERTY(bool hapticVoice READ hapticVoice WRITE setHapticVoice NOTIFY changed)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY changed)
    Q_PROPERTY(bool soundVoiceChime READ soundVoiceChime WRITE setSoundVoiceChime NOTIFY changed)
    // Invoice Defaults
    Q_PROPERTY(QString paymentTerms READ paymentTerms WRITE setPaymentTerms NOTIFY changed)
    Q_PROPERTY(QString bankDetails READ bankDetails WRITE setBankDetails NOTIFY changed)
    Q_PROPERTY(QString invoiceNotes READ invoiceNotes WRITE setInvoiceNotes NOTIFY changed)
    // Notifications
    Q_PROPERTY(bool notifyInvoices READ notifyInvoices WRITE setNotifyInvoices NOTIFY changed)
    Q_PROPERTY(bool notifyBills READ notifyBills WRITE setNotifyBills NOTIFY changed)
    Q_PROPERTY(bool notifyMorningBriefing READ notifyMorningBriefing WRITE setNotifyMorningBriefing NOTIFY changed)
    // Currency & Format
    Q_PROPERTY(QString currencySymbol READ currencySymbol WRITE setCurrencySymbol NOTIFY changed)
    Q_PROPERTY(bool showDecimals READ showDecimals WRITE setShowDecimals NOTIFY changed)
    Q_PROPERTY(bool firstDayMonday READ firstDayMonday WRITE setFirstDayMonday NOTIFY changed)
    Q_PROPERTY(QString weekSubtitle READ weekSubtitle NOTIFY changed)
    // Privacy & Display
    Q_PROPERTY(bool privacyShield READ privacyShield WRITE setPrivacyShield NOTIFY changed)
    Q_PROPERTY(bool compactRows READ compactRows WRITE setCompactRows NOTIFY changed)
    Q_PROPERTY(QString lockSwitchTitle READ lockSwitchTitle CONSTANT)
    // AI & Intelligence
    Q_PROPERTY(QString typoSensitivity READ typoSensitivity WRITE setTypoSensitivity NOTIFY changed)
    Q_PROPERTY(bool learnCategories READ learnCategories WRITE setLearnCategories NOTIFY changed)
    Q_PROPERTY(bool voiceInstantAdd READ voiceInstantAdd WRITE setVoiceInstantAdd NOTIFY changed)

    // Summaries of the closed sections.
    Q_PROPERTY(QString hapticsSummary READ hapticsSummary NOTIFY changed)
    Q_PROPERTY(QString memorySummary READ memorySummary NOTIFY changed)
    Q_PROPERTY(QString intelligenceSummary READ intelligenceSummary NOTIFY changed)
    Q_PROPERTY(QString privacySummary READ privacySummary NOTIFY changed)
    Q_PROPERTY(QString notificationsSummary READ notificationsSummary NOTIFY changed)
    Q_PROPERTY(QString currencySummary READ currencySummary NOTIFY changed)
    Q_PROPERTY(QString backupTitle READ backupTitle NOTIFY changed)

    // The engine and the model file.
    Q_PROPERTY(QString engineChoice READ engineChoice NOTIFY changed)
    Q_PROPERTY(QString engineLabel READ engineLabel NOTIFY changed)
    Q_PROPERTY(QStringList engineItems READ engineItems NOTIFY changed)
    Q_PROPERTY(QString engineStatus READ engineStatus NOTIFY changed)
    // "download", "downloading", "verifying", "installed", "failed", or "unsupported" (too little
    // memory for the model: the description says so and nothing is offered); empty without a
    // manager.
    Q_PROPERTY(QString modelState READ modelState NOTIFY changed)
    Q_PROPERTY(QString modelDescription READ modelDescription NOTIFY changed)
    Q_PROPERTY(double modelProgress READ modelProgress NOTIFY changed)
    Q_PROPERTY(QString modelProgressText READ modelProgressText NOTIFY changed)
    Q_PROPERTY(QString modelInstalledText READ modelInstalledText NOTIFY changed)
    Q_PROPERTY(QString modelFailure READ modelFailure NOTIFY changed)
    Q_PROPERTY(bool learningCleared READ learningCleared NOTIFY learningClearedChanged)

    // Memory: maps of `id`, `text`, `line` ("Goal · saved 13 Dec 2025").
    Q_PROPERTY(QVariantList facts READ facts NOTIFY changed)

    // The cash buffer.
    Q_PROPERTY(QString bufferText READ bufferText WRITE setBufferText NOTIFY bufferChanged)
    Q_PROPERTY(QString bufferError READ bufferError NOTIFY bufferChanged)
    Q_PROPERTY(QString bufferHint READ bufferHint NOTIFY changed)

    // Data & Backup
    Q_PROPERTY(QString backupSubtitle READ backupSubtitle NOTIFY changed)
    Q_PROPERTY(QString safetyCopiesSubtitle READ safetyCopiesSubtitle NOTIFY changed)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

    // "personal" or "business".
    Q_PROPERTY(QString usageMode READ usageMode NOTIFY changed)

public:
    // The keys other readers own are their names; the rest are this page's own.
    static constexpr std::string_view kHapticsEnabledKey = HapticsService::kHapticsEnabledKey;
    static constexpr std::string_view kHapticIntensityKey = HapticsService::kHapticIntensityKey;
    static constexpr std::string_view kHapticKeypadKey = HapticsService::kHapticKeypadKey;
    static constexpr std::string_view kHapticVoiceKey = HapticsService::kHapticVoiceKey;
    static constexpr std::string_view kSoundEnabledKey = HapticsService::kSoundEnabledKey;
    static constexpr std::string_view kSoundVoiceChimeKey = HapticsService::kSoundVoiceChimeKey;
    static constexpr std::string_view kTermsKey = PreferencesPanelModel::kTermsKey;
    static constexpr std::string_view kBankKey = PreferencesPanelModel::kBankKey;
    static constexpr std::string_view kNotesKey = PreferencesPanelModel::kNotesKey;
    static constexpr std::string_view kNotifyInvoicesKey = PreferencesPanelModel::kNotifyInvoicesKey;
    static constexpr std::string_view kNotifyBillsKey = PreferencesPanelModel::kNotifyBillsKey;
    static constexpr std::string_view kNotifyMorningKey = "vorstel_notify_morning_briefing";
    static constexpr std::string_view kCurrencySymbolKey = AccountingStore::kCurrencySymbolKey;
    static constexpr std::string_view kDecimalsKey = PreferencesPanelModel::kDecimalsKey;
    static constexpr std::string_view kMondayKey = PreferencesPanelModel::kMondayKey;
    static constexpr std::string_view kPrivacyShieldKey = "vorstel_privacy_shield_enabled";
    static constexpr std::string_view kCompactRowsKey = "vorstel_compact_rows";
    static constexpr std::string_view kTypoKey = "vorstel_ai_typo_sensitivity";
    static constexpr std::string_view kLearnCategoriesKey = "vorstel_ai_learn_categories";
    static constexpr std::string_view kVoiceInstantKey = "vorstel_ai_voice_instant";
    static constexpr std::string_view kPreferredTierKey = "vorstel_preferred_model_tier";
    static constexpr std::string_view kCloudSyncKey = "vorstel_cloud_sync_enabled";
    static constexpr int kClearedMilliseconds = 2000;

    explicit CompactSettingsModel(QObject* parent = nullptr);
    explicit CompactSettingsModel(ScreenServices& services, QObject* parent = nullptr);
    // Over a model file and runtime of the caller's in place of the window's (tests).
    CompactSettingsModel(ScreenServices& services, GemmaModelDownloadManager& modelFile, OnDeviceModel runtime,
                         QObject* parent = nullptr);
    ~CompactSettingsModel() override;

    QString openSection() const { return openSection_; }
    // Opens the section, or closes it when it is the open one; opening closes the other.
    Q_INVOKABLE void toggleSection(const QString& title);
    QStringList sectionTitles() const;
    bool businessMode() const;

    bool hapticsEnabled() const { return flag(kHapticsEnabledKey, true); }
    void setHapticsEnabled(bool on) { setFlag(kHapticsEnabledKey, on); }
    QString hapticIntensity() const { return text(kHapticIntensityKey, "Standard"); }
    void setHapticIntensity(const QString& value) { setText(kHapticIntensityKey, value); }
    bool hapticKeypad() const { return flag(kHapticKeypadKey, true); }
    void setHapticKeypad(bool on) { setFlag(kHapticKeypadKey, on); }
    bool hapticVoice() const { return flag(kHapticVoiceKey, true); }
    void setHapticVoice(bool on) { setFlag(kHapticVoiceKey, on); }
    bool soundEnabled() const { return flag(kSoundEnabledKey, true); }
    void setSoundEnabled(bool on) { setFlag(kSoundEnabledKey, on); }
    bool soundVoiceChime() const { return flag(kSoundVoiceChimeKey, true); }
    void setSoundVoiceChime(bool on) { setFlag(kSoundVoiceChimeKey, on); }
    QString paymentTerms() const { return text(kTermsKey, PreferencesPanelModel::kDefaultTerms); }
    void setPaymentTerms(const QString& value) { setText(kTermsKey, value); }
    QString bankDetails() const { return text(kBankKey); }
    void setBankDetails(const QString& value) { setText(kBankKey, value); }
    QString invoiceNotes() const { return text(kNotesKey, PreferencesPanelModel::kDefaultNotes); }
    void setInvoiceNotes(const QString& value) { setText(kNotesKey, value); }
    bool notifyInvoices() const { return flag(kNotifyInvoicesKey, true); }
    void setNotifyInvoices(bool on) { setFlag(kNotifyInvoicesKey, on); }
    bool notifyBills() const { return flag(kNotifyBillsKey, true); }
    void setNotifyBills(bool on) { setFlag(kNotifyBillsKey, on); }
    bool notifyMorningBriefing() const { return flag(kNotifyMorningKey, false); }
    void setNotifyMorningBriefing(bool on) { setFlag(kNotifyMorningKey, on); }
    QString currencySymbol() const { return text(kCurrencySymbolKey, "$"); }
    void setCurrencySymbol(const QString& value) { setText(kCurrencySymbolKey, value); }
    bool showDecimals() const { return flag(kDecimalsKey, false); }
    void setShowDecimals(bool on) { setFlag(kDecimalsKey, on); }
    bool firstDayMonday() const { return flag(kMondayKey, true); }
    void setFirstDayMonday(bool on) { setFlag(kMondayKey, on); }
    QString weekSubtitle() const;
    bool privacyShield() const { return flag(kPrivacyShieldKey, false); }
    void setPrivacyShield(bool on) { setFlag(kPrivacyShieldKey, on); }
    bool compactRows() const { return flag(kCompactRowsKey, false); }
    void setCompactRows(bool on) { setFlag(kCompactRowsKey, on); }
    QString lockSwitchTitle() const;
    QString typoSensitivity() const { return text(kTypoKey, "Balanced"); }
    void setTypoSensitivity(const QString& value) { setText(kTypoKey, value); }
    bool learnCategories() const { return flag(kLearnCategoriesKey, true); }
    void setLearnCategories(bool on) { setFlag(kLearnCategoriesKey, on); }
    bool voiceInstantAdd() const { return flag(kVoiceInstantKey, false); }
    void setVoiceInstantAdd(bool on) { setFlag(kVoiceInstantKey, on); }

    Q_INVOKABLE QStringList intensityOptions() const { return {"Subtle", "Standard", "Firm"}; }
    Q_INVOKABLE QStringList termsOptions() const { return {"On Receipt", "Net 7", "Net 14", "Net 30"}; }
    Q_INVOKABLE QStringList typoOptions() const { return {"Strict", "Balanced", "High"}; }
    Q_INVOKABLE QStringList currencyOptions() const { return {"$", "Rs", "£", "€", "¥", "A$", "C$", "NZ$"}; }

    QString hapticsSummary() const;
    QString memorySummary() const;
    QString intelligenceSummary() const;
    QString privacySummary() const;
    QString notificationsSummary() const;
    QString currencySummary() const;
    QString backupTitle() const;

    QString engineChoice() const { return engineChoice_; }
    QString engineLabel() const;
    QStringList engineItems() const;
    QString engineStatus() const;
    // "Automatic" (or any text that names no tier) removes the stored preference.
    Q_INVOKABLE void selectEngine(const QString& item);
    QString modelState() const;
    QString modelDescription() const;
    double modelProgress() const;
    QString modelProgressText() const;
    QString modelInstalledText() const;
    QString modelFailure() const;
    Q_INVOKABLE void startDownload();
    Q_INVOKABLE void cancelDownload();
    // Deletes the file and unloads the model; a pin on it shows as automatic, the stored preference
    // stays.
    Q_INVOKABLE void removeModel();

    bool learningCleared() const { return cleared_; }
    Q_INVOKABLE void resetLearning();

    QVariantList facts() const;
    // The memory follows the current business (the Memory section was opened).
    Q_INVOKABLE void scopeMemory();
    Q_INVOKABLE void forgetFact(const QString& id);
    Q_INVOKABLE void forgetAllFacts();

    QString bufferText() const { return bufferText_; }
    void setBufferText(const QString& text);
    QString bufferError() const { return bufferError_; }
    QString bufferHint() const;
    // Fills the field from the stored buffer (the Currency & Format section was opened).
    Q_INVOKABLE void loadBuffer();
    // Reads the field and stores it; a text that cannot be read stores nothing and says why.
    Q_INVOKABLE bool commitBuffer();
    // "1500.75", "1500"; empty for none.
    static QString bufferShown(std::optional<double> buffer);

    QString backupSubtitle() const;
    QString safetyCopiesSubtitle() const;
    bool exporting() const { return exporting_; }
    Q_INVOKABLE void exportBackup();
    void exportBackupTo(const QString& file);
    Q_INVOKABLE void exportSpreadsheet();
    void exportSpreadsheetTo(const QString& file);
    // "Vorstel_Backup_Baker_s_Café_Co_2025-12-13.vorstel", "vorstel_transactions_2025-12-13.csv".
    QString backupFileName() const;
    QString spreadsheetFileName() const;

    QString usageMode() const;
    // Also when the mode is already chosen: the books are saved all the same.
    Q_INVOKABLE void chooseUsageMode(const QString& mode);

signals:
    void openSectionChanged();
    void learningClearedChanged();
    void bufferChanged();
    void exportingChanged();
    // An export's outcome for the page's alert.
    void reported(const QString& title, const QString& message);

private:
    void servicesSet() override;
    void follow();
    void unfollow();
    void setExporting(bool on);
    LanguageService* language() const;
    GemmaModelDownloadManager* modelFile() const;
    UserMemoryStore* memory() const;
    AppLockService* appLock() const;
    bool modelRuns() const;
    void setCleared(bool on);

    QString openSection_;
    QString engineChoice_;
    QString bufferText_;
    QString bufferError_;
    bool cleared_ = false;
    bool exporting_ = false;
    GemmaModelDownloadManager* callersFile_ = nullptr;
    std::optional<OnDeviceModel> callersRuntime_;
    OnDeviceModel runtime_;
    GemmaModelDownloadManager* followedFile_ = nullptr;
    GemmaModelDownloadManager::SubscriptionToken fileToken_ = 0;
    UserMemoryStore* followedMemory_ = nullptr;
    UserMemoryStore::SubscriptionToken memoryToken_ = 0;
    AppLockService* followedLock_ = nullptr;
    std::uint64_t lockToken_ = 0;
    QMetaObject::Connection storeConnection_;
    ScreenWork spreadsheetWork_;
};

}  // namespace vorstel
