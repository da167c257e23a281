// A quarter's tax return in each country's words, and when each country's return is due.
#include "engines/TaxEngine.h"
#include "reports/ReportsFixture.h"
#include "reports/TaxReturn.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

namespace vorstel::testing {
namespace {

// Fills the store with invoices, bills, transactions and credit notes instead of journal entries,
// because the tax summary is checked against whole documents. The helpers fix the dates and
// states, leaving each case to give the amounts and rates.
class TaxReturnTest : public ReportsFixture {
protected:
    // The documents built below are dated from 3 February to 1 March 2025, so they fall inside
    // this quarter.
    GSTPeriod quarter() const { return {at(2025, 1, 1), at(2025, 3, 31)}; }

    // Replaces the country on a copy of the current business, so its other fields are kept.
    void setCountry(const std::string& country) {
        Business business = store->currentBusiness();
        business.country = country;
        StoreTestAccess{*store}.setCurrentBusiness(business);
    }
    // The flag says whether the total already holds the tax: 1,100 at 10% with it included carries
    // 100, while 1,000 at 8.875% without it adds 88.75.
    Invoice invoice(double total, double rate, bool included) const {
        Invoice made;
        made.id = Uuid::random();
        made.clientName = "Client";
        // The number drops any cents, so two invoices with the same whole total would share it;
        // their random ids still differ.
        made.number = "INV-" + std::to_string(static_cast<long>(total));
        made.total = total;
        made.taxRate = rate;
        made.isTaxIncluded = included;
        made.issueDate = at(2025, 2, 10);
        made.dueDate = at(2025, 3, 10);
        made.status = InvoiceStatus::sent;
        return made;
    }
    // The line amount is before tax, and the posting rate adds to it: 200 at 10% makes a bill of
    // 220. The id is fixed, so a second bill in the same books would repeat it.
    Bill bill(double lineAmount, double rate) const {
        Bill made("B1", "Supplier", at(2025, 2, 3), at(2025, 3, 3), {BillLine("Stock", 1, lineAmount)},
                  BillLifecycle::posted);
        made.postingRate = rate;
        return made;
    }
    // The amount includes the tax, and the tax is given by the caller, not worked out: 33 with 3,
    // or 300 with 0 for an exempt sale.
    Transaction transaction(TransactionType type, double amount, double tax, std::string category) const {
        Transaction made;
        made.id = Uuid::random();
        // The title copies the category before the category is moved from below; swapping the two
        // would leave the title reading a moved-from string.
        made.title = category;
        made.amount = amount;
        made.type = type;
        made.category = std::move(category);
        made.date = at(2025, 2, 12);
        made.taxAmount = tax;
        // Every transaction made here is marked reviewed and has a document, so these tests say
        // nothing about transactions lacking either.
        made.setReviewedAt(at(2025, 2, 13));
        made.documentAttachmentUrl = "receipt.jpg";
        return made;
    }
    // The total includes the tax, as with a transaction: 110 gives back 100 of sales and 10 of
    // tax.
    CreditNote creditNote(double total, double tax) const {
        CreditNote made;
        made.id = Uuid::random();
        made.kind = CreditNoteKind::creditNote;
        made.number = "CN-1";
        made.clientName = "Client";
        made.total = total;
        made.taxAmount = tax;
        made.date = at(2025, 3, 1);
        return made;
    }
    // Replaces the books left by the case before. Leaving out the notes clears them too; otherwise
    // Australia's credit note of 110 would still lower the sales of the United Kingdom.
    void setBooks(std::vector<Invoice> invoices, std::vector<Bill> bills, std::vector<Transaction> transactions,
                  std::vector<CreditNote> notes = {}) {
        StoreTestAccess access{*store};
        access.setInvoices(std::move(invoices));
        access.setBills(std::move(bills));
        access.setTransactions(std::move(transactions));
        // The extras are read, changed and put back whole, so that whatever else they hold
        // survives.
        BookExtras extras = store->extras();
        extras.creditNotes = std::move(notes);
        access.setExtras(std::move(extras));
    }
};

TEST_F(TaxReturnTest, FourHandWorkedQuartersInTheirCountrysWords) {
    using Rows = std::vector<TaxReturnRow>;
    struct Case {
        std::string country;
        // A function and not ready-made books, because the cases share one store: each must fill
        // it when its turn comes.
        std::function<void()> books;
        // Sales here are total sales with tax included, less credit notes; the other three are tax
        // on sales, tax on purchases and the net.
        double g1, sales, purchases, net;
        std::string tax, returnName, netTitle;
        Rows rows;
        std::vector<std::string> reportTitles;  // the GST report's four rows
    };
    const auto expense = TransactionType::expense;
    const auto income = TransactionType::income;
    const std::vector<Case> cases{
        // Australia, 10%. An invoice of 1,100 GST included carries 1,100 − 1,000 = 100; a credit
        // note of 110 gives back 10. A bill of 200 + 10% = 220 carries 20; an expense of 33 with 3.
        // G1 = 1,100 − 110 = 990; 1A = 100 − 10 = 90; 1B = 20 + 3 = 23; net 90 − 23 = 67 to pay.
        {"Australia",
         [this] {
             setBooks({invoice(1100, 0.1, true)}, {bill(200, 0.1)}, {transaction(expense, 33, 3, "Office & Supplies")},
                      {creditNote(110, 10)});
         },
         990,
         90,
         23,
         67,
         "GST",
         "BAS",
         "Estimated GST payable",
         Rows{{"G1", "Total sales", 990},
              {"1A", "GST on sales", 90},
              {"1B", "GST on purchases", 23},
              {"Net", "GST payable (1A \u2212 1B)", 67}},
         {"Total sales (G1)", "GST collected (1A)", "GST credits (1B)", "Net GST payable"}},
        // United Kingdom, 20%. An invoice of 1,200 VAT included: 1,200 − 1,000 = 200; takings of 60
        // with 10. A bill of 500 + 20% = 600 carries 100; an expense of 24.99 VAT included:
        // 24.99 ÷ 1.2 = 20.825 → 20.83, so 4.16. Box 1 = 210, box 2 = 0, box 3 = 210,
        // box 4 = 104.16, box 5 = 210 − 104.16 = 105.84, box 6 = (1,200 + 60) − 210 = 1,050,
        // box 7 = (600 + 24.99) − 104.16 = 520.83.
        {"United Kingdom",
         [this] {
             setBooks({invoice(1200, 0.2, true)}, {bill(500, 0.2)},
                      {transaction(income, 60, 10, "Sales"), transaction(expense, 24.99, 4.16, "Software")});
         },
         1260,
         210,
         104.16,
         105.84,
         "VAT",
         "VAT return",
         "Estimated VAT payable",
         Rows{{"Box 1", "VAT due on sales", 210},
              {"Box 2", "VAT due on acquisitions from the EU", 0},
              {"Box 3", "Total VAT due (box 1 + box 2)", 210},
              {"Box 4", "VAT reclaimed on purchases", 104.16},
              {"Box 5", "Net VAT to pay (box 3 \u2212 box 4)", 105.84},
              {"Box 6", "Total value of sales excluding VAT", 1050},
              {"Box 7", "Total value of purchases excluding VAT", 520.83},
              {"Box 8", "Total value of goods supplied to the EU, excluding VAT", 0},
              {"Box 9", "Total value of goods acquired from the EU, excluding VAT", 0}},
         {"Total sales incl. VAT", "VAT due on sales (box 1)", "VAT reclaimed (box 4)", "Net VAT (box 5)"}},
        // Nepal, 13%. An invoice of 11,300 VAT included: 11,300 − 10,000 = 1,300; takings of 1,130
        // with 130. A bill of 20,000 + 13% carries 2,600. Output 1,430 − input 2,600 = −1,170: a
        // refund. Sales 11,300 + 1,130 = 12,430.
        {"Nepal",
         [this] {
             setBooks({invoice(11300, 0.13, true)}, {bill(20000, 0.13)}, {transaction(income, 1130, 130, "Sales")});
         },
         12430,
         1430,
         2600,
         -1170,
         "VAT",
         "VAT return",
         "Estimated VAT refund",
         Rows{{"Sales", "Taxable sales, VAT included", 12430},
              {"Output", "VAT on sales", 1430},
              {"Input", "VAT on purchases", 2600},
              {"Net", "VAT refundable (output \u2212 input)", -1170}},
         {"Total sales incl. VAT", "Output VAT (on sales)", "Input VAT (on purchases)", "Net VAT payable"}},
        // United States, 8.875%. Invoices of 1,000 and 500 before tax: 88.75 and 44.375 → 44.38;
        // takings of 217.75 tax included: 217.75 ÷ 1.08875 = 200, so 17.75; an exempt sale of 300.
        // Collected 88.75 + 44.38 + 17.75 = 150.88. A bill of 400 + 8.875% carries 35.50 and an
        // expense of 54.44 tax included 4.44 (54.44 ÷ 1.08875 = 50): paid 39.94, a cost of the
        // purchases and no credit, so the tax due is the 150.88 collected (not 110.94).
        // Sales 1,088.75 + 544.38 + 217.75 + 300 = 2,150.88.
        {"United States",
         [this] {
             setBooks({invoice(1000, 0.08875, false), invoice(500, 0.08875, false)}, {bill(400, 0.08875)},
                      {transaction(income, 217.75, 17.75, "Sales"), transaction(income, 300, 0, "Sales"),
                       transaction(expense, 54.44, 4.44, "Office & Supplies")});
         },
         2150.88,
         150.88,
         39.94,
         150.88,
         "Sales Tax",
         "sales tax return",
         "Estimated sales tax due",
         Rows{{"Sales", "Total sales, tax included", 2150.88},
              {"Collected", "Sales tax collected on sales", 150.88},
              {"Paid", "Sales tax paid on purchases (part of their cost)", 39.94},
              {"Due", "Sales tax due (what was collected)", 150.88}},
         {"Total sales incl. sales tax", "Sales tax collected", "Sales tax paid on purchases (part of their cost)",
          "Sales tax due"}},
    };
    for (const Case& c : cases) {
        // Names the country in any failure below, since the checks are the same for each case.
        SCOPED_TRACE(c.country);
        setCountry(c.country);
        c.books();
        const GSTSummary summary = engine().gstSummary(quarter());
        EXPECT_DOUBLE_EQ(summary.g1, c.g1);
        EXPECT_DOUBLE_EQ(summary.gstOnSales, c.sales);
        EXPECT_DOUBLE_EQ(summary.gstOnPurchases, c.purchases);
        // The net takes off the tax on purchases for the first three countries. For the United
        // States it does not: 39.94 was paid, yet the net stays at 150.88.
        EXPECT_DOUBLE_EQ(summary.net(), c.net);

        // The form is built from the same summary as the checks above, so a failure from here on
        // points to its wording or boxes, not to the reading of the books.
        const TaxReturn form = TaxReturn::of(summary, TaxEngine::currentSystem(c.country));
        EXPECT_EQ(form.tax, c.tax);
        EXPECT_EQ(form.returnName, c.returnName);
        EXPECT_EQ(form.netTitle(), c.netTitle);
        EXPECT_DOUBLE_EQ(form.net, c.net);
        // The loop indexes both lists by the same number, so a shorter form has to stop the test
        // here, before it is read past its end.
        ASSERT_EQ(form.rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(form.rows[i].label, c.rows[i].label);
            EXPECT_EQ(form.rows[i].meaning, c.rows[i].meaning);
            // Some boxes are differences of decimals, such as 624.99 - 104.16 = 520.83, and can be
            // off in the last binary digits.
            EXPECT_NEAR(form.rows[i].value, c.rows[i].value, 1e-9) << c.rows[i].label;
        }

        // The same quarter again, this time through the report: its dates have to match quarter()
        // for the net to agree.
        const ReportData report = engine().gstReport({range(2025, 1, 1, 2025, 3, 31)});
        EXPECT_EQ(report.title, c.tax);
        // The report has four rows in each of these countries, even where the return itself has
        // nine boxes.
        ASSERT_EQ(report.rows.size(), 4u);
        // The report's titles do not turn with the sign: Nepal's last one reads "Net VAT payable"
        // at -1,170, where the form's net title says refund.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(report.rows[i].label, c.reportTitles[i]);
        EXPECT_NEAR(value(report, "net"), c.net, 1e-9);
    }
}

TEST_F(TaxReturnTest, NoBasOrAtoWordsOutsideAustralia) {
    for (const CountryTaxSystem system :
         {CountryTaxSystem::nepal, CountryTaxSystem::unitedKingdom, CountryTaxSystem::unitedStates}) {
        // An empty summary will do, as the test looks at words and not at figures.
        const TaxReturn form = TaxReturn::of(GSTSummary{}, system);
        // The texts are run together with nothing between them, so a forbidden word formed across
        // a join would count as a match too.
        std::string words = form.tax + form.returnName + form.collectedLabel + form.paidLabel + form.netTitle() +
                            std::string(taxPageTitle(system)) + std::string(taxAuthority(system));
        for (const TaxReturnRow& row : form.rows) words += row.label + row.meaning;
        // The search minds capitals, and it finds a word inside a longer one as well.
        for (const char* word : {"BAS", "ATO", "GST", "1A", "1B", "G1"})
            EXPECT_EQ(words.find(word), std::string::npos) << rawValue(system) << ": " << word;
    }
}

TEST_F(TaxReturnTest, EachCountrysQuartersFallDueOnItsOwnDaysOrNoneTheBooksCanKnow) {
    // Calendar quarters of one year; where a date is known, the last quarter falls due in February
    // of the next.
    const std::vector<GSTPeriod> year{{at(2025, 1, 1), at(2025, 3, 31)},
                                      {at(2025, 4, 1), at(2025, 6, 30)},
                                      {at(2025, 7, 1), at(2025, 9, 30)},
                                      {at(2025, 10, 1), at(2025, 12, 31)}};
    struct Case {
        CountryTaxSystem system;
        // One entry for each quarter, in order. An empty list of braces leaves the four without a
        // date.
        std::array<std::optional<Date>, 4> due;
    };
    const std::vector<Case> cases{
        // The 28th of the month after, but October–December on 28 February.
        {CountryTaxSystem::australia, {at(2025, 4, 28), at(2025, 7, 28), at(2025, 10, 28), at(2026, 2, 28)}},
        // One month and seven days after the quarter's last day.
        {CountryTaxSystem::unitedKingdom, {at(2025, 5, 7), at(2025, 8, 7), at(2025, 11, 7), at(2026, 2, 7)}},
        // Set by the tax office's filing period and by each state: no date of the quarter's own.
        {CountryTaxSystem::nepal, {}},
        {CountryTaxSystem::unitedStates, {}},
    };
    for (const Case& c : cases) {
        // The United Kingdom's month runs to the end of the next calendar month: 30 June leads to
        // 31 July, and seven days more give 7 August. Keeping the day number would give 30 July
        // and then 6 August.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(year[i].dueDate(calendar, c.system), c.due[i]) << rawValue(c.system) << " quarter " << i + 1;
        // Where there is no date, the words say who sets it; where there is one, there are none.
        EXPECT_EQ(dueDateUnknownNote(c.system).empty(), c.due[0].has_value()) << rawValue(c.system);
    }
}

}  // namespace
}  // namespace vorstel::testing
