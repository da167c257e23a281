// The reminder sheet's rules: the three tones quote what is still owed, copying goes through the
// clipboard service and "Copied" stays through tone changes; a refusing clipboard leaves the
// button as it was; the books do not change.
#include "invoices/InvoiceReminderModel.h"

#include "InvoicesFixture.h"
#include "app/NotingClipboard.h"

namespace vorstel::testing {
namespace {

// Drives InvoiceReminderModel sheets over an invoice issued through the store and reads back the
// tone, text and button label. The clipboard member records what is copied and is lent to the
// shared `services` in SetUp(), before a sheet is built. TearDown() takes it back because this
// class's members are destroyed before the inherited ones, which would leave `services` pointing
// at a dead clipboard.
class InvoiceReminderModelTest : public InvoicesFixture {
protected:
    void SetUp() override { services.setClipboard(&clipboard); }
    void TearDown() override { services.setClipboard(nullptr); }
    NotingClipboard clipboard;
};

TEST_F(InvoiceReminderModelTest, ThreeTonesQuoteWhatIsStillOwed) {
    const Uuid id = issued("INV-0001", 1234.5);
    // Leaves 1234.50 - 234.50 = 1000.00 owing, so a text quoting the invoice total instead of the
    // balance fails in all three tones.
    pay(id, 234.5, sydney(5));
    InvoiceReminderModel sheet(services, idOf(id));
    EXPECT_EQ(sheet.tones(), (QStringList{"Friendly", "Formal", "Urgent"}));
    EXPECT_EQ(sheet.tone(), "Friendly");
    EXPECT_EQ(sheet.text(),
              "Hi Acme! Hope you're having a great week. Just dropping a quick note regarding Invoice #INV-0001 "
              "($1000.00). Let me know if you need any transfer details! Best regards.");
    sheet.setTone("Formal");
    EXPECT_EQ(sheet.text(),
              "Dear Acme,\n\nThis is a courtesy follow-up on Invoice #INV-0001 ($1000.00). Please let us know when "
              "payment has been processed. Thank you for your business.");
    sheet.setTone("Urgent");
    EXPECT_EQ(sheet.text(),
              "URGENT: Invoice #INV-0001 for $1000.00 is due in 2 days. Please process payment today to avoid "
              "service disruptions. Regards.")
        << "due on the 15th, two days from now: not overdue";
    // Tone names match by exact case: "friendly" is not "Friendly", so the call is ignored and the
    // last tone set stays.
    sheet.setTone("friendly");
    EXPECT_EQ(sheet.tone(), "Urgent") << "only the three shown tones";
}

TEST_F(InvoiceReminderModelTest, CopiedStaysWhenTheToneChangesAndCopiesTheTextShown) {
    const Uuid id = issued("INV-0001", 80);
    const std::vector<Invoice> before = store().invoices();
    InvoiceReminderModel sheet(services, idOf(id));
    EXPECT_EQ(sheet.copyLabel(), "Copy Message");
    sheet.copy();
    EXPECT_EQ(sheet.copyLabel(), "Copied");
    sheet.setTone("Urgent");
    EXPECT_EQ(sheet.copyLabel(), "Copied");
    sheet.copy();
    // An ASSERT, since the lines below index both entries. The first holds the friendly text and
    // the second the urgent one, which shows that a copy takes the text of the moment.
    ASSERT_EQ(clipboard.copied.size(), 2);
    EXPECT_TRUE(clipboard.copied[0].startsWith("Hi Acme!"));
    EXPECT_TRUE(clipboard.copied[1].startsWith("URGENT: Invoice #INV-0001 for $80.00"));
    processEvents();
    EXPECT_EQ(store().invoices(), before);
}

TEST_F(InvoiceReminderModelTest, AClipboardThatRefusesLeavesTheButtonAsItWas) {
    clipboard.refuses = true;
    InvoiceReminderModel sheet(services, idOf(issued("INV-0001", 80)));
    sheet.copy();
    EXPECT_FALSE(sheet.copied());
    EXPECT_EQ(sheet.copyLabel(), "Copy Message");
}

}  // namespace
}  // namespace vorstel::testing
