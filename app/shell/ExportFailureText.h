#pragma once
// ExportFailureText: the one sentence a backup or an export that wrote nothing says, naming what
// failed and what to do about it. The books are never touched by an export, and a failed write
// leaves the chosen folder as it was, so the sentences say so only where a person might doubt it.

#ifndef Q_MOC_RUN
#include "sync/CloudSyncService.h"
#endif

#include <QString>

#include <string>

namespace vorstel {

class ExportFailureText {
public:
    static constexpr std::string_view kKeyringSentence =
        "The desktop keyring didn't answer, so the backup could not be sealed. Unlock or install the keyring and "
        "try again.";

    // Why a backup file was not written into `file` (its full path).
    static QString backup(const CloudSyncService::ExportOutcome& outcome, const QString& file);
    // Why nothing was written at `place` (a file or folder), from the system's error number.
    static QString place(int error, const QString& place);
    // Why the safety copy an import writes first into `folder` (the backups folder) gave no file,
    // so the import was not applied.
    static QString safetyCopy(const CloudSyncService::ExportOutcome& outcome, const QString& folder);
};

}  // namespace vorstel
