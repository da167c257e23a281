// Rows brought in by a statement import are found on the transactions page, in the real window
// (offscreen, and in the Xvfb run on a real display): a statement of
// last year's dates (the clock is at 13 December 2025) is chosen in the file dialog while the page
// shows this month, one of its rows is fixed with the category picker, the import closes with what
// it brought in and onto which account, and the page follows to the year of the rows. One row is
// then found by a search (and from this month, through all time) and by its date; a search that
// finds nothing keeps the header and "0 results". Books without entries say what to do, and both
// of their actions open what they name. Screenshots of the page after the import, of a search with
// no results and of the empty books at the window's smallest and first sizes.
#include "app/DesktopAppFixture.h"
#include "assistant/AskVorstelModel.h"
#include "store/banking/BankingOperations.h"

#include <QFile>

#include <functional>

namespace vorstel::testing {
namespace {

constexpr const char* kStatementFile = "everyday-2024.csv";

class ImportedRowsWindowTest : public DesktopAppFixture {
protected:
    void shot(const QString& name) { platformShot("S-imported-rows-" + name); }

    // The books met by the statement: an account to import onto, and one entry of this month.
    void addBooks() {
        FinancialAccount everyday(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1234", 0,
                                  "AUD", false);
        ASSERT_TRUE(BankingOperations(app->session()->store()).addFinancialAccount(everyday));
        ASSERT_NO_FATAL_FAILURE(addExpense("Officeworks toner", 89));
        settle();
    }
    QString statementPath() const { return home.filePath(kStatementFile); }
    void copyStatement() {
        QFile::remove(statementPath());
        ASSERT_TRUE(
            QFile::copy(QString::fromLatin1(VORSTEL_TEST_FIXTURES) + "/import/" + kStatementFile, statementPath()));
    }
    void openTransactions() {
        click("sidebarRow_Transactions");
        ASSERT_TRUE(waitUntil([this] { return shown("transactionsTitle"); })) << logText();
        settle();
    }
    void openImportSheet() {
        click("importButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") != nullptr; })) << logText();
        settle();
    }
    // Reads the statement in as pasted text (quicker than the file dialog, for the layout runs).
    void pasteStatement() {
        QFile file(statementPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        clickAnywhere("pasteStatementButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("pasteEditor") != nullptr; }));
        anywhere("pasteEditor")->setProperty("text", QString::fromUtf8(file.readAll()));
        clickAnywhere("readPasteButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
        settle();
    }
    void importAll() {
        clickAnywhere("importAllButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; })) << logText();
        settle();
    }

    QString textOf(const QString& name) {
        QQuickItem* found = anywhere(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found ? found->property("text").toString() : QString();
    }
    QStringList texts(const QString& name) {
        QStringList out;
        for (QQuickItem* found : visibleNamed(name)) out << found->property("text").toString();
        return out;
    }
    // The books of this test and last year's statement beside them, the transactions page open on
    // this month.
    void startOnThisMonthWithAStatementAtHand() {
        start();
        startLocally();
        addBooks();
        copyStatement();
        openTransactions();
        EXPECT_EQ(shownRange(), "1 Dec \u2013 31 Dec 2025");
    }
    QString shownRange() {
        QQuickItem* menu = item("monthMenu");
        QQuickItem* value = menu ? menu->findChild<QQuickItem*>(QStringLiteral("value")) : nullptr;
        return value ? value->property("text").toString() : QString();
    }
    // The visible menu item that reads `title`.
    QQuickItem* menuItem(const QString& title) const {
        QQuickItem* found = nullptr;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
            if (found || !at->isVisible()) return;
            if (at->inherits("QQuickMenuItem") && at->property("text").toString() == title) found = at;
            for (QQuickItem* child : at->childItems()) walk(child);
        };
        walk(window->contentItem());
        return found;
    }
    // Opens the range menu and clicks the item of that title.
    void chooseRange(const QString& title) {
        click("monthMenu");
        QQuickItem* choice = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (choice = menuItem(title)) != nullptr; }))
            << "no menu item " << title.toStdString();
        settle(150);
        click(choice);
        ASSERT_TRUE(waitUntil([&] { return shownRange() == title; })) << shownRange().toStdString();
        settle();
    }
    void search(const QString& typed) {
        QQuickItem* field = item("transactionsSearch");
        ASSERT_NE(field, nullptr);
        QQuickItem* input = field->findChild<QQuickItem*>(QStringLiteral("searchInput"));
        ASSERT_NE(input, nullptr);
        click(input);
        key(Qt::Key_A, Qt::ControlModifier);
        if (typed.isEmpty()) key(Qt::Key_Backspace);
        else type(typed);
        settle(100);
    }
    QString caption() { return textOf("pagerCaption"); }
};

