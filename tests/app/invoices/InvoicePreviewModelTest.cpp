// The invoice preview: the profile banner and header from the settings, the tax number of each
// country, the lines and totals, the dates in the locale, and recording a confirmed send (stored
// once; a refusal keeps the preview open and says why; a send the books would refuse never starts).
#include "invoices/InvoicePreviewModel.h"

#include "InvoicesFixture.h"
#include "app/NotingMailComposer.h"

namespace vorstel::testing {
namespace {

// Previews are given invoices directly through show, so the store stays empty until a send is
// confirmed.
class InvoicePreviewModelTest : public InvoicesFixture {
protected:
    InvoicePreviewModelTest() { services.setMailComposer(&composer); }
    ~InvoicePreviewModelTest() override { services.setMailComposer(nullptr); }

    // The defaults split evenly: 110 with 10% included is 100 plus 10 tax. The issue date of 12
    // December 2025 matters to the tests that close the books through that day.
    Invoice invoice(double total = 110, std::optional<double> rate = 0.1, bool included = true) {
        Invoice made =
            laidOut("INV-0001", InvoiceStatus::draft, sydneyDay(2025, 12, 12), sydneyDay(2026, 3, 12), total);
        // A draft that is not in the books has no journal entry.
        made.journalEntryId.reset();
        made.taxRate = rate;
        made.isTaxIncluded = included;
        return made;
    }
    // Tests call show again after changing a setting, so the preview is built from the new value.
    void set(std::string_view key, std::string value) {
        ASSERT_TRUE(session->settings().setText(key, std::move(value)));
    }

