#pragma once
// One GST period's figures as a GST return needs them: every sale and purchase of the period as a
// `GSTLine` and the totals G1 (total sales, GST included), 1A (GST on sales) and 1B (GST on
// purchases), with the counts of lines still needing the owner's attention. Built by
// ReportEngine::gstSummary. A transaction is a sale or a purchase by the tax account its journal
// entry books (AccountingLedger::transactionTaxAccount): money back from a supplier ("Refund: …")
// is a purchase line with a negative amount and GST. The same summary is the VAT and sales-tax
// return of the other countries.
//
// Thread-safety: plain values, any thread.

#include "kit/Date.h"
#include "kit/Uuid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct GSTLine {
    enum class Kind { sale, purchase };

    Uuid id;    // the invoice, credit note, bill or transaction it comes from
    Date date;  // the record's issue date or date
    std::string title;
    std::string source;  // "Invoice INV-0001", "Bad debt BD-0001", "Bill 77", "Manual", …
    Kind kind = Kind::sale;
    double amount = 0;  // negative for credit notes, bad debts and refunds of purchases
    double gst = 0;
    std::optional<std::string> needsAttention{};  // "Uncategorised", "No receipt" or "Needs review"

    bool operator==(const GSTLine&) const = default;
};

// "Sale" and "Purchase"; a kind is read back only from those exact texts.
std::string_view gstLineKindText(GSTLine::Kind kind);
std::optional<GSTLine::Kind> gstLineKindFromText(std::string_view text);

struct GSTSummary {
    double g1 = 0;                 // rounded to cents once, over the unrounded sum of the lines
    double gstOnSales = 0;         // 1A, likewise
    double gstOnPurchases = 0;     // 1B, likewise
    std::vector<GSTLine> lines{};  // newest first; equal dates keep the gathering order
    int uncategorised = 0;         // transaction lines without a real category
    int missingReceipts = 0;       // expenses claiming GST with no receipt attached
    int needsReview = 0;           // expenses never marked reviewed
    // The period's transactions recorded in another currency than the books' (kept in it after a
    // change of the book's country, say): left out, since they cannot be added to the figures.
    int otherCurrencyEntries = 0;
    // Whether the book's tax system credits tax paid on purchases (creditsTaxOnPurchases); where it
    // does not, 1B is shown but is no part of the net.
    bool creditsPurchases = true;

    // 1A − 1B, or 1A alone where purchases are not credited, rounded to cents: positive when tax is
    // to be paid, negative when it is to be got back.
    double net() const;

    bool operator==(const GSTSummary&) const = default;
};

}  // namespace vorstel
