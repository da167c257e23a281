#include "accounts/AppIntents.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace vorstel {
namespace {

// The desktop entry's actions are the app intents: one per intent, in the table's order, titled as
// the intent and starting the program with `--intent=<name>`; the entry still validates.
TEST(DesktopEntryActionsTest, TheEntryValidatesAndItsActionsAreTheIntents) {
    QFile templateFile(QStringLiteral(VORSTEL_TEST_FIXTURES "/../../app/desktop/vorstel.desktop.in"));
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    QString entry = QString::fromUtf8(templateFile.readAll());
    entry.replace(QStringLiteral("@VORSTEL_EXECUTABLE@"), QStringLiteral("/usr/bin/vorstel"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("vorstel.desktop"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(entry.toUtf8());
    written.close();

    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate is missing (scripts/setup.sh installs it)";
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validate, {path});
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAll().toStdString(), "");

    // Groups by name, each a map of keys to values (";" is no comment in a desktop entry).
    std::map<QString, std::map<QString, QString>> groups;
    QString group;
    for (const QString& line : entry.split(u'\n')) {
        if (line.startsWith(u'[') && line.endsWith(u']')) group = line.mid(1, line.size() - 2);
        else if (const qsizetype equals = line.indexOf(u'='); equals > 0)
            groups[group][line.left(equals)] = line.mid(equals + 1);
    }
    const QStringList actions =
        groups[QStringLiteral("Desktop Entry")][QStringLiteral("Actions")].split(u';', Qt::SkipEmptyParts);
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(AppIntents::all().size()));
    for (std::size_t i = 0; i < AppIntents::all().size(); ++i) {
        const AppIntent& intent = AppIntents::all()[i];
        auto& action = groups[QStringLiteral("Desktop Action ") + actions[static_cast<qsizetype>(i)]];
        EXPECT_EQ(action[QStringLiteral("Name")].toStdString(), intent.title);
        EXPECT_EQ(action[QStringLiteral("Exec")].toStdString(),
                  "/usr/bin/vorstel --intent=" + std::string(intent.name));
    }
}

}  // namespace
}  // namespace vorstel
