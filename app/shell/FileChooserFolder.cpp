/*
 * Models the folder that a file dialog shows: its rows, the picked files, the name filters and the
 * file a typed name would save to. Setters ignore a value that changes nothing; those that affect
 * the listing run list(), which reads the disk again into entries_. publish() then turns entries_
 * into the rows the view sees, so a change to entries_ stays invisible until publish() runs.
 * Selection lives in the entries themselves, and the filter texts are parsed anew whenever their
 * patterns are needed.
 */
#include "shell/FileChooserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVariantMap>

#include <algorithm>

namespace vorstel {

namespace {

// The title stays empty when the filter is bare patterns.
struct FileChooserFolderFilter {
    QString title;
    QStringList patterns;
};

// Qt's form: a title, then the patterns in brackets; or bare patterns. Each pattern once, whatever
// its case, since matching ignores case.
FileChooserFolderFilter fileChooserParseFilter(const QString& nameFilter) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    FileChooserFolderFilter filter;
    const QString text = nameFilter.trimmed();
    QString inside = text;
    // The last opening bracket starts the patterns, so a title may hold brackets itself. In "PDF
    // or image (*.pdf *.png)" it is at index 13 of 26 characters, so the 11 characters from index
    // 14 on are the patterns.
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (text.endsWith(QLatin1Char(')')) && open >= 0) {
        filter.title = text.left(open).trimmed();
        inside = text.mid(open + 1, text.size() - open - 2);
    }
    for (const QString& pattern : inside.split(spaces, Qt::SkipEmptyParts)) {
        const bool seen = std::any_of(filter.patterns.cbegin(), filter.patterns.cend(), [&](const QString& kept) {
            return kept.compare(pattern, Qt::CaseInsensitive) == 0;
        });
        // The first spelling wins: "*.csv *.CSV" gives only "*.csv".
        if (!seen) filter.patterns << pattern;
    }
    return filter;
}

}  // namespace

FileChooserFolder::FileChooserFolder(QObject* parent) : QObject(parent) {}

QUrl FileChooserFolder::folder() const { return folder_.isEmpty() ? QUrl() : QUrl::fromLocalFile(folder_); }

void FileChooserFolder::setFolder(const QUrl& folder) {
    // An address that is not local, or is no existing folder, leaves the current folder and its
    // rows in place.
    if (!folder.isLocalFile()) return;
    const QFileInfo info(folder.toLocalFile());
    if (!info.isDir()) return;
    // Made absolute and cleaned so that the comparison works on one spelling: /home/a/docs/ and
    // /home/a/x/../docs both become /home/a/docs.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    if (path == folder_) return;
    folder_ = path;
    // Listed before the signals, so listeners already read the new rows.
    list();
    emit folderChanged();
    emit targetChanged();
}

void FileChooserFolder::setTypedName(const QString& name) {
    if (name == typedName_) return;
    typedName_ = name;
    emit targetChanged();
}

QUrl FileChooserFolder::parentFolder() const {
    // The root has no parent, and neither does a folder not yet set; both give an empty address.
    if (folder_.isEmpty() || QDir(folder_).isRoot()) return {};
    return QUrl::fromLocalFile(QFileInfo(folder_).absolutePath());
}

QVariantList FileChooserFolder::crumbs() const {
    if (folder_.isEmpty()) return {};
    const auto crumb = [](const QString& title, const QString& path) {
        return QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("folder"), QUrl::fromLocalFile(path)}};
    };
    const QString home = QDir::cleanPath(QDir::homePath());
    QVariantList steps;
    QString at;
    QString rest;
    // The slash in the test keeps /home/ab from counting as inside /home/a. With home at /home/a,
    // the folder /home/a/docs/may gives Home, docs and may, while /mnt/usb gives /, mnt and usb.
    if (folder_ == home || folder_.startsWith(home + QLatin1Char('/'))) {
        steps << crumb(QStringLiteral("Home"), home);
        at = home;
        rest = folder_.mid(home.size());
    } else {
        steps << crumb(QStringLiteral("/"), QStringLiteral("/"));
        // Left empty because the loop puts a slash before each name; starting from "/" would give
        // "//mnt".
        at = QString();
        rest = folder_;
    }
    for (const QString& name : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + name;
        steps << crumb(name, at);
    }
    return steps;
}

