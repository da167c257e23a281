#pragma once
// CustomerDetailModel: the rules of one contact's drawer on the customers page: three figures, the
// contact's details to edit, its six newest invoices with the statement, and its removal.
//
// - Figures: "Invoices" counts every invoice of the contact (AccountingStore::invoicesFor: drafts,
//   void and archived ones too); "Owes you" sums what is left on those that are neither draft nor
//   void (an overpaid one counts 0); "Received" is the money received from the contact. Amounts
//   are "$" with cents only when there are any, whatever the book's currency.
// - The edit buffer is filled once, when the contact is first found: later changes of the books
//   (this drawer's own saves included) redraw the header, figures and lists but never what is typed.
// - "Save changes" is on while the name holds anything besides white space and line breaks (the
//   store's rule). Saving trims every text, leaves an empty optional one out, and sets the chosen
//   role as the contact's first role, keeping its other roles (a repeat of the chosen one is
//   dropped). A contact whose first role is team shows no pill chosen and keeps it.
// - Invoices: newest issue date first, equal dates in the store's order; six shown. "Statement"
//   opens the statement sheet for the client name written on the newest one.
// - Removal: a contact with money history is archived or restored ("Archive" closes the drawer,
//   "Restore" keeps it); one without is deleted after "Delete <name>?".
// - A refusal of the books shows as `error`; nothing else is said.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Invoice.h"
#include "model/Person.h"
#endif
#include "people/ContactFields.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"
#include "shell/ShellModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CustomerDetailModel : public vorstel::ContactFields {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY drawerChanged)
    Q_PROPERTY(vorstel::ShellModel* shell READ shell WRITE setShell NOTIFY drawerChanged)
    Q_PROPERTY(QString personId READ personId WRITE setPersonId NOTIFY drawerChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY drawerChanged)
    Q_PROPERTY(QString title READ title NOTIFY drawerChanged)
    Q_PROPERTY(bool archived READ archived NOTIFY drawerChanged)
    Q_PROPERTY(QString invoiceCount READ invoiceCount NOTIFY drawerChanged)
    Q_PROPERTY(QString owedText READ owedText NOTIFY drawerChanged)
    Q_PROPERTY(QString receivedText READ receivedText NOTIFY drawerChanged)
    // Per invoice (at most six): invoiceId, number, date, total.
    Q_PROPERTY(vorstel::RowListModel* invoices READ invoiceList CONSTANT)
    Q_PROPERTY(bool hasHistory READ hasHistory NOTIFY drawerChanged)
    Q_PROPERTY(QString deleteQuestion READ deleteQuestion NOTIFY drawerChanged)
    Q_PROPERTY(QString error READ error NOTIFY drawerChanged)
    Q_PROPERTY(QStringList roles READ roles CONSTANT)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)

public:
    explicit CustomerDetailModel(QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    ShellModel* shell() const { return shell_; }
    void setShell(ShellModel* shell);
    QString personId() const { return personId_; }
    void setPersonId(const QString& id);

    bool exists() const { return person_.has_value(); }
    QString title() const;
    bool archived() const { return person_ && person_->archivedAt; }
    QString invoiceCount() const { return QString::number(invoices_.size()); }
    QString owedText() const;
    QString receivedText() const;
    RowListModel* invoiceList() { return &invoiceRows_; }
    bool hasHistory() const;
    QString deleteQuestion() const;
    QString error() const { return error_; }

    // "Customer", "Supplier", "Other".
    QStringList roles() const;
    QString role() const;
    void setRole(const QString& role);
    QString notes() const { return notes_; }
    void setNotes(const QString& text) { setField(notes_, text); }

    // What is left to pay on the invoices that are neither draft nor void.
    static double owedOn(const std::vector<Invoice>& invoices);

    Q_INVOKABLE bool save();
    // "Archive" (then asks to close) or "Restore" (the drawer stays).
    Q_INVOKABLE void archiveOrRestore();
    // The confirmed delete; asks to close once the contact is gone.
    Q_INVOKABLE void deleteContact();
    Q_INVOKABLE void openStatement();

signals:
    void drawerChanged();
    // The drawer asks its page to close it.
    void closeRequested();

private:
    void refresh();
    QString money(double amount) const;
    bool refused(const StoreResult& result);

    QPointer<ScreenServices> services_;
    QPointer<ShellModel> shell_;
    QMetaObject::Connection bridgeConnection_;
    QString personId_;
    std::optional<Person> person_;
    std::vector<Invoice> invoices_;
    RowListModel invoiceRows_;
    bool loaded_ = false;
    PersonRole role_ = PersonRole::customer;
    QString notes_;
    QString error_;
};

}  // namespace vorstel
