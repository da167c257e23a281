#pragma once
// TaxOfficeShare: which GST/VAT parts of the books' amounts belong to the tax office rather than
// to the business, the one rule every profit figure (the whole-book totals, the window profit, the
// profit and loss statement) and the income-tax reserve take tax out by.
//
// Thread-safety: a plain value; of() reads the store, on the main thread.

namespace vorstel {

class AccountingStore;

// Which GST/VAT parts of the books' amounts belong to the tax office: in business use the tax on
// sales always, and the tax on purchases where the book's tax system credits it (not in the United
// States, where it is part of what was bought). In personal use none: nothing is filed.
struct TaxOfficeShare {
    bool onSales = false;
    bool onPurchases = false;

    static TaxOfficeShare of(const AccountingStore& books);
    // The business's own part of `amount`, which includes `tax`: an income that is not a refund
    // gives up its tax on sales; an expense, and a refund of one, its tax on purchases.
    double ownPart(bool isIncome, bool refund, double amount, double tax) const {
        const bool owed = isIncome && !refund ? onSales : onPurchases;
        return owed ? amount - tax : amount;
    }
    bool operator==(const TaxOfficeShare&) const = default;
};

}  // namespace vorstel
