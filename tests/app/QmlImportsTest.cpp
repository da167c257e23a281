// Every QML module the screens import resolves in the installed set, and so does every module those
// modules' own QML files import (the file dialog, for one, is QML of the dialogs module that imports
// a folder-listing module of its own). A module missing from scripts/setup.sh fails here, not in the
// person's hands when the screen that needs it first opens.
#include "shell/WindowLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace vorstel::testing {
namespace {

// Module imports ("import QtQuick.Layouts", "import QtQuick.Controls.Basic as Basic"); directory
// imports in quotes are the files' own folders.
QStringList moduleImports(const QString& qml) {
    static const QRegularExpression line(QStringLiteral(R"(^\s*import\s+([A-Za-z_][A-Za-z0-9_.]*))"),
                                         QRegularExpression::MultilineOption);
    QStringList uris;
    for (auto match = line.globalMatch(qml); match.hasNext();) uris << match.next().captured(1);
    return uris;
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ModuleWalk {
public:
    explicit ModuleWalk(QQmlEngine& engine) : engine_(engine) {
        for (QString path : engine.importPathList()) {
            if (path.startsWith(QLatin1String("qrc:"))) path = path.mid(3);
            folders_ << path;
        }
    }

    // Takes the imports of one QML file.
    void scan(const QString& file) {
        for (const QString& uri : moduleImports(readText(file))) want(uri, file);
    }
    void run() {
        while (!queue_.empty()) {
            const auto [uri, from] = queue_.front();
            queue_.pop_front();
            check(uri, from);
        }
    }
    const QStringList& problems() const { return problems_; }
    int modulesChecked() const { return int(seen_.size()); }

private:
    void want(const QString& uri, const QString& from) {
        if (seen_.insert(uri).second) queue_.push_back({uri, from});
    }

    void check(const QString& uri, const QString& from) {
        // The engine's own verdict: the module resolves (a qmldir, a plugin or C++ registrations).
        QQmlComponent probe(&engine_);
        probe.setData(QStringLiteral("import QtQml\nimport %1\nQtObject {}\n").arg(uri).toUtf8(), QUrl());
        if (probe.isError()) {
            problems_ << QStringLiteral("%1 (imported by %2): %3").arg(uri, from, probe.errorString().trimmed());
            return;
        }
        // Then what its own QML files and its qmldir bring in.
        const QString folderName = QString(uri).replace(QLatin1Char('.'), QLatin1Char('/'));
        for (const QString& root : folders_) {
            const QString folder = root + QLatin1Char('/') + folderName;
            const QString qmldir = readText(folder + QStringLiteral("/qmldir"));
            if (qmldir.isEmpty()) continue;
            readQmldir(uri, folder, qmldir);
            // A module's parts in folders of its own, which its plugin loads by itself (the
            // dialogs module's QML implementations, a style's helpers).
            for (const QFileInfo& part : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (QFileInfo::exists(part.filePath() + QStringLiteral("/qmldir")))
                    want(uri + QLatin1Char('.') + part.fileName(), uri + QStringLiteral(" (a part of it)"));
            return;
        }
    }

    void readQmldir(const QString& uri, const QString& folder, const QString& qmldir) {
        QString preferred;
        for (const QString& raw : qmldir.split(QLatin1Char('\n'))) {
            const QStringList words = raw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() >= 2 && words[0] == QLatin1String("prefer")) preferred = words[1];
        }
        for (const QString& raw : qmldir.split(QLatin1Char('\n'))) {
            const QStringList words = raw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty()) continue;
            if ((words[0] == QLatin1String("import") || words[0] == QLatin1String("depends")) && words.size() >= 2) {
                want(words[1], uri + QStringLiteral("/qmldir"));
                continue;
            }
            // "Type 6.0 File.qml", "internal Type File.qml", "singleton Type 6.0 File.qml".
            const QString file = words.last();
            // Other styles' variants ("+Material/") are not what this window loads.
            if (!file.endsWith(QLatin1String(".qml")) || file.contains(QLatin1String("+"))) continue;
            QString path = folder + QLatin1Char('/') + file;
            if (!QFileInfo::exists(path) && !preferred.isEmpty()) path = preferred + file;
            if (scannedFiles_.insert(path).second) scan(path);
        }
    }

    QQmlEngine& engine_;
    QStringList folders_;
    std::set<QString> seen_;
    std::set<QString> scannedFiles_;
    std::deque<std::pair<QString, QString>> queue_;
    QStringList problems_;
};

TEST(QmlImports, EveryModuleTheScreensImportResolvesWithTheModulesTheyImport) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
    ModuleWalk walk(engine);
    int screens = 0;
    for (QDirIterator it(QStringLiteral(":/vorstel"), {QStringLiteral("*.qml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        walk.scan(it.next());
        ++screens;
    }
    ASSERT_GT(screens, 20);
    walk.run();
    EXPECT_TRUE(walk.problems().isEmpty()) << walk.problems().join(QLatin1Char('\n')).toStdString();
    // The walk went past the screens' own imports into the modules'.
    EXPECT_GT(walk.modulesChecked(), 15);
}

}  // namespace
}  // namespace vorstel::testing
