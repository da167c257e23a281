// The statement import sheet in the real window (offscreen, and in the Xvfb run on a real display
//), driven as a person drives it: opened from the transactions page,
// a statement pasted, reviewed (a duplicate, CHECK rows, three banners), one row fixed, imported;
// quit, start again, the entries are there and the import can be undone. A file is chosen in the
// file dialog, and a file that is not text ends in the "Couldn't read that" alert. Screenshots of
// the empty state, the review and Fix Row at the window's smallest and first sizes, and the sheet
// opened from the compact view's Activity tab at the compact view's smallest size.
#include "app/XPointer.h"
#include "app/compact/CompactWindowFixture.h"
#include "figures/BookFigures.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"

#include <QFile>

namespace vorstel::testing {
namespace {

// No header row; every date reads either way (so the review asks about the order); the first row
// is already in the books (a duplicate) and the last matches an entry under another title.
constexpr const char* kPastedStatement =
    "03/12/2025,Officeworks paper,-45.50\n"
    "05/12/2025,Quokka Ventures,-7.20\n"
    "10/12/2025,ACME PTY LTD TRANSFER,120.00\n";

class ImportStatementWindowTest : public CompactWindowFixture {
protected:
    void shot(const QString& name) { platformShot("S-import-" + name); }
    void openSheet() {
        click("sidebarRow_Transactions");
        ASSERT_TRUE(waitUntil([this] { return shown("transactionsTitle"); }));
        click("importButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") != nullptr; })) << logText();
        settle();
    }
    // One click as a hand makes it: the pointer moves onto the control, rests, presses, holds for a
    // moment and lets go, at once after whatever came before (no settling in between).
    void handClick(const QString& name) {
        QQuickItem* target = anywhere(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseMove(window, at);
        QTest::qWait(60);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(120);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
    }
    // The middle of the named control, or `fromLeft` points in from its left end, in the window.
    QPoint placeOn(const QString& name, qreal fromLeft = -1) {
        QQuickItem* target = anywhere(name);
        EXPECT_NE(target, nullptr) << name.toStdString();
        if (!target) return {};
        const qreal x = fromLeft >= 0 ? fromLeft : target->width() / 2;
        return target->mapToScene(QPointF(x, target->height() / 2)).toPoint();
    }
    // A click through the X server's pointer, in the middle of the named control.
    void xClick(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return anywhere(name) != nullptr; })) << "not shown: " << name.toStdString();
        ASSERT_TRUE(XPointer::click(window, placeOn(name))) << name.toStdString();
    }
    // A press through the X server near the named button's left end, where a hand presses the
    // symbol before a label; the hand moves a point further in while the button shrinks under it,
    // then lets go.
    void xPressNearTheLeftEnd(const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return anywhere(name) != nullptr; })) << "not shown: " << name.toStdString();
        const QPoint at = placeOn(name, 2);
        ASSERT_TRUE(XPointer::moveTo(window, at));
        QTest::qWait(60);
        ASSERT_TRUE(XPointer::press());
        QQuickItem* button = anywhere(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(waitUntil([button] { return button->scale() < 0.961; }, 1000)) << "the press shrinks the button";
        ASSERT_TRUE(XPointer::moveTo(window, at + QPoint(1, 0), 1));
        QTest::qWait(30);
        ASSERT_TRUE(XPointer::release());
    }
    QString textAnywhere(const QString& name) {
        QQuickItem* found = anywhere(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found ? found->property("text").toString() : QString();
    }
    QStringList textsAnywhere(const QString& name) {
        QStringList texts;
        for (QQuickItem* found : visibleNamed(name)) texts << found->property("text").toString();
        return texts;
    }
    // The one match line's button takes the other choice, `other` with its sentence and the CHECK
    // mark answered, and then back to `button`.
    void answerTheMatchBothWays(const QString& button, const QString& other, const QString& otherText) {
        clickAnywhere("importMatchButton");
        ASSERT_TRUE(waitUntil([&] { return textsAnywhere("importMatchButton") == QStringList({other}); }));
        EXPECT_EQ(textsAnywhere("importMatchText"), QStringList({otherText}));
        EXPECT_EQ(visibleNamed("checkBadge").size(), 0);
        clickAnywhere("importMatchButton");
        ASSERT_TRUE(waitUntil([&] { return textsAnywhere("importMatchButton") == QStringList({button}); }));
    }
    // The books the statement meets: the paper already recorded under its own title, and the
    // client's payment under another.
    void addBooks() {
        AccountingStore& store = app->session()->store();
        const auto add = [&](const char* title, double amount, TransactionType type, const char* category, int day) {
            Transaction t;
            t.id = Uuid::random();
            t.title = title;
            t.amount = amount;
            t.type = type;
            t.category = category;
            t.date = store.calendar().date({2025, 12, day, 9, 0, 0}).value();
            ASSERT_TRUE(TransactionOperations(store).addTransaction(t));
        };
        add("Officeworks paper", 45.5, TransactionType::expense, "Supplies", 3);
        add("Acme retainer", 120, TransactionType::income, "Client", 9);
        settle();
    }
    void pasteStatement(const char* statement = kPastedStatement) {
        clickAnywhere("pasteStatementButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("pasteEditor") != nullptr; }));
        settle();
        EXPECT_FALSE(anywhere("readPasteButton")->isEnabled());
        // The editor has the focus: what is typed goes in.
        type("x");
        EXPECT_EQ(textAnywhere("pasteEditor"), "x");
        anywhere("pasteEditor")->setProperty("text", QString(statement));
        ASSERT_TRUE(anywhere("readPasteButton")->isEnabled());
        clickAnywhere("readPasteButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
        settle();
    }
};

TEST_F(ImportStatementWindowTest, APastedStatementIsReviewedFixedImportedAndUndoneAfterARestart) {
    start();
    startLocally();
    addBooks();
    openSheet();
    EXPECT_EQ(textAnywhere("importSheetTitle"), "Bank Import");
    EXPECT_EQ(textAnywhere("importEmptyTitle"), "Import Bank Statement");
    EXPECT_EQ(textAnywhere("importEmptyMessage"),
              "CSV or PDF from any bank, a scan or photo of a printed statement, or pasted text.")
        << "Nepali dates are named to Nepali books only";
    EXPECT_EQ(anywhere("undoImportButton"), nullptr);

    pasteStatement();
    // The duplicate is left out while skipped.
    EXPECT_EQ(textAnywhere("importFoundText"), "2 transactions found");
    EXPECT_EQ(textAnywhere("importDuplicatesToggle"), "Skip 1 duplicate");
    EXPECT_EQ(textsAnywhere("importRowTitle"), QStringList({"Quokka Ventures", "Acme Pty Ltd Transfer"}));
    EXPECT_EQ(textsAnywhere("importBannerText"),
              QStringList({"Dates read as day/month, so 03/04 is 3 April.",
                           "1 row matches entries you already recorded. They will be linked, not added again.",
                           "No header row — columns were worked out from the data. Check a few rows."}));
    EXPECT_EQ(textsAnywhere("importMatchText"),
              QStringList({"Matches 'Acme retainer' on 9 Dec 2025. Won't be added again."}));
    EXPECT_EQ(visibleNamed("checkBadge").size(), 1);
    EXPECT_EQ(textAnywhere("importAllButton"), "Import 2 Transactions");

    clickAnywhere("importDuplicatesToggle");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("importRow").size() == 3; }));
    EXPECT_EQ(visibleNamed("duplicateBadge").size(), 1);
    EXPECT_EQ(textAnywhere("importFoundText"), "3 transactions found");
    clickAnywhere("importDuplicatesToggle");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("importRow").size() == 2; }));

    // Fix the Quokka row: 8.20 instead of 7.20.
    click(visibleNamed("importRow").first());
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") != nullptr; }));
    settle();
    EXPECT_EQ(textAnywhere("fixRowAmount"), "7.20");
    EXPECT_EQ(textAnywhere("fixRowReason"), "Couldn't tell the category. Pick one.");
    QQuickItem* amount = anywhere("fixRowAmount");
    amount->forceActiveFocus();
    amount->setProperty("text", "");
    type("8.2");
    EXPECT_TRUE(anywhere("fixRowSave")->isEnabled());
    clickAnywhere("fixRowSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") == nullptr; }));
    settle();
    EXPECT_EQ(textsAnywhere("importRowAmount").value(0), "-$8.20");
    EXPECT_EQ(visibleNamed("checkBadge").size(), 0);

    clickAnywhere("importAllButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; })) << logText();
    EXPECT_FALSE(app->root().shell()->importingStatement());
    // Quokka Ventures is new; the transfer was linked to the retainer, not added.
    EXPECT_EQ(app->session()->store().activeTransactions().size(), 3u);
    EXPECT_EQ(app->session()->store().reconciliationItems().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    EXPECT_EQ(app->session()->store().activeTransactions().size(), 3u);
    EXPECT_EQ(app->session()->store().reconciliationItems().size(), 2u);
    openSheet();
    EXPECT_EQ(textAnywhere("undoImportButton"), "Undo last import: 1 from pasted text, now");
    clickAnywhere("undoImportButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("undoImportButton") == nullptr; }));
    EXPECT_EQ(app->session()->store().activeTransactions().size(), 2u);
    EXPECT_TRUE(app->session()->store().reconciliationItems().empty());
    clickAnywhere("importDoneButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; }));
}

// New books and a statement with its running balance: the starting cash it offers is turned off
// with its box, or left on and then taken back by the undo.
TEST_F(ImportStatementWindowTest, TheStartingCashIsTurnedOffWithItsBoxAndUndoneWithTheImport) {
    constexpr const char* running =
        "Date,Description,Debit,Credit,Balance\n10/12/2025,Corner Bakery,7.20,,992.80\n"
        "11/12/2025,Acme retainer,,120.00,1112.80\n";
    start();
    startLocally();
    const AccountingStore& store = app->session()->store();
    const auto importWithBox = [&](bool on) {
        openSheet();
        ASSERT_NO_FATAL_FAILURE(pasteStatement(running));
        EXPECT_EQ(textAnywhere("importOpeningBalanceText"),
                  "Start my cash at $1,000.00, the balance before this statement's first row");
        QQuickItem* box = anywhere("importOpeningBalanceBox");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->property("checked").toBool());
        if (!on) {
            click(box);
            ASSERT_TRUE(waitUntil([&] { return !box->property("checked").toBool(); }));
        }
        clickAnywhere("importAllButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; })) << logText();
        EXPECT_EQ(store.activeTransactions().size(), 2u);
    };
    const auto undo = [&] {
        openSheet();
        clickAnywhere("undoImportButton");
        ASSERT_TRUE(waitUntil([&] { return store.activeTransactions().empty(); }));
        clickAnywhere("importDoneButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; }));
    };

    ASSERT_NO_FATAL_FAILURE(importWithBox(false));
    EXPECT_EQ(store.currentBusiness().openingBalance, std::nullopt);
    ASSERT_NO_FATAL_FAILURE(undo());

    ASSERT_NO_FATAL_FAILURE(importWithBox(true));
    EXPECT_EQ(store.currentBusiness().openingBalance, 1000.0);
    ASSERT_NO_FATAL_FAILURE(undo());
    EXPECT_EQ(store.currentBusiness().openingBalance, std::nullopt);
}

TEST_F(ImportStatementWindowTest, ImportRightAfterFixRowAndUndoEachTakeOneClick) {
    start();
    startLocally();
    addBooks();
    openSheet();
    pasteStatement();
    click(visibleNamed("importRow").first());
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") != nullptr; }));
    settle();
    // Save is pressed while the amount field still has the keys, in the middle of an edit.
    handClick("fixRowAmount");
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    type("5");
    ASSERT_EQ(focusedName(), "fixRowAmount");
    handClick("fixRowSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") == nullptr; }, 1000));
    EXPECT_EQ(textsAnywhere("importRowAmount").value(0), "-$7.25") << "the edit was saved";
    handClick("importAllButton");
    EXPECT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; }, 1500))
        << "the first click on Import after Fix Row imports";
    ASSERT_EQ(app->session()->store().reconciliationItems().size(), 2u);

    openSheet();
    ASSERT_NE(anywhere("undoImportButton"), nullptr);
    handClick("undoImportButton");
    EXPECT_TRUE(waitUntil([this] { return anywhere("undoImportButton") == nullptr; }, 1500))
        << "the first click on Undo undoes";
    EXPECT_TRUE(app->session()->store().reconciliationItems().empty());
}

