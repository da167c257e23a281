/*
 * Supplies the compact home with texts and rows worked out from the store at each read, and runs
 * its two ways of capturing an entry. A scan goes from chooseScan() through readScan() to
 * handleCameraScan(), which keeps a quick-add result and announces it; fillQuickAdd() and
 * proposalPrefill() then read that result. A held button goes through holdStarted(),
 * holdCancelChanged() and holdFinished(), and ends in voiceReviewReady() when words were heard.
 * Everything hangs on setServices(), which ties the model to the books and the dictation; without
 * services the texts and rows are empty.
 */
#include "compact/HomeModel.h"

#include "accounts/HapticsService.h"
#include "activity/TransactionIcon.h"
#include "capture/BillPDFReader.h"
#include "capture/LearnedCategorySuggester.h"
#include "capture/ReceiptTextParser.h"
#include "compact/CompactMoneyText.h"
#include "controls/QtDate.h"
#include "controls/QtText.h"
#include "engines/TaxEngine.h"
#include "kit/LocaleFormat.h"
#include "kit/Log.h"
#include "language/ForYouInsight.h"
#include "quickentry/QuickAddSheetModel.h"

#include <QVariantMap>

#include <cmath>
#include <filesystem>

namespace vorstel {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString homeText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// "office supplies" → "Office Supplies".
std::string capitalisedWords(std::string_view text) {
    // Only a space begins a new word, so "health-care" becomes "Health-care".
    std::string out(text);
    bool start = true;
    for (char& c : out) {
        if (c == ' ') {
            start = true;
            continue;
        }
        // The cast is needed because a byte of a non-ASCII character can be negative as a plain
        // char, which toupper and tolower do not accept.
        c = start ? char(std::toupper(static_cast<unsigned char>(c)))
                  : char(std::tolower(static_cast<unsigned char>(c)));
        start = false;
    }
    return out;
}

// A reading of many megabytes is no receipt: its head is read, and nothing waits on the rest. The
// head ends at a line break, so no line (a total, a date) is read cut short as another figure; a
// head with no line break ends before a character's bytes part.
std::string scanHead(const std::string& text) {
    if (text.size() <= HomeModel::kScanTextLimit) return text;
    // The search starts one before the limit so that the head, line break included, never exceeds
    // it: with a limit of 10 and the last break at index 7, the first 8 bytes are kept.
    std::size_t end = text.rfind('\n', HomeModel::kScanTextLimit - 1);
    if (end != std::string::npos) return text.substr(0, end + 1);
    // The text is longer than the limit here, so text[end] exists. Bytes of the form 10xxxxxx
    // continue a UTF-8 character; stepping back over them leaves the whole character out. A
    // three-byte "€" starting one byte before the limit moves the end back by one.
    end = HomeModel::kScanTextLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

HomeModel::~HomeModel() {
    // The dictation belongs to the services: once they are gone there is nothing to leave.
    if (dictation_ && services_) dictation_->unsubscribe(dictationToken_);
}

void HomeModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    // The old services' signals and dictation are left before the new ones are taken, since the
    // token is only good for the dictation that gave it.
    disconnect(watch_);
    disconnect(switchWatch_);
    if (dictation_) dictation_->unsubscribe(dictationToken_);
    dictation_ = nullptr;
    services_ = services;
    if (services_) {
        watch_ = connect(&services_->bridge(), &StoreBridge::changed, this, &HomeModel::booksChanged);
        dictation_ = &services_->dictation();
        dictationToken_ = dictation_->subscribe([this] { dictationChanged(); });
        // The present state is the starting point, so a denial or failure from before this model
        // joined is not reported as new.
        lastDictationState_ = dictation_->state();
        switchWatch_ = connect(services_, &ScreenServices::dictationSwitched, this, &HomeModel::captureChanged);
    }
    // Label, rows and capture state all depend on the services, so all three signals go out, also
    // when the services were taken away.
    emit servicesChanged();
    emit booksChanged();
    emit captureChanged();
}

void HomeModel::feedback(bool selection) const {
    if (services_) HapticsService(services_->settings()).tap(selection ? HapticType::selection : HapticType::light);
}

// Empty unless the books are used as a business, even when a name is stored.
QString HomeModel::businessLabel() const {
    if (!services_) return {};
    const Business& business = services_->store().currentBusiness();
    return business.usageMode == AppUsageMode::business ? QString::fromStdString(business.name) : QString();
}

std::optional<std::string> HomeModel::budgetObservation(const std::vector<PeriodFigures::BudgetStatus>& statuses,
                                                        const std::string& localeId, std::string_view sign) {
    // The list is ordered by how much of each budget is used: when the first is within its limit,
    // so is every other.
    if (statuses.empty() || !(statuses.front().spent > statuses.front().limit)) return std::nullopt;
    const PeriodFigures::BudgetStatus& over = statuses.front();
    // "office supplies" with 260 spent of 200 and the sign "$" reads "Office Supplies is $60 over
    // its $200 monthly budget." Spending exactly the limit says nothing.
    return capitalisedWords(over.category) + " is " +
           compactMoneyText(over.spent - over.limit, localeId, sign).toStdString() + " over its " +
           compactMoneyText(over.limit, localeId, sign).toStdString() + " monthly budget.";
}

QString HomeModel::forYouText() const {
    if (!services_) return {};
    const AccountingStore& store = services_->store();
    // An exceeded budget goes before every insight; the cards are worked out only when there is
    // none, and just the first one's headline is used.
    if (auto sentence =
            budgetObservation(PeriodFigures(store).budgetStatuses(), services_->localeId(), store.moneySign()))
        return QString::fromStdString(*sentence);
    const std::vector<ForYouInsight> cards = generateForYouInsights(store, services_->learning());
    return cards.empty() ? QString() : QString::fromStdString(cards.front().headline);
}

// The order of the tests matters: "overdue" contains "due", so it must be tried first, or an
// overdue invoice would lead to the coming bills. An empty text leads to the chat.
QString HomeModel::forYouRoute(const QString& observation) {
    if (observation.contains(QLatin1String("appointment"))) return QStringLiteral("appointments");
    if (observation.contains(QLatin1String("overdue"))) return QStringLiteral("money_owed");
    if (observation.contains(QLatin1String("due")) || observation.contains(QLatin1String("bill")))
        return QStringLiteral("coming_up");
    if (observation.contains(QLatin1String("payment")) || observation.contains(QLatin1String("owe")))
        return QStringLiteral("money_owed");
    return QStringLiteral("chat");
}

void HomeModel::openForYou() {
    feedback(true);
    // The text is worked out again at the click, so the route follows the books as they stand now.
    emit opened(forYouRoute(forYouText()));
}

QVariantList HomeModel::recent() const {
    QVariantList rows;
    if (!services_) return rows;
    const AccountingStore& store = services_->store();
    // The two newest by date in one pass; of equal dates the one the books list first stays first.
    const Transaction* newest[2] = {nullptr, nullptr};
    for (const Transaction& t : store.activeTransactions()) {
        // Dates 3, 5, 4 in that order: 3 takes the first place, 5 pushes it to the second, and 4
        // then replaces 3. The strict comparison is what keeps the earlier listed of equal dates
        // in front.
        if (!newest[0] || t.date > newest[0]->date) {
            newest[1] = newest[0];
            newest[0] = &t;
        } else if (!newest[1] || t.date > newest[1]->date) {
            newest[1] = &t;
        }
    }
    const Calendar& calendar = services_->calendar();
    // Read once, so both rows are measured against the same moment even around midnight.
    const Date now = services_->clock().now();
    const std::string sign = store.moneySign();
    for (const Transaction* t : newest) {
        // With fewer than two transactions a place stays null and gives no row.
        if (!t) continue;
        QString day;
        if (calendar.isSameDay(t->date, now)) day = QStringLiteral("Today");
        else if (calendar.isSameDay(t->date, calendar.addingDays(now, -1))) day = QStringLiteral("Yesterday");
        else day = QString::fromStdString(formatDate(t->date, "MMM d", services_->localeId(), calendar.timeZoneId()));
        const bool income = t->type == TransactionType::income;
        const QString prefix = income ? QStringLiteral("+") : QStringLiteral("-");
        QString edited;
        // The former amount is shown only when it differs by more than 0.001, so a trace of
        // floating-point rounding does not pass for an edit.
        if (t->previousAmount() && std::fabs(*t->previousAmount() - t->amount) > 0.001)
            edited = prefix + compactMoneyText(*t->previousAmount(), services_->localeId(), sign);
        rows << QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(t->id.text())},
            {QStringLiteral("title"), toQString(t->title)},
            {QStringLiteral("subtitle"), day + QStringLiteral(" \u00B7 ") + toQString(t->category)},
            {QStringLiteral("category"), toQString(t->category)},
            {QStringLiteral("icon"), QString::fromStdString(transactionIconName(t->title, t->category, t->type))},
            {QStringLiteral("income"), income},
            {QStringLiteral("amountText"), prefix + compactMoneyText(t->amount, services_->localeId(), sign)},
            {QStringLiteral("editedText"), edited}};
    }
    return rows;
}

