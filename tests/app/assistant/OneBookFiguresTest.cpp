// One small book read from every place that shows its cash, safe to spend, GST for the quarter and
// what a customer owes: the overview, the accounts page, the balance sheet (the Compact View's
// statements), Money Owed, the tax page, the assistant's answers in the chat and the widget
// program's data. Each figure is worked out once, so every place shows the same one.
#include "app/assistant/ChatFixture.h"

#include "accounts/AccountsPageModel.h"
#include "figures/BookFigures.h"
#include "kit/MoneyText.h"
#include "reports/GstPageModel.h"
#include "reports/ReportEngine.h"
#include "schedule/MoneyOwedModel.h"
#include "shell/OverviewModel.h"
#include "statements/FinancialStatementsModel.h"
#include "store/WidgetDataManager.h"
#include "store/banking/BankingOperations.h"
#include "store/invoices/InvoiceOperations.h"
#include "store/receivables/ReceivablesOperations.h"
#include "store/tax/TaxOfficePayments.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <chrono>
#include <cmath>

namespace vorstel::testing {
namespace {

class OneBookFiguresTest : public ChatFixture {
protected:
    OneBookFiguresTest() { services->setAssistant(&session->chatAssistant()); }

    // The assistant's answer to `question`, as the chat shows it.
    std::string answer(const std::string& question) {
        const int before = model->rowList()->count();
        sendText(question);
        for (int round = 0; round < 40 && model->busy(); ++round) {
            processEvents();
            queue.advance(std::chrono::milliseconds(450));
        }
        EXPECT_FALSE(model->busy()) << question;
        EXPECT_EQ(model->rowList()->count(), before + 2) << question;
        return model->messages().back().text;
    }
    // A money text of a screen ("$5,905.00", "-$12", "$520") as a number.
    static double amountOf(QString text) {
        text.remove(QLatin1Char('$')).remove(QLatin1Char(','));
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? value : std::nan("");
    }
    static QString valueOf(RowListModel* list, const char* role, const QString& key, const char* keyRole) {
        for (int i = 0; i < list->count(); ++i)
            if (list->value(i, keyRole).toString() == key) return list->value(i, role).toString();
        return QStringLiteral("(no %1)").arg(key);
    }
    // Whether `text` names the amount in any of the forms the answers write money in.
    static bool names(const std::string& text, double amount) {
        for (const std::string& form :
             {moneytext::cents(amount), moneytext::whole(amount), moneytext::grouped(amount, "en_AU", "$"),
              moneytext::grouped(amount, "en_AU", "$", 0)})
            if (text.find(form) != std::string::npos) return true;
        return false;
    }

    FinancialAccount addAccount(const std::string& name, double opening) {
        FinancialAccount account(Uuid::random(), name, "Bank", FinancialAccountType::bankChecking, "1234", opening, "",
                                 false);
        EXPECT_TRUE(BankingOperations(store()).addFinancialAccount(account));
        return account;
    }
    void record(const char* title, double amount, TransactionType type, const char* category, Date date) {
        Transaction t = entry(title, amount, type, category, date);
        EntryTax(store()).apply(t);
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
    }
};

TEST_F(OneBookFiguresTest, CashSafeToSpendGstAndWhatIsOwedAreTheSameEverywhere) {
    // Everyday opens with 5,000 and sends 500 to Savings; an invoice of 1,030 (no GST) is paid 400
    // and credited 110; a Services sale of 550 (50 of GST) and a coffee of 45 (4.09 of GST).
    const FinancialAccount everyday = addAccount("Everyday", 5000);
    const FinancialAccount savings = addAccount("Savings", 0);
    ASSERT_TRUE(BankingOperations(store()).recordInternalTransfer(everyday.id, savings.id, 500, sydney(1)));
    Invoice invoice(Uuid::random(), "INV-1", "Acme", std::nullopt, "Design", {}, 1030, false, 0, sydney(2), sydney(30),
                    InvoiceStatus::sent, std::nullopt, 0, {}, std::nullopt);
    ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());
    ASSERT_TRUE(InvoiceOperations(store()).recordInvoicePayment(invoice.id, 400, sydney(9), std::nullopt).ok());
    ASSERT_TRUE(ReceivablesOperations(store()).issueCreditNote(invoice.id, 110, "Discount", sydney(10)).ok());
    record("Fit-out", 550, TransactionType::income, "Services", sydney(11));
    record("Coffee", 45, TransactionType::expense, "Meals", sydney(12));
    store().saveDataNow();
    processEvents();