// The same through the X server, as a hand's mouse and keys reach the window: the row is opened
// and its amount typed into, Save is clicked, and Import and then Undo are each pressed once near
// their left ends with the hand moving a point while it holds the button.
TEST_F(ImportStatementWindowTest, ImportAfterFixRowAndUndoEachTakeOnePressThroughTheXServer) {
    if (!XPointer::available()) GTEST_SKIP() << "needs a real X display and xdotool (scripts/setup.sh installs it)";
    start();
    startLocally();
    addBooks();
    xClick("sidebarRow_Transactions");
    ASSERT_TRUE(waitUntil([this] { return shown("transactionsTitle"); }));
    xClick("importButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") != nullptr; })) << logText();
    settle();
    xClick("pasteStatementButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("pasteEditor") != nullptr; }));
    settle();
    anywhere("pasteEditor")->setProperty("text", QString(kPastedStatement));
    xClick("readPasteButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    settle();

    xClick("importRowTitle");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") != nullptr; }));
    settle();
    xClick("fixRowAmount");
    ASSERT_TRUE(XPointer::key("End"));
    ASSERT_TRUE(XPointer::key("BackSpace"));
    ASSERT_TRUE(XPointer::type("5"));
    ASSERT_TRUE(waitUntil([this] { return textAnywhere("fixRowAmount") == "7.25"; }, 1000))
        << textAnywhere("fixRowAmount").toStdString();
    ASSERT_EQ(focusedName(), "fixRowAmount");
    xClick("fixRowSave");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") == nullptr; }, 1000));
    EXPECT_EQ(textsAnywhere("importRowAmount").value(0), "-$7.25") << "the edit was saved";

    xPressNearTheLeftEnd("importAllButton");
    EXPECT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; }, 1500))
        << "the first press on Import after Fix Row imports";
    ASSERT_EQ(app->session()->store().reconciliationItems().size(), 2u);

    xClick("importButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("undoImportButton") != nullptr; })) << logText();
    settle();
    shot("empty-with-undo");
    xPressNearTheLeftEnd("undoImportButton");
    EXPECT_TRUE(waitUntil([this] { return anywhere("undoImportButton") == nullptr; }, 1500))
        << "the first press on Undo undoes";
    EXPECT_TRUE(app->session()->store().reconciliationItems().empty());
}

