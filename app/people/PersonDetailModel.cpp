/*
 * Follows one contact by id and prepares its details, money figures, invoices and recent
 * transactions for display. refresh rebuilds all of that whenever the id, the services or the
 * books change. Invitations, edits and photos are written through changeStored, which changes a
 * new copy from the store rather than person_ and answers with an empty text or the reason for a
 * refusal. None of these writes calls refresh itself: the new values come back through the
 * bridge's changed signal.
 */
#include "people/PersonDetailModel.h"

#include "accounts/HapticsService.h"
#include "books/BooksFormat.h"
#include "controls/QtText.h"
#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "people/PersonFace.h"
#include "people/PersonPhoto.h"
#include "store/AccountingStore.h"
#include "store/contacts/ContactActivity.h"
#include "store/contacts/ContactOperations.h"

#include <algorithm>

namespace vorstel {

namespace {

constexpr std::size_t kShownActivity = 5;

QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Gives a copy, so a caller can change it without touching the books; an id that does not parse is
// treated like one that is not found.
std::optional<Person> storedPerson(const AccountingStore& store, const QString& id) {
    const auto wanted = Uuid::parse(id.toStdString());
    if (!wanted) return std::nullopt;
    for (const Person& p : store.people())
        if (p.id == *wanted) return p;
    return std::nullopt;
}

// The fields the edit sheet changed (from `from` to `edited`) written onto `stored`.
void applyEdited(Person& stored, const Person& from, const Person& edited) {
    // Comparing with the contact the sheet began from keeps changes made elsewhere while it was
    // open. If the sheet changed only the e-mail and the stored phone has changed since, the
    // contact ends up with the new e-mail and the new phone.
    if (edited.displayName != from.displayName) stored.displayName = edited.displayName;
    if (edited.businessName != from.businessName) stored.businessName = edited.businessName;
    if (edited.email != from.email) stored.email = edited.email;
    if (edited.phone != from.phone) stored.phone = edited.phone;
    if (edited.roles != from.roles) stored.roles = edited.roles;
    if (edited.avatarData != from.avatarData) stored.avatarData = edited.avatarData;
}

}  // namespace

PersonDetailModel::PersonDetailModel(QObject* parent)
    : QObject(parent),
      invoices_({"invoiceId", "title", "due", "total", "status", "paid", "divider"}),
      activity_({"transactionId", "title", "detail", "amount", "divider"}) {}

PersonDetailModel::PersonDetailModel(ScreenServices& services, const QString& personId, QObject* parent)
    : PersonDetailModel(parent) {
    // The id goes first, so the refresh that setServices runs already looks for the right contact;
    // the refresh from this call has no services and only clears the figures.
    setPersonId(personId);
    setServices(&services);
}

void PersonDetailModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    QObject::disconnect(bridgeConnection_);
    services_ = services;
    editor_.setServices(services);
    if (services_)
        bridgeConnection_ = connect(&services_->bridge(), &StoreBridge::changed, this, [this] { refresh(); });
    emit servicesChanged();
    refresh();
}

void PersonDetailModel::setPersonId(const QString& id) {
    if (personId_ == id) return;
    personId_ = id;
    // refresh overwrites person_ only when it finds the id, so without this an unknown id would go
    // on showing the previous contact.
    person_ = Person();
    setError(QString());
    // An invite question or edit sheet left open would act on the new contact, because
    // changeStored looks up personId_ at the moment it runs.
    inviting_ = editing_ = false;
    emit personIdChanged();
    emit inviteChanged();
    emit editingChanged();
    refresh();
}

QStringList PersonDetailModel::roleChips() const {
    QStringList chips;
    for (PersonRole role : person_.roles) chips << qtext(rawValue(role));
    return chips;
}

QString PersonDetailModel::picture() const { return PersonFace::pictureSource(person_.avatarData); }

QString PersonDetailModel::initial() const { return PersonFace::initialOf(name()); }

QString PersonDetailModel::accessText() const {
    return qtext(rawValue(person_.teamAccess.value_or(TeamAccessRole::notInvited)));
}

