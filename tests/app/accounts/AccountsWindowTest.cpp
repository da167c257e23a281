// The accounts page, the transfers, the categories drawer, the archive and the export in the real
// window, as a new user drives them with the mouse and the keys (offscreen, and in the Xvfb run on
// a real display); then the pages at the window's smallest and first
// sizes, with screenshots.
#include "app/DesktopAppFixture.h"

#include "figures/BookFigures.h"
#include "platform/AtomicFile.h"
#include "store/banking/BankingOperations.h"
#include "store/banking/JournalCash.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

// Drives the real window with clicks and keys, then checks the result twice: in the items on
// screen and in the store of the running session. The helpers open a page, fill the account form
// or put records straight into the books. The tests are long walks over one store, so later steps
// rely on what earlier ones left there. The window changes through the event loop, so a step waits
// for its item with waitUntil, and often settles, before the next input. The layout tests reuse
// the same helpers at two window sizes for screenshots and checks that texts are whole.
class AccountsWindowTest : public DesktopAppFixture {
protected:
    // Goes through the current session on each call, so a test can use it only once a session
    // exists, after startLocally or startLocallyAt.
    AccountingStore& books() { return app->session()->store(); }
    ScreenServices& services() { return *app->root().services(); }
    // A failed ASSERT in a helper ends only the helper. A caller that must stop as well wraps the
    // call in ASSERT_NO_FATAL_FAILURE, as the tests do with addAccount.
    void openAccounts() {
        click("sidebarRow_Accounts");
        ASSERT_TRUE(waitUntil([this] { return shown("accountsTitle"); }));
        settle();
    }
    void openArchive() {
        click("settingsRow");
        click("rowArchive");
        ASSERT_TRUE(waitUntil([this] { return shown("archiveTitle"); }));
        settle();
    }
    int accountRows() { return visibleNamed("accountRow").size(); }
    QString accountId(int at) {
        return QString::fromStdString(books().financialAccounts().at(std::size_t(at)).id.text());
    }
    // The form's fields with Tab, each with its focus ring, ending on "Save".
    void tabTo(const char* name) {
        // At most four presses, so a broken tab chain ends in a failed assertion and not in an
        // endless loop. A field that already has the focus costs no press at all.
        for (int i = 0; i < 4 && focusedName() != QLatin1String(name); ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), QString::fromLatin1(name));
        EXPECT_TRUE(ringOnFocus()) << name;
    }
    // Leaves the type and the mask as the form offers them. The balance is typed as a person
    // writes it, so "1,500" also checks that the thousands comma is read. Waiting for the form to
    // go proves the save: a form that refused its input would stay open and fail here, not in some
    // later step.
    void addAccount(const QString& name, const QString& institution, const QString& balance) {
        click("addAccountButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") != nullptr; }));
        settle();
        typeInto("accountNameField", name);
        typeInto("accountInstitutionField", institution);
        typeInto("accountBalanceField", balance);
        clickAnywhere("sheetActionButton");
        ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") == nullptr; }));
        settle();
    }
    // Books the accounts through BankingOperations and not the form, so the layout test gets its
    // types, masks and a negative card balance without typing. The loop stops at the first account
    // the books refuse.
    void bookThreeAccounts() {
        for (const auto& [name, institution, type, mask, balance] :
             std::vector<std::tuple<const char*, const char*, FinancialAccountType, const char*, double>>{
                 {"Business cheque", "CommBank", FinancialAccountType::bankChecking, "\u2022\u2022\u2022\u2022 1234",
                  12450.8},
                 {"Tax savings", "ING", FinancialAccountType::bankSavings, "", 5000},
                 {"Company card", "Amex", FinancialAccountType::creditCard, "\u2022\u2022\u2022\u2022 9001", -1234.5}})
            ASSERT_TRUE(BankingOperations(books())
                            .addFinancialAccount(
                                FinancialAccount(Uuid::random(), name, institution, type, mask, balance, "AUD", false))
                            .ok());
    }
    // Hands the store a list with just this bill: one line of 1 x 88, GST-free, already archived.
    // No page is involved, so call it before opening the archive.
    void archivedBill() {
        Bill bill("B-204", "Paper Co", books().clock().now(), books().clock().now(), {});
        BillLine line;
        line.itemDescription = "Paper";
        line.quantity = 1;
        line.unitPrice = 88;
        line.tax = BillTax::gstFree;
        bill.lines.push_back(line);
        bill.archived = true;
        StoreTestAccess{books()}.setBills({bill});
    }
};

