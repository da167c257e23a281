#pragma once
// EntryTax: the one rule for the GST (or VAT) a money-in or money-out entry carries, whichever
// sheet, card or assistant records it. An entry of a business registered for tax, at a rate above
// 0, in a category that carries tax, includes tax at the business's rate (the typed amount is the
// total, tax inclusive); an entry marked GST-free, in a GST-free category, of a business not
// registered (or at a rate of 0), or of a household (personal use: it files no return) carries
// none (tax 0). Owner money, wages, bank fees, interest, tax payments, donations and transfers are
// the GST-free categories.
//
// A read-only view like the figures: it keeps nothing between calls. Thread-safety: as the
// store's const operations.

#include "model/Transaction.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class AccountingStore;

struct EntryTaxAmount {
    double tax = 0;              // in currency units, included in the entry's amount
    std::optional<double> rate;  // a fraction; absent when no tax is charged
    bool operator==(const EntryTaxAmount&) const = default;
};

class EntryTax {
public:
    explicit EntryTax(const AccountingStore& books) : books_(books) {}

    // Registered for tax, at a rate above 0, and used as a business (a household charges none).
    bool charges() const;
    // Whether tax paid on purchases is reclaimed from the tax office (GST, VAT), so the journal
    // splits it out to Tax Receivable, or is part of what they cost (sales tax in the United
    // States), so it stays in the expense.
    bool reclaimsPurchaseTax() const;
    double rate() const;
    // Whether entries of this category carry tax: owner money, wages, bank fees, interest, tax
    // payments, donations and transfers do not (whole category, trimmed, any case).
    static bool categoryCarriesTax(std::string_view category, TransactionType type);
    // The same for this book's country: insurance is exempt from VAT in the United Kingdom and
    // bears no sales tax in the United States, while Australia's GST is charged on it. In the United
    // Kingdom, travel whose title names public passenger transport (a rail, tube, bus, coach, tram,
    // ferry or air fare) is zero-rated; a taxi or a hotel is not.
    bool carriesTax(std::string_view category, TransactionType type, std::string_view title = {}) const;
    // Whether `title` names a fare of public passenger transport, by its whole words (any case).
    static bool namesPassengerTransport(std::string_view title);
    // The tax included in `gross` for an entry of this type, category and title, not marked GST-free.
    EntryTaxAmount of(double gross, TransactionType type, std::string_view category, bool markedFree = false,
                      std::string_view title = {}) const;
    // Sets the entry's tax (amount, rate, inclusive) by the rule.
    void apply(Transaction& entry, bool markedFree = false) const;
    // What a sheet says under the amount: "includes $50.00 GST" (the book's sign, the country's
    // name of the tax), "GST-free" for an entry that carries none while the business charges tax,
    // and empty text for a business that charges none.
    std::string sentence(double gross, TransactionType type, std::string_view category, bool markedFree = false,
                         std::string_view title = {}) const;
    // The same sentence for an entry that includes `tax` (0: GST-free), however it was priced.
    std::string sentenceOf(double tax) const;
    // "GST" or "VAT", as the book's country names the tax.
    std::string taxName() const;

private:
    const AccountingStore& books_;
};

}  // namespace vorstel
