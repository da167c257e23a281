/*
 * Checks that a backup encoded straight from a book's shared lists matches, byte for byte, the one
 * encoded from a payload copied out of that book. Both tests start from fullBooks, take one
 * SharedBook, build the two payloads from it with the same ids, time, business and device, and
 * compare what encode returns. The first compares bytes over both forms and then decodes them; the
 * second puts a NaN amount in the list and compares the text of the two errors.
 */
#include "StoreFixture.h"

#include "store/SharedSyncPayload.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

class SharedSyncPayloadTest : public StoreFixture {
protected:
    // Books with a list long enough to be written in batches, odd texts, a journal, an invoice
    // and a business of their own.
    std::unique_ptr<AccountingStore> fullBooks() {
        auto store = makeStore();
        finishSaves();
        std::vector<Transaction> many;
        // Row 100 costs 1 + 100 * 0.01 = 2.00 and is dated day(-100), so a lost, repeated or
        // reordered row changes the bytes.
        for (int i = 0; i < 3000; ++i)
            many.push_back(expense("Café \"" + std::to_string(i) + "\" \\ line\nbreak 🧾", 1 + i * 0.01, day(-i)));
        StoreTestAccess{*store}.setTransactions(std::move(many));
        // EXPECT is used here because a fatal ASSERT expands to a plain return, which cannot
        // compile in a function that returns a pointer.
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Newest", 4.2, day(0))));
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(sentInvoice("INV-0001", 100)));
        Business business = AccountingStore::placeholderBusiness(day(-30));
        business.name = "Corner Shop";
        StoreTestAccess{*store}.setCurrentBusiness(business);
        return store;
    }
};

struct PayloadCase {
    const char* name;
    SyncPayloadForm form;
    bool businessGiven;
    bool withFiles;
};

// A backup is written from the book's shared lists. Its bytes must be those of the payload copied
// out of the same book, in both forms, with the business given or the book's own, with and
// without receipt files and settings.
TEST_F(SharedSyncPayloadTest, WritesTheBytesOfThePayloadCopiedFromTheSameBook) {
    auto store = fullBooks();
    const AccountingStore::SharedBook book = store->sharedBook();
    const Uuid businessId = Uuid::random();
    const Uuid userId = Uuid::random();
    const SyncDeviceState device{"DEVICE-1", 42};
    Business given = AccountingStore::placeholderBusiness(day(-1));
    given.name = "Signed-in Business";
    // One file holds the bytes 0 and 255 and the other holds none, so binary and empty contents
    // both pass through the encoders.
    const AccountingSyncPayload::FileBytes receipts{{"R1.jpg", {0, 1, 2, 255}}, {"R2.pdf", {}}};
    const AccountingSyncPayload::FileBytes preferences{{"vorstel_biz_phone", {'0', '2'}}};

    const PayloadCase cases[] = {
        {"cloud form, the book's business", SyncPayloadForm::sealedLedger, false, false},
        {"cloud form, a business given", SyncPayloadForm::sealedLedger, true, true},
        {"file form, the book's business", SyncPayloadForm::backupFile, false, false},
        {"file form, a business given, files", SyncPayloadForm::backupFile, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Business> business = c.businessGiven ? std::optional<Business>(given) : std::nullopt;
        // The journal is handed over beside the snapshot. An empty business leaves the payload
        // with the book's own.
        auto copied = AccountingSyncPayload::fromSnapshot(businessId, userId, book.snapshot(), *book.journalEntries,
                                                          day(0), business, device);
        auto shared = SharedSyncPayload::of(book, businessId, userId, day(0), business, device);
        if (c.withFiles) {
            copied.receiptFiles = shared.receiptFiles = receipts;
            copied.preferences = shared.preferences = preferences;
        }
        const auto expected = copied.encode(c.form);
        const auto written = shared.encode(c.form);
        // Both results must hold a value before value() is read below, so a failed encode ends the
        // test with its description.
        ASSERT_TRUE(expected) << expected.error().description();
        ASSERT_TRUE(written) << written.error().description();
        EXPECT_EQ(written.value(), expected.value());
        // Decoding guards against both encoders making the same mistake: equal bytes would not
        // show it, but a payload that differs from the copied one does.
        EXPECT_EQ(AccountingSyncPayload::decode(written.value(), c.form, day(0)).value(), copied);
    }
}

TEST_F(SharedSyncPayloadTest, AValueThatCannotBeWrittenFailsAsTheCopiedPayloadDoes) {
    auto store = fullBooks();
    Transaction broken = expense("Broken", 1, day(-1));
    broken.amount = std::nan("");
    std::vector<Transaction> list(store->transactions().begin(), store->transactions().end());
    // The list holds 3,001 rows, the newest expense included, so index 2500 is far from either
    // end. setTransactions is the way in for this row, as addTransaction refuses a NaN amount.
    list[2500] = broken;
    StoreTestAccess{*store}.setTransactions(std::move(list));
    const AccountingStore::SharedBook book = store->sharedBook();
    const SyncDeviceState device{"DEVICE-1", 0};
    const Uuid id = Uuid::random();
    const auto expected =
        AccountingSyncPayload::fromSnapshot(id, id, book.snapshot(), *book.journalEntries, day(0), std::nullopt, device)
            .encode(SyncPayloadForm::backupFile);
    const auto written =
        SharedSyncPayload::of(book, id, id, day(0), std::nullopt, device).encode(SyncPayloadForm::backupFile);
    ASSERT_FALSE(expected);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().description(), expected.error().description());
}

}  // namespace
}  // namespace vorstel::testing
