/*
 * Edits a manual journal and posts it to the store. The list model holds the lines and tells the
 * view of new rows and changed cells, and the sheet changes them only through it. Totals and
 * balance are not stored but summed from the typed texts on each call, with totalsChanged as the
 * sign to ask again. post converts the same texts to amounts and ends in posted or in an error.
 */
#include "books/JournalSheetModel.h"

#include "books/BooksFormat.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "model/ChartOfAccounts.h"
#include "store/receivables/ReceivablesOperations.h"

#include <cmath>

namespace vorstel {

// ---- The lines -----------------------------------------------------------------------------------

int JournalLineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant JournalLineListModel::data(const QModelIndex& index, int role) const {
    // An index that is invalid or past the last line gives an empty value instead of reading
    // outside lines_.
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const JournalSheetLine& line = lines_[std::size_t(index.row())];
    switch (role) {
        case lineIdRole: return toQString(line.id.text());
        case accountRole: return line.account;
        case debitRole: return line.debit;
        case creditRole: return line.credit;
        default: return {};
    }
}

QHash<int, QByteArray> JournalLineListModel::roleNames() const {
    // QML delegates reach the cells by these names, so a name changed here has to change there
    // too.
    return {{lineIdRole, "lineId"}, {accountRole, "account"}, {debitRole, "debit"}, {creditRole, "credit"}};
}

void JournalLineListModel::append(JournalSheetLine line) {
    // The new row goes last, so its number is the count before the insertion: 2 when there are two
    // lines. Qt requires the change to lines_ to lie between beginInsertRows and endInsertRows.
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    lines_.push_back(std::move(line));
    endInsertRows();
    emit countChanged();
}

// Returns true only when a cell really changed; setDebit and setCredit rely on this to decide
// whether the totals need announcing.
bool JournalLineListModel::set(int row, Role role, const QString& text) {
    if (row < 0 || row >= count()) return false;
    JournalSheetLine& line = lines_[std::size_t(row)];
    QString* field = role == accountRole ? &line.account : role == debitRole ? &line.debit : &line.credit;
    // lineIdRole would have ended up at the credit field in the choice above, so it is turned away
    // before anything is written.
    if (role == lineIdRole || *field == text) return false;
    *field = text;
    // Naming the one role lets the view refresh that cell alone.
    emit dataChanged(index(row), index(row), {role});
    return true;
}

// ---- The sheet -----------------------------------------------------------------------------------

JournalSheetModel::JournalSheetModel(QObject* parent) : QObject(parent) {
    // The sheet opens with two empty lines, one for each side of a simple entry. They need no
    // services and so exist before any are set.
    addLine();
    addLine();
}

JournalSheetModel::JournalSheetModel(ScreenServices& services, QObject* parent) : JournalSheetModel(parent) {
    setServices(&services);
}

void JournalSheetModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    services_ = services;
    if (services_) {
        date_ = services_->clock().now();
        emit dateChanged();
        // The book's sign may differ from the default.
        emit totalsChanged();
    }
    emit servicesChanged();
}

QDateTime JournalSheetModel::date() const { return toDateTime(date_); }

void JournalSheetModel::setDate(const QDateTime& date) {
    if (!date.isValid()) return;
    const Date next = toDate(date);
    if (next == date_) return;
    date_ = next;
    emit dateChanged();
}

void JournalSheetModel::setMemo(const QString& memo) {
    if (memo == memo_) return;
    memo_ = memo;
    emit memoChanged();
}

QStringList JournalSheetModel::accountIds() const {
    // The empty id comes first and stands for no choice yet; accountTitle words it as "Choose
    // account".
    QStringList ids{QString()};
    for (const Account& account : CanonicalCOA::allAccounts()) ids << toQString(account.id);
    return ids;
}

QStringList JournalSheetModel::accountTitles() const {
    QStringList titles;
    // Built from accountIds, so that a position in one list means the same account in the other.
    for (const QString& id : accountIds()) titles << accountTitle(id);
    return titles;
}

QString JournalSheetModel::accountTitle(const QString& id) {
    if (id.isEmpty()) return QStringLiteral("Choose account");
    if (const std::optional<Account> account = CanonicalCOA::account(id.toStdString()))
        return toQString(account->code + " " + account->name);
    // An id the chart does not know is shown as it is, so the line does not look unfilled.
    return id;
}

double JournalSheetModel::debits() const {
    double sum = 0;
    // Cells are read with amountOrZero here, in credits and in post alike, so the totals shown are
    // those of the amounts sent.
    for (const JournalSheetLine& line : lines_.lines()) sum += BooksFormat::amountOrZero(line.debit);
    return sum;
}

double JournalSheetModel::credits() const {
    double sum = 0;
    for (const JournalSheetLine& line : lines_.lines()) sum += BooksFormat::amountOrZero(line.credit);
    return sum;
}

QString JournalSheetModel::totalsText() const {
    // These defaults let the totals be worded before any services are set.
    const std::string locale = services_ ? services_->localeId() : std::string("en_AU");
    const std::string sign = services_ ? services_->store().moneySign() : std::string("$");
    return QStringLiteral("Debits ") + BooksFormat::money(debits(), locale, sign) + QStringLiteral(" · Credits ") +
           BooksFormat::money(credits(), locale, sign);
}

// Sums of binary fractions are seldom exact: 0.1 + 0.2 differs from 0.3 by a tiny remainder and
// must still balance. Half a cent allows that, while 100.00 against 100.01 is out of balance.
bool JournalSheetModel::balanced() const { return std::fabs(debits() - credits()) < 0.005; }

// An untouched sheet balances at 0 against 0, so the debits must also be above 0. Credits need no
// test of their own, since they must match.
bool JournalSheetModel::canPost() const { return debits() > 0 && balanced(); }

void JournalSheetModel::setAccount(int row, const QString& account) {
    // The account takes no part in the sums, so totalsChanged is not emitted.
    lines_.set(row, JournalLineListModel::accountRole, account);
}

void JournalSheetModel::setDebit(int row, const QString& text) {
    if (lines_.set(row, JournalLineListModel::debitRole, text)) emit totalsChanged();
}

void JournalSheetModel::setCredit(int row, const QString& text) {
    if (lines_.set(row, JournalLineListModel::creditRole, text)) emit totalsChanged();
}

// The random id identifies the line independently of its row number.
void JournalSheetModel::addLine() { lines_.append({Uuid::random(), {}, {}, {}}); }

bool JournalSheetModel::post() {
    if (!services_) return false;
    std::vector<ManualJournalLine> lines;
    lines.reserve(lines_.lines().size());
    // Lines go out in their order on the sheet, untouched ones included.
    for (const JournalSheetLine& line : lines_.lines())
        lines.push_back({line.account.toStdString(), BooksFormat::amountOrZero(line.debit),
                         BooksFormat::amountOrZero(line.credit)});
    AccountingStore& store = services_->store();
    const auto result = ReceivablesOperations(store).postManualJournal(date_, memo_.toStdString(), lines);
    if (!result.ok()) {
        // Lines, date and memo are left as typed, so the entry can be corrected and posted again.
        setError(BooksFormat::receivablesMessage(result.error(), store));
        return false;
    }
    emit posted();
    return true;
}

void JournalSheetModel::setError(const QString& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

}  // namespace vorstel

#include "moc_JournalSheetModel.cpp"
