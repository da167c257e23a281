/*
 * Carries one parsed entry from typed line to stored record. An entry arrives through read or
 * setEntry, the text getters derive what the sheet shows from it, and save writes either a
 * recurring item or a transaction. The getters return empty text while there is no entry, and
 * every change of state is announced by sheetChanged. The sheet never closes itself; it emits
 * closeRequested and leaves that to the listener.
 */
#include "quickentry/QuickAddSheetModel.h"

#include "accounts/HapticsService.h"
#include "controls/QtText.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "quickentry/QuickEntryText.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <cmath>

namespace vorstel {

QuickAddSheetModel::QuickAddSheetModel(QObject* parent) : QObject(parent) {}

void QuickAddSheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit sheetChanged();
}

void QuickAddSheetModel::setEntry(const QuickAddResult& entry) {
    entry_ = entry;
    // A new entry starts unsaved, which also lifts the block that a completed save leaves behind.
    saving_ = false;
    problem_.clear();
    emit sheetChanged();
}

bool QuickAddSheetModel::read(const QString& line) {
    if (!services_) return false;
    const auto parser = quickentry::sessionParser(*services_);
    if (!parser) return false;
    // The parser is also given the active transactions, not just the typed line.
    auto entry = parser->parseQuickEntry(line.toStdString(), services_->store().activeTransactions());
    // Returning before setEntry keeps the entry already shown, along with its problem text.
    if (!entry) return false;
    setEntry(*entry);
    return true;
}

QString QuickAddSheetModel::heading() const {
    if (!entry_) return {};
    return entry_->type == TransactionType::expense ? QStringLiteral("Money Out") : QStringLiteral("Money In");
}

QString QuickAddSheetModel::frequencyText() const {
    return entry_ ? toQString(rawValue(entry_->repeatFrequency)) : QString();
}

QString QuickAddSheetModel::title() const { return entry_ ? toQString(entry_->title) : QString(); }

QString QuickAddSheetModel::amountText() const {
    return entry_ && services_ ? quickentry::centsText(entry_->amount, *services_) : QString();
}

QString QuickAddSheetModel::category() const { return entry_ ? toQString(entry_->category) : QString(); }

QString QuickAddSheetModel::whenText() const {
    if (!entry_ || !services_) return {};
    if (entry_->isRecurring) return QStringLiteral("Day %1 of month").arg(entry_->dayOfMonth);
    return quickentry::dayText(entry_->date, *services_);
}

QString QuickAddSheetModel::saveText() const {
    // Checked first, so the button keeps this wording for as long as saving_ is set.
    if (saving_) return QStringLiteral("Saving\u2026");
    if (!entry_ || !services_) return {};
    if (entry_->isRecurring) return QStringLiteral("Confirm");
    // Only the label is in whole units: an entry of 12.40 reads "Save $12" and is still stored as
    // 12.40.
    return QStringLiteral("Save ") + toQString(moneytext::whole(entry_->amount, services_->store().moneySign()));
}

QString QuickAddSheetModel::gstText() const {
    if (!services_ || !entry_ || entry_->isRecurring) return {};
    // Uses the same rounded amount and the same GST-free choice as save, so the sentence speaks of
    // the amount that will be written.
    return toQString(
        EntryTax(services_->store())
            .sentence(roundMoney(entry_->amount), entry_->type, entry_->category, gstFree_, entry_->title));
}

void QuickAddSheetModel::setGstFree(bool on) {
    if (on == gstFree_) return;
    gstFree_ = on;
    emit sheetChanged();
}

bool QuickAddSheetModel::save() {
    if (saving_ || !entry_ || !services_) return false;
    const QuickAddResult& entry = *entry_;
    // Written as a negated comparison so that NaN is refused too; infinity passes that test and
    // needs the second one. This comes before saving_ is set, so the sheet stays usable.
    if (!(entry.amount > 0) || !std::isfinite(entry.amount)) return false;
    // Set before any signal goes out, so a second press handled meanwhile returns at the first
    // check.
    saving_ = true;
    problem_.clear();
    emit sheetChanged();
    HapticsService(services_->settings()).tap(HapticType::success);

    AccountingStore& store = services_->store();
    StoreResult written;
    if (entry.isRecurring) {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = entry.title;
        item.amount = entry.amount;  // as read, not rounded
        item.type = entry.type;
        item.dayOfMonth = entry.dayOfMonth;
        item.category = entry.category;
        item.frequency = std::string(rawValue(entry.repeatFrequency));
        written = TransactionOperations(store).addRecurring(item);
    } else {
        // A one-off is rounded to cents before it is stored: 12.404 becomes 12.40.
        Transaction transaction(Uuid::random(), entry.title, roundMoney(entry.amount), entry.type, entry.category,
                                entry.date, entry.isTaxDeductible);
        // The tax is worked out on the finished transaction and must be applied before the store
        // receives it.
        EntryTax(store).apply(transaction, gstFree_);
        written = TransactionOperations(store).addTransaction(transaction);
    }
    if (!written.ok()) {
        // Nothing was written: the sheet stays open with the reason, and may be saved again.
        saving_ = false;
        problem_ = toQString(description(written.error()));
        emit sheetChanged();
        return false;
    }
    // saving_ stays true after a success, so pressing again while the sheet closes cannot write
    // the entry twice.
    emit closeRequested();
    return true;
}

// Ignored once a save has begun, so an entry being written is not also handed back for editing.
// The close is requested first, so a directly connected listener handles it before the change.
void QuickAddSheetModel::change() {
    if (saving_) return;
    emit closeRequested();
    emit changeRequested();
}

}  // namespace vorstel

#include "moc_QuickAddSheetModel.cpp"
