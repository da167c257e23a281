// The GST summary of a period and the GST report over report ranges.

#include "engines/TaxEngine.h"
#include "kit/Money.h"
#include "model/AccountingLedger.h"
#include "model/ChartOfAccounts.h"
#include "model/ForeignCurrencyEntries.h"
#include "reports/ReportEngine.h"

#include <algorithm>
#include <cctype>

namespace vorstel {
namespace {

std::string sourceLabel(TransactionSource source) {
    switch (source) {
        case TransactionSource::manual: return "Manual";
        case TransactionSource::voice: return "Voice";
        case TransactionSource::scan: return "Receipt Scan";
        case TransactionSource::recurringOccurrence: return "Recurring";
        case TransactionSource::importCsv: return "Statement Import";
        case TransactionSource::invoiceSettlement: return "Invoice Payment";
        case TransactionSource::billPayment: return "Bill Payment";
        case TransactionSource::taxPayment: return "Tax Payment";
    }
    return "Manual";
}

bool isUncategorised(const std::string& category) {
    static constexpr std::string_view word = "uncategorized";
    return category.empty() || (category.size() == word.size() &&
                                std::equal(category.begin(), category.end(), word.begin(), [](char a, char b) {
                                    return std::tolower(static_cast<unsigned char>(a)) == b;
                                }));
}

LedgerLine drillLine(const GSTLine& line, double amount, bool linked) {
    return {line.id, line.date, line.title + " \u00b7 " + line.source, amount,
            linked ? std::optional<Uuid>(line.id) : std::nullopt};
}

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

GSTSummary ReportEngine::gstSummary(const GSTPeriod& period) const {
    // The period's test without calendar work per record: from `start` up to the next midnight
    // after the last day.
    const Date until = calendar().startOfDay(calendar().addingDays(calendar().startOfDay(period.end), 1));
    const auto inPeriod = [&](Date date) { return date >= period.start && date < until; };
    GSTSummary summary;
    double g1 = 0, sales = 0, purchases = 0;
    auto& lines = summary.lines;

    for (const auto& invoice : books_.invoices()) {
        if (invoice.status == InvoiceStatus::draft || invoice.status == InvoiceStatus::voided) continue;
        if (!inPeriod(invoice.issueDate)) continue;
        // What the client is charged: a tax-exclusive invoice's tax comes on top of its total.
        const double amount = invoice.grossTotal();
        const double gst = invoice.calculatedTaxAmount();
        g1 += amount;
        sales += gst;
        lines.push_back({invoice.id, invoice.issueDate, invoice.clientName, "Invoice " + invoice.number,
                         GSTLine::Kind::sale, amount, gst});
    }

    for (const auto& note : books_.extras().creditNotes) {
        if (note.kind == CreditNoteKind::prepayment || !inPeriod(note.date)) continue;
        g1 -= note.total;
        sales -= note.taxAmount;
        const std::string word = note.kind == CreditNoteKind::badDebt ? "Bad debt " : "Credit note ";
        lines.push_back({note.id, note.date, note.clientName, word + note.number, GSTLine::Kind::sale, -note.total,
                         -note.taxAmount});
    }

    // Every posted bill, archived ones included (paid bills are the ones people archive), read at
    // the rate it was posted at so a later rate change never rewrites a past quarter.
    const double currentRate = books_.billRate();
    for (const auto& bill : books_.bills()) {
        if (bill.lifecycle != BillLifecycle::posted || !inPeriod(bill.issueDate)) continue;
        const double rate = bill.figureRate(currentRate);
        const double gst = static_cast<double>(bill.gstCents(rate)) / 100;
        purchases += gst;
        lines.push_back({bill.id, bill.issueDate, bill.supplier, "Bill " + bill.number, GSTLine::Kind::purchase,
                         static_cast<double>(bill.totalCents(rate)) / 100, gst});
    }

    // Transactions in the books' own currency only: foreign amounts cannot be added to G1, 1A or 1B.
    // The books' own currency only, as ledgerTransactions() keeps them (without copying them).
    const std::string bookCurrency = books_.currencyCode();
    for (const auto& transaction : books_.activeTransactions()) {
        if (ForeignCurrencyEntries::isForeign(transaction.currencyCode, bookCurrency)) {
            if (inPeriod(transaction.date)) ++summary.otherCurrencyEntries;
            continue;
        }
        // Payments posted with entries of their own, and tax settled with the tax office, which
        // is what the return is about rather than a line of it.
        if (transaction.source == TransactionSource::invoiceSettlement ||
            transaction.source == TransactionSource::billPayment || transaction.source == TransactionSource::taxPayment)
            continue;
        // Owner money is equity: neither a sale nor a purchase.
        if (transaction.isOwnerContribution() || transaction.isOwnerDraw()) continue;
        if (!inPeriod(transaction.date)) continue;
        const bool expense = transaction.type == TransactionType::expense;
        // Filed as the entry books its tax: GST paid (Tax Receivable) is a purchase, GST charged
        // (Tax Payable) a sale. A supplier's refund gives back GST paid, so it is a purchase taken
        // back: it lowers 1B and is no sale.
        const bool purchase =
            AccountingLedger::transactionTaxAccount(transaction.type, transaction.category.str()).id ==
            CanonicalCOA::taxReceivable().id;
        const double sign = purchase && !expense ? -1 : 1;
        const double gst = transaction.taxAmount.value_or(0);
        // As the entry books it: tax on top of a tax-exclusive amount is charged too.
        const double amount =
            gst > 0 && !transaction.taxInclusive ? roundMoney(transaction.amount + gst) : transaction.amount;
        GSTLine line{transaction.id,
                     transaction.date,
                     transaction.title.str(),
                     sourceLabel(transaction.source),
                     purchase ? GSTLine::Kind::purchase : GSTLine::Kind::sale,
                     sign * amount,
                     sign * gst};
        if (isUncategorised(transaction.category.str())) {
            line.needsAttention = "Uncategorised";
            ++summary.uncategorised;
        } else if (expense && gst > 0 && !transaction.documentAttachmentUrl) {
            line.needsAttention = "No receipt";
            ++summary.missingReceipts;
        } else if (expense && !transaction.reviewedAt()) {
            line.needsAttention = "Needs review";
        }
        if (expense && !transaction.reviewedAt()) ++summary.needsReview;
        if (purchase) {
            purchases += line.gst;
        } else {
            g1 += line.amount;
            sales += line.gst;
        }
        lines.push_back(std::move(line));
    }

    std::stable_sort(lines.begin(), lines.end(), [](const GSTLine& a, const GSTLine& b) { return a.date > b.date; });
    summary.g1 = roundMoney(g1);
    summary.gstOnSales = roundMoney(sales);
    summary.gstOnPurchases = roundMoney(purchases);
    summary.creditsPurchases = creditsTaxOnPurchases(TaxEngine::currentSystem(books_.currentBusiness().country));
    return summary;
}

ReportData ReportEngine::gstReport(const std::vector<ReportRange>& ranges) const {
    const CountryTaxSystem system = TaxEngine::currentSystem(books_.currentBusiness().country);
    const bool credited = creditsTaxOnPurchases(system);
    // The row titles in the words of the book's return.
    const auto title = [system](const char* au, const char* uk, const char* np, const char* us) {
        switch (system) {
            case CountryTaxSystem::australia: return std::string(au);
            case CountryTaxSystem::unitedKingdom: return std::string(uk);
            case CountryTaxSystem::nepal: return std::string(np);
            case CountryTaxSystem::unitedStates: return std::string(us);
        }
        return std::string(au);
    };
    const std::string salesTitle =
        title("Total sales (G1)", "Total sales incl. VAT", "Total sales incl. VAT", "Total sales incl. sales tax");
    const std::string collectedTitle =
        title("GST collected (1A)", "VAT due on sales (box 1)", "Output VAT (on sales)", "Sales tax collected");
    const std::string paidTitle = title("GST credits (1B)", "VAT reclaimed (box 4)", "Input VAT (on purchases)",
                                        "Sales tax paid on purchases (part of their cost)");
    const std::string netTitle = title("Net GST payable", "Net VAT (box 5)", "Net VAT payable", "Sales tax due");
    const std::string netDrillTitle = title("Net GST", "Net VAT", "Net VAT", "Sales tax due");
    std::vector<ReportCell> g1, collected, credits, net;
    for (const auto& range : ranges) {
        const GSTSummary summary = gstSummary({range.start, range.end});
        const std::string subtitle = range.summary(calendar(), localeId_);
        std::vector<LedgerLine> salesAmounts, salesGst, purchasesGst, netGst;
        for (const auto& line : summary.lines) {
            const bool document = startsWith(line.source, "Invoice") || startsWith(line.source, "Bill");
            const double gst = roundMoney(line.gst);
            if (line.kind == GSTLine::Kind::sale) {
                salesAmounts.push_back(drillLine(line, line.amount, !startsWith(line.source, "Invoice")));
                salesGst.push_back(drillLine(line, gst, !document));
                netGst.push_back(drillLine(line, gst, !document));
            } else {
                purchasesGst.push_back(drillLine(line, gst, !document));
                if (credited) netGst.push_back(drillLine(line, -gst, !document));
            }
        }
        g1.push_back({summary.g1, ReportDrill{salesTitle, {}, range, subtitle, std::move(salesAmounts)}});
        collected.push_back(cell(collectedTitle, subtitle, range, std::move(salesGst)));
        credits.push_back(cell(paidTitle, subtitle, range, std::move(purchasesGst)));
        net.push_back(cell(netDrillTitle, subtitle, range, std::move(netGst)));
    }
    return ReportData{std::string(taxName(system)),
                      ranges,
                      {{"g1", ReportRowKind::line, salesTitle, std::move(g1)},
                       {"1a", ReportRowKind::line, collectedTitle, std::move(collected)},
                       {"1b", ReportRowKind::line, paidTitle, std::move(credits)},
                       {"net", ReportRowKind::total, netTitle, std::move(net)}}};
}

}  // namespace vorstel
