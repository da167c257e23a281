#pragma once
// FileChooser: how a screen asks the person for a file to open, a place to save one, or a folder. A
// view model hands it what to ask (the kind of file, a title, the name filters offered, where to
// start, the name to propose) and what to do with the answer; the window's one dialog host
// (FileChooserHost.qml) shows the dialog while a request is pending and answers it with the chosen
// file, or cancels it. Tests answer it the same way, without a dialog.
//
// - A request asks for one file to open, for several (`chooseFiles`), for a file to save
//   (`chooseSaveFile`, with the name to propose) or for a folder (`chooseFolder`).
// - One request at a time: a new one withdraws the one still pending, whose answer never runs.
// - An answer runs at most once, and never after a cancel or once the object that asked is gone
//   (its request is withdrawn when it goes, so the dialog closes with the screen that opened it).
// - Each kind of file has its own last folder, kept in the settings: a dialog opens where the person
//   last picked a file of that kind (a statement where statements were, a receipt where receipts
//   were), else where the request suggests, else in the home folder.
// - Which dialog shows: the desktop's own when the desktop offers one (FileChooserDesktop.h), else
//   the window's own (FileChooserDialog.qml); `desktopDialog` says which.
//
// Thread-safety: GUI thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class Settings;

// The kinds of file whose folders are remembered apart.
enum class FileKind {
    statements,  // bank statements, as text, spreadsheets, PDFs or pictures
    receipts,    // receipts and bill files, PDFs and pictures
    backups,     // backup files of the books
    exports,     // exported reports and figures
    models,      // the assistant's model files
};

struct FileRequest {
    FileKind kind = FileKind::receipts;
    QString title;
    // Dialog filters, as "PDF or image (*.pdf *.png)".
    QStringList nameFilters;
    // Where to start while no file of this kind has been picked; the home folder when empty.
    QUrl startFolder;
};

class FileChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool asking READ asking NOTIFY requestChanged)
    Q_PROPERTY(QString title READ title NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
    Q_PROPERTY(QUrl startFolder READ startFolder NOTIFY requestChanged)
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY requestChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY requestChanged)
    // The dialog lets the person pick several files.
    Q_PROPERTY(bool several READ several NOTIFY requestChanged)
    // The desktop's dialog answers the requests, not the window's own.
    Q_PROPERTY(bool desktopDialog READ desktopDialog NOTIFY desktopDialogChanged)

public:
    // The first three are numbered as the file modes of Qt's dialogs. Capitalised for QML.
    enum Mode { OpenFile = 0, OpenFiles = 1, SaveFile = 2, ChooseFolder = 3 };
    Q_ENUM(Mode)

    using Chosen = std::function<void(const QUrl& file)>;
    using ChosenSeveral = std::function<void(const QList<QUrl>& files)>;
    // The dialog could not give a file: the reason, as one sentence for the person.
    using Failed = std::function<void(const QString& reason)>;

    // Remembers the last folder of each kind in `settings`; without settings it remembers nothing.
    // Which dialog shows is this process's answer (FileChooserDesktop.h), taken at the first
    // request.
    explicit FileChooser(Settings* settings = nullptr, QObject* parent = nullptr)
        : QObject(parent), settings_(settings) {}

    // Asks for one file on behalf of `asker`; `chosen` runs with the person's pick, `failed` (when
    // given) when the dialog could not give one.
    void chooseFile(QObject* asker, FileRequest request, Chosen chosen, Failed failed = {});
    // Asks for one file or more; `chosen` runs with the picks in the dialog's order.
    void chooseFiles(QObject* asker, FileRequest request, ChosenSeveral chosen);
    // Asks where to save a file, proposing `suggestedName`; `chosen` runs with the file (which may
    // exist: the dialog has asked before replacing it).
    void chooseSaveFile(QObject* asker, FileRequest request, QString suggestedName, Chosen chosen);
    // Asks for a folder; `chosen` runs with it.
    void chooseFolder(QObject* asker, FileRequest request, Chosen chosen);

    bool asking() const { return bool(chosen_); }
    QString title() const { return request_.title; }
    QStringList nameFilters() const { return request_.nameFilters; }
    // The folder the dialog opens in.
    QUrl startFolder() const { return request_.startFolder; }
    QString suggestedName() const { return suggestedName_; }
    Mode mode() const { return mode_; }
    bool several() const { return mode_ == OpenFiles; }
    bool desktopDialog() const { return desktopDialog_.value_or(false); }
    // Tests choose the dialog; the application takes the process's answer.
    void setDesktopDialog(bool desktop);

    // The folder last picked for `kind`, if it still exists.
    QUrl lastFolder(FileKind kind) const;
    // The settings key of that folder ("vorstel_last_folder_statements").
    static std::string lastFolderKey(FileKind kind);

    // The dialog's answers. Without a pending request they do nothing. A pick that is no file on
    // this computer (a link to a network place) fails the request.
    Q_INVOKABLE void answer(const QUrl& file);
    // A request for one file takes the first; an empty pick is a cancel there.
    Q_INVOKABLE void answerFiles(const QList<QUrl>& files);
    Q_INVOKABLE void cancel();
    // The dialog could not give a file; the request's `failed` hears why (a request without one
    // ends as a cancel, with the reason in the log).
    Q_INVOKABLE void fail(const QString& reason);

signals:
    void requestChanged();
    void desktopDialogChanged();

private:
    void ask(QObject* asker, FileRequest request, Mode mode, QString suggestedName, ChosenSeveral chosen);
    void remember(const QUrl& picked);
    void withdraw();

    Settings* settings_;
    FileRequest request_;
    QString suggestedName_;
    ChosenSeveral chosen_;
    Failed failed_;
    Mode mode_ = OpenFile;
    std::optional<bool> desktopDialog_;
    QPointer<QObject> asker_;
    QMetaObject::Connection askerGone_;
};

}  // namespace vorstel
