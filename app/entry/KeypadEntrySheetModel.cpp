/*
 * Holds the form state of one money entry and turns it into a stored record. begin() fills the
 * fields once, from the books for a correction or from the learnt categories for a new entry, and
 * fixes the type and id. The setters then change a field and go through edited(), which drops the
 * last error and tells QML to read the form again. save() builds a Transaction from the fields and
 * hands it to saveNew() or saveCorrection(). Both end either in closeRequested or in refuse(),
 * which keeps the form as typed and unlocks it.
 */
#include "entry/KeypadEntrySheetModel.h"

#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "entry/EntryRules.h"
#include "entry/KeypadInput.h"
#include "kit/LocaleFormat.h"
#include "kit/Log.h"
#include "kit/Money.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "model/RecurringItem.h"
#include "money/GSTChoice.h"
#include "shell/DesktopSession.h"
#include "store/transactions/EntryCategories.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>
#include <cmath>

namespace vorstel {

namespace {

// Must be the same text as kOther: showCustomCategory() compares the selection with kOther, while
// the chips and finalCategory() use this one.
const QString kOtherText = QStringLiteral("Other");

// The tax of a corrected amount at the rate the entry was stored with: tax taken out of an
// inclusive amount, added on an exclusive one. A stored tax without a rate follows the amount.
std::optional<double> taxAfterCorrection(const Transaction& stored, double amount) {
    // No stored tax stays no tax; a correction never introduces one.
    if (!stored.taxAmount) return std::nullopt;
    if (stored.taxRate && *stored.taxRate > 0) {
        if (stored.taxInclusive) return priced(amount, GSTChoice::rate, *stored.taxRate).tax;
        return roundMoney(amount * *stored.taxRate);
    }
    // Zero tax has nothing to scale, and an amount of 0 or less cannot be divided by, so the
    // stored tax is returned unchanged.
    if (*stored.taxAmount == 0 || stored.amount <= 0) return stored.taxAmount;
    // Keeps the tax's share of the amount: 10 of tax on 110, corrected to 220, gives 10 * 220 /
    // 110 = 20.
    return roundMoney(*stored.taxAmount * amount / stored.amount);
}

}  // namespace

KeypadEntrySheetModel::KeypadEntrySheetModel(QObject* parent) : QObject(parent) {}

// services_ is a QPointer and turns null when the services object is destroyed, which is why the
// methods check it before use.
void KeypadEntrySheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit openerChanged();
}

// Ignored for an unknown raw value and once begin() has run, since the category and record were
// picked for the earlier type. A change of type also resets the deductible switch: on for an
// expense, off for income.
void KeypadEntrySheetModel::setType(const QString& type) {
    const auto parsed = enumFromRaw<TransactionType>(type.toStdString());
    if (!parsed || *parsed == type_ || begun_) return;
    type_ = *parsed;
    deductible_ = type_ == TransactionType::expense;
    emit openerChanged();
}

void KeypadEntrySheetModel::setEditingId(const QString& id) {
    if (id == editingId_ || begun_) return;
    editingId_ = id;
    emit openerChanged();
}

void KeypadEntrySheetModel::begin() {
    // Without services the call leaves begun_ false, so a later begin() can still fill the form.
    if (begun_ || !services_) return;
    begun_ = true;
    date_ = services_->clock().now();
    if (editing()) {
        const auto stored = storedRecord();
        if (!stored) {
            // The form stays blank with the error showing; save() and deleteEntry() look the
            // record up again and refuse as well.
            saveError_ = toQString(entry::kGone);
        } else {
            type_ = stored->type;
            date_ = stored->date;
            amountText_ = QString::number(stored->amount, 'f', 2);
            const auto active = services_->learning().getActiveCategories(type_);
            // A stored category that is not among the active ones is shown as "Other" with its
            // name in the text field. The second copy lets finalCategory() tell an untouched name
            // from a retyped one.
            if (std::find(active.begin(), active.end(), stored->category) != active.end()) {
                selectedCategory_ = toQString(stored->category);
            } else {
                selectedCategory_ = kOtherText;
                customCategory_ = storedCustomCategory_ = toQString(stored->category);
            }
            deductible_ = stored->isTaxDeductible;
            description_ = toQString(stored->title);
            note_ = stored->notes ? toQString(*stored->notes) : QString();
            showNoteField_ = !note_.isEmpty();
            receipt_ = stored->documentAttachmentUrl;
        }
    } else {
        const auto active = services_->learning().getActiveCategories(type_);
        if (!active.empty() && active.front() != kOther) selectedCategory_ = toQString(active.front());
        else
            selectedCategory_ =
                type_ == TransactionType::expense ? QStringLiteral("Software") : QStringLiteral("Salary / Wages");
    }
    // chips() includes any non-empty selection, so this catches an empty one, as when the stored
    // entry is gone. The first chip is taken then; the list holds at least "Other".
    if (!chips().contains(selectedCategory_)) selectedCategory_ = chips().value(0);
    emit openerChanged();
    emit formChanged();
}