void FileChooserFolder::setNameFilters(const QStringList& filters) {
    if (filters == nameFilters_) return;
    nameFilters_ = filters;
    // The old index may lie past the end of the new list, so the choice returns to the first
    // filter.
    filterIndex_ = 0;
    emit filtersChanged();
    list();
    emit targetChanged();
}

QVariantList FileChooserFolder::filterNumbers() const {
    QVariantList numbers;
    for (int at = 0; at < nameFilters_.size(); ++at) numbers << at;
    return numbers;
}

QStringList FileChooserFolder::filterTitles() const {
    QStringList titles;
    for (const QString& filter : nameFilters_) titles << filterTitle(filter);
    return titles;
}

void FileChooserFolder::setFilterIndex(int index) {
    // With no filters each index is refused and filterIndex_ stays 0, which is why list() and
    // saveTarget() compare it with the size before using it.
    if (index < 0 || index >= nameFilters_.size() || index == filterIndex_) return;
    filterIndex_ = index;
    emit filtersChanged();
    list();
    emit targetChanged();
}

void FileChooserFolder::setFoldersOnly(bool foldersOnly) {
    if (foldersOnly_ == foldersOnly) return;
    foldersOnly_ = foldersOnly;
    emit filtersChanged();
    // No targetChanged here, since saveTarget() does not depend on this flag.
    list();
}

void FileChooserFolder::setSeveral(bool several) {
    if (several_ == several) return;
    several_ = several;
    emit severalChanged();
    // Switching in either direction drops the picks, so several picked files cannot remain when
    // only one may be chosen.
    clearSelection();
}

QList<QUrl> FileChooserFolder::selection() const {
    QList<QUrl> picked;
    // The picks come out in listing order, not in the order they were clicked.
    for (const Entry& entry : entries_)
        if (entry.selected) picked << QUrl::fromLocalFile(path(entry));
    return picked;
}

QVariantList FileChooserFolder::places() const {
    const QString home = QDir::cleanPath(QDir::homePath());
    QVariantList found{QVariantMap{{QStringLiteral("title"), QStringLiteral("Home")},
                                   {QStringLiteral("folder"), QUrl::fromLocalFile(home)},
                                   {QStringLiteral("home"), true}}};
    for (const auto where : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                             QStandardPaths::DownloadLocation, QStandardPaths::PicturesLocation}) {
        const QString path = QDir::cleanPath(QStandardPaths::writableLocation(where));
        // A standard location may resolve to the home folder itself, which is already the first
        // place; one that doesn't exist is left out too.
        if (path.isEmpty() || path == home || !QFileInfo(path).isDir()) continue;
        found << QVariantMap{{QStringLiteral("title"), QStandardPaths::displayName(where)},
                             {QStringLiteral("folder"), QUrl::fromLocalFile(path)},
                             {QStringLiteral("home"), false}};
    }
    return found;
}

void FileChooserFolder::select(int row, bool adding) {
    if (row < 0 || row >= int(entries_.size()) || entries_[std::size_t(row)].isFolder) return;
    // Adding toggles the one row and leaves the others. With rows 1 and 3 picked, adding row 3
    // leaves row 1, while a plain select of row 3 leaves only row 3. When one file is asked for,
    // adding counts as a plain select.
    const bool add = adding && several_;
    for (std::size_t at = 0; at < entries_.size(); ++at) {
        Entry& entry = entries_[at];
        if (int(at) == row) entry.selected = add ? !entry.selected : true;
        else if (!add) entry.selected = false;
    }
    publish();
    emit selectionChanged();
}

void FileChooserFolder::clearSelection() {
    bool changed = false;
    for (Entry& entry : entries_) {
        changed = changed || entry.selected;
        entry.selected = false;
    }
    // Without a pick there is nothing to redraw, so neither the rows nor the signal go out.
    if (!changed) return;
    publish();
    emit selectionChanged();
}