TEST_F(ImportStatementWindowTest, AFileIsChosenInTheDialogAndABrokenOneIsRefused) {
    start();
    startLocally();
    ASSERT_NO_FATAL_FAILURE(writeHomeFile("december.csv", "Date,Description,Amount\n11/12/2025,Corner Bakery,-7.20\n"));
    ASSERT_NO_FATAL_FAILURE(writeHomeFile("broken.pdf", "this is not a PDF"));

    openSheet();
    clickAnywhere("chooseStatementButton");
    QObject* dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    chooseFile(dialog, home.path(), "december.csv");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importReview") != nullptr; })) << logText();
    EXPECT_EQ(textAnywhere("importFoundText"), "1 transaction found");
    EXPECT_EQ(textAnywhere("importAllButton"), "Import 1 Transaction");

    // A broken file leaves the statement shown, and says why in the alert.
    clickAnywhere("importClearButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importEmpty") != nullptr; }));
    clickAnywhere("chooseStatementButton");
    dialog = openedFileDialog("fileChooserLoader");
    ASSERT_NE(dialog, nullptr);
    chooseFile(dialog, home.path(), "broken.pdf");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importErrorAlert") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(anywhere("alertTitle")->property("text").toString(), "Couldn't read that");
    EXPECT_EQ(anywhere("alertMessage")->property("text").toString(), "Couldn't open the PDF.");
    clickAnywhere("importErrorAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importErrorAlert") == nullptr; }));
    EXPECT_NE(anywhere("importEmpty"), nullptr);
}

