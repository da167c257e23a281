#pragma once
// HomeModel: the compact home below the month summary: the business name of a business book, the
// one "For You" observation and where a click on it leads, the two newest entries, and the ways to
// capture money: "Money in" and "Money out" (a tap opens the keypad entry, a hold records a spoken
// entry for the voice review while dictation can work here, and is a tap otherwise), and "Scan" (a
// picture of a receipt, read off the main thread and proposed in the quick-add confirmation). The
// model writes nothing to the books: the sheets it leads to do.
//
// - For You: the budget most used up when it is over its limit ("Groceries is $150 over its $500
//   monthly budget."), else the headline of the books' For You card (language/ForYouInsight.h).
//   A click goes by the first word the text holds, case as written: "appointment" → appointments,
//   "overdue" → money owed, "due" or "bill" → coming up, "payment" or "owe" → money owed, else the
//   chat.
// - Recent: the two newest active entries by date (equal dates keep the books' order): the title,
//   "Today", "Yesterday" or "Dec 10", " · " and the category, the amount in whole units with its
//   sign ("-$46", "+$1,234"), and for an edited amount the earlier one struck through with "EDITED".
// - Scan: the text read becomes a proposal without a model: the document's payer or merchant, else
//   "Scanned Receipt" (money out) or "Scanned Invoice" (money in); its amount, else 0; its
//   category (the reader's "Other" for money out it cannot place counts as none), else "Supplies"
//   or "Sales"; its date, else now; once, not recurring, on the date's day of the month. Text
//   beyond kScanTextLimit is cut at a line break before it is read. A picture that cannot be read
//   gives "Couldn't read that picture." and no proposal.
// - Dictation problems become one sentence under the buttons (dictationMessage).
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "figures/PeriodFigures.h"
#include "language/EntryParser.h"
#endif
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString businessLabel READ businessLabel NOTIFY booksChanged)
    Q_PROPERTY(QString forYouText READ forYouText NOTIFY booksChanged)
    // Maps of id, title, subtitle, category, icon, income, amountText and editedText (empty: not edited).
    Q_PROPERTY(QVariantList recent READ recent NOTIFY booksChanged)
    // "expense" or "income": what a scanned picture is read as.
    Q_PROPERTY(QString scanType READ scanType WRITE setScanType NOTIFY captureChanged)
    Q_PROPERTY(bool scanReading READ scanReading NOTIFY captureChanged)
    Q_PROPERTY(QString scanMessage READ scanMessage NOTIFY captureChanged)
    // Whether a hold can record a spoken entry here.
    Q_PROPERTY(bool canHold READ canHold NOTIFY captureChanged)
    // "income" or "expense" while that button is held and recording; empty otherwise.
    Q_PROPERTY(QString holdingType READ holdingType NOTIFY captureChanged)
    Q_PROPERTY(bool holdCancelled READ holdCancelled NOTIFY captureChanged)
    Q_PROPERTY(QString liveTranscript READ liveTranscript NOTIFY captureChanged)
    Q_PROPERTY(double audioPower READ audioPower NOTIFY captureChanged)
    Q_PROPERTY(QString dictationMessage READ dictationMessage NOTIFY captureChanged)

public:
    static constexpr std::size_t kScanTextLimit = 64 * 1024;
    static constexpr std::string_view kScanUnreadable = "Couldn't read that picture.";
    static constexpr std::string_view kDictationDenied =
        "Vorstel needs the microphone. Allow it in your desktop's privacy or sound settings.";

    explicit HomeModel(QObject* parent = nullptr) : QObject(parent) {}
    ~HomeModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    QString businessLabel() const;
    QString forYouText() const;
    QVariantList recent() const;

    // The budget sentence for the most used-up budget, none when it is within its limit.
    static std::optional<std::string> budgetObservation(const std::vector<PeriodFigures::BudgetStatus>& statuses,
                                                        const std::string& localeId, std::string_view sign);
    // Where a click on the observation leads: "appointments", "money_owed", "coming_up" or "chat".
    static QString forYouRoute(const QString& observation);
    // The For You card's click: asks for selection feedback and names where it leads (opened).
    Q_INVOKABLE void openForYou();

    QString scanType() const;
    void setScanType(const QString& type);
    bool scanReading() const { return scanReading_; }
    QString scanMessage() const { return scanMessage_; }
    // "Choose a file" in the scanner: the picture chosen is read.
    Q_INVOKABLE void chooseScan();
    // Reads a picture off the main thread and hands its text to handleCameraScan.
    Q_INVOKABLE void readScan(const QUrl& file);
    // Text read from a receipt or invoice becomes the proposal of the quick-add confirmation
    // (quickAddReady). The file name of a stored picture changes nothing.
    void handleCameraScan(const std::string& text, const std::optional<std::string>& filename = std::nullopt);
    const std::optional<QuickAddResult>& quickAddResult() const { return quickAddResult_; }
    // Gives the waiting proposal to a quick-add sheet's rules (QuickAddSheetModel).
    Q_INVOKABLE void fillQuickAdd(QObject* sheetRules);
    // The proposal as the keypad entry's values (type, amount, merchant, category, date,
    // deductible), for "Change" in its confirmation.
    Q_INVOKABLE QVariantMap proposalPrefill() const;

    bool canHold() const;
    QString holdingType() const { return holdingType_; }
    bool holdCancelled() const { return holdCancelled_; }
    QString liveTranscript() const;
    double audioPower() const;
    QString dictationMessage() const { return dictationMessage_; }
    // The buttons' gestures: `type` is "income" or "expense".
    Q_INVOKABLE void tapEntry(const QString& type);
    Q_INVOKABLE void holdStarted(const QString& type);
    Q_INVOKABLE void holdCancelChanged(bool cancelled);
    Q_INVOKABLE void holdFinished(const QString& type);

signals:
    void servicesChanged();
    void booksChanged();
    void captureChanged();
    // Where the For You card leads.
    void opened(const QString& route);
    // A money-in or money-out entry is to be typed.
    void entryRequested(const QString& type);
    // A spoken entry to review.
    void voiceReviewReady(const QString& transcript, bool moneyIn);
    // A scanned proposal waits for its confirmation sheet.
    void quickAddReady();

private:
    void dictationChanged();
    void feedback(bool selection) const;

    QPointer<ScreenServices> services_;
    QMetaObject::Connection watch_;
    QMetaObject::Connection switchWatch_;
    SpeechRecognitionService* dictation_ = nullptr;
    std::uint64_t dictationToken_ = 0;
    std::optional<VoiceRecognitionState> lastDictationState_;
    TransactionType scanType_ = TransactionType::expense;
    bool scanReading_ = false;
    QString scanMessage_;
    std::optional<QuickAddResult> quickAddResult_;
    QString holdingType_;
    bool holdCancelled_ = false;
    QString dictationMessage_;
};

}  // namespace vorstel
