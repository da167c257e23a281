/*
 * Drives the model behind the transaction drawer against real books in a test session, then builds
 * the drawer's QML over the same kind of model. A test puts an entry in the store, points the
 * model at its id, acts through the model or the store, runs the event loop and reads back both
 * the drawer's texts and the stored entry. The event loop matters: store changes reach the model
 * through the bridge, and receipt copies finish on a worker, so reading earlier would show the old
 * state. Receipts live in one temporary folder, and the files picked or downloaded in another. The
 * QML tests share the fixture but find the model the drawer made for itself, and end by checking
 * that the engine gave no warnings.
 */
#include "app/AppFixture.h"

#include "money/TransactionDetailModel.h"
#include "store/transactions/TransactionOperations.h"

#include "app/NotingOpener.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"
#include "store/banking/BankLines.h"
#include "support/HeldSaveQueue.h"
#include "support/StoreTestAccess.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace vorstel::testing {
namespace {

// Shared ground for the model tests and, by inheritance, for the QML tests below. It owns the
// services, the receipt store and one model, and has helpers that build entries, files and
// statement lines.
class TransactionDetailModelTest : public AppFixture {
protected:
    // By the time this body runs every member is built, so the two pointers handed to the model
    // are already good. The model must have both before an entry is shown, as the receipt answers
    // depend on the store of files.
    TransactionDetailModelTest() {
        model.setServices(&services);
        model.setReceiptStore(&receipts);
    }

    // A file to pick or drop, outside the receipts folder.
    QUrl picked(const std::string& name, const std::string& bytes = "%PDF-1.4") {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the URL is handed out. Binary mode keeps the bytes as given, which the later
        // comparisons of contents rely on. A second call with the same name replaces the first
        // file.
        const std::filesystem::path path = std::filesystem::path(outside.path().toStdString()) / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }
    // Directory order is unspecified, so callers compare the result with an empty list, a list of
    // one name or a count. With two receipts expected, the names would have to be sorted first.
    std::vector<std::string> storedFiles() const {
        std::vector<std::string> names;
        // The folder's hidden index of given names is not a receipt.
        for (const auto& file : std::filesystem::directory_iterator(receiptsFolder.path().toStdString()))
            if (!file.path().filename().string().starts_with('.')) names.push_back(file.path().filename().string());
        return names;
    }
    // Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
    // missing download fails the comparison with the expected text instead of stopping the test.
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Adds the entry to the books and points the drawer at it.
    Uuid show(const Transaction& t) {
        // An expectation and not an assertion, since a fatal assertion cannot be used in a
        // function that returns a value. A refused entry is reported here, and the test goes on.
        EXPECT_TRUE(TransactionOperations(store()).addTransaction(t));
        // Lets what the addition queued run before the selection changes, so that the drawer
        // starts from settled books.
        processEvents();
        model.setTransactionId(QString::fromStdString(t.id.text()));
        return t.id;
    }

    // Searches the full list, so a voided entry is found as well; null means the id is unknown.
    // Tests look the entry up again after a change to the books instead of keeping the pointer,
    // because a change may move or replace the elements.
    const Transaction* stored(const Uuid& id) {
        for (const Transaction& t : store().transactions())
            if (t.id == id) return &t;
        return nullptr;
    }

    // Makes a statement line with fresh ids, so two lines alike in text, amount and date are still
    // different lines. By default it is unmatched and linked to nothing; a linked line needs both
    // a state and the id of its entry.
    static ReconciliationItem line(std::string description, double amount, TransactionType direction, Date date,
                                   ReconciliationState state = ReconciliationState::unmatched,
                                   std::optional<Uuid> matched = std::nullopt) {
        ReconciliationItem item;
        item.id = Uuid::random();
        item.financialAccountId = Uuid::random();
        item.date = date;
        item.descriptionText = std::move(description);
        item.amount = amount;  // set directly: the constructor would round it to cents
        item.direction = direction;
        item.state = state;
        item.matchedTransactionId = matched;
        return item;
    }

    // Keeps the order of the model's list, so a comparison checks the order of the menu as well as
    // which lines are in it.
    QStringList candidateTitles() {
        QStringList titles;
        for (int i = 0; i < model.bankCandidates()->count(); ++i)
            titles << model.bankCandidates()->value(i, "title").toString();
        return titles;
    }