QString HomeModel::scanType() const { return homeText(rawValue(scanType_)); }

void HomeModel::setScanType(const QString& type) {
    // An unknown word leaves the type as it was, without a signal.
    const auto parsed = enumFromRaw<TransactionType>(type.toStdString());
    if (!parsed || *parsed == scanType_) return;
    scanType_ = *parsed;
    emit captureChanged();
}

void HomeModel::chooseScan() {
    if (!services_ || scanReading_) return;
    services_->files().chooseFile(this,
                                  {FileKind::receipts,
                                   QStringLiteral("Choose a picture"),
                                   {QStringLiteral("Picture or PDF (*.png *.jpg *.jpeg *.pdf)")},
                                   {}},
                                  [this](const QUrl& file) { readScan(file); });
}

void HomeModel::readScan(const QUrl& file) {
    // Tested again although chooseScan() did so: while the file chooser was open the services may
    // have gone or another reading may have begun.
    if (!services_ || scanReading_) return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty()) return;
    // Set before the reader is called, so that a result delivered at once still finds the flag to
    // clear.
    scanReading_ = true;
    scanMessage_.clear();
    emit captureChanged();
    BillPDFReader::readText(services_->recognition(), std::filesystem::path(path.toStdString()),
                            [self = QPointer<HomeModel>(this)](BillPDFReader::TextResult result) {
                                // The result may come after the model is gone; the QPointer is
                                // then null and the result is dropped.
                                if (!self) return;
                                self->scanReading_ = false;
                                // A failed reading, one without text and services gone meanwhile
                                // all end in the same message. The order matters: value() is
                                // looked at only after ok().
                                if (!result.ok() || !result.value() || !self->services_) {
                                    log::info("Home", "a scanned picture could not be read: {}",
                                              result.ok() ? std::string_view("no text") : description(result.error()));
                                    self->scanMessage_ = homeText(kScanUnreadable);
                                    emit self->captureChanged();
                                    return;
                                }
                                // The reading is shown as ended before the result is announced, so
                                // the view is no longer busy when the quick-add sheet is asked
                                // for.
                                emit self->captureChanged();
                                self->handleCameraScan(*result.value());
                            });
}

