/*
 * Runs the customers page: a filtered list, an add form, a drawer selection and an import from a
 * file. The list is rebuilt whole by refilter when the search, the archive switch, the selection
 * or the store's people change. adding_ and selectedId_ say which overlay is open, and newCustomer
 * and select each clear the other's. An import goes from pickImport to importFile, which reads on
 * a worker queue, then to finishImport, and waits in importResult_ until confirmImport adds the
 * people or dismissImport drops them.
 */
#include "people/CustomersPageModel.h"

#include "accounts/HapticsService.h"
#include "capture/StatementTextDecoder.h"
#include "controls/QtText.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "people/PersonFace.h"
#include "store/contacts/ContactOperations.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <array>

namespace vorstel {

namespace {

constexpr std::array<PersonRole, 3> kAddRoles{PersonRole::customer, PersonRole::supplier, PersonRole::other};

QString roleTitle(PersonRole role) { return toQString(rawValue(role)); }

QString fieldOrDash(const std::optional<std::string>& text) {
    return text && !text->empty() ? toQString(*text) : QStringLiteral("\u2013");
}

// A contact with team as its single role is kept off this page; one with team and customer, or
// with no role at all, is listed.
bool teamOnly(const Person& p) { return p.roles.size() == 1 && p.roles.front() == PersonRole::team; }

// The worker every customers page reads its imports on, for the program's life.
SerialQueue& importWork() {
    static SerialQueue* const queue = new SerialQueue("com.vorstel.customer-import");
    return *queue;
}

// The worker sets exactly one of the two: problem for a file over the size cap, result for
// anything else, a file that would not open included.
struct ImportRead {
    std::optional<CustomerImport::Result> result;
    QString problem;
};

}  // namespace

// The names given to rows_ are the keys refilter writes in each row map, so the two must change
// together.
CustomersPageModel::CustomersPageModel(QObject* parent)
    : ContactFields(parent),
      rows_({"personId", "name", "archived", "business", "email", "phone", "type", "selected"}),
      importWork_(*this, importWork()) {}

CustomersPageModel::CustomersPageModel(ScreenServices& services, QObject* parent) : CustomersPageModel(parent) {
    setServices(&services);
}

void CustomersPageModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // Unhooks the old bridge so that the former store's changes no longer rebuild the list. With
    // null services the subscription is skipped and refilter empties the list.
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    if (services_)
        bridgeConnection_ = services_->bridge().onChange(this, {StoreProperty::people}, [this] { refilter(); });
    emit servicesChanged();
    refilter();
}

void CustomersPageModel::setSearch(const QString& text) {
    if (search_ == text) return;
    search_ = text;
    refilter();
}

void CustomersPageModel::setShowArchived(bool on) {
    if (showArchived_ == on) return;
    showArchived_ = on;
    refilter();
}

bool CustomersPageModel::hasPeople() const { return services_ && !services_->store().people().empty(); }

bool CustomersPageModel::hasCustomers() const {
    if (!services_) return false;
    for (const Person& p : services_->store().people())
        if (!teamOnly(p)) return true;
    return false;
}

QString CustomersPageModel::emptyText() const {
    // With no customer at all the page shows its empty state instead.
    return hasCustomers() && rows_.count() == 0 ? QStringLiteral("No customers match.") : QString();
}

