#pragma once
// CountryTaxModel: the "Country & tax" screen: the four countries (name and "AUD ($) · GST (10%)"),
// the one the setting holds exactly (none for any other text), the tax registration of that
// country, the tax summary figure and the export of the tax records.
//
// - Choosing a row stores the country in its setting and in the business (CountryPanelModel's
//   switch), which saves; the marked row again writes and saves again. The currency follows.
// - Registration: "Australia" the GST switch ("Registered" / "Not registered", on while never
//   written) and "ABN"; "Nepal" "PAN" and "VAT Number (optional)"; any other text one field "Tax
//   Registration / ID", which is the ABN's setting. Every keystroke is written as typed.
// - "Tax summary": the income-tax set-aside of the books (BookFigures::taxReserved) in whole units,
//   an exact half to the even unit, after the books' money sign: "$1000 buffer".
// - "Export tax records" asks first, then where to save; the file is the active transactions as
//   CSV (transactionsCsv: a header line, every typed text guarded, ISO days, a currency column, the
//   deductible flag), built and written on the ledger worker (BookLedger.h): `exporting` from the
//   answer of the dialog until the outcome is back, when no second export starts. The screen says
//   where it went, or why not; a cancelled dialog writes nothing.
//
// Thread-safety: GUI thread only.

#include "business/BusinessScreenModel.h"
#include "controls/ScreenWork.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CountryTaxModel : public vorstel::BusinessScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Each {name, detail, selected}.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QString country READ country NOTIFY changed)
    Q_PROPERTY(bool showsGst READ showsGst NOTIFY changed)
    Q_PROPERTY(bool gstRegistered READ gstRegistered WRITE setGstRegistered NOTIFY changed)
    Q_PROPERTY(QString gstStatus READ gstStatus NOTIFY changed)
    // Each {label, value}: the registration fields of the country, top to bottom.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY changed)
    // The field of the ABN's setting: "ABN" for Australia, "Tax Registration / ID" for any other
    // country but Nepal, empty (not shown) for Nepal, whose "PAN" and "VAT Number (optional)" show.
    Q_PROPERTY(QString abnLabel READ abnLabel NOTIFY changed)
    Q_PROPERTY(bool nepal READ nepal NOTIFY changed)
    Q_PROPERTY(QString abn READ abn NOTIFY changed)
    Q_PROPERTY(QString pan READ pan NOTIFY changed)
    Q_PROPERTY(QString vat READ vat NOTIFY changed)
    Q_PROPERTY(int optionCount READ optionCount CONSTANT)
    Q_PROPERTY(QString taxSummary READ taxSummary NOTIFY changed)
    Q_PROPERTY(QString exportMessage READ exportMessage CONSTANT)
    // Where the last export went, or why it did not; empty before one.
    Q_PROPERTY(QString exportNotice READ exportNotice NOTIFY exportNoticeChanged)
    Q_PROPERTY(bool exportFailed READ exportFailed NOTIFY exportNoticeChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportNoticeChanged)
public:
    static constexpr std::string_view kExportMessage =
        "Export recorded income and expenses, with their deductible flags, for your accountant.";

    explicit CountryTaxModel(QObject* parent = nullptr);
    explicit CountryTaxModel(ScreenServices& services, QObject* parent = nullptr);

    QVariantList options() const;
    QString country() const;
    bool showsGst() const { return country() == QLatin1String("Australia"); }
    bool gstRegistered() const;
    void setGstRegistered(bool registered);
    QString gstStatus() const;
    QVariantList fields() const;
    QString abnLabel() const;
    bool nepal() const { return country() == QLatin1String("Nepal"); }
    QString abn() const { return text(kAbnKey); }
    QString pan() const { return text(kPanKey); }
    QString vat() const { return text(kVatKey); }
    static int optionCount() { return 4; }
    QString taxSummary() const;
    QString exportMessage() const { return QString::fromUtf8(kExportMessage.data(), qsizetype(kExportMessage.size())); }
    QString exportNotice() const { return exportNotice_; }
    bool exportFailed() const { return exportFailed_; }
    bool exporting() const { return exporting_; }

    Q_INVOKABLE void choose(int row);
    // A keystroke in the field of "abn", "pan" or "vat".
    Q_INVOKABLE void edit(const QString& field, const QString& text);
    // "Save CSV…" of the export question: asks where, then writes.
    Q_INVOKABLE void exportTaxRecords();
    // Takes the tax records from the books as they are now, writes them to `file` on the ledger
    // worker and says how it went once it is back. Nothing while an export is under way.
    void writeTaxRecords(const QUrl& file);

    // The tax records as the export writes them.
    std::string taxRecordsText() const;
    // "$1000 buffer": the set-aside in whole units (an exact half to the even unit) after `sign`.
    static QString bufferText(const QString& sign, double setAside);

signals:
    void exportNoticeChanged();

private:
    QString exportNotice_;
    bool exportFailed_ = false;
    bool exporting_ = false;
    ScreenWork work_;
};

}  // namespace vorstel
