// The bill drawer's rules: what each state of a bill shows and offers, the texts of its dates,
// lines and totals, the sentence a refusal leaves (and a success clears), archive and duplicate,
// a change of bill, the book's money sign, and the files: stored, refused, removed, opened.
#include "bills/BillDetailModel.h"

#include "BillsAppFixture.h"

#include "app/NotingOpener.h"
#include "store/bills/BillOperations.h"

namespace vorstel::testing {
namespace {

// Drives the drawer's model against a real store and shell. Tests change bills through
// BillOperations or the model, let events run where needed, and then read the texts the model
// derives. Bill objects held by a test are copies from an earlier moment; the drawer works by id,
// so storedBill or the model tells the current state.
class BillDetailModelTest : public BillsAppFixture {
protected:
    // The shell is declared further down but is already built here, since members are initialised
    // before the constructor's body runs.
    BillDetailModelTest() { shell->selectSection("Bills"); }

    // Selects the bill in the shell before opening the drawer on it, as archiving is judged by
    // whether that selection gets cleared. The model receives a plain pointer to the shell; a
    // drawer local to a test is gone before the fixture and its shell are destroyed.
    std::unique_ptr<BillDetailModel> drawer(const Bill& bill) {
        shell->setSelectedBill(idOf(bill));
        return std::make_unique<BillDetailModel>(services, shell.get(), idOf(bill));
    }
    // Reads one role from every row, in order, as text. Booleans come out as "true" and "false",
    // which the reversed column relies on.
    static QStringList column(RowListModel* rows, const char* role) {
        QStringList out;
        for (int i = 0; i < rows->count(); ++i) out << rows->value(i, role).toString();
        return out;
    }
    // The returned bill was copied before the void, so its own fields still describe a posted
    // bill. It is good for its id; the store holds the cancelled state.
    Bill voided(std::string number) {
        Bill bill = postedBill(std::move(number), "Void Co", 3);
        EXPECT_TRUE(BillOperations(store()).voidBill(bill.id).ok());
        processEvents();
        return bill;
    }

