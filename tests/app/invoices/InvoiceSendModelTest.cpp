// The send sheet: its texts for an invoice, the recipient from the contact or the typed address,
// plain addresses only, what the composer is handed, a composer that fails, and copying the text.
#include "invoices/InvoiceSendModel.h"

#include "InvoicesFixture.h"
#include "app/NotingClipboard.h"
#include "app/NotingMailComposer.h"
#include "settings/PreferencesPanelModel.h"

namespace vorstel::testing {
namespace {

// Puts InvoiceSendModel between a mail composer and a clipboard that record what they receive and
// can be told to fail, refuse or hold back an answer. A test calls setUp() with an invoice,
// perhaps a person, and the business name, then sends or copies and reads the sheet's state.
// Sending has two stages: sendEmail() starts the helper, and the outcome arrives later through the
// event loop, so tests call processEvents() or answer() before checking it. The services use en_US
// over the session's own settings, which is why dates read month first.
class InvoiceSendModelTest : public InvoicesFixture {
protected:
    InvoiceSendModelTest()
        : american(bridge, *clock, calendar(), "en_US", session->settings(), session->learningMemory()) {
        american.setMailComposer(&composer);
        american.setClipboard(&clipboard);
        // A draft for 110 due on 12 March 2025, well before the fixture's clock. The texts name
        // that date and the draft status is what lets copying ask for confirmation, so changing
        // either breaks several tests below.
        sent = laidOut("INV-0001", InvoiceStatus::draft, sydneyDay(2025, 2, 20), sydneyDay(2025, 3, 12), 110);
    }
    // A person with nothing but a name and perhaps an e-mail. Passing nullopt still gives a
    // person, just one without an address, which is a different case from handing setUp() no
    // person.
    Person withEmail(std::optional<std::string> email) {
        return Person(Uuid::random(), "Acme", std::nullopt, std::move(email), std::nullopt, std::nullopt, {},
                      std::nullopt, std::nullopt, std::nullopt, clock->now(), clock->now());
    }

