/*
 * Holds a private copy of one parsed row and edits it field by field until save hands a corrected
 * copy to the callback. Each setter returns early when nothing changes and otherwise emits the one
 * shared signal, rowChanged, on which the choices and canSave depend too. The amount is kept as
 * typed text and becomes a number in save.
 */
#include "money/EditParsedRowModel.h"

#include "capture/StatementImport.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"

#include <algorithm>
#include <utility>

namespace vorstel {

// The amount text is read from row_, since the parameter has been moved from by then. This relies
// on row_ being declared before amountText_.
EditParsedRowModel::EditParsedRowModel(ParsedBankTransaction row, QString currencySymbol, Categories categories,
                                       Saved onSave, QObject* parent)
    : QObject(parent),
      row_(std::move(row)),
      amountText_(QString::fromStdString(StatementImport::amountText(row_.amount))),
      currencySymbol_(std::move(currencySymbol)),
      categories_(std::move(categories)),
      onSave_(std::move(onSave)) {}

void EditParsedRowModel::setIncome(bool income) {
    const TransactionType type = income ? TransactionType::income : TransactionType::expense;
    if (row_.type == type) return;
    row_.type = type;
    emit rowChanged();
}

void EditParsedRowModel::setAmountText(const QString& text) {
    if (text == amountText_) return;
    amountText_ = text;
    emit rowChanged();
}

QDateTime EditParsedRowModel::date() const { return toDateTime(row_.date); }

void EditParsedRowModel::setDate(const QDateTime& date) {
    // Compares after conversion to the row's own date type, so a value that converts to the same
    // date causes no signal.
    if (!date.isValid() || toDate(date) == row_.date) return;
    row_.date = toDate(date);
    emit rowChanged();
}

void EditParsedRowModel::setTitle(const QString& title) {
    std::string text = title.toStdString();
    if (text == row_.title) return;
    row_.title = std::move(text);
    emit rowChanged();
}

void EditParsedRowModel::setCategory(const QString& category) {
    std::string text = category.toStdString();
    if (text == row_.category) return;
    row_.category = std::move(text);
    emit rowChanged();
}

QStringList EditParsedRowModel::categoryOptions() const {
    // The callback may be empty, and calling an empty std::function throws.
    const std::vector<std::string> books = categories_ ? categories_(row_.type) : std::vector<std::string>{};
    QStringList options{QString()};
    if (!row_.category.empty() && std::find(books.begin(), books.end(), row_.category) == books.end())
        options << toQString(row_.category);
    for (const std::string& name : books) options << QString::fromStdString(name);
    const std::string_view owner = row_.type == TransactionType::income ? BankStatementParser::kOwnerInCategory
                                                                        : BankStatementParser::kOwnerOutCategory;
    // The check keeps the owner's category from appearing twice when the books have it or the row
    // already carries it.
    if (const QString ownerMoney = toQString(owner); !options.contains(ownerMoney)) options << ownerMoney;
    return options;
}

void EditParsedRowModel::setTaxDeductible(bool on) {
    if (row_.isTaxDeductible == on) return;
    row_.isTaxDeductible = on;
    emit rowChanged();
}

bool EditParsedRowModel::canSave() const {
    // An empty title and one of spaces and tabs both count as blank.
    const bool blank = row_.title.find_first_not_of(" \t") == std::string::npos;
    return !blank && StatementImport::parsedAmount(amountText_.toStdString()).has_value();
}

void EditParsedRowModel::save() {
    if (!canSave()) return;
    ParsedBankTransaction saved = row_;
    // The dereference relies on canSave having just parsed this same text. row_ itself keeps its
    // original amount.
    saved.amount = *StatementImport::parsedAmount(amountText_.toStdString());
    onSave_(std::move(saved));
}

}  // namespace vorstel

#include "moc_EditParsedRowModel.cpp"
