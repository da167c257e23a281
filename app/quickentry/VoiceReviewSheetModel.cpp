/*
 * Holds one spoken entry while it is reviewed and turns it into a stored transaction. start,
 * called directly or through hear, resets the review; the setters and choose then change single
 * values, and the one signal sheetChanged makes the sheet read its properties again. The account
 * and safe-to-spend previews and save all build on entryToSave, so the preview follows the same
 * rules as the saved entry. confirmed_ and settled_ decide whether closing the sheet still has a
 * proposal to reject.
 */
#include "quickentry/VoiceReviewSheetModel.h"

#include "accounts/HapticsService.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "figures/BookFigures.h"
#include "kit/Money.h"
#include "kit/MoneyText.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "ledger/LedgerMutationProposal.h"
#include "model/AccountingLedger.h"
#include "quickentry/QuickEntryText.h"
#include "store/proposals/ProposalOperations.h"
#include "store/transactions/EntryAccounts.h"
#include "store/transactions/EntryTax.h"
#include "store/transactions/TransactionOperations.h"

#include <algorithm>

namespace vorstel {

VoiceReviewSheetModel::VoiceReviewSheetModel(QObject* parent) : QObject(parent) {}

// services_ is a QPointer and turns null when the services are destroyed, hence the null checks
// throughout. Setting it does not run the category match of start again.
void VoiceReviewSheetModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    services_ = services;
    emit sheetChanged();
}

// An edit drops the last refusal, since its reason may not hold for the changed entry.
void VoiceReviewSheetModel::edited() {
    problem_.clear();
    emit sheetChanged();
}

void VoiceReviewSheetModel::start(const VoiceReviewEntry& entry) {
    // Set before the category is matched, because categories() lists the names for entry_.type.
    // Without services that list is empty, and a heard "Travel" would land under "Other" as custom
    // text.
    entry_ = entry;
    started_ = true;
    confirmed_ = false;
    settled_ = false;
    problem_.clear();
    selectedCategory_.reset();
    customCategoryText_.clear();
    if (entry.category) {
        const QString heard = toQString(*entry.category);
        if (categories().contains(heard) || heard.isEmpty() || heard == QLatin1String(kOther.data())) {
            selectedCategory_ = heard;
        } else {
            selectedCategory_ = toQString(kOther);
            customCategoryText_ = heard;
        }
    }
    // An amount of 12.4 fills the field as "12.40"; 0 leaves it blank.
    amountString_ = entry.amount > 0 ? toQString(numbertext::fixed(entry.amount, 2)) : QString();
    emit sheetChanged();
    // Sent after sheetChanged, so the properties have been announced before the sheet reacts to
    // the new entry.
    emit entryStarted();
}

bool VoiceReviewSheetModel::hear(const QString& transcript, bool moneyIn) {
    if (!services_) return false;
    const auto parser = quickentry::sessionParser(*services_);
    if (!parser) return false;
    const TransactionType type = moneyIn ? TransactionType::income : TransactionType::expense;
    const auto heard = parser->parseVoiceEntry(transcript.toStdString(), type, services_->store().activeTransactions());
    if (!heard || heard->isIncrementalEdit) return false;
    // Values that were not heard get defaults: no merchant, amount 0, one time, now, not
    // deductible. A missing category stays unset, so canSave holds the save off until one is
    // picked. proposalId stays unset as well, so save takes one of its two paths without a
    // proposal.
    VoiceReviewEntry entry;
    entry.type = type;
    entry.merchantTitle = heard->merchant.value_or("");
    entry.amount = heard->amount.value_or(0);
    entry.category = heard->category;
    entry.frequency = heard->repeatFrequency.value_or(RepeatFrequency::oneTime);
    entry.date = heard->date.value_or(services_->clock().now());
    entry.isTaxDeductible = heard->isTaxDeductible.value_or(false);
    entry.isAmountUncertain = heard->isConfidenceLow;
    start(entry);
    return true;
}

QString VoiceReviewSheetModel::heading() const {
    return isIncome() ? QStringLiteral("Money In") : QStringLiteral("Money Out");
}

