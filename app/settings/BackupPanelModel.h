#pragma once
// BackupPanelModel: the "Backup & export" panel: importing a backup file, the backup file and data
// exports, the second folder for the daily backups, automatic backups and how many to keep.
//
// - "Import .vorstel backup": a file dialog for backups; the chosen file is handed on
//   (`backupFileChosen`), to the same import a backup file opened from outside takes.
// - "Export .vorstel backup": the page's backup export (SettingsPageModel).
// - "Export all my data (CSV files for Excel)": a save dialog proposes "<business name, else
//   Vorstel> data <UTC date>"; the eight CSV files are written atomically into that folder (made
//   when missing) and every receipt the books name that is in the receipts folder is copied into
//   its "receipts" folder, replacing a copy already there, on a worker (`busy` meanwhile). "Export
//   saved": "8 files and 3 receipts in <folder>. They are not encrypted."; any failure stops there
//   with "Export failed", says why and that the books are unchanged; files written stay.
// - The second folder (`vorstel_backup_extra_folder`): "Also back up to a folder (drive, NAS, PC
//   share)…" or "Also backing up to <path> — change" opens a folder dialog; the newest backup is
//   copied there at once (when there is one) and "Folder set" says so. "Stop backing up to that
//   folder" forgets it.
// - "Back up automatically every day" (`vorstel_backup_auto`, on when absent) and "Keep"
//   (`vorstel_backup_keep`: "standard", "30", "all"; any other text reads as "Everything (uses
//   more space)").
// Outcomes go to the page's result alert.
//
// Thread-safety: GUI thread only; the data export writes on a worker, which the model never waits
// for: a panel closed meanwhile leaves the export to finish without it.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "reports/DataFileSet.h"
#endif
#include "controls/ScreenWork.h"
#include "settings/SettingsPageModel.h"
#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class BackupPanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    // Where outcomes are reported and the backup export runs.
    Q_PROPERTY(vorstel::SettingsPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString folderRow READ folderRow NOTIFY changed)
    Q_PROPERTY(bool hasFolder READ hasFolder NOTIFY changed)
    Q_PROPERTY(bool autoBackup READ autoBackup WRITE setAutoBackup NOTIFY changed)
    Q_PROPERTY(QString keep READ keep WRITE setKeep NOTIFY changed)
    // The choice the select shows: the stored one, or "all" for a value that is none of the three.
    Q_PROPERTY(QString keepChoice READ keepChoice NOTIFY changed)
    Q_PROPERTY(QStringList keepOptions READ keepOptions CONSTANT)
    Q_PROPERTY(QStringList keepLabels READ keepLabels CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    struct DataExport {
        std::filesystem::path folder;
        DataFileSource source;
        std::vector<std::filesystem::path> receipts;  // files in the receipts folder
    };
    struct DataExportOutcome {
        int files = 0;
        int receipts = 0;
        std::optional<std::string> failure;  // the system's description
        int error = 0;                       // its errno, when the system gave one
    };

    explicit BackupPanelModel(QObject* parent = nullptr);
    explicit BackupPanelModel(ScreenServices& services, QObject* parent = nullptr);
    ~BackupPanelModel() override;

    SettingsPageModel* page() const { return page_; }
    void setPage(SettingsPageModel* page);
    QString folderRow() const;
    bool hasFolder() const;
    bool autoBackup() const;
    void setAutoBackup(bool on);
    QString keep() const;
    void setKeep(const QString& keep);
    QString keepChoice() const;
    QStringList keepOptions() const;
    QStringList keepLabels() const;
    bool busy() const { return busy_; }

    Q_INVOKABLE void importBackup();
    Q_INVOKABLE void exportBackup();
    Q_INVOKABLE void exportData();
    // Writes the data export into `folder` (the chosen one).
    void exportDataTo(const QString& folder);
    Q_INVOKABLE void chooseFolder();
    void setFolder(const QString& folder);
    Q_INVOKABLE void stopFolder();

    // Writes the files and copies the receipts; any thread.
    static DataExportOutcome writeDataExport(const DataExport& job);
    // "8 files and 3 receipts in <folder>. They are not encrypted."
    static QString exportedSentence(const DataExportOutcome& outcome, const QString& folderName);
    // Waits for the export under way (tests); its outcome then waits on the event loop.
    void waitUntilIdle() { work_.waitUntilIdle(); }

signals:
    void pageChanged();
    void busyChanged();
    // The person chose a backup file to import.
    void backupFileChosen(const QString& path);

private:
    void report(const QString& title, const QString& message);
    void dataExported(const DataExportOutcome& outcome, const QString& folder);
    void setBusy(bool busy);

    QPointer<SettingsPageModel> page_;
    bool busy_ = false;
    ScreenWork work_;
};

}  // namespace vorstel
