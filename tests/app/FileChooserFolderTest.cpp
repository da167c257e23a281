// What the window's own file dialog lists of a folder: sub-folders first, then the files the chosen
// filter lets through (whatever their case), hidden ones left out; the filters as shown; the steps
// to the folder; the picked files; and the file a save writes.
#include "shell/FileChooserFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorstel::testing {
namespace {

class FileChooserFolderTest : public ::testing::Test {
protected:
    FileChooserFolderTest() {
        const QDir at(scratch.path());
        for (const char* name : {"2024", "archive"}) EXPECT_TRUE(at.mkpath(QString::fromLatin1(name)));
        EXPECT_TRUE(at.mkpath(QStringLiteral(".cache")));
        for (const char* name : {"december.csv", "NOVEMBER.CSV", "bakery.png", "notes.txt", ".hidden.csv", "Bank.pdf"})
            write(name);
        listing.setFolder(QUrl::fromLocalFile(scratch.path()));
    }
    void write(const char* name) const {
        QFile file(QDir(scratch.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The rows' names, folders marked with a slash.
    QStringList names() {
        QStringList shown;
        RowListModel* rows = listing.rows();
        for (int row = 0; row < rows->count(); ++row)
            shown << rows->value(row, "name").toString() + (rows->value(row, "isFolder").toBool() ? "/" : "");
        return shown;
    }
    QUrl at(const char* name) const {
        return QUrl::fromLocalFile(QDir(scratch.path()).filePath(QString::fromLatin1(name)));
    }

    QTemporaryDir scratch;
    FileChooserFolder listing;
};

TEST_F(FileChooserFolderTest, FoldersComeFirstAndTheFilterIgnoresCase) {
    EXPECT_EQ(names(), (QStringList{"2024/", "archive/", "bakery.png", "Bank.pdf", "december.csv", "notes.txt",
                                    "NOVEMBER.CSV"}));
    EXPECT_TRUE(listing.readable());

    listing.setNameFilters({"Statements (*.csv *.pdf)", "Pictures (*.png)", "All files (*)"});
    EXPECT_EQ(names(), (QStringList{"2024/", "archive/", "Bank.pdf", "december.csv", "NOVEMBER.CSV"}));
    listing.setFilterIndex(1);
    EXPECT_EQ(names(), (QStringList{"2024/", "archive/", "bakery.png"}));
    listing.setFilterIndex(7);  // no such filter: the choice stays
    EXPECT_EQ(listing.filterIndex(), 1);
    listing.setFilterIndex(2);
    EXPECT_EQ(names().size(), 7);

    listing.setFoldersOnly(true);
    EXPECT_EQ(names(), (QStringList{"2024/", "archive/"}));
}

// The filters are shown whole, each pattern once: the upper-case copies a filter carries for
// case-sensitive dialogs add nothing here.
TEST(FileChooserFolderFilters, TitlesListEachPatternOnce) {
    struct Case {
        const char* filter;
        const char* title;
        QStringList patterns;
    };
    const Case cases[] = {
        {"Statements (*.csv *.tsv *.txt *.pdf *.xlsx *.xls *.ods *.numbers *.CSV *.TXT *.PDF *.XLSX)",
         "Statements (*.csv *.tsv *.txt *.pdf *.xlsx *.xls *.ods *.numbers)",
         {"*.csv", "*.tsv", "*.txt", "*.pdf", "*.xlsx", "*.xls", "*.ods", "*.numbers"}},
        {"PDF (*.pdf *.PDF)", "PDF (*.pdf)", {"*.pdf"}},
        {"All files (*)", "All files (*)", {"*"}},
        {"*.csv *.CSV", "*.csv", {"*.csv"}},
        {"  Photos and scans (*.png   *.jpg)  ", "Photos and scans (*.png *.jpg)", {"*.png", "*.jpg"}},
        {"Receipts (2025) (*.pdf)", "Receipts (2025) (*.pdf)", {"*.pdf"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileChooserFolder::filterTitle(c.filter), c.title) << c.filter;
        EXPECT_EQ(FileChooserFolder::filterPatterns(c.filter), c.patterns) << c.filter;
    }
}

TEST_F(FileChooserFolderTest, ThePickIsOneFileOrSeveral) {
    QSignalSpy picks(&listing, &FileChooserFolder::selectionChanged);
    listing.select(0);  // a folder: never picked
    EXPECT_TRUE(listing.selection().isEmpty());
    listing.select(2);
    listing.select(4, true);  // adding, in a dialog for one file: replaces
    EXPECT_EQ(listing.selection(), QList<QUrl>{at("december.csv")});

    listing.setSeveral(true);
    EXPECT_TRUE(listing.selection().isEmpty());
    listing.select(2);
    listing.select(4, true);
    listing.select(3, true);
    // In the folder's order, not the order picked.
    EXPECT_EQ(listing.selection(), (QList<QUrl>{at("bakery.png"), at("Bank.pdf"), at("december.csv")}));
    listing.select(3, true);  // taken out again
    EXPECT_EQ(listing.selection(), (QList<QUrl>{at("bakery.png"), at("december.csv")}));
    EXPECT_TRUE(listing.rows()->value(2, "selected").toBool());
    EXPECT_FALSE(listing.rows()->value(3, "selected").toBool());

    // Read again, the pick stays; another filter that hides a picked file drops it.
    listing.refresh();
    EXPECT_EQ(listing.selection().size(), 2);
    listing.setNameFilters({"Statements (*.csv)"});
    EXPECT_EQ(listing.selection(), QList<QUrl>{at("december.csv")});
    // Another folder starts with nothing picked.
    listing.setFolder(at("2024"));
    EXPECT_TRUE(listing.selection().isEmpty());
    EXPECT_GE(picks.count(), 6);
}

TEST_F(FileChooserFolderTest, TheStepsToTheFolder) {
    listing.setFolder(at("2024"));
    EXPECT_EQ(listing.folder(), at("2024"));
    EXPECT_EQ(listing.parentFolder(), QUrl::fromLocalFile(scratch.path()));
    const QVariantList crumbs = listing.crumbs();
    ASSERT_FALSE(crumbs.isEmpty());
    EXPECT_EQ(crumbs.back().toMap().value("title").toString(), "2024");
    EXPECT_EQ(crumbs.back().toMap().value("folder").toUrl(), at("2024"));
    // Every step is a folder on the way (from home, or from the top of the disk), each one level
    // deeper than the one before.
    for (int step = 1; step < crumbs.size(); ++step) {
        const QString above = crumbs[step - 1].toMap().value("folder").toUrl().toLocalFile();
        const QString here = crumbs[step].toMap().value("folder").toUrl().toLocalFile();
        EXPECT_EQ(QFileInfo(here).absolutePath(), QDir::cleanPath(above)) << here.toStdString();
    }

    // A folder that is not there, or not a local folder, changes nothing.
    listing.setFolder(at("missing"));
    listing.setFolder(QUrl(QStringLiteral("https://example.com/")));
    listing.setFolder(at("notes.txt"));
    EXPECT_EQ(listing.folder(), at("2024"));

    listing.setFolder(QUrl::fromLocalFile(QStringLiteral("/")));
    EXPECT_TRUE(listing.atTop());
    EXPECT_EQ(listing.crumbs().size(), 1);

    const QString home = QDir::homePath();
    listing.setFolder(QUrl::fromLocalFile(home));
    ASSERT_EQ(listing.crumbs().size(), 1);
    EXPECT_EQ(listing.crumbs().front().toMap().value("title").toString(), "Home");
    EXPECT_EQ(listing.places().front().toMap().value("folder").toUrl(), QUrl::fromLocalFile(home));
}

// The typed name becomes a file in the folder shown; the filter's one extension is added to a name
// without one.
TEST_F(FileChooserFolderTest, TheFileASaveWrites) {
    struct Case {
        QStringList filters;
        const char* typed;
        const char* written;  // empty: nothing can be saved under that name
    };
    const Case cases[] = {
        {{}, "receipt.png", "receipt.png"},
        {{}, "  report  ", "report"},
        {{"CSV (*.csv *.CSV)"}, "report", "report.csv"},
        {{"CSV (*.csv *.CSV)"}, "report.txt", "report.txt"},
        {{"PDF or image (*.pdf *.png)"}, "report", "report"},
        {{"All files (*)"}, "report", "report"},
        {{}, "", ""},
        {{}, "   ", ""},
        {{}, "sub/report.csv", ""},
        {{}, "..", ""},
    };
    for (const Case& c : cases) {
        listing.setNameFilters(c.filters);
        const QUrl target = listing.saveTarget(QString::fromUtf8(c.typed));
        EXPECT_EQ(target, *c.written ? at(c.written) : QUrl()) << c.typed;
    }
    EXPECT_TRUE(listing.exists(at("notes.txt")));
    EXPECT_FALSE(listing.exists(at("report.csv")));

    // The file follows the typed name, the folder shown and the filter.
    listing.setNameFilters({});
    QSignalSpy changes(&listing, &FileChooserFolder::targetChanged);
    listing.setTypedName("report");
    EXPECT_EQ(listing.target(), at("report"));
    listing.setFolder(at("2024"));
    EXPECT_EQ(listing.target(), at("2024/report"));
    listing.setNameFilters({"CSV (*.csv)"});
    EXPECT_EQ(listing.target(), at("2024/report.csv"));
    EXPECT_EQ(changes.count(), 3);
}

}  // namespace
}  // namespace vorstel::testing