// The custom text counts only while "Other" is chosen; when it is blank the result is plain
// "Other". An empty category counts as chosen and comes back as an empty string, so callers must
// tell it apart from no value.
std::optional<std::string> VoiceReviewSheetModel::resolvedCategory() const {
    if (!selectedCategory_) return std::nullopt;
    if (showsCustomField()) {
        const std::string custom = text::trimmed(customCategoryText_.toStdString());
        if (!custom.empty()) return text::capitalised(custom);
    }
    return selectedCategory_->toStdString();
}

// The previews and change need a category before one is chosen, so this falls back to a default at
// a point where canSave is still false.
std::string VoiceReviewSheetModel::categoryForSave() const {
    if (auto category = resolvedCategory()) return *category;
    return isIncome() ? "Sales" : std::string(kOther);
}

// The field is read only for an uncertain amount. With 50 heard, typing "15" gives 15, and text
// that does not read as an amount gives 50 again.
double VoiceReviewSheetModel::displayAmount() const {
    if (entry_.isAmountUncertain)
        if (auto typed = numbertext::readAmount(amountString_.toStdString())) return *typed;
    return entry_.amount;
}

QString VoiceReviewSheetModel::displayTitle() const {
    if (!text::isBlank(entry_.merchantTitle)) return toQString(entry_.merchantTitle);
    if (auto category = resolvedCategory()) return toQString(*category);
    return isIncome() ? QStringLiteral("Income") : QStringLiteral("Expense");
}

QString VoiceReviewSheetModel::categoryLine() const {
    auto category = resolvedCategory();
    return category ? toQString(*category) : QString();
}

QString VoiceReviewSheetModel::scheduleSubtitle() const {
    if (!services_) return {};
    const QString day = quickentry::dayText(entry_.date, *services_);
    if (entry_.frequency == RepeatFrequency::oneTime) return day;
    return toQString(rawValue(entry_.frequency)) + QStringLiteral(" \u00B7 ") + day;
}

// Shows the heard amount whatever has been typed: with an uncertain 50 heard and 15 typed this
// stays at 50.00 while saveText says 15.00.
QString VoiceReviewSheetModel::amountText() const {
    return services_ ? quickentry::centsText(entry_.amount, *services_) : QString();
}

QString VoiceReviewSheetModel::moneySign() const {
    return services_ ? toQString(services_->store().moneySign()) : QString();
}

void VoiceReviewSheetModel::setAmountString(const QString& text) {
    // Stops a two-way bound field from looping: writing back the value it was just given emits
    // nothing.
    if (text == amountString_) return;
    amountString_ = text;
    edited();
}

QString VoiceReviewSheetModel::accountsText() const {
    // The accounts the saved entry will post, by the person's names, from the change the store
    // would make of it.
    if (!services_ || !started_) return {};
    Transaction probe = entryToSave();
    // An amount still to be checked: the accounts do not depend on it.
    if (!(probe.amount > 0)) {
        probe.amount = 1;
        EntryTax(services_->store()).apply(probe, gstFree_);
    }
    return toQString(EntryAccounts::of(services_->store(), probe).line(entry_.type));
}

QString VoiceReviewSheetModel::gstText() const {
    if (!services_) return {};
    // While nothing is chosen the tax sentence is asked for with an empty category, not with the
    // fallback of categoryForSave.
    const auto category = resolvedCategory();
    return toQString(EntryTax(services_->store())
                         .sentence(displayAmount(), entry_.type, category ? *category : std::string(), gstFree_,
                                   entry_.merchantTitle));
}

void VoiceReviewSheetModel::setGstFree(bool on) {
    if (on == gstFree_) return;
    gstFree_ = on;
    edited();
}

QString VoiceReviewSheetModel::runwayText() const {
    if (!services_ || !started_) return {};
    // The change every entry card shows: the cash moved less the tax reserve it adds or frees.
    const double change = BookFigures(services_->store()).safeToSpendChange(entryToSave()).delta;
    return toQString(moneytext::signedCents(change, services_->store().moneySign())) + QStringLiteral(" Safe to Spend");
}