TEST_F(ImportedRowsWindowTest, LastYearsStatementIsImportedAndItsRowsAreFoundBySearchAndByDate) {
    ASSERT_NO_FATAL_FAILURE(startOnThisMonthWithAStatementAtHand());
    EXPECT_EQ(caption(), "1 result");

    openImportSheet();
    clickAnywhere("chooseStatementButton");
    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    chooseFile(dialog, home.path(), kStatementFile);
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(textOf("importFoundText"), "12 transactions found");
    EXPECT_EQ(textOf("importAllButton"), "Import 12 Transactions");
    EXPECT_FALSE(textOf("importReviewHint").contains("tap", Qt::CaseInsensitive))
        << textOf("importReviewHint").toStdString();

    // The merchant nobody has seen is a CHECK row; its category is picked from the books' own.
    QQuickItem* quokka = nullptr;
    for (QQuickItem* row : visibleNamed("importRow"))
        if (findQuickItemByText(row, "Quokka Ventures")) quokka = row;
    ASSERT_NE(quokka, nullptr);
    click(quokka);
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") != nullptr; }));
    settle();
    EXPECT_EQ(textOf("fixRowReason"), "Couldn't tell the category. Pick one.");
    clickAnywhere("fixRowCategory");
    clickAnywhere("option Marketing");
    clickAnywhere("fixRowSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") == nullptr; }));
    settle();

    importAll();
    ASSERT_TRUE(waitUntil([this] { return anywhere("importedNotice") != nullptr; }));
    EXPECT_EQ(textOf("importedNoticeText"), "12 transactions imported into Everyday account");
    AccountingStore& store = app->session()->store();
    EXPECT_EQ(store.activeTransactions().size(), 13u);
    const auto& active = store.activeTransactions();
    const auto fixed =
        std::find_if(active.begin(), active.end(), [](const Transaction& t) { return t.title == "Quokka Ventures"; });
    ASSERT_NE(fixed, active.end());
    EXPECT_EQ(fixed->category, "Marketing");

    // The page follows the rows to their year.
    ASSERT_TRUE(waitUntil([this] { return shownRange() == "2024"; })) << shownRange().toStdString();
    EXPECT_EQ(caption(), "12 results");

    // By search.
    search("quokka");
    ASSERT_TRUE(waitUntil([this] { return caption() == "1 result"; })) << caption().toStdString();
    EXPECT_EQ(texts("titleText"), QStringList({"Quokka Ventures"}));

    // A search that finds nothing keeps the page: its header, the controls and "0 results".
    search("zzz");
    ASSERT_TRUE(waitUntil([this] { return caption() == "0 results"; })) << caption().toStdString();
    EXPECT_TRUE(shown("transactionsTitle"));
    EXPECT_TRUE(shown("transactionsSearch"));
    EXPECT_EQ(textOf("noResultsText"), "No transactions in 2024 match \u201Czzz\u201D.");
    EXPECT_FALSE(shown("showAllTimeButton"));
    EXPECT_TRUE(visibleNamed("transactionRow").isEmpty());

    // From this month, the search offers all time, where the row is.
    chooseRange("1 Dec \u2013 31 Dec 2025");
    search("quokka");
    ASSERT_TRUE(waitUntil([this] { return shown("showAllTimeButton"); }));
    EXPECT_EQ(textOf("noResultsText"), "No transactions in 1 Dec \u2013 31 Dec 2025 match \u201Cquokka\u201D.");
    EXPECT_EQ(textOf("showAllTimeButton"), "Show all time (1 result)");
    click("showAllTimeButton");
    ASSERT_TRUE(waitUntil([this] { return shownRange() == "All time"; }));
    EXPECT_EQ(texts("titleText"), QStringList({"Quokka Ventures"}));

    // By date: the year in the range menu, then the page that holds March.
    search("");
    chooseRange("2024");
    ASSERT_TRUE(waitUntil([this] { return caption() == "12 results"; })) << caption().toStdString();
    click("next");
    ASSERT_TRUE(waitUntil([this] { return texts("titleText").contains("Quokka Ventures"); }))
        << texts("titleText").join('|').toStdString();
    QQuickItem* row = nullptr;
    for (QQuickItem* at : visibleNamed("transactionRow"))
        if (findQuickItemByText(at, "Quokka Ventures")) row = at;
    ASSERT_NE(row, nullptr);
    EXPECT_NE(findQuickItemByText(row, "14 Mar"), nullptr);

    // Quit and start again: the rows were saved, and the year is still offered.
    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openTransactions();
    chooseRange("2024");
    ASSERT_TRUE(waitUntil([this] { return caption() == "12 results"; })) << caption().toStdString();
    search("quokka");
    ASSERT_TRUE(waitUntil([this] { return caption() == "1 result"; })) << caption().toStdString();
    EXPECT_EQ(texts("titleText"), QStringList({"Quokka Ventures"}));
}