QString PersonDetailModel::accessAction() const {
    // No access entry and notInvited count the same here, as they do in accessText.
    const bool invited = person_.teamAccess && *person_.teamAccess != TeamAccessRole::notInvited;
    return invited ? QStringLiteral("Manage Access") : QStringLiteral("Invite to Vorstel");
}

// A contact without an access entry compares unequal to owner and can be invited.
bool PersonDetailModel::canInvite() const { return person_.teamAccess != TeamAccessRole::owner; }

QString PersonDetailModel::inviteMessage() const {
    return QStringLiteral("Mark %1 as a member? No e-mail is sent.").arg(name());
}

void PersonDetailModel::refresh() {
    std::optional<Person> stored;
    if (services_) stored = storedPerson(services_->store(), personId_);
    found_ = stored.has_value();
    // A contact that has left the books keeps its last copy here, with found_ false.
    if (stored) person_ = *stored;
    std::vector<QVariantMap> invoiceRows;
    std::vector<QVariantMap> activityRows;
    // The name is empty after setPersonId until the contact is found, which leads to the cleared
    // figures below. A contact removed later still has its name and goes on getting figures.
    if (services_ && !person_.displayName.empty()) {
        const AccountingStore& store = services_->store();
        const QString sign = QString::fromStdString(store.moneySign());
        const Calendar& calendar = store.calendar();
        const Date yearStart = calendar.startOfYear(services_->clock().now());
        // From the start of the current year to the start of the next in the books' calendar.
        // Received and spent are limited to it; the money owed and the invoices are not.
        const ContactWindow thisYear{yearStart, calendar.addingYears(yearStart, 1)};

        const double received = ContactActivity(store).receivedFrom(person_, thisYear);
        const double owed = ContactActivity(store).moneyOwedBy(person_);
        const double spent = ContactActivity(store).spentAt(person_, thisYear);
        // Money counts as well as the role: a contact who is only a supplier but has paid 200 this
        // year gets both the customer and the supplier figures.
        showsCustomerMoney_ = person_.isCustomer() || received > 0 || owed > 0;
        showsSupplierMoney_ = person_.isSupplier() || spent > 0;
        receivedText_ = PersonFace::wholeAmount(sign, received);
        owedText_ = PersonFace::wholeAmount(sign, owed);
        // Zero or below: a balance of -20 counts as nothing owed too.
        owedIsZero_ = !(owed > 0);
        spentText_ = PersonFace::wholeAmount(sign, spent);

        const DateFormatter days = BooksFormat::dayFormatter(calendar, services_->localeId());
        const auto invoices = ContactActivity(store).invoicesFor(person_);
        for (std::size_t i = 0; i < invoices.size(); ++i) {
            const Invoice& invoice = invoices[i];
            const std::string item = invoice.item.empty() ? std::string("Invoice") : invoice.item;
            // The two-argument arg fills both places in one pass, so a "%1" inside an invoice
            // number or item stays plain text.
            invoiceRows.push_back(
                {{"invoiceId", QString::fromStdString(invoice.id.text())},
                 {"title", QStringLiteral("#%1 \u00b7 %2")
                               .arg(QString::fromStdString(invoice.number), QString::fromStdString(item))},
                 {"due", QString::fromStdString(days.format(invoice.dueDate))},
                 {"total", PersonFace::wholeAmount(sign, invoice.total)},
                 {"status", QString::fromStdString(text::capitalised(rawValue(invoice.status)))},
                 {"paid", invoice.status == InvoiceStatus::paid},
                 {"divider", i + 1 < invoices.size()}});
        }
        const auto transactions = ContactActivity(store).recentTransactionsFor(person_);
        // With 8 transactions 5 rows are made, and the fifth has no divider because the test below
        // uses the shown count, not the full one.
        const std::size_t shown = std::min(transactions.size(), kShownActivity);
        for (std::size_t i = 0; i < shown; ++i) {
            const Transaction& t = transactions[i];
            // Every type but income gets the minus.
            const QString direction = t.type == TransactionType::income ? QStringLiteral("+") : QStringLiteral("-");
            activityRows.push_back(
                {{"transactionId", QString::fromStdString(t.id.text())},
                 {"title", toQString(t.title)},
                 {"detail", QStringLiteral("%1 \u00b7 %2")
                                .arg(toQString(t.category), QString::fromStdString(days.format(t.date)))},
                 {"amount", direction + PersonFace::wholeAmount(sign, t.amount)},
                 {"divider", i + 1 < shown}});
        }
    } else {
        showsCustomerMoney_ = showsSupplierMoney_ = false;
        owedIsZero_ = true;
        receivedText_.clear();
        owedText_.clear();
        spentText_.clear();
    }
    // Figures and rows are all in place before detailsChanged, so a listener reads one consistent
    // state.
    invoices_.setRows(std::move(invoiceRows));
    activity_.setRows(std::move(activityRows));
    emit detailsChanged();
}