Transaction VoiceReviewSheetModel::entryToSave() const {
    const std::string category = categoryForSave();
    const std::string title = text::isBlank(entry_.merchantTitle) ? category : entry_.merchantTitle;
    const bool deductible = entry_.type == TransactionType::expense && entry_.isTaxDeductible;
    // Without a proposal every call makes a new random id, so a preview never shares its id with
    // the saved entry. save therefore calls this once and uses that one result for both the check
    // and the add.
    Transaction transaction(entry_.proposalId.value_or(Uuid::random()), title, roundMoney(displayAmount()), entry_.type,
                            category, entry_.date, deductible);
    transaction.notes = entry_.merchantTitle.empty() ? std::nullopt : std::optional<std::string>(entry_.merchantTitle);
    transaction.source = TransactionSource::voice;
    // Applied last, when the transaction already carries its rounded amount, type and category.
    if (services_) EntryTax(services_->store()).apply(transaction, gstFree_);
    return transaction;
}

bool VoiceReviewSheetModel::showsChooser() const {
    return !selectedCategory_ || selectedCategory_->isEmpty() || showsCustomField();
}

QStringList VoiceReviewSheetModel::categories() const {
    QStringList names;
    if (services_)
        for (const std::string& name : services_->learning().getActiveCategories(entry_.type)) names << toQString(name);
    return names;
}

QString VoiceReviewSheetModel::customLabel() const {
    return isIncome() ? QStringLiteral("Name it") : QStringLiteral("What was it?");
}

QString VoiceReviewSheetModel::customPlaceholder() const {
    return isIncome() ? QStringLiteral("e.g. Sponsorship") : QStringLiteral("e.g. Insurance");
}

void VoiceReviewSheetModel::setCustomCategoryText(const QString& text) {
    if (text == customCategoryText_) return;
    customCategoryText_ = text;
    edited();
}

QString VoiceReviewSheetModel::saveText() const {
    return QStringLiteral("Save ") + (services_ ? quickentry::centsText(displayAmount(), *services_) : QString());
}

// Turns false once confirmed_ is set, so a second press of Save returns early instead of writing
// the entry twice.
bool VoiceReviewSheetModel::canSave() const {
    return services_ && started_ && !confirmed_ && displayAmount() > 0 && resolvedCategory().has_value();
}

void VoiceReviewSheetModel::choose(const QString& category) {
    if (!services_) return;
    HapticsService(services_->settings()).selection();
    // customCategoryText_ is left alone: moving from "Other" to another chip and back brings the
    // typed words back.
    selectedCategory_ = category;
    // "Other" says nothing about the merchant, and without a merchant there is nothing to attach
    // the lesson to. When there is no teachable memory the choice still stands for this entry.
    if (category != QLatin1String(kOther.data()) && !entry_.merchantTitle.empty())
        if (LearningMemoryEngine* memory = services_->teachableLearning())
            memory->learnCorrection(entry_.merchantTitle, category.toStdString(), entry_.isTaxDeductible);
    edited();
}

