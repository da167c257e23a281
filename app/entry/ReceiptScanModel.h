#pragma once
// ReceiptScanModel: the rules of the receipt scan button of the keypad entry sheet. The button opens
// the scanner sheet; its "Choose a file" asks the window's file chooser for a photo or PDF of a
// receipt (money out) or an income document (money in), which is read off the main thread as the
// entry forms read receipts (the document's own text, else text recognition) and parsed into an
// amount, a merchant or payer, a category, a date and the deductible flag. The button never writes
// to the books: `scanned` hands what was read to the sheet.
//
// A reading that yields neither an amount nor a name still hands over what it found, and `message`
// says "Couldn't read enough. Enter manually."; a file that cannot be opened or decoded (too large,
// not a picture or PDF) says the same and hands nothing over. A new press clears the message.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/ParsedDocument.h"
#include "model/Transaction.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ReceiptScanModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY changed)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)  // "expense" or "income"
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(bool reading READ reading NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    static constexpr std::string_view kReadTooLittle = "Couldn't read enough. Enter manually.";

    explicit ReceiptScanModel(QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString type() const { return QString::fromUtf8(rawValue(type_).data()); }
    void setType(const QString& type);
    QString accessibleName() const;
    bool reading() const { return reading_; }
    QString message() const { return message_; }

    // The camera button was pressed: the message goes.
    Q_INVOKABLE void pressed();
    // "Choose a file" in the scanner sheet: the file chooser asks; the pick is read.
    Q_INVOKABLE void choose();
    // Reads one file; ignored while a reading runs.
    Q_INVOKABLE void read(const QUrl& file);
    // What a parsed document hands the sheet (QVariantMap keys: amount, merchant, category, date, gst,
    // deductible; absent values left out).
    static QVariantMap resultOf(const ParsedDocument& document);

signals:
    void changed();
    // A file was picked in the chooser; its reading starts.
    void picked();
    void scanned(const QVariantMap& result);

private:
    void finish(const ParsedDocument& document);

    QPointer<ScreenServices> services_;
    TransactionType type_ = TransactionType::expense;
    bool reading_ = false;
    QString message_;
};

}  // namespace vorstel