void HomeModel::handleCameraScan(const std::string& text, const std::optional<std::string>& /*filename*/) {
    if (!services_) return;
    const AccountingStore& store = services_->store();
    const bool expense = scanType_ == TransactionType::expense;
    // Only the head is parsed, while rawInput below keeps the whole text.
    const std::string head = scanHead(text);
    LearnedCategorySuggester categories(services_->learning());
    ReceiptTextParser parser(categories, services_->calendar(),
                             TaxEngine::currentSystem(store.currentBusiness().country));
    const ParsedDocument document = parser.parseDocumentText(head, scanType_, store.activeTransactions());

    QuickAddResult result;
    result.id = Uuid::random();
    result.title = document.merchantOrPayer.value_or(expense ? "Scanned Receipt" : "Scanned Invoice");
    // 0 stands for an amount that was not read; proposalPrefill() leaves it out.
    result.amount = document.amount.value_or(0);
    result.type = scanType_;
    // The reader answers "Other" for money out it cannot place: no category read.
    const bool placed = document.category && !(expense && *document.category == "Other");
    // Money out read as "Other" becomes "Supplies", while money in read as "Other" keeps it; with
    // no category at all money in becomes "Sales".
    result.category = placed ? *document.category : expense ? "Supplies" : "Sales";
    result.date = document.date.value_or(services_->clock().now());
    result.isTaxDeductible = document.isTaxDeductible;
    result.isRecurring = false;
    result.repeatFrequency = RepeatFrequency::oneTime;
    // Taken from the result's date, which must be set by now, in the calendar of the services.
    result.dayOfMonth = services_->calendar().components(result.date).day;
    result.rawInput = text;
    result.modelUsed = ActiveModelTier::deterministic;
    // Stored before the signal, because its receivers fetch the entry from here.
    quickAddResult_ = std::move(result);
    emit quickAddReady();
    feedback(false);
}

