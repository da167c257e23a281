// The records in the state snapshot held against the journal at opening. Records saved by this
// version are sealed as well (SavedRecordsSealTest); records of an earlier version carry no seal
// and are taken once, so an edit of a piece in place of such books (the same length, every
// trigger dropped first, as someone with a database tool would make it) must show as a record that
// contradicts its own journal entry and leave the books read-only. Books recorded the
// ordinary way (edits, deletes, transfers, another currency, invoices, bills, credits, GST settled
// with the tax office) open writable.
#include "StoreFixture.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/transactions/TransactionOperations.h"

#include "ledger/AppendOnlyGuards.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/LocalKeyStore.h"
#include "ledger/SnapshotPieces.h"
#include "ledger/SqliteConnection.h"
#include "model/AccountingLedger.h"
#include "model/Bill.h"
#include "model/ChartOfAccounts.h"
#include "platform/SecretStore.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/settings/SettingsOperations.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// The ids of the records the tamper cases aim at.
struct BookIds {
    Uuid paper;    // an expense of 22.50
    Uuid ink;      // an expense with 3.33 of tax included
    Uuid chair;    // tax on top, paid from personal funds
    Uuid payment;  // an invoice's payment of 40.00
    Uuid bill;     // a bill payment's transaction
    Uuid invoice;  // 100.00 charged, 40.00 of it paid
    Uuid taxed;    // 132.00 charged with 10 % included, amended twice
    Uuid posted;   // a bill of 100.00 and 10 % on top, 60.00 paid
};

class RecordsAgainstJournalTest : public StoreFixture {
protected:
    RecordsAgainstJournalTest() { database = openBooksFile(); }

    // The books file with this computer's ledger key and the copy of the chain's head kept beside it.
    std::shared_ptr<AccountingDatabase> openBooksFile() {
        auto books = AccountingDatabase::openFile(file, clock);
        books->setLedgerKey([store = keys]() -> std::optional<LedgerKey> {
            auto key = store->derivedKey(LocalKeyStore::Purpose::ledger, LocalKeyStore::currentKeyId);
            if (!key) return std::nullopt;
            return *key;
        });
        books->setChainHeadCopy(std::make_shared<ChainHeadCopy>(keys, file));
        return books;
    }

    // As the desktop opens the books: read first, checked by the file's own chain, then the store
    // made over what was read.
    std::unique_ptr<AccountingStore> open() {
        database = openBooksFile();
        auto withFileChain = services();
        withFileChain.chain = nullptr;
        auto books = AccountingStore::readStoredBooks(*database, settings, *clock, nullptr,
                                                      AccountingStore::startingCurrencyCode(settings, *clock));
        return std::make_unique<AccountingStore>(withFileChain, std::move(books));
    }

    void close(std::unique_ptr<AccountingStore>& store) {
        finishSaves();
        store.reset();
        saveQueue.waitUntilIdle();
        database.reset();
    }

