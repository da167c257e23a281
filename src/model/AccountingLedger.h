#pragma once
// The rules that turn a business event into one journal entry on the fixed chart of accounts.
// Pure functions: they read only their arguments and the chart, and store nothing. Called by the
// store on the main thread.
//
// Every builder gives a new entry id and new posting ids, rounds each amount argument to cents,
// and leaves the chain hashes absent. The `make…` builders never fail and return the entry as
// computed, even one the journal would refuse: an amount that rounds to 0, a negative amount, or
// a tax included that is larger than the amount (which leaves a negative category line). The
// `tryMake…` forms take the same arguments and return the same entry, or the reason it cannot be
// stored (JournalEntry::validate); anything that posts to the journal uses those.

#include "kit/Date.h"
#include "kit/Result.h"
#include "kit/Uuid.h"
#include "model/Bill.h"
#include "model/ChartOfAccounts.h"
#include "model/JournalEntry.h"
#include "model/Transaction.h"

#include <optional>
#include <string>

namespace vorstel {

class AccountingLedger {
public:
    AccountingLedger() = delete;

    using CheckedEntry = Result<JournalEntry, JournalEntryError>;

    // Money in or out. An expense paid from personal funds is funded by Owner's Equity (3010),
    // anything else by Cash & Bank (1010). A tax above 0 (after rounding) is split out to Tax
    // Receivable (expenses) or Tax Payable (income); `taxInclusive` says whether `amount` holds it.
    // Income whose category starts with "Refund: " credits the refunded expense account, and its
    // tax comes off Tax Receivable (the GST paid is refunded with it). An owner contribution is
    // credited and an owner drawing debited to Owner's Equity (3010), never to revenue or an
    // expense (entries stored before kept the accounts they were booked to). Where tax paid is not
    // reclaimed (`taxReclaimable` false: sales tax in the United States), it is part of the cost:
    // an expense debits its whole amount to the expense account, and a supplier's refund credits
    // its whole amount back to it, with nothing on Tax Receivable; tax charged on a sale is still
    // split out to Tax Payable. Memo: "Money Out: <title> (<category>)".
    static JournalEntry makeTransactionJournalEntry(Uuid transactionId, const std::string& title, double amount,
                                                    TransactionType type, const std::string& category, Date date,
                                                    double taxAmount, bool taxInclusive,
                                                    const std::string& currencyCode,
                                                    std::optional<PaymentSource> paymentSource,
                                                    bool taxReclaimable = true);

    // The account a money-in or money-out entry books its tax to: Tax Receivable (1030) for an
    // expense and for a refund of one (the GST paid comes back with it), Tax Payable (2020) for any
    // other income. The GST summary files each transaction by this same account.
    static const Account& transactionTaxAccount(TransactionType type, const std::string& category);

    // Mirrors every posting of `original` on the other side. Memo: `memo` when given (empty text
    // counts), else "Reversal of entry <first 8 hex of the id> (<original memo>)".
    static JournalEntry makeReversingJournalEntry(const JournalEntry& original, const std::optional<std::string>& memo,
                                                  Date date);

    // Accounts Receivable against Client Services Revenue, with any tax to Tax Payable.
    static JournalEntry makeInvoiceIssuedJournalEntry(Uuid invoiceId, const std::string& invoiceNumber,
                                                      const std::string& clientName, double total, double taxAmount,
                                                      Date issueDate, const std::string& currencyCode);

    // Cash & Bank against Accounts Receivable.
    static JournalEntry makeInvoiceSettlementJournalEntry(Uuid invoiceId, const std::string& invoiceNumber,
                                                          const std::string& clientName, double amountReceived,
                                                          Date settlementDate, const std::string& currencyCode);

    // Cost of Goods Sold against Inventory Asset. The memo writes the quantity with one decimal.
    static JournalEntry makeStockSaleCOGSJournalEntry(const std::string& itemName, double quantity, double cogsAmount,
                                                      Date date, const std::string& currencyCode);

