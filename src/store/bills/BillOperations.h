#pragma once
// Supplier bills: drafts, posting, payments and their reversal, voiding, archiving, copies and
// attachments. Each operation that returns a BillResult either changes nothing and returns the
// error (and saves nothing), or makes all its changes in one change of the books, saves once and
// returns the bill. While the books are read-only every one is refused with readOnly before any
// other check; the operations without a result then do nothing. A posted or void bill is read at
// the rate it was posted at (Bill::figureRate), a draft at the store's billRate().

#include "store/AccountingStore.h"
#include "store/BillStoreError.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vorstel {

class BillOperations {
public:
    using BillResult = Result<Bill, BillStoreError>;

    explicit BillOperations(AccountingStore& store) : store_(store) {}

    // Stores the bill as a draft: new ids go first in bills(), a stored draft is replaced in place.
    // Refused: notDraft (the stored copy is posted or void), bill(invalidAmount) (an amount whole
    // cents cannot hold). No other field is checked and the period lock does not apply.
    BillResult saveBillDraft(const Bill& bill);
    // Posts the stored draft: its entry (makeBillPostedJournalEntry at billRate()) goes first in the
    // journal and is stored by the next save; the rate is kept on the bill; a repeating bill's next
    // draft goes first in bills(). Refused in this order: notFound, notDraft, periodLocked (issue
    // date), missingSupplier, missingNumber, bill(noLines), zeroTotal, duplicate, then the bill's
    // own refusals (negative quantity or discount), and bill(invalidAmount) for an entry the
    // journal cannot hold (a posting under 1 cent, a negative GST sum).
    BillResult postBill(const Uuid& id);
    // Records a payment against a posted bill and books it as a money-out transaction ("Bill
    // Payment", Accounts Payable against Cash & Bank) as addTransaction books one, in the same
    // change. A payment whose non-empty key the bill already holds is not booked again and
    // succeeds without a save. Refused: notFound, periodLocked (payment date), bill(notPayable),
    // bill(invalidAmount), bill(overpayment(maxCents:)); ledgerRefused when the books will not take
    // the transaction (also when `account` is not one of the books' accounts in use). `account`:
    // the financial account the money left (none: the books' usual one).
    BillResult recordBillPayment(const Uuid& billId, double amount, Date date, const std::string& reference,
                                 const std::string& notes, const std::string& idempotencyKey,
                                 std::optional<Uuid> account = std::nullopt);
    // Pays what is still owed, dated now; a bill with nothing owed fails with bill(invalidAmount).
    BillResult payBillInFull(const Uuid& id);
    // Marks the payment reversed and deletes its transaction (reversing its entry) in one change, so
    // the amount is owed again; an archived bill comes back from the archive. Refused: notFound,
    // periodLocked (payment date), bill(unknownPayment), bill(alreadyReversed); ledgerRefused when
    // the transaction cannot be deleted (the payment then stays as it was).
    BillResult reverseBillPayment(const Uuid& billId, const Uuid& paymentId);
    // Voids the bill; a posted bill's entry is reversed ("Voided bill <number>", dated by
    // correctionDate()) at the front of the journal and stored by the next save. Refused: notFound
    // (also when a posted bill's entry cannot be read), periodLocked (issue date), hasPayments (a
    // payment counts, or void already).
    BillResult voidBill(const Uuid& id);
    // Hides a draft, paid or cancelled bill. Refused: notFound, stillOwed (unpaid, part paid or
    // overdue: the bill is left as it is).
    BillResult archiveBill(const Uuid& id);
    void unarchiveBill(const Uuid& id);
    // A new draft copied from the bill (number empty, issued now, due in 14 days, new line ids),
    // first in bills(); none for an unknown id.
    std::optional<Bill> duplicateBill(const Uuid& id);
    // Lists a file already in the receipts folder on the bill (only its last path part is kept).
    void attachToBill(const Uuid& id, const std::string& filename);
    // Takes every listing of the file off the bill, and deletes the file once no bill and no
    // transaction names it (names compared by their last path part).
    void removeBillAttachment(const Uuid& id, const std::string& filename);

private:
    // The position of the bill to change: readOnly while the books are read-only, notFound without one.
    Result<std::size_t, BillStoreError> billToChange(const Uuid& id);
    // Applies a change of the bill alone and gives the bill back, or the store's refusal as the bill's.
    BillResult applyBill(BookChange change, const Bill& bill);

    AccountingStore& store_;
};

}  // namespace vorstel
