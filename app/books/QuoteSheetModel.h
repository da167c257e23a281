#pragma once
// QuoteSheetModel: the new-quote sheet: the customer, what it is for and the total (the rules of
// CustomerSheetModel), and the day the quote is valid until (30 days on at first). Saving files a
// draft numbered by the store's next quote number, at the book's current tax rate, issued now,
// and emits `saved`, on which the host closes the sheet.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#endif
#include "books/CustomerSheetModel.h"

#include <QDateTime>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class QuoteSheetModel : public vorstel::CustomerSheetModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime validUntil READ validUntil WRITE setValidUntil NOTIFY fieldsChanged)
public:
    static constexpr int kValidDays = 30;

    explicit QuoteSheetModel(QObject* parent = nullptr) : CustomerSheetModel(parent) {}
    explicit QuoteSheetModel(ScreenServices& services, QObject* parent = nullptr);

    QDateTime validUntil() const;
    void setValidUntil(const QDateTime& date);

    // Files the quote; false (and nothing filed) while "Save quote" is disabled or when the books
    // did not keep it.
    Q_INVOKABLE bool save();

signals:
    void saved();

protected:
    void start() override;

private:
    Date validUntil_;
};

}  // namespace vorstel
