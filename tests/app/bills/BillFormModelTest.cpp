// The bill form's rules: a new form's defaults, the totals at the book's rate, numbers read in the
// locale and refused when they do not read, supplier suggestions, lines and their details, edits,
// saving, posting and paying with their refusals, and the attached file's life.
#include "bills/BillFormModel.h"

#include "BillsAppFixture.h"

#include "controls/QtDate.h"
#include "shell/SceneLifecycle.h"
#include "store/bills/BillOperations.h"
#include "support/HeldSaveQueue.h"
#include "support/StoreTestAccess.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace vorstel::testing {
namespace {

// Each test builds its own BillFormModel on the fixture's services, drives it through its setters
// as the screen would, then compares what the form shows with what the store holds.
class BillFormModelTest : public BillsAppFixture {
protected:
    // A form for Acme with one line of `price`.
    void fill(BillFormModel& form, const QString& price = "110") {
        // Only the supplier and the price are set. The line keeps quantity 1 and GST exclusive, so
        // 110 totals 121.00 at a rate of 0.1. There is no bill number, so a draft saves but a post
        // is refused until the test sets one.
        form.setSupplier("Acme");
        form.setPrice(0, price);
    }
    // Compares the stored name exactly, case included, and counts drafts and posted bills alike.
    int billsFrom(const std::string& supplier) {
        int count = 0;
        for (const Bill& bill : store().bills()) count += bill.supplier == supplier;
        return count;
    }
};

TEST_F(BillFormModelTest, ANewFormStartsEmptyWithTheButtonsDisabled) {
    BillFormModel form(services);
    EXPECT_EQ(form.title(), "New bill");
    EXPECT_EQ(form.primaryTitle(), "Create bill");
    // Stops the test here if the line is missing, since the checks below read row 0.
    ASSERT_EQ(form.lines()->count(), 1);
    EXPECT_EQ(form.lines()->value(0, "quantity").toString(), "1");
    EXPECT_EQ(form.lines()->value(0, "price").toString(), "0");
    EXPECT_EQ(form.lines()->value(0, "tax").toString(), "GST exclusive");
    EXPECT_EQ(form.lines()->value(0, "itemTitle").toString(), "Item");
    EXPECT_EQ(toDate(form.issue()), clock->now());
    EXPECT_EQ(toDate(form.due()), calendar().addingDays(clock->now(), 14));
    EXPECT_FALSE(form.showMore());
    EXPECT_EQ(form.subtotalText(), "$0.00");
    EXPECT_EQ(form.totalText(), "$0.00");
    EXPECT_EQ(form.hint(), "Add a supplier and at least one line with an amount.");
    EXPECT_FALSE(form.canSave());

    form.setSupplier(" \t ");
    // The amount is already enough at one cent, so the blank supplier is the only thing that keeps
    // the buttons disabled.
    form.setPrice(0, "0.01");
    EXPECT_FALSE(form.canSave());  // a supplier of spaces only
    form.setSupplier("Acme");
    EXPECT_TRUE(form.canSave());
    EXPECT_EQ(form.hint(), "");
    // The line is now worth nothing, yet the form can still be saved: the rule looks at the price,
    // not at quantity times price.
    form.setQuantity(0, "0");
    EXPECT_TRUE(form.canSave());  // quantity does not count
}

TEST_F(BillFormModelTest, TotalsAtTheBooksRate) {
    // The amounts below are worked out at 10%, so another rate would make every taxed case
    // meaningless.
    ASSERT_EQ(store().billRate(), 0.1);
    struct Case {
        QString quantity, price, discount, tax;
        QString subtotal, gst, total;
    };
    // The discount comes off the whole line, before tax: 2 x 10.00 - 1.00 = 19.00, plus 1.90 GST.
    // An inclusive price is split instead: 11.00 / 1.1 = 10.00, leaving 1.00 GST. A negative price
    // is allowed, an empty discount counts as zero, and the grouping comma in "1,234.5" is read.
    const std::vector<Case> cases{
        {"2", "10.00", "1.00", "GST exclusive", "$19.00", "$1.90", "$20.90"},
        {"1", "11.00", "0", "GST inclusive", "$10.00", "$1.00", "$11.00"},
        {"1", "7.50", "0", "GST free", "$7.50", "$0.00", "$7.50"},
        {"1", "-2.50", "0", "GST free", "-$2.50", "$0.00", "-$2.50"},
        {"1", "1,234.5", "", "GST free", "$1,234.50", "$0.00", "$1,234.50"},
    };
    for (const Case& c : cases) {
        BillFormModel form(services);
        form.setQuantity(0, c.quantity);
        form.setPrice(0, c.price);
        form.setDiscount(0, c.discount);
        form.setTax(0, c.tax);
        // The price differs in every case, so printing it is enough to tell which one failed.
        EXPECT_EQ(form.subtotalText(), c.subtotal) << c.price.toStdString();
        EXPECT_EQ(form.gstText(), c.gst) << c.price.toStdString();
        EXPECT_EQ(form.totalText(), c.total) << c.price.toStdString();
    }
}

TEST_F(BillFormModelTest, ANumberThatDoesNotReadMarksItsFieldAndDisablesTheButtons) {
    struct Case {
        const char* field;
        QString text;
    };
    // 1e400 is beyond what a double can hold, and "inf" and "nan" are words that number parsers
    // often accept. 10000000001 is one above the largest number taken. Spaces are not trimmed from
    // numbers, unlike from the supplier. Quantity and discount refuse a minus sign, which a price
    // may carry.
    const std::vector<Case> cases{
        {"price", "abc"},     {"price", "1e400"},       {"price", "inf"},      {"price", "nan"},
        {"price", "10 000"},  {"price", "10000000001"}, {"price", " 5"},       {"quantity", "-1"},
        {"quantity", "2 kg"}, {"discount", "-1"},       {"discount", "1e400"}, {"price", "$5"},
    };
    for (const Case& c : cases) {
        BillFormModel form(services);
        // Begins from a form that can be saved, so the bad text is the only possible reason for
        // the refusal.
        fill(form);
        ASSERT_TRUE(form.canSave());
        const std::string field = c.field;
        if (field == "price") form.setPrice(0, c.text);
        if (field == "quantity") form.setQuantity(0, c.text);
        if (field == "discount") form.setDiscount(0, c.text);
        // The name of the validity value is the field's name plus "Valid", for example
        // "priceValid". The joined string lives until the end of this statement, long enough for
        // the call.
        EXPECT_FALSE(form.lines()->value(0, (field + "Valid").c_str()).toBool()) << c.text.toStdString();
        EXPECT_FALSE(form.canSave()) << c.text.toStdString();
        // Called directly, past the disabled button: the model must refuse by itself.
        EXPECT_FALSE(form.saveDraft());
        EXPECT_EQ(form.lines()->value(0, c.field).toString(), c.text);  // kept as typed
    }
    // All the cases share one store, so a draft saved by any one of them would show here.
    EXPECT_TRUE(store().bills().empty());

    BillFormModel form(services);
    fill(form, "10000000000");  // the largest number taken
    EXPECT_TRUE(form.canSave());
}

TEST_F(BillFormModelTest, SupplierSuggestionsHoldTheTypedTextAndStopAtAKnownName) {
    // The first two names differ in the case of their first letter, so finding both shows that the
    // match ignores case.
    draftBill("", "Acme Pty Ltd", 1);
    draftBill("", "acme supplies", 1);
    draftBill("", "Beta", 1);
    BillFormModel form(services);
    // The typed text is trimmed before it is matched: " acm " finds both Acme names and leaves out
    // Beta.
    form.setSupplier(" acm ");
    EXPECT_EQ(form.supplierMatches(), (QStringList{"Acme Pty Ltd", "acme supplies"}));
    // Equal to the stored "Beta" but for case, so there is nothing left to suggest.
    form.setSupplier("beta");
    EXPECT_EQ(form.supplierMatches(), QStringList());
    form.setSupplier("");
    EXPECT_EQ(form.supplierMatches(), QStringList());

    // Seven names match and five come back, which pins the limit as well as the order.
    for (int i = 1; i <= 7; ++i) draftBill("", "Zed " + std::to_string(i), 1);
    form.setSupplier("zed");
    EXPECT_EQ(form.supplierMatches(), (QStringList{"Zed 1", "Zed 2", "Zed 3", "Zed 4", "Zed 5"}));
}

TEST_F(BillFormModelTest, LinesAddAndRemoveAndTheirDetailsStayOpenWhileTheyCarryAnything) {
    BillFormModel form(services);
    // A form keeps at least one line, so removing the last one does nothing.
    form.removeLine(0);  // the only line stays
    EXPECT_EQ(form.lines()->count(), 1);
    form.addLine();
    EXPECT_EQ(form.lines()->value(1, "itemTitle").toString(), "Item 2");
    EXPECT_EQ(form.lines()->value(1, "removeLabel").toString(), "Remove item 2");

    EXPECT_FALSE(form.lines()->value(0, "detailsOpen").toBool());
    EXPECT_EQ(form.lines()->value(0, "toggleTitle").toString(), "Category, tax, discount");
    form.toggleDetails(0);
    EXPECT_TRUE(form.lines()->value(0, "detailsOpen").toBool());
    EXPECT_EQ(form.lines()->value(0, "toggleTitle").toString(), "Less");
    form.toggleDetails(0);
    EXPECT_FALSE(form.lines()->value(0, "detailsOpen").toBool());

    // Each of these gives the line one detail worth showing. They are run one at a time, so that
    // each is proved to hold the details open by itself.
    const std::vector<std::function<void()>> carries{
        [&] { form.setCategory(0, "Supplies"); },
        [&] { form.setDiscount(0, "1"); },
        [&] { form.setTax(0, "GST free"); },
    };
    for (const auto& carry : carries) {
        // Back to the defaults first, or the detail from the round before would hold the line open
        // in place of the one being tried.
        form.setCategory(0, "");
        form.setDiscount(0, "0");
        form.setTax(0, "GST exclusive");
        carry();
        EXPECT_TRUE(form.lines()->value(0, "detailsOpen").toBool());
        // While the line carries something, the toggle can't hide it. The second toggle undoes the
        // first, so the next round starts from the same state.
        form.toggleDetails(0);  // "Less" changes nothing visible
        EXPECT_TRUE(form.lines()->value(0, "detailsOpen").toBool());
        form.toggleDetails(0);
    }

    // Marks the second line so that it can be recognised once it has moved up to row 0. Titles
    // follow the position and the count, so it becomes plain "Item" again.
    form.setDescription(1, "Second");
    form.removeLine(0);
    EXPECT_EQ(form.lines()->count(), 1);
    EXPECT_EQ(form.lines()->value(0, "description").toString(), "Second");
    EXPECT_EQ(form.lines()->value(0, "itemTitle").toString(), "Item");
}

TEST_F(BillFormModelTest, TheRepeatChoiceIsSavedAsItsTextOrNotAtAll) {
    for (const QString& choice : {QString("Does not repeat"), QString("Weekly")}) {
        BillFormModel form(services);
        fill(form);
        form.setRepeats(choice);
        ASSERT_TRUE(form.saveDraft());
        // The newest bill stands first in the store, so on the second pass this is the weekly one.
        const Bill& saved = store().bills().front();
        // "Does not repeat" is stored as no value at all, not as its text.
        if (choice == "Weekly") EXPECT_EQ(saved.repeats, std::optional<std::string>("Weekly"));
        else EXPECT_FALSE(saved.repeats.has_value());
    }
    BillFormModel form(services);
    EXPECT_EQ(form.repeatOptions(), (QStringList{"Does not repeat", "Weekly", "Fortnightly", "Monthly", "Yearly"}));
    // Not one of the options, so the form stays at "Does not repeat".
    form.setRepeats("One time");
    EXPECT_EQ(form.repeats(), "Does not repeat");
}

TEST_F(BillFormModelTest, AnEditLoadsTheDraftAndSavesItInPlace) {
    Bill monthly = draftBill("", "Acme", 5, 20, 42.5);
    // Changed on the local copy, then saved again under the same id, so the store still holds one
    // Acme draft.
    monthly.repeats = "Monthly";
    ASSERT_TRUE(BillOperations(store()).saveBillDraft(monthly).ok());
    const Bill plain = draftBill("", "Beta", 6);

    BillFormModel form(services);
    // Setting the id loads the draft into the fields, so it has to come before they are read or
    // changed.
    form.setEditingId(idOf(monthly));
    EXPECT_EQ(form.title(), "Edit bill");
    EXPECT_EQ(form.primaryTitle(), "Save & post");
    EXPECT_EQ(form.supplier(), "Acme");
    EXPECT_EQ(form.repeats(), "Monthly");
    // The repeat choice stands among the extra options, so they open when the draft has one. The
    // plain draft below has none and they stay closed.
    EXPECT_TRUE(form.showMore());
    EXPECT_EQ(form.lines()->value(0, "price").toString(), "42.5");
    EXPECT_EQ(toDate(form.issue()), sydney(5));
    form.setPrice(0, "50");
    ASSERT_TRUE(form.saveDraft());
    // Still the two drafts from above: a third would mean the edit was saved under a new id.
    EXPECT_EQ(store().bills().size(), 2u);
    EXPECT_EQ(storedBill(monthly.id)->lines.front().unitPrice, 50);

    BillFormModel other(services);
    other.setEditingId(idOf(plain));
    EXPECT_FALSE(other.showMore());
}

TEST_F(BillFormModelTest, SavingABillPostedElsewhereIsRefusedAndKeepsWhatWasTyped) {
    // The number is needed for the post below to go through.
    const Bill bill = draftBill("A1", "Acme", 5);
    BillFormModel form(services);
    form.setEditingId(idOf(bill));
    // Posted after the form has loaded it, so the form still holds a draft that the store no
    // longer lets anyone edit.
    ASSERT_TRUE(BillOperations(store()).postBill(bill.id).ok());
    form.setNotes("typed");
    QSignalSpy closed(&form, &BillFormModel::closed);
    EXPECT_FALSE(form.create(false));
    EXPECT_EQ(form.error(), "This bill can't be edited.");
    EXPECT_EQ(form.notes(), "typed");
    // No closed signal means the form stays open, with the typed notes still there to copy.
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(storedBill(bill.id)->notes, "");
}

TEST_F(BillFormModelTest, CreateAndMarkPaidPostsAndPaysTheWholeTotalDatedNow) {
    BillFormModel form(services);
    fill(form, "100");
    form.setNumber(" A7 ");
    QSignalSpy closed(&form, &BillFormModel::closed);
    ASSERT_TRUE(form.create(true)) << form.error().toStdString();
    EXPECT_EQ(closed.count(), 1);
    const Bill& bill = store().bills().front();
    EXPECT_EQ(bill.number, "A7");
    EXPECT_EQ(bill.lifecycle, BillLifecycle::posted);
    ASSERT_EQ(bill.payments.size(), 1u);
    // The whole total is paid, tax included: 100 + 10% GST = 110, not the 100 typed as the price.
    EXPECT_DOUBLE_EQ(bill.payments.front().amount, 110);
    EXPECT_EQ(bill.payments.front().date, clock->now());
}

TEST_F(BillFormModelTest, APaymentRefusedAfterThePostSaysTheBillWasCreated) {
    closeThrough(sydney(13));  // today is closed; the bill is issued after it
    BillFormModel form(services);
    fill(form);
    form.setNumber("A8");
    form.setIssue(toDateTime(sydney(20)));
    // Posting and paying are two steps, and a refused payment does not undo the post. False
    // therefore doesn't mean that nothing was stored, and the message has to say so.
    EXPECT_FALSE(form.create(true));
    EXPECT_EQ(form.error(), "Bill created, but the payment didn't go through: Couldn\u2019t save this bill.");
    EXPECT_EQ(store().bills().front().lifecycle, BillLifecycle::posted);
}

// Each press after a refused post used to save another draft under a new id.
TEST_F(BillFormModelTest, ARetryAfterARefusedPostGoesOnWithTheSameDraft) {
    BillFormModel form(services);
    fill(form);
    // Without a number the post is refused, but the draft has already been saved by then and stays
    // in the store.
    EXPECT_FALSE(form.create(false));
    EXPECT_EQ(form.error(), "Add the supplier\u2019s bill number.");
    EXPECT_FALSE(form.create(true));
    // The form remembers the id of its first save, so the second press updates that draft.
    EXPECT_EQ(billsFrom("Acme"), 1);
    form.setNumber("A9");
    ASSERT_TRUE(form.create(false));
    EXPECT_EQ(billsFrom("Acme"), 1);
    EXPECT_EQ(store().bills().front().lifecycle, BillLifecycle::posted);
}

TEST_F(BillFormModelTest, ADuplicateIsNamedAndTheNewBillStaysADraft) {
    postedBill("A12", "Acme", 1);
    BillFormModel form(services);
    fill(form);
    // Supplier and number are compared trimmed and without regard to case, so " ACME " with "a12"
    // matches Acme's A12. The message gives both as the existing bill has them.
    form.setSupplier(" ACME ");
    form.setNumber("a12");
    EXPECT_FALSE(form.create(false));
    EXPECT_EQ(form.error(), "Matches bill A12 from Acme. Void that one or change this bill's number.");
    EXPECT_EQ(store().bills().front().lifecycle, BillLifecycle::draft);
}

// Saving an edited draft used to drop its files and its archived flag.
TEST_F(BillFormModelTest, SavingAnEditedDraftKeepsItsFilesAndArchivedFlag) {
    Bill bill = draftBill("A1", "Acme", 5);
    bill.attachmentNames = {"kept.pdf"};
    bill.archived = true;
    // The edited fields alone would not carry these two values; the save has to take them over
    // from the stored draft.
    StoreTestAccess{store()}.setBills({bill});
    BillFormModel form(services);
    form.setEditingId(idOf(bill));
    form.setNotes("changed");
    ASSERT_TRUE(form.saveDraft()) << form.error().toStdString();
    EXPECT_EQ(storedBill(bill.id)->notes, "changed");
    EXPECT_EQ(storedBill(bill.id)->attachmentNames, std::vector<std::string>{"kept.pdf"});
    EXPECT_TRUE(storedBill(bill.id)->archived);
}

// The totals carried a fixed "$" whatever the book.
TEST_F(BillFormModelTest, TheTotalsCarryTheBooksMoneySign) {
    // Set before the form is built, so the form's totals use this book's sign from the start.
    setCountry("United Kingdom");
    BillFormModel form(services);
    form.setPrice(0, "1234.5");
    form.setTax(0, "GST free");
    EXPECT_EQ(form.totalText(), "\u00a31,234.50");
}

TEST_F(BillFormModelTest, ARefusalOfReadOnlyBooksSaysWhyTheyAreReadOnly) {
    // Declared before the session, so it is destroyed after it.
    std::shared_ptr<AccountingDatabase> database;
    auto readOnly = readOnlySession(database);
    // The fixture's own services belong to a store that can be written, so this form needs a
    // bridge and services over the read-only one.
    StoreBridge readOnlyBridge(readOnly->store());
    ScreenServices readOnlyServices(readOnlyBridge, *readOnly);
    BillFormModel form(readOnlyServices);
    fill(form);
    // The filled form would save in a writable book, so the refusal comes from the store, and its
    // reason is shown word for word.
    EXPECT_FALSE(form.saveDraft());
    EXPECT_EQ(form.error().toStdString(), *readOnly->store().readOnlyReason());
}

// A file attached in the form (picked in the file chooser) is stored at once, linked by a save and
// deleted by a cancel; a created bill is there after a restart.
TEST(BillFormFiles, AnAttachedFileIsLinkedBySavingAndDeletedByCancelling) {
    // Declared first, so the folder outlives both sessions and is removed only when they are gone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    const auto options = onDiskOptions(folder.path().toStdString(), clock);
    const std::filesystem::path receipts = options.paths->receipts;
    // The capitals in the extension are deliberate: the stored copy's name must still end in
    // ".pdf".
    const std::filesystem::path picked = std::filesystem::path(folder.path().toStdString()) / "Bill.PDF";
    // The unnamed stream closes at the end of the statement, so the whole file is on disk before
    // it is attached.
    std::ofstream(picked) << "%PDF-1.4\n";
    const std::filesystem::path text = std::filesystem::path(folder.path().toStdString()) / "notes.txt";
    std::ofstream(text) << "hello";
    const QUrl pickedUrl = QUrl::fromLocalFile(QString::fromStdString(picked.string()));
    // Kept outside the block, because the name is compared again after the first session has
    // ended.
    std::string linked;
    {
        DesktopSession session(options);
        StoreBridge bridge(session.store());
        ScreenServices services(bridge, session);

        BillFormModel cancelled(services);
        cancelled.attachFile(QUrl::fromLocalFile(QString::fromStdString(text.string())));
        // Attaching finishes through the event loop, for a refused file too, so the note can be
        // read only after this wait.
        ASSERT_TRUE(eventsUntil([&] { return !cancelled.attaching(); }));
        EXPECT_EQ(cancelled.attachNote(), "Only PDF, JPG or PNG files can be attached.");
        EXPECT_EQ(cancelled.attachTitle(), "Attach a PDF or image");
        cancelled.attachFile(pickedUrl);
        ASSERT_TRUE(eventsUntil([&] { return !cancelled.attaching(); }));
        const std::string first = cancelled.attachment().toStdString();
        ASSERT_TRUE(QString::fromStdString(first).endsWith(".pdf"));
        EXPECT_EQ(cancelled.attachTitle(), "Replace attached file");
        cancelled.attachFile(pickedUrl);  // the replaced copy goes, on the receipt worker
        ASSERT_TRUE(eventsUntil([&] { return !cancelled.attaching(); }));
        // The old copy is deleted by the worker after attaching has ended, so its absence can be
        // checked only once the worker is idle.
        ReceiptAttaching::worker().waitUntilIdle();
        EXPECT_FALSE(std::filesystem::exists(receipts / first));
        const std::string second = cancelled.attachment().toStdString();
        ASSERT_TRUE(std::filesystem::exists(receipts / second));
        {
            // Holds back the worker's jobs until the end of this block, which shows that cancel()
            // only queues the removal. The wait for an idle worker therefore has to come after the
            // block.
            HeldSaveQueue held(ReceiptAttaching::worker());
            cancelled.cancel();
            EXPECT_TRUE(std::filesystem::exists(receipts / second)) << "removed on the receipt worker, not here";
        }
        ReceiptAttaching::worker().waitUntilIdle();
        EXPECT_FALSE(std::filesystem::exists(receipts / second));

        BillFormModel form(services);
        form.setSupplier("Acme");
        form.setNumber("A1");
        form.setPrice(0, "25");
        // The attach button asks through the window's file chooser; the pick is stored at once.
        form.chooseAttachment();
        // The form has only asked so far. The answer below stands in for the person's choice in
        // the dialog.
        ASSERT_TRUE(services.files().asking());
        EXPECT_EQ(services.files().title(), "Attach a PDF or image");
        EXPECT_EQ(services.files().nameFilters(), form.fileFilters());
        services.files().answer(pickedUrl);
        ASSERT_TRUE(eventsUntil([&] { return !form.attaching(); }));
        linked = form.attachment().toStdString();
        ASSERT_TRUE(std::filesystem::exists(receipts / linked)) << linked;
        ASSERT_TRUE(form.create(false)) << form.error().toStdString();
        // Once created, the bill owns the file and the form lets go of it, so the cancel that
        // follows can't delete a linked file.
        EXPECT_EQ(form.attachment(), "");
        form.cancel();  // nothing left to delete
        EXPECT_TRUE(std::filesystem::exists(receipts / linked));
        // Both callbacks hold the session by reference, so leaving() must run inside this block,
        // and before the second session reads the same folder.
        SceneLifecycle lifecycle([&session] { session.store().saveDataNow(); }, [&session] { session.saveSoon(); });
        lifecycle.leaving();
    }
    DesktopSession again(options);
    ASSERT_EQ(again.store().bills().size(), 1u);
    const Bill& bill = again.store().bills().front();
    EXPECT_EQ(bill.lifecycle, BillLifecycle::posted);
    EXPECT_EQ(bill.attachmentNames, std::vector<std::string>{linked});
    // 25.00 plus 10% GST is 27.50, or 2750 cents, worked out at the rate kept on the bill itself.
    EXPECT_EQ(bill.totalCents(*bill.postingRate), 2750);
}

}  // namespace
}  // namespace vorstel::testing
