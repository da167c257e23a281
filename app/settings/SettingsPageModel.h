#pragma once
// SettingsPageModel: the Settings page: its rows' values, the one panel open in its drawer, and the
// backup tip.
//
// Values, recomputed whenever the books, the settings they read, the account or the model file
// change:
// - Profile: the business name setting, else "Not set".
// - Categories: "<n> in use", n the distinct category names of every transaction (deleted ones
//   included) compared in lower case, empty names left out.
// - Close the books: "Open", or "Closed to " and the locked-through day ("Closed to 30 Jun 2025").
// - Country & currency: "Australia · GST", "Nepal · PAN / VAT", "UK · VAT", "US · Sales Tax" for
//   the four names exactly; any other text, " · " and the books' currency code.
// - Companion: "Off", or the colour with each word capitalised.
// - Assistant model: the active tier's short label ("Qwen", "Basic").
// - AI agents: "Claude · OpenAI".
// - Backup & export (also that drawer's subtitle), the first that applies: "Backup failed — action
//   required" after a failed backup from this page; with a cloud account connected, "Syncing…"
//   while syncing, else "Synced with Apple — last sync <time>" once synced; "Backed up locally —
//   last backup <time>" with a file in the backup archive; "Local only — not backed up".
// - The account line: the user's name, else e-mail, else "Not signed in"; below it "Log out" with
//   a cloud account connected, else "Reset this computer".
//
// Every outcome of the page's actions shows in one result alert (a title, a message, "OK"); a newer
// one replaces an older one.
//
// The backup file ("Export .vorstel backup", also "Export backup first" when deleting): a save
// dialog proposes "<business name, else Vorstel> <UTC date yyyy-MM-dd>.vorstel"; the backup is
// written straight into the chosen file, replacing one there, on the backup worker (`busy`
// meanwhile). "Backup saved" with the file's name (and the receipts left out over the size limit);
// a backup that could not be made sets "Backup failed — action required" and says the books are
// unchanged; a place that cannot be written says why, leaving the status line as it was.
//
// Deleting the local books asks first; the account service writes a safety backup of books that
// hold anything, and when it cannot, nothing is deleted and the status line reads "Backup failed —
// action required". The books are then emptied on the save queue and their receipt files removed
// on the receipt worker (LocalBooksDeletion), `busy` and `deleting` meanwhile; once deleted, nobody
// is signed in and the window goes back to the start screen, which says which files stayed.
//
// Panels, by title in this order: "Profile", "Categories", "Country & currency", "Preferences",
// "Companion", "Assistant model", "AI agents", "Privacy & app lock", "Backup & export", "Close the
// books", "Send feedback", "Software update". Opening one replaces the one open (the drawer is made
// anew, so the panel starts from fresh state); opening "Backup & export" retires the feature tips'
// "backup" tip for good (and `kBackupTipKey`, which an older version's card kept).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "sync/CloudSyncService.h"
#endif
#include "settings/SettingsPanelModel.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class IdentityProvider;

class SettingsPageModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileValue READ profileValue NOTIFY changed)
    Q_PROPERTY(QString categoriesValue READ categoriesValue NOTIFY changed)
    Q_PROPERTY(QString booksValue READ booksValue NOTIFY changed)
    Q_PROPERTY(QString countryValue READ countryValue NOTIFY changed)
    Q_PROPERTY(QString companionValue READ companionValue NOTIFY changed)
    Q_PROPERTY(QString modelValue READ modelValue NOTIFY changed)
    Q_PROPERTY(QString agentsValue READ agentsValue CONSTANT)
    Q_PROPERTY(QString backupValue READ backupValue NOTIFY changed)
    Q_PROPERTY(QString supportValue READ supportValue CONSTANT)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
    // A cloud account is connected (the account line then offers "Log out").
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // "Connect Apple" shows only while no account is connected and an identity provider exists.
    Q_PROPERTY(bool offersConnect READ offersConnect NOTIFY changed)
    Q_PROPERTY(bool backupTipShown READ backupTipShown NOTIFY changed)
    Q_PROPERTY(QStringList panels READ panels CONSTANT)
    // The open panel's title; empty while the drawer is closed.
    Q_PROPERTY(QString panel READ panel NOTIFY panelChanged)
    // Follows the open panel and what its subtitle reads (the backup status line after a restore).
    Q_PROPERTY(QString panelSubtitle READ panelSubtitle NOTIFY panelSubtitleChanged)
    // "Log out" or "Reset this computer".
    Q_PROPERTY(QString accountAction READ accountAction NOTIFY changed)
    // The result alert; shown while the title is not empty.
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
    // A backup file is being written.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The delete question is shown.
    Q_PROPERTY(bool resetAsked READ resetAsked NOTIFY resetAskedChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
public:
    static constexpr std::string_view kBusinessNameKey = "vorstel_biz_name";
    static constexpr std::string_view kBackupTipKey = "vorstel_tip_settings_backup_done";
    static constexpr std::string_view kSupportAddress = "https://vorstel.app/support";
    static constexpr std::string_view kSupportDomain = "vorstel.app";

    explicit SettingsPageModel(QObject* parent = nullptr);
    explicit SettingsPageModel(ScreenServices& services, QObject* parent = nullptr);
    ~SettingsPageModel() override;

    QString profileValue() const;
    QString categoriesValue() const;
    QString booksValue() const;
    QString countryValue() const;
    QString companionValue() const;
    QString modelValue() const;
    QString agentsValue() const;
    QString backupValue() const;
    QString supportValue() const;
    QString accountName() const;
    bool signedIn() const;
    bool offersConnect() const;
    bool backupTipShown() const;

    QStringList panels() const;
    QString panel() const { return panel_; }
    QString panelSubtitle() const;
    // The drawer subtitle of a panel (none for "Categories"); "Version <x>" for "Software update".
    QString subtitle(const QString& panel) const;

    // Opens a panel by title; an unknown title changes nothing.
    Q_INVOKABLE void open(const QString& panel);
    Q_INVOKABLE void close();
    // Opens the donation page in the default browser.
    Q_INVOKABLE void openSupport();
    // Where a cloud identity would come from; none on this platform today, so "Connect Apple" never
    // shows.
    void setIdentityProvider(const IdentityProvider* provider);
    // The last backup from this page failed (the Backup & export panel says so).
    void setBackupFailed(bool failed);
    bool backupFailed() const { return backupFailed_; }

    QString accountAction() const;
    QString alertTitle() const { return alertTitle_; }
    QString alertMessage() const { return alertMessage_; }
    Q_INVOKABLE void report(const QString& title, const QString& message);
    Q_INVOKABLE void dismissAlert();
    bool busy() const { return busy_; }

    // "<name, else Vorstel> <UTC date>" and `extension` (".vorstel", or "" for a folder).
    static QString proposedName(const QString& businessName, Date now, std::string_view tail);
    // Asks where to save the backup file and writes it there.
    Q_INVOKABLE void exportBackup();
    // Writes the backup file into `file` (the chosen one).
    void exportBackupTo(const QString& file);
    // A whole backup, receipts included and checked first, written as the file the person chose
    // (replacing one of that name).
    static CloudSyncService::ExportOptions chosenFileExport(const QString& file, std::string businessName);

    bool resetAsked() const { return resetAsked_; }
    Q_INVOKABLE void askReset();
    Q_INVOKABLE void cancelReset();
    // "Export backup first": the question closes and the backup export starts; nothing is deleted.
    Q_INVOKABLE void exportFirst();
    // "Delete local books": false without a session; true once the safety copy is under way, with
    // `busy` set until the books are emptied (the start screen then follows), or the alert says why
    // nothing was deleted (no safety copy, or the books could not be emptied).
    Q_INVOKABLE bool deleteLocalBooks();
    // From "Delete local books" until its answer: the account button says "Deleting…" and asks
    // nothing.
    bool deleting() const { return deleting_; }

signals:
    void panelChanged();
    void panelSubtitleChanged();
    void alertChanged();
    void busyChanged();
    void resetAskedChanged();
    void deletingChanged();

private:
    void setBusy(bool busy);
    void setDeleting(bool deleting);
    // What the deleted books kept outside the books file besides their receipt files (which go
    // with the emptied books): the app lock's PIN and its choices.
    static void removeWhatTheBooksKept(DesktopSession& session);
    void backupWritten(const CloudSyncService::ExportOutcome& outcome, const QString& file);
    void servicesSet() override;
    void stopFollowing();
    QString moment(Date date) const;

    const IdentityProvider* identity_ = nullptr;
    QString panel_;
    bool backupFailed_ = false;
    QString alertTitle_;
    QString alertMessage_;
    bool busy_ = false;
    bool resetAsked_ = false;
    bool deleting_ = false;
    QMetaObject::Connection storeConnection_;
    // What the values follow outside the books, as subscribed (the session outlives the page).
    DesktopSession* followed_ = nullptr;
    std::uint64_t authToken_ = 0;
    std::uint64_t modelToken_ = 0;
};

}  // namespace vorstel
