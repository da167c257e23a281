#pragma once
// TaxSummaryModel: the "Tax summary" screen: how much of the whole book to set aside for tax, the
// income-tax estimate plus the GST or sales tax collected on income less the tax paid on deductible
// costs, and the figures it is built from. Every figure covers the whole book; amounts are the
// store's screen money in whole units (AccountingStore::formatMoney without decimals).
//
// - Rows, in order: "Business Income", "Tax Deductible Expenses", "Taxable Net Profit" (bold; never
//   below 0), "Income Tax Estimate (20%)" (BookFigures::taxReserved at the reserve share), and
//   "Net GST / Sales Tax Payable" only while that is above 0.
// - The first three are the figures the reserve is taken on (BookFigures::Totals::taxableProfit and
//   netDeductible): without the GST/VAT that belongs to the tax office and without owner money, so
//   income less deductible spending is the taxable profit.
// - The GST/VAT row is what the books owe the tax office now (BookFigures::salesTaxOwed, the tax
//   page's and safe to spend's figure): 0 while not registered (`vorstel_gst_registered`,
//   registered while never written) and never below 0 (a refund due is not shown as tax to pay).
// - The sales-tax warning shows while the selected country's system needs a rate of its own (the
//   United States) and the business has none set.
// - The ledger (every active transaction as CSV) is saved ("Tax-Deduction-Ledger.csv") or copied.
//
// Thread-safety: GUI thread only.

#include "insights/InsightsScreenModel.h"

#include <QVariantList>

namespace vorstel {

class TaxSummaryModel : public vorstel::InsightsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(bool showsRateWarning READ showsRateWarning NOTIFY changed)
    // Each {title, amount, bold}, in order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    static constexpr std::string_view kWarning =
        "Set your state/local sales tax rate in Business Settings for an accurate tax reserve.";
    static constexpr std::string_view kLedgerName = "Tax-Deduction-Ledger.csv";

    explicit TaxSummaryModel(QObject* parent = nullptr);
    explicit TaxSummaryModel(ScreenServices& services, QObject* parent = nullptr);

    struct Figures {
        double income = 0;
        double deductible = 0;
        double taxableProfit = 0;
        double incomeTaxReserve = 0;
        double reserveRate = 0;
        double salesTax = 0;
        double total() const { return incomeTaxReserve + salesTax; }
    };
    // The screen's figures from the books and settings as they are now.
    Figures figures() const;

    QString total() const;
    bool showsRateWarning() const;
    QVariantList rows() const;

    Q_INVOKABLE void saveLedger();
    Q_INVOKABLE void copyLedger();
};

}  // namespace vorstel