    // The order of these members is the order of their dependence: the services take the bridge,
    // and the receipt store takes the path of its folder. The model comes last and so is destroyed
    // first, while the services and the receipt store it was given pointers to still exist.
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
    QTemporaryDir receiptsFolder;
    // Kept apart from the receipts folder so that storedFiles() counts copies made by the model
    // and not the files they were made from.
    QTemporaryDir outside;
    ReceiptStorageService receipts{receiptsFolder.path().toStdString()};
    TransactionDetailModel model;
};

// An id can fail in three ways: it is empty, it cannot be read as an id, or it is well formed but
// belongs to no entry. All three must give the same blank drawer and not leave the last entry's
// texts standing.
TEST_F(TransactionDetailModelTest, ASelectionThatNamesNoTransactionGivesAnEmptyDrawer) {
    addFixtureBooks();
    for (const QString& id : {QString(), QStringLiteral("not-an-id"), QString::fromStdString(Uuid::random().text())}) {
        SCOPED_TRACE(id.toStdString());
        model.setTransactionId(id);
        EXPECT_FALSE(model.found());
        EXPECT_EQ(model.title(), "");
        EXPECT_EQ(model.amountText(), "");
        EXPECT_EQ(model.bankAction(), "");
        EXPECT_EQ(model.bankCandidates()->count(), 0);
    }
}

// One table covers how the kind of entry shapes the drawer's texts. In it, expenses carry a minus
// and ask for review, while income carries a plus and leaves both review texts empty. The amounts
// show two decimals even when whole, so 1200 becomes "+$1,200.00".
TEST_F(TransactionDetailModelTest, DetailsOfEachKindOfEntry) {
    const Date reviewed = sydney(12, 15);
    // The fields down to the notes are put into the entry; the ones after them are the texts
    // expected back. An empty expected text stands for a row or button the drawer leaves out.
    struct Case {
        const char* name;
        TransactionType type;
        double amount;
        const char* category;
        // No tax and a tax of 0 are different values in the books, and the table has a row for
        // both: either way the drawer's tax text is empty.
        std::optional<double> tax;
        bool taxInclusive;
        TransactionSource source;
        std::optional<Date> reviewedAt;
        // Missing notes and empty notes are likewise two stored values with one result, an empty
        // text.
        std::optional<std::string> notes;
        // What the drawer shows.
        const char* amountText;
        const char* categoryText;
        // Filled in for the row without a category, where the category itself reads "Not set".
        const char* attention;
        const char* gst;
        const char* sourceText;
        const char* repeats;
        const char* review;
        const char* reviewButton;
        const char* notesText;
        const char* linkedPayment;  // "" when the entry has the Edit button
    };
    // The source decides more than its own label: invoiceSettlement and billPayment turn the entry
    // into a linked payment that names where to change it, and recurringOccurrence makes the
    // repeat text "Monthly". The tax rows differ in taxInclusive, which picks "Includes" or "Plus"
    // before the amount.
    const Case cases[] = {
        {"plain expense", TransactionType::expense, 45.50, "Supplies", std::nullopt, true, TransactionSource::manual,
         std::nullopt, std::nullopt, "-$45.50", "Supplies", "", "", "Manual", "No", "Needs review", "Mark reviewed", "",
         ""},
        {"whole income from an invoice", TransactionType::income, 1200, "Sales", std::nullopt, true,
         TransactionSource::invoiceSettlement, std::nullopt, std::nullopt, "+$1,200.00", "Sales", "", "",
         "Invoice Settlement", "No", "", "", "", "Linked payment. Change it from the invoice."},
        {"bill payment", TransactionType::expense, 300, "Rent", std::nullopt, true, TransactionSource::billPayment,
         std::nullopt, std::nullopt, "-$300.00", "Rent", "", "", "Bill Payment", "No", "Needs review", "Mark reviewed",
         "", "Linked payment. Change it from the bill."},
        {"GST included, whole", TransactionType::expense, 110, "Supplies", 10.0, true, TransactionSource::scan,
         std::nullopt, std::nullopt, "-$110.00", "Supplies", "", "Includes GST $10.00", "Receipt Scan", "No",
         "Needs review", "Mark reviewed", "", ""},
        {"GST added, with cents", TransactionType::expense, 49.50, "Supplies", 4.5, false, TransactionSource::voice,
         std::nullopt, std::nullopt, "-$49.50", "Supplies", "", "Plus GST $4.50", "Voice", "No", "Needs review",
         "Mark reviewed", "", ""},
        {"GST of 0 hides the row", TransactionType::expense, 20, "Supplies", 0.0, true, TransactionSource::manual,
         std::nullopt, std::nullopt, "-$20.00", "Supplies", "", "", "Manual", "No", "Needs review", "Mark reviewed", "",
         ""},
        {"recurring occurrence", TransactionType::expense, 15, "Software", std::nullopt, true,
         TransactionSource::recurringOccurrence, std::nullopt, std::nullopt, "-$15.00", "Software", "", "", "Recurring",
         "Monthly", "Needs review", "Mark reviewed", "", ""},
        {"statement import", TransactionType::income, 80.25, "Sales", std::nullopt, true, TransactionSource::importCsv,
         std::nullopt, std::nullopt, "+$80.25", "Sales", "", "", "Bank statement import", "No", "", "", "", ""},
        {"no category", TransactionType::expense, 9.90, "", std::nullopt, true, TransactionSource::manual, std::nullopt,
         std::nullopt, "-$9.90", "Not set", "What was this?", "", "Manual", "No", "Needs review", "Mark reviewed", "",
         ""},
        {"reviewed, with notes", TransactionType::expense, 60, "Meals", std::nullopt, true, TransactionSource::manual,
         reviewed, std::string("Client lunch"), "-$60.00", "Meals", "", "", "Manual", "No", "Reviewed 12 Dec 2025",
         "Reopen for review", "Client lunch", ""},
        {"empty notes hide the row", TransactionType::income, 5, "Sales", std::nullopt, true, TransactionSource::manual,
         std::nullopt, std::string(), "+$5.00", "Sales", "", "", "Manual", "No", "", "", "", ""},
    };
    // The entries pile up in the same books and one model moves from one to the next, so a text
    // that is not refreshed shows up as the previous row's value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is also the entry's title, which lets the title check use it. The date
        // is the same throughout, so a single date text serves the whole table.
        Transaction t = entry(c.name, c.amount, c.type, c.category, sydney(12));
        t.taxAmount = c.tax;
        t.taxInclusive = c.taxInclusive;
        t.source = c.source;
        t.setReviewedAt(c.reviewedAt);
        t.notes = c.notes;
        show(t);
        // Fatal, because without a found entry the comparisons below would only repeat the same
        // failure for the row.
        ASSERT_TRUE(model.found());
        EXPECT_EQ(model.title(), c.name);
        EXPECT_EQ(model.amountText(), c.amountText);
        EXPECT_EQ(model.dateText(), "12 December 2025");
        EXPECT_EQ(model.categoryText(), c.categoryText);
        EXPECT_EQ(model.attentionNote(), c.attention);
        EXPECT_EQ(model.gstText(), c.gst);
        EXPECT_EQ(model.sourceText(), c.sourceText);
        EXPECT_EQ(model.repeatsText(), c.repeats);
        EXPECT_EQ(model.isExpense(), c.type == TransactionType::expense);
        EXPECT_EQ(model.reviewText(), c.review);
        EXPECT_EQ(model.reviewButtonText(), c.reviewButton);
        EXPECT_EQ(model.notesText(), c.notesText);
        EXPECT_EQ(model.linkedPaymentText(), c.linkedPayment);
        // Editing and the linked-payment text exclude each other: an entry has one or the other,
        // so the expected flag is derived from the text and needs no column of its own.
        EXPECT_EQ(model.canEdit(), std::string_view(c.linkedPayment).empty());
        EXPECT_EQ(model.receiptNameText(), "None");
        EXPECT_FALSE(model.hasReceiptFile());
    }
}

