/*
 * Turns business events (transactions, invoices, stock movements, transfers, bills and reversals)
 * into double-entry journal entries. The make functions work out the amounts, pick accounts from
 * CanonicalCOA and lay out debits and credits that are meant to come to the same sum; they return
 * the entry without validating it. Each tryMake function calls its make counterpart and passes the
 * result through checked(), which returns either the entry or the validation error. Nothing is
 * stored here: an entry depends on its arguments, the chart of accounts and freshly made ids.
 */
#include "model/AccountingLedger.h"

#include "kit/Money.h"
#include "kit/NumberText.h"
#include "model/ChartOfAccounts.h"
#include "model/TaxOfficeCategory.h"

#include <map>
#include <utility>
#include <vector>

namespace vorstel {

namespace {

// Hands over the account's id and name as separate values under a new time-ordered id. Nothing is
// rounded here, so callers pass an amount that is already rounded.
JournalPosting posting(const Account& account, BalanceDirection direction, double amount,
                       const std::string& currencyCode) {
    return JournalPosting(Uuid::timeOrdered(), account.id, account.name, direction, amount, currencyCode);
}

// For ordinary entries: the last two arguments say that it reverses nothing.
// makeReversingJournalEntry builds its JournalEntry directly because it has to fill in both.
JournalEntry entry(std::optional<Uuid> transactionId, std::optional<Uuid> invoiceId, Date date, std::string memo,
                   std::vector<JournalPosting> postings) {
    return JournalEntry(Uuid::timeOrdered(), transactionId, invoiceId, date, std::move(memo), std::move(postings),
                        std::nullopt, false);
}

constexpr auto debit = BalanceDirection::debit;
constexpr auto credit = BalanceDirection::credit;

}  // namespace

// Takes one of three routes: a settlement with the tax office, an expense, or money received. The
// tax office test comes first, since such a category would otherwise be posted as a cost or as
// revenue by the later branches. For an expense of 110 including 10 of reclaimable tax, the entry
// debits the expense account 100 and Tax Receivable 10, and credits the funding account 110.
JournalEntry AccountingLedger::makeTransactionJournalEntry(Uuid transactionId, const std::string& title, double amount,
                                                           TransactionType type, const std::string& category, Date date,
                                                           double taxAmount, bool taxInclusive,
                                                           const std::string& currencyCode,
                                                           std::optional<PaymentSource> paymentSource,
                                                           bool taxReclaimable) {
    const double a = roundMoney(amount);
    const double t = roundMoney(taxAmount);
    // Decided after rounding, so a tax that rounds to zero counts as no tax, as does a negative
    // one; gross and net are then both the plain amount.
    const bool hasTax = t > 0;
    // gross is what changes hands and net is the part without tax. An amount of 100 with 10 on top
    // gives gross 110 and net 100; an amount of 110 with 10 inside gives the same pair. The sum
    // and the difference are rounded again because adding doubles can leave a tiny binary
    // remainder.
    const double gross = hasTax && !taxInclusive ? roundMoney(a + t) : a;
    const double net = hasTax && taxInclusive ? roundMoney(a - t) : a;

    // Money the owner puts in or takes out is equity, never revenue or an expense, so the
    // journal's profit agrees with the store's figures (which leave owner money out too).
    Transaction probe;
    // The probe lets the owner-money questions below be asked of a Transaction; only type and
    // category are filled in, and its other fields keep their defaults.
    probe.type = type;
    probe.category = category;

    // Tax paid that is not reclaimed is part of what the expense cost, and a supplier's refund of it
    // goes back against that cost: only tax on Tax Receivable stays in, never tax charged.
    const Account& taxAccount = transactionTaxAccount(type, category);
    // Without reclaiming, an expense of 110 including 10 is posted as 110 of cost with no tax
    // line. A sale with the same figures still splits off its 10, because its tax account is Tax
    // Payable and the flag does not matter there.
    const bool splitsTax = hasTax && (taxReclaimable || taxAccount.id != CanonicalCOA::taxReceivable().id);

    std::vector<JournalPosting> postings;
    if (isTaxOfficeCategory(category)) {
        // GST/VAT settled with the tax office, as the tax page records it: a payment lowers what
        // is owed (Tax Payable), a refund received lowers what is owed back (Tax Receivable);
        // neither is a cost or income, and no tax of its own is split off.
        const Account& settled =
            type == TransactionType::expense ? CanonicalCOA::taxPayable() : CanonicalCOA::taxReceivable();
        // A payment from the owner's own pocket leaves the business's cash alone, so equity is
        // credited instead. The source is looked at only for a payment; a refund goes to Cash
        // whatever the source says.
        const Account& funding = type == TransactionType::expense && paymentSource == PaymentSource::personal
                                     ? CanonicalCOA::ownersEquity()
                                     : CanonicalCOA::cash();
        // Both branches post the rounded amount itself, not gross or net, so a tax amount passed
        // along with such a category has no effect on the postings. A payment of 500 debits Tax
        // Payable 500 and credits Cash or Owner's Equity 500.
        if (type == TransactionType::expense) {
            postings.push_back(posting(settled, debit, a, currencyCode));
            postings.push_back(posting(funding, credit, a, currencyCode));
        } else {
            postings.push_back(posting(funding, debit, a, currencyCode));
            postings.push_back(posting(settled, credit, a, currencyCode));
        }
    } else if (type == TransactionType::expense) {
        // As above, a personal payment counts as the owner putting money in: the cost is still
        // recorded in full, with equity rather than Cash on the credit side.
        const Account& funding =
            paymentSource == PaymentSource::personal ? CanonicalCOA::ownersEquity() : CanonicalCOA::cash();
        const Account& expenseAccount =
            probe.isOwnerDraw() ? CanonicalCOA::ownersEquity() : CanonicalCOA::mapCategoryToExpenseAccount(category);
        // The debits must add up to the gross credited below: net plus t when the tax is split
        // off, gross alone when it is not. This line and the next therefore have to follow the
        // same condition.
        postings.push_back(posting(expenseAccount, debit, splitsTax ? net : gross, currencyCode));
        if (splitsTax) postings.push_back(posting(taxAccount, debit, t, currencyCode));
        postings.push_back(posting(funding, credit, gross, currencyCode));
    } else {
        // Money received is always banked, whatever paid it; a refund goes back against the
        // expense it refunds, and the GST in it comes off the GST paid on that expense.
        const auto refunded =
            probe.isOwnerContribution() ? std::nullopt : CanonicalCOA::refundedExpenseAccount(category);
        // Owner money is decided first, and the refund lookup is skipped for it, so it goes to
        // equity even if its category would match a refunded expense. Next comes the expense
        // account being refunded, and revenue is what remains.
        const Account& revenueAccount = probe.isOwnerContribution() ? CanonicalCOA::ownersEquity()
                                        : refunded                  ? *refunded
                                                   : CanonicalCOA::mapCategoryToRevenueAccount(category);
        postings.push_back(posting(CanonicalCOA::cash(), debit, gross, currencyCode));
        // This credit raises Tax Payable on a sale but lowers Tax Receivable on a refund. A
        // supplier's refund of 110 including 10 of reclaimable tax debits Cash 110, credits Tax
        // Receivable 10 and credits the expense account 100.
        if (splitsTax) postings.push_back(posting(taxAccount, credit, t, currencyCode));
        postings.push_back(posting(revenueAccount, credit, splitsTax ? net : gross, currencyCode));
    }

    std::string memo = std::string(displayName(type)) + ": " + title + " (" + category + ")";
    return entry(transactionId, std::nullopt, date, std::move(memo), std::move(postings));
}

// Expenses and refunds of expenses belong to Tax Receivable, everything else to Tax Payable.
// makeTransactionJournalEntry compares the returned account's id to decide whether taxReclaimable
// matters, so a change here also changes when tax is split off.
const Account& AccountingLedger::transactionTaxAccount(TransactionType type, const std::string& category) {
    Transaction probe;
    probe.type = type;
    probe.category = category;
    // Owner money is never a refund, whatever its category says.
    const bool refund = probe.refundsExpense() && !probe.isOwnerContribution();
    return type == TransactionType::expense || refund ? CanonicalCOA::taxReceivable() : CanonicalCOA::taxPayable();
}

// Mirrors the original posting by posting, in the same order, with the same accounts, amounts and
// currencies but the direction swapped. The original is left as it is; the two entries together
// cancel out on every account.
JournalEntry AccountingLedger::makeReversingJournalEntry(const JournalEntry& original,
                                                         const std::optional<std::string>& memo, Date date) {
    std::vector<JournalPosting> postings;
    postings.reserve(original.postings.size());
    for (const auto& p : original.postings) {
        const auto opposite = p.direction == debit ? credit : debit;
        // The amount is copied without rounding it again, so it matches the original exactly: a
        // debit of 110 becomes a credit of 110. Each posting gets an id of its own.
        postings.emplace_back(Uuid::timeOrdered(), p.accountId(), p.accountName(), opposite, p.amount,
                              p.currencyCode());
    }
    // The first eight characters of the upper-case id are its first group.
    std::string text =
        memo ? *memo : "Reversal of entry " + original.id.text().substr(0, 8) + " (" + original.memo.str() + ")";
    // The transaction and invoice ids are carried over, so the reversal stays tied to the same
    // record, while the original's id and the closing true mark it as a reversal of that entry.
    return JournalEntry(Uuid::timeOrdered(), original.transactionId, original.invoiceId, date, std::move(text),
                        std::move(postings), original.id, true);
}

// Records the claim on the client when the invoice goes out, before any money arrives. The total
// is taken to include the tax: 110 with 10 of tax debits Accounts Receivable 110 and credits Tax
// Payable 10 and client revenue 100.
JournalEntry AccountingLedger::makeInvoiceIssuedJournalEntry(Uuid invoiceId, const std::string& invoiceNumber,
                                                             const std::string& clientName, double total,
                                                             double taxAmount, Date issueDate,
                                                             const std::string& currencyCode) {
    const double a = roundMoney(total);
    const double t = roundMoney(taxAmount);
    std::vector<JournalPosting> postings{posting(CanonicalCOA::accountsReceivable(), debit, a, currencyCode)};
    if (t > 0) {
        postings.push_back(posting(CanonicalCOA::taxPayable(), credit, t, currencyCode));
        // Revenue is derived by subtracting the rounded tax from the rounded total, so the two
        // credits add back up to the receivable. Rounding a separately computed net could leave
        // them a cent apart.
        postings.push_back(posting(CanonicalCOA::clientRevenue(), credit, roundMoney(a - t), currencyCode));
    } else {
        // Without a positive tax the whole total is revenue, and no tax posting of zero is added.
        postings.push_back(posting(CanonicalCOA::clientRevenue(), credit, a, currencyCode));
    }
    return entry(std::nullopt, invoiceId, issueDate, "Invoice #" + invoiceNumber + " issued to " + clientName,
                 std::move(postings));
}

// Moves the amount from Accounts Receivable to Cash. No revenue or tax is posted, since the entry
// for issuing the invoice already holds both and they would count twice. The amount is not
// compared with the invoice: 60 received on 110 leaves 50 on Accounts Receivable.
JournalEntry AccountingLedger::makeInvoiceSettlementJournalEntry(Uuid invoiceId, const std::string& invoiceNumber,
                                                                 const std::string& clientName, double amountReceived,
                                                                 Date settlementDate, const std::string& currencyCode) {
    const double a = roundMoney(amountReceived);
    return entry(std::nullopt, invoiceId, settlementDate,
                 "Invoice #" + invoiceNumber + " settlement from " + clientName,
                 {posting(CanonicalCOA::cash(), debit, a, currencyCode),
                  posting(CanonicalCOA::accountsReceivable(), credit, a, currencyCode)});
}

// Moves the cost of sold goods out of inventory and into cost of goods sold; what the customer
// pays is not part of this entry. cogsAmount is the cost of the whole sale, not of one unit, as
// the quantity is used only in the memo and never multiplied.
JournalEntry AccountingLedger::makeStockSaleCOGSJournalEntry(const std::string& itemName, double quantity,
                                                             double cogsAmount, Date date,
                                                             const std::string& currencyCode) {
    const double a = roundMoney(cogsAmount);
    // The quantity is written the C way ("3.0"), never in the person's locale.
    return entry(std::nullopt, std::nullopt, date,
                 "COGS recognition for " + numbertext::fixed(quantity, 1) + " units of " + itemName,
                 {posting(CanonicalCOA::cogs(), debit, a, currencyCode),
                  posting(CanonicalCOA::inventoryAsset(), credit, a, currencyCode)});
}

// Puts the full cost on the inventory asset, so received goods become an expense only through
// makeStockSaleCOGSJournalEntry. No tax is split off here.
JournalEntry AccountingLedger::makeStockReceiptJournalEntry(const std::string& poNumber,
                                                            const std::string& supplierName, double totalCost,
                                                            Date date, bool paidViaCash,
                                                            const std::string& currencyCode) {
    const double a = roundMoney(totalCost);
    // Goods not paid for in cash become a debt to the supplier instead.
    const Account& creditAccount = paidViaCash ? CanonicalCOA::cash() : CanonicalCOA::accountsPayable();
    return entry(std::nullopt, std::nullopt, date, "Stock receipt for PO #" + poNumber + " from " + supplierName,
                 {posting(CanonicalCOA::inventoryAsset(), debit, a, currencyCode),
                  posting(creditAccount, credit, a, currencyCode)});
}

// Both postings use the one Cash account id, so the account's balance does not change.
JournalEntry AccountingLedger::makeInternalTransferJournalEntry(const std::string& fromAccountName,
                                                                const std::string& toAccountName, double amount,
                                                                Date date, const std::string& currencyCode) {
    const double a = roundMoney(amount);
    const Account& cash = CanonicalCOA::cash();
    // The name in brackets is the only thing that tells the two sides apart: the debit names the
    // account that receives the money, the credit the one it leaves.
    std::vector<JournalPosting> postings{
        JournalPosting(Uuid::timeOrdered(), cash.id, cash.name + " (" + toAccountName + ")", debit, a, currencyCode),
        JournalPosting(Uuid::timeOrdered(), cash.id, cash.name + " (" + fromAccountName + ")", credit, a, currencyCode),
    };
    // " ➔ ": a space, U+2794, a space.
    return entry(std::nullopt, std::nullopt, date, "Internal transfer: " + fromAccountName + " \u2794 " + toAccountName,
                 std::move(postings));
}

// Records what a bill costs and what is owed for it: one debit for each expense account, a debit
// for reclaimable GST, and one credit to Accounts Payable for the total. Lines are added in whole
// cents, so a long bill gathers no floating-point error.
JournalEntry AccountingLedger::makeBillPostedJournalEntry(const Bill& bill, double rate,
                                                          const std::string& currencyCode, bool taxReclaimable) {
    // Summed per account; the map keeps the account ids (four-digit codes) in ascending order.
    struct AccountSum {
        std::string name;
        std::int64_t netCents = 0;
    };
    std::map<std::string, AccountSum> byAccount;
    for (const auto& line : bill.lines) {
        const Account& account = CanonicalCOA::mapCategoryToExpenseAccount(line.category);
        // try_emplace leaves an existing sum alone, so the zero is used only for the first line of
        // an account. Two lines of 1000 and 2500 cents on the same account end as one debit of
        // 35.00.
        auto [slot, added] = byAccount.try_emplace(account.id, AccountSum{account.name, 0});
        const BillCents cents = line.cents(rate);
        // GST that cannot be reclaimed joins the cost here, so netCents then includes tax: a line
        // of 1000 net and 100 GST adds 1100.
        slot->second.netCents += taxReclaimable ? cents.net : cents.net + cents.gst;
    }
    std::vector<JournalPosting> postings;
    for (const auto& [id, sum] : byAccount)
        postings.emplace_back(Uuid::timeOrdered(), id, sum.name, debit, roundMoney(fromCents(sum.netCents)),
                              currencyCode);
    // Posted on its own only when it is reclaimable; otherwise the loop has already put it in the
    // expense debits and a posting here would count it twice.
    const std::int64_t gst = bill.gstCents(rate);
    if (gst > 0 && taxReclaimable)
        postings.push_back(posting(CanonicalCOA::taxReceivable(), debit, fromCents(gst), currencyCode));
    // The credit comes from the bill's own total and not from the sums above, so the entry
    // balances only while both ways of adding the lines agree.
    postings.push_back(
        posting(CanonicalCOA::accountsPayable(), credit, roundMoney(fromCents(bill.totalCents(rate))), currencyCode));
    return entry(std::nullopt, std::nullopt, bill.issueDate, "Bill " + bill.number + " from " + bill.supplier,
                 std::move(postings));
}

// Settles the debt that makeBillPostedJournalEntry recorded, which is why no expense or GST
// appears here. The amount is not compared with the bill, so a part payment leaves the rest on
// Accounts Payable. The transaction id ties the entry to the payment, and the credit is always to
// Cash.
JournalEntry AccountingLedger::makeBillPaymentJournalEntry(const Bill& bill, double amount, Date date,
                                                           Uuid transactionId, const std::string& currencyCode) {
    const double a = roundMoney(amount);
    return entry(transactionId, std::nullopt, date, "Payment of bill " + bill.number + " to " + bill.supplier,
                 {posting(CanonicalCOA::accountsPayable(), debit, a, currencyCode),
                  posting(CanonicalCOA::cash(), credit, a, currencyCode)});
}

// The shared last step of the tryMake functions: the entry comes back unchanged when validate()
// accepts it, otherwise its error does. Inside this function the parameter hides the helper that
// is also called entry.
AccountingLedger::CheckedEntry AccountingLedger::checked(JournalEntry entry) {
    if (auto valid = entry.validate(); !valid) return makeFailure(valid.error());
    return entry;
}

// Builds first and validates afterwards, so the check sees the rounded and split amounts that
// would be recorded, not the raw arguments.
AccountingLedger::CheckedEntry AccountingLedger::tryMakeTransactionJournalEntry(
    Uuid transactionId, const std::string& title, double amount, TransactionType type, const std::string& category,
    Date date, double taxAmount, bool taxInclusive, const std::string& currencyCode,
    std::optional<PaymentSource> paymentSource, bool taxReclaimable) {
    return checked(makeTransactionJournalEntry(transactionId, title, amount, type, category, date, taxAmount,
                                               taxInclusive, currencyCode, paymentSource, taxReclaimable));
}

// The new entry is what gets validated; the original is only read.
AccountingLedger::CheckedEntry AccountingLedger::tryMakeReversingJournalEntry(const JournalEntry& original,
                                                                              const std::optional<std::string>& memo,
                                                                              Date date) {
    return checked(makeReversingJournalEntry(original, memo, date));
}

AccountingLedger::CheckedEntry AccountingLedger::tryMakeInvoiceIssuedJournalEntry(
    Uuid invoiceId, const std::string& invoiceNumber, const std::string& clientName, double total, double taxAmount,
    Date issueDate, const std::string& currencyCode) {
    return checked(
        makeInvoiceIssuedJournalEntry(invoiceId, invoiceNumber, clientName, total, taxAmount, issueDate, currencyCode));
}

AccountingLedger::CheckedEntry AccountingLedger::tryMakeInvoiceSettlementJournalEntry(
    Uuid invoiceId, const std::string& invoiceNumber, const std::string& clientName, double amountReceived,
    Date settlementDate, const std::string& currencyCode) {
    return checked(makeInvoiceSettlementJournalEntry(invoiceId, invoiceNumber, clientName, amountReceived,
                                                     settlementDate, currencyCode));
}

// Validation covers the entry's contents; the quantity reaches it only as memo text.
AccountingLedger::CheckedEntry AccountingLedger::tryMakeStockSaleCOGSJournalEntry(const std::string& itemName,
                                                                                  double quantity, double cogsAmount,
                                                                                  Date date,
                                                                                  const std::string& currencyCode) {
    return checked(makeStockSaleCOGSJournalEntry(itemName, quantity, cogsAmount, date, currencyCode));
}

AccountingLedger::CheckedEntry AccountingLedger::tryMakeStockReceiptJournalEntry(const std::string& poNumber,
                                                                                 const std::string& supplierName,
                                                                                 double totalCost, Date date,
                                                                                 bool paidViaCash,
                                                                                 const std::string& currencyCode) {
    return checked(makeStockReceiptJournalEntry(poNumber, supplierName, totalCost, date, paidViaCash, currencyCode));
}

AccountingLedger::CheckedEntry AccountingLedger::tryMakeInternalTransferJournalEntry(const std::string& fromAccountName,
                                                                                     const std::string& toAccountName,
                                                                                     double amount, Date date,
                                                                                     const std::string& currencyCode) {
    return checked(makeInternalTransferJournalEntry(fromAccountName, toAccountName, amount, date, currencyCode));
}

// Needs a check before the usual one: validate() sees only the finished entry, where a figure that
// overflowed can no longer be told from a real zero.
AccountingLedger::CheckedEntry AccountingLedger::tryMakeBillPostedJournalEntry(const Bill& bill, double rate,
                                                                               const std::string& currencyCode,
                                                                               bool taxReclaimable) {
    // Per-line figures that overflow, or whose sums do, would read as 0 in the entry.
    if (!bill.checkedCents(rate)) return makeFailure(JournalEntryError{JournalEntryProblem::unusableAmount});
    return checked(makeBillPostedJournalEntry(bill, rate, currencyCode, taxReclaimable));
}

// The bill supplies just the number and supplier for the memo, so its lines and cents are not
// checked here as they are when it is posted.
AccountingLedger::CheckedEntry AccountingLedger::tryMakeBillPaymentJournalEntry(const Bill& bill, double amount,
                                                                                Date date, Uuid transactionId,
                                                                                const std::string& currencyCode) {
    return checked(makeBillPaymentJournalEntry(bill, amount, date, transactionId, currencyCode));
}

}  // namespace vorstel
