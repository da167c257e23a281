/*
 * Turns the figures of one financial statement into display rows for QML. The setters and the
 * store's change notices all end in refresh(), which asks QuickStatements for the chosen
 * statement, has one of the static line builders word it, and formats the amounts into `lines_`.
 * The builders depend only on the statement and the wording flag, so they can be called without a
 * store. They keep amounts as numbers; money text is made only in refresh(), where the locale and
 * the book's sign are known.
 */
#include "statements/FinancialStatementsModel.h"

#include "controls/QtText.h"
// The statements' category table names a variable `slots`, which Qt keeps as a keyword macro.
#pragma push_macro("slots")
#undef slots
#include "figures/FinancialStatements.h"
#include "figures/QuickStatements.h"
#pragma pop_macro("slots")
#include "insights/InsightsText.h"
#include "kit/NumberText.h"
#include "shell/MoneyText.h"

#include <QVariantMap>

namespace vorstel {

namespace {

using Line = FinancialStatementsModel::Line;

// Base of the other line helpers. An absent amount differs from zero: refresh() writes empty text
// for the first and formatted money for the second.
Line made(const char* kind, QString label = {}, std::optional<double> amount = std::nullopt) {
    Line line;
    line.kind = QString::fromLatin1(kind);
    line.label = std::move(label);
    line.amount = amount;
    return line;
}

Line caption(const char* text, bool spaced = false) {
    Line line = made("caption", QString::fromUtf8(text));
    line.spaced = spaced;
    return line;
}

Line divider() { return made("divider"); }

// The amount is shown with the sign it arrives with, so callers negate money going out.
Line row(QString label, double amount, bool bold = false, QString subtitle = {}) {
    Line line = made("row", std::move(label), amount);
    line.subtitle = std::move(subtitle);
    line.bold = bold;
    return line;
}

// Lets the results of worded() and plain literals be passed directly, read as UTF-8 and without a
// subtitle.
Line row(const char* label, double amount, bool bold = false) { return row(QString::fromUtf8(label), amount, bold); }

// Plain wording comes first in the arguments, although a true flag picks the second.
const char* worded(bool accounting, const char* plain, const char* formal) { return accounting ? formal : plain; }

}  // namespace

FinancialStatementsModel::FinancialStatementsModel(QObject* parent) : QObject(parent) {}

FinancialStatementsModel::FinancialStatementsModel(ScreenServices& services, QObject* parent)
    : FinancialStatementsModel(parent) {
    // Nothing can be connected to the signals yet, but the call also starts the watch and fills
    // the first rows.
    setServices(&services);
}

void FinancialStatementsModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // Without this, changes in the previous services' store would go on refreshing this model.
    // Disconnecting the empty handle of the first call does nothing.
    QObject::disconnect(watch_);
    services_ = services;
    // These are the properties the card is redrawn for; a statement that comes to depend on
    // another one needs it added here. With `this` as context, the connection also ends when the
    // model is destroyed.
    if (services_)
        watch_ = services_->bridge().onChange(
            this,
            {StoreProperty::transactions, StoreProperty::invoices, StoreProperty::bills, StoreProperty::stockItems,
             StoreProperty::recurringItems, StoreProperty::journalEntries, StoreProperty::currentBusiness,
             StoreProperty::extras},
            [this] { refresh(); });
    emit servicesChanged();
    // Needed for null services too, as it then empties the card.
    refresh();
}

void FinancialStatementsModel::setStatement(int statement) {
    if (statement_ == statement) return;
    statement_ = statement;
    // Also the notifier of `periodShown`, which is derived from the statement.
    emit choiceChanged();
    refresh();
}

// The raw value is both the text QML shows and the text setPeriod() parses, so what this returns
// can be written back unchanged.
QString FinancialStatementsModel::period() const { return QString::fromUtf8(rawValue(period_).data()); }

void FinancialStatementsModel::setPeriod(const QString& period) {
    const auto scope = enumFromRaw<AccountingTimeScope>(period.toStdString());
    // Text that names no period is ignored: the current one stays and no signal is sent.
    if (!scope || *scope == period_) return;
    period_ = *scope;
    emit choiceChanged();
    refresh();
}

void FinancialStatementsModel::setAccountingMode(bool on) {
    if (accountingMode_ == on) return;
    accountingMode_ = on;
    // Only wording and the margin's decimals change with the mode; the amounts stay the same.
    emit choiceChanged();
    refresh();
}