    // Books with something of every kind that posts to the journal, saved and closed.
    BookIds writeBooks() {
        BookIds ids;
        auto store = open();
        const FinancialAccount everyday(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1",
                                        500, "AUD", false);
        const FinancialAccount savings(Uuid::random(), "Savings", "Bank", FinancialAccountType::bankSavings, "2", 20,
                                       "AUD", false);
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(everyday));
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(savings));
        EXPECT_TRUE(BankingOperations(*store).recordInternalTransfer(everyday.id, savings.id, 50, day(-9)));

        const auto add = [&](Transaction t) {
            EXPECT_TRUE(TransactionOperations(*store).addTransaction(t)) << t.title;
            return t.id;
        };
        ids.paper = add(expense("Paper", 22.5, day(-3)));
        Transaction ink = expense("Ink", 33.3, day(-4));
        ink.taxAmount = 3.33;
        ids.ink = add(ink);
        Transaction chair = expense("Chair", 120, day(-5));
        chair.taxAmount = 12;
        chair.taxInclusive = false;
        chair.paymentSource = PaymentSource::personal;
        ids.chair = add(chair);
        const auto income = [&](std::string title, double amount, Date date, std::string category,
                                std::optional<double> tax) {
            Transaction t = expense(std::move(title), amount, date);
            t.type = TransactionType::income;
            t.category = std::move(category);
            t.taxAmount = tax;
            add(t);
        };
        income("Sale", 200, day(-6), "Sales", 18.18);
        income("Capital", 1000, day(-7), "Owner Contribution", std::nullopt);
        income("Paper back", 11, day(-2), "Refund: Supplies", 1);
        // GST settled with the tax office, from the bank and from personal funds, and some back.
        for (const PaymentSource source : {PaymentSource::bank, PaymentSource::personal}) {
            Transaction settled = expense("ATO", 150, day(-2));
            settled.category = "GST payment";
            settled.paymentSource = source;
            add(settled);
        }
        income("ATO", 25, day(-2), "GST refund", std::nullopt);
        Transaction hosting = expense("Hosting", 40, day(-2));
        hosting.currencyCode = "USD";
        add(hosting);
        EXPECT_TRUE(TransactionOperations(*store).deleteTransaction(add(expense("Lunch", 15, day(-1)))));
        Transaction tape = expense("Tape", 7, day(-1));
        add(tape);
        tape.amount = 8.4;
        tape.date = day(-8);
        EXPECT_TRUE(TransactionOperations(*store).updateTransaction(tape));

        const Invoice invoice = sentInvoice("INV-1", 100);
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
        EXPECT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, 40, day(-1), std::nullopt));
        ids.payment = store->transactions().front().id;
        ids.invoice = invoice.id;
        // Amended: a new total, then a new rate with the same total (only its tax moves).
        Invoice taxed = sentInvoice("INV-2", 110);
        taxed.taxRate = 0.1;
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(taxed));
        taxed.total = 132;
        EXPECT_TRUE(InvoiceOperations(*store).updateInvoice(taxed));
        taxed.taxRate = 0.15;
        EXPECT_TRUE(InvoiceOperations(*store).updateInvoice(taxed));
        taxed.taxRate = 0.1;
        EXPECT_TRUE(InvoiceOperations(*store).updateInvoice(taxed));
        ids.taxed = taxed.id;
        const Invoice voided = sentInvoice("INV-3", 70);
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(voided));
        EXPECT_TRUE(InvoiceOperations(*store).voidInvoiceWithResult(voided.id));
        auto prepaid = ReceivablesOperations(*store).recordPrepayment("Acme", 500, "Deposit", day(-1));
        EXPECT_TRUE(prepaid.ok());
        if (prepaid.ok()) {
            EXPECT_TRUE(ReceivablesOperations(*store).refundCredit(prepaid.value().id, 200, day(0)).ok());
        }

        const Bill draft("B-1", "Paper Co", day(-20), day(10),
                         {BillLine("Item", 1, 100, 0, "Supplies", BillTax::gstExclusive)});
        EXPECT_TRUE(BillOperations(*store).saveBillDraft(draft).ok());
        EXPECT_TRUE(BillOperations(*store).postBill(draft.id).ok());
        EXPECT_TRUE(BillOperations(*store).recordBillPayment(draft.id, 5, day(-1), "EFT", "", "pay-0").ok());
        const Uuid reversedPayment = store->bills().front().payments.back().id;
        EXPECT_TRUE(BillOperations(*store).reverseBillPayment(draft.id, reversedPayment).ok());
        EXPECT_TRUE(BillOperations(*store).recordBillPayment(draft.id, 60, day(-1), "EFT", "", "pay-1").ok());
        ids.bill = store->transactions().front().id;
        ids.posted = draft.id;
        const Bill cancelled("B-2", "Ink Co", day(-20), day(10),
                             {BillLine("Toner", 2, 45, 0, "Supplies", BillTax::gstInclusive)});
        EXPECT_TRUE(BillOperations(*store).saveBillDraft(cancelled).ok());
        EXPECT_TRUE(BillOperations(*store).postBill(cancelled.id).ok());
        EXPECT_TRUE(BillOperations(*store).voidBill(cancelled.id).ok());
        // A payment's title changes without a new entry; how its tax is held does not change.
        Transaction payment = store->transactions().front();
        payment.title = "Paper Company";
        payment.taxInclusive = false;
        EXPECT_TRUE(TransactionOperations(*store).updateTransaction(payment));
        // Renamed with new entries, but a payment's category changes without one.
        EXPECT_TRUE(TransactionOperations(*store).renameCategory("Supplies", "Stationery"));
        EXPECT_FALSE(store->readOnlyReason());
        close(store);
        return ids;
    }

    // In the snapshot piece that holds `anchor`, the first `from` after it becomes `to` (the same
    // length, so the piece list still adds up), every trigger dropped first and made again after, as a
    // careful tool leaves the file.
    void tamper(const std::string& anchor, const std::string& from, const std::string& to) {
        ASSERT_EQ(from.size(), to.size());
        auto db = SqliteConnection::openFile(file);
        std::vector<std::string> triggers;
        auto names = db->prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (names.step()) triggers.push_back(names.columnText(0));
        for (const auto& name : triggers) db->execute("DROP TRIGGER " + name);

        auto pieces = db->prepare("SELECT id, bytes FROM app_state_pieces");
        std::vector<std::pair<std::int64_t, std::string>> edited;
        while (pieces.step()) {
            std::string bytes = pieces.columnBlob(1);
            const auto at = bytes.find(anchor);
            if (at == std::string::npos) continue;
            const auto found = bytes.find(from, at);
            ASSERT_NE(found, std::string::npos) << from << " after " << anchor;
            bytes.replace(found, from.size(), to);
            edited.emplace_back(pieces.columnInt(0), std::move(bytes));
        }
        ASSERT_EQ(edited.size(), 1u) << anchor;
        auto update = db->prepare("UPDATE app_state_pieces SET bytes = ? WHERE id = ?");
        update.bindBlob(1, edited.front().second).bind(2, edited.front().first);
        update.run();
        AppendOnlyGuards::restore(*db, AppendOnlyGuards::missing(*db));
        asAnEarlierVersionLeftThem(*db);
    }

    // The records without their seal, and the copy of the chain's head naming no sealed records,
    // as books an earlier version saved.
    void asAnEarlierVersionLeftThem(SqliteConnection& db) {
        auto list = SnapshotPieceList::decode(db.readValue("app_state", "payload", 1).value_or(std::string()));
        ASSERT_TRUE(list);
        list->seal.reset();
        auto payload = db.prepare("UPDATE app_state SET payload = ? WHERE id = 1");
        payload.bindBlob(1, list->encode());
        payload.run();
        const auto account = ChainHeadCopy::accountFor(file);
        auto kept = keys->readItem(account);
        ASSERT_TRUE(kept && kept->has_value());
        auto copy = ChainHeadCopy::decode(**kept);
        ASSERT_TRUE(copy);
        copy->savedRecords = 0;
        ASSERT_TRUE(keys->writeItem(ChainHeadCopy::encode(*copy), account));
    }

    std::string stateBytes() {
        auto db = SqliteConnection::openFile(file);
        std::string all;
        auto pieces = db->prepare("SELECT bytes FROM app_state_pieces ORDER BY id");
        while (pieces.step()) all += pieces.columnBlob(0);
        return all;
    }

    std::shared_ptr<LocalKeyStore> keys = std::make_shared<LocalKeyStore>(std::make_shared<InMemorySecretStore>());
    TempFolder folder{"vorstel-records"};
    std::filesystem::path file = folder.path() / "vorstel_ledger.sqlite";
};

