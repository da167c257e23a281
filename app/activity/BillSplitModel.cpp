/*
 * Edits the split of one entry on a working copy. read() fills split_ from the entry or with a
 * first suggestion, choose() and toggle() change it, and each change ends in publish(), which
 * rebuilds the rows and emits splitChanged. The books see nothing of this until save() writes the
 * members back.
 */
#include "activity/BillSplitModel.h"

#include "activity/ActivityText.h"
#include "controls/QtText.h"
#include "entry/EntryRules.h"
#include "kit/Money.h"
#include "store/transactions/TransactionOperations.h"

#include <QVariantMap>

#include <algorithm>

namespace vorstel {
BillSplitModel::BillSplitModel(QObject* parent)
    : QObject(parent), members_(new RowListModel({"row", "name", "share", "paid"}, this)) {}

BillSplitModel::BillSplitModel(ScreenServices& services, const QString& key, QObject* parent) : BillSplitModel(parent) {
    services_ = &services;
    setKey(key);
}

void BillSplitModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    read();
}

void BillSplitModel::setKey(const QString& key) {
    // Setting the key of the entry already open does nothing, so unsaved choices in split_
    // survive; a key that found nothing is tried again.
    if (key_ == key && opened_) return;
    key_ = key;
    read();
}

void BillSplitModel::read() {
    opened_ = services_ ? activitytext::activeEntry(services_->store(), key_) : std::nullopt;
    split_.clear();
    if (opened_) {
        // An entry without members starts with one friend owing half: for 90 that is 45, with 45
        // left as the person's own share. This is only a suggestion until save().
        if (opened_->splitMembers() && !opened_->splitMembers()->empty()) split_ = *opened_->splitMembers();
        else split_.emplace_back(Uuid::random(), "Friend 1", roundMoney(opened_->amount / 2), false, std::nullopt);
    }
    setProblem(QString());
    publish();
}

void BillSplitModel::publish() {
    std::vector<QVariantMap> rows;
    for (std::size_t i = 0; i < split_.size(); ++i) {
        // `row` is the index into split_ that toggle() expects back.
        rows.push_back(QVariantMap{
            {"row", int(i)},
            {"name", QString::fromStdString(split_[i].name)},
            {"share", activitytext::cents(split_[i].shareAmount, sign())},
            {"paid", split_[i].isSettled},
        });
    }
    members_->setRows(std::move(rows));
    emit splitChanged();
}

QString BillSplitModel::title() const { return opened_ ? toQString(opened_->title) : QString(); }

QString BillSplitModel::category() const { return opened_ ? toQString(opened_->category) : QString(); }

QString BillSplitModel::amount() const { return opened_ ? activitytext::cents(opened_->amount, sign()) : QString(); }

double BillSplitModel::myShareAmount() const {
    if (!opened_) return 0;
    double friends = 0;
    for (const BillSplitMember& member : split_) friends += member.shareAmount;
    // The own share is whatever the friends leave, so it absorbs the rounding: 100 split three
    // ways with shares of 33.33 leaves 33.34.
    return roundMoney(opened_->amount - friends);
}

double BillSplitModel::owedAmount() const {
    double owed = 0;
    for (const BillSplitMember& member : split_)
        if (!member.isSettled) owed += member.shareAmount;
    return roundMoney(owed);
}

QString BillSplitModel::myShare() const { return activitytext::cents(myShareAmount(), sign()); }

QString BillSplitModel::owed() const { return activitytext::cents(owedAmount(), sign()); }

void BillSplitModel::choose(int ways) {
    // `ways` counts the person too, so 2 to 5 ways means one to four friends.
    if (!opened_ || ways < 2 || ways > 5) return;
    const double share = roundMoney(opened_->amount / ways);
    std::vector<BillSplitMember> rebuilt;
    for (int position = 1; position < ways; ++position) {
        // Names and paid marks carry over by position, while ids and shares are new. Going from
        // two friends to four ways keeps the first two and adds "Friend 3"; going down drops the
        // last ones, whose names do not return on a later increase. `kept` is tested before each
        // index into split_, which may be shorter than the new list.
        const bool kept = std::size_t(position) <= split_.size();
        rebuilt.emplace_back(Uuid::random(), kept ? split_[position - 1].name : "Friend " + std::to_string(position),
                             share, kept && split_[position - 1].isSettled, std::nullopt);
    }
    split_ = std::move(rebuilt);
    setProblem(QString());
    publish();
}

void BillSplitModel::toggle(int row) {
    if (row < 0 || std::size_t(row) >= split_.size() || !services_) return;
    BillSplitMember& member = split_[row];
    member.isSettled = !member.isSettled;
    // The paid mark and its time change together; unmarking clears the time.
    if (member.isSettled) member.settledAt = services_->clock().now();
    else member.settledAt.reset();
    setProblem(QString());
    publish();
}

bool BillSplitModel::save() {
    if (!opened_ || !services_) return false;
    AccountingStore& store = services_->store();
    // The entry as the books hold it now: a change made while the sheet was open stays.
    std::optional<Transaction> current = activitytext::activeEntry(store, key_);
    if (!current) {
        setProblem(entry::storedRefusalSentence(StoreRefusal::unknownId, store));
        return false;
    }
    // Only the members are replaced on the fresh copy. After a refusal split_ is untouched, so
    // saving can be tried again.
    current->setSplitMembers(split_);
    const StoreResult result = TransactionOperations(store).updateTransaction(*current);
    if (!result) setProblem(entry::storedRefusalSentence(result.error(), store));
    return bool(result);
}

void BillSplitModel::setProblem(const QString& problem) {
    if (problem_ == problem) return;
    problem_ = problem;
    emit problemChanged();
}

std::string BillSplitModel::sign() const { return activitytext::moneySign(services_ ? &services_->store() : nullptr); }

}  // namespace vorstel

#include "moc_BillSplitModel.cpp"
