/*
 * Asks the router plain questions over books set up in each test and checks the sentence, button,
 * tool calls and proposal that come back. Books are filled through the fixture or StoreTestAccess
 * first, then ask runs the question, so each answer reflects what the store holds at that moment.
 * Expected figures are either worked out by hand from the entries or read from the same tools and
 * figure classes the answer should agree with. Dates count from the fixture's clock, which keeps
 * month and quarter boundaries fixed.
 */
#include "language/RouterFixture.h"

#include "figures/BookFigures.h"
#include "figures/Insights.h"
#include "figures/PeriodFigures.h"
#include "kit/LocaleFormat.h"
#include "kit/NumberText.h"
#include "store/transactions/TransactionOperations.h"
#include "support/StoreTestAccess.h"

#include <gtest/gtest.h>

#include <variant>

namespace vorstel::testing {
namespace {

using Kind = AgentOperationKind;
using Type = TransactionType;

// A plain, case-sensitive substring test, for answers where only one part matters.
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class QuestionRouterAnswersTest : public RouterFixture {
protected:
    // Formats with a fixed locale and time zone, so the expected dates do not depend on the
    // machine running the tests.
    std::string date(Date when) const { return formatDate(when, FormatStyle::mediumStyle, "en_US", "UTC"); }

    // The status defaults to sent, which counts as open, so a due date in the past makes the
    // invoice overdue. Each one gets a random id, and its issue date equals its due date.
    static Invoice invoice(std::string number, std::string client, double total, Date due,
                           InvoiceStatus status = InvoiceStatus::sent) {
        Invoice i;
        i.id = Uuid::random();
        i.number = std::move(number);
        i.clientName = std::move(client);
        i.total = total;
        i.dueDate = due;
        i.issueDate = due;
        i.status = status;
        return i;
    }
    // Only the name, the quantity on hand, the reorder point and the active flag vary; the other
    // fields are filler shared by all items.
    static StockItem stock(std::string name, double onHand, double reorderPoint, bool active = true) {
        return StockItem(Uuid::random(), std::move(name), "SKU", "Parts", 10, 4, onHand, reorderPoint, 10, "each",
                         std::nullopt, std::nullopt, active, Date(), Date());
    }
    // Stands for a conversation whose previous answer was the safe-to-spend figure, the condition
    // under which a bare "why?" has something to explain.
    static ConversationContext afterMetric() {
        ConversationContext context;
        context.lastMetric = "safe_to_spend";
        return context;
    }
};

// What each route says over empty books, with its button.
TEST_F(QuestionRouterAnswersTest, EveryRouteAnswersEmptyBooksInOneSentence) {
    // A row without a target expects an answer with no button, and an empty list of calculations
    // expects that no tool was called.
    const struct {
        const char* query;
        const char* text;
        std::optional<std::string> target;
        std::vector<std::string> calculations;
    } cases[] = {
        {"who owes me money", "No invoices are recorded yet.", "invoices", {"getMoneyOwed"}},
        {"what bills are coming up", "No recurring bills are recorded yet.", "coming_up", {"getUpcomingBills"}},
        {"did I pay the rent", "No matching transactions found in your records.", "activity", {"findTransactions"}},
        {"move the rent to software",
         "I couldn't find a matching transaction to reclassify. You can review and edit any transaction directly in "
         "Activity.",
         "activity",
         {}},
        {"compare vs last month",
         "No transactions are recorded yet, so there is nothing to compare.",
         std::nullopt,
         {"compareSpending"}},
        {"show my uber spending", "No transactions found for 'Uber'.", std::nullopt, {"findTransactions"}},
        {"show my subscriptions",
         "✦ **No recurring subscriptions recorded.** You can add fixed monthly costs in Coming Up.",
         "coming_up",
         {"getRecurringSubscriptions"}},
        {"anything running low", "No stock items are being tracked yet.", "stock", {}},
        {"do my books look ok",
         "There are no transactions or invoices recorded yet, so I can't assess the books.",
         "activity",
         {}},
    };
    for (const auto& c : cases) {
        const auto result = ask(c.query);
        EXPECT_EQ(result.text, c.text) << c.query;
        EXPECT_EQ(result.actionTarget, c.target) << c.query;
        EXPECT_EQ(result.toolCallsMade, c.calculations) << c.query;
        // Even "move the rent to software" stays read-only here: with nothing to move there must
        // be neither a proposal nor a change.
        EXPECT_EQ(result.operationKind, Kind::readOnly) << c.query;
        EXPECT_FALSE(result.proposal) << c.query;
    }
    // The advice is long, so only its opening and its close are compared.
    const auto advice = ask("what can I claim");
    EXPECT_TRUE(advice.text.starts_with("✦ **Common Deductible Expense Categories**:\n\n• **Office & Supplies**"));
    EXPECT_TRUE(advice.text.ends_with("Make sure to attach digital receipts in Activity!"));
    EXPECT_EQ(advice.actionLabel, "Add Expense");
}

// The total covers every open invoice while the list stops at four: 250 + 5 × 100 = 750 across 6,
// with the overdue one first and Clients 2 to 4 after it.
TEST_F(QuestionRouterAnswersTest, MoneyOwedListsFourInvoicesAndAgreesWithTheOverdueCount) {
    const Invoice late = invoice("1001", "Acme Corp", 250, daysFromNow(-3));
    std::vector<Invoice> invoices{late};
    // Client i lands at index i − 1, because the late invoice already holds index 0; the expected
    // text below relies on that offset.
    for (int i = 2; i <= 6; ++i)
        invoices.push_back(invoice("100" + std::to_string(i), "Client " + std::to_string(i), 100, daysFromNow(i)));
    // Paid and past its due date, so it would show up in both the total and the overdue count if
    // status were ignored.
    invoices.push_back(invoice("1007", "Paid Co", 999, daysFromNow(-9), InvoiceStatus::paid));
    StoreTestAccess{*store}.setInvoices(invoices);

    auto result = ask("who owes me money");
    std::string expected = "✦ **$750 owed across 6 open invoices**:\n\n• **Acme Corp** (Invoice #1001): $250 due " +
                           date(late.dueDate) + " ⚠️ OVERDUE";
    for (int i = 2; i <= 4; ++i)
        expected += "\n• **Client " + std::to_string(i) + "** (Invoice #100" + std::to_string(i) + "): $100 due " +
                    date(invoices[static_cast<std::size_t>(i - 1)].dueDate);
    EXPECT_EQ(result.text, expected + "\n\n*1 invoice totaling $250 is overdue.*");
    EXPECT_EQ(result.actionLabel, "View Money Owed");
    EXPECT_EQ(result.actionTarget, "money_owed");
    EXPECT_DOUBLE_EQ(result.confidence, 0.99);

    // A second late invoice turns the closing note plural and raises it to 250 + 100 = 350.
    invoices[1].dueDate = daysFromNow(-1);
    StoreTestAccess{*store}.setInvoices(invoices);
    EXPECT_TRUE(ask("who owes me money").text.ends_with("\n\n*2 invoices totaling $350 are overdue.*"));

    // Only the paid invoice remains. Having invoices but none unpaid is worded differently from
    // having no invoices at all.
    StoreTestAccess{*store}.setInvoices({invoices.back()});
    EXPECT_EQ(ask("show unpaid invoices").text, "No unpaid invoices are recorded.");
    // An invoice due today is not yet overdue, so neither the warning mark nor the closing note
    // appears, and a single one is "1 open invoice".
    StoreTestAccess{*store}.setInvoices({invoice("9", "Solo", 80, daysFromNow(0))});
    EXPECT_EQ(ask("who owes me money").text,
              "✦ **$80 owed across 1 open invoice**:\n\n• **Solo** (Invoice #9): $80 due " + date(daysFromNow(0)));
}

TEST_F(QuestionRouterAnswersTest, UpcomingBillsListFiveOccurrencesAndCountAll) {
    // The weekly cleaner, starting tomorrow, falls due several times within 30 days and pushes the
    // list past five. The salary is income and must not be counted as a bill.
    StoreTestAccess{*store}.setRecurringItems({recurring("Cleaner", 10, Type::expense, 9, "Weekly", daysFromNow(1)),
                                               recurring("Rent", 1500, Type::expense, 20, "Monthly"),
                                               recurring("Salary", 5000, Type::income, 15, "Monthly")});
    const auto bills = tools().getUpcomingBills(30, clock->now());
    // More than five occurrences are needed for the cap to be tested, and the loop below indexes
    // the first five without checking.
    ASSERT_GE(bills.items.size(), 6u);
    const auto result = ask("what bills are coming up");
    // The heading gives the amount and number of all occurrences, though only five are listed;
    // taking both from the tool keeps the answer tied to its figures.
    std::string expected = "✦ **$" + numbertext::fixed(bills.totalAmount, 0) + " committed across " +
                           std::to_string(bills.items.size()) + " bills in the next 30 days**:\n\n";
    for (std::size_t i = 0; i < 5; ++i)
        expected += (i ? "\n• **" : "• **") + bills.items[i].name + "**: $" +
                    numbertext::fixed(bills.items[i].amount, 0) + " on " + date(bills.items[i].dueDate) + " (" +
                    bills.items[i].frequency + ")";
    EXPECT_EQ(result.text, expected);
    EXPECT_TRUE(holds(result.text, "**Cleaner**: $10 on ")) << result.text;
    EXPECT_EQ(result.actionTarget, "coming_up");

    // Recurring income alone still means that something is recorded, so the answer is that no
    // bills are due, not that none exist.
    StoreTestAccess{*store}.setRecurringItems({recurring("Salary", 5000, Type::income, 15, "Monthly")});
    EXPECT_EQ(ask("what bills are coming up").text, "No recorded bills are due in the next 30 days.");
}

TEST_F(QuestionRouterAnswersTest, SearchTriesEachWordAndListsThreeWithCents) {
    add("Coffee Shop", 5, Type::expense, "Meals", daysFromNow(-1));
    const auto printer = add("HP Printer", 19.99, Type::expense, "Equipment", daysFromNow(-2));
    // A blank title is contained in any text, so a careless comparison would match it to every
    // question.
    add("", 7, Type::expense, "Other", daysFromNow(-3));

    // Only "printer" leads to an entry. The word "store" must not bring in the Coffee Shop, and
    // the filler words must not either.
    auto result = ask("did we already put through that printer from the office store earlier this week");
    EXPECT_EQ(result.text, "✦ **Found 1 matching transaction**:\n\n• **HP Printer**: $19.99 on " + date(printer.date) +
                               " (Equipment)");
    EXPECT_EQ(result.toolCallsMade, std::vector<std::string>{"findTransactions"});
    EXPECT_DOUBLE_EQ(result.confidence, 0.95);

    // No word finds anything: a shop or printer elsewhere in the books is no match, nor a blank title.
    result = ask("did I pay the plumber");
    EXPECT_EQ(result.text, "No matching transactions found in your records.");
    EXPECT_DOUBLE_EQ(result.confidence, 0.9);

    // Amounts rise from 10 to 15 as the dates go back from 10 to 15 days ago, so the $10.00 entry
    // is the newest.
    for (int i = 0; i < 6; ++i) add("Cloud hosting", 10 + i, Type::expense, "Software", daysFromNow(-10 - i));
    result = ask("did we record the hosting");
    EXPECT_TRUE(result.text.starts_with("✦ **Found 6 matching transactions**:\n\n")) << result.text;
    // Four line breaks prove that three entries are listed: two after the heading and one between
    // each pair of lines. The heading still counts all six.
    EXPECT_EQ(std::count(result.text.begin(), result.text.end(), '\n'), 4) << result.text;
    EXPECT_TRUE(holds(result.text, "$10.00 on ")) << result.text;  // newest first
}

TEST_F(QuestionRouterAnswersTest, MerchantHistoryTotalsWhatWasSpent) {
    // The three titles differ in case and in what follows the name, yet all belong to the one
    // merchant asked about.
    add("UBER *TRIP", 20.5, Type::expense, "Travel", daysFromNow(-1));
    add("Uber refund", 8, Type::income, "Refund: Travel", daysFromNow(-2));
    add("Uber Eats", 30.25, Type::expense, "Meals", daysFromNow(-3));
    const auto result = ask("how much have i spent with uber");
    // Listed in the store's order; every listed entry counts, the refund taken off:
    // 20.50 + 30.25 − 8.00 = 42.75 across the 3 lines shown.
    std::string lines;
    // The lines are built in the order the store returns them, so the test checks that the answer
    // keeps this order without fixing what it is.
    for (const Transaction& t : store->activeTransactions()) {
        const bool back = t.type == Type::income;
        lines += "\n• " + date(t.date) + ": " + (back ? "-$" : "$") + numbertext::fixed(t.amount, 2) + " (" +
                 t.category.str() + (back ? ", money back" : "") + ")";
    }
    EXPECT_EQ(result.text, "✦ **Uber History**:\n\n• **Total Spent**: $42.75 across 3 transactions\n" + lines);
    EXPECT_TRUE(holds(lines, "-$8.00 (Refund: Travel, money back)")) << lines;
    EXPECT_EQ(result.actionTarget, "activity");

    // More than four: the count is of all of them, and the answer says which are listed.
    for (int i = 0; i < 3; ++i) add("Uber", 10, Type::expense, "Travel", daysFromNow(-10 - i));
    // The three new entries of 10 bring the total to 42.75 + 30 = 72.75 over 6, which shows that
    // the total is not limited to the four lines listed.
    const auto many = ask("how much have i spent with uber");
    EXPECT_TRUE(holds(many.text, "**Total Spent**: $72.75 across 6 transactions\n\nThe latest 4 of 6 transactions:"))
        << many.text;
}

TEST_F(QuestionRouterAnswersTest, HowLongTheCashLastsIsTheRunway) {
    // Each of three rounds, 30 days apart, takes in 1000 and pays out 1600, so cash shrinks by 600
    // a round and a finite runway exists.
    for (int i = 0; i < 3; ++i) {
        add("Client", 1000, Type::income, "Sales", daysFromNow(-10 - 30 * i));
        add("Rent", 1600, Type::expense, "Rent", daysFromNow(-12 - 30 * i));
    }
    const RunwayResult runway = tools().getRunway();
    // Steady or growing cash would leave the number of months empty, and the loop below reads it
    // without a check.
    ASSERT_TRUE(runway.monthsUntilBuffer.has_value());
    for (const char* query : {"how long will my cash last", "what's my runway", "how many months can I keep going"}) {
        const auto result = ask(query);
        EXPECT_EQ(result.toolCallsMade, std::vector<std::string>{"getRunway"}) << query;
        EXPECT_TRUE(result.text.starts_with("✦ **Cash Runway**: about " +
                                            numbertext::fixed(*runway.monthsUntilBuffer, 1) + " months"))
            << query << ": " << result.text;
        EXPECT_TRUE(holds(result.text, runway.explanation)) << query;
        // The sizes must agree before the lines are compared by index; otherwise a shorter answer
        // would be read past its end.
        ASSERT_EQ(result.lines.size(), runway.lines.size()) << query;
        for (std::size_t i = 0; i < runway.lines.size(); ++i) {
            EXPECT_EQ(result.lines[i].label, runway.lines[i].label) << query;
            EXPECT_EQ(result.lines[i].value, runway.lines[i].value) << query;
        }
    }
    // The cash now is still the cash's own answer.
    EXPECT_EQ(ask("what is my cash?").toolCallsMade, std::vector<std::string>{"getCurrentCash"});
}

TEST_F(QuestionRouterAnswersTest, TaxOwedThisQuarterIsTheQuartersSalesTaxInTheBooksWords) {
    // The clock stands in May 2026: the quarter is April to June. Sales of 110 carry 10 of tax;
    // purchases of 33 carry 3.
    const auto taxed = [&](const char* title, double amount, Type type, const char* category, double tax) {
        // The tax is set before the transaction is recorded, so the store receives it as part of
        // the entry. ASSERT_TRUE can stand in this lambda because it returns nothing.
        Transaction t = entry(title, amount, type, category, daysFromNow(-3));
        t.taxAmount = tax;
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
    };
    const struct {
        const char* country;
        const char* headline;
        const char* calculation;
        const char* due;
        const char* absent;  // a word or sign the answer must not hold
    } cases[] = {
        // 10 − 3 = 7 to pay; the BAS of the June quarter is due on 28 July.
        {"Australia", "✦ **GST for the Apr\u2013Jun 2026 BAS: $7.00 to pay**",
         "$10.00 collected \u2212 $3.00 paid = $7.00", "its BAS is due Jul 28, 2026", "VAT"},
        // The same in pounds; the VAT return is due one month and seven days after 30 June.
        {"United Kingdom", "✦ **VAT for the Apr\u2013Jun 2026 VAT return: \u00a37.00 to pay**",
         "\u00a310.00 collected \u2212 \u00a33.00 paid = \u00a37.00", "its VAT return is due Aug 7, 2026", "$"},
        // No credit for the tax paid on purchases: the 10 collected is due; each state sets its date.
        {"United States", "✦ **Sales Tax for the Apr\u2013Jun 2026 sales tax return: $10.00 to pay**",
         "$10.00 collected = $10.00", "the sales tax return's due date is set by your state.", "BAS"},
    };
    for (const auto& c : cases) {
        // Recorded in the book's own currency, after the switch.
        editBusiness([&](Business& b) { b.country = c.country; });
        // Emptying the books gives each country the same two entries, so the amounts differ only
        // through its tax rules.
        StoreTestAccess{*store}.setTransactions({});
        taxed("Design job", 110, Type::income, "Sales", 10);
        taxed("Stationery", 33, Type::expense, "Office & Supplies", 3);
        // The second wording says GST in all three countries; the answer must still use the book's
        // own name for the tax, such as VAT in the United Kingdom.
        for (const char* query : {"how much tax do i owe this qtr?", "how much GST do I owe this quarter"}) {
            const auto result = ask(query);
            EXPECT_TRUE(result.text.starts_with(c.headline)) << c.country << ": " << result.text;
            EXPECT_TRUE(holds(result.text, std::string("**Calculation**: ") + c.calculation))
                << c.country << ": " << result.text;
            EXPECT_TRUE(holds(result.text, c.due)) << c.country << ": " << result.text;
            // The forbidden text differs by country: another country's tax name or form, or a
            // dollar sign in a pound book.
            EXPECT_FALSE(holds(result.text, c.absent)) << c.country << ": " << result.text;
            EXPECT_FALSE(holds(result.text, "Tax Reserve")) << c.country;
        }
    }
    // The books are still those of the United States, the last row, where tax on purchases gives
    // no credit; the answer has to say why the 3 was left out.
    EXPECT_TRUE(holds(ask("how much tax do i owe this qtr?").text, "part of their cost, not a credit"));
}

TEST_F(QuestionRouterAnswersTest, APoundBookIsAnsweredInPounds) {
    editBusiness([](Business& b) { b.country = "United Kingdom"; });
    add("Client", 2400, Type::income, "Sales", daysFromNow(-5));
    add("Rent", 800, Type::expense, "Rent", daysFromNow(-6));
    add("Uber trip", 30, Type::expense, "Travel", daysFromNow(-7));
    // The questions reach different answers, because each one formats its own amounts and could
    // keep a dollar sign by itself.
    for (const char* query : {"how much can I safely spend?", "what is my cash?", "how much tax do I owe",
                              "how long will my cash last", "who owes me money", "compare vs last month",
                              "how much have i spent with uber", "what if I buy a 500 laptop"}) {
        const auto result = ask(query);
        std::string shown = result.text;
        // The calculation lines are shown apart from the text, so they are joined to it before the
        // search.
        for (const CalculationLine& line : result.lines) shown += "\n" + line.label + " " + line.value;
        EXPECT_EQ(shown.find('$'), std::string::npos) << query << ":\n" << shown;
    }
    // The search above would also pass on an answer with no amount in it; this makes sure that a
    // pound sign really appears.
    EXPECT_TRUE(holds(ask("what is my cash?").text, "\u00a3")) << ask("what is my cash?").text;
}

// Profit and revenue are answered without a model, in the Overview's figures (money received and
// paid, tax included) for the window the question names: this month unless it says otherwise.
// A question about last month is not answered with this month's figure.
TEST_F(QuestionRouterAnswersTest, ProfitAndRevenueAreTheOverviewsFiguresOfTheWindowAsked) {
    editBusiness([](Business& b) { b.country = "United Kingdom"; });
    add("Fitted wardrobe", 2400, Type::income, "Sales", daysFromNow(-2));
    add("Oak boards", 600, Type::expense, "Materials", daysFromNow(-3));
    // Forty days back lies before this month but within this year, so it separates the two
    // windows: 2400 − 600 = 1800 for the month, and 3600 − 600 = 3000 for the year.
    add("Shelving", 1200, Type::income, "Sales", daysFromNow(-40));
    const struct {
        const char* query;
        const char* headline;
    } cases[] = {
        {"what's my profit this month?", "✦ **Net profit this month: £1,800.00**"},
        {"how much did I make this month", "✦ **Net profit this month: £1,800.00**"},
        {"net profit?", "✦ **Net profit this month: £1,800.00**"},
        {"what's my revenue this month?", "✦ **Revenue this month: £2,400.00**"},
        {"how much did I make this year", "✦ **Net profit this year: £3,000.00**"},
    };
    for (const auto& c : cases) {
        const auto result = ask(c.query);
        EXPECT_TRUE(result.text.starts_with(c.headline)) << c.query << ":\n" << result.text;
        EXPECT_TRUE(holds(result.text, "incl. VAT")) << c.query;
        EXPECT_EQ(result.operationKind, Kind::readOnly) << c.query;
        EXPECT_EQ(result.text.find('$'), std::string::npos) << c.query;
    }
    const auto profit = ask("what's my profit this month?");
    EXPECT_TRUE(holds(profit.text, "• **Money in**: £2,400.00\n• **Money out**: £600.00")) << profit.text;
    // Profit is made of two figures, so both tool calls are reported, revenue first.
    EXPECT_EQ(profit.toolCallsMade, (std::vector<std::string>{"getRevenue", "getExpenses"}));
    EXPECT_EQ(profit.actionTarget, "reports");
    // Only the wording is checked: whatever the answer to last month's question is, it must not be
    // labelled with this month.
    EXPECT_FALSE(holds(ask("what was my profit last month?").text, "this month")) << "not this month's figure";
}

// The net profit answered is the Overview's headline: the VAT in the money is the tax office's,
// so it is left out of the profit as there, while money in and out stay as they moved.
TEST_F(QuestionRouterAnswersTest, NetProfitLeavesOutTheVATAsTheOverviewsHeadlineDoes) {
    editBusiness([](Business& b) { b.country = "United Kingdom"; });
    // Records an entry together with the tax contained in its amount, which is what lets the
    // profit be shown without VAT.
    const auto taxed = [&](const char* title, double amount, Type type, const char* category, double tax) {
        Transaction t = entry(title, amount, type, category, daysFromNow(-2));
        t.taxAmount = tax;
        ASSERT_TRUE(TransactionOperations(*store).addTransaction(t).ok());
    };
    taxed("Fitted wardrobe", 2400, Type::income, "Sales", 400);
    taxed("Oak boards", 600, Type::expense, "Materials", 100);
    const auto profit = ask("what's my profit this month?");
    // 2,000 of sales less 500 of materials, each without its VAT.
    EXPECT_TRUE(profit.text.starts_with("✦ **Net profit this month: £1,500.00**")) << profit.text;
    // The same 1500 is read straight from the period figures, so the answer and the Overview
    // cannot drift apart unnoticed.
    EXPECT_DOUBLE_EQ(PeriodFigures(*store).netProfitFor(AccountingTimeScope::month), 1500);
    // Money in and out keep their VAT, so 2400 − 600 does not equal the profit shown; the sentence
    // checked next tells the reader why.
    EXPECT_TRUE(holds(profit.text, "• **Money in**: £2,400.00\n• **Money out**: £600.00")) << profit.text;
    EXPECT_TRUE(holds(profit.text, "Net profit is the money received and paid, excl. VAT")) << profit.text;
}

// Ways people ask for money owed, the tax to put away and where the money went that the rules once
// left unanswered ("I couldn't work that out"), each read as the question it is; a question about
// the person's own unpaid bills is not read as customers owing.
TEST_F(QuestionRouterAnswersTest, EverydayWordingsOfOwedTaxAndSpendingQuestionsAreRead) {
    add("Client", 2400, Type::income, "Sales", daysFromNow(-5));
    add("Rent", 800, Type::expense, "Rent", daysFromNow(-6));
    const struct {
        const char* query;
        const char* tool;
    } cases[] = {
        {"which clients have not paid me yet", "getMoneyOwed"},
        {"which customers still have not paid me?", "getMoneyOwed"},
        {"who needs to pay me", "getMoneyOwed"},
        {"how much should i keep aside for the government", "getTaxReserve"},
        {"what did i spend the most on", "getExpenses"},
        {"Where did most of my money go?", "getExpenses"},
    };
    // The tool called shows which question was understood; the text is checked as well, because a
    // tool call alone does not prove an answer was given.
    for (const auto& c : cases) {
        const auto result = ask(c.query);
        EXPECT_EQ(result.toolCallsMade, std::vector<std::string>{c.tool}) << c.query << ":\n" << result.text;
        EXPECT_FALSE(holds(result.text, "couldn't work that out")) << c.query << ":\n" << result.text;
    }
    // "Keep aside" is not enough to mean tax: money put aside for rent must not be answered with
    // the tax reserve.
    EXPECT_NE(ask("how much should I keep aside for rent").toolCallsMade, std::vector<std::string>{"getTaxReserve"});
    // Where the money went is the month's spending by category, refunds taken off, largest first.
    add("Paper", 120, Type::expense, "Supplies", daysFromNow(-2));
    // The refund brings Supplies down from 120 to 100.
    add("Paper back", 20, Type::income, "Refund: Supplies", daysFromNow(-1));
    // An owner's draw is not spending. Without it the total is 800 + 100 = 900, and the shares are
    // 800 / 900 = 89% and 100 / 900 = 11%.
    add("Drawings", 500, Type::expense, "Owner Draw", daysFromNow(-1));
    const auto went = ask("Where did most of my money go?");
    EXPECT_TRUE(
        went.text.starts_with("✦ **Where your money went this month: $900**\n\n• **Rent**: $800 (89%)\n"
                              "• **Supplies**: $100 (11%)"))
        << went.text;
    EXPECT_EQ(went.actionTarget, "where_money_went");
}

TEST_F(QuestionRouterAnswersTest, CorrectionFindsTheEntryByAmountWithinACent) {
    // The question says 45.5. Adobe matches exactly and Canva is half a cent away, while Figma, a
    // full cent away, must stay out.
    const auto a = add("Adobe", 45.50, Type::expense, "Other", daysFromNow(-1));
    const auto b = add("Canva", 45.505, Type::expense, "Other", daysFromNow(-2));
    add("Figma", 45.51, Type::expense, "Other", daysFromNow(-3));

    auto result = ask("move the 45.5 charge to software");
    // Two candidates mean that the router asks which one is meant and makes no proposal, so no
    // entry is picked on the person's behalf.
    EXPECT_EQ(result.operationKind, Kind::clarificationNeeded);
    EXPECT_TRUE(result.text.starts_with("✦ **Multiple matching transactions found** for $")) << result.text;
    EXPECT_TRUE(holds(result.text, "• **Adobe** on " + date(a.date) + ": $45.50 (Other)")) << result.text;
    EXPECT_TRUE(holds(result.text, "• **Canva** on " + date(b.date) + ": $45.51 (Other)")) << result.text;
    EXPECT_TRUE(holds(result.text, ")\n\nWhich merchant would you like to reclassify to **Supplies**?")) << result.text;
    // Checked by name, since Canva's amount is already printed as $45.51 and could not tell the
    // two apart.
    EXPECT_FALSE(holds(result.text, "Figma")) << result.text;
    EXPECT_DOUBLE_EQ(result.confidence, 0.9);
    EXPECT_FALSE(result.proposal);

    add("Slack", 99, Type::expense, "Other", daysFromNow(-4));
    result = ask("move the 99 charge to software");
    // A single match leads to a proposal. The assertion stops the test here if there is none,
    // because the lines below read through it.
    ASSERT_TRUE(result.proposal) << result.text;
    EXPECT_EQ(result.operationKind, Kind::mutatingProposal);
    EXPECT_TRUE(
        result.text.starts_with("✦ **Proposed Category Correction** (Awaiting Confirmation):\n\n• "
                                "**Transaction**: 'Slack' ($99)\n• **Current Category**: Other\n• **Proposed "
                                "Category**: "))
        << result.text;
    EXPECT_TRUE(result.text.ends_with("\n• **Runway Impact**: $0.00\n\n*Click below to review and confirm.*"));
    EXPECT_EQ(result.actionLabel, "Confirm Reclassification");
    // The button carries the proposal's id, which ties a confirmation to this very proposal.
    EXPECT_EQ(result.actionTarget, "proposal:" + result.proposal->id.text());
    EXPECT_EQ(result.toolCallsMade, std::vector<std::string>{"proposeCorrectCategory"});
    // The proposal is already in the audit table with the status "proposed", before anyone
    // confirms it.
    EXPECT_EQ(database->fetchProposalAudit(result.proposal->id).value()->status, "proposed");
    // Still the four entries added above: proposing a correction adds no transaction.
    EXPECT_EQ(store->transactions().size(), 4u);
}

TEST_F(QuestionRouterAnswersTest, CorrectionWithoutAmountMovesOnlyTheEntryItNames) {
    add("Coffee", 4, Type::expense, "Meals", daysFromNow(-1));  // the books' first entry
    const auto uber = add("UBER *TRIP", 31, Type::expense, "Other", daysFromNow(-2));

    // The only link between the question and an entry is the word "uber", matched without regard
    // to case; the newer Coffee entry must not be taken in its place.
    auto result = ask("move the uber charge to travel");
    ASSERT_TRUE(result.proposal) << result.text;
    EXPECT_TRUE(holds(result.text, "**Transaction**: 'UBER *TRIP' ($31)")) << result.text;
    // This refers into the proposal held by result, so it must be read before result is assigned
    // again below. std::get throws if the proposal holds another kind of change.
    const auto& change = std::get<CorrectCategoryMutation>(result.proposal->mutation.value);
    EXPECT_EQ(change.transactionId, uber.id);

    // No entry names a plumber, so the person is sent to Activity; falling back to some other
    // entry would move the wrong one.
    EXPECT_EQ(ask("change the plumber to supplies").actionLabel, "Open Activity");

    // A second Uber entry makes the same question ambiguous, and it now gets a list to choose
    // from.
    add("Uber Eats", 12, Type::expense, "Meals", daysFromNow(-3));
    result = ask("move the uber charge to travel");
    EXPECT_EQ(result.operationKind, Kind::clarificationNeeded);
    EXPECT_TRUE(result.text.starts_with("✦ **Multiple matching transactions found**:\n\n• **")) << result.text;
    EXPECT_TRUE(holds(result.text, "• **UBER *TRIP** on ")) << result.text;
    EXPECT_TRUE(holds(result.text, "• **Uber Eats** on ")) << result.text;
    EXPECT_FALSE(holds(result.text, "Coffee")) << result.text;
}

TEST_F(QuestionRouterAnswersTest, ComparisonShowsTheChangeWithItsSign) {
    // A fixed day in April, the month before the clock's May, so the entry falls in last month
    // however the day offsets are counted.
    const Date lastMonth = Calendar::utc().date({.year = 2026, .month = 4, .day = 10, .hour = 12}).value();
    add("Fuel", 100, Type::expense, "Fuel", lastMonth);
    add("Fuel", 20, Type::expense, "Fuel", daysFromNow(-1));
    const auto c = Insights(*store).compareThisMonthVsLastMonth();
    // 20 this month less 100 last month is −80. The answer must put the minus before the dollar
    // sign, as in -$80.
    ASSERT_DOUBLE_EQ(c.expensesChange, -80);
    const auto result = ask("compare vs last month");
    std::string expected =
        "✦ **Month-over-Month Comparison**:\n\n" + c.summaryExplanation +
        "\n\n• **This Month Expenses**: $20\n• **Last Month Expenses**: $100\n• **Net Change**: -$80";
    // The drivers section is expected only when the comparison returns drivers, so the text
    // follows the same condition as the answer.
    if (!c.topExpenseDrivers.empty()) expected += "\n\n**Top Spending Drivers**:\n• **Fuel**: -$80\n";
    EXPECT_EQ(result.text, expected);
    EXPECT_EQ(result.actionTarget, "reports");
    ASSERT_TRUE(result.evidence);
    EXPECT_EQ(result.evidence->metricName, "Money Out This Month");
    // The evidence is about this month alone, so it holds the 20 entry and not April's 100.
    EXPECT_EQ(result.evidence->items.size(), 1u);
}

TEST_F(QuestionRouterAnswersTest, CategorySpendSumsThatCategorysExpensesOnly) {
    learning.recordCategoryUsage("Fuel", Type::expense);  // a category the person books to
    add("Servo", 40, Type::expense, "Fuel", daysFromNow(-1));
    // The category matches whatever its case, so this counts: 40 + 60.40 = 100.40, shown in whole
    // dollars as $100.
    add("BP", 60.4, Type::expense, "FUEL", daysFromNow(-2));
    // A category that merely begins with "Fuel" is a different one; counting it would make the
    // total $600.
    add("Trip", 500, Type::expense, "Fuel & Travel", daysFromNow(-3));
    // Income booked to the category is neither counted nor taken off the total.
    add("Fuel rebate", 30, Type::income, "Fuel", daysFromNow(-4));
    const auto result = ask("how much on fuel");
    EXPECT_EQ(result.text,
              "✦ **Fuel Spending**:\n\n• **Total Recorded**: $100\n• **Transactions Count**: 2\n\n• "
              "BP on " +
                  date(daysFromNow(-2)) + ": $60\n• Servo on " + date(daysFromNow(-1)) + ": $40");
    EXPECT_EQ(result.actionLabel, "View Category");

    // With only income left in the category, the answer is that no expenses are recorded, not a
    // total of zero.
    StoreTestAccess{*store}.setTransactions({});
    add("Rebate", 30, Type::income, "Fuel", daysFromNow(-4));
    EXPECT_EQ(ask("how much on fuel").text, "No fuel expenses are recorded.");
}

TEST_F(QuestionRouterAnswersTest, SubscriptionsTotalAMonthOfEachCost) {
    // Three frequencies check that each cost is converted to a month before adding: about 43.33
    // for the weekly one, 20 for the monthly one and 10 for the yearly one.
    StoreTestAccess{*store}.setRecurringItems({recurring("Cleaner", 10, Type::expense, 3, "Weekly"),
                                               recurring("Hosting", 20, Type::expense, 1, "Monthly"),
                                               recurring("Domain", 120, Type::expense, 9, "Yearly"),
                                               recurring("Retainer", 1000, Type::income, 2, "Monthly")});
    const auto result = ask("show my subscriptions");
    // (10 × 52 + 20 × 12 + 120) / 12 = 73.33 a month; the income is no cost.
    EXPECT_TRUE(
        result.text.starts_with("✦ **Recurring Subscriptions ($73/mo)**:\n\n• **Hosting**: $20 · Day 1 of "
                                "month (Subscriptions)\n"))
        << result.text;
    // Each line shows the cost as recorded, $10 a time, and not its monthly share; only the
    // heading is converted.
    EXPECT_TRUE(holds(result.text, "• **Cleaner**: $10 · Day 3 of month (Subscriptions)")) << result.text;
    EXPECT_EQ(result.actionLabel, "View Coming Up");
}

TEST_F(QuestionRouterAnswersTest, StockListsActiveItemsAtOrBelowTheirReorderPoint) {
    // Nuts stand exactly at their reorder point and count as low. Old stock is below its own but
    // inactive, so it is left out. The 2.4 bolts are shown as 2.
    StoreTestAccess{*store}.setStockItems(
        {stock("Bolts", 2.4, 5), stock("Nuts", 5, 5), stock("Old stock", 0, 3, false), stock("Washers", 50, 5)});
    auto result = ask("anything running low");
    EXPECT_EQ(result.text,
              "✦ **2 products running low**:\n\n• **Bolts**: 2 each left (min 5)\n• **Nuts**: 5 each left (min 5)");
    EXPECT_EQ(result.actionLabel, "Reorder Stock");

    // The inactive item does not raise a warning even at zero, and Washers are well above their
    // point, so the healthy answer is expected.
    StoreTestAccess{*store}.setStockItems({stock("Old stock", 0, 3, false), stock("Washers", 50, 5)});
    result = ask("check my inventory");
    EXPECT_EQ(result.text, "✦ **Stock levels healthy.** None of your 2 tracked products are below reorder thresholds.");
    EXPECT_EQ(result.actionLabel, "View Stock");
}

TEST_F(QuestionRouterAnswersTest, BooksHealthListsThreeAttentionItemsWithTheFirstOnesButton) {
    // The books are given several different things to flag: an overdue invoice, a recurring bill,
    // a repeated charge and one large purchase.
    StoreTestAccess{*store}.setInvoices({invoice("1", "Acme", 500, daysFromNow(-5))});
    StoreTestAccess{*store}.setRecurringItems({recurring("Rent", 900, Type::expense, 11, "Monthly")});
    add("Netflix", 20, Type::expense, "Subscriptions", daysFromNow(-40));
    add("Netflix", 20, Type::expense, "Subscriptions", daysFromNow(-10));
    add("Laptop", 2400, Type::expense, "Equipment", daysFromNow(-1));
    const auto items = Insights(*store).getAttentionCandidates();
    // At least four candidates are needed to show that the answer stops at three, and it also
    // keeps the indexing below within range.
    ASSERT_GE(items.size(), 4u);
    const auto result = ask("do my books look ok");
    // The heading counts all the candidates, while the loop writes out only the first three, in
    // the order Insights returns them.
    std::string expected = "✦ **" + std::to_string(items.size()) + " items need attention**:\n\n";
    for (std::size_t i = 0; i < 3; ++i) expected += (i ? "\n• " : "• ") + items[i].title + ": " + items[i].detail;
    EXPECT_EQ(result.text, expected);
    // The button comes from the first item; one without a label or target gets the general "View
    // Details" and Activity.
    EXPECT_EQ(result.actionLabel, items[0].actionLabel.value_or("View Details"));
    EXPECT_EQ(result.actionTarget, items[0].actionTarget.value_or("activity"));
}

TEST_F(QuestionRouterAnswersTest, FollowUpWhyExplainsSafeToSpendOnlyAfterAnAnswer) {
    // The rate of 30% on the 400 earned below gives the 120 tax set-aside in the expected text;
    // the opening balance is not income and is not taxed.
    editBusiness([](Business& b) {
        b.openingBalance = 1000;
        b.incomeTaxReserveRate = 0.3;
    });
    add("Design job", 400, Type::income, "Sales", daysFromNow(-2));
    StoreTestAccess{*store}.setRecurringItems({recurring("Rent", 100, Type::expense, 20, "Monthly")});
    const BookFigures figures(*store);
    // The 30 days match the "(30d)" in the expected text, and the amounts are read before the
    // question is asked, over the same unchanged books.
    const auto b = figures.safeToSpendBreakdown(30);
    const auto cash = figures.currentBusinessCashPosition();

    const auto result = ask("why?", afterMetric());
    EXPECT_EQ(
        result.text,
        "✦ **Safe-to-Spend Breakdown & Why**:\n\n• **" + figures.cashLabel() + "**: $" +
            numbertext::fixed(cash.cash, 0) + " (" + std::string(rawValue(cash.provenance)) +
            ")\n• **Estimated Tax Set-Aside**: -$120 (30% on taxable profit)\n• **Upcoming Bills (30d)**: -$100 "
            "across 1 fixed commitments\n" +
            (b.safetyBufferAmount > 0 ? "• **Safety Buffer**: -$" + numbertext::fixed(b.safetyBufferAmount, 0) + "\n"
                                      : std::string()) +
            "\n**Estimated Safe to Spend**: **$" + numbertext::fixed(b.estimatedSafeToSpend, 0) +
            "**\n\nThis ensures you never spend funds reserved for tax or fixed commitments.");
    EXPECT_FALSE(result.evidence);  // no placeholder evidence
    EXPECT_FALSE(result.actionTarget);
    // All four figures behind the breakdown are reported, safe to spend first, although the
    // question itself was a single word.
    EXPECT_EQ(result.toolCallsMade,
              (std::vector<std::string>{"getSafeToSpend", "getCurrentCash", "getTaxReserve", "getUpcomingBills"}));

    // Without a context, with an empty one, or with a longer question after the same metric, "why"
    // must not bring up the breakdown.
    EXPECT_FALSE(holds(ask("why?").text, "Breakdown & Why"));
    EXPECT_FALSE(holds(ask("why?", ConversationContext{}).text, "Breakdown & Why"));
    EXPECT_FALSE(holds(ask("why is that higher", afterMetric()).text, "Breakdown & Why"));

    // Without transactions there is no profit and so no tax to set aside; the closing sentence
    // must then speak only of bills.
    StoreTestAccess{*store}.setTransactions({});
    EXPECT_TRUE(
        ask("Why so?", afterMetric()).text.ends_with("This ensures you never spend money already committed to bills."));
}

TEST_F(QuestionRouterAnswersTest, InvoiceToPrepareOffersTheInvoicesScreen) {
    const auto result = ask("help me send a new invoice to acme");
    // The client was typed in lower case, and the answer shows the name with a capital.
    EXPECT_EQ(result.text, "I can prepare that invoice for Acme. Let's review the details.");
    // Nothing is created or proposed at this point: the reply is conversational and its button
    // only opens the invoices screen.
    EXPECT_EQ(result.operationKind, Kind::conversational);
    EXPECT_EQ(result.actionLabel, "View Invoices");
    EXPECT_EQ(result.actionTarget, "invoices");
    // A plain greeting is conversation too, but it has no screen to offer.
    EXPECT_FALSE(ask("hi").actionTarget);
}

}  // namespace
}  // namespace vorstel::testing
