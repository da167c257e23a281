#pragma once
// EditPersonSheetModel: the rules of the edit-person sheet: a contact's name, business name,
// e-mail, phone, relationships and photo, edited on copies and handed on whole by "Save Changes".
//
// - Opened from a contact (`begin`); every field starts from it, a role listed twice as one chosen
//   chip. Nothing leaves the sheet before `save`; a photo picked and then cancelled changes nothing.
// - Chips: a tap adds the role, or takes it away while another stays chosen: the only chosen chip
//   stays chosen. A contact without roles opens with none and, untouched, keeps none.
// - `save` trims the name and the optional fields (an empty one is left out) and writes the roles
//   in their declared order (customer, supplier, team, other). It is refused, with "Add a name.",
//   while the trimmed name is empty. id, address, team access, notes and the dates stay as given.
// - The edited contact goes to the `Saver` with the contact the sheet began from: the owner stores
//   it and answers with a sentence when it could not (the sheet stays open and shows it).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Person.h"
#endif
#include "people/PersonForm.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class EditPersonSheetModel : public vorstel::PersonForm {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the person detail")
    Q_PROPERTY(QStringList roles READ roles CONSTANT)
    Q_PROPERTY(QVariantList chosen READ chosen NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(QString nameHint READ nameHint NOTIFY formChanged)

public:
    // Stores the edited contact (the second) begun from the first; an empty text when it did.
    using Saver = std::function<QString(const Person& from, const Person& edited)>;

    explicit EditPersonSheetModel(QObject* parent = nullptr);

    void setServices(ScreenServices* services) { services_ = services; }
    void begin(const Person& person, Saver saver);

    // "Customer", "Supplier", "Team", "Other", and whether each is chosen.
    QStringList roles() const;
    QVariantList chosen() const;
    Q_INVOKABLE void toggleRole(int index);
    bool canSave() const { return present(displayName_).has_value(); }
    // "Add a name." while the trimmed name is empty.
    QString nameHint() const { return canSave() ? QString() : QStringLiteral("Add a name."); }
    // The edited contact: the one begun from with the sheet's fields written in.
    Person edited() const;
    // Hands the edited contact on; true when it was stored (the host closes the sheet).
    Q_INVOKABLE bool save();

signals:
    void saved();

private:
    Person person_;
    Saver saver_;
    std::vector<bool> chosen_;
};

}  // namespace vorstel
