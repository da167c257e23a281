// Reading an attached file back into the bill form, with a reader that answers when the test says:
// the notes from the start of a reading to its end, what a suggestion fills and what it leaves,
// and readings made stale by a later file or by the form's end.
#include "bills/BillFormModel.h"
#include "bills/BillTexts.h"
#include "support/HeldSaveQueue.h"

#include "BillsAppFixture.h"
#include "HeldReaders.h"

namespace vorstel::testing {
namespace {

class BillFormReadBackTest : public BillFilesFixture {
protected:
    std::unique_ptr<BillFormModel> form() {
        auto made = std::make_unique<BillFormModel>(withFiles);
        made->setReader(&reader);
        return made;
    }
    BillSuggestion full() const {
        BillSuggestion s;
        s.supplier = "Northside Paper";
        s.number = "1042";
        s.date = sydney(5, 0, 3, 2026);
        s.total = 123.45;
        return s;
    }
    static QString line(BillFormModel& form, const char* role) { return form.lines()->value(0, role).toString(); }

    HeldReader reader;
};

TEST_F(BillFormReadBackTest, AFullReadingFillsAFreshFormAndSaysSo) {
    auto model = form();
    model->attachFile(picked("Bill.PDF"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    EXPECT_EQ(model->attachNote(), "Reading the file on this computer\u2026");
    ASSERT_EQ(reader.files.size(), 1u);
    // The stored copy is read, not the person's file.
    EXPECT_EQ(reader.files.front().parent_path(), receiptsPath());
    reader.suggestion = full();
    reader.finish("Northside Paper Invoice # 1042");
    EXPECT_EQ(reader.texts, std::vector<std::string>{"Northside Paper Invoice # 1042"});
    EXPECT_EQ(model->attachNote(),
              "Filled from your file: supplier, bill number, date, total. Check everything before saving.");
    EXPECT_EQ(model->supplier(), "Northside Paper");
    EXPECT_EQ(model->number(), "1042");
    EXPECT_EQ(model->issue(), toDateTime(sydney(5, 0, 3, 2026)));
    // The due date was earlier: 14 days after the suggested date.
    EXPECT_EQ(model->due(), toDateTime(sydney(19, 0, 3, 2026)));
    EXPECT_EQ(line(*model, "description"), "From attached bill");
    EXPECT_EQ(line(*model, "price"), "123.45");
    EXPECT_EQ(line(*model, "tax"), "GST inclusive");
    EXPECT_EQ(model->totalText(), "$123.45");
}

// A bill with the supplier and number of a stored one was filled in without a word, and figures
// that did not add up were taken as they came.
TEST_F(BillFormReadBackTest, ARepeatOfAStoredBillAndFiguresThatDoNotAddUpAreSaidBeforeSaving) {
    postedBill("CT-88123", "Coastal Traders", 2);
    auto model = form();
    model->attachFile(picked("Bill.PDF"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    BillSuggestion suggestion;
    suggestion.supplier = "Coastal Traders";
    suggestion.number = "CT-88123";
    suggestion.total = 360;
    suggestion.gst = 33;
    suggestion.net = 330;
    suggestion.figuresNote =
        "The bill's figures don't add up: subtotal 330.00 and GST 33.00 make 363.00, but its "
        "total is 360.00. Check them before saving.";
    reader.suggestion = suggestion;
    reader.finish("Coastal Traders Invoice # CT-88123");
    EXPECT_EQ(model->attachNote(),
              "Filled from your file: supplier, bill number, total. Check everything before saving. The bill's "
              "figures don't add up: subtotal 330.00 and GST 33.00 make 363.00, but its total is 360.00. Check them "
              "before saving. " +
                  BillTexts::duplicate(*storedBill(store().bills().front().id)));
    EXPECT_TRUE(model->attachNote().contains("Matches bill CT-88123 from Coastal Traders"));
}

TEST_F(BillFormReadBackTest, WhatWasTypedIsKeptAndNotNamed) {
    struct Case {
        const char* name;
        std::function<void(BillFormModel&)> typed;
        QString note;
        QString supplier;
        QString price;
        QString description;
    };
    const Case cases[] = {
        {"typed supplier", [](BillFormModel& f) { f.setSupplier("Acme"); },
         "Filled from your file: bill number, date, total. Check everything before saving.", "Acme", "123.45",
         "From attached bill"},
        {"spaces only are replaced", [](BillFormModel& f) { f.setSupplier(" \t"); },
         "Filled from your file: supplier, bill number, date, total. Check everything before saving.",
         "Northside Paper", "123.45", "From attached bill"},
        {"a priced line", [](BillFormModel& f) { f.setPrice(0, "10"); },
         "Filled from your file: supplier, bill number, date. Check everything before saving.", "Northside Paper", "10",
         ""},
        {"two lines", [](BillFormModel& f) { f.addLine(); },
         "Filled from your file: supplier, bill number, date. Check everything before saving.", "Northside Paper", "0",
         ""},
        {"a typed description is kept", [](BillFormModel& f) { f.setDescription(0, "Paper"); },
         "Filled from your file: supplier, bill number, date, total. Check everything before saving.",
         "Northside Paper", "123.45", "Paper"},
    };
    for (const Case& c : cases) {
        auto model = form();
        model->attachFile(picked("bill.pdf"));
        ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
        c.typed(*model);  // while the reading runs
        reader.suggestion = full();
        reader.finish("text");
        EXPECT_EQ(model->attachNote(), c.note) << c.name;
        EXPECT_EQ(model->supplier(), c.supplier) << c.name;
        EXPECT_EQ(line(*model, "price"), c.price) << c.name;
        EXPECT_EQ(line(*model, "description"), c.description) << c.name;
    }
}

TEST_F(BillFormReadBackTest, ALaterDueDateIsKeptAndEachEndingHasItsNote) {
    auto model = form();
    model->setDue(toDateTime(sydney(30, 0, 12, 2026)));
    model->attachFile(picked("bill.png", "png bytes"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    BillSuggestion dateOnly;
    dateOnly.date = sydney(5, 0, 3);
    reader.suggestion = dateOnly;
    reader.finish("text");
    EXPECT_EQ(model->attachNote(), "Filled from your file: date. Check everything before saving.");
    EXPECT_EQ(model->due(), toDateTime(sydney(30, 0, 12, 2026)));

    model->attachFile(picked("bill.pdf"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    reader.finish(std::nullopt);
    EXPECT_EQ(model->attachNote(),
              "Attached. Vorstel couldn't read text from this file, so fill the bill in yourself.");

    model->attachFile(picked("bill.pdf"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    reader.suggestion = {};
    reader.finish("nothing useful");
    EXPECT_EQ(model->attachNote(), "Attached. Nothing could be read from it; fill the bill in yourself.");

    // A refused file keeps the one attached before.
    const QString attached = model->attachment();
    model->attachFile(picked("notes.txt", "hello"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    EXPECT_EQ(model->attachNote(), "Only PDF, JPG or PNG files can be attached.");
    EXPECT_EQ(model->attachment(), attached);
    EXPECT_TRUE(reader.pending.empty());
}

// A reading that ended after its file was replaced, or after the form ended, still filled the form.
TEST_F(BillFormReadBackTest, AStaleReadingChangesNothing) {
    auto model = form();
    model->attachFile(picked("first.pdf"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    const std::string first = model->attachment().toStdString();
    model->attachFile(picked("second.pdf"));
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    // Replacing deleted the earlier stored copy, on the receipt worker.
    ReceiptAttaching::worker().waitUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(receiptsPath() / first));
    reader.suggestion = full();
    reader.finish("the first file");  // stale
    EXPECT_EQ(model->supplier(), "");
    EXPECT_EQ(model->attachNote(), "Reading the file on this computer\u2026");
    EXPECT_TRUE(reader.texts.empty());
    reader.finish("the second file");
    EXPECT_EQ(model->supplier(), "Northside Paper");

    auto cancelled = form();
    cancelled->attachFile(picked("third.pdf"));
    ASSERT_TRUE(eventsUntil([&] { return !cancelled->attaching(); }));
    cancelled->cancel();
    reader.finish("late");
    EXPECT_EQ(cancelled->supplier(), "");
    EXPECT_TRUE(store().bills().empty());

    // A form gone before its reading ends.
    auto gone = form();
    gone->attachFile(picked("fourth.pdf"));
    ASSERT_TRUE(eventsUntil([&] { return !gone->attaching(); }));
    gone.reset();
    reader.finish("after the form");
    EXPECT_EQ(reader.texts.size(), 1u);
}

// A form put away while its file is still being copied in keeps no copy and reads nothing.
TEST_F(BillFormReadBackTest, AFormCancelledWhileItsFileIsCopiedInKeepsNoCopy) {
    auto model = form();
    {
        HeldSaveQueue held(ReceiptAttaching::worker());
        model->attachFile(picked("Bill.PDF"));
        EXPECT_TRUE(model->attaching());
        model->cancel();
        held.letGo();
    }
    ASSERT_TRUE(eventsUntil([&] { return !model->attaching(); }));
    EXPECT_TRUE(reader.files.empty()) << "nothing is read";
    EXPECT_EQ(model->attachment(), "");
    ReceiptAttaching::worker().waitUntilIdle();  // the copy made meanwhile is removed there
    std::size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(receiptsPath()))
        left += entry.path().extension() == ".pdf";
    EXPECT_EQ(left, 0u);
}

}  // namespace
}  // namespace vorstel::testing