// A name's position is the number setStatement() expects, so the order must match the branches in
// refresh().
QStringList FinancialStatementsModel::statements() const {
    return {QStringLiteral("P&L"), QStringLiteral("Balance Sheet"), QStringLiteral("Cash Flow")};
}

QStringList FinancialStatementsModel::periods() const {
    QStringList names;
    for (const auto& scope : allCases<AccountingTimeScope>()) names << QString::fromUtf8(scope.raw.data());
    return names;
}

// The margin is out of a hundred, not a fraction. A loss keeps its minus: -12.5 gives "Gross
// Profit (Margin: -12.5%)" in the accountant's wording.
QString FinancialStatementsModel::grossProfitLabel(double marginPercentage, bool accounting) {
    const std::string margin = numbertext::fixed(marginPercentage, accounting ? 1 : 0);
    return (accounting ? QStringLiteral("Gross Profit (Margin: ") : QStringLiteral("Gross Profit (")) +
           QString::fromStdString(margin) + QStringLiteral("%)");
}

QString FinancialStatementsModel::shareOfExpenses(double percentage) {
    return QString::fromStdString(insightstext::shareOfExpenses(percentage));
}

std::vector<Line> FinancialStatementsModel::profitAndLossLines(const ProfitAndLossStatement& s, bool accounting) {
    std::vector<Line> lines;
    lines.push_back(caption(worded(accounting, "WHAT YOU EARNED & SPENT", "STATEMENT OF PROFIT OR LOSS")));
    // Filled in member order (kind, label, subtitle, amount), so reordering the fields of Line
    // would break this. The flags keep their false defaults.
    Line headline{QStringLiteral("headline"),
                  QString::fromUtf8(worded(accounting, "Net Profit", "Net Operating Profit")),
                  {},
                  s.netProfit};
    // Zero counts as no loss: -120 sets the flag, 0 does not. The amount keeps its own sign either
    // way.
    headline.negative = s.netProfit < 0;
    lines.push_back(headline);
    lines.push_back(divider());
    lines.push_back(row(worded(accounting, "Sales Revenue", "4010 Sales & Product Revenue"), s.salesRevenue));
    // Left out at zero, unlike sales revenue, which is shown even when nothing was sold.
    if (s.otherRevenue > 0)
        lines.push_back(row(worded(accounting, "Other Income", "4090 Other Operating Income"), s.otherRevenue));
    lines.push_back(row(worded(accounting, "Total Money In", "Total Revenue"), s.totalRevenue, true));
    lines.push_back(divider());
    // Costs arrive as positive figures and are negated here: a cost of 400 becomes a row of -400.
    lines.push_back(row(worded(accounting, "Product / Ingredient Costs", "5010 Cost of Goods Sold (COGS)"), -s.cogs));
    lines.push_back(row(grossProfitLabel(s.grossMarginPercentage, accounting), s.grossProfit, true));
    lines.push_back(divider());
    lines.push_back(caption(worded(accounting, "RUNNING EXPENSES", "OPERATING EXPENSES (6000s)"), true));
    // Keeps the statement's order of categories; nothing is sorted or merged here.
    for (const auto& expense : s.operatingExpenses)
        lines.push_back(
            row(toQString(expense.category), -expense.amount, false, shareOfExpenses(expense.percentageOfTotal)));
    // The note takes the place of the category rows, and the total below still follows.
    if (s.operatingExpenses.empty())
        lines.push_back(made("note", QStringLiteral("No operating expenses recorded in this period.")));
    lines.push_back(
        row(worded(accounting, "Total Running Expenses", "Total Operating Expenses"), -s.totalOperatingExpenses, true));
    return lines;
}

