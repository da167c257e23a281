#pragma once
// AddPersonSheetModel: the rules of the add-person sheet: a name, the relationship (one of four
// role pills), an optional business name, e-mail, phone and photo, made into one new contact.
//
// - Fields are trimmed; an empty one is left out. The e-mail keeps its letter case.
// - "Add Person" is enabled while the trimmed name is not empty; `add` does nothing otherwise.
// - A team member with an e-mail is invited to the current business as a member first; the
//   contact reads `member` only when the account service recorded that invitation, `notInvited`
//   otherwise (also without an e-mail). Other roles get no team access.
// - The contact goes to `saver` (by default the books' addPerson), then `added` tells the host its
//   id. A refused save leaves the sheet open with the store's reason.
// - A photo goes through PictureImport: kept small as JPEG, or refused with its sentence.
// - `open(role)` starts the sheet afresh on that role ("Customer", "Supplier", "Team", "Other").
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Person.h"
#include "store/AccountingStore.h"
#endif
#include "people/PersonForm.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AddPersonSheetModel : public vorstel::PersonForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QStringList roles READ roles CONSTANT)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY formChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY formChanged)

public:
    using Saver = std::function<StoreResult(const Person&)>;

    explicit AddPersonSheetModel(QObject* parent = nullptr);
    explicit AddPersonSheetModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    // Where the new contact goes; the books' addPerson when none is set.
    void setSaver(Saver saver) { saver_ = std::move(saver); }

    // "Customer", "Supplier", "Team", "Other".
    QStringList roles() const;
    QString role() const;
    // An unknown text changes nothing.
    void setRole(const QString& role);
    bool canAdd() const { return present(displayName_).has_value(); }

    // Every field empty, no photo, the role given (customer for an unknown text).
    Q_INVOKABLE void open(const QString& role);
    // Builds the contact, invites a team member, hands it on; true when it was saved.
    Q_INVOKABLE bool add();

signals:
    void servicesChanged();
    // A contact was saved: the host closes the sheet (and may use the id).
    void added(const QString& personId);

private:
    Saver saver_;
    PersonRole role_ = PersonRole::customer;
};

}  // namespace vorstel
