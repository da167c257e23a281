/*
 * Takes bank statements through their whole course against real books: text or a file is loaded
 * and parsed into rows, the rows are compared with recorded entries, open invoices and open bills,
 * the person's answers change what will happen to them, and the import books the result. The
 * import also writes a record of itself to the settings, which is what a later undo works from.
 * Store, settings, clock and category table belong to the fixture and are shared by the sheets a
 * test opens, so one sheet sees what another has booked or locked. Suggestions have to be in the
 * table before a statement is loaded, since the rows get their categories at that moment. Tests of
 * refused rows lock the books before the import or the undo that is to be refused.
 */
#include "capture/StatementImport.h"

#include "CaptureTestSupport.h"
#include "StatementTestSupport.h"
#include "figures/BookFigures.h"
#include "figures/QuickStatements.h"
#include "kit/Money.h"
#include "language/LanguageFixture.h"
#include "model/ChartOfAccounts.h"
#include "reports/ReportEngine.h"
#include "store/StoreFixture.h"
#include "store/banking/AccountBalances.h"
#include "store/banking/BankingOperations.h"
#include "store/bills/BillOperations.h"
#include "store/closing/PeriodCloseOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/PlainPdf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace vorstel {
namespace {

// Books in UTC at 2026-05-09; statements dated early May 2026 in day/month order.
class StatementImportTest : public testing::StoreFixture {
protected:
    // These two suggestions serve most tests. A description the table does not know is left
    // unplaced and marked for checking, so a test that needs another one placed adds it before it
    // loads the statement.
    StatementImportTest() : store(makeStore(false)) {
        categories.add("Coffee", TransactionType::expense, "Meals");
        categories.add("Client", TransactionType::income, "Client");
    }

    // Made with the same UTC calendar the parser gets, so a parsed date can be compared with it
    // for equality. `d` has to be a day of May, since value() throws on an empty result.
    static Date day(int d) { return Calendar::utc().date({2026, 5, d}).value(); }

    // The entry is built as an expense and its type then replaced, so one helper serves money in
    // and money out. The copy returned has the id under which the books hold the entry, which
    // tests compare with candidates and bank lines. EXPECT is used because GoogleTest's ASSERT
    // cannot stand in a function that returns a value.
    Transaction recordedEntry(std::string title, double amount, TransactionType type, Date date) {
        Transaction t = expense(std::move(title), amount, date);
        t.type = type;
        EXPECT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
        return t;
    }

    // Without a language service no model is asked about columns, and without a reader loadFile
    // has its result ready when it returns. With a reader the answer comes through the main queue,
    // which the test has to run. A sheet works on the store it was made with, so tests that
    // replace `store` drop the old sheet first.
    std::unique_ptr<StatementImport> sheet(LanguageService* language = nullptr, ReceiptOCRService* reader = nullptr) {
        return std::make_unique<StatementImport>(
            StatementImport::Services{*store, settings, *clock, parser, language, reader, "en_AU"});
    }

    // Gives a copy, or nullopt when no bank line has the id. The undo tests use the empty result
    // to show that the line went together with its entry.
    std::optional<ReconciliationItem> line(const Uuid& id) const {
        for (const auto& item : store->reconciliationItems())
            if (item.id == id) return item;
        return std::nullopt;
    }

    std::unique_ptr<AccountingStore> store;
    // Declared before the parser because the parser is built from it and goes on asking it:
    // suggestions added in a test body, long after construction, still reach the rows.
    testing::TableCategorySuggester categories;
    BankStatementParser parser{categories, Calendar::utc(), "en_AU"};
};

TEST_F(StatementImportTest, TheReviewCountsLinksAndKeepsRowsSeparate) {
    // Same day and amount as the first row but another title. That makes the row a link to a
    // recorded entry and not a duplicate, which is why no duplicates toggle appears while the
    // linked count is 1.
    const Transaction rent = recordedEntry("Landlord Pty", 800, TransactionType::expense, day(2));
    auto import = sheet();
    import->load("Date,Description,Amount\n02/05/2026,BPAY RENT MAY,-800.00\n03/05/2026,Coffee,-4.50\n", "may.csv");
    ASSERT_TRUE(import->result());
    EXPECT_EQ(import->foundText(), "2 transactions found");
    EXPECT_EQ(import->importButtonTitle(), "Import 2 Transactions");
    EXPECT_EQ(import->duplicatesToggleText(), std::nullopt);
    EXPECT_EQ(import->linkedCount(), 1);

    const ParsedBankTransaction first = import->rows().front();
    auto match = import->matchLine(first);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->text, "Matches 'Landlord Pty' on 2 May 2026. Won't be added again.");
    EXPECT_EQ(match->button, "Keep separate");
    const auto banners = import->banners();
    const auto linked = std::find_if(banners.begin(), banners.end(),
                                     [](const auto& b) { return b.kind == StatementBanner::Kind::linked; });
    ASSERT_NE(linked, banners.end());
    EXPECT_EQ(linked->text, "1 row matches entries you already recorded. They will be linked, not added again.");
    EXPECT_EQ(banners.front().text, "Dates read as day/month, so 03/04 is 3 April.") << "the day order comes first";
    EXPECT_EQ(banners.front().actionTitle, "Use month/day");

    import->toggleKeepSeparate(first.id);
    // The line is asked for again because the earlier one was a value worked out before the choice
    // changed. The same entry is still named, now with a button that restores the link.
    match = import->matchLine(first);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->text, "Looks like 'Landlord Pty'.");
    EXPECT_EQ(match->button, "Match it");
    EXPECT_EQ(import->linkedCount(), 0);
    for (const auto& banner : import->banners()) EXPECT_NE(banner.kind, StatementBanner::Kind::linked);
    EXPECT_EQ(rent.id, import->candidates().at(first.id).id) << "a row kept separate still holds its candidate";

    import->useOtherDateOrder();
    // The person has now chosen the order, so the banner that offered the choice is gone. The
    // statement is parsed again from its text: 02/05/2026 was 2 May and becomes 5 February.
    for (const auto& banner : import->banners()) EXPECT_NE(banner.kind, StatementBanner::Kind::dateOrder);
    EXPECT_EQ(import->rows().front().date, Calendar::utc().date({2026, 2, 5}).value()) << "read again month first";
}

// Dates that leave the day order open are read as the banks of the books' country write them,
// whatever the person's own locale says.
// ---- Open invoices ---------------------------------------------------------------------------------

// Credits less debits of the chart's accounts that `counts`, as the journal holds them.
template <class Counts>
double journalCredits(const AccountingStore& books, Counts counts) {
    // Summing whole cents and dividing once at the end keeps rounding errors out of the
    // comparisons. The index `n` names the same account in the totals and in the account table,
    // and a number without a chart account gives null and is passed over. The result is positive
    // for accounts that normally hold credits, such as revenue.
    const JournalTotals& totals = books.journalTotals();
    std::int64_t cents = 0;
    for (std::uint32_t n = 0; n < totals.byAccount().size(); ++n) {
        const Account* account = totals.accounts().chartAccount(n);
        if (account != nullptr && counts(*account))
            cents += totals.byAccount()[n].creditCents - totals.byAccount()[n].debitCents;
    }
    return static_cast<double>(cents) / 100.0;
}

double journalRevenue(const AccountingStore& books) {
    return journalCredits(books, [](const Account& account) { return account.type == AccountType::revenue; });
}
// Expenses hold debits, so the sign is turned to give a cost as a positive figure.
double journalExpenses(const AccountingStore& books) {
    return -journalCredits(books, [](const Account& account) { return account.type == AccountType::expense; });
}
// Chosen by the account's id, so no other account joins the sum. A posted bill of 100 plus 10 %
// GST stands here as 110 until it is paid.
double accountsPayable(const AccountingStore& books) {
    return journalCredits(books,
                          [](const Account& account) { return account.id == CanonicalCOA::accountsPayable().id; });
}

// Adds the builders and checks for rows that settle an open record. The bill tests derive from
// this class and share `row`, `everyday`, `expectOffers` and the check of a single imported
// payment.
class StatementInvoiceTest : public StatementImportTest {
protected:
    // An invoice issued on 1 May with 13 % tax in its total, with `paid` of it received on 2 May.
    Invoice issued(std::string number, std::string client, double total, double paid = 0,
                   InvoiceStatus status = InvoiceStatus::sent) {
        Invoice invoice;
        invoice.id = Uuid::random();
        invoice.number = std::move(number);
        invoice.clientName = std::move(client);
        invoice.item = "Catering";
        invoice.total = total;
        // The total already contains the tax: 11,300 at 13 % is 10,000 of revenue and 1,300 of
        // tax, the figure the payment test starts from.
        invoice.isTaxIncluded = true;
        invoice.taxRate = 0.13;
        invoice.issueDate = day(1);
        invoice.dueDate = day(20);
        invoice.status = status;
        EXPECT_TRUE(InvoiceOperations(*store).addInvoice(invoice));
        // The payment goes through the store's own operation, so balance, status and journal move
        // as they would in use. It names no account.
        if (paid > 0) {
            EXPECT_TRUE(InvoiceOperations(*store).recordInvoicePayment(invoice.id, paid, day(2), std::nullopt));
        }
        // The local invoice knows nothing of the payment, so the stored one is read back with its
        // new balance and status.
        return stored(invoice.id);
    }
    Invoice stored(const Uuid& id) const {
        for (const Invoice& invoice : store->invoices())
            if (invoice.id == id) return invoice;
        ADD_FAILURE() << "no invoice " << id.text();
        return {};
    }
    // `title` is the parsed title, which can differ from the text of the file: "Credit card
    // payment" is found as "Credit Card Payment". A missing title is reported and the first row
    // returned so the test can go on, which needs at least one row. Callers check the number of
    // rows before they use it.
    const ParsedBankTransaction& row(const StatementImport& import, std::string_view title) const {
        const auto& all = import.rows();
        const auto found = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.title == title; });
        EXPECT_NE(found, all.end()) << title;
        return found != all.end() ? *found : all.front();
    }
    FinancialAccount everyday() {
        const FinancialAccount account(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1234",
                                       1000, "", true);
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(account));
        return account;
    }

    // The import booked one payment, `paymentId`, newest in the books, in `account`, and recorded
    // it with its bank line; the bank line's id.
    Uuid expectOnePaymentImported(const StatementImport& import, const std::optional<Uuid>& paymentId,
                                  TransactionSource source, const Uuid& account) const {
        // The books list the newest entry first, so index 0 is the payment just booked. The helper
        // returns a value and so uses EXPECT, which does not stop the test. That is why the batch
        // and the bank line are tested again below before they are dereferenced.
        EXPECT_TRUE(paymentId);
        const Transaction payment = store->activeTransactions()[0];
        EXPECT_EQ(payment.id, paymentId);
        EXPECT_EQ(payment.source, source);
        EXPECT_EQ(payment.financialAccountId(), account);

        const auto batch = import.lastImport();
        EXPECT_TRUE(batch && batch->itemIds && batch->itemIds->size() == 1u);
        if (!batch || !batch->itemIds || batch->itemIds->size() != 1u) return {};
        // The batch names the payment and nothing else. Had the row also been booked as income or
        // as a cost, a second id would stand here.
        EXPECT_EQ(batch->ids, std::vector<Uuid>{payment.id});
        const auto bankLine = line(batch->itemIds->front());
        EXPECT_TRUE(bankLine);
        if (!bankLine) return {};
        EXPECT_EQ(bankLine->matchedTransactionId, payment.id);
        EXPECT_EQ(bankLine->financialAccountId, account);
        return bankLine->id;
    }

    // What the review offers a row: the invoice or bill it matches (none: no match), the match
    // line and its button, and whether it is to be recorded as the payment.
    struct MatchCase {
        // With no `record` the row expects no offer, and `text` and `button` stay null because the
        // check returns to the loop before reading them. An empty `button` means something else:
        // the match is shown but cannot be chosen.
        const char* title;
        std::optional<Uuid> record;
        const char* text;
        const char* button;
        bool pays;
    };
    // `matches` by row, `recordOf` the matched invoice's or bill's id, `pays` the import's choice.
    template <class Matches, class RecordOf, class Pays>
    void expectOffers(const StatementImport& import, const std::vector<MatchCase>& cases, const Matches& matches,
                      RecordOf recordOf, Pays pays) const {
        for (const MatchCase& c : cases) {
            SCOPED_TRACE(c.title);
            // Rows are found by title and matches by row id, so the cases may stand in any order.
            const ParsedBankTransaction& r = row(import, c.title);
            const auto match = matches.find(r.id);
            const auto line = import.matchLine(r);
            EXPECT_EQ(pays(r), c.pays);
            // No match must also mean no match line and no mark caused by matching. needsCheck
            // then equals what the parser itself said of the row.
            if (!c.record) {
                EXPECT_EQ(match, matches.end());
                EXPECT_FALSE(line);
                EXPECT_EQ(import.needsCheck(r), r.needsReview) << "only the reader's own doubt";
                continue;
            }
            // Needed before the iterator is dereferenced. ASSERT returns from this helper alone,
            // so the calling test runs on after a failure here.
            ASSERT_NE(match, matches.end());
            EXPECT_EQ(recordOf(match->second), *c.record);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text, c.text);
            EXPECT_EQ(line->button, c.button);
            EXPECT_TRUE(import.needsCheck(r)) << "marked until answered";
        }
    }
};

