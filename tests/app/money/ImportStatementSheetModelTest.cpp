// The statement import sheet's model over an in-memory session (Sydney, en_AU, a fixed clock at 13
// December 2025): what each state shows, the review's rows, the Fix Row form, the import onto the
// chosen account and its undo, and a statement file read on the recognition worker.
#include "app/AppFixture.h"

#include "controls/QtText.h"
#include "figures/BookFigures.h"
#include "money/ImportStatementSheetModel.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"
#include "store/banking/BankingOperations.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/TransactionOperations.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>

namespace vorstel::testing {
namespace {

// Two December rows in day/month order: coffee out on the 10th, a client's payment in on the 11th.
constexpr const char* kStatement =
    "Date,Description,Amount\n10/12/2025,Coffee Corner,-4.50\n11/12/2025,Client payment,250.00\n";

// Each test pastes or loads a small statement into a sheet, reads the review through the row and
// banner lists by role name, changes something, and then imports and checks the store. The sheet
// works through the fixture's services, so what one sheet imports is seen by the next, which is
// how a reopening is played. Entries already in the store, the chosen account and the lock date
// all shape the review or its result, so they are set up before the step they affect. Pasting
// gives the review at once, while files arrive through the event loop and have to be waited for.
class ImportStatementSheetModelTest : public AppFixture {
protected:
    // Handing over the services is what connects the sheet to the books. The sheet keeps working
    // through the fixture's own object, so it must not outlive the fixture; as a local of the test
    // it never does.
    std::unique_ptr<ImportStatementSheetModel> makeSheet() {
        auto sheet = std::make_unique<ImportStatementSheetModel>();
        sheet->setServices(&services);
        return sheet;
    }
    // Setting the text alone parses nothing; readPaste turns it into a review.
    void paste(ImportStatementSheetModel& sheet, const QString& text) {
        sheet.setPasteText(text);
        sheet.readPaste();
    }
    // Every value is read as text, so a boolean role comes back as "true" or "false".
    static QStringList column(RowListModel* rows, const QString& role) {
        QStringList out;
        for (int i = 0; i < rows->count(); ++i) out << rows->value(i, role).toString();
        return out;
    }
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The account is returned so a test can compare its id.
    FinancialAccount account(const char* name) {
        FinancialAccount made(Uuid::random(), name, "Bank", FinancialAccountType::bankChecking, "1234", 0, "AUD",
                              false);
        EXPECT_TRUE(BankingOperations(store()).addFinancialAccount(made));
        return made;
    }

    // Runs the event loop between checks, so results queued to this thread by a worker can arrive.
    // It returns true as soon as the condition holds and false after five seconds, which keeps a
    // lost result from hanging the test.
    template <class Condition>
    static bool waitFor(Condition condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 5000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return true;
    }

    // The order counts: services is built from bridge, so bridge has to be constructed first and
    // destroyed last.
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
};

TEST_F(ImportStatementSheetModelTest, APasteIsReviewedRowByRow) {
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->state(), "empty");
    sheet->setPasteText(" \n\t ");
    // Spaces, tabs and line breaks count as no text. Calling readPaste regardless must leave the
    // sheet in its empty state.
    EXPECT_FALSE(sheet->canReadPaste());
    sheet->readPaste();
    EXPECT_EQ(sheet->state(), "empty");