// Searches the store afresh on each call and returns a copy, so callers see the entry as it is now
// and can edit the result without touching the books. An id that does not parse counts as not
// found.
std::optional<Transaction> KeypadEntrySheetModel::storedRecord() const {
    if (!services_ || !editing()) return std::nullopt;
    const auto id = Uuid::parse(editingId_.toStdString());
    if (!id) return std::nullopt;
    for (const Transaction& t : services_->store().transactions())
        if (t.id == *id) return t.isDeleted ? std::nullopt : std::optional<Transaction>(t);
    return std::nullopt;
}

QString KeypadEntrySheetModel::sheetTitle() const { return toQString(displayName(type_)); }

QString KeypadEntrySheetModel::moneySign() const {
    return services_ ? toQString(services_->store().moneySign()) : QStringLiteral("$");
}

void KeypadEntrySheetModel::edited() {
    saveError_.clear();
    emit formChanged();
}

// A handler given through setFeedback() replaces the haptics service; with neither handler nor
// services nothing happens.
void KeypadEntrySheetModel::feedback(HapticType type) const {
    if (feedback_) feedback_(type);
    else if (services_) HapticsService(services_->settings()).tap(type);
}

void KeypadEntrySheetModel::setAmountText(const QString& text) {
    // Unchanged text stops here, so a key press that alters nothing leaves the last save error on
    // show.
    if (text == amountText_) return;
    amountText_ = text;
    edited();
}

void KeypadEntrySheetModel::pressKey(const QString& id) {
    feedback(HapticType::light);
    const keypad::Key* key = keypad::keyNamed(id.toStdString());
    // The haptic has already played, so presses made while saving are felt but do not change the
    // amount.
    if (!key || saving_) return;
    setAmountText(QString::fromStdString(keypad::pressed(amountText_.toStdString(), *key)));
}

std::optional<double> KeypadEntrySheetModel::value() const {
    // Trims first, so spaces around the number are accepted here, unlike in entry::wholeAmount.
    return numbertext::readAmount(text::trimmed(amountText_.toStdString()));
}

QString KeypadEntrySheetModel::amountProblem() const {
    // An empty field gets no sentence, although canSave() is false for it too.
    return amountText_.isEmpty() || value() ? QString() : toQString(entry::kAmountProblem);
}

QString KeypadEntrySheetModel::categoryCaption() const {
    return expense() ? QStringLiteral("What was it for?") : QStringLiteral("Where from?");
}

QStringList KeypadEntrySheetModel::chips() const {
    QStringList list;
    if (services_) {
        for (const std::string& name : EntryCategories(services_->store()).defaultCategories(type_))
            list << toQString(name);
        // The learnt ones first, most used first.
        qsizetype learntPlace = 0;
        // Only names not already built in are inserted; a learnt name that is also built in keeps
        // its place. With built-in Rent, Food, Fuel and learnt Tools, Food, Gifts the list becomes
        // Tools, Gifts, Rent, Food, Fuel.
        for (const std::string& name : services_->learning().getActiveCategories(type_)) {
            const QString learnt = toQString(name);
            if (!list.contains(learnt) && learnt != kOtherText) list.insert(learntPlace++, learnt);
        }
    }
    // Moving the selection to the front keeps it from being cut by the limit below, and adds it
    // when it is in neither list, such as a category read by a scan.
    if (!selectedCategory_.isEmpty() && selectedCategory_ != kOtherText) {
        list.removeAll(selectedCategory_);
        list.prepend(selectedCategory_);
    }
    // "Other" is taken out before the cut and put back after it, so it never uses up one of the
    // kMostChips places and is always last.
    list.removeAll(kOtherText);
    while (list.size() > qsizetype(kMostChips)) list.removeLast();
    list << kOtherText;
    return list;
}