TEST_F(StatementInvoiceTest, MoneyInRowsAreOfferedAsThePaymentOfTheOpenInvoiceTheyMatch) {
    // Half of the 11,300 is paid, so 5,650 is open and the row of 5,650.00 meets the balance and
    // not the total. Lakeside Lodge is the reverse: 1,500 of 2,000 is open while its row brings
    // the full 2,000.
    const Invoice cafe = issued("INV-0001", "Everest Cafe", 11300, 5650);
    const Invoice traders = issued("INV-0002", "Himal Traders", 800);
    const Invoice lodge = issued("INV-0003", "Lakeside Lodge", 2000, 500);
    // These three have nothing to be paid: one is settled, one is a draft and one is voided below.
    // Each still gets a row with its exact total and client name, so the invoice's state alone
    // keeps it from being offered.
    issued("INV-0004", "Paid Up Co", 300, 300);
    issued("INV-0005", "Draft Co", 400, 0, InvoiceStatus::draft);
    const Invoice voided = issued("INV-0006", "Void Co", 450);
    ASSERT_TRUE(InvoiceOperations(*store).voidInvoice(voided.id));
    for (const char* name : {"Everest Cafe", "Deposit", "Lakeside Lodge", "Paid Up Co", "Draft Co", "Void Co"})
        categories.add(name, TransactionType::income, "Client");
    categories.add("Himal Traders", TransactionType::expense, "Supplies");

    auto import = sheet();
    import->load(
        "Date,Description,Debit,Credit\n"
        "07/05/2026,Everest Cafe,,5650.00\n"
        "07/05/2026,Deposit,,800.00\n"
        "07/05/2026,Lakeside Lodge,,2000.00\n"
        "08/05/2026,Paid Up Co,,300.00\n"
        "08/05/2026,Draft Co,,400.00\n"
        "08/05/2026,Void Co,,450.00\n"
        "08/05/2026,Himal Traders,800.00,\n",
        "may.csv");
    ASSERT_EQ(import->rows().size(), 7u);

    const std::vector<MatchCase> cases = {
        {"Everest Cafe", cafe.id,
         "Matches Invoice #INV-0001 for Everest Cafe ($5,650.00 balance). Will be recorded as its payment, not as new "
         "income.",
         "Import as new income", true},
        // The description does not name the client: offered, not chosen.
        {"Deposit", traders.id,
         "Matches Invoice #INV-0002 for Himal Traders ($800.00 balance). Will be imported as new income.",
         "Record as payment", false},
        // The total of a part-paid invoice: more than is owed, so it cannot be its payment.
        {"Lakeside Lodge", lodge.id,
         "Matches Invoice #INV-0003 for Lakeside Lodge ($1,500.00 balance). It is more than the invoice still owes, so "
         "it will be imported as new income.",
         "", false},
        {"Paid Up Co", std::nullopt, nullptr, nullptr, false},
        {"Draft Co", std::nullopt, nullptr, nullptr, false},
        {"Void Co", std::nullopt, nullptr, nullptr, false},
        {"Himal Traders", std::nullopt, nullptr, nullptr, false},  // money out never pays an invoice
    };
    expectOffers(
        *import, cases, import->invoiceMatches(), [](const auto& match) { return match.invoice.id; },
        [&](const ParsedBankTransaction& r) { return import->paysInvoice(r); });
    EXPECT_EQ(import->rowTaxText(row(*import, "Everest Cafe")), "") << "the invoice booked its tax";
    // This row is still set to become income, so it carries tax at the books' 10 %: 800 / 11 =
    // 72.73. Switching it to a payment would take that tax away, because the invoice has booked
    // its own.
    EXPECT_EQ(import->rowTaxText(row(*import, "Deposit")), "includes $72.73 GST");
    // Everest Cafe, Deposit and Lakeside Lodge each have an offer nobody has answered. The other
    // four rows have none and are not counted.
    EXPECT_EQ(import->reviewHint(), "3 marked CHECK — click any row to fix it before importing.");

    // Answering clears the mark and flips the choice; a row that cannot pay takes no answer.
    const Uuid deposit = row(*import, "Deposit").id;
    import->togglePayment(deposit);
    EXPECT_TRUE(import->paysInvoice(row(*import, "Deposit")));
    EXPECT_FALSE(import->needsCheck(row(*import, "Deposit")));
    EXPECT_EQ(import->matchLine(row(*import, "Deposit"))->button, "Import as new income");
    import->togglePayment(row(*import, "Lakeside Lodge").id);
    EXPECT_FALSE(import->paysInvoice(row(*import, "Lakeside Lodge")));
    // Only Deposit counts as answered. The toggle on Lakeside Lodge was ignored, so it stays
    // marked beside Everest Cafe.
    EXPECT_EQ(import->reviewHint(), "2 marked CHECK — click any row to fix it before importing.");
}

TEST_F(StatementInvoiceTest, EachInvoiceAnswersOneRowAndTheClientNamedWins) {
    // Both invoices owe 500, so the amount cannot tell them apart. The row that names Everest Cafe
    // takes INV-0002 although INV-0001 comes first, and the next Deposit gets the one left over.
    const Invoice older = issued("INV-0001", "Annapurna Bakery", 500);
    const Invoice named = issued("INV-0002", "Everest Cafe", 500);
    categories.add("Everest Cafe", TransactionType::income, "Client");
    categories.add("Deposit", TransactionType::income, "Client");
    auto import = sheet();
    import->load(
        "Date,Description,Debit,Credit\n05/05/2026,Everest Cafe,,500.00\n06/05/2026,Deposit,,500.00\n"
        "07/05/2026,Deposit again,,500.00\n",
        "may.csv");
    ASSERT_EQ(import->rows().size(), 3u);
    const auto& matches = import->invoiceMatches();
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches.at(import->rows()[0].id).invoice.id, named.id);
    EXPECT_DOUBLE_EQ(matches.at(import->rows()[0].id).confidence, 0.95);
    EXPECT_EQ(matches.at(import->rows()[1].id).invoice.id, older.id);
    EXPECT_FALSE(matches.contains(import->rows()[2].id)) << "no third invoice of that amount";

    // Money into a card is never a client's payment.
    const FinancialAccount card(Uuid::random(), "Visa Card", "Bank", FinancialAccountType::creditCard, "4321", 0, "",
                                true);
    // The account is added to the books before it is chosen, so the sheet can see that it is a
    // credit card. Choosing it works the matches out again for rows already loaded.
    ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(card));
    import->setAccount(card.id);
    EXPECT_TRUE(import->invoiceMatches().empty());
    EXPECT_FALSE(import->matchLine(import->rows()[0]));
}

// Mended: a bank row paying an open invoice was booked as new income, so the revenue and its tax
// were counted twice and the invoice still showed the money owed.
TEST_F(StatementInvoiceTest, ImportingAMatchedRowRecordsTheInvoicesPaymentAndUndoTakesItBack) {
    const Invoice cafe = issued("INV-0001", "Everest Cafe", 11300, 5650);
    const FinancialAccount account = everyday();
    categories.add("Everest Cafe", TransactionType::income, "Client");
    // Taken after the invoice was issued, when its revenue and tax are already in the journal. A
    // correct payment therefore leaves both figures as they are and moves only cash and the
    // invoice's balance.
    const double revenue = journalRevenue(*store);
    const double taxOwed = BookFigures(*store).salesTaxOwed();
    const double cash = AccountBalances(*store).of(account.id).value();
    const std::size_t entries = store->activeTransactions().size();
    // The tax inside the invoice: 11,300 - 11,300 / 1.13 = 1,300.
    EXPECT_DOUBLE_EQ(taxOwed, 1300);

    auto import = sheet();
    import->load("Date,Description,Debit,Credit\n06/05/2026,Transfer from Everest Cafe,,5650.00\n", "may.csv");
    ASSERT_EQ(import->rows().size(), 1u);
    // The title reads "Transfer from Everest Cafe", so the client's name may stand among other
    // words. Since it is there, the payment is chosen without an answer from the person.
    ASSERT_TRUE(import->paysInvoice(import->rows().front()));
    const auto outcome = import->importAll(account.id);
    EXPECT_EQ(outcome.problem, "");
    EXPECT_EQ(outcome.created, 1);
    EXPECT_EQ(outcome.invoicePayments, 1);

    const Invoice paid = stored(cafe.id);
    EXPECT_EQ(paid.status, InvoiceStatus::paid);
    EXPECT_DOUBLE_EQ(paid.balanceRemaining(), 0);
    // The payment recorded on 2 May and the imported one. The new one has the row's date, 6 May,
    // and not the day of the import.
    ASSERT_EQ(paid.payments.size(), 2u);
    EXPECT_EQ(paid.payments.back().date, day(6));
    EXPECT_DOUBLE_EQ(journalRevenue(*store), revenue) << "no second revenue";
    EXPECT_DOUBLE_EQ(BookFigures(*store).salesTaxOwed(), taxOwed) << "no second tax";
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(account.id).value(), cash + 5650);
    ASSERT_EQ(store->activeTransactions().size(), entries + 1);
    const Uuid bankLine = expectOnePaymentImported(*import, paid.payments.back().transactionId,
                                                   TransactionSource::invoiceSettlement, account.id);
    // rfind with position 0 is a test for how the text begins. What follows the source name, the
    // time of the import, is left open here.
    EXPECT_EQ(import->undoTitle().value_or("").rfind("Undo last import: 1 from may.csv", 0), 0u);

    const auto undone = import->undoLastImport();
    EXPECT_EQ(undone.undone, 1);
    EXPECT_EQ(undone.problem, "");
    // The undo has to reopen the invoice as well as remove the entry: the balance is 5,650 again,
    // the status falls back to partly paid and the first payment is untouched.
    const Invoice owed = stored(cafe.id);
    EXPECT_EQ(owed.status, InvoiceStatus::partiallyPaid);
    EXPECT_DOUBLE_EQ(owed.balanceRemaining(), 5650);
    EXPECT_EQ(owed.payments.size(), 1u);
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(account.id).value(), cash);
    EXPECT_DOUBLE_EQ(journalRevenue(*store), revenue);
    EXPECT_DOUBLE_EQ(BookFigures(*store).salesTaxOwed(), taxOwed);
    EXPECT_EQ(store->activeTransactions().size(), entries);
    EXPECT_FALSE(line(bankLine));
}