    // The paste is read as typed, spaces and all.
    paste(*sheet, QString(kStatement) + "  ");
    ASSERT_EQ(sheet->state(), "review");
    EXPECT_EQ(sheet->pasteText(), QString(kStatement) + "  ");
    EXPECT_EQ(sheet->sourceName(), "pasted text");
    EXPECT_EQ(sheet->foundText(), "2 transactions found");
    EXPECT_EQ(sheet->importTitle(), "Import 2 Transactions");
    EXPECT_TRUE(sheet->canImport());
    EXPECT_EQ(sheet->duplicatesText(), "");
    // "Client payment" is shown as "Client Payment": the titles are tidied, not copied from the
    // statement as they stand.
    EXPECT_EQ(column(sheet->rows(), "title"), QStringList({"Coffee Corner", "Client Payment"}));
    // The sign stands before the currency symbol, and money in carries an explicit plus.
    EXPECT_EQ(column(sheet->rows(), "amountText"), QStringList({"-$4.50", "+$250.00"}));
    EXPECT_EQ(column(sheet->rows(), "dayText"), QStringList({"10 Dec 2025", "11 Dec 2025"}));
    EXPECT_EQ(sheet->rows()->value(1, "income").toBool(), true);
}

TEST_F(ImportStatementSheetModelTest, TheReviewShowsDuplicatesMatchesAndBannersWithTheirColours) {
    // Already in the books: the client's payment (a match, to be linked) and the coffee twice
    // under its own title (a duplicate of the statement's row).
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Acme retainer", 250, TransactionType::income, "Client", sydney(11))));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Coffee Corner", 4.50, TransactionType::expense, "Meals", sydney(10))));
    auto sheet = makeSheet();
    paste(*sheet, kStatement);
    ASSERT_EQ(sheet->state(), "review");

    // The duplicate filter is on from the start, so the coffee is hidden and the client's payment
    // becomes row 0. The count and the import title speak of the rows left, 1 of 2.
    EXPECT_EQ(sheet->duplicatesText(), "Skip 1 duplicate");
    EXPECT_TRUE(sheet->filterDuplicates());
    EXPECT_EQ(column(sheet->rows(), "title"), QStringList({"Client Payment"}));
    EXPECT_EQ(sheet->foundText(), "1 transaction found");
    EXPECT_EQ(sheet->importTitle(), "Import 1 Transaction");
    // Amount and day agree (250 on the 11th) but the titles differ, so this is a match to link.
    // The coffee agrees in its title too and is a duplicate instead.
    EXPECT_EQ(sheet->rows()->value(0, "matchText").toString(),
              "Matches 'Acme retainer' on 11 Dec 2025. Won't be added again.");
    EXPECT_EQ(sheet->rows()->value(0, "matchButton").toString(), "Keep separate");
    EXPECT_EQ(sheet->rows()->value(0, "taxText").toString(), "") << "a linked row books nothing";

    // The banners in their order, each with its tint and the tint at 8 % behind it.
    const QStringList texts = column(sheet->banners(), "text");
    ASSERT_FALSE(texts.isEmpty());
    // The banner is found by its text because its place depends on which others are shown. indexOf
    // gives -1 for a missing one, which the next check stops before it is used as a row.
    const int linked =
        int(texts.indexOf("1 row matches entries you already recorded. They will be linked, not added again."));
    ASSERT_GE(linked, 0) << texts.join('|').toStdString();
    EXPECT_EQ(sheet->banners()->value(linked, "tint").toString(), "#2E7D32");
    // Qt writes the alpha first: hex 14 is 20, and 20 / 255 is about 8 %.
    EXPECT_EQ(sheet->banners()->value(linked, "background").toString(), "#142e7d32");
    EXPECT_EQ(sheet->banners()->value(linked, "icon").toString(), "link");

    // Rows are named by id, not by position, since the positions shift when the filter hides or
    // shows duplicates.
    sheet->toggleKeepSeparate(sheet->rows()->value(0, "rowId").toString());
    EXPECT_EQ(sheet->rows()->value(0, "matchText").toString(), "Looks like 'Acme retainer'.");
    EXPECT_EQ(sheet->rows()->value(0, "matchButton").toString(), "Match it");
    // The GST inside a price that includes 10 % is one eleventh of it: 250 / 11 = 22.73. While
    // linked, the row showed no tax because the entry in the books already carries it.
    EXPECT_EQ(sheet->rows()->value(0, "taxText").toString(), "includes $22.73 GST") << "kept separate, it is booked";
    // With its one linked row kept separate, the link banner has nothing left to report and goes.
    EXPECT_FALSE(column(sheet->banners(), "icon").contains("link"));

    // Showing duplicates again puts the coffee back at row 0 and moves the client's payment to row
    // 1.
    sheet->setFilterDuplicates(false);
    EXPECT_EQ(column(sheet->rows(), "title"), QStringList({"Coffee Corner", "Client Payment"}));
    EXPECT_EQ(sheet->rows()->value(0, "duplicate").toBool(), true);
    EXPECT_EQ(sheet->foundText(), "2 transactions found");
}

