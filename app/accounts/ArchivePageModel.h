#pragma once
// ArchivePageModel: the archive page. Nothing in the books is deleted: archived invoices, bills,
// contacts and accounts, and voided entries, are listed here one kind at a time (the pill chosen;
// "Invoices" when the page opens), in the books' order; voided entries newest first, entries of
// one moment in the books' order. Every kind but voided entries can be restored, which returns the
// record to its page and drops it from this list. The list is worked out from the store at every
// change, so the page keeps no copy.
//
// Amounts show with the book's money sign, cents only when there are any ("$1,234", "-$45.50").
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/EnumRaw.h"
#include "model/Invoice.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

enum class ArchiveKind { invoices, bills, customers, accounts, voided };

#ifndef Q_MOC_RUN
template <>
struct EnumRaw<ArchiveKind> {
    static constexpr std::array<EnumCase<ArchiveKind>, 5> cases{{
        {ArchiveKind::invoices, "Invoices"},
        {ArchiveKind::bills, "Bills"},
        {ArchiveKind::customers, "Customers"},
        {ArchiveKind::accounts, "Accounts"},
        {ArchiveKind::voided, "Voided entries"},
    }};
};
#endif

class ArchivePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY kindChanged)
    // recordId, title, subtitle, amount, action ("Restore", or empty for voided entries).
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
public:
    static constexpr std::string_view kEmpty = "Nothing archived here.";
    static constexpr std::string_view kRestore = "Restore";

    explicit ArchivePageModel(QObject* parent = nullptr);
    explicit ArchivePageModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QStringList kinds() const;
    ArchiveKind kind() const { return kind_; }
    QString kindText() const;
    // One of the pills' texts; any other text changes nothing.
    void setKindText(const QString& kind);
    RowListModel* rowList() { return &rows_; }
    QString emptyText() const;

    // What an archived invoice's subtitle says of its status: "Draft", "Paid" or "Cancelled".
    static QString invoiceState(InvoiceStatus status);

    // Restores the record of the shown kind; an id the books no longer hold changes nothing.
    Q_INVOKABLE void restore(const QString& recordId);

signals:
    void servicesChanged();
    void kindChanged();

private:
    void refresh();

    QPointer<ScreenServices> services_;
    ArchiveKind kind_ = ArchiveKind::invoices;
    RowListModel rows_{{"recordId", "title", "subtitle", "amount", "action"}};
};

}  // namespace vorstel