void CustomersPageModel::refilter() {
    std::vector<const Person*> shown;
    if (services_) {
        for (const Person& p : services_->store().people()) {
            if (teamOnly(p)) continue;
            if (p.archivedAt && !showArchived_) continue;
            // The search text is used as typed, spaces included, and a hit in either the name or
            // the business name is enough: "bak" keeps a contact whose business is "Old Bakery".
            if (!search_.isEmpty()) {
                const bool inName = toQString(p.displayName).contains(search_, Qt::CaseInsensitive);
                const bool inBusiness = toQString(p.businessName.value_or("")).contains(search_, Qt::CaseInsensitive);
                if (!inName && !inBusiness) continue;
            }
            shown.push_back(&p);
        }
        // Names sort by the rules of the services' locale rather than by character code, ignoring
        // case; the stable sort keeps equal names in the store's order.
        QCollator collator(QLocale(QString::fromStdString(services_->localeId())));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(shown.begin(), shown.end(), [&](const Person* a, const Person* b) {
            return collator.compare(toQString(a->displayName), toQString(b->displayName)) < 0;
        });
    }
    std::vector<QVariantMap> rows;
    rows.reserve(shown.size());
    for (const Person* p : shown) {
        const QString id = QString::fromStdString(p->id.text());
        rows.push_back({{"personId", id},
                        {"name", toQString(p->displayName)},
                        {"archived", p->archivedAt.has_value()},
                        {"business", toQString(p->businessName.value_or(""))},
                        {"email", fieldOrDash(p->email)},
                        {"phone", fieldOrDash(p->phone)},
                        {"type", p->roles.empty() ? QString() : roleTitle(p->roles.front())},
                        {"selected", id == selectedId_}});
    }
    rows_.setRows(std::move(rows));
    emit listChanged();
}

void CustomersPageModel::newCustomer() {
    // Opening the form closes the drawer, so the two are never open together, and a second call
    // closes the form again. The refilter is needed because the selected mark is part of the rows.
    selectedId_.clear();
    adding_ = !adding_;
    emit overlayChanged();
    refilter();
}

void CustomersPageModel::select(const QString& personId) {
    adding_ = false;
    selectedId_ = personId;
    emit overlayChanged();
    refilter();
}

void CustomersPageModel::closePanel() {
    if (!adding_) return;
    adding_ = false;
    emit overlayChanged();
}

void CustomersPageModel::closeDrawer() {
    if (selectedId_.isEmpty()) return;
    selectedId_.clear();
    emit overlayChanged();
    refilter();
}

QStringList CustomersPageModel::roles() const {
    QStringList titles;
    for (PersonRole role : kAddRoles) titles << roleTitle(role);
    return titles;
}

QString CustomersPageModel::role() const { return roleTitle(role_); }

void CustomersPageModel::setRole(const QString& role) {
    const auto parsed = enumFromRaw<PersonRole>(role.toStdString());
    if (!parsed || *parsed == PersonRole::team || *parsed == role_) return;
    role_ = *parsed;
    emit formChanged();
}

bool CustomersPageModel::save() {
    if (!services_) return false;
    Person person;
    person.id = Uuid::random();
    // fillIn fails only on a missing name, which canSave already tells the form, so no error text
    // is set.
    if (!fillIn(person)) return false;
    person.roles = {role_};
    person.createdAt = services_->clock().now();
    person.updatedAt = services_->clock().now();
    if (const StoreResult added = ContactOperations(services_->store()).addPerson(person); !added) {
        formError_ = toQString(description(added.error()));
        emit formChanged();
        return false;
    }
    HapticsService(services_->settings()).tap(HapticType::success);
    // Cleared before clearFields, whose formChanged then announces both. role_ stays as chosen.
    // The list is not rebuilt here; that is left to the people subscription made in setServices.
    formError_.clear();
    clearFields();
    adding_ = false;
    emit overlayChanged();
    return true;
}

// ---- Import -----------------------------------------------------------------------------------

void CustomersPageModel::pickImport() {
    if (!services_) return;
    FileRequest request;
    request.kind = FileKind::statements;
    request.title = QStringLiteral("Import customers");
    request.nameFilters = {QStringLiteral("Customer list (*.csv *.tsv *.txt)")};
    // The file may be chosen after the page is gone; the guarded pointer then makes the callback
    // do nothing.
    QPointer<CustomersPageModel> page(this);
    services_->files().chooseFile(this, request, [page](const QUrl& file) {
        if (page) page->importFile(file);
    });
}

