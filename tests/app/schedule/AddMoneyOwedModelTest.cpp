// The "Add Money Owed" sheet's rules: a fresh sheet, the amounts it can save, the sent invoice it
// records and its number, one invoice for a double Save, and refusals that keep what was typed.
#include "app/schedule/ScheduleFixture.h"

#include "controls/QtDate.h"
#include "schedule/AddMoneyOwedModel.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Sheets write invoices to the fixture's store, and the tests read them back with front(), since a
// new invoice goes before the older ones. Extra sheets built from the same services share that
// store.
class AddMoneyOwedModelTest : public ScheduleFixture {
protected:
    AddMoneyOwedModel sheet{services};
};

TEST_F(AddMoneyOwedModelTest, AFreshSheetIsEmptyAndDueInSevenDays) {
    EXPECT_EQ(sheet.clientName(), "");
    EXPECT_EQ(sheet.amount(), "");
    EXPECT_EQ(sheet.note(), "");
    // Seven days as elapsed time: 7 × 86,400 = 604,800 seconds.
    EXPECT_EQ(sheet.due(), clock->now().addingSeconds(604'800));
    EXPECT_EQ(sheet.sign(), "$");
    EXPECT_TRUE(sheet.signFaded());
    EXPECT_EQ(sheet.amountProblem(), "") << "nothing typed, nothing to say";
    EXPECT_FALSE(sheet.canSave());
    EXPECT_FALSE(sheet.saving());
    // save() does its own check, so calling it while canSave() is false adds nothing.
    EXPECT_FALSE(sheet.save());
    EXPECT_TRUE(store().invoices().empty());
}

TEST_F(AddMoneyOwedModelTest, TheAmountDecidesWhetherItCanBeSaved) {
    const QString problem = "Enter an amount from $0.01 to $10,000,000.";
    struct Case {
        const char* typed;
        std::optional<double> saved;
    };
    // Spaces around a number are dropped, so " 12 " gives 12, but a space inside it is refused.
    // 99.999 rounds up to 100, and 0.004 rounds to nothing and falls below one cent. A typed
    // dollar sign is refused; the sheet supplies it through sign().
    for (const Case& c :
         {Case{"1,250.50", 1250.5}, Case{"99.999", 100}, Case{" 12 ", 12}, Case{"10,000,000", 10'000'000},
          Case{"0.004", std::nullopt}, Case{"0", std::nullopt}, Case{"-5", std::nullopt}, Case{"abc", std::nullopt},
          Case{"$12", std::nullopt}, Case{"1 2", std::nullopt}, Case{"10,000,000.01", std::nullopt}}) {
        SCOPED_TRACE(c.typed);
        AddMoneyOwedModel typed(services);
        typed.setClientName("Acme");
        typed.setAmount(c.typed);
        // The sign depends on whether something was typed, not on whether it is a valid amount, so
        // this holds for the refused texts too.
        EXPECT_FALSE(typed.signFaded());
        EXPECT_EQ(typed.canSave(), c.saved.has_value());
        EXPECT_EQ(typed.amountProblem(), c.saved ? QString() : problem);
        // Without this, front() would return the invoice of an earlier accepted case.
        if (!c.saved) continue;
        ASSERT_TRUE(typed.save());
        EXPECT_DOUBLE_EQ(store().invoices().front().total, *c.saved);
    }
}

TEST_F(AddMoneyOwedModelTest, ABlankNameKeepsSaveDisabled) {
    // With a valid amount in place, the name alone decides canSave() in the checks below.
    sheet.setAmount("12");
    sheet.setClientName(" \t ");
    EXPECT_FALSE(sheet.canSave());
    sheet.setClientName(" Acme ");
    EXPECT_TRUE(sheet.canSave());
}

TEST_F(AddMoneyOwedModelTest, SaveRecordsASentInvoiceFirstWithTheNextNumber) {
    // The next number follows from 12 + 1 = 13, padded to four digits. Counting the invoices would
    // give 3, and following the first one would give 8.
    setInvoices({invoice("INV-0007", "Blue Door", 90), invoice("INV-0012", "Cafe Luna", 45)});
    QSignalSpy saved(&sheet, &AddMoneyOwedModel::saved);
    sheet.setClientName("  Acme Studio ");
    sheet.setAmount("1,250.50");
    sheet.setNote("  Website project ");
    ASSERT_TRUE(sheet.save());
    // Runs pending events first, so that a second saved signal arriving late would be counted as
    // well.
    processEvents();

    EXPECT_EQ(saved.count(), 1);
    ASSERT_EQ(store().invoices().size(), 3u);
    const Invoice& made = store().invoices().front();
    EXPECT_EQ(made.number, "INV-0013");
    EXPECT_EQ(made.clientName, "Acme Studio");
    EXPECT_EQ(made.item, "Website project");
    EXPECT_TRUE(made.lineItems.empty());
    EXPECT_DOUBLE_EQ(made.total, 1250.5);
    // Tax counts as included and no rate is set, so the total stays exactly what was typed.
    EXPECT_TRUE(made.isTaxIncluded);
    EXPECT_FALSE(made.taxRate.has_value());
    EXPECT_EQ(made.issueDate, clock->now());
    EXPECT_EQ(made.dueDate, clock->now().addingSeconds(604'800));
    EXPECT_EQ(made.status, InvoiceStatus::sent);
    EXPECT_TRUE(made.journalEntryId.has_value()) << "the store posted it";
    EXPECT_DOUBLE_EQ(made.paidAmount, 0);
    bool customer = false;
    // Saving also records the client as a person, under the trimmed name. One match anywhere in
    // the list is enough.
    for (const Person& person : store().people()) customer |= person.displayName == "Acme Studio";
    EXPECT_TRUE(customer);
}

TEST_F(AddMoneyOwedModelTest, TheFirstInvoiceIsNumberedOneAndANoteOfSpacesSaysNothing) {
    sheet.setClientName("Acme");
    sheet.setAmount("80");
    sheet.setNote("   ");
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(store().invoices().front().number, "INV-0001");
    EXPECT_EQ(store().invoices().front().item, "");
}

TEST_F(AddMoneyOwedModelTest, ASecondSaveWhileSavingAddsNothing) {
    sheet.setClientName("Acme");
    sheet.setAmount("80");
    ASSERT_TRUE(sheet.save());
    // A successful save leaves saving() true, and that is what blocks the second call although the
    // fields are still valid.
    EXPECT_TRUE(sheet.saving());
    EXPECT_FALSE(sheet.canSave());
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(store().invoices().size(), 1u);
}

TEST_F(AddMoneyOwedModelTest, APickedDayKeepsTheTimeTheSheetOpenedWith) {
    // Taken before a day is picked, to check the opening value below: the 13th at 10:00 plus seven
    // days is the 20th at 10:00.
    const Date due = sheet.due();
    // startOfDay passes midnight, as a picker that knows only days would. The sheet takes the day
    // from it and puts its own 10:00 back.
    sheet.setDueDate(toDateTime(calendar().startOfDay(sydney(3, 0, 1, 2026))));
    EXPECT_EQ(sheet.due(), sydney(3, 10, 1, 2026)) << "3 January at 10:00, as the sheet opened";
    EXPECT_EQ(due, sydney(20, 10));
    sheet.setDueDate(toDateTime(sydney(1, 0)));
    EXPECT_EQ(sheet.due(), sydney(1, 10)) << "a day in the past is taken as it is";
}

// Mended: "Add Money Owed" closed although the store refused the invoice.
TEST_F(AddMoneyOwedModelTest, ARefusalKeepsTheSheetOpenWithTheReasonAndEverythingTyped) {
    // An invoice is issued at the clock's current time, here on the 13th, so closing the books
    // through that day makes the store refuse it.
    closeThrough(sydney(13));
    QSignalSpy saved(&sheet, &AddMoneyOwedModel::saved);
    sheet.setClientName("Acme");
    sheet.setAmount("80");
    sheet.setNote("Website");
    EXPECT_FALSE(sheet.save());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(sheet.error(), "That date is in a closed period; nothing was saved.");
    EXPECT_FALSE(sheet.saving());
    EXPECT_EQ(sheet.clientName(), "Acme");
    EXPECT_EQ(sheet.amount(), "80");
    EXPECT_EQ(sheet.note(), "Website");
    EXPECT_TRUE(store().invoices().empty());
    EXPECT_TRUE(sheet.canSave()) << "the person can try again";
    sheet.setNote("Website project");
    EXPECT_EQ(sheet.error(), "") << "an edit clears the old reason";
}

TEST_F(AddMoneyOwedModelTest, ATextOverTenThousandCharactersIsTheStoresRefusal) {
    const QString tooLong(10'001, QChar('a'));
    // Only one text is too long in each round, so each field is shown to cause the refusal by
    // itself.
    for (bool inName : {true, false}) {
        SCOPED_TRACE(inName ? "name" : "note");
        AddMoneyOwedModel typed(services);
        typed.setClientName(inName ? tooLong : QStringLiteral("Acme"));
        typed.setNote(inName ? QString() : tooLong);
        typed.setAmount("80");
        EXPECT_FALSE(typed.save());
        EXPECT_EQ(typed.error(), "A text is longer than 10,000 characters.");
        // Nothing was cut off: 10,001 + 0 characters in the name round, and 4 for "Acme" + 10,001
        // = 10,005 in the note round.
        EXPECT_EQ(typed.clientName().size() + typed.note().size(), tooLong.size() + (inName ? 0 : 4));
    }
    EXPECT_TRUE(store().invoices().empty());
}

}  // namespace
}  // namespace vorstel::testing