bool VoiceReviewSheetModel::save() {
    if (!canSave()) return false;
    const double amount = displayAmount();
    const std::string category = categoryForSave();
    const std::string title = text::isBlank(entry_.merchantTitle) ? category : entry_.merchantTitle;
    HapticsService(services_->settings()).tap(HapticType::success);

    AccountingStore& store = services_->store();
    const bool deductible = entry_.type == TransactionType::expense && entry_.isTaxDeductible;
    const std::optional<std::string> notes =
        entry_.merchantTitle.empty() ? std::nullopt : std::optional<std::string>(entry_.merchantTitle);
    // One time becomes no value, so repeat both selects the recurring branch below and decides
    // whether a frequency is learnt.
    const std::optional<RepeatFrequency> repeat =
        entry_.frequency == RepeatFrequency::oneTime ? std::nullopt : std::optional(entry_.frequency);

    // What the store would refuse, asked first: a refusal keeps the sheet open with its reason,
    // the proposal undecided and no recurring item added.
    const Transaction transaction = entryToSave();
    // Returns false so that a refusal can leave save in one statement. It leaves confirmed_ alone,
    // so the person can correct the entry and save again.
    const auto refuse = [this](const QString& reason) {
        problem_ = reason;
        emit sheetChanged();
        return false;
    };
    if (auto refused = store.refuseWhileReadOnly()) return refuse(toQString(description(*refused)));
    if (auto checked = transactionAddition(store, transaction, std::nullopt); !checked)
        return refuse(toQString(description(checked.error())));

    bool saved = false;
    if (entry_.proposalId) {
        // The proposal is carried out by the store as it was reviewed: the entry takes the
        // proposal's id, so it is never booked twice, and its row is marked confirmed.
        LedgerMutationProposal proposal;
        proposal.id = *entry_.proposalId;
        proposal.origin = ProposalOrigin::voice;
        proposal.mutation = ProposedMutation::AddTransaction{
            title,    amount,      entry_.type,
            category, entry_.date, deductible,
            notes,    repeat,      gstFree_ ? std::optional<bool>(true) : std::nullopt};
        saved = ProposalOperations(store).commitProposal(proposal);
        // A failed commit leaves this false, so dismissed can still reject the proposal.
        settled_ = saved;
    } else if (repeat) {
        RecurringItem item;
        item.id = Uuid::random();
        item.name = title;
        item.amount = amount;
        item.type = entry_.type;
        // The day is taken by the books' calendar: an entry dated the 31st repeats with day 31.
        item.dayOfMonth = services_->calendar().components(entry_.date).day;
        item.category = category;
        item.frequency = std::string(rawValue(*repeat));
        // The transaction and its recurring item go to the store in one call, so one result
        // answers for both.
        saved = TransactionOperations(store).addRepeating(transaction, item).ok();
    } else {
        saved = TransactionOperations(store).addTransaction(transaction).ok();
    }
    if (!saved) return refuse(QStringLiteral("Nothing was saved. Try again."));
    // Set before the signals go out, so a handler that closes the sheet finds canSave false and
    // dismissed with nothing left to do.
    confirmed_ = true;
    // The store's add learnt the entry (one use, its category counted); only its repeat is added.
    if (repeat)
        if (LearningMemoryEngine* memory = services_->teachableLearning()) memory->learnFrequency(title, *repeat);
    emit sheetChanged();
    emit closeRequested();
    return true;
}

void VoiceReviewSheetModel::change() {
    if (!started_ || confirmed_) return;
    if (services_) HapticsService(services_->settings()).tap(HapticType::light);
    // Collected before the close request, so a handler that alters the model cannot change what is
    // handed back.
    const QVariantMap values{
        {"type", isIncome() ? QStringLiteral("income") : QStringLiteral("expense")},
        {"amount", displayAmount()},
        {"category", toQString(categoryForSave())},
        {"frequency", toQString(rawValue(entry_.frequency))},
        {"date", toDateTime(entry_.date)},
        {"merchantTitle", toQString(entry_.merchantTitle)},
        {"isTaxDeductible", entry_.isTaxDeductible},
    };
    emit closeRequested();
    // Called here rather than left to the sheet, so a proposal is rejected before the receiver of
    // changeRequested acts. The sheet's own later call then stops at settled_.
    dismissed();
    emit changeRequested(values);
}

void VoiceReviewSheetModel::cancel() { emit closeRequested(); }

void VoiceReviewSheetModel::dismissed() {
    if (confirmed_ || settled_ || !entry_.proposalId || !services_) return;
    // Set before the store is called, so a repeated or nested call stops at the guard above. The
    // proposal passed on carries just its id, the one field filled in here.
    settled_ = true;
    LedgerMutationProposal proposal;
    proposal.id = *entry_.proposalId;
    ProposalOperations(services_->store()).rejectProposal(proposal, std::nullopt);
}

}  // namespace vorstel

#include "moc_VoiceReviewSheetModel.cpp"