TEST_F(ImportStatementSheetModelTest, TheDateOrderBannerParsesAgainTheOtherWay) {
    auto sheet = makeSheet();
    // No number here is above 12, so both orders give real dates and the sheet has to offer the
    // choice.
    paste(*sheet, "Date,Description,Amount\n03/04/2025,Rent,-800.00\n05/06/2025,Power,-90.00\n");
    const QStringList actions = column(sheet->banners(), "actionTitle");
    const int at = int(actions.indexOf("Use month/day"));
    ASSERT_GE(at, 0) << column(sheet->banners(), "text").join('|').toStdString();
    EXPECT_EQ(sheet->banners()->value(at, "text").toString(), "Dates read as day/month, so 03/04 is 3 April.");
    EXPECT_EQ(sheet->rows()->value(0, "dayText").toString(), "3 Apr 2025");
    // The action goes by the banner's position. The statement is parsed again, and 03/04 turns
    // from 3 April into 4 March.
    sheet->bannerAction(at);
    EXPECT_EQ(sheet->rows()->value(0, "dayText").toString(), "4 Mar 2025");
    EXPECT_FALSE(column(sheet->banners(), "actionTitle").contains("Use month/day"));
}

TEST_F(ImportStatementSheetModelTest, TheColumnsBannerOpensTheChooserAndTheChosenColumnsRead) {
    auto sheet = makeSheet();
    // Tab-separated and without a header, and the first cell has "POS" after its date, so the
    // reader finds no date column by itself.
    paste(*sheet, "03/05/2026 POS\t-4.50\tCoffee\n04/05/2026 POS\t-3.00\tTea\n");
    // Returns at once if the banner is already there; otherwise events are run until it appears.
    ASSERT_TRUE(waitFor([&] { return column(sheet->banners(), "actionTitle").contains("Choose columns"); }))
        << column(sheet->banners(), "text").join('|').toStdString();
    const int at = int(column(sheet->banners(), "actionTitle").indexOf("Choose columns"));
    EXPECT_EQ(sheet->banners()->value(at, "text").toString(),
              "No date or amount column found. Choose which columns hold the date and the amount.");
    EXPECT_FALSE(sheet->choosingColumns());
    sheet->bannerAction(at);
    EXPECT_TRUE(sheet->choosingColumns());
    // Labels count from 1 and show the first row's cell as a sample, whereas useColumns counts
    // from 0.
    EXPECT_EQ(sheet->columnLabels(), QStringList({"Column 1: 03/05/2026 POS", "Column 2: -4.50", "Column 3: Coffee"}));
    // Date in column 0, description in 2, amount in 1; -1 stands for a column the statement lacks.
    sheet->useColumns(0, 2, 1, -1, -1);
    EXPECT_FALSE(sheet->choosingColumns());
    EXPECT_EQ(column(sheet->rows(), "title"), QStringList({"Coffee", "Tea"}));
    EXPECT_FALSE(column(sheet->banners(), "actionTitle").contains("Choose columns"));
}