TEST_F(StatementInvoiceTest, ADeclinedMatchIsImportedAsItIsAndARefusedPaymentIsNamed) {
    // Nothing is paid yet, so the row equals the full total and, naming the client, is chosen as
    // the payment. One toggle therefore declines it.
    const Invoice cafe = issued("INV-0001", "Everest Cafe", 1130);
    categories.add("Everest Cafe", TransactionType::income, "Client");
    auto import = sheet();
    import->load("Date,Description,Debit,Credit\n06/05/2026,Everest Cafe,,1130.00\n", "may.csv");
    import->togglePayment(import->rows().front().id);
    ASSERT_FALSE(import->paysInvoice(import->rows().front()));
    // Holds the invoice's own tax of 130. The declined row is booked as separate income with tax
    // of its own, so the figure has to rise while the invoice still owes 1,130.
    const double taxOwed = BookFigures(*store).salesTaxOwed();
    EXPECT_EQ(import->importAll().invoicePayments, 0);
    EXPECT_EQ(store->activeTransactions()[0].source, TransactionSource::importCsv);
    EXPECT_DOUBLE_EQ(stored(cafe.id).balanceRemaining(), 1130);
    EXPECT_GT(BookFigures(*store).salesTaxOwed(), taxOwed);
    import->undoLastImport();

    // The books refuse the payment (its day is locked): the row is not imported, and says why.
    auto again = sheet();
    again->load("Date,Description,Debit,Credit\n06/05/2026,Everest Cafe,,1130.00\n", "may.csv");
    ASSERT_TRUE(again->paysInvoice(again->rows().front()));
    // Locked after loading, so the sheet goes on offering the payment and the refusal comes from
    // the books during the import.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(7)).ok());
    const auto outcome = again->importAll();
    EXPECT_EQ(outcome.refused, 1);
    EXPECT_EQ(outcome.problem, "1 row was not imported: its date is on or before the books' lock date.");
    EXPECT_DOUBLE_EQ(stored(cafe.id).balanceRemaining(), 1130);
    // A refused row must leave no bank line behind. An empty list also shows that the undo above
    // removed the line of the first import.
    EXPECT_TRUE(store->reconciliationItems().empty());
}

// ---- Open bills ------------------------------------------------------------------------------------

class StatementBillTest : public StatementInvoiceTest {
protected:
    // Posted on `issued`, due on `due`: one line of `net` office supplies plus 10 % GST.
    Bill postedBill(std::string number, std::string supplier, double net, Date issued = day(1), Date due = day(20)) {
        // A bill has to be saved as a draft before it can be posted. The posted copy is returned
        // because posting changes the bill in the store and not this local one. If posting fails,
        // the error is reported and the draft is returned so that the test can continue.
        Bill bill(std::move(number), std::move(supplier), issued, due,
                  {BillLine("Paper", 1, net, 0, "Office Supplies", BillTax::gstExclusive)});
        EXPECT_TRUE(BillOperations(*store).saveBillDraft(bill).ok());
        const auto posted = BillOperations(*store).postBill(bill.id);
        EXPECT_TRUE(posted.ok()) << caseName(posted.error());
        return posted.ok() ? posted.value() : bill;
    }
    Bill storedBill(const Uuid& id) const {
        for (const Bill& bill : store->bills())
            if (bill.id == id) return bill;
        ADD_FAILURE() << "no bill " << id.text();
        return {};
    }
    // Read afresh from the store at each call, so it shows payments and undos made since the bill
    // was posted. The sum stays in cents until the one conversion at the end.
    double owed(const Uuid& id) const {
        const Bill bill = storedBill(id);
        return fromCents(bill.outstandingCents(bill.figureRate(store->billRate())));
    }
    // The status is worked out from the rate, the clock and the calendar at the time of asking. A
    // bill turns overdue by the passing of its due date, with no change to the stored record.
    BillDisplayStatus status(const Uuid& id) const {
        return storedBill(id).status(store->billRate(), clock->now(), store->calendar());
    }
    // Starts at 0. Spending takes the balance below zero, so a payment of 110 made with the card
    // shows as a fall of 110.
    FinancialAccount card() {
        const FinancialAccount account(Uuid::random(), "Visa Card", "Bank", FinancialAccountType::creditCard, "4321", 0,
                                       "", true);
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(account));
        return account;
    }
};

TEST_F(StatementBillTest, MoneyOutRowsAreOfferedAsThePaymentOfTheOpenBillTheyMatch) {
    // The statement's amounts rest on this rate: a bill of 100 net is met by a row of 110.00, and
    // one of 60 by 66.00.
    ASSERT_DOUBLE_EQ(store->billRate(), 0.1);
    const Bill paper = postedBill("B-101", "Paper Co", 100);
    const Bill ink = postedBill("B-102", "Ink Supplies", 200);
    // 300 net makes 330 owed, and the payment of 100 leaves 230. The row of 330.00 equals the
    // original total and is more than the balance, so the bill is named but cannot be chosen.
    const Bill toner = postedBill("B-103", "Toner Co", 300);
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(toner.id, 100, day(2), "", "", "").ok());
    // Due on 3 May with the clock at 9 May, so the bill is overdue. It has to be offered in the
    // same way as one that is not yet due.
    const Bill late = postedBill("B-104", "Late Co", 60, day(1), day(3));
    ASSERT_EQ(status(late.id), BillDisplayStatus::overdue);
    const Bill paidUp = postedBill("B-105", "Paid Co", 40);
    // Paid well before the statement, so the row is no recorded entry's either.
    ASSERT_TRUE(BillOperations(*store).recordBillPayment(paidUp.id, 44, day(1), "", "", "").ok());
    const Bill voided = postedBill("B-106", "Void Co", 45);
    ASSERT_TRUE(BillOperations(*store).voidBill(voided.id).ok());
    Bill draft("B-107", "Draft Co", day(1), day(20), {BillLine("Paper", 1, 50, 0, "Office Supplies")});
    ASSERT_TRUE(BillOperations(*store).saveBillDraft(draft).ok());
    for (const char* name : {"Paper Co", "Office Run", "Toner Co", "Late Co", "Paid Co", "Void Co", "Draft Co",
                             "Credit card payment", "Owner draw"})
        categories.add(name, TransactionType::expense, "Office Supplies");
    // Same supplier name and same 110.00 as bill B-101, but money in. The direction of the row has
    // to keep it off the bill.
    categories.add("Paper Co refund", TransactionType::income, "Client");

    auto import = sheet();
    import->load(
        "Date,Description,Debit,Credit\n"
        "05/05/2026,Credit card payment,220.00,\n"  // a card's repayment comes first: it takes no bill
        "06/05/2026,Owner draw,220.00,\n"
        "07/05/2026,Paper Co,110.00,\n"
        "07/05/2026,Office Run,220.00,\n"
        "07/05/2026,Toner Co,330.00,\n"
        "08/05/2026,Late Co,66.00,\n"
        "08/05/2026,Paid Co,44.00,\n"
        "08/05/2026,Void Co,49.50,\n"
        "08/05/2026,Draft Co,55.00,\n"
        "08/05/2026,Paper Co refund,,110.00\n",
        "may.csv");
    ASSERT_EQ(import->rows().size(), 10u);

    const std::vector<MatchCase> cases = {
        {"Credit Card Payment", std::nullopt, nullptr, nullptr, false},
        {"Owner Draw", std::nullopt, nullptr, nullptr, false},
        {"Paper Co", paper.id,
         "Matches bill B-101 from Paper Co ($110.00 owed). Will be recorded as its payment, not as a new expense.",
         "Import as new expense", true},
        // The row does not name the supplier: offered, not chosen.
        {"Office Run", ink.id,
         "Matches bill B-102 from Ink Supplies ($220.00 owed). Will be imported as a new expense.", "Record as payment",
         false},
        // The total of a part-paid bill: more than is owed, so it cannot be its payment.
        {"Toner Co", toner.id,
         "Matches bill B-103 from Toner Co ($230.00 owed). It is more than the bill still owes, so it will be "
         "imported as a new expense.",
         "", false},
        {"Late Co", late.id,
         "Matches bill B-104 from Late Co ($66.00 owed). Will be recorded as its payment, not as a new expense.",
         "Import as new expense", true},
        {"Paid Co", std::nullopt, nullptr, nullptr, false},
        {"Void Co", std::nullopt, nullptr, nullptr, false},
        {"Draft Co", std::nullopt, nullptr, nullptr, false},
        {"Paper Co Refund", std::nullopt, nullptr, nullptr, false},  // money in never pays a bill
    };
    expectOffers(
        *import, cases, import->billMatches(), [](const auto& match) { return match.bill.id; },
        [&](const ParsedBankTransaction& r) { return import->paysBill(r); });
    EXPECT_EQ(import->rowTaxText(row(*import, "Paper Co")), "") << "the bill booked its tax";
    EXPECT_NE(import->rowTaxText(row(*import, "Office Run")), "");

    // Answering clears the mark and flips the choice; a row that cannot pay takes no answer.
    import->togglePayment(row(*import, "Office Run").id);
    EXPECT_TRUE(import->paysBill(row(*import, "Office Run")));
    EXPECT_FALSE(import->needsCheck(row(*import, "Office Run")));
    EXPECT_EQ(import->matchLine(row(*import, "Office Run"))->button, "Import as new expense");
    import->togglePayment(row(*import, "Toner Co").id);
    EXPECT_FALSE(import->paysBill(row(*import, "Toner Co")));
    import->togglePayment(row(*import, "Paper Co").id);
    // The row names the supplier and was chosen from the start, so a single toggle declines it.
    // The match itself stays, with the other ending to its text, and the person can still go back.
    EXPECT_FALSE(import->paysBill(row(*import, "Paper Co")));
    EXPECT_EQ(import->matchLine(row(*import, "Paper Co"))->text,
              "Matches bill B-101 from Paper Co ($110.00 owed). Will be imported as a new expense.");
}

TEST_F(StatementBillTest, EachBillAnswersOneRowTheSupplierNamedFirstThenTheOneOwedLongest) {
    // All three bills owe 110, so only names and dates can part them. They are posted out of date
    // order, with the 3 May bill first, so the order of posting cannot pass for the order of age.
    const Bill newer = postedBill("N-1", "Beta Co", 100, day(3));
    const Bill older = postedBill("O-1", "Alpha Co", 100, day(1));
    const Bill named = postedBill("C-1", "Gamma Co", 100, day(4));
    for (const char* name : {"EFTPOS 1", "EFTPOS 2", "Gamma Co", "EFTPOS 3"})
        categories.add(name, TransactionType::expense, "Office Supplies");
    auto import = sheet();
    import->load(
        "Date,Description,Debit,Credit\n05/05/2026,EFTPOS 1,110.00,\n06/05/2026,EFTPOS 2,110.00,\n"
        "06/05/2026,Gamma Co,110.00,\n07/05/2026,EFTPOS 3,110.00,\n",
        "may.csv");
    ASSERT_EQ(import->rows().size(), 4u);
    const auto& matches = import->billMatches();
    ASSERT_EQ(matches.size(), 3u);
    // The two rows without a supplier's name come first in the statement and yet must not use up
    // the Gamma Co bill. They take the others by age: O-1 of 1 May, then N-1 of 3 May.
    EXPECT_EQ(matches.at(import->rows()[0].id).bill.id, older.id);
    EXPECT_EQ(matches.at(import->rows()[1].id).bill.id, newer.id);
    EXPECT_EQ(matches.at(import->rows()[2].id).bill.id, named.id) << "kept for the row that names it";
    // A row that names the supplier is rated at 0.95, and one that fits by amount alone at 0.75.
    EXPECT_DOUBLE_EQ(matches.at(import->rows()[2].id).confidence, 0.95);
    EXPECT_DOUBLE_EQ(matches.at(import->rows()[0].id).confidence, 0.75);
    EXPECT_FALSE(matches.contains(import->rows()[3].id)) << "no fourth bill of that amount";
}