void KeypadEntrySheetModel::chooseChip(const QString& name) {
    feedback(HapticType::selection);
    if (name.isEmpty()) return;
    selectedCategory_ = name;
    // Teaching needs a note and a session; without them the chip is still chosen. The deductible
    // switch is passed as it stands at this moment.
    if (name != kOtherText && !note_.isEmpty() && services_ && services_->session())
        services_->session()->learningMemory().learnCorrection(note_.toStdString(), name.toStdString(), deductible_);
    edited();
}

void KeypadEntrySheetModel::setCustomCategory(const QString& text) {
    if (text == customCategory_) return;
    customCategory_ = text;
    edited();
}

QString KeypadEntrySheetModel::customCategoryPlaceholder() const {
    return expense() ? QStringLiteral("Category name (e.g. Insurance)") : QStringLiteral("Category name (e.g. Bonus)");
}

// Blank text under "Other" gives "Other" itself. The stored name is compared with outer spaces
// trimmed, but returned exactly as stored.
QString KeypadEntrySheetModel::finalCategory() const {
    if (!showCustomCategory()) return selectedCategory_;
    const std::string typed = text::trimmed(customCategory_.toStdString());
    if (typed.empty()) return kOtherText;
    // A correction's own category, untouched, stays as it was stored.
    if (!storedCustomCategory_.isEmpty() && typed == text::trimmed(storedCustomCategory_.toStdString()))
        return storedCustomCategory_;
    return toQString(text::capitalised(typed));
}

QDateTime KeypadEntrySheetModel::date() const { return toDateTime(date_); }

void KeypadEntrySheetModel::setDate(const QDateTime& date) {
    // Compares after conversion to Date, so setting the same moment again raises no signal.
    if (!date.isValid() || toDate(date) == date_) return;
    date_ = toDate(date);
    edited();
}

QString KeypadEntrySheetModel::dateLabel() const {
    if (!services_) return {};
    const Calendar& calendar = services_->calendar();
    // Whole days are compared, not times: an entry at 23:50 and a clock at 00:10 the next day give
    // "Yesterday", though only 20 minutes lie between.
    const Date day = calendar.startOfDay(date_);
    const Date today = calendar.startOfDay(services_->clock().now());
    if (day == today) return QStringLiteral("Today");
    if (day == calendar.startOfDay(calendar.addingDays(today, -1))) return QStringLiteral("Yesterday");
    return toQString(formatDate(date_, "MMM d", services_->localeId(), calendar.timeZoneId()));
}

void KeypadEntrySheetModel::setFrequency(const QString& raw) {
    const auto parsed = enumFromRaw<RepeatFrequency>(raw.toStdString());
    // Returns before the haptic, so only a real change of frequency is felt.
    if (!parsed || *parsed == frequency_) return;
    feedback(HapticType::selection);
    frequency_ = *parsed;
    edited();
}

QStringList KeypadEntrySheetModel::frequencies() const {
    QStringList list;
    for (const auto& entry : allCases<RepeatFrequency>()) list << toQString(entry.raw);
    return list;
}

void KeypadEntrySheetModel::setDeductible(bool on) {
    if (on == deductible_) return;
    deductible_ = on;
    edited();
}

QString KeypadEntrySheetModel::gstText() const {
    if (!showsGst()) return {};
    return toQString(
        EntryTax(services_->store())
            .sentence(value().value_or(0), type_, finalCategory().toStdString(), gstFree_, description_.toStdString()));
}

bool KeypadEntrySheetModel::showsGst() const {
    // Hidden for corrections, whose tax follows the stored record in taxAfterCorrection().
    return services_ && !editing() && EntryTax(services_->store()).charges();
}

void KeypadEntrySheetModel::setGstFree(bool on) {
    if (on == gstFree_) return;
    gstFree_ = on;
    edited();
}

void KeypadEntrySheetModel::setDescription(const QString& text) {
    if (text == description_) return;
    description_ = text;
    edited();
}

void KeypadEntrySheetModel::setNote(const QString& text) {
    if (text == note_) return;
    note_ = text;
    edited();
}

// Only shows or hides the field: the note's text is kept and still saved, and an error on show
// stays.
void KeypadEntrySheetModel::setShowNoteField(bool on) {
    if (on == showNoteField_) return;
    showNoteField_ = on;
    emit formChanged();
}

void KeypadEntrySheetModel::removeReceipt() {
    if (!receiptAttached()) return;
    // receipt_ keeps its value, because saveCorrection() needs both it and this flag to know that
    // a stored receipt has to come off.
    receiptRemoved_ = true;
    edited();
}

