#include "shell/OverviewModel.h"

#include "controls/QtText.h"
#include "design/SmartIconResolver.h"
#include "engines/TaxEngine.h"
#include "figures/BookFigures.h"
#include "figures/MonthFigures.h"
#include "figures/PeriodFigures.h"
#include "figures/TaxOfficeShare.h"
#include "kit/LocaleFormat.h"
#include "kit/Money.h"
#include "language/ForYouInsight.h"
#include "model/AccountingTimeScope.h"
#include "shell/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vorstel {

namespace {

AccountingTimeScope scopeNamed(const QString& name) {
    if (name == QLatin1String("Week")) return AccountingTimeScope::week;
    if (name == QLatin1String("Year")) return AccountingTimeScope::year;
    return AccountingTimeScope::month;
}

QString iconName(const Transaction& t) {
    const std::string_view name =
        SmartIconResolver::resolveIconName(t.title, t.category, t.type == TransactionType::income);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Profits arrive rounded to cents, so "no profit" is anything under half a cent.
bool isZero(double amount) { return std::fabs(amount) < 0.005; }

QVariantMap card(const QString& title, const char* icon, const QString& value) {
    return {{"title", title}, {"icon", QString::fromUtf8(icon)}, {"value", value}};
}

}  // namespace

OverviewModel::OverviewModel(StoreBridge& bridge, const LearningMemoryEngine& learning, std::string localeId,
                             QObject* parent)
    : QObject(parent),
      bridge_(bridge),
      learning_(learning),
      localeId_(std::move(localeId)),
      cards_({"title", "icon", "value"}),
      months_({"label", "profit", "amount", "share"}),
      recent_({"date", "title", "category", "icon", "income", "amount"}) {
    connect(&bridge_, &StoreBridge::changed, this, &OverviewModel::refresh);
    refresh();
}

QStringList OverviewModel::scopes() const { return {"Week", "Month", "Year"}; }

void OverviewModel::setScope(const QString& scope) {
    if (scope == scope_ || !scopes().contains(scope)) return;
    scope_ = scope;
    emit scopeChanged();
    refreshPeriodFigures();
    emit figuresChanged();
}

// The profit and loss statement's net profit for the period: money received and paid, less the
// GST/VAT that belongs to the tax office, the basis the tax reserve is taken on.
QString OverviewModel::netProfitCaption() const {
    const AccountingStore& store = bridge_.store();
    const QString basis = QStringLiteral("Net profit · ") + scope_ + QStringLiteral(" · received and paid");
    const TaxOfficeShare share = TaxOfficeShare::of(store);
    if (!share.onSales) return basis;
    const std::string_view tax = taxWord(TaxEngine::currentSystem(store.currentBusiness().country));
    return basis + QStringLiteral(", excl. ") + QString::fromUtf8(tax.data(), qsizetype(tax.size()));
}

void OverviewModel::refreshPeriodFigures() {
    const AccountingStore& store = bridge_.store();
    const AccountingTimeScope scope = scopeNamed(scope_);
    const std::string sign = store.moneySign();
    netProfit_ = moneyText(PeriodFigures(store).netProfitFor(scope), localeId_, sign);
    // The period figures are money as it moved, tax included; the reports' revenue is what was
    // invoiced before tax. Each card says its basis, and the reserve the period it covers.
    const std::string_view tax = taxWord(TaxEngine::currentSystem(store.currentBusiness().country));
    const QString included = QStringLiteral(", incl. ") + QString::fromUtf8(tax.data(), qsizetype(tax.size()));
    cards_.setRows({
        card(QStringLiteral("Cash in bank"), "banknote",
             moneyText(BookFigures(store).currentBusinessCashPosition().cash, localeId_, sign)),
        card(QStringLiteral("Owed to you"), "tray.and.arrow.down",
             moneyText(PeriodFigures(store).totalMoneyOwed(), localeId_, sign)),
        card(QStringLiteral("Revenue received") + included, "arrow.up.right",
             moneyText(PeriodFigures(store).incomeFor(scope), localeId_, sign)),
        card(QStringLiteral("Expenses paid") + included, "arrow.down.right",
             moneyText(PeriodFigures(store).expensesFor(scope), localeId_, sign)),
        card(QStringLiteral("Tax reserve, all time"), "percent",
             moneyText(BookFigures(store).taxReserved(), localeId_, sign)),
        // What safe to spend takes off for bills: posted bills still owed and recurring costs due
        // in the next 30 days, overdue ones included.
        card(QStringLiteral("Bills due, next 30 days"), "calendar",
             moneyText(BookFigures(store).upcomingBills(), localeId_, sign)),
    });
}

void OverviewModel::refresh() {
    const AccountingStore& store = bridge_.store();
    businessName_ = QString::fromStdString(store.currentBusiness().name);
    refreshPeriodFigures();
    const std::string sign = store.moneySign();

    const MonthFigures monthFigures(store);
    // The months' net profit as the headline's: the chart and the figure above it never disagree.
    const std::vector<double> profits = monthFigures.monthNetProfits(kMonthsShown);
    double largest = 0;
    for (double profit : profits) largest = std::max(largest, std::fabs(profit));
    const std::string zone = store.calendar().timeZoneId();
    std::vector<QVariantMap> months;
    chartUpShare_ = chartDownShare_ = 0;
    for (int i = kMonthsShown - 1; i >= 0; --i) {
        const double profit = profits[std::size_t(i)];
        const double share = largest > 0 ? profit / largest : 0.0;
        chartUpShare_ = std::max(chartUpShare_, share);
        chartDownShare_ = std::max(chartDownShare_, -share);
        months.push_back(
            {{"label", QString::fromStdString(formatDate(monthFigures.monthLabel(i), "MMM", localeId_, zone))},
             {"profit", profit},
             {"amount", isZero(profit) ? QString() : moneyText(profit, localeId_, sign)},
             {"share", share}});
    }
    months_.setRows(std::move(months));

    // The newest eight by date, equal dates keeping the store's order, from the records by date.
    std::vector<QVariantMap> recent;
    for (const Transaction* newest : PeriodFigures(store).newestTransactions(std::size_t(kRecentShown))) {
        const Transaction& t = *newest;
        const bool income = t.type == TransactionType::income;
        recent.push_back({{"date", QString::fromStdString(formatDate(t.date, "d MMM", localeId_, zone))},
                          {"title", toQString(t.title)},
                          {"category", toQString(t.category)},
                          {"icon", iconName(t)},
                          {"income", income},
                          {"amount", QString(income ? "+" : "-") + moneyText(t.amount, localeId_, sign)}});
    }
    recent_.setRows(std::move(recent));
    refreshForYou();
    emit figuresChanged();
}

void OverviewModel::refreshForYou() {
    // Where each kind of card leads: the coming-up list, the recurring items and the appointments
    // are pages of the compact view's workspace; the activity is the Transactions section.
    struct Target {
        QString section;
        QString page;
    };
    static const std::map<std::string, Target, std::less<>> targetOfKind{
        {"Upcoming Out", {{}, QStringLiteral("coming_up")}},
        {"Expected In", {{}, QStringLiteral("coming_up")}},
        {"Recurring Suggestion", {{}, QStringLiteral("recurring")}},
        {"Appointments", {{}, QStringLiteral("appointments")}},
        {"Amount Changed", {QStringLiteral("Transactions"), {}}},
        {"Spending Change", {QStringLiteral("Transactions"), {}}},
    };
    const std::vector<ForYouInsight> cards = generateForYouInsights(bridge_.store(), learning_);
    forYouHeadline_ = forYouExplanation_ = forYouAction_ = forYouSection_ = forYouPage_ = QString();
    if (cards.empty()) return;
    const ForYouInsight& card = cards.front();
    forYouHeadline_ = QString::fromStdString(card.headline);
    forYouExplanation_ = QString::fromStdString(card.explanation);
    if (auto target = targetOfKind.find(card.category); target != targetOfKind.end() && card.actionLabel) {
        forYouAction_ = QString::fromStdString(*card.actionLabel);
        forYouSection_ = target->second.section;
        forYouPage_ = target->second.page;
    }
}

}  // namespace vorstel

#include "moc_OverviewModel.cpp"