    NotingMailComposer composer;
};

TEST_F(InvoicePreviewModelTest, WithoutAProfileTheBannerAsksForOne) {
    InvoicePreviewModel preview;
    preview.show(&services, invoice(), std::nullopt);
    EXPECT_TRUE(preview.missingProfile());
    EXPECT_EQ(preview.businessName(), "MY BUSINESS");
    EXPECT_EQ(preview.logoLetter(), "M");
    EXPECT_TRUE(preview.headerLines().isEmpty());

    // A blank name or the exact placeholder "My Business" counts as no profile. The comparison
    // respects case, so "my business" is taken as a real name.
    for (const auto& [name, missing] : std::vector<std::pair<std::string, bool>>{{"   ", true},
                                                                                 {"My Business", true},
                                                                                 {"my business", false},
                                                                                 {"My Shop", false}}) {
        set("vorstel_biz_name", name);
        preview.show(&services, invoice(), std::nullopt);
        EXPECT_EQ(preview.missingProfile(), missing) << name;
    }
}

TEST_F(InvoicePreviewModelTest, TheTaxNumberFollowsTheCountry) {
    // Each row writes all four settings, blanks included, so no number is left over from the row
    // before. A number that does not fit the country gives no line, such as a VAT number in
    // Australia; Nepal joins PAN and VAT in one line. The United Kingdom prints what the ABN field
    // holds.
    const struct {
        const char* country;
        const char* abn;
        const char* pan;
        const char* vat;
        QStringList lines;
        const char* taxLabel;
        const char* total;
    } cases[] = {
        {"Australia", "12 345 678", "", "", {"ABN 12 345 678"}, "GST", "$110.00"},
        {"Australia", "", "", "456", {}, "GST", "$110.00"},
        {"Nepal", "", "123", "", {"PAN 123"}, "VAT", nullptr},
        {"Nepal", "", "123", "456", {"PAN 123 · VAT 456"}, "VAT", nullptr},
        // A business in pounds: its VAT number under the label every other screen uses, the tax
        // row named VAT and the money in pounds, as on the drawer's document and the PDF.
        {"United Kingdom", "", "", "GB9", {}, "VAT", "£110.00"},
        {"United Kingdom", "GB12", "", "", {"CRN / VAT GB12"}, "VAT", "£110.00"},
        {"United States", "12-3", "", "", {"EIN 12-3"}, "Sales Tax", "$110.00"},
    };
    for (const auto& c : cases) {
        set("vorstel_selected_country", c.country);
        set("vorstel_biz_abn", c.abn);
        set("vorstel_biz_pan", c.pan);
        set("vorstel_biz_vat", c.vat);
        InvoicePreviewModel preview;
        preview.show(&services, invoice(), std::nullopt);
        EXPECT_EQ(preview.headerLines(), c.lines) << c.country << " " << c.abn;
        EXPECT_EQ(preview.taxLabel(), c.taxLabel) << c.country;
        // A null total leaves the amount unchecked, as in the rows for Nepal.
        if (c.total) {
            EXPECT_EQ(preview.totalText(), c.total) << c.country;
        }
    }
}

TEST_F(InvoicePreviewModelTest, TotalsAndLines) {
    InvoicePreviewModel preview;
    // With tax included the total is taken apart: 110 / 1.1 = 100, and the remaining 10 is tax.
    preview.show(&services, invoice(110, 0.1, true), std::nullopt);
    EXPECT_TRUE(preview.showTax());
    EXPECT_EQ(preview.subtotalText(), "$100.00");
    EXPECT_EQ(preview.taxText(), "$10.00");
    EXPECT_EQ(preview.totalText(), "$110.00");
    preview.show(&services, invoice(100, 0.1, false), std::nullopt);
    // Tax that is not included gets no row, and the total stays the invoice's own 100.
    EXPECT_FALSE(preview.showTax());
    EXPECT_EQ(preview.totalText(), "$100.00");

    Invoice lined = invoice(90);
    lined.lineItems = {{Uuid::random(), "Design", 3, 25},
                       {Uuid::random(), "Call", 1.5, 10},
                       {Uuid::random(), "Fee", 1, 0.5}};
    preview.show(&services, lined, std::nullopt);
    const RowListModel& rows = *preview.lineList();
    EXPECT_EQ(rows.value(0, "detail").toString(), "3 × $25.00");
    EXPECT_EQ(rows.value(0, "amount").toString(), "$75.00");
    // The quantity is rounded for display but not for the sum: 1.5 appears as 2, while the amount
    // is 1.5 × 10 = 15. A quantity of 1 needs no detail, so the third row has none.
    EXPECT_EQ(rows.value(1, "detail").toString(), "2 × $10.00");
    EXPECT_EQ(rows.value(1, "amount").toString(), "$15.00");
    EXPECT_TRUE(rows.value(2, "detail").toString().isEmpty());
    // The minus comes after the dollar sign.
    EXPECT_EQ(preview.amountText(-12), "$-12.00");
}

TEST_F(InvoicePreviewModelTest, DatesInTheLocale) {
    // Shares the clock, calendar and settings of the fixture and differs in locale, so the order
    // of day and month must come from the locale. The issue date shortens the month; the due date
    // writes it out.
    ScreenServices american(bridge, *clock, calendar(), "en_US", session->settings(), session->learningMemory());
    Invoice march = invoice();
    march.dueDate = sydneyDay(2025, 3, 12);
    InvoicePreviewModel preview;
    preview.show(&american, march, std::nullopt);
    EXPECT_EQ(preview.issueText(), "Dec 12, 2025");
    EXPECT_EQ(preview.dueText(), "Due March 12, 2025");
}

TEST_F(InvoicePreviewModelTest, AConfirmedSendStoresOneSentInvoice) {
    // The contact brings its own address, so this test needs no override.
    Person acme(Uuid::random(), "Acme", std::nullopt, "acme@example.com", std::nullopt, std::nullopt, {}, std::nullopt,
                std::nullopt, std::nullopt, clock->now(), clock->now());
    InvoicePreviewModel preview;
    int completed = 0;
    QObject::connect(&preview, &InvoicePreviewModel::completed, [&] { ++completed; });
    preview.show(&services, invoice(), acme);
    preview.openSend();
    // Without this wait the e-mail would be held until the PDF is ready, and the checks that
    // follow would come too early.
    ASSERT_TRUE(attachmentSettled(*preview.send()));
    ASSERT_TRUE(preview.sending());
    ASSERT_TRUE(preview.send()->sendEmail());
    processEvents();
    EXPECT_TRUE(store().invoices().empty()) << "an open mail program is no send";
    // "Not yet" goes back without storing anything and leaves the sheet ready to send again.
    preview.send()->notYet();
    EXPECT_TRUE(store().invoices().empty());
    ASSERT_TRUE(preview.send()->sendEmail());
    processEvents();
    preview.send()->markSent();
    processEvents();
    // Two e-mails were opened but one send was confirmed, so one invoice is stored and completed
    // fires once.
    ASSERT_EQ(store().invoices().size(), 1u);
    EXPECT_EQ(store().invoices()[0].status, InvoiceStatus::sent);
    EXPECT_EQ(completed, 1);
}

TEST_F(InvoicePreviewModelTest, ASendTheBooksWouldRefuseNeverStarts) {
    // Closes the books through the invoice's own issue date, so storing it would be refused.
    closeThrough(sydneyDay(2025, 12, 12));
    InvoicePreviewModel preview;
    preview.show(&services, invoice(), std::nullopt);
    EXPECT_FALSE(preview.sendBlock().isEmpty());
    preview.openSend();
    ASSERT_TRUE(attachmentSettled(*preview.send()));
    EXPECT_FALSE(preview.sending());
    // With an address given, the refusal cannot be put down to a missing recipient.
    preview.send()->setEmailOverride("a@b.c");
    EXPECT_FALSE(preview.send()->sendEmail());
    EXPECT_TRUE(composer.messages.empty());
}

TEST_F(InvoicePreviewModelTest, ALateRefusalKeepsThePreviewOpenWithTheReason) {
    InvoicePreviewModel preview;
    int completed = 0;
    QObject::connect(&preview, &InvoicePreviewModel::completed, [&] { ++completed; });
    preview.show(&services, invoice(), std::nullopt);
    preview.openSend();
    ASSERT_TRUE(attachmentSettled(*preview.send()));
    preview.send()->setEmailOverride("a@b.c");
    ASSERT_TRUE(preview.send()->sendEmail());
    processEvents();
    // The order matters: closed before openSend, the send would never start, as in the test above.
    // Closed here, the refusal comes when the send is confirmed.
    closeThrough(sydneyDay(2025, 12, 12));  // closed while the mail program was open
    preview.send()->markSent();
    processEvents();
    EXPECT_TRUE(store().invoices().empty());
    EXPECT_EQ(completed, 0);
    // Only the opening words are compared; the reason from the books follows them.
    EXPECT_TRUE(preview.error().startsWith("The invoice was sent but not saved: ")) << preview.error().toStdString();
}

}  // namespace
}  // namespace vorstel::testing
