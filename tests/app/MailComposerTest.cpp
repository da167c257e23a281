// The desktop's mail composer over a stand-in for the desktop's mail helper on the PATH: the helper
// that exits cleanly opened a mail program, one that exits with a failure (as it does when no mail
// program is set up) did not, and each gets exactly the arguments the message makes.
#include "shell/MailComposer.h"

#include "app/NotingOpener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace vorstel::testing {
namespace {

class MailComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        path = qgetenv("PATH");
        qputenv("PATH", folder.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", path); }

    // A helper that writes its arguments, one a line, and exits with `code`.
    void helperExiting(int code) {
        QFile script(folder.filePath("xdg-email"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                         .arg(folder.filePath("arguments"))
                         .arg(code)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::optional<bool> compose() {
        DesktopMailComposer composer([this]() -> FileOpener& { return opener; });
        std::optional<bool> answer;
        int answers = 0;
        EXPECT_TRUE(composer.compose({"acme@example.com", "Invoice 7", "Hi", {}}, [&](bool opened) {
            answer = opened;
            ++answers;
        }));
        EXPECT_FALSE(answer) << "never from inside the call";
        const QDeadlineTimer deadline(DesktopMailComposer::kGraceMs - 500);
        while (!answer && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        EXPECT_LE(answers, 1);
        return answer;
    }
    QString arguments() const {
        QFile file(folder.filePath("arguments"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
    QByteArray path;
    NotingOpener opener;
};

TEST_F(MailComposerTest, AHelperThatFailsSaysNoMailProgramOpened) {
    ASSERT_NO_FATAL_FAILURE(helperExiting(3));
    EXPECT_EQ(compose(), std::optional<bool>(false));
    EXPECT_EQ(arguments(), "--utf8\n--subject\nInvoice 7\n--body\nHi\nacme@example.com\n");
    EXPECT_TRUE(opener.opened.empty()) << "no mailto: fallback once the helper answered";
}

TEST_F(MailComposerTest, AHelperThatExitsCleanlyOpenedOne) {
    ASSERT_NO_FATAL_FAILURE(helperExiting(0));
    EXPECT_EQ(compose(), std::optional<bool>(true));
}

TEST_F(MailComposerTest, WithoutAHelperTheMailtoAddressIsOpenedAndItsAnswerGiven) {
    opener.refuses = true;
    EXPECT_EQ(compose(), std::optional<bool>(false));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].scheme(), "mailto");
}

}  // namespace
}  // namespace vorstel::testing