void HomeModel::fillQuickAdd(QObject* sheetRules) {
    auto* rules = qobject_cast<QuickAddSheetModel*>(sheetRules);
    // Another kind of object, or no scan so far, changes nothing. The result is kept afterwards,
    // so a sheet can be filled again.
    if (!rules || !quickAddResult_) return;
    rules->setEntry(*quickAddResult_);
}

QVariantMap HomeModel::proposalPrefill() const {
    if (!quickAddResult_) return {};
    const QuickAddResult& p = *quickAddResult_;
    QVariantMap values{{QStringLiteral("type"), homeText(rawValue(p.type))},
                       {QStringLiteral("merchant"), toQString(p.title)},
                       {QStringLiteral("category"), toQString(p.category)},
                       {QStringLiteral("date"), toDateTime(p.date)},
                       {QStringLiteral("deductible"), p.isTaxDeductible}};
    // Without a positive amount the key is missing altogether, so the form is not handed a 0 as if
    // it had been read.
    if (p.amount > 0) values.insert(QStringLiteral("amount"), p.amount);
    return values;
}

bool HomeModel::canHold() const { return dictation_ && dictation_->canDictate(); }

QString HomeModel::liveTranscript() const {
    return dictation_ ? QString::fromStdString(dictation_->liveTranscript()) : QString();
}

double HomeModel::audioPower() const { return dictation_ ? double(dictation_->audioPower()) : 0.0; }

void HomeModel::dictationChanged() {
    const VoiceRecognitionState state = dictation_->state();
    // The message is touched only when the state changes, so further notices within one failure do
    // not set it again. A failure without words leaves the earlier message standing.
    if (state != lastDictationState_) {
        lastDictationState_ = state;
        if (state.kind == VoiceRecognitionState::Kind::denied) dictationMessage_ = homeText(kDictationDenied);
        else if (state.kind == VoiceRecognitionState::Kind::failed && !state.message.empty())
            dictationMessage_ = QString::fromStdString(state.message);
    }
    emit captureChanged();
}

void HomeModel::tapEntry(const QString& type) {
    if (type != QLatin1String("income") && type != QLatin1String("expense")) return;
    feedback(false);
    emit entryRequested(type);
}

void HomeModel::holdStarted(const QString& type) {
    // A filled holdingType_ means a recording is under way, so a second hold is refused whichever
    // button it comes from.
    if (!canHold() || !holdingType_.isEmpty()) return;
    if (type != QLatin1String("income") && type != QLatin1String("expense")) return;
    // The hold is recorded and announced before listening starts, so a dictation notice that comes
    // during the start already finds it in place.
    holdingType_ = type;
    holdCancelled_ = false;
    feedback(false);
    emit captureChanged();
    dictation_->startListening();
}

void HomeModel::holdCancelChanged(bool cancelled) {
    // HoldOrTapModel reports on every move of a hold; only a real change is passed on.
    if (holdingType_.isEmpty() || cancelled == holdCancelled_) return;
    holdCancelled_ = cancelled;
    emit captureChanged();
}

void HomeModel::holdFinished(const QString& type) {
    if (holdingType_.isEmpty()) {
        // No recording began (dictation cannot work here): the hold was a tap.
        tapEntry(type);
        return;
    }
    // The kind comes from the hold that began the recording; the argument serves only the tap
    // above. Both values are copied out because the next lines clear them.
    const bool moneyIn = holdingType_ == QLatin1String("income");
    const bool cancelled = holdCancelled_;
    holdingType_.clear();
    holdCancelled_ = false;
    emit captureChanged();
    if (cancelled) {
        dictation_->cancelListening();
        return;
    }
    // The words may arrive later, when another hold may have begun, so the lambda carries its own
    // moneyIn. No words, or empty ones, open no review.
    dictation_->stopListening([self = QPointer<HomeModel>(this), moneyIn](std::optional<std::string> text) {
        if (self && text && !text->empty()) emit self->voiceReviewReady(QString::fromStdString(*text), moneyIn);
    });
}

}  // namespace vorstel

#include "moc_HomeModel.cpp"
