/*
 * Turns a GST summary into the labelled rows of one country's tax return. TaxReturn::of copies the
 * names and the net first, lets the tax system choose the labels and opening rows, then appends
 * the net row and, for the United Kingdom, the remaining boxes. The wording of the net comes from
 * netTitle and netMeaning, which read the stored system, tax word and net, so these must be set
 * before either is called.
 */
#include "reports/TaxReturn.h"

#include "kit/Money.h"

namespace vorstel {

TaxReturn TaxReturn::of(const GSTSummary& summary, CountryTaxSystem system) {
    TaxReturn made;
    made.system = system;
    made.tax = std::string(taxName(system));
    made.returnName = std::string(taxReturnName(system));
    made.net = summary.net();
    const double sales = summary.gstOnSales;
    const double purchases = summary.gstOnPurchases;
    switch (system) {
        case CountryTaxSystem::australia:
            made.collectedLabel = "GST collected (1A)";
            made.paidLabel = "GST credits (1B)";
            made.rows = {{"G1", "Total sales", summary.g1},
                         {"1A", "GST on sales", sales},
                         {"1B", "GST on purchases", purchases}};
            break;
        case CountryTaxSystem::unitedKingdom:
            made.collectedLabel = "VAT due on sales (box 1)";
            made.paidLabel = "VAT reclaimed (box 4)";
            // Box 3 can repeat the sales figure because box 2 is fixed at 0: with VAT of 200.00 on
            // sales, boxes 1 to 3 read 200.00, 0 and 200.00.
            made.rows = {{"Box 1", "VAT due on sales", sales},
                         {"Box 2", "VAT due on acquisitions from the EU", 0},
                         {"Box 3", "Total VAT due (box 1 + box 2)", sales},
                         {"Box 4", "VAT reclaimed on purchases", purchases}};
            break;
        case CountryTaxSystem::nepal:
            made.collectedLabel = "Output VAT (on sales)";
            made.paidLabel = "Input VAT (on purchases)";
            made.rows = {{"Sales", "Taxable sales, VAT included", summary.g1},
                         {"Output", "VAT on sales", sales},
                         {"Input", "VAT on purchases", purchases}};
            break;
        case CountryTaxSystem::unitedStates:
            made.collectedLabel = "Sales tax collected";
            made.paidLabel = "Sales tax paid on purchases (part of their cost)";
            made.rows = {{"Sales", "Total sales, tax included", summary.g1},
                         {"Collected", "Sales tax collected on sales", sales},
                         {"Paid", "Sales tax paid on purchases (part of their cost)", purchases}};
            break;
    }
    // Added after the switch since every system has this row. For the United Kingdom it must come
    // between box 4 above and box 6 below, as rows keep the order they are pushed in.
    made.rows.push_back({system == CountryTaxSystem::unitedKingdom  ? "Box 5"
                         : system == CountryTaxSystem::unitedStates ? "Due"
                                                                    : "Net",
                         made.netMeaning(), made.net});
    if (system == CountryTaxSystem::unitedKingdom) {
        // Sales of 1,200.00 with 200.00 VAT in them give 1,000.00.
        made.rows.push_back({"Box 6", "Total value of sales excluding VAT", roundMoney(summary.g1 - sales)});
        // The purchases the reclaimed VAT was paid on, less that VAT: what the return's box 7 asks.
        double bought = 0;
        // Other kinds of line are passed over, and rounding happens once, on the sum. Purchases of
        // 120.00 with 20.00 VAT and 60.00 with 10.00 VAT make 150.00.
        for (const GSTLine& line : summary.lines)
            if (line.kind == GSTLine::Kind::purchase) bought += line.amount - line.gst;
        made.rows.push_back({"Box 7", "Total value of purchases excluding VAT", roundMoney(bought)});
        made.rows.push_back({"Box 8", "Total value of goods supplied to the EU, excluding VAT", 0});
        made.rows.push_back({"Box 9", "Total value of goods acquired from the EU, excluding VAT", 0});
    }
    return made;
}

// A net of exactly 0 reads as payable. The United States title ignores the sign, as there is no
// refund wording for it.
std::string TaxReturn::netTitle() const {
    if (system == CountryTaxSystem::unitedStates) return "Estimated sales tax due";
    return (net >= 0 ? "Estimated " + tax + " payable" : "Estimated " + tax + " refund");
}

// Splits at the same point as netTitle, so a net of 0 is worded as an amount to pay in both.
std::string TaxReturn::netMeaning() const {
    const bool pay = net >= 0;
    switch (system) {
        case CountryTaxSystem::australia: return pay ? "GST payable (1A \u2212 1B)" : "GST refundable (1A \u2212 1B)";
        case CountryTaxSystem::unitedKingdom:
            return pay ? "Net VAT to pay (box 3 \u2212 box 4)" : "Net VAT to reclaim (box 3 \u2212 box 4)";
        case CountryTaxSystem::nepal:
            return pay ? "VAT payable (output \u2212 input)" : "VAT refundable (output \u2212 input)";
        case CountryTaxSystem::unitedStates: return "Sales tax due (what was collected)";
    }
    // Reached only if system holds a value outside the four cases; the meaning is then empty.
    return {};
}

}  // namespace vorstel
