#pragma once
// VoiceReviewSheetModel: the rules of the voice review sheet, in which the person checks one spoken
// money-in or money-out entry before anything is written.
//
// It opens on the values heard (start). The category heard is chosen when the offered list holds
// it, or when it is empty or "Other"; any other category chooses "Other" with the heard words in
// the custom field ("car wash", shown and saved as "Car Wash"). While no category, an empty one or
// "Other" is chosen the chooser shows the offered categories. An uncertain amount is asked for in a
// field: what is typed counts (commas dropped, rounded to cents) when it reads as an amount above 0,
// else the heard amount does. Save is off while that amount is not above 0 or no category is
// chosen.
//
// Save writes one manual transaction (deductible only for money out) and, for a repeating entry,
// one recurring item on the entry's day of the month. The store's add learns from the transaction;
// the sheet adds only the repeat frequency, so the entry is learnt once. The proposal of the
// utterance, when there is one, is marked confirmed. When the store refuses the transaction (a
// closed period, read-only books) nothing else happens: the sheet stays open with the reason in
// one sentence, the proposal stays undecided and no recurring item is added.
//
// "Change" asks to close, then hands back the reviewed values (changeRequested); "Cancel" asks to
// close. However the sheet closes without a save (dismissed), its proposal is marked rejected. A
// chip other than "Other" teaches the merchant's category at once when a merchant was heard.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Date.h"
#include "kit/Uuid.h"
#include "model/RepeatFrequency.h"
#include "model/Transaction.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <string>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

// One spoken entry as the sheet is opened on it.
struct VoiceReviewEntry {
    TransactionType type = TransactionType::expense;
    std::string merchantTitle;
    double amount = 0;
    std::optional<std::string> category;
    RepeatFrequency frequency = RepeatFrequency::oneTime;
    Date date;
    bool isTaxDeductible = false;
    bool isAmountUncertain = false;
    std::optional<Uuid> proposalId;
};

class VoiceReviewSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY sheetChanged)
    Q_PROPERTY(bool hasEntry READ hasEntry NOTIFY sheetChanged)
    Q_PROPERTY(bool isIncome READ isIncome NOTIFY sheetChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY sheetChanged)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY sheetChanged)
    Q_PROPERTY(QString categoryLine READ categoryLine NOTIFY sheetChanged)
    Q_PROPERTY(QString scheduleSubtitle READ scheduleSubtitle NOTIFY sheetChanged)
    Q_PROPERTY(bool isAmountUncertain READ isAmountUncertain NOTIFY sheetChanged)
    Q_PROPERTY(QString amountText READ amountText NOTIFY sheetChanged)
    Q_PROPERTY(QString moneySign READ moneySign NOTIFY sheetChanged)
    Q_PROPERTY(QString amountString READ amountString WRITE setAmountString NOTIFY sheetChanged)
    // The accounts the entry will post, by name: "Everyday → Meals & Entertainment" (money out),
    // "Everyday ← Sales" (money in); empty while the store would refuse the entry.
    Q_PROPERTY(QString accountsText READ accountsText NOTIFY sheetChanged)
    // The tax the entry will carry (EntryTax): "includes $50.00 GST" or "GST-free"; empty while
    // the business charges no tax. `gstFree` marks the entry GST-free.
    Q_PROPERTY(QString gstText READ gstText NOTIFY sheetChanged)
    Q_PROPERTY(bool gstFree READ gstFree WRITE setGstFree NOTIFY sheetChanged)
    // The entry's effect on safe to spend, as every entry card works it out: "-$40.91 Safe to Spend".
    Q_PROPERTY(QString runwayText READ runwayText NOTIFY sheetChanged)
    Q_PROPERTY(bool showsChooser READ showsChooser NOTIFY sheetChanged)
    Q_PROPERTY(QStringList categories READ categories NOTIFY sheetChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY sheetChanged)
    Q_PROPERTY(bool showsCustomField READ showsCustomField NOTIFY sheetChanged)
    Q_PROPERTY(QString customLabel READ customLabel NOTIFY sheetChanged)
    Q_PROPERTY(QString customPlaceholder READ customPlaceholder NOTIFY sheetChanged)
    Q_PROPERTY(QString customCategoryText READ customCategoryText WRITE setCustomCategoryText NOTIFY sheetChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY sheetChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY sheetChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY sheetChanged)

