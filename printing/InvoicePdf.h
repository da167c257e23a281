#pragma once
// InvoicePdf: one invoice as the document the customer receives, an A4 PDF (595.2 × 841.8 points,
// the report pages' size and faces, painted by paintReportPage).
//
// Page one, top to bottom: on the left the business's name (20 bold) over its trading name,
// address, e-mail, phone and tax identifier (each only when set); on the right the title ("Tax
// Invoice", "Invoice": the caller's), the number and the issue and due dates. Then "BILL TO" with
// the customer: the contact's name (else the invoice's client name), business name, address and
// e-mail. Then the lines under "Description", "Qty", "Unit price" and "Amount"; an invoice
// without lines shows one line of its item ("Services" when empty) at quantity 1 and its total.
// Then the totals: "Subtotal" and the tax line ("GST (10%)") when a rate above 0 applies, then
// "Total" (what the customer is charged, tax on top included); "Credits", "Amount paid" and
// "Balance due" when something was credited or paid. Then "Notes" (the invoice's notes, unless
// they are only the contact's e-mail) and "Payment details" (the bank details).
//
// Every figure is the invoice's own (InvoiceLineItem::amount, calculatedSubtotal,
// calculatedTaxAmount, grossTotal, balanceRemaining) in the screens' money form
// (moneytext::grouped in the person's locale); dates are abbreviated ("12 Mar 2025"). Each text
// is measured in its face and wrapped within its box (a word too wide for it breaks between
// letters), so nothing runs off the page or over its neighbour. Lines that no longer fit start a
// new page, which repeats the column titles under "<title> <number> (continued)"; a block (the
// totals, the notes) that would not fit below the lines moves to a new page whole.
//
// Thread-safety: plain functions; the PDF needs a QGuiApplication and may be made on any thread.

#include "model/Invoice.h"
#include "model/Person.h"
#include "reports/ReportPdfLayout.h"

#include <optional>
#include <string>

namespace vorstel {

struct InvoicePdfDetails {
    // The business that bills: texts as they are to appear, empty when not set.
    std::string businessName;
    std::string tradingName;
    std::string address;
    std::string email;
    std::string phone;
    std::string taxIdentifier;  // the whole line: "ABN 12 345 678 901"
    std::string title;          // "Tax Invoice" or "Invoice"
    std::string taxLabel;       // the tax line's name: "GST", "VAT", "Tax"
    std::string country;
    std::string bankDetails;  // may hold several lines
    // How figures and dates are written.
    std::string localeId = "en_AU";
    std::string timeZoneId = "UTC";
    std::string moneySign = "$";
};

// The invoice laid out for print, one list of drawings per page.
ReportPdfLayout invoicePdfLayout(const PdfTextMetrics& metrics, const Invoice& invoice,
                                 const std::optional<Person>& person, const InvoicePdfDetails& details);

// The same painted as PDF bytes; empty when the PDF cannot be made (logged).
std::string generateInvoicePdfData(const Invoice& invoice, const std::optional<Person>& person,
                                   const InvoicePdfDetails& details);

}  // namespace vorstel