QUrl FileChooserFolder::saveTarget(const QString& typedName) const {
    QString name = typedName.trimmed();
    // A name with a slash, "." or ".." could point outside the folder or at a folder, so it gives
    // no target.
    if (folder_.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return {};
    // The extension is added only when the name has none and the filter leaves no choice: with
    // "PDF (*.pdf)", "report" becomes "report.pdf" but "report.v2" stays. Two patterns, or one
    // such as "*" or "*.tar.gz", add nothing.
    if (QFileInfo(name).suffix().isEmpty() && filterIndex_ < nameFilters_.size()) {
        static const QRegularExpression oneExtension(QStringLiteral("^\\*\\.([A-Za-z0-9]+)$"));
        const QStringList patterns = filterPatterns(nameFilters_[filterIndex_]);
        if (patterns.size() == 1)
            if (const auto match = oneExtension.match(patterns.front()); match.hasMatch())
                name += QLatin1Char('.') + match.captured(1);
    }
    return QUrl::fromLocalFile(QDir(folder_).filePath(name));
}

bool FileChooserFolder::exists(const QUrl& file) const {
    // A folder of that name counts as existing too.
    return file.isLocalFile() && QFileInfo::exists(file.toLocalFile());
}

void FileChooserFolder::refresh() { list(); }

QString FileChooserFolder::filterTitle(const QString& nameFilter) {
    // The title is rebuilt from the parsed patterns, so "Text (*.csv *.CSV)" shows as "Text
    // (*.csv)".
    const FileChooserFolderFilter filter = fileChooserParseFilter(nameFilter);
    const QString patterns = filter.patterns.join(QLatin1Char(' '));
    return filter.title.isEmpty() ? patterns : filter.title + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QStringList FileChooserFolder::filterPatterns(const QString& nameFilter) {
    return fileChooserParseFilter(nameFilter).patterns;
}

// A folder read again keeps what was picked in it, as far as it is still listed.
void FileChooserFolder::list() {
    // Collected before entries_ is replaced. Both sides build the path with QDir::filePath, so
    // equal files give equal texts.
    QSet<QString> picked;
    for (const Entry& entry : entries_)
        if (entry.selected) picked.insert(path(entry));
    std::vector<Entry> found;
    readable_ = true;
    if (!folder_.isEmpty()) {
        QDir dir(folder_);
        // Folders are listed whatever the patterns (AllDirs); the patterns ignore case.
        dir.setFilter(foldersOnly_ ? QDir::AllDirs | QDir::NoDotAndDotDot
                                   : QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        // Patterns are left off when only folders are listed or no filter is set, and then nothing
        // is filtered by name.
        if (!foldersOnly_ && filterIndex_ < nameFilters_.size())
            dir.setNameFilters(filterPatterns(nameFilters_[filterIndex_]));
        dir.setSorting(QDir::DirsFirst | QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
        // Kept apart from the rows, since an unreadable folder and an empty one both list nothing.
        readable_ = dir.isReadable();
        for (const QFileInfo& info : dir.entryInfoList())
            found.push_back(
                {info.fileName(), info.isDir(), !info.isDir() && picked.contains(dir.filePath(info.fileName()))});
    }
    const auto count = [](const std::vector<Entry>& entries) {
        return std::count_if(entries.cbegin(), entries.cend(), [](const Entry& e) { return e.selected; });
    };
    // New picks are a subset of the old ones, so equal counts mean the same files. If two were
    // picked and one has been deleted, 1 differs from 2 and the signal goes out.
    const bool pickChanged = count(found) != qsizetype(picked.size());
    entries_ = std::move(found);
    // The rows go out before the signal, so a listener finds both in step.
    publish();
    if (pickChanged) emit selectionChanged();
}

// Rebuilds the rows in full from entries_, in the same order, so a row number from the view can
// index entries_ in select().
void FileChooserFolder::publish() {
    std::vector<QVariantMap> rows;
    rows.reserve(entries_.size());
    for (const Entry& entry : entries_)
        rows.push_back({{QStringLiteral("url"), QUrl::fromLocalFile(path(entry))},
                        {QStringLiteral("name"), entry.name},
                        {QStringLiteral("isFolder"), entry.isFolder},
                        {QStringLiteral("selected"), entry.selected}});
    rows_.setRows(std::move(rows));
}

// Entries hold only a name, so the path always follows the current folder_.
QString FileChooserFolder::path(const Entry& entry) const { return QDir(folder_).filePath(entry.name); }

}  // namespace vorstel

#include "moc_FileChooserFolder.cpp"