    // Inventory Asset against Cash & Bank when paid at once, Accounts Payable otherwise.
    static JournalEntry makeStockReceiptJournalEntry(const std::string& poNumber, const std::string& supplierName,
                                                     double totalCost, Date date, bool paidViaCash,
                                                     const std::string& currencyCode);

    // Both postings are on 1010; the names "Cash & Bank (<account>)" tell the two money accounts
    // apart, so every chart balance stays the same.
    static JournalEntry makeInternalTransferJournalEntry(const std::string& fromAccountName,
                                                         const std::string& toAccountName, double amount, Date date,
                                                         const std::string& currencyCode);

    // A posted supplier bill: one debit per expense account its lines map to (their net cents at
    // `rate` summed, accounts in ascending id), a debit to Tax Receivable (1030) for the GST when
    // above 0, and a credit to Accounts Payable (2010) for the total. Where tax paid is not
    // reclaimed (`taxReclaimable` false), each line's GST stays in its expense account and nothing
    // goes to Tax Receivable. Dated the issue date; memo "Bill <number> from <supplier>". Figures
    // that cannot be worked out read as 0.
    static JournalEntry makeBillPostedJournalEntry(const Bill& bill, double rate, const std::string& currencyCode,
                                                   bool taxReclaimable = true);

    // One payment of a supplier bill: Accounts Payable (2010) against Cash & Bank (1010), whatever
    // the payment's method. Memo "Payment of bill <number> to <supplier>".
    static JournalEntry makeBillPaymentJournalEntry(const Bill& bill, double amount, Date date, Uuid transactionId,
                                                    const std::string& currencyCode);

    // The same builders, refusing an entry that JournalEntry::validate would refuse.
    static CheckedEntry tryMakeTransactionJournalEntry(Uuid transactionId, const std::string& title, double amount,
                                                       TransactionType type, const std::string& category, Date date,
                                                       double taxAmount, bool taxInclusive,
                                                       const std::string& currencyCode,
                                                       std::optional<PaymentSource> paymentSource,
                                                       bool taxReclaimable = true);
    static CheckedEntry tryMakeReversingJournalEntry(const JournalEntry& original,
                                                     const std::optional<std::string>& memo, Date date);
    static CheckedEntry tryMakeInvoiceIssuedJournalEntry(Uuid invoiceId, const std::string& invoiceNumber,
                                                         const std::string& clientName, double total, double taxAmount,
                                                         Date issueDate, const std::string& currencyCode);
    static CheckedEntry tryMakeInvoiceSettlementJournalEntry(Uuid invoiceId, const std::string& invoiceNumber,
                                                             const std::string& clientName, double amountReceived,
                                                             Date settlementDate, const std::string& currencyCode);
    static CheckedEntry tryMakeStockSaleCOGSJournalEntry(const std::string& itemName, double quantity,
                                                         double cogsAmount, Date date, const std::string& currencyCode);
    static CheckedEntry tryMakeStockReceiptJournalEntry(const std::string& poNumber, const std::string& supplierName,
                                                        double totalCost, Date date, bool paidViaCash,
                                                        const std::string& currencyCode);
    static CheckedEntry tryMakeInternalTransferJournalEntry(const std::string& fromAccountName,
                                                            const std::string& toAccountName, double amount, Date date,
                                                            const std::string& currencyCode);

    // Also refuses a bill whose figures cannot be worked out in whole cents (unusableAmount).
    static CheckedEntry tryMakeBillPostedJournalEntry(const Bill& bill, double rate, const std::string& currencyCode,
                                                      bool taxReclaimable = true);
    static CheckedEntry tryMakeBillPaymentJournalEntry(const Bill& bill, double amount, Date date, Uuid transactionId,
                                                       const std::string& currencyCode);

    // `entry` itself when the journal can take it, else the reason it cannot.
    static CheckedEntry checked(JournalEntry entry);
};

}  // namespace vorstel