    std::unique_ptr<ShellModel> shell =
        std::make_unique<ShellModel>(bridge, session->settings(), session->coordinator());
};

TEST_F(BillDetailModelTest, EachStateShowsItsTitleButtonsAndMenu) {
    struct Case {
        const char* name;
        Bill bill;
        QString title;
        QString status;
        bool isDraft;
        bool canPay;
        QStringList menu;
    };
    // A posted bill from the fixture totals 110 with tax unless told otherwise, so 110 settles it
    // and 10 leaves it part paid.
    Bill paid = postedBill("P-1", "Paid Co", 3);
    pay(paid, 110);
    Bill partPaid = postedBill("PP-1", "Part Co", 3);
    pay(partPaid, 10);
    // A draft with an empty number falls back to the title "Bill". Void is offered in every state
    // here except the cancelled one, and paying just for unpaid and part paid bills.
    const Case cases[] = {
        {"draft without number",
         draftBill("", "Draft Co", 3),
         "Bill",
         "Draft",
         true,
         false,
         {"Duplicate", "Void", "Archive"}},
        {"unpaid", postedBill("U-1", "Owed Co", 3), "U-1", "Unpaid", false, true, {"Duplicate", "Void", "Archive"}},
        {"part paid", partPaid, "PP-1", "Part paid", false, true, {"Duplicate", "Void", "Archive"}},
        {"paid: nothing outside the menu", paid, "P-1", "Paid", false, false, {"Duplicate", "Void", "Archive"}},
        {"void: no Void", voided("V-1"), "V-1", "Cancelled", false, false, {"Duplicate", "Archive"}},
    };
    for (const Case& c : cases) {
        auto model = drawer(c.bill);
        // Stops at a bill that wasn't found, because all the texts after it would be compared
        // against an empty drawer.
        ASSERT_TRUE(model->found()) << c.name;
        EXPECT_EQ(model->title(), c.title) << c.name;
        EXPECT_EQ(model->status(), c.status) << c.name;
        EXPECT_EQ(model->isDraft(), c.isDraft) << c.name;
        EXPECT_EQ(model->canPay(), c.canPay) << c.name;
        EXPECT_EQ(model->menuItems(), c.menu) << c.name;
    }
}

TEST_F(BillDetailModelTest, DatesLinesAndTotalsWithPaymentsAndTheirReversal) {
    // The date helper takes the day first and the month last: (5, 9, 3) is 5 March. The lines give
    // 2 × 50 = 100 and 1.5 × 10 = 15, so the subtotal is 115, tax at 10% is 11.50 and the total is
    // 126.50.
    Bill bill("A-1", "Acme", sydney(5, 9, 3), sydney(19, 9, 3),
              {BillLine("Paper", 2, 50, 0, "Supplies"), BillLine("Ink", 1.5, 10, 0, "Supplies")});
    // Posting works on an id in the store, so the draft has to be saved first.
    ASSERT_TRUE(BillOperations(store()).saveBillDraft(bill).ok());
    ASSERT_TRUE(BillOperations(store()).postBill(bill.id).ok());
    processEvents();
    auto model = drawer(bill);
    EXPECT_EQ(model->datesText(), "Issue 5 Mar 2025 \u00b7 Due 19 Mar 2025");
    EXPECT_EQ(model->supplier(), "Acme");
    EXPECT_EQ(column(model->lineList(), "description"), (QStringList{"Paper", "Ink"}));
    // Whole quantities drop their decimals: 2 shows as "2", while 1.5 keeps its fraction.
    EXPECT_EQ(column(model->lineList(), "quantity"), (QStringList{"2", "1.5"}));
    // A line's amount is before tax; the total includes it.
    EXPECT_EQ(column(model->lineList(), "amount"), (QStringList{"$100.00", "$15.00"}));
    EXPECT_EQ(model->subtotalText(), "$115.00");
    EXPECT_EQ(model->gstText(), "$11.50");
    EXPECT_EQ(model->totalText(), "$126.50");
    EXPECT_FALSE(model->hasPaid());
    EXPECT_EQ(model->paymentList()->count(), 0);

    // The same drawer follows the store without being reopened. 126.50 less 26.50 leaves 100.00,
    // and the passed due date outranks "Part paid" in the status.
    pay(bill, 26.5);
    EXPECT_TRUE(model->hasPaid());
    EXPECT_EQ(model->paidText(), "$26.50");
    EXPECT_EQ(model->owedText(), "$100.00");
    EXPECT_EQ(model->status(), "Overdue");  // due in March, still owed
    // The second payment brings the sum to exactly 126.50, so nothing is owed and paying is no
    // longer offered. Both payments stay listed in the order they were made.
    pay(bill, 100);
    EXPECT_FALSE(model->canPay());
    ASSERT_EQ(model->paymentList()->count(), 2);
    EXPECT_EQ(column(model->paymentList(), "amount"), (QStringList{"$26.50", "$100.00"}));

    // Every payment reversed: struck through, no Paid or Still owed, the pay buttons back.
    for (const QString& id : column(model->paymentList(), "paymentId")) model->reversePayment(id);
    // The loop above walks a copied list of ids, so reversing can refresh the payment list without
    // disturbing it. An empty error after the loop means that the last reversal was accepted.
    EXPECT_EQ(model->error(), "");
    processEvents();
    // Reversed payments keep their rows and are marked, but no longer count as paid: the full
    // 126.50 is owed again.
    EXPECT_EQ(column(model->paymentList(), "reversed"), (QStringList{"true", "true"}));
    EXPECT_FALSE(model->hasPaid());
    EXPECT_TRUE(model->canPay());
    EXPECT_EQ(model->status(), "Overdue");
}

TEST_F(BillDetailModelTest, ADuplicatePostNamesTheMatchAndItsStatusAndASuccessClearsTheSentence) {
    // Saving a second draft with the same number and supplier is allowed; the match is refused
    // when it is posted. The sentence includes the status of the bill already there, and the
    // refused one remains a draft.
    postedBill("1042", "Northside Paper", 3);
    const Bill again = draftBill("1042", "Northside Paper", 4);
    auto model = drawer(again);
    model->post();
    EXPECT_EQ(model->error(),
              "Matches bill 1042 from Northside Paper (Unpaid). Void that one or change this bill's number.");
    EXPECT_TRUE(model->isDraft());

    // Another refusal replaces the sentence; a success clears it.
    Bill owed = postedBill("Z-9", "Zed", 3);
    // A payment of 10 makes Void refuse, which gives the drawer a second, different sentence to
    // show.
    pay(owed, 10);
    model->setBillId(idOf(owed));
    model->runMenuItem("Void");
    EXPECT_EQ(model->error(), "Reverse the payments first.");
    // With its single payment reversed, the bill has nothing standing against a void. The check is
    // that this successful action, not a change of bill, removes the sentence.
    model->reversePayment(model->paymentList()->value(0, "paymentId").toString());
    EXPECT_EQ(model->error(), "");
}

TEST_F(BillDetailModelTest, DuplicateKeepsTheDrawerOnItsBillAndArchiveClosesOnlyWhenTheStoreArchived) {
    const Bill owed = postedBill("U-1", "Owed Co", 3);
    auto model = drawer(owed);
    // Duplicating adds a bill at the front of the store's list, so a drawer that followed a
    // position instead of an id would now show the copy.
    model->runMenuItem("Duplicate");
    EXPECT_EQ(store().bills().size(), 2u);
    EXPECT_NE(store().bills().front().id, owed.id);  // the copy goes first
    EXPECT_EQ(model->billId(), idOf(owed));
    EXPECT_EQ(model->title(), "U-1");
    EXPECT_EQ(shell->selectedBill(), idOf(owed));

    // An unpaid bill is not archived: the drawer stays open and says why.
    model->runMenuItem("Archive");
    EXPECT_FALSE(storedBill(owed.id)->archived);
    EXPECT_EQ(shell->selectedBill(), idOf(owed));
    EXPECT_EQ(model->error(), "Only draft, paid or cancelled bills can be archived.");

    // Paying the full 110 makes the bill "Paid", one of the states that can be archived. The same
    // menu item now succeeds, and the empty selection is what closes the drawer.
    pay(owed, 110);
    model->runMenuItem("Archive");
    EXPECT_TRUE(storedBill(owed.id)->archived);
    EXPECT_EQ(shell->selectedBill(), "");
}

TEST_F(BillDetailModelTest, AVanishedBillLeavesAnEmptyDrawer) {
    const Bill bill = draftBill("D-1", "Draft Co", 3);
    auto model = drawer(bill);
    // Without this check, the later "not found" could also mean that the drawer never had the
    // bill.
    ASSERT_TRUE(model->found());
    // Empties the store's bills directly, past the usual operations, so the open drawer is left
    // with an id that leads nowhere. It must then give empty texts and lists.
    StoreTestAccess{store()}.setBills({});
    processEvents();
    EXPECT_FALSE(model->found());
    EXPECT_EQ(model->title(), "");
    EXPECT_EQ(model->lineList()->count(), 0);
    model->post();  // nothing to act on; no crash
}

// The sentence, the attach sentence, the open previews and the popups stayed when the selection
// moved straight to another bill.
TEST_F(BillDetailModelTest, MovingToAnotherBillStartsTheDrawerAfresh) {
    const Bill owed = postedBill("U-1", "Owed Co", 3);
    Bill listed = draftBill("D-1", "Draft Co", 3);
    // The name alone is attached, with no file behind it. That is enough here, as the previewing
    // flag can be set for a listed name whether or not the file exists.
    BillOperations(store()).attachToBill(owed.id, "a.pdf");
    processEvents();
    auto model = drawer(owed);
    // Each step from here leaves one piece of state behind: a refused archive sets the error, a
    // failed attach sets the attach sentence, then a preview and the pay popup are opened.
    model->runMenuItem("Archive");
    model->attachFile(QUrl::fromLocalFile("/nowhere/notes.txt"));
    // Attaching finishes later, through the event loop, so its sentence can't be read until
    // attaching turns false.
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    model->togglePreview("a.pdf");
    model->setPaying(true);
    // These three must hold first; if nothing had been set, finding it empty after the move would
    // prove nothing.
    ASSERT_NE(model->error(), "");
    ASSERT_NE(model->attachError(), "");
    ASSERT_TRUE(model->attachmentList()->value(0, "previewing").toBool());

    model->setBillId(idOf(listed));
    EXPECT_EQ(model->error(), "");
    EXPECT_EQ(model->attachError(), "");
    EXPECT_FALSE(model->paying());
    // Going back to the first bill shows that its preview was really closed and not merely out of
    // sight while another bill was open.
    model->setBillId(idOf(owed));
    EXPECT_FALSE(model->attachmentList()->value(0, "previewing").toBool());
}

// Amounts carried a fixed "$" whatever the book.
TEST_F(BillDetailModelTest, AmountsCarryTheBooksMoneySign) {
    // A net 1,000 with 10% tax gives 1,100.
    const Bill bill = postedBill("P1", "Acme", 3, 20, 1000);
    auto model = drawer(bill);
    EXPECT_EQ(model->totalText(), "$1,100.00");
    // The open drawer takes up the new sign on its total and its lines. The figures don't change:
    // nothing is converted and the tax isn't worked out again.
    setCountry("United Kingdom");
    EXPECT_EQ(model->totalText(), "\u00a31,100.00");
    EXPECT_EQ(model->lineList()->value(0, "amount").toString(), "\u00a31,000.00");
}

// The files, over a receipts folder of the test's own.
class BillDetailFilesTest : public BillFilesFixture {
protected:
    void SetUp() override {
        // This override replaces the base version, so the base has to be called by name for its
        // own preparation to happen. The opener notes the addresses it is given, which lets the
        // test check what would be opened.
        BillFilesFixture::SetUp();
        shell->selectSection("Bills");
        withFiles.setOpener(&opener);
    }
    std::unique_ptr<ShellModel> shell =
        std::make_unique<ShellModel>(bridge, session->settings(), session->coordinator());
    NotingOpener opener;
};

TEST_F(BillDetailFilesTest, FilesAreStoredRefusedRemovedAndOpened) {
    const Bill bill = draftBill("D-1", "Draft Co", 3);
    // A second bill that starts without files; later it lists the first one's file, to test
    // removal of a shared file.
    const Bill other = draftBill("D-2", "Other Co", 3);
    shell->setSelectedBill(idOf(bill));
    BillDetailModel model(withFiles, shell.get(), idOf(bill));

    // The type is refused by its extension, and the bill's list must stay empty: a refusal may not
    // leave a name behind.
    model.attachFile(picked("notes.txt", "hello"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attaching(); }));
    EXPECT_EQ(model.attachError(), "Couldn't attach that file. Only PDF, JPG or PNG can be attached.");
    EXPECT_TRUE(storedBill(bill.id)->attachmentNames.empty());

