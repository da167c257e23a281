#pragma once
// EditParsedRowModel: the "Fix Row" form of the statement import, over its own copy of one parsed
// row: direction, amount, date, description, category and the tax-deductible flag. Save is
// possible while the amount reads as a number other than 0 and the description is not blank; it
// hands the copy back with the amount's size and the review flag cleared, and the sheet replaces
// the row of that id. Cancel hands nothing back. The form changes nothing in the books.
//
// The category is picked from the books' categories of the row's direction; the row's own
// category stays among the choices even when the books have no such category (the reader's guess
// for a merchant it knows), and so does none at all. The owner's own money of the direction
// ("Owner Contribution" in, "Owner Draw" out) is always a choice, so a deposit the reader took for a
// sale can be put right before it is booked as revenue.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/StatementParseResult.h"
#endif

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class EditParsedRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the statement import sheet")
    Q_PROPERTY(bool income READ income WRITE setIncome NOTIFY rowChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY rowChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY rowChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY rowChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY rowChanged)
    // "" (no category), the row's own category when the books lack it, then the books' categories
    // of the direction shown, then the owner's money of that direction when the books lack it.
    Q_PROPERTY(QStringList categoryOptions READ categoryOptions NOTIFY rowChanged)
    Q_PROPERTY(bool taxDeductible READ taxDeductible WRITE setTaxDeductible NOTIFY rowChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY rowChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol CONSTANT)
    // The row's review reason; empty when it has none.
    Q_PROPERTY(QString reason READ reason CONSTANT)
    Q_PROPERTY(QString rawLine READ rawLine CONSTANT)

public:
    using Saved = std::function<void(ParsedBankTransaction)>;
    // The books' categories of a direction, in the order the form offers them.
    using Categories = std::function<std::vector<std::string>(TransactionType)>;
    EditParsedRowModel(ParsedBankTransaction row, QString currencySymbol, Categories categories, Saved onSave,
                       QObject* parent = nullptr);

    bool income() const { return row_.type == TransactionType::income; }
    void setIncome(bool income);
    QString amountText() const { return amountText_; }
    void setAmountText(const QString& text);
    QDateTime date() const;
    void setDate(const QDateTime& date);
    QString title() const { return QString::fromStdString(row_.title); }
    void setTitle(const QString& title);
    QString category() const { return QString::fromStdString(row_.category); }
    void setCategory(const QString& category);
    QStringList categoryOptions() const;
    bool taxDeductible() const { return row_.isTaxDeductible; }
    void setTaxDeductible(bool on);
    bool canSave() const;
    QString currencySymbol() const { return currencySymbol_; }
    QString reason() const { return QString::fromStdString(row_.reviewReason.value_or("")); }
    QString rawLine() const { return QString::fromStdString(row_.rawLine); }

    // Hands the corrected row back (the sheet then closes the form); nothing while Save is not
    // possible.
    Q_INVOKABLE void save();

signals:
    void rowChanged();

private:
    ParsedBankTransaction row_;
    QString amountText_;
    QString currencySymbol_;
    Categories categories_;
    Saved onSave_;
};

}  // namespace vorstel