std::vector<Line> FinancialStatementsModel::balanceSheetLines(const BalanceSheetStatement& s, bool accounting) {
    std::vector<Line> lines;
    Line title = caption(worded(accounting, "WHAT YOUR BUSINESS OWNS & OWES", "STATEMENT OF FINANCIAL POSITION"));
    // Starts as a caption for its text, then changes kind so that the badge can go with it.
    title.kind = QStringLiteral("title");
    title.badge = s.isBalanced;
    lines.push_back(title);
    lines.push_back(caption(worded(accounting, "WHAT YOU OWN (ASSETS)", "ASSETS (1000s)")));
    lines.push_back(row(worded(accounting, "Cash & Bank Available", "1010 Cash & Operating Accounts"), s.cashAndBank));
    lines.push_back(
        row(worded(accounting, "Owed to You (Invoices)", "1020 Accounts Receivable"), s.accountsReceivable));
    if (s.inventoryAsset > 0)
        lines.push_back(
            row(worded(accounting, "Stock Inventory Value", "1040 Physical Stock on Hand"), s.inventoryAsset));
    if (s.taxReceivable > 0)
        lines.push_back(row(worded(accounting, "GST/VAT Tax Credits", "1030 Tax Credits Receivable"), s.taxReceivable));
    // Taken from the statement, not added up from the rows, so leaving out a stock or tax credit
    // row does not alter it.
    lines.push_back(row("Total Assets", s.totalAssets, true));
    lines.push_back(divider());
    lines.push_back(caption(worded(accounting, "WHAT YOU OWE (LIABILITIES)", "LIABILITIES (2000s)")));
    lines.push_back(
        row(worded(accounting, "Upcoming Bills & Suppliers", "2010 Accounts Payable & Bills"), s.accountsPayable));
    // Shown even at zero, while the tax credits above appear only when there are some.
    lines.push_back(row(worded(accounting, "Tax Set-Aside Reserve", "2020 Sales Tax Payable"), s.taxPayable));
    lines.push_back(row("Total Liabilities", s.totalLiabilities, true));
    lines.push_back(divider());
    lines.push_back(caption(worded(accounting, "BUSINESS VALUE (NET EQUITY)", "EQUITY (3000s)")));
    lines.push_back(
        row(worded(accounting, "Retained Business Profits", "3020 Accumulated Retained Earnings"), s.retainedEarnings));
    lines.push_back(row("Total Equity", s.totalEquity, true));
    lines.push_back(divider());
    // Set apart from the equity section so that it can be compared with Total Assets; the badge on
    // the title reports the statement's own verdict.
    lines.push_back(row(worded(accounting, "Total Balance Verification", "Total Liabilities & Equity"),
                        s.totalLiabilitiesAndEquity, true));
    return lines;
}

// The mode changes only the caption here; the row labels are the same in both wordings.
std::vector<Line> FinancialStatementsModel::cashFlowLines(const CashFlowStatement& s, bool accounting) {
    std::vector<Line> lines;
    lines.push_back(caption(worded(accounting, "CASH MOVEMENTS", "STATEMENT OF CASH FLOWS")));
    lines.push_back(row("Cash Collected from Customers", s.cashFromOperations));
    // Payments arrive as positive figures: 300 paid for stock becomes -300, and no row appears
    // when nothing was paid.
    if (s.cashPaidForInventory > 0) lines.push_back(row("Cash Paid for Stock / Goods", -s.cashPaidForInventory));
    lines.push_back(row("Cash Paid for Operating Expenses", -s.cashPaidForExpenses));
    lines.push_back(divider());
    // Not negated, since the net change carries its own sign.
    lines.push_back(row("Net Cash Flow", s.netCashChange, true));
    return lines;
}

void FinancialStatementsModel::refresh() {
    // `services_` is a QPointer, so services that have been destroyed read as null here too.
    if (!services_) return lines_.setRows({});
    const AccountingStore& store = services_->store();
    const QuickStatements quick(store);
    std::vector<Line> card;
    // The period goes to profit and loss and to cash flow; the balance sheet is generated without
    // one.
    if (statement_ == 0) card = profitAndLossLines(quick.generateProfitAndLoss(period_), accountingMode_);
    else if (statement_ == 1) card = balanceSheetLines(quick.generateBalanceSheet(), accountingMode_);
    else card = cashFlowLines(quick.generateCashFlow(period_), accountingMode_);

    const std::string sign = store.moneySign();
    std::vector<QVariantMap> rows;
    rows.reserve(card.size());
    for (std::size_t i = 0; i < card.size(); ++i) {
        const Line& line = card[i];
        // The key is the statement and the line's position, so statements never share keys. A
        // position can shift within one: the total revenue row is "0:4" without other income and
        // "0:5" with it.
        rows.push_back({{QStringLiteral("key"), QStringLiteral("%1:%2").arg(statement_).arg(i)},
                        {QStringLiteral("kind"), line.kind},
                        {QStringLiteral("label"), line.label},
                        {QStringLiteral("subtitle"), line.subtitle},
                        {QStringLiteral("amount"),
                         line.amount ? briefMoneyText(*line.amount, services_->localeId(), sign) : QString()},
                        {QStringLiteral("bold"), line.bold},
                        {QStringLiteral("negative"), line.negative},
                        {QStringLiteral("badge"), line.badge},
                        {QStringLiteral("spaced"), line.spaced}});
    }
    // The whole card is handed over at once, in the order the builder made it.
    lines_.setRows(std::move(rows));
}

}  // namespace vorstel

#include "moc_FinancialStatementsModel.cpp"
