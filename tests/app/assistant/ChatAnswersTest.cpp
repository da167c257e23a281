// The session's own assistant answering in the chat, over real books (the rule tier: no model):
// what it answers, how its money reads, and which answers offer "View calculation".

#include "app/assistant/ChatFixture.h"

#include "kit/MoneyText.h"
#include "reports/ReportEngine.h"
#include "store/settings/SettingsOperations.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <chrono>

namespace vorstel::testing {
namespace {

class ChatAnswersTest : public ChatFixture {
protected:
    ChatAnswersTest() { services->setAssistant(&session->chatAssistant()); }

    // Asks as the composer sends, waits for the answer and gives its row.
    QVariantMap answer(const std::string& question) {
        const int before = model->rowList()->count();
        sendText(question);
        for (int round = 0; round < 40 && model->busy(); ++round) {
            processEvents();
            queue.advance(std::chrono::milliseconds(450));
        }
        EXPECT_FALSE(model->busy()) << question;
        EXPECT_EQ(model->rowList()->count(), before + 2) << question;
        return lastRow();
    }
    // The answer's words as the engine wrote them (the row holds them as markup).
    const std::string& answerText() const { return model->messages().back().text; }

    void purchase(const char* title, double amount, double gst, Date date) {
        Transaction t = entry(title, amount, TransactionType::expense, "Supplies", date);
        t.taxAmount = gst;
        t.taxRate = 0.1;
        t.taxInclusive = true;
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
    }
};

// "How much GST do I owe" on books with GST on purchases only used to answer "No invoices are
// recorded yet.": the word "owe" sent it to money owed by customers.
TEST_F(ChatAnswersTest, GSTOnPurchasesOnlyAnswersWithTheRefundAndItsCalculation) {
    purchase("Officeworks", 110, 10, sydney(12));
    purchase("Bunnings", 55, 5, sydney(2, 9, 11));
    purchase("Last quarter's van", 2200, 200, sydney(20, 9, 9));  // July–September: another quarter
    processEvents();

    const QVariantMap row = answer("how much GST do I owe this quarter");
    EXPECT_EQ(answerText().find("No invoices"), std::string::npos) << answerText();
    // The figure is the quarter's net GST as the GST summary works it out: the same function.
    const GSTPeriod quarter = GSTPeriod::recent(1, clock->now(), calendar()).front();
    const double net = ReportEngine(store(), "en_AU").gstSummary(quarter).net();
    ASSERT_DOUBLE_EQ(net, -15);
    EXPECT_NE(answerText().find("a refund of " + moneytext::cents(-net) + " is due to you"), std::string::npos)
        << answerText();
    EXPECT_NE(answerText().find("Oct\u2013Dec 2025"), std::string::npos) << answerText();
    EXPECT_EQ(row.value("actionLabel"), "View Tax Summary");
    EXPECT_EQ(row.value("recordsLabel"), "See 2 records") << "the two purchases of the quarter that carry GST";

    ASSERT_TRUE(row.value("hasCalculation").toBool());
    model->toggleCalculation(row.value("key").toString());
    const QVariantList lines = lastRow().value("calcLines").toList();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].toMap().value("label"), "GST collected on sales");
    EXPECT_EQ(lines[0].toMap().value("value"), "$0.00");
    EXPECT_EQ(lines[1].toMap().value("label"), "GST paid on purchases");
    EXPECT_EQ(lines[1].toMap().value("value"), "$15.00");
    EXPECT_EQ(lines[1].toMap().value("provenance"), "recorded \u00B7 2 purchases");
    EXPECT_EQ(lines[2].toMap().value("value"), "-$15.00");
    // What is due back as the books stand, every quarter together: the van's 200 as well.
    EXPECT_EQ(lines[3].toMap().value("label"), "GST refund due from the ATO now");
    EXPECT_EQ(lines[3].toMap().value("value"), "$215.00");

    // The records behind it: each purchase's GST as it takes from the net.
    model->openEvidence(row.value("key").toString());
    ASSERT_TRUE(model->evidenceOpen());
    EXPECT_EQ(model->evidence().value("value"), "-$15.00");

    // The last quarter, asked by name, holds the van alone.
    answer("what was my GST refund last quarter");
    EXPECT_NE(answerText().find("July\u2013Sept 2025 BAS: a refund of $200.00"), std::string::npos) << answerText();
}

// A pound book's chat: the tax is VAT, its return and due date are the United Kingdom's, and the
// answer, its calculation lines and its records are written in pounds.
TEST_F(ChatAnswersTest, APoundBookIsAnsweredInVatAndPounds) {
    Business business = store().currentBusiness();
    business.country = "United Kingdom";
    StoreTestAccess{store()}.setCurrentBusiness(business);
    purchase("Officeworks", 120, 20, sydney(12));
    processEvents();

    const QVariantMap row = answer("how much tax do I owe this qtr?");
    EXPECT_NE(answerText().find("VAT for the Oct\u2013Dec 2025 VAT return: a refund of \u00a320.00 is due to you"),
              std::string::npos)
        << answerText();
    EXPECT_NE(answerText().find("its VAT return is due"), std::string::npos) << answerText();
    EXPECT_EQ(answerText().find('$'), std::string::npos) << answerText();
    ASSERT_TRUE(row.value("hasCalculation").toBool());
    model->toggleCalculation(row.value("key").toString());
    for (const QVariant& line : lastRow().value("calcLines").toList())
        EXPECT_FALSE(line.toMap().value("value").toString().contains(QLatin1Char('$')))
            << line.toMap().value("value").toString().toStdString();
    model->openEvidence(row.value("key").toString());
    ASSERT_TRUE(model->evidenceOpen());
    EXPECT_EQ(model->evidence().value("value"), QString::fromUtf8("-\u00a320.00"));
}

