/*
 * Reads and writes the backup settings, opens the file dialogs and runs the CSV data export. An
 * export goes from exportData(), which asks for a place, to exportDataTo(), which gathers the job
 * on the GUI thread, then to writeDataExport() on a worker and back to dataExported(), which
 * reports the result. busy_ spans the time from handing over the job to its outcome and keeps a
 * second export from starting. Dialog answers arrive later, so the methods behind them check
 * services() again.
 */
#include "settings/BackupPanelModel.h"

#include "platform/AtomicFile.h"
#include "shell/DesktopSession.h"
#include "shell/ExportFailureText.h"
#include "sync/BackupArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace vorstel {

namespace {

struct KeepChoice {
    const char* value;
    const char* label;
};
// The order is the order of the select, and keepOptions() and keepLabels() must stay parallel.
// keepChoice() takes its fallback by position, so "all" has to remain the third entry.
constexpr KeepChoice kKeepChoices[] = {
    {"standard", "7 daily, 4 weekly, 12 monthly"},
    {"30", "30 daily + weekly + monthly"},
    {"all", "Everything (uses more space)"},
};

std::string described(const std::error_code& error) { return error.message(); }

// Never destroyed: an export a closed panel left may still be finishing while the program ends.
SerialQueue& dataExportWork() {
    // One queue for the whole process, made on the first call, so every panel instance hands its
    // exports to the same one.
    static SerialQueue* const queue = new SerialQueue("com.vorstel.data-export");
    return *queue;
}

}  // namespace

BackupPanelModel::BackupPanelModel(QObject* parent)
    : SettingsPanelModel({std::string(BackupArchive::extraFolderKey), std::string(BackupArchive::autoKey),
                          std::string(BackupArchive::keepKey)},
                         parent),
      work_(*this, dataExportWork()) {}

BackupPanelModel::BackupPanelModel(ScreenServices& services, QObject* parent) : BackupPanelModel(parent) {
    setServices(&services);
}

BackupPanelModel::~BackupPanelModel() = default;

void BackupPanelModel::setPage(SettingsPageModel* page) {
    if (page == page_) return;
    page_ = page;
    emit pageChanged();
}

// Without a page the outcome goes unsaid. page_ is a QPointer and turns null when the page is
// destroyed, so an export that ends after that does not reach a dead object.
void BackupPanelModel::report(const QString& title, const QString& message) {
    if (page_) page_->report(title, message);
}

void BackupPanelModel::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged();
}

QString BackupPanelModel::folderRow() const {
    const QString folder = text(BackupArchive::extraFolderKey);
    if (folder.isEmpty()) return QStringLiteral("Also back up to a folder (drive, NAS, PC share)\u2026");
    return QStringLiteral("Also backing up to ") + folder + QStringLiteral(" \u2014 change");
}

bool BackupPanelModel::hasFolder() const { return !text(BackupArchive::extraFolderKey).isEmpty(); }

bool BackupPanelModel::autoBackup() const { return flag(BackupArchive::autoKey, true); }
void BackupPanelModel::setAutoBackup(bool on) { setFlag(BackupArchive::autoKey, on); }

QString BackupPanelModel::keep() const { return text(BackupArchive::keepKey, "standard"); }
void BackupPanelModel::setKeep(const QString& keep) { setText(BackupArchive::keepKey, keep); }

// Only the shown choice falls back: a stored "90" shows as "all" here, while keep() still returns
// "90" and the setting is not rewritten.
QString BackupPanelModel::keepChoice() const {
    const QString stored = keep();
    return keepOptions().contains(stored) ? stored : QString::fromUtf8(kKeepChoices[2].value);
}

QStringList BackupPanelModel::keepOptions() const {
    QStringList values;
    for (const KeepChoice& choice : kKeepChoices) values << QString::fromUtf8(choice.value);
    return values;
}

QStringList BackupPanelModel::keepLabels() const {
    QStringList labels;
    for (const KeepChoice& choice : kKeepChoices) labels << QString::fromUtf8(choice.label);
    return labels;
}

void BackupPanelModel::importBackup() {
    if (!services()) return;
    FileRequest request;
    request.kind = FileKind::backups;
    request.title = QStringLiteral("Choose a Vorstel backup to import.");
    request.nameFilters = {QStringLiteral("Vorstel backup (*.vorstel)")};
    services()->files().chooseFile(
        this, request, [this](const QUrl& file) { emit backupFileChosen(file.toLocalFile()); },
        [this](const QString& reason) {
            if (services()) emit services()->backupPickerFailed(reason);
        });
}