    const double cash = 5000 + 400 + 550 - 45;  // the transfer stays inside the business
    const double owed = 1030 - 400 - 110;
    const double gst = 50 - 4.09;
    const double safe = BookFigures(store()).safeToSpend();
    ASSERT_GT(safe, 0);
    ASSERT_LT(safe, cash);

    // Cash.
    OverviewModel overview(*bridge, session->learningMemory(), "en_AU");
    EXPECT_DOUBLE_EQ(amountOf(valueOf(overview.cards(), "value", "Cash in bank", "title")), cash) << "overview";
    AccountsPageModel accounts(*services);
    EXPECT_DOUBLE_EQ(amountOf(valueOf(accounts.rowList(), "balance", "Everyday", "name")), 5000 - 500 + 400 + 550 - 45);
    EXPECT_DOUBLE_EQ(amountOf(valueOf(accounts.rowList(), "balance", "Savings", "name")), 500);
    FinancialStatementsModel statements(*services);
    statements.setStatement(1);
    QString compactCash;
    for (const QVariantMap& line : statements.lines()->rows())
        if (line.value("label").toString() == "Cash & Bank Available") compactCash = line.value("amount").toString();
    EXPECT_DOUBLE_EQ(amountOf(compactCash), cash) << "the balance sheet's Cash & Bank";
    const std::string cashAnswer = answer("how much cash do I have");
    EXPECT_TRUE(names(cashAnswer, cash)) << cashAnswer;

    // Safe to spend.
    const WidgetSnapshot widget = WidgetDataManager::readSnapshot(nullptr, services->settings(), clock->now());
    EXPECT_DOUBLE_EQ(widget.safeToSpend, safe) << "the widget program's data";
    const std::string safeAnswer = answer("how much is safe to spend");
    EXPECT_TRUE(names(safeAnswer, safe)) << safeAnswer;

    // GST for the quarter.
    const GSTPeriod quarter = GSTPeriod::recent(1, clock->now(), calendar()).front();
    EXPECT_NEAR(ReportEngine(store(), "en_AU").gstSummary(quarter).net(), gst, 1e-9);
    GstPageModel page(*services);
    EXPECT_NEAR(amountOf(page.netAmount()), gst, 1e-9) << "the tax page";
    const std::string gstAnswer = answer("how much GST do I owe this quarter");
    EXPECT_TRUE(names(gstAnswer, gst)) << gstAnswer;

    // What is owed.
    EXPECT_DOUBLE_EQ(amountOf(valueOf(overview.cards(), "value", "Owed to you", "title")), owed) << "overview";
    MoneyOwedModel moneyOwed(*services);
    EXPECT_DOUBLE_EQ(amountOf(valueOf(moneyOwed.cards(), "amount", "Acme", "client")), owed) << "Money Owed";
    const std::string owedAnswer = answer("who owes me money");
    EXPECT_TRUE(names(owedAnswer, owed)) << owedAnswer;
}

// A GST-registered trader's sales of 2,200 (200 of GST) and costs of 550 (50 of GST): profit
// 2,000 − 500 = 1,500, the reserve 20 % of it (300), 150 of GST owed, and of the 1,650 in cash
// 1,650 − 300 − 150 = 1,200 is safe to spend, on every screen that shows it.
TEST_F(OneBookFiguresTest, ProfitTheReserveTheGstOwedAndSafeToSpendLeaveTheGstToTheTaxOffice) {
    record("Fit-out", 2200, TransactionType::income, "Services", sydney(11));
    Transaction timber = entry("Timber", 550, TransactionType::expense, "Supplies", sydney(12));
    timber.isTaxDeductible = true;
    EntryTax(store()).apply(timber);
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(timber));
    store().saveDataNow();
    processEvents();

    EXPECT_DOUBLE_EQ(BookFigures(store()).safeToSpend(), 1200);
    OverviewModel overview(*bridge, session->learningMemory(), "en_AU");
    EXPECT_EQ(overview.netProfit(), "$1,500.00") << "the overview's profit";
    EXPECT_EQ(valueOf(overview.cards(), "value", "Tax reserve, all time", "title"), "$300.00");
    EXPECT_EQ(valueOf(overview.cards(), "value", "Cash in bank", "title"), "$1,650.00");
    GstPageModel page(*services);
    EXPECT_DOUBLE_EQ(amountOf(page.netAmount()), 150) << "the tax page";