TEST_F(ImportStatementSheetModelTest, FixRowSavesTheSizeOfAReadableAmountAndClearsTheCheck) {
    auto sheet = makeSheet();
    // Money out to a merchant nobody has seen is a CHECK row: its category is a guess.
    paste(*sheet, "Date,Description,Amount\n11/12/2025,Mystery shop,-12.5\n");
    ASSERT_EQ(sheet->state(), "review");
    const int last = 0;
    ASSERT_TRUE(sheet->rows()->value(last, "check").toBool());
    EXPECT_EQ(sheet->rows()->value(last, "reason").toString(), "Couldn't tell the category. Pick one.");
    EXPECT_EQ(sheet->reviewHint(), "1 marked CHECK — click any row to fix it before importing.");
    const QString rowId = sheet->rows()->value(last, "rowId").toString();
    sheet->editRow(rowId);
    EditParsedRowModel* editor = sheet->editor();
    ASSERT_NE(editor, nullptr);
    // The form shows the size without its sign, with two decimals: -12.5 becomes 12.50. The
    // direction stays with the row.
    EXPECT_EQ(editor->amountText(), "12.50");
    EXPECT_EQ(editor->currencySymbol(), "$");

    struct Case {
        const char* amount;
        const char* title;
        bool canSave;
    };
    // A zero, a text that is no number and a title of blanks each block saving. A minus does not,
    // because only the size of the amount is taken.
    for (const Case& c :
         {Case{"0", "Mystery", false}, Case{"0.00", "Mystery", false}, Case{"abc", "Mystery", false},
          Case{"12.50", " \t ", false}, Case{"-7.25", "Mystery", true}, Case{"12.50", "Mystery", true}}) {
        editor->setAmountText(c.amount);
        editor->setTitle(c.title);
        EXPECT_EQ(editor->canSave(), c.canSave) << c.amount << " / '" << c.title << "'";
    }
    // Cancel hands nothing back.
    editor->setAmountText("99");
    // Closing drops the editor, so the old pointer must not be used again; the next editRow is
    // followed by a new call to editor().
    sheet->closeEditor();
    EXPECT_EQ(sheet->editor(), nullptr);
    EXPECT_EQ(sheet->rows()->value(last, "amountText").toString(), "-$12.50");
    EXPECT_TRUE(sheet->rows()->value(last, "check").toBool());

    sheet->editRow(rowId);
    editor = sheet->editor();
    ASSERT_NE(editor, nullptr);
    // On a money-out row the typed minus does not turn the amount round: 7.25 is stored as the
    // size and the row still reads -$7.25.
    editor->setAmountText("-7.25");
    // A row may be saved without a category. Saving counts as having looked at it, so CHECK and
    // its reason go even though none was picked.
    editor->setCategory("");
    // Saving closes the editor as well, so only the sheet is asked from here on.
    editor->save();
    EXPECT_EQ(sheet->editor(), nullptr);
    EXPECT_EQ(sheet->rows()->value(last, "amountText").toString(), "-$7.25");
    EXPECT_FALSE(sheet->rows()->value(last, "check").toBool());
    EXPECT_EQ(sheet->rows()->value(last, "reason").toString(), "");
    EXPECT_EQ(sheet->rows()->value(last, "category").toString(), "");
    // No row is marked CHECK any more, so the hint changes from the count to the general advice.
    EXPECT_EQ(sheet->reviewHint(), "Vorstel categorised your transactions. Click any row to change it, then Import.");
}