void BackupPanelModel::exportBackup() {
    if (page_) page_->exportBackup();
}

void BackupPanelModel::exportData() {
    if (!services() || busy_) return;
    FileRequest request;
    request.kind = FileKind::exports;
    request.title =
        QStringLiteral("Creates a folder of CSV files. They are not encrypted, so keep them somewhere private.");
    const QString name =
        SettingsPageModel::proposedName(text(SettingsPageModel::kBusinessNameKey), services()->clock().now(), "");
    // Puts "data" before the date: "Acme Ltd <date>" becomes "Acme Ltd data <date>". Searching
    // from the end leaves the spaces in the business name alone, and relies on the date having
    // none.
    const qsizetype space = name.lastIndexOf(u' ');
    const QString folderName = name.left(space) + QStringLiteral(" data") + name.mid(space);
    services()->files().chooseSaveFile(this, request, folderName,
                                       [this](const QUrl& folder) { exportDataTo(folder.toLocalFile()); });
}

void BackupPanelModel::exportDataTo(const QString& folder) {
    // busy_ is tested again because another export may have started while the dialog was open. The
    // folder is empty when the chosen URL is not a local file.
    if (!services() || busy_ || folder.isEmpty()) return;
    auto job = std::make_shared<DataExport>();
    job->folder = folder.toStdString();
    const AccountingStore& store = services()->store();
    job->source = DataFileSource::of(store);
    // With no business name in the settings, the source keeps whatever name DataFileSource::of
    // gave it.
    if (const QString name = text(SettingsPageModel::kBusinessNameKey); !name.isEmpty())
        job->source.businessName = name.toStdString();
    // The receipts the books name, each once, that are still in the receipts folder.
    if (const ReceiptStorageService* receipts = services()->receipts()) {
        std::set<std::string> seen;
        const auto take = [&](const std::string& name) {
            if (!seen.insert(name).second) return;
            // Only the last path component is looked up, so "old/place/r1.pdf" is sought as
            // "r1.pdf". A receipt that is not found is left out and does not fail the export.
            const std::string last = std::filesystem::path(name).filename().string();
            if (auto file = receipts->getReceiptURL(last)) job->receipts.push_back(*file);
        };
        for (const Transaction& t : store.transactions())
            if (t.documentAttachmentUrl) take(*t.documentAttachmentUrl);
        for (const Bill& bill : store.bills())
            for (const std::string& name : bill.attachmentNames) take(name);
    }
    setBusy(true);
    // The worker's function captures the job alone, not this, so it can go on after the panel is
    // closed.
    work_.run([job] { return writeDataExport(*job); },
              [this, folder](DataExportOutcome outcome) { dataExported(outcome, folder); });
}