// Mended: a bank row paying an open supplier bill was booked as a new expense, so the cost and its
// GST were counted twice (at the bill and at the payment) and the bill stayed owed.
TEST_F(StatementBillTest, ImportingAMatchedRowRecordsTheBillsPaymentAndUndoTakesItBack) {
    const FinancialAccount account = everyday();
    const Bill paper = postedBill("B-101", "Paper Co", 100);
    categories.add("Paper Co", TransactionType::expense, "Office Supplies");
    // Posting the bill has already booked the cost, the GST credit and the 110 owed to the
    // supplier. The payment may move cash and the payable, and must leave these first two figures
    // as they stand.
    const double expenses = journalExpenses(*store);
    const double taxPaid = BookFigures(*store).salesTaxOwed();
    const double cash = AccountBalances(*store).of(account.id).value();
    const double dueSoon = BookFigures(*store).upcomingBills();
    const std::size_t entries = store->activeTransactions().size();
    EXPECT_DOUBLE_EQ(accountsPayable(*store), 110);
    EXPECT_DOUBLE_EQ(dueSoon, 110);

    auto import = sheet();
    import->load("Date,Description,Debit,Credit\n06/05/2026,BPAY Paper Co 88213,110.00,\n", "may.csv");
    ASSERT_EQ(import->rows().size(), 1u);
    // The supplier's name stands between "BPAY" and a number in the row, and that is enough for
    // the bill to be chosen by default.
    ASSERT_TRUE(import->paysBill(import->rows().front()));
    const auto outcome = import->importAll(account.id);
    EXPECT_EQ(outcome.problem, "");
    EXPECT_EQ(outcome.created, 1);
    EXPECT_EQ(outcome.billPayments, 1);
    EXPECT_EQ(outcome.invoicePayments, 0);

    const Bill paid = storedBill(paper.id);
    EXPECT_EQ(status(paper.id), BillDisplayStatus::paid);
    // The row paid the whole 110, so the bill has one payment, dated by the row. Its entry is the
    // same one the batch and the bank line name, as the helper below checks.
    ASSERT_EQ(paid.payments.size(), 1u);
    EXPECT_EQ(paid.payments.back().date, day(6));
    EXPECT_DOUBLE_EQ(paid.payments.back().amount, 110);
    EXPECT_DOUBLE_EQ(journalExpenses(*store), expenses) << "no second cost";
    EXPECT_DOUBLE_EQ(BookFigures(*store).salesTaxOwed(), taxPaid) << "no second GST credit";
    EXPECT_DOUBLE_EQ(accountsPayable(*store), 0);
    EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBills(), 0);
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(account.id).value(), cash - 110);
    ASSERT_EQ(store->activeTransactions().size(), entries + 1);
    const Uuid bankLine = expectOnePaymentImported(*import, paid.payments.back().transactionId,
                                                   TransactionSource::billPayment, account.id);

    const auto undone = import->undoLastImport();
    EXPECT_EQ(undone.undone, 1);
    EXPECT_EQ(undone.problem, "");
    EXPECT_DOUBLE_EQ(owed(paper.id), 110);
    EXPECT_EQ(status(paper.id), BillDisplayStatus::unpaid);
    // Unlike an invoice's payment, which leaves the list when undone, a bill's payment remains
    // with a reversal time. Code that adds up payments has to pass over such entries, or the bill
    // would look paid.
    EXPECT_TRUE(storedBill(paper.id).payments.front().reversedAt) << "the payment stays, reversed";
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(account.id).value(), cash);
    EXPECT_DOUBLE_EQ(accountsPayable(*store), 110);
    EXPECT_DOUBLE_EQ(journalExpenses(*store), expenses);
    EXPECT_DOUBLE_EQ(BookFigures(*store).upcomingBills(), dueSoon);
    EXPECT_EQ(store->activeTransactions().size(), entries);
    EXPECT_FALSE(line(bankLine));
}

TEST_F(StatementBillTest, ACardPaysABillADeclinedMatchIsACostAndARefusedPaymentIsNamed) {
    const FinancialAccount visa = card();
    const Bill paper = postedBill("B-101", "Paper Co", 100);
    categories.add("Paper Co", TransactionType::expense, "Office Supplies");
    const double cardBalance = AccountBalances(*store).of(visa.id).value();
    const char* statement = "Date,Description,Amount\n06/05/2026,Paper Co,-110.00\n";

    auto onCard = sheet();
    // The account is chosen before loading here. A card does not stop a bill from being paid,
    // while the same choice removes the invoice matches.
    onCard->setAccount(visa.id);
    onCard->load(statement, "visa.csv");
    ASSERT_EQ(onCard->rows().size(), 1u);
    ASSERT_TRUE(onCard->paysBill(row(*onCard, "Paper Co")));
    const auto outcome = onCard->importAll(visa.id);
    EXPECT_EQ(outcome.problem, "");
    EXPECT_EQ(outcome.billPayments, 1);
    EXPECT_DOUBLE_EQ(owed(paper.id), 0);
    EXPECT_EQ(store->activeTransactions()[0].financialAccountId(), visa.id);
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(visa.id).value(), cardBalance - 110) << "paid from the card";
    // Reopens the bill for the next sheet. While it was paid, the same statement would find
    // nothing to match and there would be no offer to decline.
    onCard->undoLastImport();
    ASSERT_DOUBLE_EQ(owed(paper.id), 110);

    // "Not this bill": the row is a cost of its own and the bill stays owed.
    auto declined = sheet();
    declined->load(statement, "visa.csv");
    declined->togglePayment(row(*declined, "Paper Co").id);
    ASSERT_FALSE(declined->paysBill(row(*declined, "Paper Co")));
    // Already contains the cost booked when the bill was posted. The declined row adds a cost of
    // its own, so the figure rises while the bill still owes 110.
    const double expenses = journalExpenses(*store);
    EXPECT_EQ(declined->importAll().billPayments, 0);
    const auto cost = std::find_if(store->activeTransactions().begin(), store->activeTransactions().end(),
                                   [](const Transaction& t) { return t.title == "Paper Co"; });
    ASSERT_NE(cost, store->activeTransactions().end());
    // An ordinary imported entry, not a bill payment, which is why the bill's balance did not
    // move.
    EXPECT_EQ(cost->source, TransactionSource::importCsv);
    EXPECT_DOUBLE_EQ(owed(paper.id), 110);
    EXPECT_GT(journalExpenses(*store), expenses);
    declined->undoLastImport();

    // The books refuse the payment (its day is locked): the row is not imported, and says why.
    auto locked = sheet();
    locked->load("Date,Description,Amount\n06/05/2026,Paper Co,-110.00\n", "may.csv");
    ASSERT_TRUE(locked->paysBill(locked->rows().front()));
    // The lock through 7 May covers the row's date of 6 May. The offer was made before that, so
    // the payment is refused only when the import tries to record it.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(7)).ok());
    const auto refused = locked->importAll();
    EXPECT_EQ(refused.refused, 1);
    EXPECT_EQ(refused.problem, "1 row was not imported: its date is on or before the books' lock date.");
    EXPECT_DOUBLE_EQ(owed(paper.id), 110);
    EXPECT_TRUE(store->reconciliationItems().empty());
}

// An overdue invoice is the one most likely paid late from a statement: it is offered like a sent one.
TEST_F(StatementInvoiceTest, AnOverdueInvoiceIsOfferedAndPaid) {
    const Invoice late = issued("INV-0009", "Everest Cafe", 1130, 0, InvoiceStatus::overdue);
    const Invoice partly = issued("INV-0010", "Himal Traders", 900, 0, InvoiceStatus::overdue);
    // Recording a payment changes the status, so the overdue state is put back by hand below. That
    // leaves an invoice that is both part-paid and overdue: 900 - 400 = 500, the amount of its
    // row.
    ASSERT_TRUE(InvoiceOperations(*store).recordInvoicePayment(partly.id, 400, day(2), std::nullopt));
    Invoice stillLate = stored(partly.id);
    stillLate.status = InvoiceStatus::overdue;
    ASSERT_TRUE(InvoiceOperations(*store).updateInvoice(stillLate));
    categories.add("Everest Cafe", TransactionType::income, "Client");
    categories.add("Himal Traders", TransactionType::income, "Client");
    auto import = sheet();
    import->load("Date,Description,Debit,Credit\n06/05/2026,Everest Cafe,,1130.00\n07/05/2026,Himal Traders,,500.00\n",
                 "may.csv");
    ASSERT_EQ(import->rows().size(), 2u);
    ASSERT_EQ(import->invoiceMatches().size(), 2u);
    EXPECT_EQ(import->matchLine(import->rows()[0])->text,
              "Matches Invoice #INV-0009 for Everest Cafe ($1,130.00 balance). Will be recorded as its payment, not "
              "as new income.");
    EXPECT_EQ(import->matchLine(import->rows()[1])->text,
              "Matches Invoice #INV-0010 for Himal Traders ($500.00 balance). Will be recorded as its payment, not "
              "as new income.");
    // Both rows name their clients, so both are recorded as payments without any answer.
    EXPECT_EQ(import->importAll().invoicePayments, 2);
    EXPECT_EQ(stored(late.id).status, InvoiceStatus::paid);
    EXPECT_DOUBLE_EQ(stored(partly.id).balanceRemaining(), 0);
}

TEST_F(StatementImportTest, AmbiguousDatesFollowTheBooksCountryNotThePersonsLocale) {
    struct Case {
        const char* country;
        const char* locale;
        int month;
        int day;
    };
    // 03/04/2026 is 4 March month first and 3 April day first. In each case the person's locale
    // would give the opposite reading from the books' country, so following the wrong one gives
    // the wrong date.
    const Case cases[] = {{"United States", "en_AU", 3, 4},
                          {"Australia", "en_US", 4, 3},
                          {"United Kingdom", "en_US", 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        Business business = store->currentBusiness();
        business.country = c.country;
        ASSERT_TRUE(SettingsOperations(*store).updateBusiness(business));
        // The fixture's parser is tied to en_AU, so each case builds one with its own locale. The
        // business country is read from the store and has to be saved before the load.
        BankStatementParser ownParser(categories, Calendar::utc(), c.locale);
        StatementImport import(
            StatementImport::Services{*store, settings, *clock, ownParser, nullptr, nullptr, c.locale});
        import.load("Date,Description,Amount\n03/04/2026,Coffee,-4.50\n03/04/2026,Tea,-3.00\n", "open.csv");
        ASSERT_TRUE(import.result());
        ASSERT_EQ(import.rows().size(), 2u);
        // Both rows have the same date and neither number is above 12, so nothing in the statement
        // settles the order. The country supplies a reading, but the doubt is still reported.
        EXPECT_TRUE(import.result()->dateOrderAmbiguous);
        EXPECT_EQ(import.rows().front().date, Calendar::utc().date({2026, c.month, c.day}).value());
    }
}

TEST_F(StatementImportTest, ABalanceThatBreaksLeadsTheReviewAndNamesTheRow) {
    auto import = sheet();
    import->load(
        "Date,Description,Debit,Credit,Balance\n03/05/2026,Coffee,4.50,,995.50\n"
        "04/05/2026,Magpie Mobile,45.00,,900.50\n05/05/2026,Client,,100.00,1000.50\n",
        "may.csv");
    // 995.50 less 45.00 should leave 950.50, and the second row says 900.50. The third follows
    // from that figure, 900.50 + 100.00 = 1000.50, so one row breaks the chain and not two.
    const auto banners = import->banners();
    ASSERT_FALSE(banners.empty());
    EXPECT_EQ(banners.front().kind, StatementBanner::Kind::check);
    EXPECT_EQ(banners.front().text,
              "The balance doesn't follow from the amounts on 1 row. Some lines may be missing or wrong. Look at 4 "
              "May 2026 Magpie Mobile.");
    EXPECT_EQ(import->needsReviewCount(), 1) << "the breaking row";
}

TEST_F(StatementImportTest, CountedTextsAgreeWithTheirNumbers) {
    auto import = sheet();
    import->load("Date,Description,Amount\n03/05/2026,Coffee,-4.50\n", "one.csv");
    EXPECT_EQ(import->foundText(), "1 transaction found");
    EXPECT_EQ(import->importButtonTitle(), "Import 1 Transaction");
    EXPECT_EQ(import->reviewHint(), "Vorstel categorised your transactions. Click any row to change it, then Import.");
    import->load("", "empty.txt");
    EXPECT_EQ(import->foundText(), "0 transactions found");
    // An empty text still gives a result, with no rows in it. The import button must be off in
    // that state.
    EXPECT_FALSE(import->canImport());
    EXPECT_TRUE(import->mapperGaveUp()) << "no sample rows: the model is not asked";
}

// Mended: a statement imported into an account left that account's balance where it was.
TEST_F(StatementImportTest, RowsImportedIntoAnAccountMoveItsBalanceAndAnUndoMovesItBack) {
    // Two accounts are needed to show that the rows move the one passed to importAll and leave the
    // other alone.
    const FinancialAccount everyday(Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1234",
                                    5000, "", true);
    const FinancialAccount savings(Uuid::random(), "Savings", "Bank", FinancialAccountType::bankSavings, "9876", 500,
                                   "", false);
    ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(everyday));
    ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(savings));
    auto import = sheet();
    import->load(
        "Date,Description,Amount\n02/05/2026,Coffee,-45.00\n03/05/2026,ACME PAYMENT,400.00\n"
        "04/05/2026,Parking,-12.50\n",
        "savings.csv");
    ASSERT_EQ(import->importAll(savings.id).created, 3);
    // 500 - 45 + 400 - 12.50 = 842.50.
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(savings.id).value(), 842.5);
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(everyday.id).value(), 5000);

    import->undoLastImport();
    EXPECT_DOUBLE_EQ(AccountBalances(*store).of(savings.id).value(), 500);
}