// One walk over a single store, so the order matters: the transfer needs both accounts, the
// exported row needs the renamed category, and the tip checks need an "ask" tip that nothing has
// closed yet.
TEST_F(AccountsWindowTest, ANewUserAddsAccountsTransfersRenamesArchivesAndExports) {
    start();
    startLocally();

    // The accounts page with nothing yet: the header only.
    openAccounts();
    EXPECT_EQ(text("accountsSubtitle"), "Manage your bank, cash and other accounts.");
    EXPECT_FALSE(shown("accountsHeader"));

    // The first account with the mouse, the second with the keys alone.
    ASSERT_NO_FATAL_FAILURE(addAccount("Everyday", "CommBank", "1,500"));
    ASSERT_EQ(accountRows(), 1);
    EXPECT_TRUE(shown("accountsHeader"));
    click("addAccountButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") != nullptr; }));
    settle();
    // The form opens with the name focused, which is why the name can be typed without a click or
    // a Tab.
    ASSERT_EQ(focusedName(), "accountNameField");
    type("Savings");
    tabTo("accountInstitutionField");
    tabTo("accountTypeSelect");
    tabTo("accountMaskField");
    type("4111111111119876");
    tabTo("accountBalanceField");
    type("200");
    // Return in the last field saves the form; the focus never has to reach the button.
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") == nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return accountRows() == 2; }));
    // Only the last four of the sixteen digits typed are kept: "4111111111119876" is stored as
    // four bullets, a space and 9876.
    EXPECT_EQ(books().financialAccounts().back().accountNumberMask, "\u2022\u2022\u2022\u2022 9876");
    // The institution field was passed with Tab and left empty, and the books then hold "Bank".
    EXPECT_EQ(books().financialAccounts().back().institutionName, "Bank");
    EXPECT_EQ(books().financialAccounts().back().balance, 200);

    // Escape closes a form and saves nothing.
    click("addAccountButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") != nullptr; }));
    settle();
    type("Dropped");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") == nullptr; }));
    EXPECT_EQ(books().financialAccounts().size(), 2u);

    // A transfer from the first row's menu.
    click(visibleNamed("accountMenuButton").first());
    clickAnywhere("accountMenu_Transfer money");
    ASSERT_TRUE(waitUntil([this] { return anywhere("transferForm") != nullptr; }));
    settle();
    clickAnywhere("transferToSelect");
    clickAnywhere("option Savings");
    typeInto("transferAmountField", "250");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("transferForm") == nullptr; })) << logText();
    // Everyday goes from 1500 to 1500 - 250 = 1250 and Savings from 200 to 200 + 250 = 450. The
    // sum stays 1700.
    EXPECT_DOUBLE_EQ(books().financialAccounts().front().balance, 1250);
    EXPECT_DOUBLE_EQ(books().financialAccounts().back().balance, 450);
    ASSERT_TRUE(waitUntil([this] { return text("accountBalance") == "$1,250"; }));

    // A category renamed in the transactions page's drawer, with Return.
    addExpense("Officeworks paper", 45.5);
    click("sidebarRow_Transactions");
    ASSERT_TRUE(waitUntil([this] { return shown("categoriesButton"); }));
    click("categoriesButton");
    ASSERT_TRUE(waitUntil([this] { return shown("categoriesDrawer"); }));
    settle();
    // value(0) gives a null pointer for an empty list, so a drawer without rows fails the
    // assertion below and does not crash the test.
    QQuickItem* nameField = visibleNamed("categoryNameField").value(0);
    ASSERT_NE(nameField, nullptr);
    click(nameField);
    // Selects the old name first; otherwise the typed text would be added to it.
    key(Qt::Key_A, Qt::ControlModifier);
    type("Stationery");
    key(Qt::Key_Return);
    // The rename has to reach the transactions themselves, not just the drawer's row, so the books
    // are searched for an entry with the new category.
    ASSERT_TRUE(waitUntil([this] {
        for (const Transaction& t : books().transactions())
            if (t.category == "Stationery") return true;
        return false;
    })) << logText();
    // Return saved the name but left the drawer open, so it is closed here before the export
    // button is used.
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return !shown("categoriesDrawer"); }));

    // The export through the save request.
    click("exportButton");
    ASSERT_TRUE(waitUntil([this] { return services().files().asking(); }));
    const QString csv = home.filePath("transactions.csv");
    // Answers the pending request in place of the person at the file dialog, with a path under the
    // test's own home folder.
    services().files().answer(QUrl::fromLocalFile(csv));
    // Written off the window's thread; the page then says where it went.
    ASSERT_TRUE(waitUntil([this] { return anywhere("exportErrorAlert") != nullptr; })) << logText();
    // The alert named for errors also reports success, so its presence alone proves nothing; the
    // message tells the two apart.
    EXPECT_EQ(anywhere("alertMessage")->property("text").toString(), "Saved to " + csv);
    const auto written = readFile(csv.toStdString());
    ASSERT_TRUE(written.ok());
    // The title followed directly by the new category shows that the export reads the books after
    // the rename.
    EXPECT_NE(written.value().find("Officeworks paper,Stationery"), std::string::npos) << written.value();
    clickAnywhere("exportErrorAlertPrimary");
    ASSERT_TRUE(waitUntil([this] { return anywhere("exportErrorAlert") == nullptr; }));

    settle();  // the file dialog goes on the next turn of the event loop
    // An archived bill restored from the archive.
    archivedBill();
    openArchive();
    // The archive opens on Invoices, which is empty although a bill is archived. The bill appears
    // only once its own kind is picked.
    EXPECT_EQ(item("archiveKinds")->property("selection").toString(), "Invoices");
    EXPECT_TRUE(shown("archiveEmpty"));
    click("pill_Bills");
    ASSERT_TRUE(waitUntil([this] { return shown("archiveRestore"); }));
    EXPECT_EQ(text("archiveRowTitle"), "B-204 \u00B7 Paper Co");
    click("archiveRestore");
    // It was the only archived bill, so restoring it brings back the empty state. The store's flag
    // is checked as well, since a row could vanish without the bill being restored.
    ASSERT_TRUE(waitUntil([this] { return shown("archiveEmpty"); }));
    EXPECT_FALSE(books().bills().front().archived);

    // Opening the assistant drawer closes the ask tip, shown or not, and lets the import tip show.
    services().tips().setEnabled(true);
    ASSERT_TRUE(services().tips().isEligible("ask"));
    // The import tip waits for the ask tip: it is not eligible until the ask tip is closed, which
    // the click below brings about.
    EXPECT_FALSE(services().tips().isEligible("import"));
    click("assistantEntry");
    ASSERT_TRUE(waitUntil([this] { return !services().tips().isEligible("ask"); }));
    EXPECT_TRUE(services().tips().isEligible("import"));
}