TEST_F(ImportedRowsWindowTest, EmptyBooksSayWhatToDoAndTheirActionsOpenWhatTheyName) {
    start();
    startLocally();
    openTransactions();
    ASSERT_TRUE(shown("transactionsEmpty"));
    EXPECT_EQ(text("transactionsEmptyText"), "No transactions yet. Add one or import a statement.");
    EXPECT_FALSE(shown("transactionsControls"));
    EXPECT_FALSE(shown("transactionsTable"));

    click("emptyAddButton");
    ASSERT_TRUE(waitUntil([this] { return app->root().shell()->addingTx(); }));
    app->root().shell()->setAddingTx(false);
    settle();
    click("emptyImportButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") != nullptr; })) << logText();
    clickAnywhere("importDoneButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; }));
    EXPECT_TRUE(shown("transactionsEmpty"));
}

TEST_F(ImportedRowsWindowTest, AStatementGivenToTheChatSaysWhatItImportedToo) {
    // The transactions page is on screen beside the chat, on this month.
    ASSERT_NO_FATAL_FAILURE(startOnThisMonthWithAStatementAtHand());
    app->root().shell()->setShowAI(true);
    ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
    auto* chat = window->findChild<AskVorstelModel*>("askVorstelModel");
    ASSERT_NE(chat, nullptr);
    chat->attach(QUrl::fromLocalFile(statementPath()).toString());
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    settle();
    importAll();
    ASSERT_TRUE(waitUntil([this] { return anywhere("importedNotice") != nullptr; })) << logText();
    EXPECT_EQ(textOf("importedNoticeText"), "12 transactions imported into Everyday account");
    // The page followed the import to last year's rows.
    EXPECT_TRUE(waitUntil([this] { return shownRange() == "2024"; })) << shownRange().toStdString();
    EXPECT_EQ(caption(), "12 results");
}

class ImportedRowsLayoutWindowTest : public ImportedRowsWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
};

TEST_P(ImportedRowsLayoutWindowTest, ThePageAfterAnImportWithNoResultsAndEmptyFitsTheWindow) {
    start();
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    openTransactions();
    shot("empty-" + sizeName());
    const QRectF page = inWindow(item("transactionsEmpty"));
    EXPECT_LE(page.bottom(), window->height());
    expectTextsWhole(item("transactionsEmpty"), inWindow(window->contentItem()), "empty");

    addBooks();
    copyStatement();
    openImportSheet();
    pasteStatement();
    // Fix Row's category list, open over the form.
    click(visibleNamed("importRow").first());
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") != nullptr; }));
    clickAnywhere("fixRowCategory");
    ASSERT_TRUE(waitUntil([this] { return anywhere("option Marketing") != nullptr; }));
    shot("fix-row-category-" + sizeName());
    const QRectF list = inWindow(anywhere("option Marketing"));
    EXPECT_LE(list.bottom(), window->height());
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") == nullptr; }));
    importAll();
    ASSERT_TRUE(waitUntil([this] { return shownRange() == "2024"; })) << shownRange().toStdString();
    shot("after-import-" + sizeName());
    EXPECT_EQ(caption(), "12 results");
    EXPECT_EQ(texts("titleText").size(), 8);

    // The range menu, open: the twelve months, the years of the books and all time.
    click("monthMenu");
    ASSERT_TRUE(waitUntil([this] { return menuItem("All time") != nullptr; }));
    settle();
    shot("range-menu-" + sizeName());
    const QRectF allTime = inWindow(menuItem("All time"));
    EXPECT_LE(allTime.bottom(), window->height());
    EXPECT_GE(inWindow(menuItem("1 Dec – 31 Dec 2025")).top(), 0);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return menuItem("All time") == nullptr; }));

    search("zzz");
    ASSERT_TRUE(waitUntil([this] { return caption() == "0 results"; })) << caption().toStdString();
    shot("search-none-" + sizeName());
    EXPECT_TRUE(shown("transactionsTitle"));
    EXPECT_TRUE(shown("noResultsText"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImportedRowsLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