bool KeypadEntrySheetModel::canSave() const { return services_ && begun_ && !saving_ && value().has_value(); }

QString KeypadEntrySheetModel::saveTitle() const {
    if (saving_) return QStringLiteral("Saving\u2026");
    if (editing()) return QStringLiteral("Save changes");
    return QStringLiteral("Save ") + moneySign() + QString::number(value().value_or(0), 'f', 2);
}

bool KeypadEntrySheetModel::refuse(const QString& reason) {
    // Unlocks the form so the person can try again; the false result lets callers return this call
    // directly.
    saving_ = false;
    saveError_ = reason;
    emit formChanged();
    return false;
}

bool KeypadEntrySheetModel::save() {
    if (!canSave()) return false;
    feedback(HapticType::light);
    // Blocks a second save, key presses and deletion. It is cleared only by refuse(), so after a
    // successful save the model stays locked while the sheet closes.
    saving_ = true;
    emit formChanged();

    const std::string category = finalCategory().toStdString();
    const std::string note = note_.toStdString();
    const std::string trimmedNote = text::trimmed(note);
    const std::string trimmedDescription = text::trimmed(description_.toStdString());
    Transaction entry;
    // The first non-blank text wins: description, then note, then category.
    entry.title = !trimmedDescription.empty() ? trimmedDescription : !trimmedNote.empty() ? trimmedNote : category;
    entry.amount = *value();
    entry.type = type_;
    entry.category = category;
    entry.date = date_;
    entry.isTaxDeductible = type_ == TransactionType::expense && deductible_;
    // The note is stored untrimmed, so one made only of spaces is kept as a note but was passed
    // over as a title.
    entry.notes = note.empty() ? std::nullopt : std::optional<std::string>(note);
    entry.documentAttachmentUrl = receiptRemoved_ ? std::nullopt : receipt_;
    // The GST a scanned receipt states is the entry's, while its amount is the receipt's total (unless
    // the person marked the entry free of it).
    const bool receiptStatesGst = !gstFree_ && scannedGst_ && type_ == TransactionType::expense &&
                                  scannedGst_->second == entry.amount && scannedGst_->first < entry.amount;
    // A scan of 110 with 10 GST applies while the amount is still 110. Changed to 120, the pair no
    // longer matches and EntryTax works out the tax instead.
    if (receiptStatesGst) {
        entry.taxAmount = scannedGst_->first;
        entry.taxInclusive = true;
        // The rate is tax over the amount before tax, rounded to four decimals: 9.09 in a total of
        // 100 gives 9.09 / 90.91 = 0.09999, stored as 0.1.
        if (entry.amount - scannedGst_->first > 0)
            entry.taxRate = std::round(scannedGst_->first / (entry.amount - scannedGst_->first) * 10000.0) / 10000.0;
    }

    if (!editing()) {
        if (!receiptStatesGst) EntryTax(services_->store()).apply(entry, gstFree_);
        return saveNew(entry);
    }
    const auto stored = storedRecord();
    if (!stored) return refuse(toQString(entry::kGone));
    // Everything the form does not show stays as stored.
    Transaction edited = *stored;
    // Only these fields are carried over. The type, tax and receipt stay as stored here;
    // saveCorrection() deals with the last two.
    edited.title = entry.title;
    edited.amount = entry.amount;
    edited.category = entry.category;
    edited.date = entry.date;
    edited.isTaxDeductible = entry.isTaxDeductible;
    edited.notes = entry.notes;
    return saveCorrection(edited);
}

bool KeypadEntrySheetModel::saveNew(const Transaction& typed) {
    AccountingStore& store = services_->store();
    Transaction entry = typed;
    entry.id = Uuid::random();
    entry.source = TransactionSource::manual;
    // The store's add teaches the memory the entry and counts its category once.
    StoreResult added;
    if (frequency_ == RepeatFrequency::oneTime) {
        added = TransactionOperations(store).addTransaction(entry);
    } else {
        // The entry and its repeat go into the books together, or neither does.
        const int day = services_->calendar().components(entry.date).day;
        // The repeat falls on the entry's day of the month, so an entry dated the 15th passes 15.
        // A refused item returns before the store is touched.
        const auto item = RecurringItem::make(Uuid::random(), entry.title.str(), entry.amount, type_, day,
                                              entry.category.str(), std::string(rawValue(frequency_)), std::nullopt);
        if (!item.ok()) return refuse(toQString(vorstel::description(item.error())));
        added = TransactionOperations(store).addRepeating(entry, item.value());
    }
    if (!added.ok()) return refuse(entry::refusalSentence(added.error(), store));
    emit closeRequested();
    return true;
}