// Works from its arguments alone, since it runs on the worker. Text that cannot be decoded is
// reported as noNameColumn, which importMessage turns into kNoHeader.
CustomerImport::Result CustomersPageModel::readImport(const std::string& bytes, const std::vector<Person>& existing,
                                                      Date now) {
    // A list saved by a spreadsheet may be UTF-16 or Windows-1252 as well as UTF-8: read as a
    // bank's export is.
    const auto text = StatementTextDecoder::decode(bytes);
    if (!text) {
        CustomerImport::Result unreadable;
        unreadable.noNameColumn = true;
        return unreadable;
    }
    return CustomerImport::parse(*text, existing, now);
}

void CustomersPageModel::importFile(const QUrl& file) {
    // One import at a time: a second file is ignored until finishImport lowers the flag. It goes
    // up before the work is queued, so the page can show the import as running.
    if (!services_ || importing_) return;
    importing_ = true;
    emit importChanged();
    const QString path = file.toLocalFile();
    // Path, people and time are copied into the closure here, so the worker never touches the
    // store or the clock. finishImport then receives what the worker returned.
    importWork_.run(
        [path, existing = services_->store().people(), now = services_->clock().now()] {
            ImportRead read;
            QFile in(path);
            if (QFileInfo(path).size() > kLargestImport) {
                read.problem = kTooLarge;
            } else if (!in.open(QIODevice::ReadOnly)) {
                // A file that cannot be opened, or a URL that is not local and so has an empty
                // path, ends like a list without a name column.
                read.result = CustomerImport::Result{};
                read.result->noNameColumn = true;
            } else {
                // One byte past the cap tells a file that grew since it was measured.
                const QByteArray bytes = in.read(kLargestImport + 1);
                if (bytes.size() > kLargestImport) read.problem = kTooLarge;
                else read.result = readImport(bytes.toStdString(), existing, now);
            }
            return read;
        },
        [this](ImportRead read) { finishImport(std::move(read.result), std::move(read.problem)); });
}

void CustomersPageModel::finishImport(std::optional<CustomerImport::Result> result, QString problem) {
    importing_ = false;
    importResult_ = std::move(result);
    importProblem_ = std::move(problem);
    emit importChanged();
}

QString CustomersPageModel::importTitle() const {
    if (!importShown()) return {};
    if (!importResult_ || importResult_->people.empty()) return QStringLiteral("Nothing to import");
    const auto count = importResult_->people.size();
    return count == 1 ? QStringLiteral("Import 1 customer?") : QStringLiteral("Import %1 customers?").arg(count);
}

// The order matters: a size problem comes without a result, and without a name column the counts
// say nothing useful. With 2 duplicates and 1 skipped the text is "Left out: 2 already in your
// books or repeated in the file, 1 without a name."
QString CustomersPageModel::importMessage() const {
    if (!importProblem_.isEmpty()) return importProblem_;
    if (!importResult_) return {};
    if (importResult_->noNameColumn) return kNoHeader;
    QStringList parts;
    if (importResult_->duplicates >= 1)
        parts << QString::number(importResult_->duplicates) +
                     QStringLiteral(" already in your books or repeated in the file");
    if (importResult_->skipped >= 1)
        parts << QString::number(importResult_->skipped) + QStringLiteral(" without a name");
    if (parts.isEmpty()) return QStringLiteral("Nothing is changed until you confirm.");
    return QStringLiteral("Left out: ") + parts.join(QStringLiteral(", ")) + QStringLiteral(".");
}

QString CustomersPageModel::importAction() const {
    if (!importResult_ || importResult_->people.empty()) return {};
    return QStringLiteral("Import %1").arg(importResult_->people.size());
}

void CustomersPageModel::confirmImport() {
    if (!importResult_ || !services_) return;
    // The people are moved out and the result reset before the signal, so a repeated call finds no
    // result and adds nobody twice.
    const std::vector<Person> people = std::move(importResult_->people);
    importResult_.reset();
    importProblem_.clear();
    emit importChanged();
    for (const Person& person : people) static_cast<void>(ContactOperations(services_->store()).addPerson(person));
}

void CustomersPageModel::dismissImport() {
    if (!importShown()) return;
    importResult_.reset();
    importProblem_.clear();
    emit importChanged();
}

}  // namespace vorstel

#include "moc_CustomersPageModel.cpp"
