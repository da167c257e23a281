#pragma once
// CustomersPageModel: the rules of the customers page: the contacts the business invoices or pays,
// searched, with archived ones on request; the add panel; importing a delimited text file; and which
// of the add panel and a contact's drawer shows over the page's trailing edge.
//
// - Listed: every contact but those whose only role is team, archived ones only with "Show
//   archived". The search (as typed, not trimmed) is looked for in the name and the business name
//   without regard to case; e-mail and phone are not searched. Sorted by name without regard to
//   case in the person's locale; names that compare equal keep the store's order.
// - Type is the title of the contact's first role; an e-mail or phone left out reads "–".
// - Nothing listed: "No customers match." while the books hold contacts, nothing at all otherwise.
// - The add panel: a role (Customer, Supplier, Other; kept for the next contact), name, business
//   name, e-mail, phone and address. "Save customer" is on while the name holds anything besides
//   white space and line breaks, the one rule the store applies too; the texts are saved trimmed,
//   an empty optional one left out. Closing the panel keeps what was typed; saving clears it.
// - Import: "*.csv *.tsv *.txt", at most 5 MB, read and parsed on a worker thread (CustomerImport)
//   against every contact of the books. The text may be UTF-8, UTF-16 or Windows-1252, as a
//   spreadsheet saves it (StatementTextDecoder); bytes that are not text read as a file without a
//   header. The question then asks before anything is added: "Import 3 customers?" ("Import 1
//   customer?") with what was left out, or "Nothing to import" with "OK".
//
// Thread-safety: GUI thread only; the worker hands its result back on the GUI thread, and a page
// gone by then is not touched.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/CustomerImport.h"
#include "model/Person.h"
#endif
#include "controls/ScreenWork.h"
#include "people/ContactFields.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CustomersPageModel : public vorstel::ContactFields {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY listChanged)
    Q_PROPERTY(bool showArchived READ showArchived WRITE setShowArchived NOTIFY listChanged)
    // Per contact: personId, name, archived, business, email, phone, type, selected.
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(bool hasPeople READ hasPeople NOTIFY listChanged)
    // A contact who is not only on the team, archived ones included: the page is not empty.
    Q_PROPERTY(bool hasCustomers READ hasCustomers NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY overlayChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY overlayChanged)
    Q_PROPERTY(QStringList roles READ roles CONSTANT)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY formChanged)
    // Why the books did not take the new contact; empty otherwise.
    Q_PROPERTY(QString formError READ formError NOTIFY formChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importChanged)
    Q_PROPERTY(bool importShown READ importShown NOTIFY importChanged)
    Q_PROPERTY(QString importTitle READ importTitle NOTIFY importChanged)
    Q_PROPERTY(QString importMessage READ importMessage NOTIFY importChanged)
    // "Import 3"; empty when there is nothing to import (the question then offers only "OK").
    Q_PROPERTY(QString importAction READ importAction NOTIFY importChanged)

public:
    // The largest file the import reads.
    static constexpr std::int64_t kLargestImport = 5 * 1024 * 1024;
    static inline const QString kTooLarge = QStringLiteral("That file is too large to import (over 5 MB).");
    static inline const QString kNoHeader = QStringLiteral(
        "The file needs a header row with a Name (or Company) column. Email, Phone, Address and Type columns are "
        "optional.");

    explicit CustomersPageModel(QObject* parent = nullptr);
    explicit CustomersPageModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QString search() const { return search_; }
    void setSearch(const QString& text);
    bool showArchived() const { return showArchived_; }
    void setShowArchived(bool on);
    RowListModel* rowList() { return &rows_; }
    bool hasPeople() const;
    bool hasCustomers() const;
    QString emptyText() const;

    bool adding() const { return adding_; }
    QString selectedId() const { return selectedId_; }
    // "New customer": closes a drawer and opens the add panel, or closes the open panel.
    Q_INVOKABLE void newCustomer();
    // A row: closes the add panel and opens that contact's drawer.
    Q_INVOKABLE void select(const QString& personId);
    Q_INVOKABLE void closePanel();
    Q_INVOKABLE void closeDrawer();

    QStringList roles() const;
    QString role() const;
    void setRole(const QString& role);
    QString formError() const { return formError_; }
    // Adds the typed contact; true when the books took it.
    Q_INVOKABLE bool save();

    // "Import CSV": asks the window's file chooser for the file.
    Q_INVOKABLE void pickImport();
    // Reads and parses the file on a worker; the question shows when it is done.
    Q_INVOKABLE void importFile(const QUrl& file);
    bool importing() const { return importing_; }
    bool importShown() const { return importResult_.has_value() || !importProblem_.isEmpty(); }
    QString importTitle() const;
    QString importMessage() const;
    QString importAction() const;
    // "Import N": adds the parsed contacts in file order and closes the question.
    Q_INVOKABLE void confirmImport();
    Q_INVOKABLE void dismissImport();

    // What a file's bytes give: the parse, or a file without a header when they are not text.
    static CustomerImport::Result readImport(const std::string& bytes, const std::vector<Person>& existing, Date now);

signals:
    void servicesChanged();
    void listChanged();
    void overlayChanged();
    void importChanged();

private:
    void refilter();
    void finishImport(std::optional<CustomerImport::Result> result, QString problem);

    QPointer<ScreenServices> services_;
    QMetaObject::Connection bridgeConnection_;
    QString search_;
    bool showArchived_ = false;
    RowListModel rows_;
    bool adding_ = false;
    QString selectedId_;
    PersonRole role_ = PersonRole::customer;
    QString formError_;
    bool importing_ = false;
    std::optional<CustomerImport::Result> importResult_;
    QString importProblem_;
    ScreenWork importWork_;
};

}  // namespace vorstel
