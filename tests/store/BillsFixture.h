#pragma once
// Books in Sydney with the clock stopped at 2025-07-01T03:04:05Z (1 July, 13:04 in Sydney), an
// Australian business at 10 % GST and a receipts folder that only notes what it was asked to
// delete (RecordingReceiptFolder); with helpers to lay out, post and pay supplier bills.

#include "StoreFixture.h"

#include "kit/DateCoding.h"
#include "model/Bill.h"
#include "store/BillStoreError.h"
#include "store/bills/BillOperations.h"
#include "store/closing/PeriodCloseOperations.h"

#include <ostream>
#include <string>
#include <vector>

namespace vorstel {

inline void PrintTo(const BillStoreError& error, std::ostream* out) {
    *out << caseName(error);
    if (error.kind == BillStoreErrorKind::bill && error.billError.kind == BillErrorKind::overpayment)
        *out << "(maxCents: " << error.billError.maxCents << ")";
}

}  // namespace vorstel

namespace vorstel::testing {

class BillsFixture : public StoreFixture {
protected:
    void SetUp() override {
        clock->set(*parseIso8601("2025-07-01T03:04:05Z"));
        receipts = &folder;
        auto s = services();
        s.calendar = sydney;
        store = std::make_unique<AccountingStore>(s, true);
        finishSaves();
        ASSERT_EQ(store->billRate(), 0.1);
    }

    // Noon in Sydney on that day.
    Date sydneyDay(int year, int month, int day) const { return *sydney.date({year, month, day, 12, 0, 0}); }
    Date today() const { return sydneyDay(2025, 7, 1); }

    static BillLine line(double price, std::string category = "Supplies", BillTax tax = BillTax::gstExclusive,
                         double quantity = 1) {
        return BillLine("Item", quantity, price, 0, std::move(category), tax);
    }

    // A draft issued on 20 June and due on 20 July.
    Bill draft(std::string number, std::string supplier, std::vector<BillLine> lines) const {
        return Bill(std::move(number), std::move(supplier), sydneyDay(2025, 6, 20), sydneyDay(2025, 7, 20),
                    std::move(lines));
    }

    Bill saved(const Bill& bill) {
        auto result = BillOperations(*store).saveBillDraft(bill);
        EXPECT_TRUE(result.ok()) << caseName(result.error());
        return bill;
    }

    // Saved and posted; the stored bill.
    Bill posted(const Bill& bill) {
        saved(bill);
        auto result = BillOperations(*store).postBill(bill.id);
        EXPECT_TRUE(result.ok()) << caseName(result.error());
        return result.ok() ? result.value() : bill;
    }

    // "B-1" from "Paper Co": 100.00 of supplies plus 10.00 GST.
    Bill paperCoBill() { return posted(draft("B-1", "Paper Co", {line(100)})); }

    const Bill& stored(const Uuid& id) const {
        for (const auto& bill : store->bills())
            if (bill.id == id) return bill;
        throw std::runtime_error("no such bill");
    }

    const Transaction* transaction(const Uuid& id) const {
        for (const auto& t : store->transactions())
            if (t.id == id) return &t;
        return nullptr;
    }

    void closeThrough(Date day) { ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day).ok()); }

    static BillStoreError error(BillStoreErrorKind kind) { return BillStoreError::of(kind); }
    static BillStoreError billError(BillError error) { return BillStoreError::bill(error); }

    Calendar sydney = Calendar::make("Australia/Sydney").value();
    RecordingReceiptFolder folder;
    std::unique_ptr<AccountingStore> store;
};

}  // namespace vorstel::testing