    ScreenServices american;
    NotingMailComposer composer;
    NotingClipboard clipboard;
    Invoice sent;
};

TEST_F(InvoiceSendModelTest, TheTextsOfAnInvoice) {
    InvoiceSendModel sheet;
    sheet.setUp(&american, sent, std::nullopt, "My Shop");
    EXPECT_EQ(sheet.summary(), "INV-0001 · $110.00");
    EXPECT_EQ(sheet.subject(), "Invoice INV-0001 from My Shop");
    EXPECT_EQ(sheet.messageBody(),
              "Hi Acme — Invoice INV-0001 for $110.00 from My Shop is due Mar 12, 2025. Reply with any questions.");
    EXPECT_EQ(sheet.emailBody(),
              "Hi Acme,\n\nHere is invoice INV-0001 for $110.00, due March 12, 2025.\n\nIf you have "
              "any questions, please don't hesitate to get in touch.\n\nThank you,\nMy Shop");
    // The same sheet is set up again, this time with a PDF path. The test creates no such file:
    // the wording follows from a path having been given.
    sheet.setUp(&american, sent, std::nullopt, "My Shop", "/tmp/INV-0001.pdf");
    EXPECT_TRUE(sheet.emailBody().contains("Please find attached invoice INV-0001")) << "only with a file";
}

// A business in pounds asks its customer for pounds, in the sheet, the e-mail, the text message and
// the copied text alike.
TEST_F(InvoiceSendModelTest, TheTextsAskForTheBooksOwnMoney) {
    // Written before setUp() so the sheet is built on the changed country. The locale stays en_US,
    // so the pound sign has to come from the books' setting and not from the locale.
    ASSERT_TRUE(session->settings().setText("vorstel_selected_country", "United Kingdom"));
    InvoiceSendModel sheet;
    sheet.setUp(&american, sent, std::nullopt, "Fenwick Joinery");
    EXPECT_EQ(sheet.summary(), "INV-0001 · £110.00");
    EXPECT_TRUE(sheet.emailBody().contains("invoice INV-0001 for £110.00, due")) << sheet.emailBody().toStdString();
    EXPECT_TRUE(sheet.messageBody().contains("for £110.00 from")) << sheet.messageBody().toStdString();
    ASSERT_TRUE(sheet.copyText());
    ASSERT_FALSE(clipboard.copied.isEmpty());
    EXPECT_FALSE(clipboard.copied.back().contains(QLatin1Char('$'))) << clipboard.copied.back().toStdString();
}

TEST_F(InvoiceSendModelTest, TheRecipientAndItsSubtitle) {
    // The typed field shows when the stored address is missing or empty. Three typed spaces clear
    // the warning, because something was typed, yet trim to nothing, so the subtitle still says
    // there is no e-mail. A typed address is trimmed for display, while a stored one is shown as
    // it is, spaces included.
    const struct {
        std::optional<std::string> stored;
        const char* typed;
        const char* subtitle;
        bool warning;
        bool field;
    } cases[] = {
        {std::nullopt, "", "No email on file", true, true},    {std::nullopt, "   ", "No email on file", false, true},
        {std::nullopt, " a@b.c ", "a@b.c", false, true},       {std::string(), "", "No email on file", true, true},
        {std::string(" x@y.z "), "", " x@y.z ", false, false},
    };
    for (const auto& c : cases) {
        InvoiceSendModel sheet;
        sheet.setUp(&american, sent, withEmail(c.stored), "My Shop");
        sheet.setEmailOverride(c.typed);
        EXPECT_EQ(sheet.emailSubtitle(), c.subtitle) << c.typed;
        EXPECT_EQ(sheet.emailWarning(), c.warning) << c.typed;
        EXPECT_EQ(sheet.showEmailOverride(), c.field) << c.typed;
    }
}

TEST_F(InvoiceSendModelTest, TheComposerGetsExactlyRecipientSubjectAndBody) {
    InvoiceSendModel sheet;
    sheet.setUp(&american, sent, std::nullopt, "My Shop");
    EXPECT_FALSE(sheet.sendEmail()) << "no address: nothing starts";
    sheet.setEmailOverride(" a@b.c ");
    ASSERT_TRUE(sheet.sendEmail());
    EXPECT_TRUE(sheet.opening());
    EXPECT_FALSE(sheet.awaitingConfirm()) << "not open until the helper says so";
    EXPECT_FALSE(sheet.sendEmail()) << "one at a time";
    // Delivers the helper's answer. Until then the sheet is opening and a second send is turned
    // down; afterwards it waits for the user to confirm.
    processEvents();
    EXPECT_FALSE(sheet.opening());
    // One message, although sendEmail() was called three times: neither the call without an
    // address nor the one made while opening reached the composer.
    ASSERT_EQ(composer.messages.size(), 1u);
    EXPECT_EQ(composer.messages[0].recipient, "a@b.c");
    EXPECT_EQ(composer.messages[0].subject, sheet.subject());
    EXPECT_EQ(composer.messages[0].body, sheet.emailBody());
    EXPECT_TRUE(composer.messages[0].attachment.isEmpty());
    EXPECT_TRUE(sheet.awaitingConfirm());
}

TEST_F(InvoiceSendModelTest, OnlyAPlainAddressReachesTheComposer) {
    // One way of being wrong for each entry: a leading dash that would read as an option among the
    // helper's arguments, a space, two @ signs, no @, nothing after it, nothing before it, and a
    // control character.
    for (const char* typed : {"-oProxy=x@evil", "a b@c.d", "a@b@c", "ab.c", "a@", "@b", "a@b\x01"}) {
        InvoiceSendModel sheet;
        sheet.setUp(&american, sent, std::nullopt, "My Shop");
        sheet.setEmailOverride(typed);
        EXPECT_FALSE(sheet.sendEmail()) << typed;
        EXPECT_EQ(sheet.error(), InvoiceSendModel::kBadAddress) << typed;
    }
    EXPECT_TRUE(composer.messages.empty());
    EXPECT_EQ(MailComposer::helperArguments({"a@b.c", "S", "B", {}}).back(), "a@b.c") << "the recipient comes last";
    // The ampersand has to become %26, or the mail program would take the rest of the subject for
    // another query field. Spaces become %20 and the line break %0A.
    EXPECT_EQ(MailComposer::mailtoUrl({"a@b.c", "Invoice 1 & 2", "Hi,\nyes", {}}).toString(QUrl::FullyEncoded),
              "mailto:a@b.c?subject=Invoice%201%20%26%202&body=Hi%2C%0Ayes");
}

TEST_F(InvoiceSendModelTest, AComposerThatFailsLeavesTheSheetAsItWas) {
    composer.fails = true;
    InvoiceSendModel sheet;
    int sentCount = 0;
    QObject::connect(&sheet, &InvoiceSendModel::sent, [&] { ++sentCount; });
    sheet.setUp(&american, sent, withEmail("acme@example.com"), "My Shop");
    // Here the composer fails at once, so the result is known from the return value and no events
    // need to run.
    EXPECT_FALSE(sheet.sendEmail());
    EXPECT_EQ(sheet.error(), InvoiceSendModel::kNoMailApp);
    EXPECT_FALSE(sheet.awaitingConfirm());
    // markSent() emits `sent` only while the sheet awaits confirmation, so calling it after a
    // failed start does nothing.
    sheet.markSent();
    EXPECT_EQ(sentCount, 0) << "only a confirmed open e-mail counts";
}

// The helper started but no mail program took the message: the sheet does not say the e-mail app
// is open, offers no "Mark as sent", and points to "Copy text".
TEST_F(InvoiceSendModelTest, NoMailProgramOpenedIsSaidAndNothingAsksToMarkItSent) {
    composer.noMailProgram = true;
    InvoiceSendModel sheet;
    int sentCount = 0;
    QObject::connect(&sheet, &InvoiceSendModel::sent, [&] { ++sentCount; });
    sheet.setUp(&american, sent, withEmail("acme@example.com"), "My Shop");
    // Starting succeeds even though no mail program will open; the bad news comes with the later
    // answer. That is why the return value alone cannot be taken to mean that an e-mail is open.
    ASSERT_TRUE(sheet.sendEmail());
    processEvents();
    EXPECT_FALSE(sheet.opening());
    EXPECT_FALSE(sheet.awaitingConfirm());
    EXPECT_EQ(sheet.error(), "No mail program opened. Use \u201cCopy text\u201d below and paste it into an email.");
    sheet.markSent();
    EXPECT_EQ(sentCount, 0);

    // An answer for a sheet that moved on to another invoice changes nothing.
    composer.noMailProgram = false;
    composer.held = true;
    // The earlier failure does not block another try. `held` keeps this answer back, so the sheet
    // can be given another invoice while the send is still pending.
    ASSERT_TRUE(sheet.sendEmail());
    // A copy that differs from `sent` in its id alone. The late answer is a success, so a sheet
    // that accepted it would ask to mark the wrong invoice as sent.
    Invoice other = sent;
    other.id = Uuid::random();
    sheet.setUp(&american, other, withEmail("acme@example.com"), "My Shop");
    composer.answer(true);
    EXPECT_FALSE(sheet.awaitingConfirm());
}

// The copied text carries what the e-mail would: number, amount, due date and how to pay.
TEST_F(InvoiceSendModelTest, CopyTextCarriesTheEmailWithThePaymentDetails) {
    // The outer spaces are trimmed and the double space inside is kept, as the expected text below
    // shows.
    session->settings().setText(PreferencesPanelModel::kBankKey, " BSB 062-000  Account 1234 5678 ");
    InvoiceSendModel sheet;
    sheet.setUp(&american, sent, std::nullopt, "My Shop");
    EXPECT_TRUE(sheet.copyText());
    EXPECT_EQ(clipboard.copied,
              QStringList{"Invoice INV-0001 from My Shop\n\nHi Acme,\n\nHere is invoice INV-0001 for $110.00, due "
                          "March 12, 2025.\n\nPayment details:\nBSB 062-000  Account 1234 5678\n\nIf you have any "
                          "questions, please don't hesitate to get in touch.\n\nThank you,\nMy Shop"});
    // Skips the subject and the blank line after it: 29 characters plus 2 line breaks, so the body
    // starts at position 31.
    EXPECT_EQ(sheet.emailBody(), clipboard.copied[0].mid(sheet.subject().size() + 2)) << "the e-mail says the same";
}

TEST_F(InvoiceSendModelTest, CopyTextCopiesAndSendsNothing) {
    InvoiceSendModel sheet;
    int sentCount = 0;
    QObject::connect(&sheet, &InvoiceSendModel::sent, [&] { ++sentCount; });
    sheet.setUp(&american, sent, std::nullopt, "My Shop");
    EXPECT_TRUE(sheet.copyText());
    // With no bank details set in this test, the body has no payment section, and the copied text
    // is the subject, a blank line and the e-mail body.
    EXPECT_EQ(clipboard.copied, QStringList{sheet.subject() + "\n\n" + sheet.emailBody()});
    EXPECT_EQ(sentCount, 0);
    clipboard.refuses = true;
    EXPECT_FALSE(sheet.copyText());
}

// Without a mail program the copied text is the way an invoice goes out: the sheet then asks whether
// it went, so the draft is recorded as sent rather than lost when the sheet closes. A refused copy,
// an invoice already sent and a send the books would refuse ask nothing.
TEST_F(InvoiceSendModelTest, CopyingADraftsTextAsksToMarkItSent) {
    composer.noMailProgram = true;
    InvoiceSendModel sheet;
    int sentCount = 0;
    QObject::connect(&sheet, &InvoiceSendModel::sent, [&] { ++sentCount; });
    sheet.setUp(&american, sent, withEmail("acme@example.com"), "My Shop");
    ASSERT_TRUE(sheet.sendEmail());
    processEvents();
    ASSERT_FALSE(sheet.error().isEmpty());

    clipboard.refuses = true;
    // A refused copy leaves nothing to paste, so it must not lead to the question whether the
    // invoice went out.
    EXPECT_FALSE(sheet.copyText());
    EXPECT_FALSE(sheet.awaitingConfirm());
    clipboard.refuses = false;

    ASSERT_TRUE(sheet.copyText());
    EXPECT_TRUE(sheet.awaitingConfirm());
    EXPECT_TRUE(sheet.error().isEmpty()) << "the way out was found";
    EXPECT_EQ(sheet.confirmText(),
              "The invoice's text is copied. Paste it into your message, send it, then confirm here.");
    // Answering "not yet" emits nothing and does not use up the question: copying again brings it
    // back, and markSent() then counts once.
    sheet.notYet();
    EXPECT_EQ(sentCount, 0);
    ASSERT_TRUE(sheet.copyText());
    sheet.markSent();
    EXPECT_EQ(sentCount, 1);

    // The same invoice with the status changed, so the status is what keeps the question away.
    // Copying itself still works.
    Invoice already = sent;
    already.status = InvoiceStatus::sent;
    sheet.setUp(&american, already, withEmail("acme@example.com"), "My Shop");
    ASSERT_TRUE(sheet.copyText());
    EXPECT_FALSE(sheet.awaitingConfirm()) << "an invoice already out is not sent again";

    sheet.setUp(&american, sent, withEmail("acme@example.com"), "My Shop");
    // Set after setUp() has put the draft back. Without the block this copy would ask, as it did
    // above, so the missing question is due to the block alone.
    sheet.setBlocked("The books are read-only.");
    ASSERT_TRUE(sheet.copyText());
    EXPECT_FALSE(sheet.awaitingConfirm()) << "the books would refuse it";
}

}  // namespace
}  // namespace vorstel::testing