// The cash a person reads is one figure: an account added with its balance and an expense paid
// from it through the entry form show the same cash on the overview and on the balance sheet.
TEST_F(AccountsWindowTest, AnAccountsBalanceAndAnExpenseFromItShowOneCashOnTheOverviewAndTheBalanceSheet) {
    start();
    startLocally();
    openAccounts();
    ASSERT_NO_FATAL_FAILURE(addAccount("Everyday", "CommBank", "1,500"));

    click("sidebarRow_Overview");
    click("newButton");
    ASSERT_TRUE(waitUntil([this] { return shown("moneyOutPanel"); }));
    settle();
    click("descriptionField");
    type("Officeworks paper");
    // One Tab leads from the description to the amount, so the number goes in without another
    // click.
    key(Qt::Key_Tab);
    type("45.50");
    click("categorySelect");
    click("option Supplies");
    click("saveButton");
    ASSERT_TRUE(waitUntil([this] { return !shown("moneyOutPanel"); })) << logText();
    ASSERT_EQ(books().transactions().size(), 1u);
    // No account was picked in the entry form, so this shows that the expense went to the only
    // account there is.
    EXPECT_EQ(books().transactions().front().financialAccountId(), books().financialAccounts().front().id);

    ASSERT_TRUE(waitUntil([this] { return !visibleNamed("statValue").isEmpty(); }));
    settle();
    // 1500 - 45.50 = 1454.50. The cents show because they are not zero; a whole amount such as the
    // $1,250 after the transfer above is written without them.
    EXPECT_EQ(visibleNamed("statValue").first()->property("text").toString(), "$1,454.50");
    platformShot("one-cash-overview");

    click("sidebarRow_Reports");
    ASSERT_TRUE(waitUntil([this] { return shown("reportsTitle"); }));
    settle();
    click("reportKind_Balance Sheet");
    ASSERT_TRUE(waitUntil([this] { return anywhere("figure_1010_0") != nullptr; })) << logText();
    settle();
    EXPECT_EQ(anywhere("figure_1010_0")->property("text").toString(), "$1,454.50");
    EXPECT_FALSE(shown("reportWarning"));
    platformShot("one-cash-balance-sheet");
    // The same cash worked out twice without the window: BookFigures gives 1454.5 in dollars, and
    // JournalCash gives 145450 in whole cents from the journal.
    EXPECT_DOUBLE_EQ(BookFigures(books()).currentBusinessCashPosition().cash, 1454.5);
    EXPECT_EQ(JournalCash(books()).cents(), 145450);
}