    const WidgetSnapshot widget = WidgetDataManager::readSnapshot(nullptr, services->settings(), clock->now());
    EXPECT_DOUBLE_EQ(widget.safeToSpend, 1200) << "the widget program's data";
    const std::string safeAnswer = answer("how much is safe to spend");
    EXPECT_TRUE(names(safeAnswer, 1200)) << safeAnswer;
    EXPECT_NE(safeAnswer.find("GST Owed ($150)"), std::string::npos) << "the GST owed it holds back: " << safeAnswer;
    const std::string reserveAnswer = answer("how much tax should I set aside");
    EXPECT_TRUE(names(reserveAnswer, 300)) << reserveAnswer;
}

// An invoice of 2,200 with 200 of GST, half paid (the 1,100 received holds 100 of the GST), a sale of
// 1,100 (100 of GST) and 150 paid to the ATO: profit 1,000 + 1,000 = 2,000, the reserve 400, GST owed
// 200 + 100 − 150 = 150, cash 1,100 + 1,100 − 150 = 2,050 and safe to spend 2,050 − 400 − 150 =
// 1,500. The quarter's return holds the 300 of GST on its sales; what is owed now is the 150.
TEST_F(OneBookFiguresTest, AnInvoicesGstAndAPaymentToTheAtoReadTheSameEverywhere) {
    Invoice invoice(Uuid::random(), "INV-1", "Acme", std::nullopt, "Fit-out", {}, 2200, true, 0.1, sydney(2),
                    sydney(30), InvoiceStatus::sent, std::nullopt, 0, {}, std::nullopt);
    ASSERT_TRUE(InvoiceOperations(store()).addInvoice(invoice).ok());
    ASSERT_TRUE(InvoiceOperations(store()).recordInvoicePayment(invoice.id, 1100, sydney(9), std::nullopt).ok());
    record("Fit-out", 1100, TransactionType::income, "Services", sydney(11));
    ASSERT_TRUE(TaxOfficePayments(store()).recordPayment(150, sydney(12)).ok());
    store().saveDataNow();
    processEvents();

    const BookFigures book(store());
    EXPECT_DOUBLE_EQ(book.totals().netProfit(), 2000);
    EXPECT_DOUBLE_EQ(book.salesTaxOwed(), 150);
    EXPECT_DOUBLE_EQ(book.safeToSpend(), 1500);

    OverviewModel overview(*bridge, session->learningMemory(), "en_AU");
    EXPECT_EQ(overview.netProfit(), "$2,000.00") << "the overview's profit";
    EXPECT_EQ(valueOf(overview.cards(), "value", "Tax reserve, all time", "title"), "$400.00");
    EXPECT_EQ(valueOf(overview.cards(), "value", "Cash in bank", "title"), "$2,050.00");

    GstPageModel page(*services);
    EXPECT_EQ(page.owedTitle(), "GST owed to the ATO now");
    EXPECT_DOUBLE_EQ(amountOf(page.owedAmount()), 150) << "the tax page's owed figure";
    EXPECT_DOUBLE_EQ(amountOf(page.netAmount()), 300) << "the quarter's return";
    EXPECT_TRUE(page.quarterHeading().startsWith("The BAS for ")) << page.quarterHeading().toStdString();

    const WidgetSnapshot widget = WidgetDataManager::readSnapshot(nullptr, services->settings(), clock->now());
    EXPECT_DOUBLE_EQ(widget.safeToSpend, 1500) << "the widget program's data";

    const std::string safeAnswer = answer("how much is safe to spend");
    EXPECT_TRUE(names(safeAnswer, 1500)) << safeAnswer;
    // The bullet of the GST owed, beside the cash and the reserve, with the breakdown's figure.
    EXPECT_NE(safeAnswer.find("**GST Owed**: -$150"), std::string::npos) << "the GST owed bullet: " << safeAnswer;
    const QString shownText = model->rowList()->value(model->rowList()->count() - 1, "text").toString();
    EXPECT_TRUE(shownText.contains("<b>GST Owed</b>: -$150")) << "as the chat shows it: " << shownText.toStdString();
    const std::string gstAnswer = answer("how much GST do I owe");
    EXPECT_TRUE(names(gstAnswer, 300)) << "the quarter's: " << gstAnswer;
    EXPECT_NE(gstAnswer.find("GST owed to the ATO now"), std::string::npos) << gstAnswer;
    EXPECT_TRUE(names(gstAnswer, 150)) << "what is owed now: " << gstAnswer;
    const std::string reserveAnswer = answer("how much tax should I set aside");
    EXPECT_TRUE(names(reserveAnswer, 400)) << reserveAnswer;
}

}  // namespace
}  // namespace vorstel::testing