TEST_F(StatementImportTest, ImportLinksTheFirstEqualRowCreatesTheSecondAndRecordsBoth) {
    // Same day and amount as both rows, under another title. A recorded entry can answer for one
    // row only, so the first of the two equal rows is linked to it and the second is booked as a
    // new entry.
    const Transaction coffee = recordedEntry("Cafe Nero", 4.50, TransactionType::expense, day(3));
    auto import = sheet();
    import->load("Date,Description,Amount\n03/05/2026,CARD 1234 ESPRESSO,-4.50\n03/05/2026,CARD 1234 ESPRESSO,-4.50\n",
                 "statement.csv");
    ASSERT_EQ(import->rows().size(), 2u);
    const auto outcome = import->importAll();
    EXPECT_EQ(outcome.linked, 1);
    EXPECT_EQ(outcome.created, 1);
    EXPECT_EQ(outcome.problem, "");

    const auto batch = import->lastImport();
    ASSERT_TRUE(batch);
    // `ids` holds the entries the import created, while `itemIds` holds a bank line for each row,
    // linked ones included. An undo therefore never has the earlier coffee entry among the ids to
    // remove.
    ASSERT_EQ(batch->ids.size(), 1u);
    ASSERT_TRUE(batch->itemIds);
    ASSERT_EQ(batch->itemIds->size(), 2u);
    EXPECT_EQ(batch->source, "statement.csv");

    const auto linkedLine = line((*batch->itemIds)[0]);
    ASSERT_TRUE(linkedLine);
    // The two states tell the lines apart later: a line tied to an entry that was already there is
    // manuallyConfirmed, and one whose entry came from the import is matched.
    EXPECT_EQ(linkedLine->state, ReconciliationState::manuallyConfirmed);
    EXPECT_EQ(linkedLine->matchedTransactionId, coffee.id);
    const auto createdLine = line((*batch->itemIds)[1]);
    ASSERT_TRUE(createdLine);
    EXPECT_EQ(createdLine->state, ReconciliationState::matched);
    EXPECT_EQ(createdLine->matchedTransactionId, batch->ids[0]);

    const auto created = std::find_if(store->transactions().begin(), store->transactions().end(),
                                      [&](const Transaction& t) { return t.id == batch->ids[0]; });
    ASSERT_NE(created, store->transactions().end());
    EXPECT_EQ(created->source, TransactionSource::importCsv);
    EXPECT_EQ(created->notes, "Imported from statement.csv");

    // The stored record: dates as seconds since 2001, upper-case ids.
    const auto stored = nlohmann::json::parse(settings.textValue(StatementImport::kLastImportKey).value());
    EXPECT_EQ(stored["date"].get<double>(), clock->now().secondsSinceReference);
    EXPECT_EQ(stored["ids"][0].get<std::string>(), batch->ids[0].text());
}

TEST_F(StatementImportTest, EachBookedRowCarriesTheTaxItsCategoryDoesAndTheReturnCountsIt) {
    categories.add("Hammerline Hardware", TransactionType::expense, "Supplies");
    categories.add("Account fee", TransactionType::expense, "Bank Fees");
    auto import = sheet();
    import->load(
        "Date,Description,Amount\n02/05/2026,Hammerline Hardware,-110.00\n03/05/2026,Client,220.00\n"
        "04/05/2026,Account fee,-5.00\n05/05/2026,Mystery Store,-22.00\n",
        "may.csv");
    ASSERT_EQ(import->rows().size(), 4u);
    // What the review says of each row before anything is booked; a row the reader could not
    // place claims no GST until the owner picks its category.
    std::vector<std::string> said;
    for (const auto& row : import->rows()) said.push_back(import->rowTaxText(row));
    // GST is 10 % inside the price: 110 / 11 = 10 and 220 / 11 = 20. The bank fee has a category
    // that carries none, and Mystery Store is not in the table and so has no category yet.
    EXPECT_EQ(said, (std::vector<std::string>{"includes $10.00 GST", "includes $20.00 GST", "GST-free",
                                              "No GST until you pick a category"}));
    ASSERT_EQ(import->importAll().created, 4);

    // By category: the reader tidies the titles.
    struct Booked {
        const char* category;
        double tax;
    };
    for (const Booked& want :
         {Booked{"Supplies", 10.0}, Booked{"Client", 20.0}, Booked{"Bank Fees", 0.0}, Booked{"Other", 0.0}}) {
        // Each of the four categories occurs once, so the first entry found is the right one.
        const auto entry = std::find_if(store->transactions().begin(), store->transactions().end(),
                                        [&](const Transaction& t) { return t.category.str() == want.category; });
        ASSERT_NE(entry, store->transactions().end()) << want.category;
        // An entry without tax may hold no amount or an amount of 0, and value_or lets both count
        // as none.
        EXPECT_DOUBLE_EQ(entry->taxAmount.value_or(0), want.tax) << want.category;
        EXPECT_TRUE(entry->taxInclusive) << want.category;
    }
    const GSTSummary quarter = ReportEngine(*store, "en_AU").gstSummary({day(1), day(31)});
    // Only the hardware counts here. Mystery Store's 22.00 would add 2.00 if the return guessed at
    // tax for rows without a category. The sale stands in g1 with its GST included, as 220.
    EXPECT_DOUBLE_EQ(quarter.gstOnPurchases, 10);
    EXPECT_DOUBLE_EQ(quarter.gstOnSales, 20);
    EXPECT_DOUBLE_EQ(quarter.g1, 220);
}

// Money to and from the tax office on a statement, in British books: "HMRC VAT" settles VAT (it
// lowers what is owed and is no cost), money back from HMRC with VAT is a refund of it (no income),
// and HMRC named without the tax is asked about, since it may be PAYE or income tax. Insurance is
// exempt from VAT there, and a rail fare is zero-rated while a taxi's is not.
TEST_F(StatementImportTest, RowsThatSettleVatWithTheTaxOfficeLowerWhatIsOwedAndNeverProfit) {
    Business business = store->currentBusiness();
    business.country = "United Kingdom";
    ASSERT_TRUE(SettingsOperations(*store).updateBusiness(business));
    // The HMRC rows are left out of the table on purpose of the check: their categories have to
    // come from the words of the row. TOMATO STALL is left out too and gets the ordinary reason
    // for an unknown category.
    categories.add("Harris K", TransactionType::income, "Sales");
    categories.add("Zurich Insurance", TransactionType::expense, "Insurance");
    categories.add("GWR Rail", TransactionType::expense, "Travel");
    categories.add("City Taxis", TransactionType::expense, "Travel");
    auto import = sheet();
    import->load(
        "Date,Description,Amount\n02/05/2026,Harris K,1200.00\n05/05/2026,HMRC VAT,-150.00\n"
        "06/05/2026,HMRC VAT REPAYMENT,40.00\n07/05/2026,HMRC PAYE,-300.00\n08/05/2026,TOMATO STALL,-9.00\n"
        "09/05/2026,Zurich Insurance,-48.32\n10/05/2026,GWR Rail,-54.20\n11/05/2026,City Taxis,-24.00\n",
        "may.csv");
    ASSERT_EQ(import->rows().size(), 8u);
    struct Row {
        const char* category;
        bool asked;
        const char* reason;
        const char* taxText;
    };
    // In the order of the statement's rows, since the loop pairs them by index. British VAT is 20
    // % inside the price, a sixth of it: 1,200 / 6 = 200 and the taxi's 24 / 6 = 4.
    const Row want[] = {
        {"Sales", false, "", "includes \u00a3200.00 VAT"},
        {"VAT payment", false, "", "Settles VAT with HMRC: lowers what you owe, not your profit"},
        {"VAT refund", false, "", "VAT back from HMRC: not income"},
        {"Other", true, "Paid to HMRC: pick VAT payment if it settles VAT, or what else it pays.",
         "No VAT until you pick a category"},
        {"Other", true, BankStatementParser::kUnknownCategoryReason.data(), "No VAT until you pick a category"},
        {"Insurance", false, "", "VAT-free"},
        {"Travel", false, "", "VAT-free"},
        {"Travel", false, "", "includes \u00a34.00 VAT"},
    };
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const ParsedBankTransaction& row = import->rows()[i];
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.category, want[i].category);
        EXPECT_EQ(row.needsReview, want[i].asked);
        // The reason is compared only for rows that ask something. The others have no reason
        // expected of them, and their empty text is a placeholder.
        if (want[i].asked) {
            EXPECT_EQ(row.reviewReason, want[i].reason);
        }
        EXPECT_EQ(import->rowTaxText(row), want[i].taxText);
    }
    // The person may pick it for a row the words left open: offered before "Other".
    const std::vector<std::string> out = import->rowCategories(TransactionType::expense);
    // Guards the index below, which reads the last entry but one.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[out.size() - 2], "VAT payment");
    EXPECT_EQ(import->rowCategories(TransactionType::income).rbegin()[1], "VAT refund");

    const double profitBefore = BookFigures(*store).netProfit();
    // All eight rows go in, the three still marked included: a mark asks for attention and does
    // not hold a row back.
    ASSERT_EQ(import->importAll().created, 8);
    // Owed: £200 on the sale, £150 paid, £40 back (which raises what is owed again), less the
    // taxi's £4 of VAT; the rail fare reclaims none.
    EXPECT_NEAR(BookFigures(*store).salesTaxOwed(), 200.0 - 150.0 + 40.0 - 4.0, 1e-9);
    // Profit moves by the sale before VAT, the two unplaced costs and the fares before VAT only.
    EXPECT_NEAR(BookFigures(*store).netProfit() - profitBefore, 1000.0 - 300.0 - 9.0 - 48.32 - 54.20 - 20.0, 1e-9);
    // Expense accounts are picked by a code that begins with 6. The expected sum is PAYE 300 +
    // stall 9 + insurance 48.32 = 357.32, then the rail fare of 54.20 and the taxi's 20 before
    // VAT. The 150 paid as VAT would show here if it were booked as a cost.
    const auto trial = QuickStatements(*store).computeTrialBalanceFromLedger();
    double expenses = 0;
    for (const auto& [code, account] : trial)
        if (!code.empty() && code.front() == '6') expenses += account.netBalance;
    EXPECT_NEAR(expenses, 357.32 + 54.20 + 20.0, 1e-9) << "the VAT payment must not post to an expense account";
}

