// The invoice's PDF as the send sheet's file: a safe name inside the books' cache folder whatever
// the invoice number holds, a failed write that leaves the e-mail without a file, what the PDF is
// told about the business, and the e-mail that carries the file from the sheet and the drawer.
#include "invoices/InvoicePdfFile.h"

#include "InvoicesFixture.h"
#include "app/NotingMailComposer.h"
#include "invoices/InvoiceDetailModel.h"
#include "platform/AtomicFile.h"
#include "settings/PreferencesPanelModel.h"

#include <fstream>

namespace vorstel::testing {
namespace {

// The composer collects messages in place of a mail program, and PDFs go to a temporary folder,
// except in the drawer's test, which uses the cache folder.
class InvoicePdfFileTest : public InvoicesFixture {
protected:
    InvoicePdfFileTest() { services.setMailComposer(&composer); }
    // The services belong to the base class and outlive the composer, so their pointer to it is
    // cleared before the members are destroyed.
    ~InvoicePdfFileTest() override { services.setMailComposer(nullptr); }

    // Returns fewer bytes for a shorter file and an empty string for one that cannot be opened, so
    // a missing PDF fails the comparison and does not crash.
    static std::string firstBytes(const QString& path, std::size_t count) {
        std::ifstream in(path.toStdString(), std::ios::binary);
        std::string bytes(count, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
    }

    NotingMailComposer composer;
    TempFolder folder{"vorstel-invoice-pdfs"};
};

TEST_F(InvoicePdfFileTest, AnyInvoiceNumberGivesAFileInsideTheFolder) {
    struct Case {
        std::string number;
        std::string name;
    };
    // Leading dots go and separators or control characters become underscores: "../x" loses its
    // dots, leaving "/x", then "_x". Dots further in stay, as in "_.._win", where they no longer
    // climb out of the folder. If nothing is left the name is plain "Invoice.pdf", and letters
    // beyond ASCII are kept.
    const std::vector<Case> cases{
        {"INV-0001", "Invoice INV-0001.pdf"},
        {"../x", "Invoice _x.pdf"},
        {"/etc/passwd", "Invoice _etc_passwd.pdf"},
        {".hidden", "Invoice hidden.pdf"},
        {"..\\..\\win", "Invoice _.._win.pdf"},
        {"a\nb\tc", "Invoice a_b_c.pdf"},
        {"", "Invoice.pdf"},
        {"...", "Invoice.pdf"},
        {"Café № 7", "Invoice Café № 7.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(InvoicePdfFile::fileName(c.number), c.name);
        // The content holds the number because the empty number and "..." share one file name: the
        // second write must replace the first, and reading it back shows that it did.
        const auto written = InvoicePdfFile::write(folder.path(), c.number, "%PDF-1.4 " + c.number);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->parent_path(), folder.path());
        EXPECT_EQ(readFile(*written).value(), "%PDF-1.4 " + c.number);
    }
    // A number too long for a file name is shortened between characters.
    const std::string name = InvoicePdfFile::fileName(std::string(300, 'e') + "é");
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(QString::fromStdString(name).toUtf8() == QByteArray::fromStdString(name));
    ASSERT_TRUE(InvoicePdfFile::write(folder.path(), std::string(300, 'e'), "x"));
}

TEST_F(InvoicePdfFileTest, AFolderThatCannotBeWrittenGivesNoFileAndTheEmailGoesWithout) {
    // An ordinary file stands where the folder should be, so writing fails whatever rights the
    // tests run with.
    const std::filesystem::path blocker = folder.path() / "not-a-folder";
    ASSERT_TRUE(writeFileAtomically(blocker, "a file where the folder should be").ok());
    EXPECT_FALSE(InvoicePdfFile::write(blocker, "INV-1", "%PDF"));

    const Invoice invoice = laidOut("INV-1", InvoiceStatus::sent, sydney(1), sydney(28));
    InvoiceSendModel sheet;
    sheet.setUp(&services, invoice, std::nullopt, "My Shop");
    sheet.attachPdf(InvoicePdfFile::details(services), blocker / "pdfs");
    // A failed write also counts as settled: the sheet stops preparing and has no attachment.
    ASSERT_TRUE(attachmentSettled(sheet));
    EXPECT_TRUE(sheet.attachment().isEmpty());
    // The sheet was set up without a contact, so the address has to be given here.
    sheet.setEmailOverride("acme@example.com");
    ASSERT_TRUE(sheet.sendEmail());
    processEvents();
    ASSERT_EQ(composer.messages.size(), 1u);
    EXPECT_TRUE(composer.messages[0].attachment.isEmpty());
    // The wording follows the attachment: "Here is invoice" without a file, "Please find attached"
    // with one.
    EXPECT_TRUE(composer.messages[0].body.contains("Here is invoice INV-1"));
}

TEST_F(InvoicePdfFileTest, TheDetailsComeFromTheBooksWithTheDrawersTitle) {
    Business business = store().currentBusiness();
    business.name = "Smith & Co";
    business.tradingName = "Smith Plumbing";
    business.country = "Australia";
    business.abn = "12 345 678 901";
    business.email = "accounts@smith.example";
    business.phone = "03 6200 0000";
    business.address = "12 Wharf Street";
    StoreTestAccess{store()}.setCurrentBusiness(business);
    // The spaces around the bank details are there to be trimmed, as the expected value below
    // shows.
    ASSERT_TRUE(session->settings().setText(PreferencesPanelModel::kBankKey, "  BSB 062-000  "));

    InvoicePdfDetails d = InvoicePdfFile::details(services);
    EXPECT_EQ(d.businessName, "Smith & Co");
    EXPECT_EQ(d.tradingName, "Smith Plumbing");
    EXPECT_EQ(d.address, "12 Wharf Street");
    EXPECT_EQ(d.email, "accounts@smith.example");
    EXPECT_EQ(d.phone, "03 6200 0000");
    EXPECT_EQ(d.taxIdentifier, "ABN 12 345 678 901");
    EXPECT_EQ(d.title, "Tax Invoice");
    EXPECT_EQ(d.taxLabel, "GST");
    EXPECT_EQ(d.bankDetails, "BSB 062-000");
    // Compared with the store's own sign, so the PDF and the screens cannot differ.
    EXPECT_EQ(d.moneySign, store().moneySign());

    // Not registered for GST: the document is no tax invoice, in the drawer as in the PDF.
    ASSERT_TRUE(session->settings().setBool(AccountingStore::kGstRegisteredKey, false));
    // Lets the changed setting take effect before the details are read again.
    processEvents();
    EXPECT_EQ(InvoicePdfFile::details(services).title, "Invoice");
}

// A VAT-registered business in pounds: the PDF names its VAT and its number in the words of the
// drawer's document, and writes pounds.
TEST_F(InvoicePdfFileTest, AUkBusinessesPdfSaysVatAndPounds) {
    Business business = store().currentBusiness();
    business.country = "United Kingdom";
    // The VAT number sits in the same field as an ABN; the country decides the label printed
    // before it.
    business.abn = "GB123456789";
    StoreTestAccess{store()}.setCurrentBusiness(business);
    ASSERT_TRUE(session->settings().setText("vorstel_selected_country", "United Kingdom"));
    const InvoicePdfDetails d = InvoicePdfFile::details(services);
    EXPECT_EQ(d.title, "Tax Invoice");
    EXPECT_EQ(d.taxLabel, "VAT");
    EXPECT_EQ(d.taxIdentifier, "CRN / VAT GB123456789");
    EXPECT_EQ(d.moneySign, "£");
}

TEST_F(InvoicePdfFileTest, EmailPressedWhileThePdfIsMadeOpensTheMailProgramWithIt) {
    const Invoice invoice = laidOut("INV-7", InvoiceStatus::sent, sydney(1), sydney(28), 220);
    InvoiceSendModel sheet;
    sheet.setUp(&services, invoice, std::nullopt, "My Shop");
    sheet.attachPdf(InvoicePdfFile::details(services), folder.path());
    // Checked at once after attachPdf, so that the press on e-mail below surely falls while the
    // file is still being made.
    EXPECT_TRUE(sheet.preparingAttachment());
    sheet.setEmailOverride("acme@example.com");
    ASSERT_TRUE(sheet.sendEmail());
    // The press is accepted but held: the sheet says it is opening, and the message goes out when
    // the PDF is ready.
    EXPECT_TRUE(sheet.opening());
    ASSERT_TRUE(attachmentSettled(sheet));
    processEvents();
    // Exactly one message: the early press is neither lost nor repeated when the file arrives.
    ASSERT_EQ(composer.messages.size(), 1u);
    const QString attached = composer.messages[0].attachment;
    EXPECT_EQ(attached.toStdString(), (folder.path() / "Invoice INV-7.pdf").string());
    EXPECT_EQ(firstBytes(attached, 5), "%PDF-");
    EXPECT_TRUE(composer.messages[0].body.contains("Please find attached invoice INV-7"));
    EXPECT_TRUE(sheet.awaitingConfirm());

    // Set up again for the same invoice the file stays; another invoice drops it.
    sheet.setUp(&services, invoice, std::nullopt, "My Shop");
    EXPECT_EQ(sheet.attachment(), attached);
    // Dropping the file keeps the PDF of INV-7 from going out with INV-8.
    sheet.setUp(&services, laidOut("INV-8", InvoiceStatus::sent, sydney(1), sydney(28)), std::nullopt, "My Shop");
    EXPECT_TRUE(sheet.attachment().isEmpty());
}

TEST_F(InvoicePdfFileTest, TheDrawersSendAttachesTheInvoiceFromTheBooksCacheFolder) {
    const Invoice invoice = laidOut("INV-9", InvoiceStatus::sent, sydney(1), sydney(28), 330);
    layOut({invoice});
    InvoiceDetailModel detail(services, nullptr, idOf(invoice));
    // Opening the send sheet is enough to start the PDF; nothing here calls attachPdf.
    detail.setSheet("send");
    ASSERT_TRUE(attachmentSettled(*detail.send()));
    // The business id is part of the path, so two businesses that both have an INV-9 do not share
    // a file.
    const std::filesystem::path expected =
        cache.path() / "vorstel" / "invoices" / store().currentBusiness().id.text() / "Invoice INV-9.pdf";
    EXPECT_EQ(detail.send()->attachment().toStdString(), expected.string());
    EXPECT_EQ(firstBytes(detail.send()->attachment(), 5), "%PDF-");
    detail.send()->setEmailOverride("acme@example.com");
    ASSERT_TRUE(detail.send()->sendEmail());
    processEvents();
    ASSERT_EQ(composer.messages.size(), 1u);
    EXPECT_EQ(composer.messages[0].attachment.toStdString(), expected.string());
}

}  // namespace
}  // namespace vorstel::testing
