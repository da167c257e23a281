#pragma once
// The bill screens' rules over the in-memory session of AppFixture (13 December 2025, 10:00 in
// Sydney, en_AU, 10 % GST): bills laid out, posted and paid through the store.

#include "app/books/BooksFixture.h"

#include "capture/ReceiptStorageService.h"
#include "model/Bill.h"
#include "store/BillStoreError.h"
#include "store/bills/BillOperations.h"

#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorstel::testing {

class BillsAppFixture : public BooksFixture {
protected:
    // One GST-exclusive line of `price`.
    static std::vector<BillLine> priced(double price) { return {BillLine("Item", 1, price, 0, "Supplies")}; }

    // A draft from `supplier` issued on `issueDay` of December 2025 and due on `dueDay`.
    Bill draftBill(std::string number, std::string supplier, int issueDay, int dueDay = 28, double price = 100) {
        Bill bill(std::move(number), std::move(supplier), sydney(issueDay), sydney(dueDay), priced(price));
        auto saved = BillOperations(store()).saveBillDraft(bill);
        EXPECT_TRUE(saved.ok()) << caseName(saved.error());
        processEvents();
        return bill;
    }
    Bill postedBill(std::string number, std::string supplier, int issueDay, int dueDay = 28, double price = 100) {
        Bill bill = draftBill(std::move(number), std::move(supplier), issueDay, dueDay, price);
        auto posted = BillOperations(store()).postBill(bill.id);
        EXPECT_TRUE(posted.ok()) << caseName(posted.error());
        processEvents();
        return posted.ok() ? posted.value() : bill;
    }
    void pay(const Bill& bill, double amount) {
        auto paid = BillOperations(store()).recordBillPayment(bill.id, amount, sydney(12), "", "", "");
        EXPECT_TRUE(paid.ok()) << caseName(paid.error());
        processEvents();
    }
    const Bill* storedBill(const Uuid& id) {
        for (const Bill& bill : store().bills())
            if (bill.id == id) return &bill;
        return nullptr;
    }
    static QString idOf(const Bill& bill) { return QString::fromStdString(bill.id.text()); }
};

// The same with a receipts folder of the test's own: `withFiles` are the services to use.
class BillFilesFixture : public BillsAppFixture {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // A file the person picks, written into the scratch folder.
    QUrl picked(const std::string& name, const std::string& bytes = "%PDF-1.4\n") const {
        const std::filesystem::path path = std::filesystem::path(folder.path().toStdString()) / name;
        std::ofstream(path) << bytes;
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }
    std::filesystem::path receiptsPath() const {
        return std::filesystem::path(folder.path().toStdString()) / "Receipts";
    }

    QTemporaryDir folder;
    ReceiptStorageService receipts{receiptsPath()};
    ScreenServices withFiles{bridge,   session->clock(),    session->calendar(),
                             "en_AU",  session->settings(), session->learningMemory(),
                             &receipts};
};

}  // namespace vorstel::testing