// Columns the reader could not find: the banner's button opens the chooser, Cancel closes it, and
// the columns chosen read the rows.
TEST_F(ImportStatementWindowTest, ColumnsTheReaderCouldNotFindAreChosenInTheSheet) {
    start();
    startLocally();
    openSheet();
    pasteStatement("03/05/2026 POS\t-4.50\tCoffee\n04/05/2026 POS\t-3.00\tTea\n");
    ASSERT_TRUE(waitUntil([this] {
        return textsAnywhere("importBannerText")
            .contains("No date or amount column found. Choose which columns hold the date and the amount.");
    })) << textsAnywhere("importBannerText").join('|').toStdString();
    clickAnywhere("importBannerButton");
    ASSERT_TRUE(waitUntil([this] { return shown("columnsTitle"); }));
    settle();
    clickAnywhere("columnsCancelButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("columnsTitle"); }));
    clickAnywhere("importBannerButton");
    ASSERT_TRUE(waitUntil([this] { return shown("columnsTitle"); }));
    settle();
    EXPECT_FALSE(anywhere("useColumnsButton")->isEnabled());
    const auto choose = [this](const QString& picker, const QString& option) {
        clickAnywhere(picker);
        ASSERT_TRUE(waitUntil([&] { return anywhere("option " + option) != nullptr; })) << option.toStdString();
        settle();
        clickAnywhere("option " + option);
        ASSERT_TRUE(waitUntil([&] { return anywhere("option " + option) == nullptr; }));
    };
    choose("columnPicker_dateColumn", "Column 1: 03/05/2026 POS");
    choose("columnPicker_descriptionColumn", "Column 3: Coffee");
    choose("columnPicker_amountColumn", "Column 2: -4.50");
    ASSERT_TRUE(anywhere("useColumnsButton")->isEnabled());
    shot("columns-chosen");
    clickAnywhere("useColumnsButton");
    ASSERT_TRUE(waitUntil([this] {
        return textsAnywhere("importRowTitle") == QStringList({"Coffee", "Tea"});
    })) << textsAnywhere("importRowTitle").join('|').toStdString();
    EXPECT_FALSE(shown("columnsTitle"));
}

class ImportStatementLayoutWindowTest : public ImportStatementWindowTest,
                                        public ::testing::WithParamInterface<WindowSize> {
protected:
    QString sizeName() const { return QString::fromStdString(vorstel::testing::sizeName(GetParam())); }
};

TEST_P(ImportStatementLayoutWindowTest, TheEmptyStateTheReviewAndFixRowFitTheWindow) {
    start();
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    addBooks();
    openSheet();
    shot("empty-" + sizeName());
    const QRectF sheet = inWindow(anywhere("importSheet"));
    EXPECT_GE(sheet.top(), 0);
    EXPECT_LE(sheet.bottom(), window->height());
    expectTextsWhole(anywhere("importEmpty"), sheet, "empty state");

    pasteStatement();
    clickAnywhere("importDuplicatesToggle");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("importRow").size() == 3; }));
    settle();
    shot("review-" + sizeName());
    expectTextsWhole(anywhere("importReview"), sheet, "review", {"importRowTitle"});

    click(visibleNamed("importRow").first());
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") != nullptr; }));
    settle();
    shot("fix-row-" + sizeName());
    const QRectF form = inWindow(anywhere("fixRowSheet"));
    EXPECT_GE(form.top(), 0);
    EXPECT_LE(form.bottom(), window->height());
    clickAnywhere("fixRowCancel");
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") == nullptr; }));
}