public:
    static constexpr std::string_view kOther = "Other";

    explicit VoiceReviewSheetModel(QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    // Opens on the heard values (the services must be set first: the category rule asks the
    // learning memory for the offered list).
    void start(const VoiceReviewEntry& entry);
    // Reads a transcript of money in or out as the home screen's spoken entry does and opens on it,
    // with no proposal; false when it reads as no full entry or the services have no session to read
    // it with.
    Q_INVOKABLE bool hear(const QString& transcript, bool moneyIn);

    bool hasEntry() const { return started_; }
    bool isIncome() const { return entry_.type == TransactionType::income; }
    QString heading() const;
    QString displayTitle() const;
    // The resolved category when there is one and it is not empty; else empty.
    QString categoryLine() const;
    QString scheduleSubtitle() const;
    bool isAmountUncertain() const { return entry_.isAmountUncertain; }
    QString amountText() const;
    QString moneySign() const;
    QString amountString() const { return amountString_; }
    void setAmountString(const QString& text);
    QString accountsText() const;
    QString gstText() const;
    bool gstFree() const { return gstFree_; }
    void setGstFree(bool on);
    QString runwayText() const;
    bool showsChooser() const;
    QStringList categories() const;
    QString selectedCategory() const { return selectedCategory_ ? *selectedCategory_ : QString(); }
    bool showsCustomField() const { return selectedCategory_ && *selectedCategory_ == QLatin1String(kOther.data()); }
    QString customLabel() const;
    QString customPlaceholder() const;
    QString customCategoryText() const { return customCategoryText_; }
    void setCustomCategoryText(const QString& text);
    QString saveText() const;
    bool canSave() const;
    QString problem() const { return problem_; }

    // The amount a save writes: the typed one when the amount is uncertain and it reads above 0,
    // else the heard one.
    double displayAmount() const;
    // The chosen category, with a custom text under "Other" trimmed and capitalised; none when
    // nothing is chosen.
    std::optional<std::string> resolvedCategory() const;
    bool isConfirmed() const { return confirmed_; }

    // A chip of the chooser.
    Q_INVOKABLE void choose(const QString& category);
    // Save: true when the entry was written and the sheet asked to close.
    Q_INVOKABLE bool save();
    // "Change": asks to close, then hands back type, amount, category, frequency, date, merchant
    // title and deductible flag as heard or reviewed.
    Q_INVOKABLE void change();
    // "Cancel": asks to close.
    Q_INVOKABLE void cancel();
    // The sheet went away, however it was closed: an unsaved entry's proposal is rejected (once).
    Q_INVOKABLE void dismissed();

signals:
    void sheetChanged();
    // A new entry is under review (start); the sheet puts the keys on the amount when it is uncertain.
    void entryStarted();
    void closeRequested();
    // {"type": "expense"|"income", "amount", "category", "frequency" (raw value), "date" (date and
    // time), "merchantTitle", "isTaxDeductible"}
    void changeRequested(const QVariantMap& values);

private:
    // The category a save and a change use: the resolved one, else "Other" (money out) or "Sales".
    std::string categoryForSave() const;
    // The transaction a save records (its tax by the books' rule), before the store places it.
    Transaction entryToSave() const;
    void edited();

    QPointer<ScreenServices> services_;
    VoiceReviewEntry entry_;
    bool gstFree_ = false;
    bool started_ = false;
    std::optional<QString> selectedCategory_;
    QString customCategoryText_;
    QString amountString_;
    bool confirmed_ = false;
    bool settled_ = false;  // the proposal's decision was written (or there is none to write)
    QString problem_;
};

}  // namespace vorstel