TEST_F(StatementImportTest, BooksNotRegisteredForTaxImportRowsWithoutIt) {
    // Set before the statement is loaded. The same row in registered books carries 10.00 of GST,
    // so the 0 below comes from this setting alone.
    settings.setBool(AccountingStore::kGstRegisteredKey, false);
    categories.add("Hammerline Hardware", TransactionType::expense, "Supplies");
    auto import = sheet();
    import->load("Date,Description,Amount\n02/05/2026,Hammerline Hardware,-110.00\n", "may.csv");
    ASSERT_EQ(import->importAll().created, 1);
    EXPECT_DOUBLE_EQ(store->transactions().front().taxAmount.value_or(0), 0);
}

TEST_F(StatementImportTest, DuplicatesAreLeftOutWhileFilteredAndCountedWhenNot) {
    // Title, day and amount all equal the first row's, which makes it a duplicate. An entry that
    // shares day and amount under another title is only linked.
    recordedEntry("Coffee", 4.50, TransactionType::expense, day(3));
    auto import = sheet();
    import->load("Date,Description,Amount\n03/05/2026,Coffee,-4.50\n04/05/2026,Bakery,-7.00\n", "s.csv");
    ASSERT_EQ(import->rows().size(), 2u);
    ASSERT_TRUE(import->rows()[0].isDuplicate);
    EXPECT_EQ(import->duplicatesToggleText(), "Skip 1 duplicate");
    EXPECT_EQ(import->foundText(), "1 transaction found");
    EXPECT_EQ(import->linkedCount(), 0) << "a filtered duplicate is neither linked nor created";
    import->setFilterDuplicates(false);
    // With the filter off the duplicate is counted again, but as a row to be linked to the entry
    // already there. Turning the filter off therefore does not book the coffee twice.
    EXPECT_EQ(import->foundText(), "2 transactions found");
    EXPECT_EQ(import->linkedCount(), 1);
}

TEST_F(StatementImportTest, WithNothingToImportTheHintSaysWhy) {
    recordedEntry("Coffee", 4.50, TransactionType::expense, day(3));
    auto import = sheet();
    import->load("Date,Description,Amount\n03/05/2026,Coffee,-4.50\n", "again.csv");
    ASSERT_TRUE(import->rows().at(0).isDuplicate);
    EXPECT_EQ(import->reviewHint(), "Every row is already in your books, so there is nothing to import.");
    import->setFilterDuplicates(false);
    // The one row can now be linked, so there is something to import and the ordinary hint
    // returns.
    EXPECT_EQ(import->reviewHint(), "Vorstel categorised your transactions. Click any row to change it, then Import.");
    import->load("Date,Description,Amount\nnot a date,Coffee,soon\n", "unreadable.csv");
    // Neither the date nor the amount can be read, so the line gives no row. The hint must name
    // that cause and not speak of duplicates.
    ASSERT_TRUE(import->rows().empty());
    EXPECT_EQ(import->reviewHint(), "No row could be read, so there is nothing to import.");
}

TEST_F(StatementImportTest, ADeletedEntryIsNeitherADuplicateNorHistory) {
    // Two entries alike but for the day, of which the first is then deleted. If deleted entries
    // still counted, the first row would be a duplicate of it.
    const Transaction deleted = recordedEntry("Coffee", 4.50, TransactionType::expense, day(3));
    recordedEntry("Coffee", 4.50, TransactionType::expense, day(4));
    ASSERT_TRUE(TransactionOperations(*store).deleteTransaction(deleted.id).ok());
    ASSERT_EQ(store->transactions().size(), 2u) << "a deleted entry stays in the books, marked";

    auto import = sheet();
    import->load("Date,Description,Amount\n03/05/2026,Coffee,-4.50\n04/05/2026,Coffee,-4.50\n", "s.csv");
    import->setFilterDuplicates(false);
    ASSERT_EQ(import->rows().size(), 2u);
    EXPECT_FALSE(import->rows()[0].isDuplicate) << "only the deleted entry matches the first row";
    EXPECT_TRUE(import->rows()[1].isDuplicate);
    // Without a single question the loop below would pass without checking anything. The history
    // given with each question is 1 and not 2, so the deleted entry does not shape the suggestions
    // either.
    ASSERT_FALSE(categories.questions.empty());
    for (const auto& question : categories.questions) EXPECT_EQ(question.historySize, 1u) << question.text;
}

TEST_F(StatementImportTest, RowsTheBooksRefuseGetNoBankLineAndAreNamed) {
    // Closes the books through 4 May: the rows of 1 and 2 May are refused and the one of 6 May
    // goes in. One refused row does not stop those after it.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(4)).ok());
    auto import = sheet();
    import->load("Date,Description,Amount\n01/05/2026,Fuel,-60.00\n02/05/2026,Tolls,-8.00\n06/05/2026,Bakery,-7.00\n",
                 "s.csv");
    const auto outcome = import->importAll();
    EXPECT_EQ(outcome.created, 1);
    EXPECT_EQ(outcome.refused, 2);
    EXPECT_EQ(outcome.problem, "2 rows were not imported: their date is on or before the books' lock date.");
    // One line for the one row booked. The batch below agrees with it, so an undo will not look
    // for the refused rows.
    EXPECT_EQ(store->reconciliationItems().size(), 1u);
    const auto batch = import->lastImport();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->ids.size(), 1u);
    EXPECT_EQ(batch->itemIds->size(), 1u);
}

