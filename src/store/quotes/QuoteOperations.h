#pragma once
// Quotes and recurring-invoice templates, both kept in the book extras, and the invoices made from
// them. None of these fails outward: a request the books cannot serve (read-only books, an unknown
// id, a converted quote, a record holding a number whole cents cannot hold or a date no book can
// hold) changes nothing and saves nothing.

#include "store/AccountingStore.h"

#include <optional>
#include <string>

namespace vorstel {

class QuoteOperations {
public:
    explicit QuoteOperations(AccountingStore& store) : store_(store) {}

    // "QUO-" and one more than the largest number made of the digits in any quote's number, at
    // least four digits ("QUO-0001" for none; "Q-2024-5" reads as 20245).
    std::string nextQuoteNumber() const;
    // Adds a new quote first in extras().quotes, or replaces the stored one with its id. A
    // converted quote is frozen, and only conversion makes a quote converted.
    void saveQuote(const Quote& quote);
    // Any status but converted, on a quote that is not converted.
    void setQuoteStatus(const Uuid& id, QuoteStatus status);
    // Removes a quote that is not converted.
    void deleteQuote(const Uuid& id);
    // Issues an invoice from a draft, sent or accepted quote as addInvoice would (next invoice
    // number, dated `issueDate`, due `dueInDays` calendar days later, sent) and marks the quote
    // converted, in one change. Nothing, with the quote unchanged, when the quote is declined or
    // converted or the invoice is refused (a total of 0, a locked issue date).
    std::optional<Invoice> convertQuote(const Uuid& id, Date issueDate, int dueInDays);
    // Replaces the template with its id in place, or appends it. Refused for a total that rounds to
    // 0 cents.
    void saveRecurringInvoice(const RecurringInvoice& invoiceTemplate);
    void deleteRecurringInvoice(const Uuid& id);
    // Raises, for each active template, an invoice dated on every schedule date up to `now`
    // (included), at most 60 per template per run; a date in the closed period raises none, and a
    // template whose next date passed its end date becomes inactive. Returns how many invoices were
    // raised, all in one change; saves once when any was (template changes alone reach the books
    // file with the next save).
    static constexpr int kMostRecurringPerRun = 60;
    int runRecurringInvoices(Date now);

private:
    AccountingStore& store_;
};

}  // namespace vorstel
