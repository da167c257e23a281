#pragma once
// FileChooser: how a screen asks the person for a file to open. A view model hands it what to ask
// (a title, the kinds of file offered, where to start) and what to do with the answer; the window's
// one dialog host (FileChooserHost.qml) shows the open dialog while a request is pending and answers
// it with the chosen file, or cancels it. Tests answer it the same way, without a dialog.
//
// - A request asks for one file, or for several at once (`chooseFiles`).
// - One request at a time: a new one withdraws the one still pending, whose answer never runs.
// - An answer runs at most once, and never after a cancel or once the object that asked is gone
//   (its request is withdrawn when it goes, so the dialog closes with the screen that opened it).
//
// Thread-safety: GUI thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

struct FileRequest {
    QString title;
    // Dialog filters, as "PDF or image (*.pdf *.png)".
    QStringList nameFilters;
    // The home folder when empty.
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
    // The dialog lets the person pick several files.
    Q_PROPERTY(bool several READ several NOTIFY requestChanged)

public:
    using Chosen = std::function<void(const QUrl& file)>;
    using ChosenSeveral = std::function<void(const QList<QUrl>& files)>;

    explicit FileChooser(QObject* parent = nullptr) : QObject(parent) {}

    // Asks for one file on behalf of `asker`; `chosen` runs with the person's pick.
    void chooseFile(QObject* asker, FileRequest request, Chosen chosen);
    // Asks for one file or more; `chosen` runs with the picks in the dialog's order.
    void chooseFiles(QObject* asker, FileRequest request, ChosenSeveral chosen);

    bool asking() const { return bool(chosen_); }
    QString title() const { return request_.title; }
    QStringList nameFilters() const { return request_.nameFilters; }
    QUrl startFolder() const { return request_.startFolder; }
    bool several() const { return several_; }

    // The dialog's answers. Without a pending request they do nothing.
    Q_INVOKABLE void answer(const QUrl& file);
    // A request for one file takes the first; an empty pick is a cancel there.
    Q_INVOKABLE void answerFiles(const QList<QUrl>& files);
    Q_INVOKABLE void cancel();

signals:
    void requestChanged();

private:
    void ask(QObject* asker, FileRequest request, bool several, ChosenSeveral chosen);
    void withdraw();

    FileRequest request_;
    ChosenSeveral chosen_;
    bool several_ = false;
    QPointer<QObject> asker_;
    QMetaObject::Connection askerGone_;
};

}  // namespace vorstel
