#include "money/TransactionsPageModel.h"

#include "controls/QtText.h"
#include "kit/LocaleFormat.h"
#include "kit/Text.h"
#include "shell/MoneyText.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace vorstel {

namespace {

constexpr const char* kDash = "\u2014";

std::optional<Uuid> uuidOf(const QString& id) { return Uuid::parse(id.toStdString()); }

QString idText(const Uuid& id) { return QString::fromStdString(id.text()); }

}  // namespace

TransactionsPageModel::TransactionsPageModel(QObject* parent)
    : QObject(parent),
      pageRows_({"uuid", "date", "title", "category", "categoryText", "tags", "receipt", "attention", "notes", "gst",
                 "amount", "income", "checked"}) {}

TransactionsPageModel::TransactionsPageModel(ScreenServices& services, ShellModel* shell, QObject* parent)
    : TransactionsPageModel(parent) {
    setShellObject(shell);
    setServicesObject(&services);
}

void TransactionsPageModel::setServicesObject(QObject* services) {
    auto* typed = qobject_cast<ScreenServices*>(services);
    if (typed == services_) return;
    if (storeConnection_) disconnect(storeConnection_);
    services_ = typed;
    emit servicesChanged();
    if (services_) start();
}

void TransactionsPageModel::setShellObject(QObject* shell) {
    auto* typed = qobject_cast<ShellModel*>(shell);
    if (typed == shell_) return;
    shell_ = typed;
    emit shellChanged();
}

void TransactionsPageModel::start() {
    storeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, &TransactionsPageModel::storeChanged);
    refresh();
    jumpToLatestMonth();
}

void TransactionsPageModel::storeChanged() {
    // Only a change of the entries themselves reworks the lists; the bridge has already delivered
    // the new list when it announces.
    if (services_ && services_->bridge().didChange(StoreProperty::transactions)) refresh();
}

// ---- Filters ----

void TransactionsPageModel::setKind(Kind kind) {
    if (!query_.setFilter(kind)) return;
    emit filtersChanged();
    refresh();
}

void TransactionsPageModel::setKindText(const QString& text) {
    if (!query_.setFilterText(text)) return;
    emit filtersChanged();
    refresh();
}

void TransactionsPageModel::setMonthsAgo(int monthsAgo) {
    monthsAgo = std::max(monthsAgo, 0);
    if (monthsAgo == monthsAgo_) return;
    monthsAgo_ = monthsAgo;
    emit filtersChanged();
    refresh();
}

QVariantList TransactionsPageModel::monthOptions() const {
    QVariantList options;
    for (int n = 0; n < kMenuMonths; ++n) options << n;
    return options;
}

void TransactionsPageModel::setSearch(const QString& search) {
    if (!query_.setSearch(search)) return;
    emit filtersChanged();
    refresh();
}

void TransactionsPageModel::setPage(int page) {
    if (!query_.setPage(page)) return;
    emit pageChanged();
    rebuildPageRows();
    emit checksChanged();  // the select-all box reads the shown page
}

// ---- Lists ----

Date TransactionsPageModel::monthDate() const {
    if (!services_) return Date{};
    return services_->calendar().addingMonths(services_->clock().now(), -monthsAgo_);
}

QString TransactionsPageModel::rangeLabel(int monthsAgo) const {
    if (!services_) return {};
    const Calendar& calendar = services_->calendar();
    const Date first = calendar.startOfMonth(calendar.addingMonths(services_->clock().now(), -monthsAgo));
    const Date last = calendar.addingDays(calendar.addingMonths(first, 1), -1);
    const std::string zone = calendar.timeZoneId();
    const std::string& locale = services_->localeId();
    return QString::fromStdString(formatDate(first, "d MMM", locale, zone) + " \u2013 " +
                                  formatDate(last, "d MMM yyyy", locale, zone));
}

QStringList TransactionsPageModel::monthLabels() const {
    QStringList labels;
    for (int n = 0; n < kMenuMonths; ++n) labels << rangeLabel(n);
    return labels;
}

bool TransactionsPageModel::passes(const Transaction& t) const {
    switch (query_.filter()) {
        case Kind::all: break;
        case Kind::moneyIn:
            if (t.type != TransactionType::income) return false;
            break;
        case Kind::moneyOut:
            if (t.type != TransactionType::expense) return false;
            break;
        case Kind::review:
            if (t.type != TransactionType::expense || t.reviewedAt) return false;
            break;
    }
    // Typed text as it is: a leading space must be in the title too.
    const QString& search = query_.search();
    return search.isEmpty() || text::containsIgnoringCase(t.title, search.toStdString());
}

