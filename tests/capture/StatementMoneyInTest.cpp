// What a money-in row is, imported as the import sheet imports it: card repayments are transfers
// from another of the person's accounts (owner money when the books hold none), money in on a
// card is money back for what was bought, and nothing of it is revenue or a sale on the BAS.
#include "capture/StatementImport.h"

#include "StatementTestSupport.h"
#include "figures/BookFigures.h"
#include "reports/ReportEngine.h"
#include "store/StoreFixture.h"
#include "store/banking/BankingOperations.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorstel {
namespace {

// A credit card export of the big Australian banks: purchases minus, payments and refunds plus.
constexpr const char* kAustralianCard =
    "Date,Amount,Description\n"
    "02/05/2026,-54.90,\"KOALA HARDWARE PTY LTD SYDNEY AU\"\n"
    "03/05/2026,\"+5,781.77\",\"PAYMENT RECEIVED, THANK YOU\"\n"
    "05/05/2026,+9.23,\"KOALA HARDWARE PTY LTD SYDNEY AU\"\n"
    "06/05/2026,-18.40,\"VISA PURCHASE BLUE WREN CAFE GLEBE\"\n";

// A British store card: purchases unmarked, the direct debit that pays it marked CR.
constexpr const char* kBritishStoreCard =
    "Transaction Date,Description,Amount\n"
    "04/05/2026,JOHN LEWIS OXFORD STREET,£89.00\n"
    "06/05/2026,DIRECT DEBIT PAYMENT,\"£1,100.00 CR\"\n"
    "07/05/2026,JOHN LEWIS OXFORD STREET,£19.00 CR\n";

// An American card: its payment by the autopay, and a return with the merchant's name only.
constexpr const char* kAmericanCard =
    "Transaction Date,Post Date,Description,Category,Type,Amount,Memo\n"
    "05/07/2026,05/08/2026,SAGEBRUSH BOOKS,Shopping,Sale,-23.40,\n"
    "05/06/2026,05/07/2026,SAGEBRUSH BOOKS,Shopping,Return,23.40,\n"
    "05/04/2026,05/04/2026,AUTOPAY PYMT,,Payment,500.00,\n";

class StatementMoneyInTest : public testing::StoreFixture {
protected:
    StatementMoneyInTest() : store(makeStore(false)) {
        categories.add("Koala Hardware Pty Ltd Sydney", TransactionType::expense, "Supplies", true);
        categories.add("Sagebrush Books", TransactionType::expense, "Books", true);
    }

    FinancialAccount addAccount(std::string name, FinancialAccountType type) {
        FinancialAccount account(Uuid::random(), std::move(name), "Bank", type, "1234", 0, "AUD", false);
        EXPECT_TRUE(BankingOperations(*store).addFinancialAccount(account));
        return account;
    }

    // The rows read onto `account` and imported; the outcome.
    StatementImport::ImportOutcome importOnto(const FinancialAccount& account, const std::string& text,
                                              const std::string& locale = "en_AU") {
        BankStatementParser parser(categories, Calendar::utc(), locale);
        StatementImport import(StatementImport::Services{*store, settings, *clock, parser, nullptr, nullptr, locale});
        import.setAccount(account.id);
        import.load(text, "card.csv");
        EXPECT_TRUE(import.result());
        reviewed = import.rows();
        return import.importAll(account.id);
    }

    double revenue() const { return BookFigures(*store).totals().operatingIncome; }
    double g1() const {
        const Calendar& calendar = Calendar::utc();
        return ReportEngine(*store, "en_AU")
            .gstSummary({calendar.date({2026, 4, 1}).value(), calendar.date({2026, 6, 30}).value()})
            .g1;
    }
    std::vector<const ReconciliationItem*> transferLines() const {
        std::vector<const ReconciliationItem*> lines;
        for (const auto& line : store->reconciliationItems())
            if (line.state == ReconciliationState::transfer) lines.push_back(&line);
        return lines;
    }
    std::vector<std::string> incomeCategories() const {
        std::vector<std::string> found;
        for (const auto& entry : store->activeTransactions())
            if (entry.type == TransactionType::income) found.push_back(entry.category.str());
        std::sort(found.begin(), found.end());
        return found;
    }