void PersonDetailModel::setError(const QString& error) {
    // The same sentence twice in a row is signalled once.
    if (error_ == error) return;
    error_ = error;
    emit errorChanged();
}

QString PersonDetailModel::changeStored(const std::function<void(Person&)>& change) {
    if (!services_) return QString();
    // Read again at the time of writing, since person_ may be the last copy of a contact no longer
    // in the books.
    auto stored = storedPerson(services_->store(), personId_);
    if (!stored) return QString::fromLatin1(kGone);
    change(*stored);
    const StoreResult result = ContactOperations(services_->store()).updatePerson(*stored);
    if (!result) return qtext(description(result.error()));
    return QString();
}

void PersonDetailModel::openInvite() {
    if (!canInvite() || inviting_) return;
    inviting_ = true;
    emit inviteChanged();
}

void PersonDetailModel::cancelInvite() {
    if (!inviting_) return;
    inviting_ = false;
    emit inviteChanged();
}

void PersonDetailModel::confirmInvite() {
    if (!inviting_) return;
    // Cleared before the write, so a second confirm finds no open question and does nothing.
    inviting_ = false;
    emit inviteChanged();
    // canInvite was asked of person_ when the question opened; the access is checked again on the
    // stored contact, which may have changed since. A success also clears an earlier error.
    setError(changeStored([](Person& p) {
        // An owner stays the owner.
        if (p.teamAccess != TeamAccessRole::owner) p.teamAccess = TeamAccessRole::member;
    }));
}

void PersonDetailModel::beginEdit() {
    if (editing_) return;
    // The sheet takes its own copy of person_, so a refresh while it is open does not move the
    // contact its changes are measured against. It is filled before editingChanged announces it.
    editor_.begin(person_, [this](const Person& from, const Person& edited) {
        return changeStored([&](Person& stored) { applyEdited(stored, from, edited); });
    });
    editing_ = true;
    emit editingChanged();
}

void PersonDetailModel::endEdit() {
    if (!editing_) return;
    editing_ = false;
    emit editingChanged();
}

void PersonDetailModel::choosePhoto() {
    if (!services_) return;
    services_->files().chooseFile(this, PersonPhoto::request(), [this](const QUrl& file) { usePhoto(file); });
}

void PersonDetailModel::usePhoto(const QUrl& file) {
    // The id is captured by value when reading starts, to be compared with the one shown when the
    // result arrives. errorChanged goes out before that comparison, so the end of the reading is
    // announced even when the photo is dropped.
    const bool started = photo_.read(file, [this, pickedFor = personId_](PhotoReading::Kept kept) {
        emit errorChanged();
        // The panel shows someone else now: the photo was not picked for them.
        if (pickedFor != personId_) return;
        if (!kept) return setError(kept.error());
        // changeStored runs the change at most once, so the picture can be moved out of kept
        // instead of copied.
        const QString refused = changeStored([&](Person& p) { p.avatarData = std::move(*kept); });
        setError(refused);
        if (refused.isEmpty() && services_) HapticsService(services_->settings()).tap(HapticType::light);
    });
    if (started) emit errorChanged();
}

}  // namespace vorstel

#include "moc_PersonDetailModel.cpp"
