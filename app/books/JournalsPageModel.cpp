/*
 * Keeps a sorted snapshot of the newest journal entries and turns it into text when the list model
 * asks. setServices and a journal change both lead to rebuild, which replaces rows, total and
 * caches inside one model reset; a change of the current business alone goes round it and
 * refreshes just the amounts. JournalRowListModel holds no rows of its own: its calls come back to
 * the page's data. services_ is a QPointer that becomes null when its object is destroyed, so the
 * code tests it before use.
 */
#include "books/JournalsPageModel.h"

#include "books/BooksFormat.h"
#include "controls/QtText.h"

#include <algorithm>
#include <cstdint>

namespace vorstel {

// The list is flat: a valid parent is itself a row, and rows have no children.
int JournalRowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : page_.count(); }

QVariant JournalRowListModel::data(const QModelIndex& index, int role) const {
    return index.isValid() ? page_.data(index.row(), role) : QVariant();
}

QHash<int, QByteArray> JournalRowListModel::roleNames() const { return JournalsPageModel::roleNames(); }

JournalsPageModel::JournalsPageModel(QObject* parent) : QObject(parent) {}

JournalsPageModel::JournalsPageModel(ScreenServices& services, QObject* parent) : QObject(parent) {
    setServices(&services);
}

void JournalsPageModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    // Without this the previous store's changes would go on calling storeChanged, which by then
    // reads the bridge of the new services.
    if (storeConnection_) disconnect(storeConnection_);
    services_ = services;
    if (services_)
        storeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, &JournalsPageModel::storeChanged);
    emit servicesChanged();
    rebuild();
}

void JournalsPageModel::storeChanged() {
    if (!services_) return;
    const StoreBridge& bridge = services_->bridge();
    // The journal is tested first because rebuild remakes the amounts too; when both properties
    // changed, the second branch has nothing left to do.
    if (bridge.didChange(StoreProperty::journalEntries)) {
        rebuild();
    } else if (bridge.didChange(StoreProperty::currentBusiness) && !rows_.empty()) {
        // The book's sign may have changed with it.
        findWidestAmount();
        // No reset here: the rows stay and the view asks again for the amounts only. The range is
        // inclusive, hence size - 1, and the test for empty rows above keeps it from ending at -1.
        emit list_.dataChanged(list_.index(0), list_.index(int(rows_.size()) - 1), {amountRole});
        emit rowsChanged();
    }
}

void JournalsPageModel::rebuild() {
    std::vector<Row> rows;
    int total = 0;
    if (services_) {
        const auto& journal = services_->store().journalEntries();
        total = int(journal.size());
        // Newest date first; equal dates in journal order. The position breaks ties, so the
        // partial sort gives what a stable sort of the whole journal would.
        std::vector<std::uint32_t> order(journal.size());
        // Positions are sorted, not entries, so an entry's fields are copied only once it is known
        // to be listed.
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        const auto newerFirst = [&journal](std::uint32_t a, std::uint32_t b) {
            const Date da = journal[a].date, db = journal[b].date;
            return da != db ? da > db : a < b;
        };
        const std::size_t kept = std::min<std::size_t>(order.size(), kMaxRows);
        // Only the first `kept` positions end up in order; the rest are left unordered and are not
        // read. With 301 entries the loop below takes 300 while total stays 301, which is what
        // makes notice speak.
        std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(kept), order.end(), newerFirst);
        rows.reserve(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            const JournalEntry& entry = journal[order[i]];
            rows.push_back({entry.id, entry.date, entry.memo.str(), entry.isReversal, entry.totalDebits});
        }
        ++sorts_;
    }
    // The new rows are finished before the reset begins, and whatever data() reads is replaced
    // before it ends, so a view asking again at the end cannot get new rows with old day texts.
    list_.beginResetModel();
    rows_ = std::move(rows);
    dayTexts_.clear();
    dayFormatter_.reset();
    total_ = total;
    findWidestAmount();
    list_.endResetModel();
    emit rowsChanged();
}

// Needs services_ to be set; data() tests that before it calls.
QString JournalsPageModel::dayText(Date date) const {
    const Calendar::DateComponents parts = services_->calendar().components(date);
    // The date's digits make a key unique to the day: 5 March 2025 gives (2025 * 100 + 3) * 100 +
    // 5 = 20250305.
    const int key = (parts.year * 100 + parts.month) * 100 + parts.day;
    auto found = dayTexts_.find(key);
    if (found == dayTexts_.end()) {
        if (!dayFormatter_) dayFormatter_ = BooksFormat::dayFormatter(services_->calendar(), services_->localeId());
        found = dayTexts_.emplace(key, QString::fromStdString(dayFormatter_->format(date))).first;
    }
    return found->second;
}

void JournalsPageModel::findWidestAmount() {
    widestAmount_.clear();
    for (const Row& row : rows_) {
        const QString text = amountText(row.amount);
        // Width is judged by the number of characters; among equally long texts the first one
        // stays.
        if (text.size() > widestAmount_.size()) widestAmount_ = text;
    }
}

QString JournalsPageModel::amountText(double amount) const {
    if (!services_) return {};
    return BooksFormat::money(amount, services_->localeId(), services_->store().moneySign());
}

QString JournalsPageModel::notice() const {
    if (total_ <= count()) return {};
    return QStringLiteral("Showing the newest %1 of %2 entries.").arg(count()).arg(total_);
}

QVariant JournalsPageModel::data(int at, int role) const {
    if (at < 0 || at >= count() || !services_) return {};
    const Row& row = rows_[std::size_t(at)];
    switch (role) {
        case entryIdRole: return toQString(row.id.text());
        case dateRole: return dayText(row.date);
        case memoRole: return toQString(row.memo);
        case reversalRole: return row.reversal;
        case amountRole: return amountText(row.amount);
        default: return {};
    }
}

QHash<int, QByteArray> JournalsPageModel::roleNames() {
    return {{entryIdRole, "entryId"},
            {dateRole, "date"},
            {memoRole, "memo"},
            {reversalRole, "reversal"},
            {amountRole, "amount"}};
}

QVariant JournalsPageModel::value(int row, const QString& role) const {
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        if (it.value() == role.toUtf8()) return data(row, it.key());
    return {};
}

}  // namespace vorstel

#include "moc_JournalsPageModel.cpp"
