// The invoice document's texts: the fallback line, line amounts, the totals of tax-included and
// tax-added invoices, the labels of the book's tax system, the notes rule, and a missing invoice.
#include "invoices/InvoiceDocumentModel.h"

#include "InvoicesFixture.h"
#include "store/contacts/ContactOperations.h"

#include <QBuffer>
#include <QImage>

namespace vorstel::testing {
namespace {

// Checks the document's formatted texts by laying invoices out in the store, building the model on
// an id and comparing strings. The helpers make one standard invoice and flatten the model's lines
// and totals into lists, so a single comparison covers a whole row. The model stays tied to the
// store: it follows a changed invoice, a new id and a removal. It can also be handed an invoice
// that was never stored, which is how a preview of unsaved work can be drawn.
class InvoiceDocumentModelTest : public InvoicesFixture {
protected:
    // The fixed dates, 12 and 26 March 2026, are the ones the issue and due lines are checked
    // against. By default the invoice has no tax rate and no line items.
    Invoice invoice(double total, std::optional<double> rate = std::nullopt, bool included = true) {
        Invoice made = laidOut("INV-0007", InvoiceStatus::sent, sydneyDay(2026, 3, 12), sydneyDay(2026, 3, 26), total);
        made.taxRate = rate;
        made.isTaxIncluded = included;
        return made;
    }
    static std::vector<QStringList> lines(const InvoiceDocumentModel& document) {
        std::vector<QStringList> out;
        for (const auto& line : document.lineTexts())
            out.push_back({line.description, line.quantity, line.unitPrice, line.amount});
        return out;
    }
    // The order is subtotal, tax label, tax amount, total, and the expected texts in the totals
    // test must keep to it.
    static QStringList totals(const InvoiceDocumentModel& document) {
        return {document.subtotal(), document.taxLabel(), document.taxAmount(), document.total()};
    }
};

TEST_F(InvoiceDocumentModelTest, AnInvoiceWithoutLinesShowsItsItemOnce) {
    const Invoice consulting = invoice(250);
    layOut({consulting});
    InvoiceDocumentModel document(services, idOf(consulting));
    ASSERT_TRUE(document.found());
    // The fallback line takes the invoice's item as its description, 1 as the quantity and the
    // whole total as its price.
    EXPECT_EQ(lines(document), (std::vector<QStringList>{{"Consulting", "1", "$250", "$250"}}));
    EXPECT_EQ(document.number(), "INV-0007");
    EXPECT_EQ(document.clientName(), "Acme");
    EXPECT_EQ(document.issueLine(), "Issue date  12 Mar 2026");
    EXPECT_EQ(document.dueLine(), "Due date  26 Mar 2026");
    EXPECT_TRUE(store().invoices().front().lineItems.empty()) << "the stored invoice is left alone";
}

TEST_F(InvoiceDocumentModelTest, TotalsComeFromTheInvoiceAndItsRate) {
    const struct {
        double total;
        // No rate and a rate of zero differ: the first gives a bare "GST", the second "GST (0%)".
        // With tax included the subtotal is the total divided by one plus the rate, so 100 at 10%
        // gives 100 / 1.1 = 90.91 and leaves 9.09 as tax.
        std::optional<double> rate;
        bool included;
        QStringList texts;
    } cases[] = {
        {110, 0.1, true, {"$100", "GST (10%)", "$10", "$110"}},
        {100, 0.1, true, {"$90.91", "GST (10%)", "$9.09", "$100"}},
        {100, 0.1, false, {"$100", "GST (10%)", "$10", "$100"}},
        {100, std::nullopt, true, {"$100", "GST", "$0", "$100"}},
        {100, 0.0, true, {"$100", "GST (0%)", "$0", "$100"}},
    };
    for (const auto& c : cases) {
        const Invoice made = invoice(c.total, c.rate, c.included);
        layOut({made});
        InvoiceDocumentModel document(services, idOf(made));
        EXPECT_EQ(totals(document), c.texts) << c.total;
    }
}

TEST_F(InvoiceDocumentModelTest, LineAmountsAreQuantityTimesPriceInCents) {
    Invoice made = invoice(2500.38);
    // The amount is rounded after multiplying: 3 x 0.125 = 0.375 shows as $0.38, whereas the
    // rounded price of $0.13 would have given $0.39.
    made.lineItems = {InvoiceLineItem{Uuid::random(), "Bolts", 3, 0.125},
                      InvoiceLineItem{Uuid::random(), "Hours", 2.5, 1000}};
    layOut({made});
    InvoiceDocumentModel document(services, idOf(made));
    EXPECT_EQ(lines(document),
              (std::vector<QStringList>{{"Bolts", "3", "$0.13", "$0.38"}, {"Hours", "2.5", "$1,000", "$2,500"}}));
}

TEST_F(InvoiceDocumentModelTest, LabelsFollowTheBooksTaxSystem) {
    Business business = store().currentBusiness();
    business.name = "Bright Ltd";
    business.abn = "12 345";
    business.address = "1 High St";
    StoreTestAccess{store()}.setCurrentBusiness(business);
    // The 20% comes from the invoice, so it stays the same in each country below while the word in
    // front of it changes.
    const Invoice made = invoice(120, 0.2);
    layOut({made});
    const struct {
        const char* country;
        const char* title;
        const char* identifier;
        const char* tax;
    } cases[] = {
        {"Australia", "Tax Invoice", "ABN 12 345", "GST (20%)"},
        {"United Kingdom", "Tax Invoice", "CRN / VAT 12 345", "VAT (20%)"},
        {"United States", "Invoice", "EIN 12 345", "Sales Tax (20%)"},
    };
    for (const auto& c : cases) {
        setCountry(c.country);
        InvoiceDocumentModel document(services, idOf(made));
        EXPECT_EQ(document.title(), c.title) << c.country;
        EXPECT_EQ(document.businessLines(), (QStringList{c.identifier, "1 High St"})) << c.country;
        EXPECT_EQ(document.taxLabel(), c.tax) << c.country;
        EXPECT_EQ(document.businessName(), "Bright Ltd");
        EXPECT_EQ(document.logoLetter(), "B");
    }
    // A state and local rate shows as it stands, not rounded to a whole per cent.
    const Invoice austin = invoice(108.25, 0.0825);
    layOut({made, austin});
    EXPECT_EQ(InvoiceDocumentModel(services, idOf(austin)).taxLabel(), "Sales Tax (8.25%)");
}

// The quick new-invoice form writes the recipient's email into the notes, and on the printed
// document that would pass for a message to the customer. The rule compares the notes with the
// email of the stored customer, so it needs clientPersonId to find one.
TEST_F(InvoiceDocumentModelTest, NotesEqualToTheCustomersEmailAreLeftOff) {
    Person customer = contact("Acme");
    customer.email = "pay@acme.test";
    customer.address = "2 Low Rd";
    ASSERT_TRUE(ContactOperations(store()).updatePerson(customer).ok());
    Invoice billed = invoice(100);
    billed.clientPersonId = customer.id;
    billed.notes = "pay@acme.test";
    Invoice oneOff = invoice(100);
    oneOff.notes = "pay@acme.test";
    Invoice other = billed;
    // The copy carries the first invoice's id, and the document looks invoices up by id, so it
    // needs one of its own.
    other.id = Uuid::random();
    other.notes = "Thanks!";
    layOut({billed, oneOff, other});

    InvoiceDocumentModel document(services, idOf(billed));
    EXPECT_EQ(document.notes(), "");
    EXPECT_EQ(document.clientAddress(), "2 Low Rd");
    document.setInvoiceId(idOf(oneOff));
    EXPECT_EQ(document.notes(), "pay@acme.test") << "no stored customer: the notes show";
    EXPECT_EQ(document.clientAddress(), "");
    document.setInvoiceId(idOf(other));
    EXPECT_EQ(document.notes(), "Thanks!");
}

TEST_F(InvoiceDocumentModelTest, FollowsTheBooksAndEmptiesWhenTheInvoiceGoes) {
    Invoice made = invoice(100);
    layOut({made});
    InvoiceDocumentModel document(services, idOf(made));
    // This changes only the local copy; the document sees the new total once layOut puts the copy
    // in the store under the same id.
    made.total = 300;
    layOut({made});
    EXPECT_EQ(document.total(), "$300");
    layOut({});
    EXPECT_FALSE(document.found());
    EXPECT_EQ(document.total(), "");
    EXPECT_EQ(document.lineList()->count(), 0);
}

TEST_F(InvoiceDocumentModelTest, TheLogoIsAStoredPictureOrNone) {
    const Invoice made = invoice(100);
    layOut({made});
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer needs no open call, since QImage::save opens a closed device for writing itself.
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    // Decoding from base64 is not enough to count as a logo: "plain words" decodes without trouble
    // but is no picture, so the source stays empty.
    const struct {
        std::string stored;
        bool shown;
    } cases[] = {
        {png.toBase64().toStdString(), true},
        {"", false},
        {"not base64 at all!", false},
        {QByteArray("plain words").toBase64().toStdString(), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(session->settings().setText(InvoiceDocumentModel::kLogoKey, c.stored));
        InvoiceDocumentModel document(services, idOf(made));
        EXPECT_EQ(!document.logoSource().isEmpty(), c.shown) << c.stored;
        if (c.shown) {
            EXPECT_TRUE(document.logoSource().startsWith("data:image;base64,"));
        }
    }
}

TEST_F(InvoiceDocumentModelTest, ShowsAnInvoiceGivenAsAValue) {
    InvoiceDocumentModel document(services, QString());
    Invoice draft = invoice(55);
    draft.item = "Being written";
    // Nothing is laid out in the store here, so found() has to be true on the strength of the
    // given invoice alone.
    document.show(draft);
    EXPECT_TRUE(document.found());
    EXPECT_EQ(lines(document), (std::vector<QStringList>{{"Being written", "1", "$55", "$55"}}));
}

}  // namespace
}  // namespace vorstel::testing
