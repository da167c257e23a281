#pragma once
// TaxReturn: a quarter's GST summary as the book's tax system writes its return. The words
// (the tax, the return, who receives it) and the rows with their labels and meanings follow the
// system; every figure is one of the summary's, or a sum or difference of them:
//
//   Australia (BAS)        G1 total sales, 1A GST on sales, 1B GST on purchases, Net (1A − 1B)
//   United Kingdom (VAT)   boxes 1 to 9: VAT due on sales, VAT due on acquisitions from the EU
//                          (none recorded here, so 0), total VAT due (1 + 2), VAT reclaimed on
//                          purchases, net VAT (3 − 4), total sales excluding VAT, total purchases
//                          excluding VAT (the purchase lines less their VAT), goods supplied to
//                          and acquired from the EU (0, as box 2)
//   Nepal (VAT)            taxable sales, output VAT, input VAT, net (output − input)
//   United States          total sales, sales tax collected, sales tax paid on purchases (a cost
//                          of the purchases, no credit), sales tax due (what was collected)
//
// `net` is GSTSummary::net: above 0 to pay, below 0 to get back.
//
// Thread-safety: plain values, any thread.

#include "engines/CountryTaxSystem.h"
#include "reports/GSTSummary.h"

#include <string>
#include <vector>

namespace vorstel {

struct TaxReturnRow {
    std::string label;    // "G1", "1A", "Box 5", "Net", "Due"
    std::string meaning;  // "Total sales", "VAT reclaimed on purchases"
    double value = 0;

    bool operator==(const TaxReturnRow&) const = default;
};

struct TaxReturn {
    CountryTaxSystem system = CountryTaxSystem::australia;
    std::string tax;             // "GST", "VAT", "Sales Tax"
    std::string returnName;      // "BAS", "VAT return", "sales tax return"
    std::string collectedLabel;  // the overview's tax on sales: "GST collected (1A)"
    std::string paidLabel;       // the overview's tax on purchases: "GST credits (1B)"
    std::vector<TaxReturnRow> rows{};
    double net = 0;

    static TaxReturn of(const GSTSummary& summary, CountryTaxSystem system);

    // "Estimated GST payable" or "Estimated GST refund"; the net's amount is shown beside it.
    std::string netTitle() const;
    // "GST payable (1A − 1B)", "Net VAT to pay (box 3 − box 4)", "Sales tax due (collected)".
    std::string netMeaning() const;
};

}  // namespace vorstel
