// The file chooser between the screens and the window's open dialog: one request at a time, an
// answer that runs once and only for an asker still there, and a request that goes with its asker.
#include "shell/FileChooser.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace vorstel::testing {
namespace {

const QUrl kPicked = QUrl::fromLocalFile(QStringLiteral("/tmp/bill.pdf"));

class FileChooserTest : public ::testing::Test {
protected:
    // Asks on behalf of `asker`; every answer lands in `answers`.
    void ask(QObject* asker, const QString& title, QUrl startFolder = {}) {
        chooser.chooseFile(asker, {title, {QStringLiteral("PDF (*.pdf)")}, startFolder},
                           [this, title](const QUrl& file) { answers << title + " " + file.toLocalFile(); });
    }

    FileChooser chooser;
    QSignalSpy changes{&chooser, &FileChooser::requestChanged};
    QStringList answers;
};

TEST_F(FileChooserTest, AnAnswerRunsOnceWithThePickedFile) {
    QObject asker;
    ask(&asker, "Attach", QUrl::fromLocalFile("/srv/scans"));
    ASSERT_TRUE(chooser.asking());
    EXPECT_EQ(chooser.title(), "Attach");
    EXPECT_EQ(chooser.nameFilters(), QStringList{"PDF (*.pdf)"});
    EXPECT_EQ(chooser.startFolder(), QUrl::fromLocalFile("/srv/scans"));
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
    chooser.chooseFiles(&asker, {"Import", {}, {}}, [&](const QList<QUrl>& files) { picked = files; });
    EXPECT_TRUE(chooser.several());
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
    chooser.chooseFile(nullptr, {QStringLiteral("Attach"), {}, {}}, [this](const QUrl&) { answers << "ran"; });
    QObject asker;
    chooser.chooseFile(&asker, {QStringLiteral("Attach"), {}, {}}, {});
    EXPECT_FALSE(chooser.asking());
    EXPECT_EQ(changes.count(), 0);
}

}  // namespace
}  // namespace vorstel::testing
