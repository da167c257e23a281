#pragma once
// PersonDetailModel: the rules of one contact's detail: picture, name, business name and roles;
// e-mail and phone; for team members their access to the workspace; the money received, owed and
// spent; their invoices; and their five latest transactions.
//
// - Everything is read from the books at each change of them (never per redraw): the contact by
//   its id, "Received this year" and "Spent this year" over the current calendar year of the books,
//   "Owed" over invoices that are owed (drafts, paid and void ones add nothing).
// - Every change (a photo, the invite, the edit sheet) reads the stored contact again and writes
//   only the fields it touched, so changes made meanwhile elsewhere (notes, roles, archiving) stay.
//   A contact no longer in the books takes no change: "This contact no longer exists.".
// - The invite records member access on the contact and sends nothing: "Mark <name> as a member?
//   No e-mail is sent.". An owner is offered no invite.
// - Amounts are whole units after the book's money sign: "$1500", "-$12", "+$1500".
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Person.h"
#endif
#include "people/EditPersonSheetModel.h"
#include "people/PhotoReading.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class PersonDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString personId READ personId WRITE setPersonId NOTIFY personIdChanged)

    Q_PROPERTY(bool found READ found NOTIFY detailsChanged)
    Q_PROPERTY(QString name READ name NOTIFY detailsChanged)
    Q_PROPERTY(QString business READ business NOTIFY detailsChanged)
    Q_PROPERTY(QStringList roleChips READ roleChips NOTIFY detailsChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY detailsChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY detailsChanged)
    Q_PROPERTY(QString email READ email NOTIFY detailsChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY detailsChanged)
    Q_PROPERTY(bool showsAccess READ showsAccess NOTIFY detailsChanged)
    Q_PROPERTY(QString accessText READ accessText NOTIFY detailsChanged)
    Q_PROPERTY(QString accessAction READ accessAction NOTIFY detailsChanged)
    Q_PROPERTY(bool canInvite READ canInvite NOTIFY detailsChanged)
    Q_PROPERTY(bool showsCustomerMoney READ showsCustomerMoney NOTIFY detailsChanged)
    Q_PROPERTY(QString receivedText READ receivedText NOTIFY detailsChanged)
    Q_PROPERTY(QString owedText READ owedText NOTIFY detailsChanged)
    Q_PROPERTY(bool owedIsZero READ owedIsZero NOTIFY detailsChanged)
    Q_PROPERTY(bool showsSupplierMoney READ showsSupplierMoney NOTIFY detailsChanged)
    Q_PROPERTY(bool dividesMoney READ dividesMoney NOTIFY detailsChanged)
    Q_PROPERTY(QString spentText READ spentText NOTIFY detailsChanged)
    Q_PROPERTY(vorstel::RowListModel* invoices READ invoiceList CONSTANT)
    Q_PROPERTY(vorstel::RowListModel* activity READ activityList CONSTANT)

    Q_PROPERTY(bool inviting READ inviting NOTIFY inviteChanged)
    Q_PROPERTY(QString inviteMessage READ inviteMessage NOTIFY detailsChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(vorstel::EditPersonSheetModel* editor READ editor CONSTANT)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // True while a picked photo is being read.
    Q_PROPERTY(bool readingPhoto READ readingPhoto NOTIFY errorChanged)

public:
    static constexpr const char* kGone = "This contact no longer exists.";

    explicit PersonDetailModel(QObject* parent = nullptr);
    PersonDetailModel(ScreenServices& services, const QString& personId, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QString personId() const { return personId_; }
    void setPersonId(const QString& id);

    // False when no stored contact has the id (the last one shown stays on the page).
    bool found() const { return found_; }
    QString name() const { return QString::fromStdString(person_.displayName); }
    QString business() const { return QString::fromStdString(person_.businessName.value_or("")); }
    // The roles in stored order.
    QStringList roleChips() const;
    QString picture() const;
    QString initial() const;
    // Empty when absent; the CONTACT block shows while either is not empty.
    QString email() const { return QString::fromStdString(person_.email.value_or("")); }
    QString phone() const { return QString::fromStdString(person_.phone.value_or("")); }
    // APP ACCESS, for team members only.
    bool showsAccess() const { return person_.isTeam(); }
    // "Not invited" without access; else the access's raw value.
    QString accessText() const;
    // "Invite to Vorstel" while not invited, else "Manage Access".
    QString accessAction() const;
    // Everyone but an owner can be marked a member.
    bool canInvite() const;
    bool showsCustomerMoney() const { return showsCustomerMoney_; }
    QString receivedText() const { return receivedText_; }
    QString owedText() const { return owedText_; }
    bool owedIsZero() const { return owedIsZero_; }
    bool showsSupplierMoney() const { return showsSupplierMoney_; }
    // The divider before "Spent this year": only for a customer who is also shown as a supplier.
    bool dividesMoney() const { return showsSupplierMoney_ && person_.isCustomer(); }
    QString spentText() const { return spentText_; }
    // Per invoice, in the books' order: invoiceId, title ("#INV-0003 · Invoice"), due, total,
    // status ("Paid", "Partially_paid"), paid, divider.
    RowListModel* invoiceList() { return &invoices_; }
    // The first five: transactionId, title, detail ("Sales · 12 Dec 2025"), amount, divider.
    RowListModel* activityList() { return &activity_; }

    bool inviting() const { return inviting_; }
    QString inviteMessage() const;
    Q_INVOKABLE void openInvite();
    Q_INVOKABLE void cancelInvite();
    Q_INVOKABLE void confirmInvite();

    bool editing() const { return editing_; }
    EditPersonSheetModel* editor() { return &editor_; }
    Q_INVOKABLE void beginEdit();
    Q_INVOKABLE void endEdit();

    Q_INVOKABLE void choosePhoto();
    // Reads the photo off the window's thread and stores it on the contact it was picked for;
    // nothing while another is being read.
    Q_INVOKABLE void usePhoto(const QUrl& file);
    bool readingPhoto() const { return photo_.busy(); }

    QString error() const { return error_; }

signals:
    void servicesChanged();
    void personIdChanged();
    void detailsChanged();
    void inviteChanged();
    void editingChanged();
    void errorChanged();

private:
    void refresh();
    void setError(const QString& error);
    // Reads the stored contact, lets `change` touch it and stores it; the sentence of a refusal.
    QString changeStored(const std::function<void(Person&)>& change);

    QPointer<ScreenServices> services_;
    QMetaObject::Connection bridgeConnection_;
    QString personId_;
    bool found_ = false;
    Person person_;
    bool showsCustomerMoney_ = false;
    bool showsSupplierMoney_ = false;
    bool owedIsZero_ = true;
    QString receivedText_, owedText_, spentText_;
    RowListModel invoices_;
    RowListModel activity_;
    bool inviting_ = false;
    bool editing_ = false;
    EditPersonSheetModel editor_;
    QString error_;
    PhotoReading photo_{*this};
};

}  // namespace vorstel
