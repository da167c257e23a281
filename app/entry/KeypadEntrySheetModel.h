#pragma once
// KeypadEntrySheetModel: the rules of the keypad entry sheet, the quick form for one money-out or
// money-in entry ("Money Out", "Money In") and for correcting or deleting one already recorded.
// QML lays the sheet out and passes on what the person presses and types; the amount text, the
// category chips, the date and repeat choice, the note, the receipt and saving through the store
// are decided here.
//
// Opened for a new entry with its type alone (set `services` and `type`), or for an entry in the
// books (also set `editingId`); the form is filled when the component is complete, or at once
// through begin() in C++.
//
// - The amount is typed on the pad (keypad::pressed); every press asks the haptics service first.
//   It reads as readAmount reads it: commas dropped, finite, above 0 once rounded to cents, at most
//   10,000,000. While it cannot be saved the save button stays grey.
// - At most five category chips and "Other": the chosen one first, learnt categories before the
//   built-in ones. Choosing a chip while a note is typed teaches the learning memory that note's
//   category; "Other" never does.
// - A new entry's title is the note, else the category; a correction keeps its description (the
//   stored title) and its notes apart. A category typed under "Other" is stored capitalised word
//   by word, unless it is a correction's stored category left as it was.
// - A correction of the amount adds one "Price correction" to the edit history, marks the entry
//   corrected and recomputes its tax at the stored rate; everything the form does not show is kept.
// - A repeat other than "One time" adds a recurring item, only after the store took the entry.
// - A refusal of the store keeps the sheet open with what was typed and the store's reason.
// - Removing the attached receipt takes effect on save only (the file is deleted when nothing else
//   names it); "Cancel" leaves the entry as it was.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "accounts/HapticsService.h"
#include "capture/ParsedDocument.h"
#include "kit/Date.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class KeypadEntrySheetModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Given by the opener before the form is filled.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY openerChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY openerChanged)  // "expense" or "income"
    Q_PROPERTY(QString editingId READ editingId WRITE setEditingId NOTIFY openerChanged)

    Q_PROPERTY(QString sheetTitle READ sheetTitle NOTIFY openerChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY openerChanged)
    Q_PROPERTY(bool expense READ expense NOTIFY openerChanged)

    // The amount as typed; `amountShown` is it or the grey "0.00".
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY formChanged)
    Q_PROPERTY(QString amountShown READ amountShown NOTIFY formChanged)
    Q_PROPERTY(bool amountEmpty READ amountEmpty NOTIFY formChanged)
    Q_PROPERTY(QString moneySign READ moneySign NOTIFY openerChanged)
    Q_PROPERTY(QString amountProblem READ amountProblem NOTIFY formChanged)

    Q_PROPERTY(QString categoryCaption READ categoryCaption NOTIFY openerChanged)
    Q_PROPERTY(QStringList chips READ chips NOTIFY formChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY formChanged)
    Q_PROPERTY(QString customCategory READ customCategory WRITE setCustomCategory NOTIFY formChanged)
    Q_PROPERTY(bool showCustomCategory READ showCustomCategory NOTIFY formChanged)
    Q_PROPERTY(QString customCategoryPlaceholder READ customCategoryPlaceholder NOTIFY openerChanged)

    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY formChanged)
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY formChanged)
    Q_PROPERTY(QString frequency READ frequency WRITE setFrequency NOTIFY formChanged)
    Q_PROPERTY(QStringList frequencies READ frequencies CONSTANT)
    Q_PROPERTY(bool deductible READ deductible WRITE setDeductible NOTIFY formChanged)
    // The tax the entry will carry (EntryTax): "includes $50.00 GST", or "GST-free"; shown with a
    // switch to mark the entry GST-free while the business charges tax and a new entry is typed.
    Q_PROPERTY(QString gstText READ gstText NOTIFY formChanged)
    Q_PROPERTY(bool showsGst READ showsGst NOTIFY formChanged)
    Q_PROPERTY(bool gstFree READ gstFree WRITE setGstFree NOTIFY formChanged)

    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY formChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
    Q_PROPERTY(bool showNoteField READ showNoteField WRITE setShowNoteField NOTIFY formChanged)
    Q_PROPERTY(bool receiptAttached READ receiptAttached NOTIFY formChanged)

    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    // Why the last save or delete did not go through; empty otherwise.
    Q_PROPERTY(QString saveError READ saveError NOTIFY formChanged)

