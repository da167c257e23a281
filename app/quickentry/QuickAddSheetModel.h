#pragma once
// QuickAddSheetModel: the rules of the quick-add confirmation sheet, which shows one typed quick
// entry as the entry parser read it and saves it with one press, or hands the person back to the
// entry with "Change".
//
// What it shows: "Money Out" or "Money In", the repeat frequency for a recurring entry, the title,
// the amount ("$12.40", in the book's money sign), the category and, after "·", "Day 15 of month"
// for a recurring entry or the day of a one-off ("Today", "Yesterday", "Dec 10"). The save button
// reads "Confirm" for a recurring entry, else "Save $12" (whole units), and "Saving…" once saving.
//
// Save: an amount not above 0 does nothing and the sheet stays open. Otherwise a recurring entry
// becomes one recurring item without a due date (no transaction), a one-off one manual transaction
// rounded to cents; the store learns from the transaction itself. A second press while saving
// writes nothing. When the store refuses the entry (a closed period, read-only books), the sheet
// stays open with the reason in one sentence and may be saved again; otherwise it asks to close.
// "Change" asks to close first, then for the change.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "language/EntryParser.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class QuickAddSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY sheetChanged)
    Q_PROPERTY(bool hasEntry READ hasEntry NOTIFY sheetChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY sheetChanged)
    Q_PROPERTY(bool isRecurring READ isRecurring NOTIFY sheetChanged)
    Q_PROPERTY(QString frequencyText READ frequencyText NOTIFY sheetChanged)
    Q_PROPERTY(QString title READ title NOTIFY sheetChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY sheetChanged)
    Q_PROPERTY(QString category READ category NOTIFY sheetChanged)
    Q_PROPERTY(QString whenText READ whenText NOTIFY sheetChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY sheetChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY sheetChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY sheetChanged)
    // The tax the entry will carry (EntryTax): "includes $50.00 GST" or "GST-free"; empty while the
    // business charges no tax or the entry repeats. `gstFree` marks the entry GST-free.
    Q_PROPERTY(QString gstText READ gstText NOTIFY sheetChanged)
    Q_PROPERTY(bool gstFree READ gstFree WRITE setGstFree NOTIFY sheetChanged)

public:
    explicit QuickAddSheetModel(QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    // The entry to confirm; fixed for the life of the sheet.
    void setEntry(const QuickAddResult& entry);
    // Reads a typed line as the home screen's quick entry does and shows it; false (showing nothing
    // new) when the line is no entry or the services have no session to read it with.
    Q_INVOKABLE bool read(const QString& line);

    bool hasEntry() const { return entry_.has_value(); }
    QString heading() const;
    bool isRecurring() const { return entry_ && entry_->isRecurring; }
    QString frequencyText() const;
    QString title() const;
    QString amountText() const;
    QString category() const;
    QString whenText() const;
    QString saveText() const;
    bool saving() const { return saving_; }
    QString problem() const { return problem_; }
    QString gstText() const;
    bool gstFree() const { return gstFree_; }
    void setGstFree(bool on);

    // The save button: true when the entry was written and the sheet asked to close.
    Q_INVOKABLE bool save();
    // "Change": asks to close, then for the change.
    Q_INVOKABLE void change();

signals:
    void sheetChanged();
    void closeRequested();
    void changeRequested();

private:
    QPointer<ScreenServices> services_;
    std::optional<QuickAddResult> entry_;
    bool saving_ = false;
    bool gstFree_ = false;
    QString problem_;
};

}  // namespace vorstel
