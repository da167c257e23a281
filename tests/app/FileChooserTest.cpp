// The file chooser between the screens and the window's dialog: one request at a time, an answer
// that runs once and only for an asker still there, a request that goes with its asker, and the
// last folder of each kind of file, kept in the settings across a restart.
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "shell/FileChooser.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vorstel::testing {
namespace {

const QUrl kPicked = QUrl::fromLocalFile(QStringLiteral("/tmp/bill.pdf"));

class FileChooserTest : public ::testing::Test {
protected:
    // Asks on behalf of `asker`; every answer lands in `answers`.
    void ask(QObject* asker, const QString& title, QUrl startFolder = {}) {
        chooser.chooseFile(asker, {FileKind::receipts, title, {QStringLiteral("PDF (*.pdf)")}, startFolder},
                           [this, title](const QUrl& file) { answers << title + " " + file.toLocalFile(); });
    }

    FileChooser chooser;
    QSignalSpy changes{&chooser, &FileChooser::requestChanged};
    QStringList answers;
};

TEST_F(FileChooserTest, AnAnswerRunsOnceWithThePickedFile) {
    QTemporaryDir scans;
    QObject asker;
    ask(&asker, "Attach", QUrl::fromLocalFile(scans.path()));
    ASSERT_TRUE(chooser.asking());
    EXPECT_EQ(chooser.title(), "Attach");
    EXPECT_EQ(chooser.nameFilters(), QStringList{"PDF (*.pdf)"});
    EXPECT_EQ(chooser.startFolder(), QUrl::fromLocalFile(scans.path()));
    EXPECT_EQ(chooser.mode(), FileChooser::OpenFile);
    chooser.answer(kPicked);
    chooser.answer(kPicked);  // the dialog answering twice
    EXPECT_EQ(answers, QStringList{"Attach /tmp/bill.pdf"});
    EXPECT_FALSE(chooser.asking());
    EXPECT_EQ(changes.count(), 2);  // opened, closed
}

// A request for several files gets every pick in order; a request for one gets the first, and an
// empty pick cancels it.
TEST_F(FileChooserTest, ARequestForSeveralFilesAnswersWithEveryPick) {
    QObject asker;
    const QUrl second = QUrl::fromLocalFile(QStringLiteral("/tmp/second.pdf"));
    QList<QUrl> picked;
    chooser.chooseFiles(&asker, {FileKind::receipts, "Import", {}, {}},
                        [&](const QList<QUrl>& files) { picked = files; });
    EXPECT_TRUE(chooser.several());
    EXPECT_EQ(chooser.mode(), FileChooser::OpenFiles);
    chooser.answerFiles({kPicked, second});
    EXPECT_EQ(picked, (QList<QUrl>{kPicked, second}));
    EXPECT_FALSE(chooser.asking());

    ask(&asker, "Attach");
    EXPECT_FALSE(chooser.several());
    chooser.answerFiles({});
    EXPECT_FALSE(chooser.asking());
    EXPECT_TRUE(answers.isEmpty());
    ask(&asker, "Attach");
    chooser.answerFiles({second, kPicked});
    EXPECT_EQ(answers, QStringList{"Attach /tmp/second.pdf"});
}

TEST_F(FileChooserTest, ACancelledRequestNeverAnswers) {
    QObject asker;
    ask(&asker, "Attach");
    EXPECT_EQ(chooser.startFolder(), QUrl::fromLocalFile(QDir::homePath()));
    chooser.cancel();
    EXPECT_FALSE(chooser.asking());
    chooser.answer(kPicked);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(changes.count(), 2);
}

// A pick that is no file here fails the request once, with why; a request that takes no failure
// ends as a cancel, and a failure neither answers nor reaches an asker that has gone.
TEST_F(FileChooserTest, APickThatIsNoFileHereFailsTheRequestWithItsReason) {
    QStringList failures;
    const auto askWithFailure = [&](QObject* asker) {
        chooser.chooseFile(
            asker, {FileKind::backups, "Import", {}, {}}, [&](const QUrl& file) { answers << file.toString(); },
            [&](const QString& reason) { failures << reason; });
    };
    QObject asker;
    askWithFailure(&asker);
    chooser.answer(QUrl("smb://nas/Backups/books.vorstel"));
    EXPECT_FALSE(chooser.asking());
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(failures, QStringList{"“smb://nas/Backups/books.vorstel” is not a file on this computer, so Vorstel "
                                    "can't open it. Copy it to a folder here and choose it again."});
    chooser.fail("again");  // nothing is pending any more
    EXPECT_EQ(failures.size(), 1);

    ask(&asker, "Attach");  // takes no failure
    chooser.fail("The dialog could not open.");
    EXPECT_FALSE(chooser.asking());
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(failures.size(), 1);

    // A later request does not inherit an earlier one's failure.
    askWithFailure(&asker);
    ask(&asker, "Attach");
    chooser.fail("The dialog could not open.");
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(FileChooserTest, ANewRequestWithdrawsTheOneStillOpen) {
    QObject first;
    QObject second;
    ask(&first, "First");
    ask(&second, "Second");
    EXPECT_EQ(chooser.title(), "Second");
    chooser.answer(kPicked);
    EXPECT_EQ(answers, QStringList{"Second /tmp/bill.pdf"});
    // The first asker going later changes nothing.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(FileChooserTest, TheRequestGoesWithItsAsker) {
    auto asker = std::make_unique<QObject>();
    ask(asker.get(), "Attach");
    asker.reset();
    EXPECT_FALSE(chooser.asking());  // the dialog closes
    EXPECT_EQ(changes.count(), 2);
    chooser.answer(kPicked);
    EXPECT_TRUE(answers.isEmpty());

    // A request withdrawn by a later one does not close the later one when its asker goes.
    auto gone = std::make_unique<QObject>();
    QObject stays;
    ask(gone.get(), "Gone");
    ask(&stays, "Stays");
    gone.reset();
    EXPECT_TRUE(chooser.asking());
    chooser.answer(kPicked);
    EXPECT_EQ(answers, QStringList{"Stays /tmp/bill.pdf"});
}

TEST_F(FileChooserTest, ARequestWithoutAskerOrAnswerIsIgnored) {
    chooser.chooseFile(nullptr, {FileKind::receipts, QStringLiteral("Attach"), {}, {}},
                       [this](const QUrl&) { answers << "ran"; });
    QObject asker;
    chooser.chooseFile(&asker, {FileKind::receipts, QStringLiteral("Attach"), {}, {}}, {});
    EXPECT_FALSE(chooser.asking());
    EXPECT_EQ(changes.count(), 0);
}

// ---- The last folder of each kind ----------------------------------------------------------------

class FileChooserFoldersTest : public ::testing::Test {
protected:
    FileChooserFoldersTest() {
        for (const char* name : {"Statements", "Receipts", "Backups", "Exports", "Suggested"})
            EXPECT_TRUE(QDir(scratch.path()).mkpath(QString::fromLatin1(name)));
    }
    QString folder(const char* name) const { return QDir(scratch.path()).filePath(QString::fromLatin1(name)); }
    QUrl file(const char* folderName, const char* name) const {
        return QUrl::fromLocalFile(QDir(folder(folderName)).filePath(QString::fromLatin1(name)));
    }
    // Where a request of `kind` opens, the request suggesting `suggested`.
    static QUrl opensIn(FileChooser& chooser, FileKind kind, const QUrl& suggested = {}) {
        QObject asker;
        chooser.chooseFile(&asker, {kind, QStringLiteral("Choose"), {}, suggested}, [](const QUrl&) {});
        const QUrl start = chooser.startFolder();
        chooser.cancel();
        return start;
    }
    static void pick(FileChooser& chooser, FileKind kind, const QUrl& picked) {
        QObject asker;
        chooser.chooseFile(&asker, {kind, QStringLiteral("Choose"), {}, {}}, [](const QUrl&) {});
        chooser.answer(picked);
    }

    QTemporaryDir scratch;
    InMemorySettings settings;
};

// Each kind opens where a file of that kind was last picked, ahead of the folder the request
// suggests; a kind never picked opens in the suggested folder, or else at home.
TEST_F(FileChooserFoldersTest, EachKindOpensWhereItsLastFileWasPicked) {
    FileChooser chooser(&settings);
    const QUrl suggested = QUrl::fromLocalFile(folder("Suggested"));
    pick(chooser, FileKind::statements, file("Statements", "december.csv"));
    pick(chooser, FileKind::receipts, file("Receipts", "bakery.png"));

    EXPECT_EQ(opensIn(chooser, FileKind::statements, suggested), QUrl::fromLocalFile(folder("Statements")));
    EXPECT_EQ(opensIn(chooser, FileKind::receipts, suggested), QUrl::fromLocalFile(folder("Receipts")));
    EXPECT_EQ(opensIn(chooser, FileKind::backups, suggested), suggested);
    EXPECT_EQ(opensIn(chooser, FileKind::exports), QUrl::fromLocalFile(QDir::homePath()));
    EXPECT_EQ(settings.textValue("vorstel_last_folder_statements"), folder("Statements").toStdString());
    EXPECT_EQ(settings.textValue("vorstel_last_folder_receipts"), folder("Receipts").toStdString());

    // A later pick of one kind moves that kind alone.
    pick(chooser, FileKind::receipts, file("Suggested", "scan.pdf"));
    EXPECT_EQ(opensIn(chooser, FileKind::receipts), suggested);
    EXPECT_EQ(opensIn(chooser, FileKind::statements), QUrl::fromLocalFile(folder("Statements")));
}

// A save remembers the folder it saved into, a folder request the folder itself; a cancel, a
// request withdrawn by another, and a pick that is not a local file remember nothing.
TEST_F(FileChooserFoldersTest, WhatEachAnswerRemembers) {
    FileChooser chooser(&settings);
    QObject asker;
    QUrl saved;
    chooser.chooseSaveFile(&asker, {FileKind::exports, QStringLiteral("Export"), {}, {}}, QStringLiteral("report.csv"),
                           [&](const QUrl& file) { saved = file; });
    EXPECT_EQ(chooser.mode(), FileChooser::SaveFile);
    EXPECT_EQ(chooser.suggestedName(), "report.csv");
    chooser.answer(file("Exports", "report.csv"));
    EXPECT_EQ(saved, file("Exports", "report.csv"));
    EXPECT_EQ(opensIn(chooser, FileKind::exports), QUrl::fromLocalFile(folder("Exports")));

    QUrl chosenFolder;
    chooser.chooseFolder(&asker, {FileKind::backups, QStringLiteral("Second copy"), {}, {}},
                         [&](const QUrl& folder) { chosenFolder = folder; });
    EXPECT_EQ(chooser.mode(), FileChooser::ChooseFolder);
    EXPECT_TRUE(chooser.suggestedName().isEmpty());
    chooser.answer(QUrl::fromLocalFile(folder("Backups")));
    EXPECT_EQ(chosenFolder, QUrl::fromLocalFile(folder("Backups")));
    EXPECT_EQ(opensIn(chooser, FileKind::backups), QUrl::fromLocalFile(folder("Backups")));

    chooser.chooseFile(&asker, {FileKind::statements, QStringLiteral("Choose"), {}, {}}, [](const QUrl&) {});
    chooser.cancel();
    chooser.chooseFile(&asker, {FileKind::statements, QStringLiteral("Choose"), {}, {}}, [](const QUrl&) {});
    chooser.chooseFile(&asker, {FileKind::receipts, QStringLiteral("Choose"), {}, {}}, [](const QUrl&) {});
    chooser.answer(QUrl(QStringLiteral("https://example.com/statement.csv")));
    EXPECT_FALSE(settings.contains("vorstel_last_folder_statements"));
    EXPECT_FALSE(settings.contains("vorstel_last_folder_receipts"));
}

// A remembered folder that has since gone counts as none.
TEST_F(FileChooserFoldersTest, AFolderThatIsGoneIsForgotten) {
    FileChooser chooser(&settings);
    pick(chooser, FileKind::statements, file("Statements", "december.csv"));
    ASSERT_TRUE(QDir(folder("Statements")).removeRecursively());
    const QUrl suggested = QUrl::fromLocalFile(folder("Suggested"));
    EXPECT_EQ(opensIn(chooser, FileKind::statements, suggested), suggested);
    // So does a suggested folder that is not there.
    EXPECT_EQ(opensIn(chooser, FileKind::statements, QUrl::fromLocalFile(folder("Statements"))),
              QUrl::fromLocalFile(QDir::homePath()));
}

// The folders are in the settings file: a chooser over the file opened again, as after a restart,
// opens where the last one left off.
TEST_F(FileChooserFoldersTest, TheFoldersOutliveARestart) {
    const std::filesystem::path file = (QDir(scratch.path()).filePath("settings.json")).toStdString();
    FakeClock clock;
    {
        FileSettings before(file, clock);
        FileChooser chooser(&before);
        pick(chooser, FileKind::statements, this->file("Statements", "december.csv"));
        pick(chooser, FileKind::receipts, this->file("Receipts", "bakery.png"));
    }
    FileSettings after(file, clock);
    ASSERT_EQ(after.loadOutcome(), FileSettings::LoadOutcome::loaded);
    FileChooser chooser(&after);
    EXPECT_EQ(opensIn(chooser, FileKind::statements), QUrl::fromLocalFile(folder("Statements")));
    EXPECT_EQ(opensIn(chooser, FileKind::receipts), QUrl::fromLocalFile(folder("Receipts")));
    EXPECT_EQ(opensIn(chooser, FileKind::backups), QUrl::fromLocalFile(QDir::homePath()));
}

}  // namespace
}  // namespace vorstel::testing
