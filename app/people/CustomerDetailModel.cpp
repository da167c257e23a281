/*
 * Keeps a snapshot of one contact and its invoices, and beside it an edit buffer that the form
 * works on. refresh rebuilds the snapshot when the services, the contact id or the books change,
 * then emits drawerChanged; title and figures are worked out when read. save, archiveOrRestore and
 * deleteContact pass the store's answer through refused and call refresh on success. An empty
 * person_ means no contact was found, and those three then do nothing.
 */
#include "people/CustomerDetailModel.h"

#include "accounts/HapticsService.h"
#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "kit/EnumRaw.h"
#include "people/PersonFace.h"
#include "shell/MoneyText.h"
#include "store/contacts/ContactActivity.h"
#include "store/contacts/ContactOperations.h"

#include <algorithm>
#include <array>

namespace vorstel {

namespace {

constexpr std::array<PersonRole, 3> kDrawerRoles{PersonRole::customer, PersonRole::supplier, PersonRole::other};
constexpr std::size_t kInvoicesShown = 6;

}  // namespace

CustomerDetailModel::CustomerDetailModel(QObject* parent)
    : ContactFields(parent), invoiceRows_({"invoiceId", "number", "date", "total"}) {}

void CustomerDetailModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // Drops the old bridge first, so changes in the former books no longer refresh this drawer.
    // The refresh at the end also emits drawerChanged, the signal of the services property.
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    if (services_)
        bridgeConnection_ = services_->bridge().onChange(
            this, {StoreProperty::people, StoreProperty::invoices, StoreProperty::transactions, StoreProperty::bills},
            [this] { refresh(); });
    refresh();
}

void CustomerDetailModel::setShell(ShellModel* shell) {
    if (shell_ == shell) return;
    shell_ = shell;
    emit drawerChanged();
}

void CustomerDetailModel::setPersonId(const QString& id) {
    if (personId_ == id) return;
    personId_ = id;
    // Lets refresh fill the edit buffer for the new contact. If the id is not in the books yet,
    // the flag stays false and the refresh that first finds it does the filling.
    loaded_ = false;
    refresh();
}

void CustomerDetailModel::refresh() {
    person_.reset();
    invoices_.clear();
    const auto id = Uuid::parse(personId_.toStdString());
    if (services_ && id) {
        for (const Person& p : services_->store().people())
            if (p.id == *id) {
                person_ = p;
                break;
            }
    }
    std::vector<QVariantMap> rows;
    if (person_) {
        // invoices_ keeps the whole list for the count and the sum owed, while the rows below stop
        // at six. With nine invoices the drawer says 9 and lists 6.
        invoices_ = ContactActivity(services_->store()).invoicesFor(*person_);
        // openStatement relies on this order: it takes the front invoice as the newest.
        std::stable_sort(invoices_.begin(), invoices_.end(),
                         [](const Invoice& a, const Invoice& b) { return a.issueDate > b.issueDate; });
        for (std::size_t i = 0; i < invoices_.size() && i < kInvoicesShown; ++i) {
            const Invoice& inv = invoices_[i];
            rows.push_back({{"invoiceId", QString::fromStdString(inv.id.text())},
                            {"number", toQString(inv.number)},
                            {"date", BooksFormat::day(inv.issueDate, *services_)},
                            {"total", money(inv.total)}});
        }
        if (!loaded_) {
            loaded_ = true;
            // Set before takeFrom, whose formChanged then also covers the notes and the role.
            notes_ = toQString(person_->notes.value_or(""));
            role_ = person_->roles.empty() ? PersonRole::customer : person_->roles.front();
            takeFrom(*person_);
        }
    }
    invoiceRows_.setRows(std::move(rows));
    emit drawerChanged();
}

QString CustomerDetailModel::title() const { return person_ ? toQString(person_->displayName) : QString(); }

double CustomerDetailModel::owedOn(const std::vector<Invoice>& invoices) {
    double owed = 0;
    // For example, a draft with 50 left, a void one with 30 and another with 20 give 20.
    for (const Invoice& inv : invoices)
        if (inv.status != InvoiceStatus::draft && inv.status != InvoiceStatus::voided) owed += inv.balanceRemaining();
    return owed;
}

QString CustomerDetailModel::money(double amount) const {
    return services_ ? briefMoneyText(amount, services_->localeId(), "$") : QString();
}

QString CustomerDetailModel::owedText() const { return money(owedOn(invoices_)); }

QString CustomerDetailModel::receivedText() const {
    return person_ ? money(ContactActivity(services_->store()).receivedFrom(*person_)) : money(0);
}

bool CustomerDetailModel::hasHistory() const {
    return person_ && ContactActivity(services_->store()).hasActivity(*person_);
}

QString CustomerDetailModel::deleteQuestion() const {
    return person_ ? QStringLiteral("Delete ") + toQString(person_->displayName) + QStringLiteral("?") : QString();
}

QStringList CustomerDetailModel::roles() const {
    QStringList titles;
    for (PersonRole role : kDrawerRoles) titles << toQString(rawValue(role));
    return titles;
}

QString CustomerDetailModel::role() const { return toQString(rawValue(role_)); }

void CustomerDetailModel::setRole(const QString& role) {
    const auto parsed = enumFromRaw<PersonRole>(role.toStdString());
    if (!parsed || *parsed == PersonRole::team || *parsed == role_) return;
    if (services_) HapticsService(services_->settings()).selection();
    role_ = *parsed;
    emit formChanged();
}

// Answers true when the store said no. A success clears an earlier error, and emits only if there
// was one to clear.
bool CustomerDetailModel::refused(const StoreResult& result) {
    if (result) {
        if (!error_.isEmpty()) {
            error_.clear();
            emit drawerChanged();
        }
        return false;
    }
    error_ = toQString(description(result.error()));
    emit drawerChanged();
    return true;
}

bool CustomerDetailModel::save() {
    if (!person_) return false;
    // Edits go to a copy, so a missing name or a refusal leaves the snapshot untouched, and fields
    // the form does not show are carried over.
    Person edited = *person_;
    if (!fillIn(edited)) return false;
    edited.notes = PersonFace::presentText(notes_);
    // The pill is the first role; the contact's other roles stay.
    if (edited.roles.empty()) {
        edited.roles = {role_};
    } else {
        // With roles customer, supplier, team and supplier chosen, the front becomes supplier and
        // the later supplier is erased, leaving supplier, team. The search starts at the second
        // entry so that the front one survives.
        edited.roles.front() = role_;
        edited.roles.erase(std::remove(edited.roles.begin() + 1, edited.roles.end(), role_), edited.roles.end());
    }
    if (refused(ContactOperations(services_->store()).updatePerson(edited))) return false;
    refresh();
    HapticsService(services_->settings()).tap(HapticType::success);
    return true;
}

void CustomerDetailModel::archiveOrRestore() {
    if (!person_) return;
    // Read before the store call, as refresh replaces person_ and archivedAt would by then show
    // the new state.
    const bool archive = !person_->archivedAt.has_value();
    if (refused(ContactOperations(services_->store()).setArchived(archive, person_->id))) return;
    refresh();
    if (archive) emit closeRequested();
}

void CustomerDetailModel::deleteContact() {
    if (!person_) return;
    if (refused(ContactOperations(services_->store()).deletePerson(person_->id))) return;
    refresh();
    emit closeRequested();
}

void CustomerDetailModel::openStatement() {
    if (invoices_.empty() || !shell_) return;
    shell_->openStatement(toQString(invoices_.front().clientName));
}

}  // namespace vorstel

#include "moc_CustomerDetailModel.cpp"