void TransactionsPageModel::refresh() {
    monthRows_.clear();
    rows_.clear();
    if (services_) {
        const Calendar& calendar = services_->calendar();
        // The month's bounds once, so the walk over every entry on each keystroke compares numbers
        // instead of asking the calendar about each date.
        const Date start = calendar.startOfMonth(monthDate());
        const Date end = calendar.addingMonths(start, 1);
        for (const Transaction& t : services_->store().activeTransactions())
            if (!(t.date < start) && t.date < end) monthRows_.push_back(t);
        std::stable_sort(monthRows_.begin(), monthRows_.end(),
                         [](const Transaction& a, const Transaction& b) { return b.date < a.date; });
        for (const Transaction& t : monthRows_)
            if (passes(t)) rows_.push_back(t);
    }
    rebuildPageRows();
    emit listsChanged();
    emit checksChanged();
}

void TransactionsPageModel::jumpToLatestMonth() {
    if (!services_ || !monthRows_.empty()) return;
    const auto& active = services_->store().activeTransactions();
    if (active.empty()) return;
    Date latest = active.front().date;
    for (const Transaction& t : active) latest = std::max(latest, t.date);

    // Whole months from the start of that day to now: the month count of the calendar difference.
    const Calendar& calendar = services_->calendar();
    const Date from = calendar.startOfDay(latest);
    const Date now = services_->clock().now();
    const Calendar::DateComponents a = calendar.components(from);
    const Calendar::DateComponents b = calendar.components(now);
    int months = (b.year - a.year) * 12 + (b.month - a.month);
    if (months > 0 && now < calendar.addingMonths(from, months)) --months;
    setMonthsAgo(std::max(months, 0));
}

int TransactionsPageModel::pageCount() const { return query_.pageCount(rows_.size()); }

std::vector<Transaction> TransactionsPageModel::pageTransactions() const {
    const auto [begin, end] = query_.shownSpan(rows_.size());
    return {rows_.begin() + std::ptrdiff_t(begin), rows_.begin() + std::ptrdiff_t(end)};
}

QVariantMap TransactionsPageModel::rowMap(const Transaction& t) const {
    const AccountingStore& store = services_->store();
    const std::string& locale = services_->localeId();
    const std::string sign = store.moneySign();
    const bool income = t.type == TransactionType::income;

    QStringList tags;
    if (t.source == TransactionSource::recurringOccurrence) tags << QStringLiteral("monthly");
    if (t.source == TransactionSource::billPayment) tags << QStringLiteral("bill payment");
    const std::optional<std::string> attention = store.attentionNote(t);
    // The notes give way to an attention note.
    const QString notes = !attention && t.notes ? QString::fromStdString(*t.notes) : QString();

    return {
        {"uuid", idText(t.id)},
        {"date", QString::fromStdString(formatDate(t.date, "d MMM", locale, services_->calendar().timeZoneId()))},
        {"title", QString::fromStdString(t.title)},
        {"category", QString::fromStdString(t.category)},
        {"categoryText", t.category.empty() ? QString::fromUtf8(kDash) : QString::fromStdString(t.category)},
        {"tags", tags},
        {"receipt", t.documentAttachmentUrl.has_value()},
        {"attention", attention ? QString::fromStdString(*attention) : QString()},
        {"notes", notes},
        {"gst", t.taxAmount ? moneyText(*t.taxAmount, locale, sign) : QString::fromUtf8(kDash)},
        {"amount", QString(income ? "+" : "-") + moneyText(t.amount, locale, sign)},
        {"income", income},
        {"checked", checked_.contains(t.id)},
    };
}

void TransactionsPageModel::rebuildPageRows() {
    std::vector<QVariantMap> maps;
    if (services_)
        for (const Transaction& t : pageTransactions()) maps.push_back(rowMap(t));
    QString widestAmount;
    QString widestGst;
    for (const QVariantMap& row : maps) {
        const QString amount = row.value(QStringLiteral("amount")).toString();
        const QString gst = row.value(QStringLiteral("gst")).toString();
        if (amount.size() > widestAmount.size()) widestAmount = amount;
        if (gst.size() > widestGst.size()) widestGst = gst;
    }
    pageRows_.setRows(std::move(maps));
    if (widestAmount != widestAmount_ || widestGst != widestGst_) {
        widestAmount_ = widestAmount;
        widestGst_ = widestGst;
        emit pageRowsChanged();
    }
}