TEST_F(RecordsAgainstJournalTest, BooksRecordedTheOrdinaryWayOpenWritable) {
    writeBooks();
    for (int opening = 0; opening < 2; ++opening) {
        auto store = open();
        EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
        EXPECT_TRUE(store->contradictedRecords().empty());
        EXPECT_FALSE(store->isDamaged());
        EXPECT_EQ(store->lastIntegrityCheck().outcome, LedgerIntegrity::Check::Outcome::clean);
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(expense("Stamps", 4, day(0))));
        close(store);
    }
}

// Sales tax paid on a purchase in the United States is part of its cost: the journal keeps it in
// the expense account (an expense, a supplier's refund, a posted bill), so the journal's profit is
// the one every screen shows. Those entries, and ones booked with the tax split out as an earlier
// version did, open writable in either country.
TEST_F(RecordsAgainstJournalTest, SalesTaxPaidInTheUnitedStatesStaysInTheCostAndOpensWritable) {
    auto store = open();
    Business business = store->currentBusiness();
    business.country = "United States";
    business.customTaxRate = 0.08;
    ASSERT_TRUE(SettingsOperations(*store).updateBusiness(business));

    Transaction ink = expense("Ink", 108, day(-4));
    ink.taxAmount = 8;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(ink));
    Transaction back = expense("Ink back", 54, day(-3));
    back.type = TransactionType::income;
    back.category = "Refund: Supplies";
    back.taxAmount = 4;
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(back));
    // As an earlier version booked it: the tax on Tax Receivable.
    Transaction paper = expense("Paper", 54, day(-2));
    paper.taxAmount = 4;
    paper.currencyCode = store->currencyCode();
    ASSERT_TRUE(TransactionOperations(*store).addTransaction(
        paper, AccountingLedger::makeTransactionJournalEntry(paper.id, paper.title.str(), 54, paper.type,
                                                             paper.category.str(), paper.date, 4, true,
                                                             paper.currencyCode.str(), std::nullopt, true)));
    const Bill bill("B-9", "Paper Co", day(-20), day(10),
                    {BillLine("Item", 1, 100, 0, "Supplies", BillTax::gstExclusive)});
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(bill).ok());
    ASSERT_TRUE(BillOperations(*store).postBill(bill.id).ok());

    const auto posted = [&](const std::optional<Uuid>& entryId) {
        std::map<std::string, double> net;  // debits less credits per account
        const std::optional<JournalEntry> entry = entryId ? store->findJournalEntry(*entryId) : std::nullopt;
        EXPECT_TRUE(entry);
        if (entry)
            for (const JournalPosting& p : entry->postings)
                net[std::string(p.accountId())] += p.direction == BalanceDirection::debit ? p.amount : -p.amount;
        return net;
    };
    const std::string& supplies = CanonicalCOA::mapCategoryToExpenseAccount("Supplies").id;
    const std::string& taxPaid = CanonicalCOA::taxReceivable().id;
    const auto transactionEntry = [&](const Uuid& id) {
        return store->transactions().stored(*store->transactionSlot(id)).journalEntryId;
    };
    EXPECT_DOUBLE_EQ(posted(transactionEntry(ink.id))[supplies], 108);
    EXPECT_FALSE(posted(transactionEntry(ink.id)).contains(taxPaid));
    EXPECT_DOUBLE_EQ(posted(transactionEntry(back.id))[supplies], -54);
    EXPECT_FALSE(posted(transactionEntry(back.id)).contains(taxPaid));
    EXPECT_DOUBLE_EQ(posted(transactionEntry(paper.id))[taxPaid], 4) << "the earlier form, kept as booked";
    EXPECT_DOUBLE_EQ(posted(store->bills().front().journalEntryId)[supplies], 108);
    EXPECT_FALSE(posted(store->bills().front().journalEntryId).contains(taxPaid));
    close(store);

    for (const std::string country : {"United States", "Australia"}) {
        SCOPED_TRACE(country);
        store = open();
        EXPECT_FALSE(store->readOnlyReason()) << *store->readOnlyReason();
        EXPECT_TRUE(store->contradictedRecords().empty());
        Business moved = store->currentBusiness();
        moved.country = country == "United States" ? "Australia" : "United States";
        ASSERT_TRUE(SettingsOperations(*store).updateBusiness(moved));
        close(store);
    }
}