// Mended: a statement row paying the rest of an open invoice was reviewed and imported as new
// income, its VAT counted a second time and the invoice still owed. Nepali books, so the sentence
// writes their own money.
TEST_P(ImportStatementLayoutWindowTest, ARowPayingAnOpenInvoiceIsOfferedAndRecordedAsItsPayment) {
    start();
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    AccountingStore& store = app->session()->store();
    Business business = store.currentBusiness();
    business.country = "Nepal";
    ASSERT_TRUE(SettingsOperations(store).updateBusiness(business));
    ASSERT_TRUE(app->session()->settings().setText(AccountingStore::kSelectedCountryKey, "Nepal"));
    ASSERT_EQ(store.currencyCode(), "NPR");
    Invoice invoice;
    invoice.id = Uuid::random();
    invoice.number = "INV-0001";
    invoice.clientName = "Everest Cafe";
    invoice.item = "Catering";
    invoice.total = 11300;
    invoice.isTaxIncluded = true;
    invoice.taxRate = 0.13;
    invoice.issueDate = store.calendar().date({2025, 12, 1, 9, 0, 0}).value();
    invoice.dueDate = store.calendar().date({2025, 12, 31, 9, 0, 0}).value();
    invoice.status = InvoiceStatus::sent;
    ASSERT_TRUE(InvoiceOperations(store).addInvoice(invoice));
    ASSERT_TRUE(InvoiceOperations(store).recordInvoicePayment(
        invoice.id, 5650, store.calendar().date({2025, 12, 2, 9, 0, 0}).value(), std::nullopt));
    const double taxOwed = BookFigures(store).salesTaxOwed();
    const std::size_t entries = store.activeTransactions().size();
    settle();

    openSheet();
    pasteStatement("08/12/2025,Transfer from Everest Cafe,5650.00\n09/12/2025,Bakery,-12.00\n");
    const QString match = QString::fromStdString("Matches Invoice #INV-0001 for Everest Cafe (" +
                                                 store.formatMoney(5650, true) + " balance)");
    EXPECT_FALSE(match.contains('$'));
    EXPECT_EQ(textsAnywhere("importMatchText"),
              QStringList({match + ". Will be recorded as its payment, not as new income."}));
    EXPECT_EQ(textsAnywhere("importMatchButton"), QStringList({"Import as new income"}));
    EXPECT_EQ(visibleNamed("checkBadge").size(), 1) << "marked until the person answers";
    settle();
    shot("invoice-payment-" + sizeName());
    for (QQuickItem* title : visibleNamed("importRowTitle"))
        EXPECT_GE(title->width(), title->implicitWidth())
            << "whole: " << title->property("text").toString().toStdString();
    const QRectF sheet = inWindow(anywhere("importSheet"));
    expectTextsWhole(anywhere("importReview"), sheet, "review");

    // The other choice, and back.
    ASSERT_NO_FATAL_FAILURE(answerTheMatchBothWays("Import as new income", "Record as payment",
                                                   match + ". Will be imported as new income."));

    clickAnywhere("importAllButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; })) << logText();
    const auto paid = std::find_if(store.invoices().begin(), store.invoices().end(),
                                   [&](const Invoice& i) { return i.id == invoice.id; });
    ASSERT_NE(paid, store.invoices().end());
    EXPECT_EQ(paid->status, InvoiceStatus::paid);
    EXPECT_DOUBLE_EQ(paid->balanceRemaining(), 0);
    ASSERT_EQ(store.activeTransactions().size(), entries + 2);
    const auto imported = [&store] {
        std::vector<Transaction> found;
        for (const Transaction& t : store.activeTransactions())
            if (t.source == TransactionSource::importCsv) found.push_back(t);
        return found;
    }();
    ASSERT_EQ(imported.size(), 1u) << "only the bakery is new";
    // No tax on the payment: only the bakery's claimed VAT moves what is owed.
    EXPECT_NEAR(BookFigures(store).salesTaxOwed(), taxOwed - imported.front().taxAmount.value_or(0), 0.005);
}

// Mended: a statement row paying an open supplier bill was imported as a new expense, so the cost
// and its GST were counted twice and the bill stayed owed. The books afterwards: the bill paid on
// the bills page, and one cash and one figure for bills due on the Overview.
TEST_P(ImportStatementLayoutWindowTest, ARowPayingAnOpenBillIsOfferedAndRecordedAsItsPayment) {
    start();
    window->resize(GetParam().width, GetParam().height);
    settle();
    startLocally();
    AccountingStore& store = app->session()->store();
    const FinancialAccount everyday(Uuid::random(), "Everyday", "CommBank", FinancialAccountType::bankChecking, "1234",
                                    1000, "", true);
    ASSERT_TRUE(BankingOperations(store).addFinancialAccount(everyday));
    Bill bill("B-204", "Harbour Paper", store.calendar().date({2025, 12, 1, 9, 0, 0}).value(),
              store.calendar().date({2025, 12, 31, 9, 0, 0}).value(),
              {BillLine("Copy paper", 1, 200, 0, "Supplies", BillTax::gstExclusive)});
    ASSERT_TRUE(BillOperations(store).saveBillDraft(bill).ok());
    ASSERT_TRUE(BillOperations(store).postBill(bill.id).ok());
    const double expenses = BookFigures(store).totalExpenses();
    settle();

    click("sidebarRow_Overview");
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("statValue").size() == 6; }));
    settle();
    EXPECT_EQ(visibleNamed("statValue")[0]->property("text").toString(), "$1,000.00");
    EXPECT_EQ(visibleNamed("statValue")[5]->property("text").toString(), "$220.00") << "bills due";

    openSheet();
    pasteStatement("08/12/2025,BPAY Harbour Paper 4471,-220.00\n09/12/2025,Bakery,-12.00\n");
    const QString match = "Matches bill B-204 from Harbour Paper ($220.00 owed)";
    EXPECT_EQ(textsAnywhere("importMatchText"),
              QStringList({match + ". Will be recorded as its payment, not as a new expense."}));
    EXPECT_EQ(textsAnywhere("importMatchButton"), QStringList({"Import as new expense"}));
    EXPECT_EQ(visibleNamed("checkBadge").size(), 1) << "marked until the person answers";
    settle();
    shot("bill-payment-" + sizeName());
    const QRectF sheet = inWindow(anywhere("importSheet"));
    expectTextsWhole(anywhere("importReview"), sheet, "review", {"importRowTitle"});

    // "Not this bill", and back.
    ASSERT_NO_FATAL_FAILURE(answerTheMatchBothWays("Import as new expense", "Record as payment",
                                                   match + ". Will be imported as a new expense."));

    clickAnywhere("importAllButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") == nullptr; })) << logText();
    ASSERT_TRUE(waitUntil([this] { return shown("importedNoticeText"); }));
    EXPECT_EQ(text("importedNoticeText"),
              "2 transactions imported into Everyday account (1 recorded as a bill's payment)");
    const auto stored =
        std::find_if(store.bills().begin(), store.bills().end(), [&](const Bill& b) { return b.id == bill.id; });
    ASSERT_NE(stored, store.bills().end());
    ASSERT_EQ(stored->payments.size(), 1u);
    const auto payment = std::find_if(store.activeTransactions().begin(), store.activeTransactions().end(),
                                      [&](const Transaction& t) { return t.id == stored->payments[0].transactionId; });
    ASSERT_NE(payment, store.activeTransactions().end());
    EXPECT_EQ(payment->source, TransactionSource::billPayment);
    EXPECT_EQ(payment->financialAccountId(), everyday.id);
    EXPECT_DOUBLE_EQ(BookFigures(store).totalExpenses(), expenses + 220 + 12) << "paid once, the bakery new";

    click("sidebarRow_Bills");
    ASSERT_TRUE(waitUntil([this] { return shown("billsTitle"); }));
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("billRow").size() == 1; }));
    settle();
    EXPECT_EQ(item("billStatus")->property("text").toString(), "Paid");
    click(visibleNamed("billRow").first());
    ASSERT_TRUE(waitUntil([this] { return shown("billDetailTitle"); })) << logText();
    settle();
    EXPECT_EQ(text("billDetailAmount_Paid"), "$220.00");
    EXPECT_EQ(text("billDetailAmount_Still owed"), "$0.00");
    shot("bill-paid-" + sizeName());

    click("sidebarRow_Overview");
    ASSERT_TRUE(waitUntil([this] {
        return visibleNamed("statValue").size() == 6 &&
               visibleNamed("statValue")[0]->property("text").toString() == "$768.00";
    })) << "the cash less the bill and the bakery";
    EXPECT_EQ(visibleNamed("statValue")[5]->property("text").toString(), "$0.00") << "no bill due";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImportStatementLayoutWindowTest,
                         ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

