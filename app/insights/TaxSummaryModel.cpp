/*
 * Builds the tax figures from one set of book totals and the registration setting, then formats
 * them for the screen. total() and rows() each call figures() anew, so both follow the books and
 * settings as they stand at that moment. The floors at 0 are applied in figures(), which leaves
 * the other methods to format the amounts and to leave out an empty sales-tax row.
 */
#include "insights/TaxSummaryModel.h"

#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "insights/InsightsText.h"
#include "kit/Money.h"
#include "settings/CountryPanelModel.h"

#include <QVariantMap>

#include <algorithm>

namespace vorstel {

// These two keys are the settings the figures and the rate warning read; a further setting read
// here belongs in this list too.
TaxSummaryModel::TaxSummaryModel(QObject* parent)
    : InsightsScreenModel(
          {std::string(CountryPanelModel::kGstRegisteredKey), std::string(AccountingStore::kSelectedCountryKey)},
          parent) {}

TaxSummaryModel::TaxSummaryModel(ScreenServices& services, QObject* parent) : TaxSummaryModel(parent) {
    setServices(&services);
}

TaxSummaryModel::Figures TaxSummaryModel::figures() const {
    Figures figures;
    if (!services()) return figures;
    const AccountingStore& store = services()->store();
    const BookFigures book(store);
    const BookFigures::Totals totals = book.totals();
    // The figures the income-tax reserve is taken on, so that the rows add up to it: business income
    // and deductible spending without the GST/VAT in them, owner money left out.
    figures.deductible = totals.netDeductible();
    // Income is worked back from the profit: a taxable profit of 5000 and 2000 deductible give
    // 7000. The profit is used before its floor, so a loss of 500 with 2000 deductible still shows
    // 1500 of income beside a taxable profit of 0.
    figures.income = roundMoney(totals.taxableProfit() + figures.deductible);
    figures.taxableProfit = std::max(0.0, totals.taxableProfit());
    figures.reserveRate = book.incomeTaxReserveRate();
    figures.incomeTaxReserve = book.taxReserveFrom(totals);

    // What the books owe the tax office now: the figure the tax page and safe to spend show.
    const bool registered = services()->settings().boolValue(CountryPanelModel::kGstRegisteredKey).value_or(true);
    // Without the floor, a refund due of 120 would lower total() below the income-tax reserve.
    if (registered) figures.salesTax = std::max(0.0, book.salesTaxOwed());
    return figures;
}

QString TaxSummaryModel::total() const {
    if (!services()) return {};
    return QString::fromStdString(services()->store().formatMoney(figures().total(), false));
}

bool TaxSummaryModel::showsRateWarning() const {
    if (!services()) return false;
    // The country comes from the settings, with Australia while none is stored, but the custom
    // rate is read from the current business.
    const std::string country =
        services()->settings().textValue(AccountingStore::kSelectedCountryKey).value_or("Australia");
    return requiresCustomRate(TaxEngine::currentSystem(country)) &&
           !services()->store().currentBusiness().customTaxRate.has_value();
}

QVariantList TaxSummaryModel::rows() const {
    if (!services()) return {};
    const AccountingStore& store = services()->store();
    // Taken once, so the rows below share one reading of the books.
    const Figures f = figures();
    const auto row = [&](const std::string& title, double amount, bool bold = false) {
        return QVariantMap{{"title", QString::fromStdString(title)},
                           {"amount", QString::fromStdString(store.formatMoney(amount, false))},
                           {"bold", bold}};
    };
    QVariantList rows{row("Business Income", f.income), row("Tax Deductible Expenses", f.deductible),
                      row("Taxable Net Profit", f.taxableProfit, true),
                      row(insightstext::incomeTaxTitle(f.reserveRate), f.incomeTaxReserve)};
    if (f.salesTax > 0) rows << row("Net GST / Sales Tax Payable", f.salesTax);
    return rows;
}

void TaxSummaryModel::saveLedger() {
    saveLedgerAs(QStringLiteral("Save the tax ledger"),
                 QString::fromUtf8(kLedgerName.data(), qsizetype(kLedgerName.size())));
}

void TaxSummaryModel::copyLedger() { copyLedgerText(QStringLiteral("The tax ledger")); }

}  // namespace vorstel

#include "moc_TaxSummaryModel.cpp"