TEST_F(ImportStatementSheetModelTest, TheImportGoesToTheChosenAccountAndCanBeUndone) {
    // Both accounts exist before the sheet is made. The first is preselected, so choosing the
    // second proves that the choice is used.
    account("Everyday");
    const FinancialAccount savings = account("Savings");
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->undoTitle(), "");
    paste(*sheet, kStatement);
    EXPECT_EQ(sheet->accounts(), QStringList({"Everyday", "Savings"}));
    EXPECT_EQ(sheet->accountIndex(), 0);
    sheet->setAccountIndex(1);
    // The spies are set up after the paste and the account choice, so they count the import's
    // signals alone.
    QSignalSpy closing(sheet.get(), &ImportStatementSheetModel::closeRequested);
    QSignalSpy reworked(sheet.get(), &ImportStatementSheetModel::changed);
    sheet->importAll();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(sheet->importProblem(), "");
    EXPECT_EQ(sheet->importedText(), "2 transactions imported into Savings account");
    // Closing, the sheet leaves the books' change to the pages behind it.
    reworked.clear();
    // Delivers the store's queued change notices. A sheet that has asked to close must not rework
    // its review for them.
    processEvents();
    EXPECT_EQ(reworked.count(), 0);
    ASSERT_EQ(store().reconciliationItems().size(), 2u);
    // Each statement line is filed under Savings, the chosen account, not the preselected
    // Everyday.
    for (const auto& line : store().reconciliationItems()) EXPECT_EQ(line.financialAccountId, savings.id);
    EXPECT_EQ(store().activeTransactions().size(), 2u);

    // The next opening offers the undo of what it created.
    auto next = makeSheet();
    EXPECT_EQ(next->undoTitle(), "Undo last import: 2 from pasted text, now");
    // 86,400 seconds is one day, so an import made "now" on the 13th reads as "yesterday" on the
    // 14th. A new sheet is made to read the text afresh.
    clock->set(clock->now().addingSeconds(86'400));
    processEvents();
    next = makeSheet();
    EXPECT_EQ(next->undoTitle(), "Undo last import: 2 from pasted text, yesterday");
    // The undo takes away the entries and the statement lines together, and with nothing left to
    // undo the offer disappears.
    next->undoLastImport();
    EXPECT_EQ(next->undoTitle(), "");
    EXPECT_EQ(next->notice(), "");
    EXPECT_TRUE(store().activeTransactions().empty());
    EXPECT_TRUE(store().reconciliationItems().empty());
}

TEST_F(ImportStatementSheetModelTest, RowsTheBooksRefuseAreNamedAndTheReviewCannotBeImportedTwice) {
    // Locked through the evening of the 10th: the coffee of that day is refused, and the payment
    // of the 11th goes in.
    ASSERT_TRUE(PeriodCloseOperations(store()).lockBooks(sydney(10, 23)));
    auto sheet = makeSheet();
    paste(*sheet, kStatement);
    QSignalSpy closing(sheet.get(), &ImportStatementSheetModel::closeRequested);
    sheet->importAll();
    // After a partial import the sheet stays open so the reason can be read; it asks to close on
    // done().
    EXPECT_EQ(closing.count(), 0);
    EXPECT_EQ(sheet->importProblemTitle(), "Not every row was imported");
    EXPECT_EQ(sheet->importProblem(), "1 row was not imported: its date is on or before the books' lock date.");
    EXPECT_EQ(sheet->importedText(), "1 transaction imported");
    EXPECT_EQ(sheet->state(), "empty");
    EXPECT_FALSE(sheet->canImport());
    // The review was emptied by the first import, so a second call finds no rows and the store
    // still holds one entry.
    sheet->importAll();
    EXPECT_EQ(store().activeTransactions().size(), 1u);
    sheet->done();
    EXPECT_EQ(closing.count(), 1);
}

// Books that know no cash of their own: the review offers the statement's opening balance, chosen,
// and what the import brought in says where the cash starts.
TEST_F(ImportStatementSheetModelTest, TheStatementsOpeningBalanceIsOfferedChosenAndTold) {
    // Without a running balance there is nothing to offer.
    auto plain = makeSheet();
    paste(*plain, kStatement);
    EXPECT_EQ(plain->openingBalanceText(), "");

    auto sheet = makeSheet();
    paste(*sheet,
          "Date,Description,Debit,Credit,Balance\n10/12/2025,Coffee Corner,4.50,,995.50\n"
          "11/12/2025,Acme retainer,,120.00,1115.50\n");
    // The balance after the first row is 995.50 and that row took out 4.50, so the cash before it
    // was 995.50 + 4.50 = 1,000.00.
    EXPECT_EQ(sheet->openingBalanceText(), "Start my cash at $1,000.00, the balance before this statement's first row");
    EXPECT_TRUE(sheet->useOpeningBalance());
    QSignalSpy changes(sheet.get(), &ImportStatementSheetModel::changed);
    // Each switch has to announce itself once. It is turned on again below because the import
    // reads the choice at that moment.
    sheet->setUseOpeningBalance(false);
    EXPECT_FALSE(sheet->useOpeningBalance());
    EXPECT_EQ(changes.count(), 1);
    sheet->setUseOpeningBalance(true);
    sheet->importAll();
    EXPECT_EQ(sheet->importProblem(), "");
    // These books have no account, so the text names none and goes straight on to the starting
    // cash, which the business then holds as its opening balance.
    EXPECT_EQ(sheet->importedText(), "2 transactions imported; your cash starts at $1,000.00");
    EXPECT_EQ(store().currentBusiness().openingBalance, 1000.0);
}

// A first statement's payment to the tax office, in the quarter the statement starts in, pays the
// return before the books only while the statement starts their cash; the row says which.
TEST_F(ImportStatementSheetModelTest, AFirstStatementsTaxOfficePaymentReadsAsTheReturnBeforeItWithTheStartingCash) {
    // The statement starts on 10 October and the payment is dated the 28th, in the same October to
    // December quarter. Its running balance gives a starting cash of 995.50 + 4.50 = 1,000.00,
    // chosen by default.
    auto sheet = makeSheet();
    paste(*sheet,
          "Date,Description,Debit,Credit,Balance\n10/10/2025,Coffee Corner,4.50,,995.50\n"
          "28/10/2025,ATO GST PAYMENT,300.00,,695.50\n");
    ASSERT_EQ(sheet->rows()->count(), 2);
    ASSERT_TRUE(sheet->useOpeningBalance());
    const QString before = "Settles GST owed to the ATO from before this statement: not a cost";
    const QString against = "Settles GST with the ATO: lowers what you owe, not your profit";
    EXPECT_TRUE(column(sheet->rows(), "taxText").contains(before))
        << column(sheet->rows(), "taxText").join(" | ").toStdString();
    // Either a reset or a data change makes a view read its rows again, so the test takes both and
    // asks for at least one.
    QSignalSpy reset(sheet->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy edited(sheet->rows(), &QAbstractItemModel::dataChanged);
    sheet->setUseOpeningBalance(false);
    EXPECT_GT(reset.count() + edited.count(), 0) << "the rows on screen are told to read their texts again";
    // Without the starting cash the same payment counts against what the books themselves owe.
    // Choosing it again brings the first reading back.
    EXPECT_TRUE(column(sheet->rows(), "taxText").contains(against))
        << column(sheet->rows(), "taxText").join(" | ").toStdString();
    sheet->setUseOpeningBalance(true);
    EXPECT_TRUE(column(sheet->rows(), "taxText").contains(before));
}

TEST_F(ImportStatementSheetModelTest, AnImportThatBringsNothingInSaysSoAndWhy) {
    // The coffee is in the books already (a duplicate); the client's payment falls in the locked
    // period; one line is no row at all.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Coffee Corner", 4.50, TransactionType::expense, "Meals", sydney(10))));
    // The lock covers both the 10th and the 11th, so the coffee could fail on two grounds; it is
    // reported once, as already in the books.
    ASSERT_TRUE(PeriodCloseOperations(store()).lockBooks(sydney(11, 23)));
    auto sheet = makeSheet();
    // The added line has a date and a description but no amount, so it cannot become a row.
    paste(*sheet, QString(kStatement) + "11/12/2025,Card fee\n");
    ASSERT_EQ(sheet->skippedText(), "1 row skipped");
    sheet->importAll();
    // With some rows in, the title would be "Not every row was imported"; here none got in. The
    // problem text accounts for all three lines: one locked, one duplicate, one unreadable.
    EXPECT_EQ(sheet->importProblemTitle(), "No rows were imported");
    EXPECT_EQ(sheet->importProblem(),
              "1 row was not imported: its date is on or before the books' lock date. 1 row was left out as "
              "already in your books. 1 line of the statement couldn't be read.");
    EXPECT_EQ(sheet->importedText(), "");
}

// A card export imported onto the card: its repayment was suggested as "Sales" and booked as
// revenue, and so was a merchant's refund.
TEST_F(ImportStatementSheetModelTest, OnTheCardAccountItsRepaymentIsATransferAndMoneyBackARefund) {
    account("Everyday");
    FinancialAccount card(Uuid::random(), "Visa Card", "Bank", FinancialAccountType::creditCard, "4417", 0, "AUD",
                          false);
    ASSERT_TRUE(BankingOperations(store()).addFinancialAccount(card));
    auto sheet = makeSheet();
    // The payment and its description are quoted because each contains a comma, which would
    // otherwise split the cell.
    paste(*sheet,
          "Date,Amount,Description\n02/12/2025,-54.90,KOALA HARDWARE SYDNEY\n"
          "03/12/2025,\"+5,781.77\",\"PAYMENT RECEIVED, THANK YOU\"\n05/12/2025,+9.23,KOALA HARDWARE SYDNEY\n");
    ASSERT_EQ(sheet->rows()->count(), 3);
    // The preselected account is Everyday, a bank account, where the 9.23 coming in is guessed to
    // be a sale and marked for checking.
    EXPECT_EQ(column(sheet->rows(), "category").at(2), "Sales") << "on a bank account, flagged for a look";
    EXPECT_EQ(column(sheet->rows(), "check").at(2), "true");

    // Changing the account judges the rows already parsed again, without a new paste. The card is
    // looked up by name, so the test does not rest on the order of the list.
    sheet->setAccountIndex(int(sheet->accounts().indexOf("Visa Card")));
    const QStringList categories = column(sheet->rows(), "category");
    EXPECT_EQ(categories.at(1), "Transfer");
    // Only the prefix is checked; which expense category the refund belongs to is left open.
    EXPECT_TRUE(categories.at(2).startsWith("Refund: ")) << categories.at(2).toStdString();
    sheet->importAll();
    EXPECT_EQ(sheet->importProblem(), "");
    EXPECT_EQ(sheet->importedText(), "3 transactions imported into Visa Card account");
    EXPECT_EQ(BookFigures(store()).totals().operatingIncome, 0) << "no revenue from a card's money in";
    const auto& lines = store().reconciliationItems();
    // Just the repayment is filed as a transfer; the purchase and the refund are not.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.state == ReconciliationState::transfer; }),
              1);
}

TEST_F(ImportStatementSheetModelTest, WhatWentInIsCountedWithTheAccountItWentTo) {
    // The books gain their accounts case by case; each case imports onto the one it names.
    const struct {
        const char* name;
        const char* newAccount;  // added before the case; none: the books keep what they have
        bool recorded;           // the client's payment is in the books already, to be linked
        const char* statement;
        const char* text;
    } cases[] = {
        {"no account", nullptr, false, "Date,Description,Amount\n10/12/2025,Coffee Corner,-4.50\n",
         "1 transaction imported"},
        {"an account so named", "Business account", false, kStatement, "2 transactions imported into Business account"},
        {"a linked row", "Everyday", true, kStatement,
         "2 transactions imported into Everyday account (1 linked to an entry you had already recorded)"},
    };
    // The store is carried from case to case and its accounts pile up, so the case without an
    // account has to come first.
    for (const auto& c : cases) {
        // Entries from the case before would make this statement's rows duplicates or matches and
        // change the counts.
        for (const Transaction& t : store().activeTransactions())
            ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(t.id));
        if (c.newAccount) account(c.newAccount);
        if (c.recorded) {
            // Same amount and day as the client's payment, so that row is linked. It still counts
            // among the 2 imported, and the text mentions it in brackets.
            ASSERT_TRUE(TransactionOperations(store()).addTransaction(
                entry("Acme retainer", 250, TransactionType::income, "Client", sydney(11))));
        }
        // Lets the deletions and additions reach the bridge before the sheet is made over them.
        processEvents();
        auto sheet = makeSheet();
        paste(*sheet, c.statement);
        if (c.newAccount) sheet->setAccountIndex(int(sheet->accounts().indexOf(c.newAccount)));
        sheet->importAll();
        EXPECT_EQ(sheet->importProblem(), "") << c.name;
        EXPECT_EQ(sheet->importedText(), c.text) << c.name;
    }
}

