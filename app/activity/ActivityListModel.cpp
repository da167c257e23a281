/*
 * Turns the books' entries into day-grouped rows and a summary line. The search, filter and scope
 * setters, reset() and the store's change notices all end in refresh(), which rebuilds everything
 * from baseList(): filter and search, sort by date, mark the day borders, then format. Nothing is
 * updated in place, so shown_, the rows and summary_ agree once refresh() has returned. Without
 * services it leaves all three empty.
 */
#include "activity/ActivityListModel.h"

#include "activity/ActivityText.h"
#include "activity/TransactionIcon.h"
#include "controls/QtText.h"
#include "figures/PeriodFigures.h"
#include "kit/EnumRaw.h"
#include "kit/LocaleFormat.h"
#include "kit/MoneyText.h"
#include "kit/Text.h"

#include <QVariantMap>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace vorstel {
namespace {

// No grouping is written, so 1234.5 becomes "1234.50": a search for "234.5" finds it by amount,
// one for "1,234" does not.
std::string twoDecimals(double amount) {
    char written[64];
    std::snprintf(written, sizeof written, "%.2f", amount);
    return written;
}

// Expects a query already trimmed and lower-cased, as refresh() prepares it; only the entry's
// texts are lowered here, so a capital in the query would never match. The amount is compared
// without its direction or money sign.
bool matches(const Transaction& t, const std::string& query) {
    if (query.empty()) return true;
    const auto holds = [&](std::string_view text) { return text::lowercased(text).find(query) != std::string::npos; };
    return holds(t.title) || holds(t.category) || (t.notes && holds(*t.notes)) ||
           twoDecimals(t.amount).find(query) != std::string::npos;
}

}  // namespace

ActivityListModel::ActivityListModel(QObject* parent)
    : QObject(parent),
      rows_(new RowListModel(
          {"key", "group", "groupKey", "first", "last", "icon", "title", "detail", "receipt", "amount", "previous"},
          this)) {}

ActivityListModel::ActivityListModel(ScreenServices& services, QObject* parent) : ActivityListModel(parent) {
    setServices(&services);
}

void ActivityListModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    // The old connection must go before services_ is watched anew, or the former books would keep
    // triggering refreshes. Disconnecting the empty handle of the first call does nothing.
    QObject::disconnect(watch_);
    if (services_) {
        watch_ = services_->bridge().onChange(this, {StoreProperty::transactions, StoreProperty::currentBusiness},
                                              [this] { refresh(); });
    }
    emit servicesChanged();
    refresh();
}

void ActivityListModel::setSearchText(const QString& text) {
    if (searchText_ == text) return;
    searchText_ = text;
    refresh();
}

QString ActivityListModel::filter() const {
    if (!filter_) return QStringLiteral("all");
    return *filter_ == TransactionType::income ? QStringLiteral("income") : QStringLiteral("expense");
}

void ActivityListModel::setFilter(const QString& filter) {
    // Stays empty for "all" and for any other text, which therefore means no type filter.
    std::optional<TransactionType> chosen;
    if (filter == QLatin1String("income")) chosen = TransactionType::income;
    else if (filter == QLatin1String("expense")) chosen = TransactionType::expense;
    if (chosen == filter_) return;
    filter_ = chosen;
    refresh();
}

QString ActivityListModel::scope() const {
    return scope_ ? QString::fromUtf8(rawValue(*scope_)) : QStringLiteral("All Time");
}

void ActivityListModel::setScope(const QString& scope) {
    // A name that gives no scope leaves this empty, and an empty scope_ stands for "All Time".
    const std::optional<AccountingTimeScope> chosen = enumFromRaw<AccountingTimeScope>(scope.toStdString());
    if (chosen == scope_) return;
    scope_ = chosen;
    refresh();
}

bool ActivityListModel::searching() const { return !text::trimmedSpaces(searchText_.toStdString()).empty(); }

QString ActivityListModel::emptyTitle() const {
    if (searching()) return QStringLiteral("Nothing matches \u2018") + searchText_ + QStringLiteral("\u2019.");
    return QStringLiteral("No transactions yet.");
}