    std::unique_ptr<AccountingStore> store;
    testing::TableCategorySuggester categories;
    std::vector<ParsedBankTransaction> reviewed;
};

struct CardCase {
    const char* name;
    const char* text;
    const char* locale;
    double repayment;
    std::vector<std::string> refunds;  // the categories of its money back, sorted
};

const CardCase kCards[] = {
    {"Australian bank card", kAustralianCard, "en_AU", 5781.77, {"Refund: Supplies"}},
    {"British store card", kBritishStoreCard, "en_GB", 1100.00, {"Refund: Other"}},
    {"American card", kAmericanCard, "en_US", 500.00, {"Refund: Books"}},
};

TEST_F(StatementMoneyInTest, OnACardRepaymentsAreTransfersAndMoneyBackIsARefundNeverASale) {
    const FinancialAccount checking = addAccount("Everyday", FinancialAccountType::bankChecking);
    const FinancialAccount card = addAccount("Visa Card", FinancialAccountType::creditCard);
    (void)checking;
    for (const CardCase& c : kCards) {
        SCOPED_TRACE(c.name);
        const std::size_t linesBefore = transferLines().size();
        const auto outcome = importOnto(card, c.text, c.locale);
        EXPECT_TRUE(outcome.problem.empty()) << outcome.problem;
        EXPECT_EQ(outcome.transfers, 1);

        for (const auto& row : reviewed) {
            if (row.type == TransactionType::income && row.category == BankStatementParser::kTransferCategory) {
                EXPECT_EQ(row.reviewReason, BankStatementParser::kOwnTransferReason) << "shown for a look";
            }
        }

        const auto lines = transferLines();
        ASSERT_EQ(lines.size(), linesBefore + 1) << "the repayment is a transfer line, no entry";
        EXPECT_EQ(lines.back()->amount, c.repayment);
        EXPECT_EQ(lines.back()->financialAccountId, card.id);
        EXPECT_FALSE(lines.back()->matchedTransactionId);
    }
    EXPECT_EQ(incomeCategories(), (std::vector<std::string>{"Refund: Books", "Refund: Other", "Refund: Supplies"}));
    EXPECT_EQ(revenue(), 0);
    EXPECT_EQ(g1(), 0);
}

TEST_F(StatementMoneyInTest, WithNoOtherAccountARepaymentIsTheOwnersMoney) {
    const FinancialAccount card = addAccount("Visa Card", FinancialAccountType::creditCard);
    for (const CardCase& c : kCards) {
        SCOPED_TRACE(c.name);
        const auto outcome = importOnto(card, c.text, c.locale);
        EXPECT_TRUE(outcome.problem.empty()) << outcome.problem;
        EXPECT_EQ(outcome.transfers, 0);
        const auto repayment = std::find_if(reviewed.begin(), reviewed.end(), [&](const auto& row) {
            return row.type == TransactionType::income && row.amount == c.repayment;
        });
        ASSERT_NE(repayment, reviewed.end());
        EXPECT_EQ(repayment->category, "Owner Contribution") << "the review shows what will be booked";
    }
    EXPECT_TRUE(transferLines().empty());
    EXPECT_EQ(incomeCategories(),
              (std::vector<std::string>{"Owner Contribution", "Owner Contribution", "Owner Contribution",
                                        "Refund: Books", "Refund: Other", "Refund: Supplies"}));
    EXPECT_EQ(revenue(), 0);
    EXPECT_EQ(g1(), 0);
}

// The same card file on a bank account: the repayment wording still says transfer, and money in
// nobody can place is flagged rather than booked to Sales unseen.
TEST_F(StatementMoneyInTest, OnABankAccountMoneyInNobodyCanPlaceIsFlagged) {
    const FinancialAccount checking = addAccount("Everyday", FinancialAccountType::bankChecking);
    addAccount("Everyday Saver", FinancialAccountType::bankSavings);
    const auto outcome =
        importOnto(checking,
                   "Date,Amount,Description\n02/05/2026,+640.00,LORIKEET CATERING\n"
                   "03/05/2026,-200.00,TFR TO EVERYDAY SAVER\n04/05/2026,+12.00,REFUND BOOKWORM EMPORIUM\n"
                   "05/05/2026,+0.42,INTEREST PAID\n");
    ASSERT_EQ(reviewed.size(), 4u);
    EXPECT_EQ(reviewed[0].category, "Sales");
    EXPECT_EQ(reviewed[0].reviewReason, BankStatementParser::kUnplacedMoneyInReason);
    EXPECT_EQ(reviewed[1].category, BankStatementParser::kTransferCategory);
    EXPECT_EQ(reviewed[2].category, "Refund: Other");
    EXPECT_EQ(reviewed[2].reviewReason, BankStatementParser::kRefundCategoryReason);
    EXPECT_EQ(reviewed[3].category, "Interest");
    EXPECT_FALSE(reviewed[3].needsReview);
    EXPECT_EQ(outcome.transfers, 1) << "the row the review marks as a transfer is imported as one";
    EXPECT_EQ(outcome.created, 3);
}

// The owner's own money put in or taken out is equity, whatever the category memory makes of its
// words (the keyword "pos" inside "deposit" reads as a point-of-sale payout): never revenue, never
// a sale on the BAS, never a cost. A sale beside it stays a sale.
TEST_F(StatementMoneyInTest, TheOwnersOwnMoneyIsEquityNeverASaleOrACost) {
    categories.add("Opening Deposit From Owner Dana Ruiz", TransactionType::income, "Sales");
    categories.add("Capital Contribution D Ruiz", TransactionType::income, "Client");
    categories.add("Owner Draw Dana Ruiz", TransactionType::expense, "Supplies", true);
    categories.add("Pecan Repairs Payout", TransactionType::income, "Sales");
    const FinancialAccount checking = addAccount("Everyday", FinancialAccountType::bankChecking);
    const auto outcome = importOnto(checking,
                                    "Date,Amount,Description\n02/05/2026,5000.00,Opening deposit from owner Dana Ruiz\n"
                                    "03/05/2026,440.00,Pecan repairs payout\n"
                                    "04/05/2026,-300.00,Owner draw Dana Ruiz\n"
                                    "05/05/2026,250.00,Capital contribution D Ruiz\n");
    EXPECT_TRUE(outcome.problem.empty()) << outcome.problem;
    ASSERT_EQ(reviewed.size(), 4u);
    const char* expected[] = {"Owner Contribution", "Sales", "Owner Draw", "Owner Contribution"};
    for (std::size_t i = 0; i < reviewed.size(); ++i) {
        SCOPED_TRACE(reviewed[i].title);
        EXPECT_EQ(reviewed[i].category, expected[i]) << "the review shows what will be booked";
        EXPECT_FALSE(reviewed[i].isTaxDeductible && i != 1);
    }
    EXPECT_EQ(outcome.created, 4);
    EXPECT_EQ(g1(), 440.00) << "only the sale is on the BAS";
    EXPECT_EQ(revenue(), 440.00) << "only the sale is money earned";
    EXPECT_EQ(BookFigures(*store).totals().operatingExpenses, 0) << "the owner's draw is no cost";
}

// Money back from a shop whose category the memory already holds as a refund (the memory learns
// from the rows imported before): what it refunds is that category, never a refund of a refund
// ("Refund: Refund: Books").
TEST_F(StatementMoneyInTest, MoneyBackFromAShopRememberedAsARefundRefundsWhatItDid) {
    categories.add("Bookworm Emporium", TransactionType::expense, "Refund: Books", false);
    categories.add("Lantern Lane", TransactionType::expense, "Refund: Other", false);
    const FinancialAccount checking = addAccount("Everyday", FinancialAccountType::bankChecking);
    importOnto(checking,
               "Date,Amount,Description\n04/06/2026,+8.00,REFUND BOOKWORM EMPORIUM\n"
               "05/06/2026,+3.00,REFUND LANTERN LANE\n");
    ASSERT_EQ(reviewed.size(), 2u);
    EXPECT_EQ(reviewed[0].category, "Refund: Books");
    EXPECT_FALSE(reviewed[0].needsReview);
    EXPECT_EQ(reviewed[1].category, "Refund: Other");
    EXPECT_EQ(reviewed[1].reviewReason, BankStatementParser::kRefundCategoryReason) << "still unknown: asked";
}

// Choosing the card account after the file was read reads its money in again; a row fixed by hand
// stays as it was fixed, and the rows keep their ids.
TEST_F(StatementMoneyInTest, ChoosingTheCardAccountAfterReadingRereadsTheRowsButKeepsFixedOnes) {
    const FinancialAccount checking = addAccount("Everyday", FinancialAccountType::bankChecking);
    const FinancialAccount card = addAccount("Visa Card", FinancialAccountType::creditCard);
    BankStatementParser parser(categories, Calendar::utc(), "en_AU");
    StatementImport import(StatementImport::Services{*store, settings, *clock, parser, nullptr, nullptr, "en_AU"});
    import.setAccount(checking.id);
    import.load(
        "Date,Amount,Description\n02/05/2026,-54.90,KOALA HARDWARE\n05/05/2026,+9.23,KOALA HARDWARE\n"
        "06/05/2026,+30.00,GUMNUT BOOKS\n",
        "card.csv");
    ASSERT_EQ(import.rows().size(), 3u);
    EXPECT_EQ(import.rows()[1].category, "Sales");
    ParsedBankTransaction fixed = import.rows()[2];
    fixed.category = "Client";
    import.saveRow(fixed);
    const Uuid refundId = import.rows()[1].id;

    import.setAccount(card.id);
    EXPECT_EQ(import.rows()[1].id, refundId);
    EXPECT_EQ(import.rows()[1].category, "Refund: Other");
    EXPECT_EQ(import.rows()[2].category, "Client") << "fixed by hand";
    EXPECT_FALSE(import.rows()[2].needsReview);
}

TEST_F(StatementMoneyInTest, UndoTakesTheTransferLinesAwayToo) {
    addAccount("Everyday", FinancialAccountType::bankChecking);
    const FinancialAccount card = addAccount("Visa Card", FinancialAccountType::creditCard);
    BankStatementParser parser(categories, Calendar::utc(), "en_AU");
    StatementImport import(StatementImport::Services{*store, settings, *clock, parser, nullptr, nullptr, "en_AU"});
    import.setAccount(card.id);
    import.load("Date,Amount,Description\n03/05/2026,\"+5,781.77\",\"PAYMENT RECEIVED, THANK YOU\"\n", "card.csv");
    const auto outcome = import.importAll(card.id);
    EXPECT_EQ(outcome.transfers, 1);
    ASSERT_TRUE(import.undoTitle());
    EXPECT_TRUE(import.undoTitle()->starts_with("Undo last import: 1 from card.csv")) << *import.undoTitle();
    const auto undone = import.undoLastImport();
    EXPECT_TRUE(undone.problem.empty()) << undone.problem;
    EXPECT_TRUE(store->reconciliationItems().empty());
    EXPECT_FALSE(import.undoTitle());
}

}  // namespace
}  // namespace vorstel
