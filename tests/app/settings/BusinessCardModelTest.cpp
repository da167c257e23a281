// The business card sheet: its face, the copied lines, the 2-second confirmation, the QR picture
// made once at 500 pixels, a card too long for a QR code, and saving the contact card.
#include "settings/BusinessCardModel.h"

#include "app/NotingClipboard.h"
#include "app/books/BooksFixture.h"
#include "support/TempFolder.h"

#include <QImage>
#include <QTest>

#include <fstream>
#include <iterator>

namespace vorstel::testing {
namespace {

// Exercises the card model without a window, using a clipboard that records what is copied and a
// file chooser answered from code. Tests hand a card to setCard, then read the derived texts, rows
// and QR source back from the model. Copying and saving go out through the shared services, so the
// fixture's clipboard has to be installed before the model is used and withdrawn before it is
// destroyed.
class BusinessCardModelTest : public BooksFixture {
protected:
    BusinessCardModelTest() {
        services.setClipboard(&clipboard);
        card.setServices(&services);
    }
    // Members of this class are destroyed before the base fixture, so services would otherwise be
    // left pointing at a clipboard that no longer exists.
    ~BusinessCardModelTest() override { services.setClipboard(nullptr); }

    // The e-mail is present but empty while the business name is not set at all, which lets the
    // tests tell the two cases apart.
    static BusinessCardData mira() {
        BusinessCardData data;
        data.name = "Mira Dijk";
        data.phone = "0400 000 000";
        data.email = "";
        data.website = "dijk.example";
        data.taxIdentifier = "51 824 753 556";
        return data;
    }

    NotingClipboard clipboard;
    BusinessCardModel card;
};

TEST_F(BusinessCardModelTest, TheFace) {
    card.setCard(mira());
    EXPECT_EQ(card.modes(), QStringList({"Card", "Scan QR"}));
    EXPECT_EQ(card.mode(), "Card");
    EXPECT_EQ(card.header(), "MIRA DIJK");  // no business name: the name
    EXPECT_EQ(card.name(), "Mira Dijk");
    EXPECT_EQ(card.taxLine(), "ABN / ID: 51 824 753 556");
    QStringList rows;
    for (const QVariant& row : card.contactRows()) rows << row.toMap().value("text").toString();
    EXPECT_EQ(rows, QStringList({"0400 000 000", "dijk.example"}));  // the empty e-mail is left out

    BusinessCardData named = mira();
    named.businessName = "";
    card.setCard(named);
    EXPECT_EQ(card.header(), "");  // present, even empty, the business name is the header
    card.setMode("Scan QR");
    EXPECT_EQ(card.mode(), "Scan QR");
    // An unknown mode is ignored. Starting from "Scan QR" also shows that it does not fall back to
    // "Card".
    card.setMode("Elsewhere");
    EXPECT_EQ(card.mode(), "Scan QR");
}

TEST_F(BusinessCardModelTest, CopiesTheLinesAndConfirmsForTwoSeconds) {
    // The empty e-mail gives no "Email:" line, and the tax identifier is not part of the copied
    // text.
    EXPECT_EQ(BusinessCardModel::copyText(mira()), "Mira Dijk\nPhone: 0400 000 000\nWeb: dijk.example");
    BusinessCardData full = mira();
    full.businessName = "Dijk & Co";
    full.email = "mira@dijk.example";
    EXPECT_EQ(BusinessCardModel::copyText(full),
              "Mira Dijk\nDijk & Co\nPhone: 0400 000 000\nEmail: mira@dijk.example\nWeb: dijk.example");
    BusinessCardData nameless;
    EXPECT_EQ(BusinessCardModel::copyText(nameless), "");

    card.setCard(mira());
    EXPECT_EQ(card.copyTitle(), "Copy Contact Info");
    card.copy();
    ASSERT_EQ(clipboard.copied.size(), 1);
    EXPECT_EQ(clipboard.copied[0], "Mira Dijk\nPhone: 0400 000 000\nWeb: dijk.example");
    EXPECT_EQ(card.copyTitle(), "Copied to Clipboard");
    QTest::qWait(1500);
    card.copy();  // a second copy keeps the confirmation for its own 2 seconds
    // Now about 2500 ms after the first copy, whose confirmation alone would have ended at 2000.
    // The second copy came at 1500, so its own ends near 3500, within the wait below.
    QTest::qWait(1000);
    EXPECT_TRUE(card.copied());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !card.copied(); }, 2000));
    EXPECT_EQ(card.copyTitle(), "Copy Contact Info");
}

TEST_F(BusinessCardModelTest, TheQRPictureIsMadeAt500Pixels) {
    card.setCard(mira());
    ASSERT_TRUE(card.qrSource().startsWith("data:image/png;base64,"));
    EXPECT_EQ(card.qrProblem(), "");
    // The prefix checked above is 22 characters long, so mid(22) leaves just the base64 text.
    const QByteArray png = QByteArray::fromBase64(card.qrSource().mid(22).toLatin1());
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_EQ(image.size(), QSize(500, 500));
}

TEST_F(BusinessCardModelTest, ACardTooLongForAQRCodeSaysSo) {
    BusinessCardData long_ = mira();
    // A QR code holds at most 2953 bytes in byte mode, and lower-case letters cannot use the
    // denser alphanumeric mode, so 4000 of them cannot fit.
    long_.address = std::string(4000, 'x');
    card.setCard(long_);
    EXPECT_EQ(card.qrSource(), "");
    EXPECT_EQ(card.qrProblem(), "Too much for a QR code");
}

TEST_F(BusinessCardModelTest, SavesTheContactCardWhereChosen) {
    TempFolder temp;
    card.setCard(mira());
    card.saveContactCard();
    FileChooser& files = services.files();
    ASSERT_TRUE(files.asking());
    EXPECT_EQ(files.mode(), FileChooser::SaveFile);
    EXPECT_EQ(files.suggestedName(), "Mira_Dijk.vcf");
    const auto target = temp.path() / "Mira_Dijk.vcf";
    files.answer(QUrl::fromLocalFile(QString::fromStdString(target.string())));
    // Read straight after answer(), so the file has to be written before that call returns. A
    // missing file would read as an empty string and fail the comparison.
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), BusinessCardService::generateVCard(mira()));
    EXPECT_EQ(card.saveProblem(), "");

    card.saveContactCard();
    // The "gone" folder is never created, so the file cannot be opened for writing. The problem
    // text was empty after the first save, so what is checked next comes from this attempt.
    files.answer(QUrl::fromLocalFile(QString::fromStdString((temp.path() / "gone" / "x.vcf").string())));
    EXPECT_TRUE(card.saveProblem().startsWith("Couldn't save the contact card: ")) << card.saveProblem().toStdString();
    EXPECT_TRUE(card.saveProblem().contains("x.vcf")) << "says where and why: " << card.saveProblem().toStdString();
}

}  // namespace
}  // namespace vorstel::testing
