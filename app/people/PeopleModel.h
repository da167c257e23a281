#pragma once
// PeopleModel: the rules of the people list: every contact of the books in their stored order,
// narrowed by a role chip and a search, one row per contact that opens its detail.
//
// - Chips "All", "Customers", "Suppliers", "Team": a contact shows under a chip when it holds that
//   role; one without roles reads "Customer" but shows under "All" only, as do "Other" contacts.
// - The search is trimmed and lower-cased (the text's own lower case, not the process locale) and
//   looked for in the name, business name, e-mail and phone as stored: punctuation and spaces count,
//   so "0400111222" does not find "0400 111 222". A search of spaces filters nobody, yet the clear
//   button shows.
// - Nobody to show: "No matching contacts found." while there is search text, "No people added
//   yet." otherwise (a chip nobody has included).
// - Archived contacts are listed like the others.
// - The lower-cased texts are made once per change of the books; a keystroke only compares them.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "model/Person.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class PeopleModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QStringList chips READ chips CONSTANT)
    Q_PROPERTY(int chosenChip READ chosenChip NOTIFY filterChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY searchTextChanged)
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY listChanged)
    Q_PROPERTY(QString addRole READ addRole NOTIFY filterChanged)

public:
    explicit PeopleModel(QObject* parent = nullptr);
    explicit PeopleModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    // "All", "Customers", "Suppliers", "Team".
    QStringList chips() const;
    int chosenChip() const;
    // Chooses the chip at `index`; choosing the chosen one changes nothing. The search stays.
    Q_INVOKABLE void chooseChip(int index);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    Q_INVOKABLE void clearSearch() { setSearchText(QString()); }
    bool showsClear() const { return !searchText_.isEmpty(); }

    // Per contact: personId, name, business (empty for none), roleText, picture (an image source,
    // empty without one), initial and divider (false on the last row).
    RowListModel* rowList() { return &rows_; }
    // Empty while there are rows.
    QString emptyMessage() const { return emptyMessage_; }
    // The role the add-person sheet opens on: the chosen chip's, or "Customer" under "All".
    QString addRole() const;

signals:
    void servicesChanged();
    void filterChanged();
    void searchTextChanged();
    void listChanged();

private:
    struct Searchable {
        std::string name, business, email, phone;
    };

    void reindex();
    void refilter();

    QPointer<ScreenServices> services_;
    QMetaObject::Connection bridgeConnection_;
    std::optional<PersonRole> filter_;
    QString searchText_;
    std::vector<Person> people_;
    std::vector<Searchable> searchable_;
    std::vector<std::size_t> shown_;
    RowListModel rows_;
    QString emptyMessage_;
};

}  // namespace vorstel