public:
    static constexpr std::string_view kOther = "Other";
    static constexpr std::string_view kPriceCorrection = "Price correction";
    static constexpr std::size_t kMostChips = 5;

    explicit KeypadEntrySheetModel(QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override { begin(); }
    // Fills the form from the opener's values; once.
    void begin();

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString type() const { return QString::fromUtf8(rawValue(type_).data()); }
    void setType(const QString& type);
    QString editingId() const { return editingId_; }
    void setEditingId(const QString& id);

    QString sheetTitle() const;
    bool editing() const { return !editingId_.isEmpty(); }
    bool expense() const { return type_ == TransactionType::expense; }

    QString amountText() const { return amountText_; }
    void setAmountText(const QString& text);
    QString amountShown() const { return amountText_.isEmpty() ? QStringLiteral("0.00") : amountText_; }
    bool amountEmpty() const { return amountText_.isEmpty(); }
    QString moneySign() const;
    // The amount read from the text, rounded to cents; none while it cannot be saved.
    std::optional<double> value() const;
    QString amountProblem() const;

    QString categoryCaption() const;
    QStringList chips() const;
    QString selectedCategory() const { return selectedCategory_; }
    QString customCategory() const { return customCategory_; }
    void setCustomCategory(const QString& text);
    bool showCustomCategory() const { return selectedCategory_ == QLatin1String(kOther.data()); }
    QString customCategoryPlaceholder() const;
    // The category the entry is saved with.
    QString finalCategory() const;

    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString dateLabel() const;
    QString frequency() const { return QString::fromUtf8(rawValue(frequency_).data()); }
    void setFrequency(const QString& raw);
    QStringList frequencies() const;
    bool deductible() const { return deductible_; }
    void setDeductible(bool on);
    QString gstText() const;
    bool showsGst() const;
    bool gstFree() const { return gstFree_; }
    void setGstFree(bool on);

    QString description() const { return description_; }
    void setDescription(const QString& text);
    QString note() const { return note_; }
    void setNote(const QString& text);
    bool showNoteField() const { return showNoteField_; }
    void setShowNoteField(bool on);
    bool receiptAttached() const { return receipt_.has_value() && !receiptRemoved_; }

    bool canSave() const;
    QString saveTitle() const;
    bool saving() const { return saving_; }
    QString saveError() const { return saveError_; }

    // One key of the pad by its id ("0"-"9", ".", "backspace"); the keyboard's digits, point and
    // Backspace come here too. Any other id is ignored, after the haptic.
    Q_INVOKABLE void pressKey(const QString& id);
    Q_INVOKABLE void chooseChip(const QString& name);
    // The receipt leaves the form; its file goes on save, when nothing else names it.
    Q_INVOKABLE void removeReceipt();
    // Saves a new entry or the correction; true when saved (closeRequested follows).
    Q_INVOKABLE bool save();
    // Deletes the entry being corrected (after the person confirmed); true when deleted.
    Q_INVOKABLE bool deleteEntry();
    // What a scan read: `amount`, `merchant`, `category`, `date` (each absent when not read) and
    // `deductible`, as ReceiptScanModel hands them over.
    Q_INVOKABLE void applyScan(const QVariantMap& result);
    void applyScan(const ParsedDocument& document);

    // Called before each key press and each chip choice (the haptics service by default); tests
    // watch the order.
    void setFeedback(std::function<void(HapticType)> feedback) { feedback_ = std::move(feedback); }

signals:
    void openerChanged();
    void formChanged();
    void closeRequested();

private:
    void edited();
    void feedback(HapticType type) const;
    // The stored record being corrected, as the books hold it now; none when it is gone or deleted.
    std::optional<Transaction> storedRecord() const;
    bool refuse(const QString& reason);
    bool saveNew(const Transaction& entry);
    bool saveCorrection(const Transaction& stored);

    QPointer<ScreenServices> services_;
    TransactionType type_ = TransactionType::expense;
    QString editingId_;
    bool begun_ = false;

    QString amountText_;
    QString selectedCategory_;
    QString customCategory_;
    // A correction's stored category shown under "Other": kept as it is unless the person changes it.
    QString storedCustomCategory_;
    Date date_;
    RepeatFrequency frequency_ = RepeatFrequency::oneTime;
    bool deductible_ = true;
    std::optional<std::pair<double, double>> scannedGst_;  // a scanned receipt's GST, beside its total
    bool gstFree_ = false;
    QString description_;
    QString note_;
    bool showNoteField_ = false;
    std::optional<std::string> receipt_;
    bool receiptRemoved_ = false;
    bool saving_ = false;
    QString saveError_;
    std::function<void(HapticType)> feedback_;
};

}  // namespace vorstel