// The sign and the tax's name both follow from the country of the business, not from anything
// stored in the entry. The business is changed on a copy and put back through the test access.
TEST_F(TransactionDetailModelTest, PoundBooksShowTheirOwnSign) {
    Business business = store().currentBusiness();
    business.country = "United Kingdom";
    StoreTestAccess{store()}.setCurrentBusiness(business);
    // Checks the precondition first: if the country did not change the store's sign, the failure
    // is reported here and not as a wrong drawer text.
    ASSERT_EQ(store().moneySign(), "£");
    Transaction t = entry("Train", 12.5, TransactionType::expense, "Travel", sydney(12));
    t.taxAmount = 2.0;
    show(t);
    EXPECT_EQ(model.amountText(), "-£12.50");
    EXPECT_EQ(model.gstText(), "Includes VAT £2.00");  // the tax by the book's own name
}

// Voiding marks the entry as deleted but keeps it in the list, so the drawer still finds it by its
// id. The amount keeps its value, and the edit and review actions stay on offer.
TEST_F(TransactionDetailModelTest, AVoidedEntryIsStillShownWithAllItsActions) {
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(id));
    processEvents();
    ASSERT_TRUE(stored(id)->isDeleted);
    EXPECT_TRUE(model.found());
    EXPECT_EQ(model.title(), "Officeworks");
    EXPECT_EQ(model.amountText(), "-$45.50");
    EXPECT_TRUE(model.canEdit());
    EXPECT_EQ(model.reviewButtonText(), "Mark reviewed");
}

// The id is not set again after the update. The new title and amount can therefore reach the
// drawer only by the model refreshing itself once the events have run.
TEST_F(TransactionDetailModelTest, ChangesMadeElsewhereShowAfterTheStoreTellsTheBridge) {
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    // A copy is edited, so the stored entry stays as it was until updateTransaction() takes the
    // new version.
    Transaction edited = *stored(id);
    edited.title = "Officeworks Parramatta";
    edited.amount = 50;
    ASSERT_TRUE(TransactionOperations(store()).updateTransaction(edited));
    processEvents();
    EXPECT_EQ(model.title(), "Officeworks Parramatta");
    EXPECT_EQ(model.amountText(), "-$50.00");
}

// The one button works both ways: the first press stamps the entry with the current time, and the
// second removes the stamp.
TEST_F(TransactionDetailModelTest, ReviewButtonMarksTheEntryNowAndReopensIt) {
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    model.toggleReviewed();
    processEvents();
    ASSERT_TRUE(stored(id)->reviewedAt().has_value());
    // Exact equality holds because the fixture's clock does not move on between the press and this
    // read. The date in the text below is the clock's, 13 December, and not the entry's, 12
    // December.
    EXPECT_EQ(*stored(id)->reviewedAt(), clock->now());
    EXPECT_EQ(model.reviewText(), "Reviewed 13 Dec 2025");
    EXPECT_EQ(model.reviewButtonText(), "Reopen for review");
    model.toggleReviewed();
    processEvents();
    EXPECT_FALSE(stored(id)->reviewedAt().has_value());
    EXPECT_EQ(model.reviewText(), "Needs review");
    EXPECT_EQ(model.reviewButtonText(), "Mark reviewed");
}

// A line is a candidate when it is unmatched, runs in the entry's direction and is less than a
// cent away. Against 45.50, the line of 45.509 is 0.009 off and is offered; 45.51 and 45.49 are a
// full cent off and are not. The other two refused lines have the exact amount but the wrong
// direction or state.
TEST_F(TransactionDetailModelTest, TheMatchMenuOffersUnmatchedLinesOfTheSameDirectionWithinACent) {
    StoreTestAccess{store()}.setReconciliationItems({
        line("WITHIN A CENT", 45.509, TransactionType::expense, sydney(11)),
        line("ONE CENT MORE", 45.51, TransactionType::expense, sydney(11)),
        line("ONE CENT LESS", 45.49, TransactionType::expense, sydney(11)),
        line("MONEY IN", 45.50, TransactionType::income, sydney(11)),
        line("EXCLUDED", 45.50, TransactionType::expense, sydney(11), ReconciliationState::excluded),
        line("EXACT", 45.50, TransactionType::expense, sydney(10)),
    });
    // Shown after the lines are in place, so the candidates are worked out with them present.
    show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    EXPECT_EQ(model.bankStatusText(), "Not matched");
    EXPECT_EQ(model.bankLineText(), "");
    EXPECT_EQ(model.bankAction(), "match");
    // The line of 11 December comes before that of 10 December although the latter has the exact
    // amount, so closeness of amount does not set the order.
    EXPECT_EQ(candidateTitles(), QStringList({"WITHIN A CENT · 11 Dec 2025", "EXACT · 10 Dec 2025"}));
}

// "Not matched" is the status with or without candidates; what changes is the action. Here the one
// line has the right amount but is money in, so the action stays empty and there is no menu to
// open.
TEST_F(TransactionDetailModelTest, NoCandidateAndNoLinkOffersNoAction) {
    StoreTestAccess{store()}.setReconciliationItems({line("MONEY IN", 45.50, TransactionType::income, sydney(11))});
    show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    EXPECT_EQ(model.bankStatusText(), "Not matched");
    EXPECT_EQ(model.bankAction(), "");
    EXPECT_EQ(model.bankCandidates()->count(), 0);
}