// Adds the window size as a parameter here and not in the base, so that the base can stay a plain
// TEST_F fixture.
class AccountsLayoutTest : public AccountsWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // The size is part of the picture's name, so the runs at different sizes do not overwrite each
    // other's screenshots.
    void shot(const char* what) {
        platformShot(QStringLiteral("accounts-%1-%2").arg(what).arg(QString::fromStdString(sizeName(GetParam()))));
    }
    void expectWhole(const QString& where) {
        DesktopAppFixture::expectTextsWhole(window->contentItem(), QRectF(0, 0, window->width(), window->height()),
                                            where);
    }
};

TEST_P(AccountsLayoutTest, PagesFormsAndTipsFitTheWindow) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    services().tips().setEnabled(true);
    ASSERT_TRUE(waitUntil([this] { return shown("askTip"); }));
    settle(600);
    EXPECT_EQ(item("askTip")->findChild<QQuickItem*>("tipTitle")->property("text").toString(), "Ask Vorstel");
    shot("ask-tip");
    // The card stays about three seconds, eases out and closes its tip for good.
    ASSERT_TRUE(waitUntil([this] { return !shown("askTip"); }, 6000));
    EXPECT_FALSE(services().tips().isEligible("ask"));

    bookThreeAccounts();
    openAccounts();
    ASSERT_TRUE(waitUntil([this] { return accountRows() == 3; }));
    expectWhole("accounts page");
    shot("page");
    click("addAccountButton");
    ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") != nullptr; }));
    // Text that is no usable amount, so the picture shows the form with bad input. Escape then
    // drops the form, and the three accounts stay as booked.
    typeInto("accountBalanceField", "inf");
    shot("form");
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return anywhere("accountForm") == nullptr; }));

    // Opens the panel through the shell's state and not a click; the matching call with false
    // closes it before the next page.
    app->root().shell()->setAddingTx(true);
    click("tab Transfer");
    ASSERT_TRUE(waitUntil([this] { return shown("transferControls"); }));
    clickAnywhere("transferFromSelect");
    clickAnywhere("option Tax savings");
    // Larger than the largest double, about 1.8e308. TransferPanelModelTest shows that this text
    // brings up the range sentence, so the check for whole texts covers that sentence too.
    typeInto("transferAmountField", "1e309");
    expectWhole("transfer panel");
    shot("transfer-panel");
    app->root().shell()->setAddingTx(false);

    addExpense("Officeworks paper", 45.5);
    addExpense("Parking meter", 4);
    click("sidebarRow_Transactions");
    click("categoriesButton");
    ASSERT_TRUE(waitUntil([this] { return shown("categoriesDrawer"); }));
    settle();  // the drawer slides in
    // The second row's budget field; with fewer than two rows value(1) is null and the assertion
    // says so.
    QQuickItem* budget = visibleNamed("categoryBudgetField").value(1);
    ASSERT_NE(budget, nullptr);
    click(budget);
    // Not a number, so Return leaves a problem text in the drawer for the screenshot.
    type("abc");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return anywhere("categoryBudgetProblem") != nullptr; }));
    shot("categories");
    key(Qt::Key_Escape);

    archivedBill();
    openArchive();
    click("pill_Bills");
    ASSERT_TRUE(waitUntil([this] { return shown("archiveRestore"); }));
    expectWhole("archive");
    shot("archive");
}

// The sizes' names become part of the test names, so sizeName must give a different one for each
// size, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, AccountsLayoutTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