TEST_F(StatementImportTest, UndoTakesBackWhatItCanAndKeepsTheRest) {
    auto import = sheet();
    import->load("Date,Description,Amount\n05/05/2026,Fuel,-60.00\n07/05/2026,Bakery,-7.00\n", "statement.csv");
    ASSERT_EQ(import->importAll().created, 2);
    // A day of 86,400 seconds later, so the title has to say "yesterday". The wording follows the
    // clock at the time of asking and is not stored with the import.
    clock->set(clock->now().addingSeconds(86'400));
    EXPECT_EQ(import->undoTitle(), "Undo last import: 2 from statement.csv, yesterday");

    // The books are closed through the first row's day before the undo.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(5)).ok());
    const auto outcome = import->undoLastImport();
    EXPECT_EQ(outcome.undone, 1);
    EXPECT_EQ(outcome.kept, 1);
    EXPECT_EQ(outcome.problem, "1 entry was not undone: its date is on or before the books' lock date.");
    ASSERT_EQ(store->reconciliationItems().size(), 1u) << "the kept entry keeps its bank line";
    // The record shrinks to what was kept, so the undo is still offered for that one entry and the
    // title counts 1 where it counted 2.
    const auto batch = import->lastImport();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->ids.size(), 1u);
    EXPECT_EQ(store->reconciliationItems()[0].matchedTransactionId, batch->ids[0]);
    EXPECT_EQ(import->undoTitle(), "Undo last import: 1 from statement.csv, yesterday");
}

TEST_F(StatementImportTest, AFullUndoClearsTheRecordAndAnotherBusinessesRecordOffersNone) {
    auto import = sheet();
    import->load("Date,Description,Amount\n05/05/2026,Fuel,-60.00\n", "statement.csv");
    ASSERT_EQ(import->importAll().created, 1);
    // A copy of the record is changed and written back under the same key, as if another business
    // had made the import. The undo must then do nothing, or it would act on ids that are not this
    // business's.
    auto batch = import->lastImport().value();
    batch.businessId = Uuid::random();
    settings.setText(StatementImport::kLastImportKey, json::encode(batch).value().dump());
    EXPECT_EQ(import->undoTitle(), std::nullopt);
    EXPECT_EQ(import->undoLastImport().undone, 0);
    EXPECT_EQ(store->activeTransactions().size(), 1u);

    // With the right business restored the same record works again, which shows that the id alone
    // had held the undo back.
    batch.businessId = store->currentBusiness().id;
    settings.setText(StatementImport::kLastImportKey, json::encode(batch).value().dump());
    EXPECT_EQ(import->undoLastImport().undone, 1);
    EXPECT_TRUE(store->activeTransactions().empty());
    EXPECT_TRUE(store->reconciliationItems().empty());
    EXPECT_EQ(settings.textValue(StatementImport::kLastImportKey), "");
    EXPECT_EQ(import->lastImport(), std::nullopt);

    // A record that cannot be parsed counts as no import at all. It raises no error, and the next
    // import writes over it.
    settings.setText(StatementImport::kLastImportKey, "{not json");
    EXPECT_EQ(import->undoTitle(), std::nullopt);
    import->load("Date,Description,Amount\n06/05/2026,Bakery,-7.00\n", "next.csv");
    ASSERT_EQ(import->importAll().created, 1);
    EXPECT_EQ(import->lastImport()->source, "next.csv");
}

// A month of a business account with its running balance: 2,000.00 before the first row.
constexpr const char* kRunningBalance =
    "Date,Description,Debit,Credit,Balance\n"
    "02/05/2026,\"BUNNINGS 123 SYDNEY\",84.50,,1915.50\n"
    "03/05/2026,\"Transfer from J SMITH inv 1001\",,1200.00,3115.50\n"
    "05/05/2026,\"SHELL COLES EXPRESS\",62.10,,3053.40\n"
    "06/05/2026,\"TELSTRA BILL\",89.00,,2964.40\n"
    "07/05/2026,\"REECE PLUMBING SUPPLIES\",412.35,,2552.05\n"
    "08/05/2026,\"ATO PAYMENT\",1500.00,,1052.05\n";

// Books that know nothing of the money held before the statement start their cash at its opening
// balance, and the import's undo takes it back.
TEST_F(StatementImportTest, TheStatementsOpeningBalanceStartsTheCashOfBooksThatHaveNone) {
    auto import = sheet();
    import->load(kRunningBalance, "december.csv");
    // The first balance stands after its row, so the row is taken back out: 1,915.50 + 84.50 =
    // 2,000.00.
    EXPECT_EQ(import->openingBalanceOffer(), 2000.0);
    EXPECT_EQ(import->openingBalanceText(),
              "Start my cash at $2,000.00, the balance before this statement's first row");
    // The choice is on from the start. A person who does not want it has to turn it off before
    // importing.
    EXPECT_TRUE(import->useOpeningBalance());

    const auto outcome = import->importAll();
    EXPECT_EQ(outcome.created, 6);
    EXPECT_EQ(outcome.problem, "");
    EXPECT_EQ(outcome.openingBalance, 2000.0);
    EXPECT_EQ(store->currentBusiness().openingBalance, 2000.0);
    const CashPosition cash = BookFigures(*store).currentBusinessCashPosition();
    // The opening balance plus the six rows gives the statement's last figure: 2,000.00 - 84.50 +
    // 1,200.00 - 62.10 - 89.00 - 412.35 - 1,500.00 = 1,052.05.
    EXPECT_DOUBLE_EQ(cash.cash, 1052.05);
    EXPECT_EQ(cash.provenance, CashProvenanceSource::userConfirmedOpeningBalance);
    EXPECT_FALSE(cash.isEstimated);
    // The amount is kept in the import's record, so the undo knows that this import set it and to
    // what.
    EXPECT_EQ(import->lastImport()->openingBalance, 2000.0);
    EXPECT_EQ(import->openingBalanceOffer(), std::nullopt) << "the books know their cash now";

    const auto undone = import->undoLastImport();
    EXPECT_EQ(undone.undone, 6);
    EXPECT_EQ(undone.problem, "");
    // Back to no value, which is not the same as 0: an opening balance already set would keep the
    // offer from being made again.
    EXPECT_EQ(store->currentBusiness().openingBalance, std::nullopt);
    EXPECT_EQ(import->lastImport(), std::nullopt);
}

// A first statement's payment of VAT is for a quarter the books never saw when it is dated in the
// quarter the statement starts in: it settles tax owed from before the books, so what they owe
// stays what they collected less what they reclaim, and no refund appears. One dated in a later
// quarter pays a return the books hold, and lowers what they owe.
TEST_F(StatementImportTest, AFirstStatementsPaymentOfAnEarlierReturnSettlesTaxOwedFromBeforeTheBooks) {
    Business business = store->currentBusiness();
    business.country = "United Kingdom";
    ASSERT_TRUE(SettingsOperations(*store).updateBusiness(business));
    categories.add("Bright Lane Ltd", TransactionType::income, "Sales");
    categories.add("Paper Mill", TransactionType::expense, "Supplies");
    struct Case {
        const char* what;
        const char* firstRow;  // the statement's first row, before the sale
        double owedBefore;     // the tax found owed when the books began
        const char* paymentText;
    };
    // The first row's date decides. 2 May and the payment of 7 May share the quarter April to
    // June, so the 1,250 was owed before the books began. 30 March lies in the quarter before, so
    // the payment falls in a later one.
    const Case cases[] = {
        {"paid in the quarter the statement starts in", "02/05/2026,Paper Mill,-120.00,4880.00\n", 1250,
         "Settles VAT owed to HMRC from before this statement: not a cost"},
        {"paid in the quarter after the statement's first", "30/03/2026,Paper Mill,-120.00,4880.00\n", 0,
         "Settles VAT with HMRC: lowers what you owe, not your profit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto import = sheet();
        import->load(std::string("Date,Description,Amount,Balance\n") + c.firstRow +
                         "03/05/2026,Bright Lane Ltd,1440.00,6320.00\n07/05/2026,HMRC VAT,-1250.00,5070.00\n",
                     "statement.csv");
        ASSERT_EQ(import->rows().size(), 3u);
        // Both cases start from 4,880 + 120 = 5,000, so cash is the same and only the handling of
        // the tax differs.
        ASSERT_EQ(import->openingBalanceOffer(), 5000.0);
        EXPECT_EQ(import->rowTaxText(import->rows()[2]), c.paymentText);

        const auto outcome = import->importAll();
        EXPECT_EQ(outcome.created, 3);
        EXPECT_EQ(outcome.problem, "");
        // In the second case nothing is set, and value_or turns the missing value into the
        // expected 0.
        EXPECT_EQ(outcome.openingTaxOwed.value_or(0), c.owedBefore);
        EXPECT_DOUBLE_EQ(SettingsOperations(*store).openingTaxOwed(), c.owedBefore);
        // £240 collected on the sale, £20 reclaimed on the paper, £1,250 paid.
        EXPECT_NEAR(BookFigures(*store).salesTaxOwed(), c.owedBefore + 240.0 - 20.0 - 1250.0, 1e-9);
        // The books still balance, the tax owed at their start coming out of the owner's equity.
        const auto trial = QuickStatements(*store).computeTrialBalanceFromLedger();
        // Net balances are debits less credits, so over all accounts they must add up to 0. Equity
        // is a credit and shows as negative: -(5,000 - 1,250) = -3,750 in the first case and
        // -5,000 in the second.
        double debits = 0;
        double equity = 0;
        for (const auto& [code, account] : trial) {
            debits += account.netBalance;
            if (code == CanonicalCOA::ownersEquity().id) equity = account.netBalance;
        }
        EXPECT_NEAR(debits, 0, 1e-9);
        EXPECT_NEAR(equity, -(5000.0 - c.owedBefore), 1e-9);
        EXPECT_NEAR(BookFigures(*store).currentBusinessCashPosition().cash, 5070.0, 1e-9);

        const auto undone = import->undoLastImport();
        EXPECT_EQ(undone.undone, 3);
        EXPECT_EQ(undone.problem, "");
        // The cases share one store, so the undo must also clear the tax owed at the start. The
        // second case would otherwise begin with 1,250 left over from the first.
        EXPECT_DOUBLE_EQ(SettingsOperations(*store).openingTaxOwed(), 0);
        EXPECT_NEAR(BookFigures(*store).salesTaxOwed(), 0, 1e-9);
        EXPECT_EQ(store->currentBusiness().openingBalance, std::nullopt);
    }
}

TEST_F(StatementImportTest, TheOpeningBalanceIsOfferedOnlyWhenTheBooksKnowNoCashOfTheirOwn) {
    // `books` prepares the store before the load and may be empty. The functions capture the
    // fixture by reference, so they act on the store that is current when they are called and not
    // on the one in place when the list was built.
    struct Case {
        const char* what;
        std::function<void()> books;
        std::string statement;
        std::optional<double> offer;
    };
    const std::string header = "Date,Description,Debit,Credit,Balance\n";
    // The first two cases mark the limit: an entry an hour into 2 May, the first row's own day,
    // keeps the offer, and one of 1 May ends it, because the books then knew of money before the
    // statement.
    const std::vector<Case> cases{
        {"an entry on the first row's day moved no money before it",
         [&] { recordedEntry("Bakery", 7, TransactionType::expense, day(2).addingSeconds(3600)); }, kRunningBalance,
         2000.0},
        {"an entry before the first row", [&] { recordedEntry("Bakery", 7, TransactionType::expense, day(1)); },
         kRunningBalance, std::nullopt},
        {"an opening balance already set",
         [&] {
             FinancialSettingsChange change;
             change.openingBalance = 500;
             // ASSERT leaves only this function, which it may do because the function returns
             // nothing. The loop below would still go on to load the statement.
             ASSERT_TRUE(SettingsOperations(*store).updateFinancialSettings(change));
         },
         kRunningBalance, std::nullopt},
        {"a financial account holds the cash",
         [&] {
             ASSERT_TRUE(BankingOperations(*store).addFinancialAccount(FinancialAccount(
                 Uuid::random(), "Everyday", "Bank", FinancialAccountType::bankChecking, "1234", 100, "", true)));
         },
         kRunningBalance, std::nullopt},
        {"a balance that breaks",
         {},
         header + "02/05/2026,Coffee,4.50,,995.50\n04/05/2026,Client,,100.00,1000.50\n",
         std::nullopt},
        {"an overdrawn start",
         {},
         header + "02/05/2026,Coffee,4.50,,-4.50\n04/05/2026,Client,,100.00,95.50\n",
         std::nullopt},
        {"an empty account before the statement",
         {},
         header + "02/05/2026,Client,,100.00,100.00\n04/05/2026,Coffee,4.50,,95.50\n",
         std::nullopt},
        {"no balance column",
         {},
         "Date,Description,Amount\n02/05/2026,Coffee,-4.50\n03/05/2026,Tea,-3.00\n",
         std::nullopt},
        {"newest row first",
         {},
         header + "04/05/2026,Client,,100.00,1095.50\n02/05/2026,Coffee,4.50,,995.50\n",
         1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for every case, since an entry, an account or a balance left by one would
        // take the offer from the next. The sheet is made inside the loop after it, so none
        // outlives its store.
        store = makeStore(false);
        if (c.books) c.books();
        auto import = sheet();
        import->load(c.statement, "s.csv");
        // Newest first is read from its last line: 995.50 + 4.50 = 1,000. Two cases come to 0
        // before the first row, -4.50 + 4.50 and 100.00 - 100.00, and 0 is not offered. In the
        // broken one 995.50 + 100.00 is not 1,000.50.
        EXPECT_EQ(import->openingBalanceOffer(), c.offer);
        EXPECT_EQ(import->openingBalanceText().has_value(), c.offer.has_value());
    }

    // A row fixed by hand: a new category keeps the offer, a new amount no longer follows the
    // statement's balances.
    store = makeStore(false);
    auto import = sheet();
    import->load(kRunningBalance, "december.csv");
    // A copy with the same id, which is how saveRow finds the row to replace. The category has no
    // part in the balances. The later change from 84.50 to 84.05 does, so the start can no longer
    // be worked out from them.
    ParsedBankTransaction row = import->rows().front();
    row.category = "Tools";
    import->saveRow(row);
    EXPECT_EQ(import->openingBalanceOffer(), 2000.0);
    row.amount = 84.05;
    import->saveRow(row);
    EXPECT_EQ(import->openingBalanceOffer(), std::nullopt);
}

TEST_F(StatementImportTest, TheStartingCashIsSetOnlyWhenChosenAndEveryRowWentIn) {
    // Turned off: the rows go in, the cash does not start from the statement.
    auto import = sheet();
    import->load(kRunningBalance, "december.csv");
    import->setUseOpeningBalance(false);
    // The choice affects the starting cash and nothing else: all six rows are booked, and the
    // record holds no opening balance for an undo to take back.
    auto outcome = import->importAll();
    EXPECT_EQ(outcome.created, 6);
    EXPECT_EQ(outcome.openingBalance, std::nullopt);
    EXPECT_EQ(store->currentBusiness().openingBalance, std::nullopt);
    EXPECT_EQ(import->lastImport()->openingBalance, std::nullopt);

    // Changed by the person after the import: the undo leaves their figure.
    import.reset();
    store = makeStore(false);
    import = sheet();
    import->load(kRunningBalance, "december.csv");
    ASSERT_EQ(import->importAll().openingBalance, 2000.0);
    // 2,100 is no longer the 2,000 in the import's record. The undo removes the six entries and
    // leaves the balance, because the figure is now the person's own.
    FinancialSettingsChange change;
    change.openingBalance = 2100;
    ASSERT_TRUE(SettingsOperations(*store).updateFinancialSettings(change));
    EXPECT_EQ(import->undoLastImport().undone, 6);
    EXPECT_EQ(store->currentBusiness().openingBalance, 2100.0);

    // A row the books refuse: the balance would start the cash wrong, so it is not set.
    import.reset();
    store = makeStore(false);
    // The lock through 2 May refuses the first row alone. Starting at 2,000.00 without its 84.50
    // would end at 1,136.55, where the statement says 1,052.05.
    ASSERT_TRUE(PeriodCloseOperations(*store).lockBooks(day(2)).ok());
    import = sheet();
    import->load(kRunningBalance, "december.csv");
    // The offer stands before the import, since refusals are known only once the rows are booked.
    // The starting cash therefore has to be decided after them.
    ASSERT_EQ(import->openingBalanceOffer(), 2000.0);
    outcome = import->importAll();
    EXPECT_EQ(outcome.refused, 1);
    EXPECT_EQ(outcome.openingBalance, std::nullopt);
    EXPECT_EQ(store->currentBusiness().openingBalance, std::nullopt);
}

TEST_F(StatementImportTest, ALateColumnMapForAnEarlierStatementIsDropped) {
    testing::LanguageFixture language;
    auto service = language.makeService();
    auto import = sheet(service.get());
    // The date shares its cell with "POS", so the parser finds no usable columns and the model is
    // asked. The scripted model holds its answer back until the test releases it.
    const std::string noColumns = "03/05/2026 POS\t-4.50\tCoffee\n04/05/2026 POS\t-3.00\tTea\n";
    import->load(noColumns, "first.txt");
    ASSERT_TRUE(import->result());
    ASSERT_FALSE(import->result()->columns.isUsable());
    ASSERT_TRUE(import->isMapping());
    ASSERT_EQ(language.qwen.prompts.size(), 1u);

    import->load("Date,Description,Amount\n03/05/2026,Coffee,-4.50\n", "second.csv");
    // Loading the second statement ends the wait for the first one's answer at once, even though
    // the question is still open at the model.
    EXPECT_FALSE(import->isMapping());
    language.qwen.answerWaiting(std::optional<std::string>(R"({"date":0,"description":1,"amount":2})"));
    // The answer reaches the sheet through the queue. Without running it the checks below would
    // pass before the late map had been delivered, and would prove nothing.
    language.queue.runPending();
    EXPECT_EQ(import->columnsOverride(), std::nullopt);
    EXPECT_EQ(import->sourceName(), "second.csv");
    EXPECT_EQ(import->rows().size(), 1u);
    EXPECT_FALSE(import->mapperGaveUp());
}

TEST_F(StatementImportTest, AnswersArrivingLaterTellTheOwnerAndDroppedOnesDoNot) {
    testing::LanguageFixture language;
    auto service = language.makeService();
    auto import = sheet(service.get());
    int told = 0;
    import->setOnChange([&told] { ++told;
});
const std::string noColumns = "03/05/2026 POS\t-4.50\tCoffee\n04/05/2026 POS\t-3.00\tTea\n";
// The model replies during the load, but the reply still goes through the queue. The count is
// therefore 0 after load and 1 once the queue has run.
language.qwen.replyAtOnce = std::optional<std::string>("no idea");
import->load(noColumns, "first.txt");
EXPECT_EQ(told, 0);  // the caller changed it and knows
language.queue.runPending();
EXPECT_EQ(told, 1);
EXPECT_TRUE(import->mapperGaveUp());

// Puts the model back to holding its answer, so that clear() can come between the question and the
// reply.
language.qwen.replyAtOnce.reset();
import->load(noColumns, "second.txt");
ASSERT_TRUE(import->isMapping());
import->clear();
language.qwen.answerWaiting(std::optional<std::string>(R"({"date":-1,"description":0,"amount":1})"));
language.queue.runPending();
// The reply belongs to a statement that was cleared, so it changes nothing and the owner must not
// be told.
EXPECT_EQ(told, 1);

testing::TempFolder folder;
std::ofstream(folder.path() / "may.csv") << "Date,Description,Amount\n03/05/2026,Coffee,-4.50\n";
// The factory gives no recognizer. A CSV file is read from its own text, so none is needed.
ReceiptOCRService reader(mainQueue, [] { return std::unique_ptr<TextRecognizer>(); });
auto reading = sheet(nullptr, &reader);
int readingTold = 0;
reading->setOnChange([&readingTold] { ++readingTold; });
reading->loadFile(folder.path() / "may.csv");
// The file is read away from this thread and its result comes back as a post on the main queue.
// The queue is run until the sheet has taken it.
testing::drainUntil(mainQueue, [&] { return !reading->isReading(); });
// At least once, since the number of changes announced during one reading is not fixed here.
EXPECT_GE(readingTold, 1);
EXPECT_EQ(reading->rows().size(), 1u);
}  // namespace

// The model is asked only about rows some map could read; the banner says what is missing and,
// when a map could help, offers to choose the columns.
TEST_F(StatementImportTest, TheColumnsBannerSaysWhatIsMissingAndOnlyAMappableLayoutIsAskedAbout) {
    testing::LanguageFixture language;
    language.qwen.replyAtOnce = std::optional<std::string>("no idea");
    auto service = language.makeService();
    const struct {
        std::string text;
        // `unmapped` is the one state a map can cure: there are several columns, with a date and
        // an amount among them. In the two notSplit cases each line is a single column, and the
        // last two lack dates or amounts altogether.
        ColumnTrouble trouble;
        std::string banner;
    } cases[] = {
        {"03/05/2026 POS\t-4.50\tCoffee\n04/05/2026 POS\t-3.00\tTea\n", ColumnTrouble::unmapped,
         "No date or amount column found. Choose which columns hold the date and the amount."},
        {"03/05/2026\n04/05/2026\n", ColumnTrouble::notSplit,
         "Couldn't tell which columns hold the date and amount. Try the CSV export from your bank's website "
         "instead of a screenshot."},
        {"Coffee at the corner\nTea with friends\n", ColumnTrouble::notSplit,
         "Couldn't tell which columns hold the date and amount. Try the CSV export from your bank's website "
         "instead of a screenshot."},
        {"Coffee\t4.50\tcard\nTea\t3.00\tcard\n", ColumnTrouble::noDates,
         "No date column found: no column holds dates Vorstel can read."},
        {"03/05/2026\tCoffee\tcard\n04/05/2026\tTea\tcard\n", ColumnTrouble::noAmounts,
         "No amount column found: no column holds amounts Vorstel can read."},
    };
    for (const auto& c : cases) {
        auto import = sheet(service.get());
        // The cases share the language fixture and its list of prompts, so each counts only what
        // its own load added.
        const std::size_t asked = language.qwen.prompts.size();
        import->load(c.text, "statement.txt");
        // Delivers the "no idea" reply in the case that asked. Afterwards all cases are in the
        // same state, no longer mapping and given up, whether a question was asked or not.
        language.queue.runPending();
        EXPECT_EQ(import->columnTrouble(), c.trouble) << c.text;
        EXPECT_EQ(language.qwen.prompts.size() - asked, c.trouble == ColumnTrouble::unmapped ? 1u : 0u) << c.text;
        EXPECT_FALSE(import->isMapping());
        EXPECT_TRUE(import->mapperGaveUp());
        const auto banners = import->banners();
        ASSERT_FALSE(banners.empty());
        EXPECT_EQ(banners.front().kind, StatementBanner::Kind::columnsMissing);
        EXPECT_EQ(banners.front().text, c.banner);
        EXPECT_EQ(banners.front().actionTitle,
                  c.trouble == ColumnTrouble::unmapped ? std::optional<std::string>("Choose columns") : std::nullopt);
    }
}

TEST_F(StatementImportTest, ColumnsChosenByThePersonReadTheRows) {
    auto import = sheet();
    // The date shares its cell with the payment channel: no column holds a date alone.
    import->load("03/05/2026 POS\t-4.50\tCoffee\n04/05/2026 POS\t-3.00\tTea\n", "statement.txt");
    ASSERT_EQ(import->columnTrouble(), ColumnTrouble::unmapped);
    // Labels come from the first row and count from 1, while the map counts from 0: "Column 1" is
    // index 0 in the map below.
    EXPECT_EQ(import->columnLabels(),
              (std::vector<std::string>{"Column 1: 03/05/2026 POS", "Column 2: -4.50", "Column 3: Coffee"}));
    StatementColumnMap map;
    map.date = 0;
    map.amount = 1;
    map.description = 2;
    import->useColumns(map);
    // With the columns named, "03/05/2026 POS" is read as a date in spite of the word beside it,
    // and both rows appear without the text being loaded again.
    EXPECT_EQ(import->columnTrouble(), ColumnTrouble::none);
    ASSERT_EQ(import->rows().size(), 2u);
    EXPECT_EQ(import->rows()[1].title, "Tea");
    // The sign goes into the type and the amount is kept without it: -3.00 becomes an expense of
    // 3.00.
    EXPECT_EQ(import->rows()[1].amount, 3.00);
    EXPECT_EQ(import->rows()[1].type, TransactionType::expense);
    for (const auto& banner : import->banners()) EXPECT_NE(banner.kind, StatementBanner::Kind::columnsMissing);
}

// What a reading left out is told above the review until other text is loaded.
TEST_F(StatementImportTest, APageLimitNoticeIsABanner) {
    testing::TempFolder folder;
    testing::PlainPdf pdf;
    pdf.addPage(testing::PlainPdf::fontResources(pdf.addFont()),
                testing::PlainPdf::textContent({"Statement of account"}));
    pdf.addBlankPictures(51);
    pdf.write(folder.path() / "long-scan.pdf");
    // Made without a reader, so the file is read before loadFile returns and the result can be
    // checked on the next line.
    auto import = sheet();
    import->loadFile(folder.path() / "long-scan.pdf");
    ASSERT_TRUE(import->result()) << import->errorMessage().value_or("");
    const auto banners = import->banners();
    const auto notice = std::find_if(banners.begin(), banners.end(), [](const StatementBanner& banner) {
        return banner.kind == StatementBanner::Kind::readingNotice;
    });
    ASSERT_NE(notice, banners.end());
    EXPECT_EQ(notice->text, "Only the first 50 pages were read.");
    import->load("Date,Description,Amount\n03/05/2026,Coffee,-4.50\n", "pasted text");
    // The notice belongs to the reading and not to the sheet. If it stayed, it would speak of
    // pages above a statement that has none.
    EXPECT_EQ(import->readingNotice(), std::nullopt);
}

TEST_F(StatementImportTest, AFileIsReadOnTheWorkerAndAFailedReadKeepsTheStatementShown) {
    testing::TempFolder folder;
    std::ofstream(folder.path() / "may.csv") << "Date,Description,Amount\n03/05/2026,Coffee,-4.50\n";
    ReceiptOCRService reader(mainQueue, [] { return std::unique_ptr<TextRecognizer>(); });
    auto import = sheet(nullptr, &reader);
    import->load("Date,Description,Amount\n04/05/2026,Bakery,-7.00\n", "first.csv");

    import->loadFile(folder.path() / "missing.csv");
    // The outcome can only arrive through the main queue, which has not run yet, so the sheet is
    // still reading at this point however quick the worker was.
    EXPECT_TRUE(import->isReading());
    testing::drainUntil(mainQueue, [&] { return !import->isReading(); });
    // The failure is shown beside the old statement. Source name and rows change only once a new
    // text has arrived.
    EXPECT_EQ(import->errorMessage(), "Couldn't read that file.");
    EXPECT_EQ(import->sourceName(), "first.csv");
    ASSERT_EQ(import->rows().size(), 1u);
    EXPECT_EQ(import->rows()[0].title, "Bakery");

    import->dismissError();
    import->loadFile(folder.path() / "may.csv");
    testing::drainUntil(mainQueue, [&] { return !import->isReading(); });
    EXPECT_EQ(import->errorMessage(), std::nullopt);
    EXPECT_EQ(import->sourceName(), "may.csv");
    ASSERT_EQ(import->rows().size(), 1u);
    EXPECT_EQ(import->rows()[0].title, "Coffee");

    // Another statement pasted while a file is read: the reading's answer is dropped.
    import->loadFile(folder.path() / "may.csv");
    import->load("Date,Description,Amount\n04/05/2026,Bakery,-7.00\n", "pasted text");
    // Pasting ends the reading as far as the sheet is concerned, without waiting for the worker.
    EXPECT_FALSE(import->isReading());
    // Gives the worker up to five seconds to post its late answer and then runs it. Checking
    // earlier could pass merely because the answer had not come yet.
    mainQueue.waitForPosts(std::chrono::seconds(5));
    mainQueue.runPending();
    EXPECT_EQ(import->sourceName(), "pasted text");
    EXPECT_EQ(import->rows()[0].title, "Bakery");
}

TEST_F(StatementImportTest, FixRowReadsTheAmountAndClearsTheCheck) {
    const struct {
        // The sign is dropped, so "-40" gives 40: the direction of the money is held in the row's
        // type. Zero and text that is no number give no amount at all.
        std::string text;
        std::optional<double> amount;
    } cases[] = {{"12.50", 12.5}, {"-40", 40}, {"0", std::nullopt}, {"0.00", std::nullopt}, {"abc", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(StatementImport::parsedAmount(c.text), c.amount) << c.text;
    EXPECT_EQ(StatementImport::amountText(12.5), "12.50");

    auto import = sheet();
    import->load("Date,Description,Amount\n03/05/2026,Coffee,-4.50\n", "s.csv");
    // An edited copy goes back in by id. Saving counts as the person's answer, so the mark and its
    // reason are cleared even though this copy still has them set.
    ParsedBankTransaction row = import->rows().front();
    row.amount = 5.25;
    row.needsReview = true;
    row.reviewReason = "Check this one.";
    import->saveRow(row);
    EXPECT_EQ(import->rows().front().amount, 5.25);
    EXPECT_FALSE(import->rows().front().needsReview);
    EXPECT_EQ(import->rows().front().reviewReason, std::nullopt);
    // With an id the result does not hold, saveRow has nothing to replace. It must not add the
    // row, nor put 99 in place of another row's amount.
    row.id = Uuid::random();
    row.amount = 99;
    import->saveRow(row);
    EXPECT_EQ(import->rows().front().amount, 5.25) << "a row no longer in the result changes nothing";
}

}  // namespace vorstel
}  // namespace vorstel