// Goes round the full circle: offered, matched, unmatched, offered again. Both the stored link and
// the drawer's texts are checked at each turn.
TEST_F(TransactionDetailModelTest, MatchingAndUnmatchingALine) {
    const ReconciliationItem statementLine = line("OFFICEWORKS 0412", 45.50, TransactionType::expense, sydney(11));
    StoreTestAccess{store()}.setReconciliationItems({statementLine});
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    ASSERT_EQ(model.bankCandidates()->count(), 1);

    // The candidate's own lineId is passed back, as the menu does, so the id the list gives out
    // must be one the match accepts.
    model.matchBankLine(model.bankCandidates()->value(0, "lineId").toString());
    processEvents();
    ASSERT_TRUE(BankLines(store()).bankLine(id).has_value());
    // A match made by hand has a state of its own, manuallyConfirmed. This is what lets the drawer
    // offer to undo it, unlike a line in the matched state.
    EXPECT_EQ(BankLines(store()).bankLine(id)->state, ReconciliationState::manuallyConfirmed);
    EXPECT_EQ(model.bankStatusText(), "Matched");
    EXPECT_EQ(model.bankLineText(), "OFFICEWORKS 0412 · 11 Dec 2025");
    EXPECT_EQ(model.bankAction(), "unmatch");
    // A linked entry offers no further lines, which keeps it from being tied to two.
    EXPECT_EQ(model.bankCandidates()->count(), 0);

    model.unmatchBankLine();
    processEvents();
    EXPECT_FALSE(BankLines(store()).bankLine(id).has_value());
    EXPECT_EQ(model.bankStatusText(), "Not matched");
    // The action is back to "match" because the released line is unmatched again and once more
    // fits the entry.
    EXPECT_EQ(model.bankAction(), "match");
}

// The line refers to the entry's id before the entry is in the books, so the link already exists
// when the drawer first looks. The second line would fit as a candidate, which proves that it is
// the link that empties the menu.
TEST_F(TransactionDetailModelTest, ALineLinkedByTheStatementShowsFromStatementWithoutActions) {
    Transaction t = entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12));
    StoreTestAccess{store()}.setReconciliationItems({
        line("OFFICEWORKS 0412", 45.50, TransactionType::expense, sydney(11), ReconciliationState::matched, t.id),
        line("ANOTHER", 45.50, TransactionType::expense, sydney(11)),
    });
    const Uuid id = show(t);
    EXPECT_EQ(model.bankStatusText(), "From statement");
    EXPECT_EQ(model.bankLineText(), "OFFICEWORKS 0412 · 11 Dec 2025");
    EXPECT_EQ(model.bankAction(), "");
    EXPECT_EQ(model.bankCandidates()->count(), 0);
    // Called although the drawer offers no such action: the model itself must leave a link in the
    // matched state alone, whatever its caller does.
    model.unmatchBankLine();
    processEvents();
    EXPECT_EQ(BankLines(store()).bankLine(id)->state, ReconciliationState::matched);
}

// The original gets a value in each field that a copy might wrongly take along, so the checks
// below can tell what was carried over from what was left out. Title, notes and tax go with the
// copy; the file, the review and the history do not.
TEST_F(TransactionDetailModelTest, DuplicateIsDatedNowWithItsOwnPostingAndTheDrawerStaysOnTheOriginal) {
    Transaction t = entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(2));
    t.notes = "Printer paper";
    // The tax contained in 45.50 at a tenth: 45.50 − 45.50 ÷ 1.1 = 4.136…, which is 4.14 to the
    // cent.
    t.taxAmount = 4.14;
    t.setReviewedAt(sydney(3));
    t.documentAttachmentUrl = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.pdf";
    // The friend's share is half of the entry, 45.50 ÷ 2 = 22.75.
    t.setSplitMembers(std::vector<BillSplitMember>{{Uuid::random(), "Friend 1", 22.75, true, sydney(4)}});
    t.setPreviousAmount(40);
    t.setOriginalAmount(40);
    t.isCorrected = true;
    t.setEditHistory(std::vector<TransactionEditRecord>{{Uuid::random(), sydney(3), 40, 45.5, "Price correction"}});
    const Uuid id = show(t);
    const auto before = store().transactions().size();
    // Taken before the duplication, as a copied value, so it can be compared with the posting of
    // the new entry afterwards.
    const auto originalPosting = stored(id)->journalEntryId;

    model.duplicate();
    processEvents();
    ASSERT_EQ(store().transactions().size(), before + 1);
    // The copy is expected at the front of the list; the next check, that its id differs from the
    // original's, fails if the original is found there.
    const Transaction& copy = store().transactions().front();
    EXPECT_NE(copy.id, id);
    EXPECT_EQ(copy.date, clock->now());
    EXPECT_EQ(copy.title, "Officeworks");
    EXPECT_EQ(copy.notes, t.notes);
    EXPECT_EQ(copy.taxAmount, t.taxAmount);
    // The review mark, the corrections and the friends' shares stay with the original.
    EXPECT_FALSE(copy.reviewedAt().has_value());
    EXPECT_FALSE(copy.splitMembers().has_value());
    EXPECT_FALSE(copy.isCorrected);
    EXPECT_FALSE(copy.previousAmount() || copy.originalAmount() || copy.editHistory());
    EXPECT_FALSE(copy.documentAttachmentUrl.has_value());
    ASSERT_TRUE(copy.journalEntryId.has_value());
    // Two live entries must not share one posting: with a shared one, reversing it for the first
    // would also take the second out of the books.
    EXPECT_NE(copy.journalEntryId, originalPosting);

    // The selection does not follow the copy, so the date shown is still the original's 2 December
    // and not the clock's.
    EXPECT_EQ(model.transactionId(), QString::fromStdString(id.text()));
    EXPECT_EQ(model.dateText(), "2 December 2025");
}

