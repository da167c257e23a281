/*
 * Keeps the fixed table of workspace pages and the stack of those opened, which holds keys and not
 * rows. The getters for the top page look its key up in the table and fall back to an empty value
 * when the stack is empty. open() admits a key only when the table has it, so the keys on the
 * stack resolve later. Each change of the stack is announced by pagesChanged, and calls that
 * change nothing stay silent.
 */
#include "compact/WorkspaceModel.h"

#include <QVariantMap>

namespace vorstel {

namespace {
// The length goes along because a string_view need not end in a zero byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
}  // namespace

// The table is built on the first call and lives until the program ends, so the row pointers
// handed out by row() stay valid. A row that leaves out the last value has ownHeader false.
const std::vector<WorkspaceRow>& WorkspaceModel::table() {
    // The pages of the workspace, in the order shown. One line per page.
    static const std::vector<WorkspaceRow> rows{
        {"money_owed", "Money Owed", "Who owes you, and how much", "person.2",
         "qrc:/vorstel/imports/Vorstel/Schedule/MoneyOwedView.qml"},
        {"coming_up", "Coming Up", "Bills and income due each month", "calendar",
         "qrc:/vorstel/imports/Vorstel/Schedule/ComingUpView.qml"},
        {"appointments", "Appointments", "Book, complete and invoice client visits", "calendar.badge.clock",
         "qrc:/vorstel/imports/Vorstel/Schedule/AppointmentsView.qml", true},
        {"recurring", "Recurring", "Subscriptions and regular income", "arrow.triangle.2.circlepath",
         "qrc:/vorstel/imports/Vorstel/Schedule/RecurringView.qml", true},
        {"schedule", "Schedule", "Each month's recurring money and the net", "clock",
         "qrc:/vorstel/imports/Vorstel/Schedule/ScheduleView.qml", true},
        {"stock", "Stock & Purchasing", "Stock on hand, orders and counts", "shippingbox.fill",
         "qrc:/vorstel/imports/Vorstel/Stock/StockView.qml", true},
        {"people", "People", "Customers, suppliers and your team", "person.2.fill",
         "qrc:/vorstel/imports/Vorstel/People/People.qml"},
        {"financials", "Financials", "Profit and loss, balance sheet, cash flow", "chart.pie.fill",
         "qrc:/vorstel/imports/Vorstel/Statements/FinancialStatements.qml", true},
        {"insights", "Insights", "Patterns in your spending", "sparkles",
         "qrc:/vorstel/imports/Vorstel/Insights/PatternsScreen.qml", true},
        {"where_money_came_from", "Where money came from", "This month's income by source", "arrow.down.left",
         "qrc:/vorstel/imports/Vorstel/Insights/WhereMoneyCameFromScreen.qml", true},
        {"categories", "Categories", "Money in and out, with monthly budgets", "tag.fill",
         "qrc:/vorstel/imports/Vorstel/Categories/MoneyCategories.qml", true},
    };
    return rows;
}

QVariantList WorkspaceModel::rows() const {
    QVariantList list;
    for (const WorkspaceRow& r : table())
        list << QVariantMap{{QStringLiteral("key"), qs(r.key)},
                            {QStringLiteral("title"), qs(r.title)},
                            {QStringLiteral("subtitle"), qs(r.subtitle)},
                            {QStringLiteral("symbol"), qs(r.symbol)}};
    return list;
}

// The key must match exactly, case included, and the first match wins, so a second row with the
// same key could not be reached. The pointer belongs to the table; null means no such row.
const WorkspaceRow* WorkspaceModel::row(const QString& key) const {
    for (const WorkspaceRow& r : table())
        if (qs(r.key) == key) return &r;
    return nullptr;
}

QString WorkspaceModel::topTitle() const {
    const WorkspaceRow* top = pages_.isEmpty() ? nullptr : row(pages_.back());
    return top ? qs(top->title) : QString();
}

QUrl WorkspaceModel::topPage() const {
    const WorkspaceRow* top = pages_.isEmpty() ? nullptr : row(pages_.back());
    return top ? QUrl(qs(top->page)) : QUrl();
}

bool WorkspaceModel::topHasOwnHeader() const {
    const WorkspaceRow* top = pages_.isEmpty() ? nullptr : row(pages_.back());
    return top && top->ownHeader;
}

void WorkspaceModel::open(const QString& key) {
    if (!row(key)) return;
    // The same page may stand on the stack more than once; each opening then needs its own done().
    pages_ << key;
    emit pagesChanged();
}

void WorkspaceModel::done() {
    // Taking the last element off an empty list is not allowed, so "Done" with no page open ends
    // here.
    if (pages_.isEmpty()) return;
    pages_.removeLast();
    emit pagesChanged();
}

void WorkspaceModel::reset() {
    if (pages_.isEmpty()) return;
    pages_.clear();
    emit pagesChanged();
}

}  // namespace vorstel

#include "moc_WorkspaceModel.cpp"