TEST_F(ImportStatementSheetModelTest, FixRowPicksTheCategoryFromTheBooks) {
    // An entry is enough to make "Equipment hire" one of the books' expense categories.
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Printer", 300, TransactionType::expense, "Equipment hire", sydney(5))));
    auto sheet = makeSheet();
    paste(*sheet, "Date,Description,Amount\n11/12/2025,Mystery shop,-12.5\n");
    sheet->editRow(sheet->rows()->value(0, "rowId").toString());
    EditParsedRowModel* editor = sheet->editor();
    ASSERT_NE(editor, nullptr);
    // The expected names are taken from the store, so the test checks the order and the additions,
    // not a fixed list of categories.
    const QStringList books = [&] {
        QStringList names;
        for (const std::string& name : EntryCategories(store()).categories(TransactionType::expense))
            names << toQString(name);
        return names;
    }();
    ASSERT_TRUE(books.contains("Equipment hire"));
    // "Other" is among the books' names, so the row's guess adds no option of its own to the list
    // compared next.
    ASSERT_EQ(editor->category(), "Other");
    // GST paid to the tax office, which no sheet of purchases offers, just before "Other".
    const auto withTaxOffice = [](QStringList names, const char* settled) {
        // Puts the name before the last one, so the list must not be empty and has to end with
        // "Other".
        names.insert(names.size() - 1, settled);
        return names;
    };
    EXPECT_EQ(editor->categoryOptions(),
              QStringList{QString()} + withTaxOffice(books, "GST payment") + QStringList{"Owner Draw"})
        << "none first, then the books' own, then the owner's own money";

    // The row's own guess stays offered when the books lack it; money in offers the income names.
    editor->setCategory("Parking");
    EXPECT_EQ(editor->categoryOptions().mid(0, 2), QStringList({"", "Parking"}));
    // The category picked so far stays at the top while the names below change to those for
    // income, with "GST refund" and "Owner Contribution" in place of their expense counterparts.
    editor->setIncome(true);
    QStringList incomeBooks;
    for (const std::string& name : EntryCategories(store()).categories(TransactionType::income))
        incomeBooks << toQString(name);
    EXPECT_EQ(editor->categoryOptions(), QStringList({"", "Parking"}) + withTaxOffice(incomeBooks, "GST refund") +
                                             QStringList{"Owner Contribution"});

    // Back to money out, so the saved row keeps its direction and the category comes from the
    // expense names.
    editor->setIncome(false);
    editor->setCategory("Equipment hire");
    editor->save();
    EXPECT_EQ(sheet->rows()->value(0, "category").toString(), "Equipment hire");
    EXPECT_FALSE(sheet->rows()->value(0, "check").toBool());
}

