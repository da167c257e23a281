#pragma once
// InvoiceTexts: how the invoice screens write an invoice's money, its status pill and read a typed
// payment.
// - `money`: the book's money sign, grouping in the person's locale, and cents only when the
//   amount has them ("$250", "$1,234.50", "-$5", "£90.91"); rounded to cents, halves away from 0.
// - `pill`: the status pill of an invoice at a moment, tested in this order: "Paid" (green),
//   "Cancelled" (void, muted), "Overdue" (any other status past its due date, the warning colour),
//   "Part paid" (with a bar of paid ÷ total while the total is above 0), "Sent" (sent, or stored as
//   overdue with a due date ahead), "Draft" (muted). The archived flag, credits and the balance
//   play no part.
// - `pastDue`: the pill's and the Overdue filter's test: not paid and due before the moment (a
//   draft past due counts).
// - `typedAmount`: a typed payment the way strtod reads it in the C locale, whole: an optional
//   sign, digits with an optional point and an optional exponent ("1e2", "+100"), thousands commas
//   only where they group (numbertext::ungrouped: "1,000", never "100,5"); nothing around it
//   (spaces, a currency sign), and only a finite value. Hexadecimal, "inf" and
//   "nan" are no amount.
// - `cancelQuestion`: what "Cancel invoice" asks before it voids and archives a posted invoice
//   ("Cancel INV-0007? It is voided in the books and moved to the archive."); empty for one never
//   posted, which the store simply removes.
// - `findInvoice`: the stored invoice with that id, or none.
// - `documentTitle`: what the document the customer receives is called: "Tax Invoice" from a
//   business registered for GST or VAT, "Invoice" from one that is not and in sales-tax books.
// - `taxLabel`: the name of the tax line on every invoice the customer sees (the drawer's
//   document, the preview and the PDF): the tax system's own name ("GST", "VAT", "Sales Tax").
// - `taxIdentifierLine`: the business's identifier line on the same documents: "PAN <pan>" and
//   "VAT <vat>" joined by " · " for Nepal; the system's identifier label and the stored number
//   elsewhere ("ABN 12 345", "CRN / VAT GB123", "EIN 12-3"); empty when the field it needs is not
//   set.
// - `customerNameExample`, `addressExample`: the examples in a new customer's name and address
//   fields, in the country's own words.
//
// Thread-safety: plain functions, any thread.

#ifndef Q_MOC_RUN
#include "engines/CountryTaxSystem.h"
#include "kit/Date.h"
#include "model/Invoice.h"
#endif

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct InvoicePill {
    enum class Tone { green, muted, warning, primary };
    QString text;
    Tone tone = Tone::muted;
    // Paid ÷ total for a part-paid invoice with a total above 0 (at most 1); none otherwise.
    std::optional<double> progress;

    // "green", "muted", "warning", "primary": what the QML pill colours.
    QString toneName() const;
};

struct InvoiceTexts {
    InvoiceTexts() = delete;

    static QString money(double amount, const std::string& localeId, std::string_view sign);
    static bool pastDue(const Invoice& invoice, Date now);
    static InvoicePill pill(const Invoice& invoice, Date now);
    static std::optional<double> typedAmount(const QString& text);
    static QString cancelQuestion(const Invoice& invoice);
    static const Invoice* findInvoice(const std::vector<Invoice>& invoices, const QString& id);
    static QString documentTitle(CountryTaxSystem system, bool taxRegistered);
    static QString taxLabel(CountryTaxSystem system);
    static QString customerNameExample(CountryTaxSystem system);
    static QString addressExample(CountryTaxSystem system);
    static QString taxIdentifierLine(CountryTaxSystem system, const QString& abn, const QString& pan,
                                     const QString& vat);
};

}  // namespace vorstel
