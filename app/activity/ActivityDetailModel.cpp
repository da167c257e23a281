/*
 * Holds a copy of one activity entry and formats its details from it. A new key or new services
 * lead to read(), which looks the entry up, rebuilds the edit-history rows and emits shownChanged;
 * the getters then format on demand and give empty or false values while no entry is held. They
 * use services_ unchecked once an entry is held, because read() drops the copy when the services
 * are null. duplicate() and remove() write to the store without reading the entry again.
 */
#include "activity/ActivityDetailModel.h"

#include "activity/ActivityText.h"
#include "controls/QtText.h"
#include "engines/TaxEngine.h"
#include "entry/EntryRules.h"
#include "kit/LocaleFormat.h"
#include "model/TransactionDuplicate.h"
#include "money/GSTChoice.h"
#include "store/transactions/TransactionOperations.h"

#include <QVariantMap>

#include <algorithm>

namespace vorstel {

ActivityDetailModel::ActivityDetailModel(QObject* parent)
    : QObject(parent), changes_(new RowListModel({"reason", "when", "from", "to"}, this)) {}

ActivityDetailModel::ActivityDetailModel(ScreenServices& services, const QString& key, QObject* parent)
    : ActivityDetailModel(parent) {
    // Set directly rather than through setServices, so that the only lookup is the one setKey
    // makes with the given key.
    services_ = &services;
    setKey(key);
}

void ActivityDetailModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    read();
}

void ActivityDetailModel::setKey(const QString& key) {
    // The same key is ignored only while its entry is held; a key that found nothing is looked up
    // again when it is set again.
    if (key_ == key && shown_) return;
    key_ = key;
    read();
}

void ActivityDetailModel::read() {
    shown_ = services_ ? activitytext::activeEntry(services_->store(), key_) : std::nullopt;
    // A refusal belongs to the entry as it was shown before, so a new read clears it.
    setProblem(QString());
    std::vector<QVariantMap> rows;
    if (shown_ && shown_->editHistory()) {
        const std::string zone = services_->calendar().timeZoneId();
        for (const TransactionEditRecord& record : *shown_->editHistory()) {
            // With the sign "$", a record from 12.5 to 15 gives "$12.50" and "$15.00"; unlike in
            // amount(), no plus or minus is added for the type.
            rows.push_back(QVariantMap{
                {"reason", QString::fromStdString(record.reason.value_or("Price correction"))},
                {"when", QString::fromStdString(formatDate(record.timestamp, FormatStyle::mediumStyle,
                                                           services_->localeId(), zone, FormatStyle::shortStyle))},
                {"from", activitytext::cents(record.previousAmount, sign())},
                {"to", activitytext::cents(record.newAmount, sign())},
            });
        }
    }
    // The rows go in before the signal, because hasChanges counts them and is read again on
    // shownChanged.
    changes_->setRows(std::move(rows));
    emit shownChanged();
}

QString ActivityDetailModel::amount() const {
    return shown_ ? activitytext::detailAmount(shown_->amount, shown_->type, sign()) : QString();
}

bool ActivityDetailModel::edited() const { return shown_ && activitytext::isEdited(*shown_); }

QString ActivityDetailModel::previous() const {
    // edited() is true only when a previous amount exists, which is what makes the dereference
    // valid.
    return edited() ? activitytext::detailAmount(*shown_->previousAmount(), shown_->type, sign()) : QString();
}

QString ActivityDetailModel::title() const { return shown_ ? toQString(shown_->title) : QString(); }

QString ActivityDetailModel::date() const {
    if (!shown_) return {};
    return QString::fromStdString(
        formatDate(shown_->date, FormatStyle::longStyle, services_->localeId(), services_->calendar().timeZoneId()));
}

QString ActivityDetailModel::category() const { return shown_ ? toQString(shown_->category) : QString(); }

QString ActivityDetailModel::gst() const {
    // The negated comparison leaves out a NaN tax amount as well as zero and negative ones.
    if (!shown_ || !shown_->taxAmount || !(*shown_->taxAmount > 0)) return {};
    const std::string_view tax = taxWord(TaxEngine::currentSystem(services_->store().currentBusiness().country));
    return toQString(gstChoiceLabel(GSTChoice::rate, tax)) + QLatin1Char(' ') +
           activitytext::cents(*shown_->taxAmount, sign());
}

QString ActivityDetailModel::source() const { return shown_ ? activitytext::sourceLabel(shown_->source) : QString(); }

bool ActivityDetailModel::deductible() const { return shown_ && shown_->isTaxDeductible; }

QString ActivityDetailModel::notes() const {
    return shown_ && shown_->notes ? QString::fromStdString(*shown_->notes) : QString();
}

bool ActivityDetailModel::hasChanges() const { return changes_->count() > 0; }

bool ActivityDetailModel::splittable() const { return shown_ && shown_->type == TransactionType::expense; }

QString ActivityDetailModel::splitTitle() const {
    const bool split = shown_ && shown_->splitMembers() && !shown_->splitMembers()->empty();
    return split ? QStringLiteral("View / Edit Bill Split") : QStringLiteral("Split with Friends");
}

QString ActivityDetailModel::repaid() const {
    if (!shown_ || !shown_->splitMembers() || shown_->splitMembers()->empty()) return {};
    const auto& members = *shown_->splitMembers();
    const auto settled = std::count_if(members.begin(), members.end(), [](const auto& m) { return m.isSettled; });
    return QStringLiteral("%1/%2 repaid").arg(settled).arg(members.size());
}

bool ActivityDetailModel::allRepaid() const {
    // The empty case must return first: std::all_of is true for an empty range and would report an
    // entry without members as repaid.
    if (!shown_ || !shown_->splitMembers() || shown_->splitMembers()->empty()) return false;
    const auto& members = *shown_->splitMembers();
    return std::all_of(members.begin(), members.end(), [](const auto& m) { return m.isSettled; });
}

bool ActivityDetailModel::duplicate() {
    if (!shown_ || !services_) return false;
    AccountingStore& store = services_->store();
    // The copy is made from the held entry, so a change the books took after read() is not carried
    // into it.
    const StoreResult result =
        TransactionOperations(store).addTransaction(duplicateOf(*shown_, services_->clock().now()));
    if (!result) setProblem(entry::refusalSentence(result.error(), store));
    return bool(result);
}

bool ActivityDetailModel::remove() {
    if (!shown_ || !services_) return false;
    AccountingStore& store = services_->store();
    // shown_ stays filled after a deletion, so the getters keep answering until the next read().
    const StoreResult result = TransactionOperations(store).deleteTransaction(shown_->id);
    if (!result) setProblem(entry::storedRefusalSentence(result.error(), store));
    return bool(result);
}

void ActivityDetailModel::setProblem(const QString& problem) {
    if (problem_ == problem) return;
    problem_ = problem;
    emit problemChanged();
}

std::string ActivityDetailModel::sign() const {
    return activitytext::moneySign(services_ ? &services_->store() : nullptr);
}

}  // namespace vorstel

#include "moc_ActivityDetailModel.cpp"