// One record's field edited in place, the same length: which record, the text after its id that
// is replaced, what replaces it, and the record that then disagrees with it as well (a payment's
// transaction and the invoice or bill that counts it).
struct RecordEdit {
    const char* name;
    Uuid BookIds::*record;
    const char* from;
    const char* to;
    Uuid BookIds::*alsoContradicting = nullptr;
};

void PrintTo(const RecordEdit& edit, std::ostream* out) { *out << edit.name; }

class RecordEdits : public RecordsAgainstJournalTest, public ::testing::WithParamInterface<RecordEdit> {};

TEST_P(RecordEdits, ContradictTheJournalAndLeaveTheBooksReadOnly) {
    LogCapture quiet;
    const BookIds ids = writeBooks();
    const Uuid target = ids.*GetParam().record;
    tamper(target.text(), GetParam().from, GetParam().to);
    const std::string tampered = stateBytes();
    std::vector<Uuid> contradicting{target};
    if (GetParam().alsoContradicting) contradicting.push_back(ids.*GetParam().alsoContradicting);

    auto store = open();
    EXPECT_EQ(store->contradictedRecords(), contradicting);
    EXPECT_EQ(store->readOnlyReason(), std::string(AccountingStore::kRecordsContradictJournalMessage));
    EXPECT_EQ(store->persistenceError(), std::string(AccountingStore::kRecordsContradictJournalMessage));
    EXPECT_TRUE(store->isDamaged()) << "a restore first keeps a copy of the file as it is";
    EXPECT_FALSE(TransactionOperations(*store).addTransaction(expense("Stamps", 4, day(0))));
    close(store);
    EXPECT_EQ(stateBytes(), tampered) << "nothing is written over the altered records";

    store = open();
    EXPECT_EQ(store->contradictedRecords(), contradicting) << "the next opening finds it again";
    close(store);
}