// The deleted mark and the reversing posting belong to the void of the original. A copy that took
// them would be born voided, so both must be absent.
TEST_F(TransactionDetailModelTest, DuplicatingAVoidedEntryGivesALiveCopy) {
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    ASSERT_TRUE(TransactionOperations(store()).deleteTransaction(id));
    processEvents();
    model.duplicate();
    processEvents();
    const Transaction& copy = store().transactions().front();
    ASSERT_NE(copy.id, id);
    EXPECT_FALSE(copy.isDeleted);
    EXPECT_FALSE(copy.reversalJournalEntryId().has_value());
    // Two entries are in the books by now, the voided one and its copy, and the copy alone counts
    // as active.
    EXPECT_EQ(store().activeTransactions().size(), 1u);
}

// A void the books refuse (a closed period) keeps the drawer open and says why; one they take
// closes it.
TEST_F(TransactionDetailModelTest, VoidEntryClosesTheDrawerOrSaysWhyTheBooksRefused) {
    // Both outcomes run through the same steps, with the lock as the one difference. The pass with
    // the void accepted leaves its voided entry behind, and the second pass works on a new entry
    // with its own id.
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked period" : "open period");
        // Starts the pass without a lock, so that the entry can be added whatever the books held
        // before.
        StoreTestAccess{store()}.setExtras(BookExtras{});
        const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
        if (locked) {
            // The period is closed after the entry is in the books, not before: its date, 12
            // December, falls inside the closed period, and it is the void that is to be refused
            // here, not the addition.
            BookExtras extras;
            extras.lockedThrough = sydney(12, 23);
            StoreTestAccess{store()}.setExtras(extras);
        }
        // Made after the entry is shown, so that what it counts comes from the void.
        QSignalSpy closing(&model, &TransactionDetailModel::closeRequested);
        model.voidEntry();
        processEvents();
        EXPECT_EQ(closing.count(), locked ? 0 : 1);
        EXPECT_EQ(stored(id)->isDeleted, !locked);
        EXPECT_EQ(model.voidProblem(), locked ? "That date is in a closed period." : "");
        // Clears the message so that it cannot carry over into another pass.
        model.clearVoidProblem();
    }
}

TEST_F(TransactionDetailModelTest, AFileOfAnotherKindShowsTheErrorUntilAPdfIsAttached) {
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    // True means that the drop was taken up, not that the file was good. The wrong kind comes out
    // later as receiptError(), after the attaching has ended.
    EXPECT_TRUE(model.attachDropped({picked("notes.txt", "hello")}));
    // The result comes back through the event loop, so the test waits for the flag to drop. The
    // processEvents() after it lets what the finish itself queued reach the store and the drawer.
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    EXPECT_TRUE(model.receiptError());
    EXPECT_FALSE(stored(id)->documentAttachmentUrl.has_value());
    // A refused file must leave nothing behind in the receipts folder, not just no name in the
    // entry.
    EXPECT_TRUE(storedFiles().empty());

    // The extension is in capitals on purpose, to show that the kind is judged without regard to
    // case. A good file also clears the error left by the text file.
    EXPECT_TRUE(model.attachDropped({picked("Scan.PDF"), picked("photo.png")}));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    EXPECT_FALSE(model.receiptError());
    ASSERT_TRUE(stored(id)->documentAttachmentUrl.has_value());
    const std::string name = *stored(id)->documentAttachmentUrl;
    // A new identifier of its own (not the entry's) and the extension in lower case; the second
    // dropped file is left alone.
    EXPECT_EQ(storedFiles(), std::vector<std::string>{name});
    EXPECT_TRUE(name.ends_with(".pdf")) << name;
    // Cutting the four characters of ".pdf" leaves the part that must be readable as an id.
    const auto stem = Uuid::parse(name.substr(0, name.size() - 4));
    ASSERT_TRUE(stem.has_value()) << name;
    EXPECT_NE(*stem, id);
    EXPECT_TRUE(model.hasReceiptFile());
    // The drawer shows the last 12 characters of the stored name: for a PDF, the final 8 of the id
    // and the 4 of ".pdf".
    EXPECT_EQ(model.receiptNameText(), QString::fromStdString(name.substr(name.size() - 12)));
    // A saved copy is offered under a plain name with the stored extension, since the stored name
    // itself is an id that says nothing to the user.
    EXPECT_EQ(model.downloadName(), "receipt.pdf");
}