// Stops at the first failure and returns through failed(), which fills in the reason. It uses
// nothing but the job, which is why it can run on any thread.
BackupPanelModel::DataExportOutcome BackupPanelModel::writeDataExport(const DataExport& job) {
    DataExportOutcome outcome;
    // What this export made, taken away again when it fails: the folder is left as it was, but for
    // files an earlier export wrote there, which are replaced whole or not at all.
    std::vector<std::filesystem::path> made;
    const auto failed = [&](std::string reason, int code) {
        outcome.failure = std::move(reason);
        outcome.error = code;
        std::error_code ignored;
        // Newest first, so files go before the folder that holds them: remove() takes a directory
        // only when it is empty. Errors are ignored to keep the first failure as the one reported.
        for (auto at = made.rbegin(); at != made.rend(); ++at) std::filesystem::remove(*at, ignored);
        return outcome;
    };
    // Lists a folder in made only if this call created it, so one that was already there is never
    // removed. If a plain file has the name, exists() succeeds but is_directory() is false, and
    // the error becomes file_exists.
    const auto makeFolder = [&](const std::filesystem::path& folder, std::error_code& error) {
        const bool there = std::filesystem::exists(folder, error);
        if (!there && std::filesystem::create_directory(folder, error)) made.push_back(folder);
        if (!error && !std::filesystem::is_directory(folder, error) && !error)
            error = std::make_error_code(std::errc::file_exists);
    };
    std::error_code error;
    // A bare name such as "out" has an empty parent path, which leaves nothing to create.
    if (!job.folder.parent_path().empty()) std::filesystem::create_directories(job.folder.parent_path(), error);
    if (!error) makeFolder(job.folder, error);
    if (error) return failed(described(error), error.value());
    const std::vector<DataFile> files = allDataFiles(job.source);
    for (const DataFile& file : files) {
        const std::filesystem::path into = job.folder / file.name;
        // Must be asked before the write, since afterwards the file exists either way. Only files
        // that were new are listed for removal.
        const bool there = std::filesystem::exists(into, error);
        auto written = writeFileAtomically(into, file.csv, 0644);
        if (!written) {
            const FileError& failure = written.error();
            // A code of 0 means there is no system error to describe, so the message is used;
            // dataExported() then picks its general sentence.
            return failed(failure.code != 0 ? std::string(std::strerror(failure.code)) : failure.message, failure.code);
        }
        if (!there) made.push_back(into);
    }
    outcome.files = int(files.size());
    for (const std::filesystem::path& receipt : job.receipts) {
        const std::filesystem::path into = job.folder / "receipts";
        // Called for each receipt, but only the first call can create the folder. An export
        // without receipts gets no "receipts" folder.
        makeFolder(into, error);
        const bool there = !error && std::filesystem::exists(into / receipt.filename(), error);
        // A copy from an earlier export into the same folder is replaced, as the CSV files are.
        if (!error)
            std::filesystem::copy_file(receipt, into / receipt.filename(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        if (error) return failed(described(error), error.value());
        if (!there) made.push_back(into / receipt.filename());
        ++outcome.receipts;
    }
    return outcome;
}

QString BackupPanelModel::exportedSentence(const DataExportOutcome& outcome, const QString& folderName) {
    // The folder name is filled in last, so a "%1" inside it is not taken for a placeholder. One
    // receipt gives "8 files and 1 receipt in ...".
    return QStringLiteral("%1 %2 and %3 %4 in %5. They are not encrypted.")
        .arg(outcome.files)
        .arg(outcome.files == 1 ? "file" : "files")
        .arg(outcome.receipts)
        .arg(outcome.receipts == 1 ? "receipt" : "receipts")
        .arg(folderName);
}

void BackupPanelModel::dataExported(const DataExportOutcome& outcome, const QString& folder) {
    // Cleared before the outcome is looked at, so a failed export can be tried again too.
    setBusy(false);
    if (outcome.failure) {
        report(QStringLiteral("Export failed"),
               outcome.error != 0 ? ExportFailureText::place(outcome.error, folder)
                                  : QStringLiteral("Couldn't write the files (%1), so nothing was saved. Choose "
                                                   "another folder and try again.")
                                        .arg(QString::fromStdString(*outcome.failure)));
        return;
    }
    report(QStringLiteral("Export saved"), exportedSentence(outcome, QFileInfo(folder).fileName()));
    if (services()) services()->revealer().reveal(folder);
}

void BackupPanelModel::chooseFolder() {
    if (!services()) return;
    FileRequest request;
    request.kind = FileKind::backups;
    request.title = QStringLiteral("Choose a folder for a second copy of your daily backups.");
    services()->files().chooseFolder(this, request, [this](const QUrl& folder) { setFolder(folder.toLocalFile()); });
}

void BackupPanelModel::setFolder(const QString& folder) {
    if (!services() || folder.isEmpty()) return;
    // Stored before the copy starts, because copyNewestToChosenFolder() is given no folder.
    // Without a session or archive the folder is still set, and only the immediate copy is
    // skipped.
    setText(BackupArchive::extraFolderKey, folder);
    DesktopSession* session = this->session();
    if (BackupArchive* archive = session ? session->archive() : nullptr) archive->copyNewestToChosenFolder();
    report(QStringLiteral("Folder set"),
           QStringLiteral("New daily backups are also copied to ") + QDir(folder).dirName() + QStringLiteral("."));
}

void BackupPanelModel::stopFolder() {
    // Removes the key instead of storing an empty text; folderRow() and hasFolder() then read it
    // as no folder.
    if (services()) services()->settings().remove(BackupArchive::extraFolderKey);
}

}  // namespace vorstel

#include "moc_BackupPanelModel.cpp"