void ActivityListModel::reset() {
    // The fields are cleared directly instead of through their setters, so the list is rebuilt
    // once and not up to three times.
    searchText_.clear();
    filter_.reset();
    scope_.reset();
    refresh();
}

// Needs non-null services; refresh() checks that before calling. The result is the caller's own
// copy.
std::vector<Transaction> ActivityListModel::baseList() const {
    const AccountingStore& store = services_->store();
    if (!scope_) {
        const auto active = store.activeTransactions();
        return std::vector<Transaction>(active.begin(), active.end());
    }
    return PeriodFigures(store).transactionsFor(*scope_);
}

void ActivityListModel::refresh() {
    shown_.clear();
    summary_.clear();
    std::vector<QVariantMap> rows;
    if (services_) {
        const AccountingStore& store = services_->store();
        const Calendar& calendar = services_->calendar();
        const std::string& locale = services_->localeId();
        const std::string zone = calendar.timeZoneId();
        const std::string query = text::lowercased(text::trimmed(searchText_.toStdString()));
        // Entries can be moved out because baseList() returned a fresh vector, which lives until
        // the loop ends.
        for (Transaction& t : baseList())
            if ((!filter_ || *filter_ == t.type) && matches(t, query)) shown_.push_back(std::move(t));
        // The day borders below compare neighbours only, so entries of one day must stand
        // together; sorting by date ensures that.
        std::stable_sort(shown_.begin(), shown_.end(),
                         [](const Transaction& a, const Transaction& b) { return a.date > b.date; });

        const std::string sign = store.moneySign();
        // Taken once per refresh, so all rows are judged against the same day.
        const Date today = calendar.startOfDay(services_->clock().now());
        const Date yesterday = calendar.startOfDay(calendar.addingDays(today, -1));
        for (std::size_t i = 0; i < shown_.size(); ++i) {
            const Transaction& t = shown_[i];
            const Date day = calendar.startOfDay(t.date);
            // For entries on the 5th, 5th and 4th, `first` comes out true, false, true and `last`
            // false, true, true. A day with a single entry has both set.
            const bool first = i == 0 || calendar.startOfDay(shown_[i - 1].date) != day;
            const bool last = i + 1 == shown_.size() || calendar.startOfDay(shown_[i + 1].date) != day;
            const std::string group = day == today       ? std::string("TODAY")
                                      : day == yesterday ? std::string("YESTERDAY")
                                                         : text::uppercased(formatDate(day, "MMM d", locale, zone));
            QString detail = toQString(t.category);
            if (t.source != TransactionSource::manual)
                detail += QStringLiteral(" \u00B7 ") + activitytext::sourceLabel(t.source);
            rows.push_back(QVariantMap{
                {"key", QString::fromStdString(t.id.text())},
                {"group", QString::fromStdString(group)},
                {"groupKey", QString::fromStdString(group + "_" + std::to_string(std::int64_t(day.unixSeconds())))},
                {"first", first},
                {"last", last},
                {"icon", QString::fromStdString(transactionIconName(t.title, t.category, t.type))},
                {"title", toQString(t.title)},
                {"detail", detail},
                {"receipt", t.documentAttachmentUrl.has_value()},
                {"amount", activitytext::rowAmount(t.amount, t.type, locale, sign)},
                {"previous", activitytext::isEdited(t)
                                 ? activitytext::rowAmount(*t.previousAmount(), t.type, locale, sign)
                                 : QString()},
            });
        }
        // The figures are computed from the store and not from shown_, which is why the search and
        // the type filter leave them unchanged.
        const PeriodFigures figures(store);
        const AccountingTimeScope window = scope_.value_or(AccountingTimeScope::month);
        summary_ =
            QStringLiteral("Money in ") +
            QString::fromStdString(moneytext::grouped(figures.incomeFor(window), locale, store.moneySign(), 0)) +
            QStringLiteral(" \u00B7 Money out ") +
            QString::fromStdString(moneytext::grouped(figures.expensesFor(window), locale, store.moneySign(), 0));
    }
    // The rows must be in place before the signal, because `empty` reads their count when
    // listChanged arrives.
    rows_->setRows(std::move(rows));
    emit listChanged();
}

}  // namespace vorstel

#include "moc_ActivityListModel.cpp"