// Opened from the compact view's Activity tab at its smallest size, the sheet's empty state, its
// review and Fix Row stay inside the sheet, and each way in keeps its words inside its capsule.
TEST_F(ImportStatementWindowTest, TheSheetFitsTheCompactViewAtItsSmallestSize) {
    ASSERT_NO_FATAL_FAILURE(startWithMainWindow());
    startLocally();
    addBooks();
    ASSERT_NO_FATAL_FAILURE(openCompactView());
    window->resize(kCompactSmallest.width, kCompactSmallest.height);
    ASSERT_TRUE(waitUntil([this] { return window->width() == kCompactSmallest.width; }));
    settle();
    click("tab_Activity");
    click("activityImport");
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheetTitle") != nullptr; }));
    settle();
    shot("compact-empty");
    const QRectF sheet = inWindow(anywhere("importSheet"));
    EXPECT_GE(sheet.left(), 0);
    EXPECT_LE(sheet.right(), window->width());
    expectTextsWhole(anywhere("importEmpty"), sheet, "empty state");
    for (const char* name : {"scanStatementButton", "pasteStatementButton"}) {
        QQuickItem* capsule = anywhere(QString::fromLatin1(name));
        ASSERT_NE(capsule, nullptr) << name;
        QQuickItem* words = findQuickItemByText(capsule->property("contentItem").value<QQuickItem*>(),
                                                capsule->property("text").toString());
        ASSERT_NE(words, nullptr) << name;
        const QRectF inside = inWindow(capsule).adjusted(16, 0, -16, 0);
        const QRectF drawn = inWindow(words);
        EXPECT_TRUE(inside.contains(drawn)) << name << ": words from " << drawn.left() << " to " << drawn.right()
                                            << " in a capsule from " << inside.left() << " to " << inside.right();
    }

    pasteStatement();
    settle();
    shot("compact-review");
    expectTextsWhole(anywhere("importReview"), sheet, "review", {"importRowTitle"});
    EXPECT_TRUE(sheet.contains(inWindow(anywhere("importAllButton"))));
    click(visibleNamed("importRow").first());
    ASSERT_TRUE(waitUntil([this] { return anywhere("fixRowTitle") != nullptr; }));
    settle();
    shot("compact-fix-row");
    const QRectF form = inWindow(anywhere("fixRowSheet"));
    EXPECT_GE(form.left(), 0);
    EXPECT_LE(form.right(), window->width());
    EXPECT_LE(form.bottom(), window->height());
    expectTextsWhole(anywhere("fixRowSheet")->parentItem(), form, "fix row");
}

}  // namespace
}  // namespace vorstel::testing
