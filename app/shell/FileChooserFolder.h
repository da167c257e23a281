#pragma once
// FileChooserFolder: what the window's own file dialog (FileChooserDialog.qml) shows of one folder:
// its sub-folders and then the files that match the chosen name filter, each by name (case and
// accents aside), hidden ones left out; the path to the folder as steps from the home folder (or
// from the top of the disk, outside it); the person's usual folders; and which files are picked.
//
// Name filters are Qt's ("Statements (*.csv *.CSV *.pdf)"): a title and glob patterns, matched
// regardless of case, so the title shown lists each pattern once ("Statements (*.csv *.pdf)").
// Folders are never filtered. A dialog for folders lists folders only.
//
// A save dialog turns the typed name into the file to write: in the folder shown, with the
// filter's extension added when the name has none and the filter names exactly one.
//
// The folder is read when it is set, when the filter changes and on refresh(), on the GUI thread;
// a folder read again as it was keeps its rows (and the list's place in them).
//
// Thread-safety: GUI thread only.

#include "shell/RowListModel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class FileChooserFolder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The sub-folders and files, each {url, name, isFolder, selected}.
    Q_PROPERTY(vorstel::RowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    // The folder holding this one; empty at the top of the disk.
    Q_PROPERTY(QUrl parentFolder READ parentFolder NOTIFY folderChanged)
    Q_PROPERTY(bool atTop READ atTop NOTIFY folderChanged)
    // The steps to the folder, each {title, folder}: "Home", "Documents", "Statements".
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY folderChanged)
    // False when the folder could not be read (its rows are then empty).
    Q_PROPERTY(bool readable READ readable NOTIFY folderChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY filtersChanged)
    // The filters as shown, one for each of nameFilters.
    Q_PROPERTY(QStringList filterTitles READ filterTitles NOTIFY filtersChanged)
    // 0, 1, … for each filter: the options of the filter picker.
    Q_PROPERTY(QVariantList filterNumbers READ filterNumbers NOTIFY filtersChanged)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex NOTIFY filtersChanged)
    Q_PROPERTY(bool foldersOnly READ foldersOnly WRITE setFoldersOnly NOTIFY filtersChanged)
    // Several files may be picked at once.
    Q_PROPERTY(bool several READ several WRITE setSeveral NOTIFY severalChanged)
    // The picked files, in the folder's order.
    Q_PROPERTY(QList<QUrl> selection READ selection NOTIFY selectionChanged)
    // The person's usual folders that exist, each {title, folder, home}: the home folder first.
    Q_PROPERTY(QVariantList places READ places CONSTANT)
    // A save dialog's typed name, and the file it saves as in the folder shown (saveTarget).
    Q_PROPERTY(QString typedName READ typedName WRITE setTypedName NOTIFY targetChanged)
    Q_PROPERTY(QUrl target READ target NOTIFY targetChanged)

public:
    explicit FileChooserFolder(QObject* parent = nullptr);

    RowListModel* rows() { return &rows_; }
    QUrl folder() const;
    // A folder that does not exist, or a URL that is not a local folder, is ignored.
    void setFolder(const QUrl& folder);
    QUrl parentFolder() const;
    bool atTop() const { return parentFolder().isEmpty(); }
    QVariantList crumbs() const;
    bool readable() const { return readable_; }
    QStringList nameFilters() const { return nameFilters_; }
    void setNameFilters(const QStringList& filters);
    QStringList filterTitles() const;
    QVariantList filterNumbers() const;
    int filterIndex() const { return filterIndex_; }
    void setFilterIndex(int index);
    bool foldersOnly() const { return foldersOnly_; }
    void setFoldersOnly(bool foldersOnly);
    bool several() const { return several_; }
    void setSeveral(bool several);
    QList<QUrl> selection() const;
    QVariantList places() const;

    // Picks the file in `row`; with `adding` (a dialog for several) it is added to the pick, or
    // taken out when already in it. Folder rows are never picked.
    Q_INVOKABLE void select(int row, bool adding = false);
    Q_INVOKABLE void clearSelection();
    QString typedName() const { return typedName_; }
    void setTypedName(const QString& name);
    QUrl target() const { return saveTarget(typedName_); }
    // The file a save dialog writes for the typed name; empty when the name is blank or names a
    // folder path.
    QUrl saveTarget(const QString& typedName) const;
    Q_INVOKABLE bool exists(const QUrl& file) const;
    // Reads the folder again.
    Q_INVOKABLE void refresh();

    // "Statements (*.csv *.CSV *.pdf)" → "Statements (*.csv *.pdf)"; a filter of bare patterns
    // ("*.csv *.CSV") becomes its patterns once each.
    static QString filterTitle(const QString& nameFilter);
    // The glob patterns of a filter: "Statements (*.csv *.pdf)" → "*.csv", "*.pdf".
    static QStringList filterPatterns(const QString& nameFilter);

signals:
    void folderChanged();
    void filtersChanged();
    void severalChanged();
    void selectionChanged();
    void targetChanged();

private:
    struct Entry {
        QString name;
        bool isFolder = false;
        bool selected = false;
    };

    void list();
    void publish();
    QString path(const Entry& entry) const;

    RowListModel rows_{
        {QStringLiteral("url"), QStringLiteral("name"), QStringLiteral("isFolder"), QStringLiteral("selected")}};
    QString folder_;
    QString typedName_;
    std::vector<Entry> entries_;
    bool readable_ = true;
    QStringList nameFilters_;
    int filterIndex_ = 0;
    bool foldersOnly_ = false;
    bool several_ = false;
};

}  // namespace vorstel
