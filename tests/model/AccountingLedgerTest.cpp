/*
 * Checks the double-entry postings that each business event turns into, as tables of expected
 * lines in order. The plain builders return whatever they compute, even an entry that cannot be
 * stored, while the tryMake ones return either the entry or the first line that breaks the
 * one-cent rule. Two helpers carry the common checks: one compares lines, names and totals, the
 * other the ids, the currency and the unset hashes. Reversals are built from finished entries, so
 * those tests first make an original and then compare against it.
 */
#include "model/AccountingLedger.h"

#include "kit/JsonCoding.h"
#include "model/ChartOfAccounts.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Short names keep a table row to one line; D and C stand for the side a line is posted on.
const auto D = BalanceDirection::debit;
const auto C = BalanceDirection::credit;
const auto income = TransactionType::income;
const auto expense = TransactionType::expense;

const Uuid kTransactionId = *Uuid::parse("11111111-2222-3333-4444-555555555555");
const Uuid kInvoiceId = *Uuid::parse("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
const Date kDate = Date::fromReferenceSeconds(760000000);

// One expected posting. The name comes last and has a default, so rows whose line carries the
// chart's own name can leave it out.
struct Line {
    std::string accountId;
    BalanceDirection direction;
    double amount;
    std::string accountName = {};  // empty: the chart's name for the account
};

// The entry is made by a function and not stored in the row, so it is created when the loop
// reaches it and its ids can be compared with those of the row before. A row that gives no
// transaction or invoice id expects the entry to have none.
struct BuilderCase {
    const char* name;
    std::function<JournalEntry()> build;
    std::vector<Line> lines;
    std::string memo;
    std::optional<Uuid> transactionId = std::nullopt;
    std::optional<Uuid> invoiceId = std::nullopt;
};

// With inclusive set, the tax is part of the amount: 110 with 10 tax gives a cost of 100 and a
// payment of 110. Without it the tax is added: a cost of 110 and a payment of 120.
JournalEntry expenseOf(double amount, double tax, bool inclusive, std::optional<PaymentSource> source,
                       const std::string& category = "software") {
    return AccountingLedger::makeTransactionJournalEntry(kTransactionId, "Adobe", amount, expense, category, kDate, tax,
                                                         inclusive, "AUD", source);
}

// Income is tested with the tax inside the amount throughout: 55 with 5 tax banks 55 and earns 50.
JournalEntry incomeOf(double amount, double tax, const std::string& category,
                      std::optional<PaymentSource> source = std::nullopt) {
    return AccountingLedger::makeTransactionJournalEntry(kTransactionId, "Acme", amount, income, category, kDate, tax,
                                                         true, "AUD", source);
}

// What every builder's entry shares, whatever the event.
void expectCommonShape(const JournalEntry& entry, const std::string& currency, const char* name) {
    EXPECT_FALSE(entry.id.isNil()) << name;
    // A builder leaves both hashes unset, so a new entry is not yet linked to any other.
    EXPECT_FALSE(entry.prevHash.has_value()) << name;
    EXPECT_FALSE(entry.hash.has_value()) << name;
    // A set drops duplicates, so a posting that shared an id with the entry or with another
    // posting would leave it short of the expected count.
    std::set<Uuid> ids{entry.id};
    for (const auto& posting : entry.postings) {
        ids.insert(posting.id);
        EXPECT_EQ(posting.currencyCode(), currency) << name;
    }
    EXPECT_EQ(ids.size(), entry.postings.size() + 1) << name << ": every id is new";
}

void expectLines(const JournalEntry& entry, const std::vector<Line>& lines, const char* name) {
    // The count is asserted first because the loop indexes both lists together. A failure here
    // leaves only this helper, so the caller goes on to its next check or table row.
    ASSERT_EQ(entry.postings.size(), lines.size()) << name;
    double debits = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& posting = entry.postings[i];
        const auto& line = lines[i];
        EXPECT_EQ(posting.accountId(), line.accountId) << name << " line " << i;
        EXPECT_EQ(posting.direction, line.direction) << name << " line " << i;
        EXPECT_DOUBLE_EQ(posting.amount, line.amount) << name << " line " << i;
        // The lookup result is used without a check, so an account id in a table must exist in the
        // chart.
        const std::string expectedName =
            line.accountName.empty() ? CanonicalCOA::account(line.accountId)->name : line.accountName;
        EXPECT_EQ(posting.accountName(), expectedName) << name << " line " << i;
        // The sum covers the expected debit lines, negative ones included: -3 and 8 make 5. Both
        // totals are then compared with it, which also proves that the credits match.
        if (line.direction == D) debits += line.amount;
    }
    EXPECT_TRUE(entry.isBalanced) << name;
    EXPECT_DOUBLE_EQ(entry.totalDebits, debits) << name;
    EXPECT_DOUBLE_EQ(entry.totalCredits, debits) << name;
}