bool KeypadEntrySheetModel::saveCorrection(const Transaction& edited) {
    AccountingStore& store = services_->store();
    const auto stored = storedRecord();
    Transaction record = edited;
    // The margin is below one cent, so rounding noise in the doubles is no correction while 100.00
    // to 100.01 is.
    if (std::abs(stored->amount - record.amount) > 0.001) {
        std::vector<TransactionEditRecord> history =
            stored->editHistory().value_or(std::vector<TransactionEditRecord>{});
        history.emplace_back(Uuid::random(), services_->clock().now(), stored->amount, record.amount,
                             std::string(kPriceCorrection));
        record.setEditHistory(std::move(history));
        record.isCorrected = true;
        record.setPreviousAmount(stored->amount);
        // The first amount survives repeated corrections: 100 to 120 to 150 leaves 120 as previous
        // and 100 as original.
        record.setOriginalAmount(stored->originalAmount().value_or(stored->amount));
        // Works from the stored tax and amount, not from the record, whose amount is already the
        // new one.
        record.taxAmount = taxAfterCorrection(*stored, record.amount);
    }
    record.isDeleted = false;
    record.setReversalJournalEntryId(std::nullopt);
    // The update comes before the receipt is taken off, so a refused correction leaves the receipt
    // attached. A receipt failure afterwards is only logged, as the correction is already in the
    // books.
    if (const StoreResult updated = TransactionOperations(store).updateTransaction(record); !updated.ok()) {
        return refuse(entry::storedRefusalSentence(updated.error(), store));
    }
    // The receipt taken off goes now; its file only when nothing else names it.
    if (receiptRemoved_ && receipt_ && !TransactionOperations(store).setReceipt(std::nullopt, record.id).ok())
        log::warning("Entry", "the correction was saved but its receipt could not be taken off");
    emit closeRequested();
    return true;
}

bool KeypadEntrySheetModel::deleteEntry() {
    if (!editing() || !services_ || saving_) return false;
    feedback(HapticType::warning);
    const auto id = Uuid::parse(editingId_.toStdString());
    // An id that does not parse and an entry deleted meanwhile get the same answer.
    if (!id || !storedRecord()) return refuse(toQString(entry::kGone));
    if (const StoreResult deleted = TransactionOperations(services_->store()).deleteTransaction(*id); !deleted.ok()) {
        return refuse(entry::storedRefusalSentence(deleted.error(), services_->store()));
    }
    emit closeRequested();
    return true;
}

void KeypadEntrySheetModel::applyScan(const ParsedDocument& document) {
    // What the scan did not read, or read as 0 or less, leaves the typed amount in place.
    if (document.amount && *document.amount > 0) amountText_ = QString::number(*document.amount, 'f', 2);
    if (document.merchantOrPayer && !document.merchantOrPayer->empty()) {
        note_ = toQString(*document.merchantOrPayer);
        showNoteField_ = true;
    }
    if (document.category && !document.category->empty()) selectedCategory_ = toQString(*document.category);
    if (document.date) date_ = *document.date;
    if (type_ == TransactionType::expense) deductible_ = document.isTaxDeductible;
    // Drops the GST of an earlier scan, so it cannot be matched with the new receipt's total.
    scannedGst_.reset();
    if (document.gstAmount && document.amount && *document.gstAmount > 0)
        scannedGst_ = std::pair(*document.gstAmount, *document.amount);
    edited();
}

// A missing key gives an invalid QVariant and leaves its field unset. A number that cannot be
// converted becomes 0, which the checks above ignore, and a missing `deductible` reads as false.
void KeypadEntrySheetModel::applyScan(const QVariantMap& result) {
    ParsedDocument document;
    if (result.value("amount").isValid()) document.amount = result.value("amount").toDouble();
    if (result.value("merchant").isValid())
        document.merchantOrPayer = result.value("merchant").toString().toStdString();
    if (result.value("category").isValid()) document.category = result.value("category").toString().toStdString();
    if (result.value("date").isValid()) document.date = toDate(result.value("date").toDateTime());
    document.isTaxDeductible = result.value("deductible").toBool();
    if (result.value("gst").isValid()) document.gstAmount = result.value("gst").toDouble();
    applyScan(document);
}

}  // namespace vorstel

#include "moc_KeypadEntrySheetModel.cpp"