// Money in the reader took for a sale (the keyword "pos" inside "deposit") is put right in Fix Row
// as the owner's own money, and is then booked as equity: no revenue, nothing in the totals of
// money earned.
TEST_F(ImportStatementSheetModelTest, FixRowPutsAMoneyInRowRightAsTheOwnersMoney) {
    auto sheet = makeSheet();
    paste(*sheet, "Date,Description,Amount\n11/12/2025,Mobile deposit DR,500.00\n");
    sheet->editRow(sheet->rows()->value(0, "rowId").toString());
    EditParsedRowModel* editor = sheet->editor();
    ASSERT_NE(editor, nullptr);
    // Offered because the row is money in; a money-out row has "Owner Draw" in its place.
    ASSERT_TRUE(editor->categoryOptions().contains("Owner Contribution"));
    editor->setCategory("Owner Contribution");
    editor->save();
    EXPECT_EQ(sheet->rows()->value(0, "category").toString(), "Owner Contribution");
    sheet->importAll();
    EXPECT_EQ(sheet->importProblem(), "");
    ASSERT_EQ(store().activeTransactions().size(), 1u);
    // The corrected category must reach the booked entry, not just the review. Had it stayed a
    // sale, the 500 would appear in the operating income below.
    EXPECT_EQ(store().activeTransactions().front().category.str(), "Owner Contribution");
    EXPECT_EQ(BookFigures(store()).totals().operatingIncome, 0) << "the owner's money is no revenue";
}

