// A receipt or bill read into the new-entry form: the real readers and recognition engine on the
// form's path, the books' country deciding the order of numeric dates, and readings that find too
// little or cannot open the file.
#include "app/AppFixture.h"

#include "controls/QtDate.h"
#include "money/AddTransactionPanelModel.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QUrl>

#include <filesystem>

namespace vorstel::testing {
namespace {

using Panel = AddTransactionPanelModel;

// Builds the path without checking that the file exists, which lets a case below ask for a missing
// PDF on purpose.
QUrl fixture(const char* name) {
    return QUrl::fromLocalFile(
        QString::fromStdString((std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / name).string()));
}

// Each test makes its own panel over the services held here, reads one document into it and
// compares the form's fields.
class ReadReceiptIntoForm : public AppFixture {
protected:
    // The empty id is what makes the panel a new entry; the correction test at the end passes a
    // stored entry's id instead.
    std::unique_ptr<Panel> newEntry(TransactionType type = TransactionType::expense) {
        return std::make_unique<Panel>(services, std::nullopt, type, false);
    }

    // Reads the file into the form and waits (at most a minute) for the reading to end.
    static void read(Panel& panel, const QUrl& file) {
        panel.readDocument(file);
        // The panel must report reading as soon as the call returns. Otherwise the loop below
        // would end at once and the fields would be checked too early.
        EXPECT_TRUE(panel.reading());
        // Events are processed by hand because no other event loop runs in the test body; a plain
        // blocking wait would hold back whatever is queued for this thread.
        QElapsedTimer timer;
        timer.start();
        while (panel.reading() && timer.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(panel.reading()) << "the reading did not end";
    }

    // Changes a copy of the current business and puts it back whole, so its other fields stay as
    // they were.
    void setCountry(const char* country) {
        Business business = store().currentBusiness();
        business.country = country;
        StoreTestAccess{store()}.setCurrentBusiness(business);
    }

    // Month and day are not padded with zeros: 3 March 2024 gives "2024-3-3", not "2024-03-03".
    std::string dayOf(const Panel& panel) const {
        const auto parts = calendar().components(toDate(panel.date()));
        return std::to_string(parts.year) + "-" + std::to_string(parts.month) + "-" + std::to_string(parts.day);
    }

    // Must stay above services, which is built from it: members are initialised in the order of
    // declaration. Both initialisers run in the constructor, so the store and session have to
    // exist before SetUp.
    StoreBridge bridge{store()};
    ScreenServices services{bridge, *session};
};

TEST_F(ReadReceiptIntoForm, TheReceiptPictureFillsTheForm) {
    ASSERT_TRUE(TransactionOperations(store())
                    .addTransaction(entry("Corner Bakery", 8.0, TransactionType::expense, "Meals", sydney(2)))
                    .ok());
    auto panel = newEntry();
    read(*panel, fixture("receipt.png"));
    // An empty note means the reading had nothing to complain of; the failing cases below each
    // expect a sentence here.
    EXPECT_EQ(panel->readNote(), "");
    EXPECT_EQ(panel->title(), "Corner Bakery");
    EXPECT_EQ(panel->amount(), "119.00");
    EXPECT_EQ(panel->category(), "Meals") << "the category of the earlier entry of that name";
    EXPECT_EQ(dayOf(*panel), "2026-2-14");
    EXPECT_EQ(panel->gst(), "Includes GST") << "VAT 19.00 is printed";
    EXPECT_TRUE(panel->valid());
    EXPECT_EQ(store().activeTransactions().size(), 1u) << "reading saves nothing";
}

// Numeric dates are read in the books' order: in United States books "14/02/2026" is no date, so
// the form keeps today.
TEST_F(ReadReceiptIntoForm, UnitedStatesBooksReadTheMonthFirst) {
    setCountry("United States");
    auto panel = newEntry();
    // Taken from the same panel before the reading, so the comparison does not depend on the day
    // the test runs.
    const std::string today = dayOf(*panel);
    read(*panel, fixture("receipt.png"));
    // The amount shows that the reading itself succeeded and only the date, with 14 in the month's
    // place, was left out.
    EXPECT_EQ(panel->amount(), "119.00");
    EXPECT_EQ(dayOf(*panel), today);
}

TEST_F(ReadReceiptIntoForm, ABillPdfIsReadFromItsOwnText) {
    auto panel = newEntry();
    read(*panel, fixture("bill-text.pdf"));
    EXPECT_EQ(panel->title(), "Harbour Timber Co");
    EXPECT_EQ(panel->amount(), "44.00");
    EXPECT_EQ(dayOf(*panel), "2024-3-3");
}

// The category comes from the assistant's learning memory: a merchant's remembered category holds
// even with no entry of that name in the books.
TEST_F(ReadReceiptIntoForm, TheLearntCategoryOfTheMerchantIsSuggested) {
    // This entry puts Materials in the books under another title, so the merchant's name cannot
    // match it.
    ASSERT_TRUE(TransactionOperations(store())
                    .addTransaction(entry("Paint", 30.0, TransactionType::expense, "Materials", sydney(2)))
                    .ok());
    // Learnt without the "Co" that the bill's title carries, so the match has to work on more than
    // identical names.
    session->learningMemory().learnCorrection("Harbour Timber", "Materials", true);
    auto panel = newEntry();
    read(*panel, fixture("bill-text.pdf"));
    EXPECT_EQ(panel->title(), "Harbour Timber Co");
    EXPECT_EQ(panel->category(), "Materials");
}

TEST_F(ReadReceiptIntoForm, ReadingsThatFindTooLittleOrCannotOpenSaySo) {
    TempFolder folder;
    // A valid picture with nothing on it: it opens, but yields no text, unlike the two PDFs that
    // cannot be opened.
    QImage blank(400, 300, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    const auto blankFile = folder.path() / "blank.png";
    ASSERT_TRUE(blank.save(QString::fromStdString(blankFile.string())));

    struct Case {
        QUrl file;
        const char* note;
    };
    const Case cases[] = {
        {fixture("bill-text-locked.pdf"),
         "This PDF is password-protected. Save a copy without the password, and try again."},
        {QUrl::fromLocalFile(QString::fromStdString(blankFile.string())), "Couldn't read enough. Enter manually."},
        {fixture("no-such-file.pdf"), "Couldn't open the PDF."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toString().toStdString());
        // A fresh panel for each case keeps one case's note and amount out of the next.
        auto panel = newEntry();
        panel->setAmount("5");
        read(*panel, c.file);
        EXPECT_EQ(panel->readNote(), c.note);
        EXPECT_EQ(panel->amount(), "5") << "what was typed stays";
    }
}

TEST_F(ReadReceiptIntoForm, ACorrectionOffersNoReading) {
    const Transaction stored = entry("Paper", 4.0, TransactionType::expense, "Office", sydney(2));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(stored).ok());
    Panel panel(services, stored.id, TransactionType::expense, false);
    EXPECT_FALSE(panel.canReadDocument());
    // Called directly because the read helper expects a reading to start; here the panel itself
    // must refuse and leave the stored title alone.
    panel.readDocument(fixture("receipt.png"));
    EXPECT_FALSE(panel.reading());
    EXPECT_EQ(panel.title(), "Paper");
    EXPECT_TRUE(newEntry()->canReadDocument());
}

}  // namespace
}  // namespace vorstel::testing