    // The attach button asks through the window's file chooser; an upper-case JPG is stored as jpg.
    model.chooseFile();
    // The chooser has to be waiting before it can be answered. The answer then takes the same path
    // as a file attached directly, and its success clears the earlier refusal.
    ASSERT_TRUE(withFiles.files().asking());
    withFiles.files().answer(picked("Scan.JPG", "jpeg bytes"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attaching(); }));
    processEvents();
    EXPECT_EQ(model.attachError(), "");
    // An ASSERT, since front() on an empty list is undefined. The name is read back from the store
    // because the stored file need not keep the name it was picked under.
    ASSERT_EQ(storedBill(bill.id)->attachmentNames.size(), 1u);
    const std::string name = storedBill(bill.id)->attachmentNames.front();
    EXPECT_TRUE(QString::fromStdString(name).endsWith(".jpg")) << name;
    EXPECT_TRUE(std::filesystem::exists(receiptsPath() / name));
    ASSERT_EQ(model.attachmentList()->count(), 1);
    EXPECT_EQ(model.attachmentList()->value(0, "name").toString().toStdString(), name);

    // Open and preview reach the stored file only while it is there.
    const QString qname = QString::fromStdString(name);
    model.openFile(qname);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front().toLocalFile().toStdString(), (receiptsPath() / name).string());
    model.togglePreview(qname);
    EXPECT_TRUE(model.attachmentList()->value(0, "previewing").toBool());
    EXPECT_TRUE(model.attachmentList()->value(0, "previewUrl").toUrl().isLocalFile());
    // A name with no file behind it must not reach the opener, so the count stays at 1.
    model.openFile("missing.pdf");
    EXPECT_EQ(opener.opened.size(), 1);

    // Removing a file another bill lists keeps it on disk.
    BillOperations(store()).attachToBill(other.id, name);
    processEvents();
    model.removeFile(qname);
    processEvents();
    EXPECT_TRUE(storedBill(bill.id)->attachmentNames.empty());
    EXPECT_EQ(model.attachmentList()->count(), 0);
    EXPECT_TRUE(std::filesystem::exists(receiptsPath() / name));

    // A listed file that went missing: nothing opens, no preview.
    BillOperations(store()).attachToBill(bill.id, "gone.pdf");
    processEvents();
    model.togglePreview("gone.pdf");
    // The row still counts as previewing, as that is the user's choice, but its address is empty,
    // so a view must cope with a preview that has nothing to load.
    EXPECT_TRUE(model.attachmentList()->value(0, "previewing").toBool());
    EXPECT_TRUE(model.attachmentList()->value(0, "previewUrl").toUrl().isEmpty());
    model.openFile("gone.pdf");
    EXPECT_EQ(opener.opened.size(), 1);
}

}  // namespace
}  // namespace vorstel::testing