// Rounding is to the cent, with halves going away from zero. 1.125 and 0.125 are exact in binary,
// so they are true ties: the payment becomes 1.13 and the tax 0.13, leaving a cost of 1.00. Tax of
// 0.004 rounds to nothing and gets no line, nor does negative tax, even when it would be added on
// top: the rent row stays at 50 on both sides. A tax above the amount is kept as computed, so 5
// with 8 tax gives a cost line of -3.
TEST(AccountingLedger, BuildersPostTheWorkedExamples) {
    // The category can override the usual accounts. Payments to the tax office and owner movements
    // become two lines with the full amount, so the 13.64 and 3.64 handed in as tax vanish. A
    // refund credits the expense account it came from, and its tax goes to 1030 instead of 2020.
    // Spaces around a category do not stop the match, yet the memo keeps them. The payment source
    // changes expenses only: personal funds credit 3010, while card, bank, cash and no source all
    // credit 1010.
    const std::vector<BuilderCase> cases{
        {"expense with tax included, by card",
         [] { return expenseOf(110, 10, true, PaymentSource::card); },
         {{"6020", D, 100}, {"1030", D, 10}, {"1010", C, 110}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"expense with tax on top",
         [] { return expenseOf(110, 10, false, PaymentSource::card); },
         {{"6020", D, 110}, {"1030", D, 10}, {"1010", C, 120}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"expense paid from personal funds",
         [] { return expenseOf(110, 10, true, PaymentSource::personal); },
         {{"6020", D, 100}, {"1030", D, 10}, {"3010", C, 110}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"expense from the bank",
         [] { return expenseOf(110, 10, true, PaymentSource::bank); },
         {{"6020", D, 100}, {"1030", D, 10}, {"1010", C, 110}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"expense in cash",
         [] { return expenseOf(110, 10, true, PaymentSource::cash); },
         {{"6020", D, 100}, {"1030", D, 10}, {"1010", C, 110}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"expense without a payment source",
         [] { return expenseOf(110, 10, true, std::nullopt); },
         {{"6020", D, 100}, {"1030", D, 10}, {"1010", C, 110}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"income with tax included",
         [] { return incomeOf(55, 5, "consulting"); },
         {{"1010", D, 55}, {"2020", C, 5}, {"4020", C, 50}},
         "Money In: Acme (consulting)",
         kTransactionId},
        {"income into personal funds is still banked",
         [] { return incomeOf(55, 5, "consulting", PaymentSource::personal); },
         {{"1010", D, 55}, {"2020", C, 5}, {"4020", C, 50}},
         "Money In: Acme (consulting)",
         kTransactionId},
        {"refund of software",
         [] { return incomeOf(22, 0, "Refund: Software"); },
         {{"1010", D, 22}, {"6020", C, 22}},
         "Money In: Acme (Refund: Software)",
         kTransactionId},
        {"GST/VAT paid to the tax office settles what is owed, whatever tax it is handed",
         [] { return expenseOf(150, 13.64, true, PaymentSource::bank, "VAT payment"); },
         {{"2020", D, 150}, {"1010", C, 150}},
         "Money Out: Adobe (VAT payment)",
         kTransactionId},
        {"GST paid to the tax office from the owner's own pocket",
         [] { return expenseOf(90, 0, true, PaymentSource::personal, "GST Payment"); },
         {{"2020", D, 90}, {"3010", C, 90}},
         "Money Out: Adobe (GST Payment)",
         kTransactionId},
        {"a refund from the tax office settles what it owed back, never revenue",
         [] { return incomeOf(40, 3.64, "VAT refund"); },
         {{"1010", D, 40}, {"1030", C, 40}},
         "Money In: Acme (VAT refund)",
         kTransactionId},
        {"an owner contribution is equity, not revenue",
         [] { return incomeOf(500, 0, "Owner Contribution"); },
         {{"1010", D, 500}, {"3010", C, 500}},
         "Money In: Acme (Owner Contribution)",
         kTransactionId},
        {"an owner drawing is equity, not an expense",
         [] { return expenseOf(100, 0, true, PaymentSource::bank, "Owner Draw"); },
         {{"3010", D, 100}, {"1010", C, 100}},
         "Money Out: Adobe (Owner Draw)",
         kTransactionId},
        {"GST on a refund gives back GST paid",
         [] { return incomeOf(22, 2, "Refund: Software"); },
         {{"1010", D, 22}, {"1030", C, 2}, {"6020", C, 20}},
         "Money In: Acme (Refund: Software)",
         kTransactionId},
        {"tax rounding to nothing is dropped",
         [] { return expenseOf(50, 0.004, true, PaymentSource::card, " Lunch "); },
         {{"6030", D, 50}, {"1010", C, 50}},
         "Money Out: Adobe ( Lunch )",
         kTransactionId},
        {"negative tax is dropped, inclusive or not",
         [] { return expenseOf(50, -2, false, PaymentSource::card, "rent"); },
         {{"6050", D, 50}, {"1010", C, 50}},
         "Money Out: Adobe (rent)",
         kTransactionId},
        {"amounts round half away from zero",
         [] { return expenseOf(1.125, 0.125, true, PaymentSource::card, "Misc"); },
         {{"6090", D, 1.00}, {"1030", D, 0.13}, {"1010", C, 1.13}},
         "Money Out: Adobe (Misc)",
         kTransactionId},
        {"tax larger than the amount leaves a negative line",
         [] { return expenseOf(5, 8, true, PaymentSource::card); },
         {{"6020", D, -3}, {"1030", D, 8}, {"1010", C, 5}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"a zero amount posts zeros",
         [] { return expenseOf(0, 0, true, std::nullopt); },
         {{"6020", D, 0}, {"1010", C, 0}},
         "Money Out: Adobe (software)",
         kTransactionId},
        {"invoice issued with tax",
         [] {
             // An invoice debits the full total to 1020 and splits the credit into tax and
             // revenue: 110 is 10 plus 100.
             return AccountingLedger::makeInvoiceIssuedJournalEntry(kInvoiceId, "INV-001", "Acme", 110, 10, kDate,
                                                                    "AUD");
         },
         {{"1020", D, 110}, {"2020", C, 10}, {"4020", C, 100}},
         "Invoice #INV-001 issued to Acme",
         std::nullopt,
         kInvoiceId},
        {"invoice issued without tax",
         [] {
             return AccountingLedger::makeInvoiceIssuedJournalEntry(kInvoiceId, "INV-001", "Acme", 110, 0, kDate,
                                                                    "AUD");
         },
         {{"1020", D, 110}, {"4020", C, 110}},
         "Invoice #INV-001 issued to Acme",
         std::nullopt,
         kInvoiceId},
        {"invoice payment",
         [] {
             // 60.004 is rounded before posting, so both sides are 60.00. The customer's debt in
             // 1020 goes down and no revenue or tax is posted again.
             return AccountingLedger::makeInvoiceSettlementJournalEntry(kInvoiceId, "INV-001", "Acme", 60.004, kDate,
                                                                        "AUD");
         },
         {{"1010", D, 60}, {"1020", C, 60}},
         "Invoice #INV-001 settlement from Acme",
         std::nullopt,
         kInvoiceId},
        {"cost of a sale of 3 units",
         [] { return AccountingLedger::makeStockSaleCOGSJournalEntry("Beans", 3, 27, kDate, "AUD"); },
         {{"5010", D, 27}, {"1040", C, 27}},
         "COGS recognition for 3.0 units of Beans"},
        {"cost of a sale of 2.5 units",
         [] { return AccountingLedger::makeStockSaleCOGSJournalEntry("Beans", 2.5, 22.5, kDate, "AUD"); },
         {{"5010", D, 22.5}, {"1040", C, 22.5}},
         "COGS recognition for 2.5 units of Beans"},
        {"stock received on account",
         [] { return AccountingLedger::makeStockReceiptJournalEntry("PO-7", "Bean Co", 300, kDate, false, "AUD"); },
         {{"1040", D, 300}, {"2010", C, 300}},
         "Stock receipt for PO #PO-7 from Bean Co"},
        {"stock received and paid",
         [] { return AccountingLedger::makeStockReceiptJournalEntry("PO-7", "Bean Co", 300, kDate, true, "AUD"); },
         {{"1040", D, 300}, {"1010", C, 300}},
         "Stock receipt for PO #PO-7 from Bean Co"},
        {"transfer between own accounts",
         [] { return AccountingLedger::makeInternalTransferJournalEntry("Everyday", "Savings", 250, kDate, "AUD"); },
         {{"1010", D, 250, "Cash & Bank (Savings)"}, {"1010", C, 250, "Cash & Bank (Everyday)"}},
         "Internal transfer: Everyday \u2794 Savings"},
    };
    // Entries and lines made one after another have ids in that order, so the journal's indexes
    // take each new one beside the last.
    std::optional<Uuid> lastEntryId;
    std::optional<Uuid> lastLineId;
    // The cost rows pass a total, not a unit price: 3 units at 27 post 27. The quantity shows up
    // only in the memo, where a whole number is written as 3.0.
    for (const auto& c : cases) {
        const JournalEntry entry = c.build();
        if (lastEntryId) {
            EXPECT_LT(*lastEntryId, entry.id) << c.name;
        }
        lastEntryId = entry.id;
        // The last line id is carried from one entry to the next, so the first line of an entry is
        // also checked against the final line of the entry before. The comparison is strict, so a
        // repeated id fails too.
        for (const auto& line : entry.postings) {
            if (lastLineId) {
                EXPECT_LT(*lastLineId, line.id) << c.name;
            }
            lastLineId = line.id;
        }
        expectLines(entry, c.lines, c.name);
        expectCommonShape(entry, "AUD", c.name);
        EXPECT_EQ(entry.memo, c.memo) << c.name;
        EXPECT_EQ(entry.date, kDate) << c.name;
        EXPECT_EQ(entry.transactionId, c.transactionId) << c.name;
        EXPECT_EQ(entry.invoiceId, c.invoiceId) << c.name;
        EXPECT_FALSE(entry.isReversal) << c.name;
        EXPECT_FALSE(entry.reversesEntryId.has_value()) << c.name;
    }
}

// The code is copied as given: lower case is not raised and an empty code is not replaced by a
// default.
TEST(AccountingLedger, PostingsCarryTheGivenCurrencyUnchanged) {
    const JournalEntry entry = AccountingLedger::makeTransactionJournalEntry(
        kTransactionId, "Tea", 12, expense, "meals", kDate, 0, true, "npr", std::nullopt);
    expectCommonShape(entry, "npr", "lower-case code");
    const JournalEntry transfer = AccountingLedger::makeInternalTransferJournalEntry("A", "B", 5, kDate, "");
    expectCommonShape(transfer, "", "empty code");
}

TEST(AccountingLedger, ReversalMirrorsEveryPosting) {
    const JournalEntry original = expenseOf(110, 10, true, PaymentSource::card);
    const Date later = kDate.addingSeconds(86400);

    // Each line keeps its account, amount and position and only changes side, so the two entries
    // cancel out: 6020 was debited 100 and is now credited 100.
    const JournalEntry reversal = AccountingLedger::makeReversingJournalEntry(original, std::nullopt, later);
    expectLines(reversal, {{"6020", C, 100}, {"1030", C, 10}, {"1010", D, 110}}, "reversal");
    expectCommonShape(reversal, "AUD", "reversal");
    EXPECT_TRUE(reversal.isReversal);
    // The reversal points back at the entry it undoes and keeps that entry's transaction id. The
    // invoice id is empty only because the original had none; the named entry below carries one
    // over.
    EXPECT_EQ(reversal.reversesEntryId, original.id);
    EXPECT_EQ(reversal.transactionId, kTransactionId);
    EXPECT_FALSE(reversal.invoiceId.has_value());
    EXPECT_EQ(reversal.date, later);
    EXPECT_LT(original.id, reversal.id);
    // Every new line must sort after the original's last line, not merely after its counterpart.
    for (std::size_t i = 0; i < original.postings.size(); ++i)
        EXPECT_LT(original.postings.back().id, reversal.postings[i].id);

    // The default memo names the first group of the upper-case id and the reversed memo.
    JournalEntry named(*Uuid::parse("6f9619ff-8b86-d011-b42d-00c04fc964ff"), std::nullopt, kInvoiceId, kDate,
                       "Invoice #7 issued to Acme", original.postings, std::nullopt, false);
    // The id was parsed from lower case, so this also checks that the memo writes it in upper
    // case.
    EXPECT_EQ(AccountingLedger::makeReversingJournalEntry(named, std::nullopt, later).memo,
              "Reversal of entry 6F9619FF (Invoice #7 issued to Acme)");
    EXPECT_EQ(AccountingLedger::makeReversingJournalEntry(named, std::nullopt, later).invoiceId, kInvoiceId);
    EXPECT_EQ(AccountingLedger::makeReversingJournalEntry(named, "Voided", later).memo, "Voided");
    // An empty memo counts as given. Only a missing one brings in the default text.
    EXPECT_EQ(AccountingLedger::makeReversingJournalEntry(named, "", later).memo, "");
}

TEST(AccountingLedger, ReversalCopiesNamesAndCurrenciesAndRoundsAmounts) {
    // A transfer's decorated names and a decoded, unrounded amount in another currency.
    JournalEntry original =
        AccountingLedger::makeInternalTransferJournalEntry("Everyday", "Savings", 250, kDate, "AUD");
    // The builders round to cents and use one currency, so an entry like this is made by editing
    // its JSON and decoding it. Both amounts change by the same 0.004 so that the two sides stay
    // equal.
    json::Json stored = *json::encode(original);
    stored["postings"][0]["amount"] = 250.004;
    stored["postings"][1]["amount"] = 250.004;
    stored["postings"][1]["currencyCode"] = "NZD";
    original = *json::decode<JournalEntry>(stored);

    const JournalEntry reversal = AccountingLedger::makeReversingJournalEntry(original, std::nullopt, kDate);
    // The names must come from the original's lines. Looking up 1010 in the chart would lose which
    // of the two bank accounts each line belongs to.
    expectLines(reversal, {{"1010", C, 250, "Cash & Bank (Savings)"}, {"1010", D, 250, "Cash & Bank (Everyday)"}},
                "transfer reversal");
    // The currency is taken line by line. That rules out the shared shape check here, since it
    // expects a single code for the whole entry.
    EXPECT_EQ(reversal.postings[0].currencyCode(), "AUD");
    EXPECT_EQ(reversal.postings[1].currencyCode(), "NZD");

    // A reversal can itself be reversed; an entry without postings reverses to one without postings.
    const JournalEntry back = AccountingLedger::makeReversingJournalEntry(reversal, std::nullopt, kDate);
    // The link goes to the reversal itself and not on to the first entry, and the sides are back
    // where they started.
    EXPECT_EQ(back.reversesEntryId, reversal.id);
    EXPECT_EQ(back.postings[0].direction, D);
    JournalEntry empty(Uuid::random(), std::nullopt, std::nullopt, kDate, "Nothing", {}, std::nullopt, false);
    const JournalEntry emptyReversal = AccountingLedger::makeReversingJournalEntry(empty, std::nullopt, kDate);
    // With no lines there is nothing on either side, and such an entry counts as balanced.
    EXPECT_TRUE(emptyReversal.postings.empty());
    EXPECT_TRUE(emptyReversal.isBalanced);
}

TEST(AccountingLedger, BuiltTextsLoseTheChainSeparators) {
    // Each separator becomes one space. The first literal is split in two because a hex escape
    // takes in every hex digit after it, and the d and a of "day" are hex digits. The i in "ings"
    // is not, so the second needs no split.
    const JournalEntry entry = AccountingLedger::makeInternalTransferJournalEntry(
        "Every\x1E"
        "day",
        "Sav\x1Fings", 10, kDate, "AUD");
    EXPECT_EQ(entry.memo, "Internal transfer: Every day \u2794 Sav ings");
    EXPECT_EQ(entry.postings[0].accountName(), "Cash & Bank (Sav ings)");
    EXPECT_EQ(entry.postings[1].accountName(), "Cash & Bank (Every day)");
}

// ---- Entries the journal would refuse ------------------------------------------------------------

TEST(AccountingLedger, CheckedBuildersReportEntriesTheJournalWouldRefuse) {
    // The posting index counts from 0, and cents is the rounded, signed amount of the offending
    // line.
    struct Case {
        const char* name;
        std::function<AccountingLedger::CheckedEntry()> build;
        JournalEntryProblem problem;
        std::size_t postingIndex;
        std::int64_t cents;
    };
    const auto below = JournalEntryProblem::amountBelowOneCent;
    // The error names the first line below one cent, so the index depends on line order. An
    // expense starts with its cost: 5 less 8 is -300 cents at index 0. Income puts bank and tax
    // first, so 5 less 5 leaves 0 cents at index 2, and an invoice of 10 with 12 tax gives -200
    // there. For income of -20 both lines are too small, and the bank line at index 0 is the one
    // reported.
    const std::vector<Case> cases{
        {"tax included larger than the amount",
         [] {
             return AccountingLedger::tryMakeTransactionJournalEntry(kTransactionId, "x", 5, expense, "software", kDate,
                                                                     8, true, "AUD", PaymentSource::card);
         },
         below, 0, -300},
        {"tax equal to the amount leaves a zero income line",
         [] {
             return AccountingLedger::tryMakeTransactionJournalEntry(kTransactionId, "x", 5, income, "sales", kDate, 5,
                                                                     true, "AUD", std::nullopt);
         },
         below, 2, 0},
        {"an amount that rounds to zero",
         [] {
             return AccountingLedger::tryMakeTransactionJournalEntry(kTransactionId, "x", 0.004, expense, "software",
                                                                     kDate, 0, true, "AUD", std::nullopt);
         },
         below, 0, 0},
        {"a negative amount",
         [] {
             return AccountingLedger::tryMakeTransactionJournalEntry(kTransactionId, "x", -20, income, "sales", kDate,
                                                                     0, true, "AUD", std::nullopt);
         },
         below, 0, -2000},
        {"invoice tax larger than its total",
         [] { return AccountingLedger::tryMakeInvoiceIssuedJournalEntry(kInvoiceId, "1", "A", 10, 12, kDate, "AUD"); },
         below, 2, -200},
        {"invoice payment of nothing",
         [] { return AccountingLedger::tryMakeInvoiceSettlementJournalEntry(kInvoiceId, "1", "A", 0, kDate, "AUD"); },
         below, 0, 0},
        {"cost of a sale of nothing",
         [] { return AccountingLedger::tryMakeStockSaleCOGSJournalEntry("Beans", 1, 0.001, kDate, "AUD"); }, below, 0,
         0},
        {"negative stock receipt",
         [] { return AccountingLedger::tryMakeStockReceiptJournalEntry("1", "S", -1, kDate, true, "AUD"); }, below, 0,
         -100},
        {"transfer of nothing",
         [] { return AccountingLedger::tryMakeInternalTransferJournalEntry("A", "B", 0, kDate, "AUD"); }, below, 0, 0},
    };
    for (const auto& c : cases) {
        const auto built = c.build();
        // This has to stop the test on failure, because the error is read next and exists only for
        // a refused entry.
        ASSERT_FALSE(built.ok()) << c.name;
        EXPECT_EQ(built.error().problem, c.problem) << c.name;
        EXPECT_EQ(built.error().postingIndex, c.postingIndex) << c.name;
        EXPECT_EQ(built.error().cents, c.cents) << c.name << ": " << description(built.error());
    }

    // The unchecked builder still gives the entry as computed; validate() says why it cannot be stored.
    const JournalEntry broken = expenseOf(5, 8, true, PaymentSource::card);
    ASSERT_FALSE(broken.validate().ok());
    EXPECT_EQ(description(broken.validate().error()),
              "Journal line 1 is -300 cents. Every line must be at least 1 cent.");
}

TEST(AccountingLedger, CheckedBuildersReturnTheSameEntryWhenItCanBeStored) {
    const std::vector<std::pair<const char*, std::function<AccountingLedger::CheckedEntry()>>> cases{
        {"expense",
         [] {
             return AccountingLedger::tryMakeTransactionJournalEntry(kTransactionId, "Adobe", 110, expense, "software",
                                                                     kDate, 10, true, "AUD", PaymentSource::card);
         }},
        {"invoice issued",
         [] {
             return AccountingLedger::tryMakeInvoiceIssuedJournalEntry(kInvoiceId, "1", "A", 110, 10, kDate, "AUD");
         }},
        {"invoice payment",
         [] {
             // The smallest payment that can be stored: 0.005 rounds up to 1 cent, whereas an
             // amount of 0.004 would round to 0 and be refused.
             return AccountingLedger::tryMakeInvoiceSettlementJournalEntry(kInvoiceId, "1", "A", 0.005, kDate, "AUD");
         }},
        {"cost of sale", [] { return AccountingLedger::tryMakeStockSaleCOGSJournalEntry("B", 1, 9, kDate, "AUD"); }},
        {"stock receipt",
         [] { return AccountingLedger::tryMakeStockReceiptJournalEntry("1", "S", 9, kDate, false, "AUD"); }},
        {"transfer", [] { return AccountingLedger::tryMakeInternalTransferJournalEntry("A", "B", 9, kDate, "AUD"); }},
        {"reversal",
         [] {
             // The reversal goes through the same check, here on an original whose lines are all
             // above one cent.
             return AccountingLedger::tryMakeReversingJournalEntry(expenseOf(110, 10, true, std::nullopt), std::nullopt,
                                                                   kDate);
         }},
    };
    for (const auto& [name, build] : cases) {
        const auto built = build();
        // The message after the check is evaluated only when it fails, so the error is not read
        // from a result that holds an entry.
        ASSERT_TRUE(built.ok()) << name << ": " << description(built.error());
        EXPECT_TRUE(built->isBalanced) << name;
        EXPECT_GE(built->postings.size(), 2u) << name;
        EXPECT_TRUE(built->validate().ok()) << name;
    }

    // Checks the values inside a checked entry and not just that it passes: tax on top makes 110 +
    // 10 = 120, credited to 3010 because the owner paid.
    const auto checked = AccountingLedger::tryMakeTransactionJournalEntry(
        kTransactionId, "Adobe", 110, expense, "software", kDate, 10, false, "AUD", PaymentSource::personal);
    ASSERT_TRUE(checked.ok());
    expectLines(*checked, {{"6020", D, 110}, {"1030", D, 10}, {"3010", C, 120}}, "checked expense");
    EXPECT_EQ(checked->memo, "Money Out: Adobe (software)");
}

}  // namespace
}  // namespace vorstel