const RecordEdit kRecordEdits[] = {
    // The journal holds 22.50 and the records now 92.50: the totals would differ by 70.00.
    {"Amount", &BookIds::paper, R"("amount":22.5)", R"("amount":92.5)"},
    {"Date", &BookIds::paper, R"("date":7997)", R"("date":7998)"},
    {"Direction", &BookIds::paper, R"("type":"expense")", R"("type": "income")"},
    {"DeletedWhileItsEntryCounts", &BookIds::paper, R"("isDeleted":false)", R"("isDeleted": true)"},
    {"TaxIncluded", &BookIds::ink, R"("taxAmount":3.33)", R"("taxAmount":9.33)"},
    {"TaxNowIncludedInTheAmount", &BookIds::chair, R"("taxInclusive":false)", R"("taxInclusive": true)"},
    {"PaidFromTheBusinessNotPersonalFunds", &BookIds::chair, R"("paymentSource":"Personal funds")",
     R"("paymentSource": "Bank"         )"},
    {"InvoicePayment", &BookIds::payment, R"("amount":40.0)", R"("amount":90.0)", &BookIds::invoice},
    {"BillPayment", &BookIds::bill, R"("amount":60.0)", R"("amount":66.0)", &BookIds::posted},
    // Invoices against their issue entries and the payments they count.
    {"InvoiceTotal", &BookIds::invoice, R"("total":100.0)", R"("total":900.0)"},
    {"InvoiceTaxWithTheSameTotal", &BookIds::taxed, R"("taxRate":0.1)", R"("taxRate":0.2)"},
    {"InvoicePaidMoreThanItsPayments", &BookIds::invoice, R"("paidAmount":40.0)", R"("paidAmount":99.0)"},
    {"InvoicePaymentRecord", &BookIds::invoice, R"("amount":40.0)", R"("amount":10.0)"},
    // A bill against its posting entry and the transactions of its payments.
    {"BillPriceCut", &BookIds::posted, R"("unitPrice":100.0)", R"("unitPrice": 10.0)"},
    {"BillPostedAtAnotherRate", &BookIds::posted, R"("postingRate":0.1)", R"("postingRate":0.0)"},
    {"BillPaymentRecord", &BookIds::posted, R"("amount":60.0)", R"("amount":16.0)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordEdits, ::testing::ValuesIn(kRecordEdits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorstel::testing