// "Attach receipt" asks the window's file chooser; the pick goes to the entry it was asked for, and
// a drawer that goes takes its question with it.
TEST_F(TransactionDetailModelTest, TheChosenReceiptGoesToTheEntryItWasAskedFor) {
    Transaction t = entry("Officeworks", 45.5, TransactionType::expense, "Supplies", sydney(12));
    const Uuid first = show(t);
    // The chooser belongs to the services, not to the model, so the test can play the window's
    // part: see what is asked and answer it.
    FileChooser& files = services.files();
    model.chooseReceipt();
    ASSERT_TRUE(files.asking());
    EXPECT_EQ(files.title(), "Attach receipt");
    EXPECT_EQ(files.nameFilters(), model.receiptFileFilters());
    EXPECT_EQ(files.startFolder(), model.receiptStartFolder());
    files.answer(picked("receipt.png", "png bytes"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    ASSERT_TRUE(stored(first)->documentAttachmentUrl.has_value());
    EXPECT_TRUE(model.hasReceiptFile());

    // Another entry selected while the dialog was open: the pick is not its receipt.
    Transaction other = entry("Bunnings", 12, TransactionType::expense, "Supplies", sydney(12));
    // Asked while the first entry is shown and answered after the second one is. Without the model
    // noting the change, the file would land on whichever entry is shown when the dialog returns.
    model.chooseReceipt();
    const Uuid second = show(other);
    files.answer(picked("other.png", "png bytes"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    EXPECT_FALSE(stored(second)->documentAttachmentUrl.has_value());
    // Still the one file of the first entry: the late pick was not even copied in.
    EXPECT_EQ(storedFiles().size(), 1u);

    {
        // A second model on the same chooser, with a life that ends at the closing brace while its
        // question is open. Its destruction must withdraw the question, or an answer would come
        // back to a model that is gone.
        TransactionDetailModel gone;
        gone.setServices(&services);
        gone.setTransactionId(QString::fromStdString(second.text()));
        gone.chooseReceipt();
        ASSERT_TRUE(files.asking());
    }
    EXPECT_FALSE(files.asking());
}

// The old receipt has to survive until a new one is in place. The GIF is refused, so the name in
// the entry stays as it was; the PNG that follows is taken and gets a new name.
TEST_F(TransactionDetailModelTest, AnEmptyDropIsRefusedAndAFailedReplacementKeepsTheReceipt) {
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    EXPECT_FALSE(model.attachDropped({}));
    model.attachFile(picked("receipt.jpg", "jpeg bytes"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    // Held as a copy, because the entry's own field changes further down.
    const auto first = stored(id)->documentAttachmentUrl;
    ASSERT_TRUE(first.has_value());
    model.attachFile(picked("receipt.gif", "gif bytes"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    EXPECT_TRUE(model.receiptError());
    EXPECT_EQ(stored(id)->documentAttachmentUrl, first);
    EXPECT_TRUE(model.hasReceiptFile());

    model.attachFile(picked("second.png", "png bytes"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    EXPECT_FALSE(model.receiptError());
    ASSERT_TRUE(stored(id)->documentAttachmentUrl.has_value());
    // A replacement is stored under a new id and does not write over the old name, so the two
    // names can be told apart here.
    EXPECT_NE(stored(id)->documentAttachmentUrl, first);
    EXPECT_EQ(model.downloadName(), "receipt.png");
}

// The picked file is copied in on the receipt worker: while it is held the drawer says so and takes
// no second file; once let go the copy is the receipt of the entry it was picked for, also when the
// drawer shows another entry by then.
TEST_F(TransactionDetailModelTest, AReceiptIsCopiedOffTheWindowsThreadForTheEntryItWasPickedFor) {
    // The second show() moves the drawer on, so it stands on Officeworks when the file is picked;
    // Cafe is there to be switched to while the copy waits.
    const Uuid other = show(entry("Cafe", 5, TransactionType::expense, "Meals", sydney(11)));
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    {
        // Holds up the worker that receipts are copied on, which freezes the moment between the
        // pick and the copy so that it can be looked at without a race.
        HeldSaveQueue held(ReceiptAttaching::worker());
        model.attachFile(picked("receipt.pdf", "%PDF receipt"));
        EXPECT_TRUE(model.attachingReceipt());
        processEvents();
        // Comes while the first file is still waiting, so it must be dropped and not queued. The
        // single stored file checked at the end shows that it was.
        model.attachFile(picked("second.pdf", "%PDF second"));
        EXPECT_TRUE(storedFiles().empty());
        // Selecting another entry neither cancels the copy nor redirects it: the entry was fixed
        // at the time of the pick.
        model.setTransactionId(QString::fromStdString(other.text()));
        held.letGo();
    }
    // Waited for outside the block, after the worker has been let go; waiting while it is held
    // could not succeed.
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    ASSERT_TRUE(stored(id)->documentAttachmentUrl.has_value());
    EXPECT_EQ(storedFiles(), std::vector<std::string>{*stored(id)->documentAttachmentUrl}) << "one file taken";
    EXPECT_FALSE(stored(other)->documentAttachmentUrl.has_value());
    EXPECT_FALSE(model.receiptError());
}

// The entry can name a file that the receipts folder does not have. The name is still shown, but
// there is nothing to preview or download, so the model reports no file and gives no download
// name.
TEST_F(TransactionDetailModelTest, AStoredNameWithoutItsFileOffersOnlyAttaching) {
    Transaction t = entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12));
    for (const char* name : {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F.pdf", "../../outside/secret.pdf"}) {
        SCOPED_TRACE(name);
        // A new id for each round, since the same entry object is added to the books twice.
        t.id = Uuid::random();
        t.documentAttachmentUrl = name;
        show(t);
        // The last 12 characters again, whatever the name looks like: "7A3E6E5F.pdf" for the first
        // and "e/secret.pdf" for the second.
        EXPECT_EQ(model.receiptNameText(), QString::fromStdString(std::string(name).substr(std::strlen(name) - 12)));
        EXPECT_FALSE(model.hasReceiptFile());
        EXPECT_EQ(model.downloadName(), "");
    }
}

// "Preview" opens the stored file through the window's one file opener.
TEST_F(TransactionDetailModelTest, PreviewOpensTheStoredFileThroughTheSharedOpener) {
    NotingOpener opener;
    services.setOpener(&opener);
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    model.previewReceipt();  // no receipt: nothing opens
    EXPECT_TRUE(opener.opened.isEmpty());
    model.attachFile(picked("receipt.pdf", "%PDF receipt"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    model.previewReceipt();
    ASSERT_EQ(opener.opened.size(), 1);
    // Compared as local paths, so the opener must be given the stored copy and not the file that
    // was picked.
    EXPECT_EQ(opener.opened.front().toLocalFile(),
              receiptsFolder.filePath(QString::fromStdString(*stored(id)->documentAttachmentUrl)));
    // The opener is a local of this test while the services belong to the fixture and live longer,
    // so the pointer is taken back before the opener goes.
    services.setOpener(nullptr);
}

// Three downloads in turn: one that cannot be written, one that replaces an older file, and one
// aimed at the stored receipt itself. Each ends with a notice, and receiptNoticeFailed() tells
// whether that notice reports a success or a failure.
TEST_F(TransactionDetailModelTest, DownloadReplacesTheFileAtTheDestinationAndSaysWhereOrWhyNot) {
    const Uuid id = show(entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12)));
    model.attachFile(picked("receipt.pdf", "%PDF receipt"));
    ASSERT_TRUE(eventsUntil([&] { return !model.attachingReceipt(); }));
    processEvents();
    ASSERT_TRUE(model.hasReceiptFile());
    // Starts one download and waits for its end. The flag must be up as soon as the call returns,
    // because the copy runs on the worker; the result is false if it does not finish in time.
    const auto download = [&](const QUrl& destination) {
        model.downloadReceipt(destination);
        EXPECT_TRUE(model.downloadingReceipt()) << "copied on the receipt worker";
        // Downloading and attaching share a worker but not a flag, so a download must not make the
        // drawer look as if a receipt were being added.
        EXPECT_FALSE(model.attachingReceipt());
        return eventsUntil([&] { return !model.downloadingReceipt(); });
    };

    // The older file is longer than the receipt on purpose: if the new bytes were merely written
    // over its start, the old tail would remain and the comparison of contents would fail.
    const QUrl destination = picked("downloaded.pdf", "an older file that is longer than the receipt");
    // The notices give the path with the platform's own separators, so the expected text has to be
    // built the same way.
    const QString shown = QDir::toNativeSeparators(destination.toLocalFile());
    // A copy that cannot be made (here a folder holds the name the copy is written under beside the
    // destination) leaves the file that was at the destination whole, and the folder alone.
    const std::filesystem::path blocker = destination.toLocalFile().toStdString() + ".part";
    std::filesystem::create_directory(blocker);
    ASSERT_TRUE(download(destination));
    EXPECT_EQ(contents(destination.toLocalFile().toStdString()), "an older file that is longer than the receipt");
    EXPECT_TRUE(std::filesystem::is_directory(blocker));
    EXPECT_TRUE(model.receiptNoticeFailed());
    EXPECT_TRUE(model.receiptNotice().startsWith("Couldn't save the receipt to " + shown + ": "))
        << model.receiptNotice().toStdString();
    // Longer than the fixed beginning means that a reason follows it. The reason's wording comes
    // from the system, so it is not compared.
    EXPECT_GT(model.receiptNotice().size(), ("Couldn't save the receipt to " + shown + ": ").size()) << "and why";

    // With the blocking folder gone, the very same request can succeed, which shows that the
    // folder was the cause of the failure.
    std::filesystem::remove(blocker);
    ASSERT_TRUE(download(destination));
    EXPECT_EQ(contents(destination.toLocalFile().toStdString()), "%PDF receipt");
    EXPECT_FALSE(std::filesystem::exists(blocker)) << "no copy is left beside it";
    EXPECT_FALSE(model.receiptNoticeFailed());
    EXPECT_EQ(model.receiptNotice(), "Saved to " + shown);

    // Saving over the stored file itself leaves it whole, and says so.
    const std::string name = *stored(id)->documentAttachmentUrl;
    // Source and destination are one file here. Replacing it with a copy of itself gains nothing
    // and puts the receipt at risk, so the model refuses and the bytes must be unchanged.
    ASSERT_TRUE(download(QUrl::fromLocalFile(receiptsFolder.filePath(QString::fromStdString(name)))));
    EXPECT_EQ(contents(receiptsFolder.filePath(QString::fromStdString(name)).toStdString()), "%PDF receipt");
    EXPECT_TRUE(model.receiptNoticeFailed());
    EXPECT_TRUE(model.receiptNotice().endsWith(": that is the stored receipt itself"))
        << model.receiptNotice().toStdString();

    // Removing the receipt clears the name in the entry, and the drawer goes back to the texts of
    // an entry that had none.
    model.removeReceipt();
    processEvents();
    EXPECT_FALSE(stored(id)->documentAttachmentUrl.has_value());
    EXPECT_EQ(model.receiptNameText(), "None");
    EXPECT_FALSE(model.hasReceiptFile());
}

// The drawer as QML builds it over the same model, so that binding and type errors in the layout
// fail here rather than in the window.
class TransactionDetailQmlTest : public TransactionDetailModelTest {
protected:
    TransactionDetailQmlTest() {
        engine.addImportPath(QStringLiteral("qrc:/vorstel/imports"));
        // Connected before a component is loaded, so that warnings from building the drawer are
        // caught as well as those from later bindings. The tests compare the list with empty at
        // their end.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
            for (const QQmlError& w : list) warnings << w.toString();
        });
    }

    // Selects the entry in the shell and builds the drawer for it. The caller owns the result;
    // null means that it could not be built, with the QML errors already reported, so callers
    // assert on it before going on.
    std::unique_ptr<QQuickItem> load(const Uuid& id) {
        shell.setSelectedTx(QString::fromStdString(id.text()));
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/vorstel/imports/Vorstel/Money/TransactionDetail.qml")));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        if (!component.isReady()) return nullptr;
        // The cast gives null when the root is not a visual item. The unique_ptr is the owner, as
        // setting a parent item below places the drawer in the window but does not hand over its
        // lifetime.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"services", QVariant::fromValue(&services)},
                                                   {"shell", QVariant::fromValue(&shell)},
                                                   {"transactionId", shell.selectedTx()}})));
        if (item) {
            // In a window, as in the shell, so that its menus have somewhere to open.
            item->setParentItem(window.contentItem());
            // Nothing here lays the drawer out as the shell would, so it gets a size by hand. The
            // events then run so that bindings and visibility have settled before a test reads
            // them.
            item->setSize({360, 820});
            processEvents();
        }
        return item;
    }

    // A name that is not found gives a text of its own, so a renamed or absent item reads
    // differently in a failure from one whose text is empty.
    QString text(QQuickItem& drawer, const char* name) {
        auto* child = drawer.findChild<QQuickItem*>(name);
        return child ? child->property("text").toString() : QStringLiteral("<missing>");
    }
    // isVisible() takes the parents into account, so an item inside a hidden section counts as not
    // shown. So does a name that is not found.
    bool shown(QQuickItem& drawer, const char* name) {
        auto* child = drawer.findChild<QQuickItem*>(name);
        return child && child->isVisible();
    }

    // The drawers are locals of the tests, so they are destroyed before this window and the engine
    // that they were built with.
    QQuickWindow window;
    QQmlEngine engine;
    QStringList warnings;
    ShellModel shell{bridge, session->settings(), session->coordinator()};
};

// A tax amount is set so that the tax row has something to show. The entry is a plain expense
// without a receipt, hence the edit and attach buttons but no linked-payment text.
TEST_F(TransactionDetailQmlTest, LaysOutTheDetailsAndClosesAfterVoiding) {
    Transaction t = entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12));
    t.taxAmount = 4.14;
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
    auto drawer = load(t.id);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(text(*drawer, "detailTitle"), "Officeworks");
    EXPECT_EQ(text(*drawer, "detailAmount"), "-$45.50");
    EXPECT_EQ(text(*drawer, "detailDate"), "12 December 2025");
    EXPECT_TRUE(shown(*drawer, "gstRow"));
    EXPECT_TRUE(shown(*drawer, "reviewButton"));
    EXPECT_TRUE(shown(*drawer, "editButton"));
    EXPECT_FALSE(shown(*drawer, "linkedPaymentText"));
    EXPECT_TRUE(shown(*drawer, "attachReceiptButton"));
    EXPECT_FALSE(shown(*drawer, "receiptError"));

    // The drawer has a model of its own, found by object name. The fixture's model is a different
    // object, and acting on that one would not be an action of this drawer.
    auto* model = drawer->findChild<TransactionDetailModel*>("transactionDetailModel");
    ASSERT_NE(model, nullptr);
    model->voidEntry();
    processEvents();
    // Shows the layout's side of the void: the model asks to be closed, and the drawer answers by
    // clearing the shell's selection.
    EXPECT_EQ(shell.selectedTx(), "");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Details and edit panel take turns in the same drawer, steered by the model's editing flag. The
// test goes in through startEditing() and comes out through the panel's own signal.
TEST_F(TransactionDetailQmlTest, EditingSwapsInTheEntryPanelUntilItCloses) {
    const Transaction t = entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
    auto drawer = load(t.id);
    ASSERT_NE(drawer, nullptr);
    auto* model = drawer->findChild<TransactionDetailModel*>("transactionDetailModel");
    ASSERT_NE(model, nullptr);
    model->startEditing();
    processEvents();
    EXPECT_FALSE(shown(*drawer, "transactionDetails"));
    auto* loader = drawer->findChild<QQuickItem*>("editPanelLoader");
    ASSERT_NE(loader, nullptr);
    // The loader holds the panel in its item property, which is null until it has loaded, so the
    // assertion below also proves that the panel could be built.
    auto* panel = loader->property("item").value<QObject*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->property("editingId").toString(), QString::fromStdString(t.id.text()));
    EXPECT_EQ(panel->property("showHeader").toBool(), true);
    EXPECT_EQ(panel->property("hasBills").toBool(), false);

    // Emits the panel's signal by name, standing in for a save or a cancel. The drawer must answer
    // it by ending the editing, which brings the details back.
    QMetaObject::invokeMethod(panel, "closed");
    processEvents();
    EXPECT_FALSE(model->editing());
    EXPECT_TRUE(shown(*drawer, "transactionDetails"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(TransactionDetailQmlTest, ShowsTheMatchMenuAndTheReceiptActions) {
    StoreTestAccess{store()}.setReconciliationItems(
        {line("OFFICEWORKS 0412", 45.50, TransactionType::expense, sydney(11))});
    const Transaction t = entry("Officeworks", 45.50, TransactionType::expense, "Supplies", sydney(12));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
    auto drawer = load(t.id);
    ASSERT_NE(drawer, nullptr);
    auto* model = drawer->findChild<TransactionDetailModel*>("transactionDetailModel");
    ASSERT_NE(model, nullptr);
    // Gives the drawer's model the fixture's receipt store, so that the attached file is copied
    // into the temporary folder of this test.
    model->setReceiptStore(&receipts);
    model->attachFile(picked("receipt.pdf"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attachingReceipt(); }));
    processEvents();

    EXPECT_TRUE(shown(*drawer, "matchButton"));
    EXPECT_FALSE(shown(*drawer, "unmatchButton"));
    EXPECT_EQ(text(*drawer, "bankStatus"), "Not matched");
    for (const char* button :
         {"previewReceiptButton", "downloadReceiptButton", "replaceReceiptButton", "removeReceiptButton"})
        EXPECT_TRUE(shown(*drawer, button)) << button;
    // Attaching gives way to replacing once there is a receipt, so the two buttons are not on
    // offer together.
    EXPECT_FALSE(shown(*drawer, "attachReceiptButton"));
    auto* matchButton = drawer->findChild<QQuickItem*>("matchButton");
    ASSERT_NE(matchButton, nullptr);
    // Emits the button's signal directly, so no mouse event or position is needed; the handler in
    // the layout opens the menu as it would for a click.
    QMetaObject::invokeMethod(matchButton, "clicked");
    processEvents();
    auto* menu = drawer->findChild<QObject*>("matchMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->property("count").toInt(), 1);
    QQuickItem* item = nullptr;
    // The menu's entries are made from the model's candidates, so the item has to be asked of the
    // menu by its index. It stays null if the call fails, and the assertion below catches that.
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->property("text").toString(), "OFFICEWORKS 0412 · 11 Dec 2025");
    // Choosing the item runs the whole path: from the menu through the model to the books, and
    // back into the status text.
    QMetaObject::invokeMethod(item, "triggered");
    processEvents();
    EXPECT_EQ(text(*drawer, "bankStatus"), "Matched");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
}  // namespace vorstel::testing
