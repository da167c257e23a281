/*
 * Turns the store's month figures into the texts and columns shown for one chosen month. The
 * getters keep no figures: each works its value out from the store when it is read, so a single
 * figuresChanged, raised when the books, the services or the chosen month change, refreshes the
 * whole page. Months count backwards from 0, and selected_ decides which of them the money texts
 * and the change describe. Without services the amounts read as zero, and the month name and
 * columns are empty.
 */
#include "compact/HomeSummaryModel.h"

#include "compact/CompactMoneyText.h"
#include "figures/MonthFigures.h"
#include "kit/LocaleFormat.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vorstel {

void HomeSummaryModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // The old connection has to go first, or a replaced services object would go on refreshing
    // this model. Disconnecting a connection that was never made does nothing.
    disconnect(watch_);
    services_ = services;
    if (services_)
        watch_ = connect(&services_->bridge(), &StoreBridge::changed, this, &HomeSummaryModel::figuresChanged);
    emit servicesChanged();
    emit figuresChanged();
}

void HomeSummaryModel::select(int monthsAgo) {
    if (monthsAgo < 0 || monthsAgo >= kMonths || monthsAgo == selected_) return;
    selected_ = monthsAgo;
    emit figuresChanged();
}

QString HomeSummaryModel::greetingFor(int hour, const std::optional<std::string>& name) {
    const char* part = hour <= 11 ? "morning" : hour <= 16 ? "afternoon" : "evening";
    std::string first;
    if (name) {
        std::istringstream words(*name);
        // Only spaces part the words: a name is split as it was typed.
        std::string piece;
        // Leading or doubled spaces give empty pieces, which are skipped: "  Ana Lee" yields two
        // empty pieces, then "Ana". A name of spaces alone leaves first empty and gets the
        // greeting without a name.
        while (std::getline(words, piece, ' '))
            if (!piece.empty()) {
                first = piece;
                break;
            }
    }
    if (first.empty()) return QStringLiteral("Good %1.").arg(QLatin1String(part));
    // Both values go in by one call, so a "%1" inside a name stays as typed instead of being
    // filled in.
    return QStringLiteral("Good %1, %2.").arg(QLatin1String(part), QString::fromStdString(first));
}

QString HomeSummaryModel::greeting() const {
    if (!services_) return greetingFor(0, std::nullopt);
    const int hour = services_->calendar().components(services_->clock().now()).hour;
    const AuthService* auth = services_->auth();
    std::optional<std::string> name;
    if (auth && auth->currentUser()) name = auth->currentUser()->name;
    return greetingFor(hour, name);
}

bool HomeSummaryModel::showsTax() const {
    return services_ && services_->store().currentBusiness().usageMode == AppUsageMode::business;
}

QString HomeSummaryModel::subtitle() const {
    return showsTax() ? QStringLiteral("Your business at a glance.") : QStringLiteral("Your money at a glance.");
}

QString HomeSummaryModel::money(double amount) const {
    if (!services_) return compactMoneyText(amount, "en_AU", "$");
    return compactMoneyText(amount, services_->localeId(), services_->store().moneySign());
}

QString HomeSummaryModel::keptText() const {
    return money(services_ ? MonthFigures(services_->store()).monthProfit(selected_) : 0);
}

std::optional<double> HomeSummaryModel::change() const {
    if (!services_) return std::nullopt;
    const MonthFigures figures(services_->store());
    const double previous = figures.monthProfit(selected_ + 1);
    if (previous == 0) return std::nullopt;
    // Dividing by the absolute value keeps the sign on the side of the movement: from -200 to -100
    // gives 100 / 200 = +0.5, a rise, where dividing by -200 would show a fall.
    return (figures.monthProfit(selected_) - previous) / std::fabs(previous);
}

QString HomeSummaryModel::changeText() const {
    const std::optional<double> fraction = change();
    if (!fraction) return {};
    const long long percent = std::llround(std::fabs(*fraction) * 100);
    return QStringLiteral("%1 %2%")
        .arg(*fraction >= 0 ? QStringLiteral("\u2191") : QStringLiteral("\u2193"))
        .arg(percent);
}

QString HomeSummaryModel::monthText() const {
    if (!services_) return {};
    const Date month = MonthFigures(services_->store()).monthLabel(selected_);
    return QString::fromStdString(
        formatDateSkeleton(month, "MMMy", services_->localeId(), services_->calendar().timeZoneId()));
}

QVariantList HomeSummaryModel::months() const {
    QVariantList list;
    if (!services_) return list;
    const MonthFigures figures(services_->store());
    const std::vector<double> profits = figures.monthProfits(kMonths);  // newest first
    // Starting at 1 keeps the division below defined when all the months are 0; each column then
    // gets kLowest.
    double scale = 1;
    for (double profit : profits) scale = std::max(scale, std::fabs(profit));
    const std::string zone = services_->calendar().timeZoneId();
    for (int monthsAgo = kMonths - 1; monthsAgo >= 0; --monthsAgo) {
        const double profit = profits[std::size_t(monthsAgo)];
        const Date month = figures.monthLabel(monthsAgo);
        const QString fullName = QString::fromStdString(formatDate(month, "LLLL", services_->localeId(), zone));
        // A loss is as tall as an equal profit. With a scale of 1200, a month of 300 gives 300 ×
        // 72 / 1200 = 18, and one of 50 gives 3, which is raised to 8.
        list << QVariantMap{
            {QStringLiteral("monthsAgo"), monthsAgo},
            {QStringLiteral("label"), QString::fromStdString(formatDate(month, "LLL", services_->localeId(), zone))},
            {QStringLiteral("accessibleName"), fullName + QStringLiteral(", kept ") + money(profit)},
            {QStringLiteral("barHeight"), std::max(std::fabs(profit) * kTallest / scale, kLowest)},
            {QStringLiteral("selected"), monthsAgo == selected_}};
    }
    return list;
}

QString HomeSummaryModel::incomeText() const {
    return money(services_ ? MonthFigures(services_->store()).monthIncome(selected_) : 0);
}

QString HomeSummaryModel::expensesText() const {
    return money(services_ ? MonthFigures(services_->store()).monthExpenses(selected_) : 0);
}

QString HomeSummaryModel::taxText() const {
    return money(services_ ? MonthFigures(services_->store()).monthTaxSetAside(selected_) : 0);
}

}  // namespace vorstel

#include "moc_HomeSummaryModel.cpp"