TEST_F(ImportStatementSheetModelTest, AFileIsReadOnTheWorkerAndAFileHandedOverLoadsOnce) {
    // Removes the folder and its files when the test ends. The sheets are declared later and so
    // are destroyed first.
    QTemporaryDir folder;
    const std::string path = folder.filePath("december.csv").toStdString();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before any sheet reads it.
    std::ofstream(path) << kStatement;
    auto sheet = makeSheet();
    sheet->loadFile(QUrl::fromLocalFile(folder.filePath("missing.csv")));
    // The failure comes back from the worker, so it shows only once events have run. It leaves the
    // sheet empty and ready for another file.
    ASSERT_TRUE(waitFor([&] { return sheet->errorMessage() != ""; }));
    EXPECT_EQ(sheet->errorMessage(), "Couldn't read that file.");
    EXPECT_EQ(sheet->state(), "empty");
    sheet->dismissError();
    EXPECT_EQ(sheet->errorMessage(), "");

    // Set up after the failed load, so the signals counted belong to the good file.
    QSignalSpy changed(sheet.get(), &ImportStatementSheetModel::changed);
    sheet->loadFile(QUrl::fromLocalFile(QString::fromStdString(path)));
    ASSERT_TRUE(waitFor([&] { return sheet->state() == "review"; }));
    EXPECT_GE(changed.count(), 1);
    // The name shown is the file's own, without its folder.
    EXPECT_EQ(sheet->sourceName(), "december.csv");
    EXPECT_EQ(sheet->rows()->count(), 2);

    // Handed a file (as the chat does), the sheet reads it when it opens, and only then.
    auto handed = std::make_unique<ImportStatementSheetModel>();
    handed->setFile(QUrl::fromLocalFile(QString::fromStdString(path)));
    // The file was set while the sheet had no services; handing them over is the opening that
    // starts the reading.
    handed->setServices(&services);
    ASSERT_TRUE(waitFor([&] { return handed->state() == "review"; }));
    handed->clear();
    handed->setFile(QUrl::fromLocalFile(folder.filePath("other.csv")));
    // other.csv does not exist, so reading it would end in an error message. The sheet is already
    // open and has had its one file, so it stays empty and silent.
    processEvents();
    EXPECT_EQ(handed->state(), "empty");
    EXPECT_EQ(handed->errorMessage(), "");
}

}  // namespace
}  // namespace vorstel::testing
