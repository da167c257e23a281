#pragma once
// BusinessHubModel: the business hub: who owns the open book, the rows to the report, profile and
// settings screens, whether the books are backed up, and the backup, sync, restore and log-out
// actions. Everything follows the book's use: business or personal.
//
// - The badge: "Syncing..." while the store syncs; "On device" while the account is not linked to
//   a cloud account; "Not backed up" before a first push; "Synced" after one.
// - "Backup & Sync": "Sync with Cloud Now" and "Restore from Cloud" while linked (the sync
//   disabled while one runs); "Import .vorstel Ledger Backup" (the picked file goes to the window
//   as a backup file opened, whose import flow takes it from there); "Export .vorstel Ledger
//   Backup" (a save dialog, the export off the main thread, and a sentence of where the file went
//   or why not); "Cancel". This window has no cloud identity provider, so the row and card that
//   would connect an account are not offered.
// - A finished sync becomes an alert (syncAlert), a finished restore too.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "store/AccountingStore.h"
#endif
#include "business/BusinessScreenModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

#include <utility>

namespace vorstel {

class BusinessHubModel : public vorstel::BusinessScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool personal READ personalMode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString ownSection READ ownSection NOTIFY changed)
    // Each {title, symbol, badge, opens}: the UNDERSTAND rows, then those of the own section.
    Q_PROPERTY(QVariantList understandRows READ understandRows NOTIFY changed)
    Q_PROPERTY(QVariantList ownRows READ ownRows NOTIFY changed)
    Q_PROPERTY(QString countryTaxLabel READ countryTaxLabel NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString displayEmail READ displayEmail NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY changed)
    Q_PROPERTY(QString badgeTint READ badgeTint NOTIFY changed)
    Q_PROPERTY(bool linked READ linked NOTIFY changed)
    // The buttons of "Backup & Sync", in order, "Cancel" last.
    Q_PROPERTY(QStringList backupButtons READ backupButtons NOTIFY changed)
    Q_PROPERTY(bool syncRunning READ syncRunning NOTIFY busyChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY busyChanged)
    Q_PROPERTY(QString restoreMessage READ restoreMessage NOTIFY changed)
    Q_PROPERTY(QString logOutMessage READ logOutMessage CONSTANT)
    // The result alert: shown while the title is not empty.
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
public:
    static constexpr std::string_view kPlaceholderEmail = "you@example.com";

    explicit BusinessHubModel(QObject* parent = nullptr);
    explicit BusinessHubModel(ScreenServices& services, QObject* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QString ownSection() const;
    QVariantList understandRows() const;
    QVariantList ownRows() const;
    QString countryTaxLabel() const;
    QString displayName() const;
    QString displayEmail() const;
    QString badgeText() const;
    QString badgeSymbol() const;
    QString badgeTint() const;
    bool linked() const;
    QStringList backupButtons() const;
    bool syncRunning() const { return syncRunning_; }
    bool exporting() const { return exporting_; }
    QString restoreMessage() const;
    QString logOutMessage() const;
    QString alertTitle() const { return alertTitle_; }
    QString alertMessage() const { return alertMessage_; }

    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void restoreFromCloud();
    // Asks for a .vorstel file; the pick is announced as backupFileChosen.
    Q_INVOKABLE void importBackup();
    // Asks where to save the backup, then writes it off the main thread.
    Q_INVOKABLE void exportBackup();
    void exportTo(const QUrl& file);
    Q_INVOKABLE void logOut();
    Q_INVOKABLE void closeAlert();

    // The alert of a finished sync: title and message.
    static std::pair<QString, QString> syncAlert(const AccountingStore::CloudSyncStatus& status);
    void syncFinished(const AccountingStore::CloudSyncStatus& status);

signals:
    void busyChanged();
    void alertChanged();
    // The person picked a backup file to import.
    void backupFileChosen(const QString& path);

private:
    void showAlert(QString title, QString message);

    bool syncRunning_ = false;
    bool exporting_ = false;
    QString alertTitle_;
    QString alertMessage_;
};

}  // namespace vorstel