TEST_F(ChatAnswersTest, GSTCollectedOnSalesAboveWhatWasPaidIsTaxToPay) {
    purchase("Officeworks", 110, 10, sydney(12));
    Transaction sale = entry("Design job", 550, TransactionType::income, "Sales", sydney(11));
    sale.taxAmount = 50;
    sale.taxRate = 0.1;
    sale.taxInclusive = true;
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(sale));
    processEvents();

    answer("what's my GST position");
    EXPECT_NE(answerText().find("GST for the Oct\u2013Dec 2025 BAS: $40.00 to pay"), std::string::npos) << answerText();
    // Still a question about customers when it names none of the taxes.
    answer("who owes me money");
    EXPECT_NE(answerText().find("No invoices are recorded yet."), std::string::npos) << answerText();
}

// Personal books keep no GST position: the tax question is answered as a personal account's.
TEST_F(ChatAnswersTest, PersonalBooksHaveNoGSTPositionToAnswer) {
    purchase("Officeworks", 110, 10, sydney(12));
    Business personal = store().currentBusiness();
    personal.usageMode = AppUsageMode::personal;
    ASSERT_TRUE(SettingsOperations(store()).updateBusiness(personal));
    processEvents();

    const QVariantMap row = answer("how much GST do I owe this quarter");
    EXPECT_NE(answerText().find("This is your personal account"), std::string::npos) << answerText();
    EXPECT_FALSE(row.value("hasCalculation").toBool());
}

// The chip used to show on every calculated answer, and open an empty card where the answer had
// no calculation lines.
TEST_F(ChatAnswersTest, ViewCalculationOnlyWhereTheAnswerHasLinesAndItOpensThem) {
    addFixtureBooks();
    RecurringItem software;
    software.id = Uuid::random();
    software.name = "Design software";
    software.amount = 30;
    software.type = TransactionType::expense;
    software.dayOfMonth = 20;
    software.category = "Software";
    software.frequency = "monthly";
    ASSERT_TRUE(TransactionOperations(store()).addRecurring(software));
    processEvents();
    struct Case {
        const char* question;
        bool hasCalculation;
        const char* firstLine;  // the label of the first line shown
    };
    const Case cases[] = {
        {"how much is safe to spend", true, "Available Business Cash"},
        {"how much tax should I set aside", true, "Taxable profit"},
        {"what are my subscriptions", true, "Design software"},
        {"who owes me money", false, nullptr},  // "No invoices are recorded yet."
        {"hello", false, nullptr},
    };
    for (const Case& c : cases) {
        const QVariantMap row = answer(c.question);
        EXPECT_EQ(row.value("hasCalculation").toBool(), c.hasCalculation) << c.question << ": " << answerText();
        model->toggleCalculation(row.value("key").toString());
        const QVariantList lines = lastRow().value("calcLines").toList();
        if (!c.hasCalculation) {
            EXPECT_FALSE(lastRow().value("expanded").toBool()) << c.question;
            EXPECT_TRUE(lines.isEmpty()) << c.question;
            continue;
        }
        ASSERT_FALSE(lines.isEmpty()) << c.question;
        EXPECT_EQ(lines.front().toMap().value("label"), c.firstLine) << c.question;
        EXPECT_FALSE(lastRow().value("workedOut").toString().isEmpty()) << c.question;
    }
}

// Cash far below zero used to read "$-10000056", and a deduction of nothing "-$0".
TEST_F(ChatAnswersTest, NegativeFiguresReadWithTheMinusFirstAndNothingHasNoSign) {
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Warehouse", 10'000'000, TransactionType::expense, "Rent", sydney(3))));
    ASSERT_TRUE(TransactionOperations(store()).addTransaction(
        entry("Fit-out", 56, TransactionType::expense, "Supplies", sydney(4))));
    processEvents();

    for (const char* question : {"What is my cash?", "how much is safe to spend", "why am I broke"}) {
        answer(question);
        EXPECT_EQ(answerText().find("$-"), std::string::npos) << question << ": " << answerText();
        EXPECT_EQ(answerText().find("-$0"), std::string::npos) << question << ": " << answerText();
    }
    answer("What is my cash?");
    EXPECT_NE(answerText().find("-$10000056"), std::string::npos) << answerText();
    const QVariantMap safe = answer("how much is safe to spend");
    model->toggleCalculation(safe.value("key").toString());
    const QVariantList lines = lastRow().value("calcLines").toList();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front().toMap().value("value"), "-$10000056");
    for (const QVariant& line : lines) EXPECT_NE(line.toMap().value("value"), "-$0");
}

}  // namespace
}  // namespace vorstel::testing