TransactionsPageModel::TableColumns TransactionsPageModel::tableColumns(double rowWidth, double amountText,
                                                                        double gstText) {
    TableColumns columns;
    columns.amount = std::max(kAmountColumn, amountText + kFigureMargin);
    const double gst = std::max(kGstColumn, gstText + kFigureMargin);
    // What the description, category and GST cells share.
    const double shared =
        std::max(0.0, rowWidth - kRowPadding - kCheckColumn - kDateColumn - columns.amount - kActionsColumn);
    if (shared - gst - kCategoryColumn >= kDescriptionMinimum) {
        columns.category = kCategoryColumn;
        columns.gst = gst;
    } else if (shared - gst - kNarrowCategoryColumn >= kDescriptionMinimum) {
        columns.category = shared - gst - kDescriptionMinimum;
        columns.gst = gst;
    } else if (shared - kNarrowCategoryColumn >= kDescriptionMinimum) {
        columns.category = std::min(kCategoryColumn, shared - kDescriptionMinimum);
    }
    columns.description = shared - columns.category - columns.gst;
    return columns;
}

QVariantMap TransactionsPageModel::columns(double rowWidth, double amountText, double gstText) const {
    const TableColumns c = tableColumns(rowWidth, amountText, gstText);
    return {{"description", c.description}, {"category", c.category}, {"gst", c.gst}, {"amount", c.amount}};
}

// ---- Checks ----

bool TransactionsPageModel::isChecked(const QString& id) const { return checked_.contains(id); }

void TransactionsPageModel::setChecked(const QString& id, bool checked) {
    if (!checked_.set(id, checked)) return;
    rebuildPageRows();
    emit checksChanged();
}

bool TransactionsPageModel::allOnPageChecked() const { return checked_.allTicked(pageTransactions()); }

void TransactionsPageModel::setAllOnPageChecked(bool checked) {
    checked_.setAll(pageTransactions(), checked);
    rebuildPageRows();
    emit checksChanged();
}

QString TransactionsPageModel::caption() const {
    if (checked_.empty()) return ListQuery<Kind>::resultsText(rows_.size());
    return QString::number(checkedCount()) + QStringLiteral(" selected");
}

// ---- Actions ----

void TransactionsPageModel::duplicate(const QString& id) {
    const auto uuid = uuidOf(id);
    if (!services_ || !uuid) return;
    AccountingStore& store = services_->store();
    std::optional<Transaction> copy;
    {
        // The view is let go before the addition, which would otherwise change a copy of the list.
        const auto active = store.activeTransactions();
        const auto found =
            std::find_if(active.begin(), active.end(), [&](const Transaction& t) { return t.id == *uuid; });
        if (found == active.end()) return;
        copy = *found;
    }
    copy->id = Uuid::random();
    copy->journalEntryId.reset();
    copy->documentAttachmentUrl.reset();
    copy->date = services_->clock().now();
    // A refusal (locked period, amount not above 0) leaves the lists as they are.
    (void)store.addTransaction(*copy);
}

void TransactionsPageModel::voidEntry(const QString& id) {
    const auto uuid = uuidOf(id);
    if (!services_ || !uuid) return;
    // A refusal (a locked period, an entry voided already) keeps the row; the store says nothing.
    (void)services_->store().deleteTransaction(*uuid);
    if (shell_ && shell_->selectedTx() == id) shell_->setSelectedTx(QString());
}

void TransactionsPageModel::markReviewed() {
    if (!services_) return;
    const std::set<Uuid> ticked = checked_.take();
    const std::vector<Uuid> ids(ticked.begin(), ticked.end());
    (void)services_->store().setReviewed(true, ids);
    rebuildPageRows();
    emit checksChanged();
}

void TransactionsPageModel::voidChecked() {
    if (!services_) return;
    AccountingStore& store = services_->store();
    std::unordered_set<Uuid> active;
    for (const Transaction& t : store.activeTransactions()) active.insert(t.id);
    const std::set<Uuid> ids = checked_.take();
    for (const Uuid& id : ids)
        if (active.count(id) > 0) (void)store.deleteTransaction(id);
    rebuildPageRows();
    emit checksChanged();
}

void TransactionsPageModel::openEntry(const QString& id) {
    if (!shell_) return;
    shell_->setSelectedTx(id);
    shell_->setAddingTx(false);
}

void TransactionsPageModel::newEntry() {
    if (!shell_) return;
    shell_->setSelectedTx(QString());
    shell_->setAddingTx(true);
}

QString TransactionsPageModel::categoriesHelp() const { return QStringLiteral("Categories are not available yet"); }
QString TransactionsPageModel::exportHelp() const { return QStringLiteral("Export CSV is not available yet"); }

}  // namespace vorstel
