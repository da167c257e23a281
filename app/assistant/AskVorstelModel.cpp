/*
 * Runs a chat about the books: a sent line is recorded, handed to the assistant as a coroutine and
 * answered in finishTurn(), which then starts the next queued question. processing_ is the gate:
 * while it is set, typed questions wait in queue_ and undecided cards can't be decided. A decision
 * on a card goes through ProposalOperations and may bring a reply from a second task. Both tasks
 * report through callbacks that check a shared alive flag and drop the result of stopped work. The
 * view reads rows that refreshRows() rebuilds whole from messages_.
 */
#include "assistant/AskVorstelModel.h"

#include "assistant/AnswerMarkup.h"
#include "assistant/ProposalSummary.h"
#include "kit/LocaleFormat.h"
#include "kit/Text.h"
#include "store/proposals/ProposalOperations.h"

#include <QDesktopServices>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vorstel {

namespace {

// These names match the keys that row() fills, except "cardTip", which refreshRows() adds. A new
// key needs its name here as well as its value there.
const QStringList kRowRoles{"key",       "isUser",          "text",       "showsText",    "hasCalculation", "expanded",
                            "calcLines", "calcText",        "workedOut",  "recordsLabel", "actionLabel",    "hasCard",
                            "cardTitle", "cardDestructive", "cardRows",   "cardConfirm",  "cardOutcome",    "cardLine",
                            "cardTip",   "cardEnabled",     "cardReturn", "cardEscape"};
const QStringList kHistoryRoles{"id", "title", "detail", "active"};

constexpr std::string_view kPictureMark = "\U0001F4CE ";  // 📎 and a space
constexpr std::array<std::string_view, 5> kStatementExtensions{"pdf", "csv", "tsv", "txt", "xlsx"};

QString q(const std::string& text) { return QString::fromStdString(text); }

// Adds a plain "s" for any count but 1: "1 record", "0 records", "3 records". A word with an
// irregular plural doesn't fit.
std::string counted(std::size_t count, std::string_view one) {
    return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
}

// A local path from a path or a file URL.
std::filesystem::path localPath(const QString& file) {
    const QUrl url(file);
    if (url.isLocalFile()) return std::filesystem::path(url.toLocalFile().toStdString());
    return std::filesystem::path(file.toStdString());
}

// A line the person sent, as the chat shows it.
AskVorstelMessage personsLine(std::string text) {
    AskVorstelMessage message;
    message.isUser = true;
    message.text = std::move(text);
    return message;
}

}  // namespace

const QStringList AskVorstelModel::kSuggestions{"Why did expenses change vs last month?", "Who still needs to pay me?",
                                                "What is coming up next week?", "Where did most of my money go?",
                                                "Are my books good?"};

AskVorstelModel::AskVorstelModel(QObject* parent)
    : QObject(parent), rows_(new RowListModel(kRowRoles, this)), history_(new RowListModel(kHistoryRoles, this)) {}

AskVorstelModel::AskVorstelModel(ScreenServices& services, QObject* parent) : AskVorstelModel(parent) {
    setServices(&services);
}

// The flag goes down first. Callbacks of running tasks and of the picture reader hold their own
// copy of alive_, so they can read it after the model is gone and return before they touch `this`.
// The stop requests then let the running work end early.
AskVorstelModel::~AskVorstelModel() {
    *alive_ = false;
    if (turn_) turn_->request_stop();
    if (followUp_) followUp_->request_stop();
}

void AskVorstelModel::setServices(ScreenServices* services) {
    if (services_ == services) return;
    if (storeWatch_) disconnect(storeWatch_);
    if (tipsWatch_) disconnect(tipsWatch_);
    // Work is stopped while services_ still points to the old services, because
    // setProcessing(false) posts its notification through them. The messages are cleared below for
    // a reason too: restoreThread() leaves a chat that already has messages as it is.
    stopWork(true);
    services_ = services;
    messages_.clear();
    business_.reset();
    if (services_) {
        storeWatch_ = connect(&services_->bridge(), &StoreBridge::changed, this, [this] { watchBusiness(); });
        tipsWatch_ = connect(&services_->tips(), &FeatureTips::changed, this, &AskVorstelModel::refreshRows);
        if (!reader_) reader_ = std::make_unique<RecognisedPictureReader>(*services_);
        business_ = services_->store().currentBusiness().id;
        restoreThread();
        if (ChatAssistant* assistant = services_->assistant()) assistant->warmUp();
    }
    refreshRows();
    emit servicesChanged();
}

// ---- Sending ------------------------------------------------------------------------------------

bool AskVorstelModel::canSend() const { return picture_.has_value() || !text::trimmed(queryText_).empty(); }

void AskVorstelModel::setQueryText(const QString& text) {
    const std::string value = text.toStdString();
    if (value == queryText_) return;
    queryText_ = value;
    emit composerChanged();
    refreshRows();  // typing takes the keys from the cards
}

void AskVorstelModel::send() { sendQuestion(queryText_); }

void AskVorstelModel::ask(const QString& text) { sendQuestion(text.toStdString()); }

// The common path of the composer and of ask(). While a turn runs, the question is shown at once
// but only queued, and a send with a picture attached is ignored, which leaves the text and the
// picture in the composer. Blank text is sent only when a picture goes with it.
void AskVorstelModel::sendQuestion(const std::string& text) {
    const std::string question = text::trimmed(text);
    if (question.empty() && !picture_) return;
    if (processing_) {
        if (picture_) return;
        record(personsLine(question));
        queryText_.clear();
        queue_.push_back(question);
        emit composerChanged();
        return;
    }
    std::string shown = question;
    if (picture_) {
        const std::string label = std::string(kPictureMark) + picture_->name;
        shown = shown.empty() ? label : shown + "\n" + label;
    }
    // Must come before the reset below, since engineText() reads picture_. The chat shows the
    // short label with the picture's name, and the engine gets the text that was read from it.
    const std::string asked = engineText(question);
    picture_.reset();
    record(personsLine(shown));
    queryText_.clear();
    emit composerChanged();
    runQuestion(asked);
}

// Wraps the picture's text between a heading that names the file and the question, or "Record
// this." when there is none. For "bill.png" without a question the heading takes 48 characters and
// the ending 14, so of 1,000 there are 938 left for the picture's text.
std::string AskVorstelModel::engineText(const std::string& question) const {
    if (!picture_) return question;
    const std::string head = "Text read from the attached picture \"" + picture_->name + "\":\n";
    const std::string tail = "\n\n" + (question.empty() ? std::string("Record this.") : question);
    // The engine reads 1,000 characters; the picture's text gives way so the question is read.
    const std::size_t around = text::graphemeCount(head) + text::graphemeCount(tail);
    // The sizes are unsigned, so the comparison keeps a long name or question from wrapping the
    // subtraction round to a huge room; the picture's text then shrinks to nothing.
    const std::size_t room =
        around < AskVorstelEngine::kLongestMessage ? AskVorstelEngine::kLongestMessage - around : 0;
    std::string body = picture_->text;
    if (text::graphemeCount(body) > room) body = text::graphemePrefix(body, room);
    return head + body + tail;
}

// Starts a turn for a question that is already in the chat. An earlier turn is asked to stop
// before its stop source is replaced; it then yields no answer, and the callback below ignores it.
void AskVorstelModel::runQuestion(std::string question) {
    liveAnswer_.clear();
    phase_ = Phase::searching;
    if (turn_) turn_->request_stop();
    turn_.emplace();
    setProcessing(true);
    emit turnChanged();
    spawn(turn(std::move(question), turn_->get_token()),
          [alive = alive_, this](std::optional<AskVorstelMessage> answer) {
              if (!*alive || !answer) return;
              finishTurn(std::move(*answer));
          });
}

// Takes what it needs from the model into locals before the first co_await, and later reaches the
// model only through onStage, which checks the alive flag first. The model may be destroyed while
// this coroutine is suspended, so code added after a co_await must not use members directly. An
// empty result means the turn was stopped; a failure becomes the kFailed answer.
Task<std::optional<AskVorstelMessage>> AskVorstelModel::turn(std::string question, std::stop_token stop) {
    ScreenServices* services = services_;
    ChatAssistant* assistant = services ? services->assistant() : nullptr;
    if (!assistant) co_return AskVorstelMessage::answer(std::string(kFailed));
    const Clock& clock = services->clock();
    MainQueue& queue = services->mainQueue();
    const Date start = clock.now();
    auto onStage = [alive = alive_, this, stop](const AskVorstelEngine::TurnStage& stage) {
        if (*alive && !stop.stop_requested()) applyStage(stage);
    };
    AskVorstelMessage answer;
    try {
        answer = co_await assistant->ask(std::move(question), onStage, stop);
    } catch (...) {
        answer = AskVorstelMessage::answer(std::string(kFailed));
    }
    if (stop.stop_requested()) co_return std::nullopt;
    const double elapsed = clock.now().secondsSince(start);
    // Holds a quick answer back until kShortestThinking seconds have passed. If that were 1.0 and
    // the answer took 0.25, the rest would be 750 ms. A stop can arrive during this wait, which is
    // why the token is tested again afterwards.
    if (elapsed < kShortestThinking) {
        const auto rest = std::chrono::milliseconds(std::lround((kShortestThinking - elapsed) * 1000.0));
        co_await sleepFor(queue, rest, stop);
    }
    if (stop.stop_requested()) co_return std::nullopt;
    co_return answer;
}

// Moves the caption, the orb and the live text along with the engine. Text from a writing stage
// replaces liveAnswer_ and isn't appended to it. A label set by a working stage stays in front of
// the phase's own caption until composing clears it or the work ends.
void AskVorstelModel::applyStage(const AskVorstelEngine::TurnStage& stage) {
    using Kind = AskVorstelEngine::TurnStage::Kind;
    switch (stage.kind) {
        case Kind::working:
            phase_ = Phase::solving;
            activityLabel_ = stage.text;
            break;
        case Kind::writing: liveAnswer_ = stage.text; break;
        case Kind::understanding: phase_ = Phase::searching; break;
        case Kind::calculating: phase_ = Phase::solving; break;
        case Kind::composing:
            phase_ = Phase::composing;
            activityLabel_.reset();
            break;
    }
    emit turnChanged();
}

// Closes a turn in a fixed order: old cards are retired, the answer is recorded, processing ends,
// and then the queue moves on. runNextQueued() does nothing while processing_ is set, so it has to
// come last.
void AskVorstelModel::finishTurn(AskVorstelMessage answer) {
    turn_.reset();
    if (ChatAssistant* assistant = services_ ? services_->assistant() : nullptr) {
        // Cards the assistant has replaced are marked as decided and dismissed, so they can no
        // longer be confirmed and row() shows them as "Dismissed". This happens before record(),
        // whose refresh brings the change to the screen.
        for (const Uuid& id : assistant->drainSupersededCards()) {
            auto withCard = std::find_if(messages_.begin(), messages_.end(), [&](const AskVorstelMessage& m) {
                return m.proposal && m.proposal->id == id;
            });
            if (withCard != messages_.end()) withCard->isProposalDecided = true;
            dismissed_.insert(id);
        }
    }
    // A blank answer is replaced by the failure text, unless it carries a proposal: then the card
    // is the answer.
    if (text::trimmed(answer.text).empty() && !answer.proposal)
        answer = AskVorstelMessage::answer(std::string(kFailed));
    record(std::move(answer));
    activityLabel_.reset();
    liveAnswer_.clear();
    setProcessing(false);
    emit turnChanged();
    runNextQueued();
}

// Takes one question at a time, oldest first. sendQuestion() has already put it in the chat, so it
// goes straight to runQuestion() and isn't recorded twice.
void AskVorstelModel::runNextQueued() {
    if (processing_ || queue_.empty()) return;
    std::string next = std::move(queue_.front());
    queue_.pop_front();
    runQuestion(std::move(next));
}

// Posts and refreshes only on a real change, so callers may repeat a state freely. The rows depend
// on processing_: it decides whether an undecided card is enabled and whether a card owns the
// Return and Escape keys.
void AskVorstelModel::setProcessing(bool on) {
    if (processing_ == on) return;
    processing_ = on;
    if (services_ && services_->notifications())
        services_->notifications()->post(kThinkingNotification, {{"on", on ? "true" : "false"}});
    refreshRows();
}

// Ends the turn and the follow-up without waiting for them. Resetting the stop sources right after
// the request loses nothing, because the tokens held by the tasks share the stop state and still
// see it. With dropQueue, questions shown in the chat but not yet asked are forgotten.
void AskVorstelModel::stopWork(bool dropQueue) {
    if (turn_) turn_->request_stop();
    if (followUp_) followUp_->request_stop();
    turn_.reset();
    followUp_.reset();
    if (dropQueue) queue_.clear();
    activityLabel_.reset();
    liveAnswer_.clear();
    setProcessing(false);
    emit turnChanged();
}

// Writes the line to the stored conversation, when there is an assistant, and to the screen. A
// snapshot is stored by its id only, and neither the proposal nor the evidence is stored, so a
// thread loaded later shows the words of such an answer without its card or its records.
void AskVorstelModel::record(AskVorstelMessage message) {
    if (ChatAssistant* assistant = services_ ? services_->assistant() : nullptr) {
        std::optional<Uuid> resultID;
        if (message.snapshot) resultID = message.snapshot->id;
        assistant->conversations().append(StoredMessage(message.id, message.isUser, message.text, message.actionLabel,
                                                        message.actionTarget, message.calculation, resultID,
                                                        services_->clock().now()));
    }
    messages_.push_back(std::move(message));
    refreshRows();
}

void AskVorstelModel::notice(std::string text) { record(AskVorstelMessage::answer(std::move(text))); }

// ---- Cards ----------------------------------------------------------------------------------------

AskVorstelMessage* AskVorstelModel::find(const QString& key) {
    const std::string id = key.toStdString();
    for (auto& message : messages_)
        if (message.id.text() == id) return &message;
    return nullptr;
}

// The card is marked as decided before the commit, so another press on it does nothing, also when
// the books refuse the proposal; a refusal is remembered in refused_ and shown as "Not recorded".
// The proposal is copied first, so the steps after the commit don't depend on the pointer into
// messages_.
void AskVorstelModel::confirmCard(const QString& key) {
    AskVorstelMessage* message = find(key);
    if (!services_ || processing_ || !message || !message->proposal || message->isProposalDecided) return;
    const LedgerMutationProposal proposal = *message->proposal;
    message->isProposalDecided = true;
    if (!ProposalOperations(services_->store()).commitProposal(proposal)) refused_.insert(proposal.id);
    refreshRows();
    continueAfterDecision(proposal, true);
}

// Guarded like confirmCard(). The id must be in dismissed_ before the refresh: a decided card
// found in neither dismissed_ nor refused_ is shown as confirmed.
void AskVorstelModel::dismissCard(const QString& key) {
    AskVorstelMessage* message = find(key);
    if (!services_ || processing_ || !message || !message->proposal || message->isProposalDecided) return;
    const LedgerMutationProposal proposal = *message->proposal;
    message->isProposalDecided = true;
    ProposalOperations(services_->store()).rejectProposal(proposal, std::nullopt);
    dismissed_.insert(proposal.id);
    refreshRows();
    continueAfterDecision(proposal, false);
}

// Lets the assistant react to the decision, with processing_ set, so questions sent meanwhile are
// queued and other cards wait. Without an assistant the decision stands and nothing follows.
void AskVorstelModel::continueAfterDecision(LedgerMutationProposal proposal, bool confirmed) {
    ChatAssistant* assistant = services_ ? services_->assistant() : nullptr;
    if (!assistant) return;
    phase_ = Phase::solving;
    followUp_.emplace();
    const std::stop_token stop = followUp_->get_token();
    setProcessing(true);
    emit turnChanged();
    // afterDecision() isn't given the stop token, so a stop doesn't reach it through here; the
    // token only makes this callback drop the reply. The reply is optional, and it is recorded
    // before the queue moves on, so it stands ahead of the next answer.
    spawn(assistant->afterDecision(std::move(proposal), confirmed),
          [alive = alive_, this, stop](std::optional<AskVorstelMessage> reply) {
              if (!*alive || stop.stop_requested()) return;
              followUp_.reset();
              setProcessing(false);
              emit turnChanged();
              if (reply) record(std::move(*reply));
              runNextQueued();
          });
}

// The card that Return and Escape act on: the newest undecided one, and none during work or while
// the composer holds any text, even a single space. The loop tests before it decrements, so with
// three messages it visits 2, 1 and 0, and with none it doesn't run.
std::optional<std::size_t> AskVorstelModel::keyedCard() const {
    if (processing_ || !queryText_.empty()) return std::nullopt;
    for (std::size_t i = messages_.size(); i-- > 0;)
        if (messages_[i].proposal && !messages_[i].isProposalDecided) return i;
    return std::nullopt;
}

// The result tells whether the key was used. A destructive proposal isn't confirmed from the
// keyboard: false comes back and the card stays pending, matching "cardReturn" in row().
bool AskVorstelModel::returnPressed() {
    auto index = keyedCard();
    if (!index) return false;
    const AskVorstelMessage& message = messages_[*index];
    auto summary = summaryOf(message);
    if (summary && summary->destructive) return false;
    confirmCard(q(message.id.text()));
    return true;
}

// Unlike Return, this also works on a destructive card, since dismissing it commits nothing.
bool AskVorstelModel::escapePressed() {
    auto index = keyedCard();
    if (!index) return false;
    dismissCard(q(messages_[*index].id.text()));
    return true;
}

std::optional<ProposalSummary> AskVorstelModel::summaryOf(const AskVorstelMessage& message) const {
    if (!message.proposal || !services_) return std::nullopt;
    const AccountingStore& store = services_->store();
    // The context lets the summary format dates and money and look up an entry's title by its id.
    // The lookup walks the store's entries and gives nothing for an id that isn't there. It holds
    // the store by reference, so the context must not outlive the store.
    ProposalSummary::Context context{.localeId = services_->localeId(),
                                     .timeZoneId = services_->calendar().timeZoneId(),
                                     .moneySign = store.moneySign(),
                                     .entryTitle = [&store](const Uuid& id) -> std::optional<std::string> {
                                         for (const auto& transaction : store.transactions())
                                             if (transaction.id == id) return transaction.title.str();
                                         return std::nullopt;
                                     }};
    return ProposalSummary::of(*message.proposal, context);
}

// ---- Attachments --------------------------------------------------------------------------------

void AskVorstelModel::removePicture() {
    if (!picture_) return;
    picture_.reset();
    emit composerChanged();
}

void AskVorstelModel::pickFile() {
    if (!services_) return;
    services_->files().chooseFile(
        this,
        FileRequest{.kind = FileKind::statements,
                    .title = QStringLiteral("Attach a bank statement, or a picture of a bill, receipt or invoice"),
                    .nameFilters = {QStringLiteral("Statements and pictures (*.pdf *.csv *.tsv *.txt *.xlsx *.png "
                                                   "*.jpg *.jpeg *.heic *.tif *.tiff *.bmp *.gif *.webp)"),
                                    QStringLiteral("All files (*)")},
                    .startFolder = {}},
        [this](const QUrl& file) { attach(file.toString()); });
}

// Sorts a file by its extension alone, in any case: "May.PDF" becomes ".pdf" and opens as a
// statement, while anything outside kStatementExtensions goes to the picture reader. A path
// without a file name is ignored.
void AskVorstelModel::attach(const QString& file) {
    const std::filesystem::path path = localPath(file);
    const std::string name = path.filename().string();
    if (name.empty()) return;
    const std::string extension = text::lowercased(path.extension().string());
    for (std::string_view statement : kStatementExtensions)
        if (extension == "." + std::string(statement)) {
            statementFile_ = path.string();
            emit statementChanged();
            return;
        }
    if (!reader_) return;
    // Runs when the reading is done. A file that won't open, or one without text, leaves a line in
    // the chat and keeps the picture attached before, if there is one; a successful reading
    // replaces it. Nothing is sent until the person sends it.
    reader_->read(path, [alive = alive_, this, name](PictureReading reading) {
        if (!*alive) return;
        if (!reading.opened) {
            notice("I couldn't open " + name + " as a picture.");
            return;
        }
        if (!reading.text || text::trimmed(*reading.text).empty()) {
            notice("I couldn't read any text in " + name + ".");
            return;
        }
        std::string text = *reading.text;
        if (text::graphemeCount(text) > kPictureTextLimit) text = text::graphemePrefix(text, kPictureTextLimit);
        picture_ = Picture{name, std::move(text)};
        emit composerChanged();
    });
}

void AskVorstelModel::closeStatement() {
    if (!statementFile_) return;
    statementFile_.reset();
    emit statementChanged();
}

// ---- Rows, evidence and links ---------------------------------------------------------------------

void AskVorstelModel::toggleCalculation(const QString& key) {
    AskVorstelMessage* message = find(key);
    if (!message) return;
    // erase() returns how many ids it removed, so 0 means the calculation was closed and it is
    // opened now.
    if (!expanded_.erase(message->id)) expanded_.insert(message->id);
    refreshRows();
}

void AskVorstelModel::openEvidence(const QString& key) {
    AskVorstelMessage* message = find(key);
    if (!message || !message->evidence || message->evidence->items.empty()) return;
    // The evidence is copied, so the open sheet doesn't depend on the message staying in
    // messages_.
    evidence_ = *message->evidence;
    emit evidenceChanged();
}

void AskVorstelModel::closeEvidence() {
    if (!evidence_) return;
    evidence_.reset();
    emit evidenceChanged();
}

// An empty map means no sheet is open. The divider is set on every item but the last, so three
// items give true, true, false.
QVariantMap AskVorstelModel::evidence() const {
    if (!evidence_) return {};
    QVariantList items;
    const std::string locale = services_ ? services_->localeId() : "en_AU";
    const std::string zone = services_ ? services_->calendar().timeZoneId() : "UTC";
    for (std::size_t i = 0; i < evidence_->items.size(); ++i) {
        const EvidenceItem& item = evidence_->items[i];
        items.append(QVariantMap{
            {"title", q(item.title)},
            {"detail", q(formatDate(item.date, FormatStyle::mediumStyle, locale, zone) + " \u00B7 " + item.category +
                         " \u00B7 " + item.source)},
            {"amount",
             q(ProposalSummary::signedDollars(item.amount, services_ ? services_->store().moneySign() : "$"))},
            {"divider", i + 1 < evidence_->items.size()},
        });
    }
    return QVariantMap{
        {"metric", q(text::uppercased(evidence_->metricName))},
        {"value", q(evidence_->formattedValue)},
        {"formula", q(evidence_->formulaExplanation)},
        {"caption", q("CONTRIBUTING RECORDS (" + std::to_string(evidence_->items.size()) + ")")},
        {"items", items},
    };
}

void AskVorstelModel::followLink(const QString& key) {
    AskVorstelMessage* message = find(key);
    if (!message || !message->actionLabel) return;
    if (auto destination = chatDestination(message->actionTarget)) follow(*destination);
}

// Applies the same two schemes as AnswerMarkup::isLinkable() and ignores other addresses. An
// "https:" address isn't opened here: it is held in pendingAddress_ until confirmAddress() or
// cancelAddress().
void AskVorstelModel::openTextLink(const QString& address) {
    const std::string text = address.toStdString();
    if (text::hasPrefixIgnoringCase(text, "https:")) {
        pendingAddress_ = text;
        emit addressChanged();
        return;
    }
    if (!text::hasPrefixIgnoringCase(text, "vorstel:")) return;
    const QUrl url(address);
    std::string target = url.host().toStdString();
    if (target.empty()) target = text::trimmed(url.path().toStdString());
    while (!target.empty() && target.front() == '/') target.erase(target.begin());
    if (target.empty()) return;
    if (auto destination = chatDestination(target)) follow(*destination);
}

void AskVorstelModel::confirmAddress() {
    if (!pendingAddress_) return;
    // The address is copied out before the reset, which would otherwise leave nothing to open.
    // openAddress_, when set, takes the place of the desktop's own way of opening it.
    const QUrl url(q(*pendingAddress_));
    pendingAddress_.reset();
    emit addressChanged();
    if (openAddress_) openAddress_(url);
    else QDesktopServices::openUrl(url);
}

void AskVorstelModel::cancelAddress() {
    if (!pendingAddress_) return;
    pendingAddress_.reset();
    emit addressChanged();
}

void AskVorstelModel::follow(ChatDestination destination) {
    // The overview is a page of the main window, not of the chat: the window shows it.
    if (destination == ChatDestination::overview) {
        emit overviewRequested();
        return;
    }
    pushPage(destination);
}

// pages_ is a stack: the last element is the page on top, and back() removes it. The overview
// doesn't get here through follow().
void AskVorstelModel::pushPage(ChatDestination destination) {
    pages_.push_back(destination);
    emit pagesChanged();
}

void AskVorstelModel::back() {
    if (pages_.empty()) return;
    pages_.pop_back();
    emit pagesChanged();
}

QStringList AskVorstelModel::pages() const {
    QStringList titles;
    for (ChatDestination destination : pages_) titles.append(q(std::string(pageTitle(destination))));
    return titles;
}

// The length is passed along with the characters, so the raw value doesn't have to end in a null
// character. An empty string means no page is open over the chat.
QString AskVorstelModel::topPage() const {
    return pages_.empty() ? QString()
                          : QString::fromLatin1(rawValue(pages_.back()).data(),
                                                static_cast<qsizetype>(rawValue(pages_.back()).size()));
}

// ---- Conversations --------------------------------------------------------------------------------

void AskVorstelModel::restoreThread() {
    ChatAssistant* assistant = services_ ? services_->assistant() : nullptr;
    if (!assistant) return;
    // The store is scoped to the current business before its messages are read, and also when the
    // chat on screen is kept.
    assistant->scope(services_->store().currentBusiness().id);
    if (!messages_.empty()) return;
    ConversationStore& conversations = assistant->conversations();
    for (const StoredMessage& stored : conversations.messages()) {
        AskVorstelMessage message;
        message.isUser = stored.isUser;
        message.text = stored.text;
        message.actionLabel = stored.actionLabel;
        message.actionTarget = stored.actionTarget;
        message.calculation = stored.calculation;
        // Finds the snapshot again by the id that record() stored, so the calculation lines can be
        // opened in a restored thread as well.
        if (stored.resultID) message.snapshot = conversations.result(*stored.resultID);
        messages_.push_back(std::move(message));
    }
    refreshRows();
}

// Shows the thread that is active now in place of the one on screen.
void AskVorstelModel::replaceThread() {
    // Without this, restoreThread() would find messages and keep the old thread. The refresh after
    // it also covers the case without an assistant, where restoreThread() returns before its own.
    messages_.clear();
    restoreThread();
    refreshRows();
    refreshHistory();
}

// Runs on each change of the store, so it compares the business id first and leaves the chat alone
// when only entries changed. On a switch, work stops before the new thread is loaded, and the sets
// of decided and expanded ids are emptied with the messages they belong to.
void AskVorstelModel::watchBusiness() {
    if (!services_) return;
    const Uuid now = services_->store().currentBusiness().id;
    if (business_ == now) return;
    business_ = now;
    // The old books' turn, queue and cards must not reach the new books.
    stopWork(true);
    dismissed_.clear();
    refused_.clear();
    expanded_.clear();
    closeEvidence();
    replaceThread();
}

// Work is stopped first, so an answer still on its way can't be recorded in the new conversation.
void AskVorstelModel::newConversation() {
    ChatAssistant* assistant = services_ ? services_->assistant() : nullptr;
    if (!assistant) return;
    stopWork(true);
    messages_.clear();
    assistant->conversations().startNewConversation();
    refreshRows();
}

void AskVorstelModel::deleteActiveConversation() {
    ChatAssistant* assistant = services_ ? services_->assistant() : nullptr;
    if (!assistant) return;
    stopWork(true);
    assistant->conversations().deleteActiveConversation();
    replaceThread();
}

void AskVorstelModel::showHistory() {
    refreshHistory();
    historyOpen_ = true;
    emit historyChanged();
}

void AskVorstelModel::closeHistory() {
    if (!historyOpen_) return;
    historyOpen_ = false;
    emit historyChanged();
}

// An id that doesn't parse is ignored and the history stays open. Otherwise running work is
// stopped before the switch, so its answer doesn't land in the conversation being opened.
void AskVorstelModel::openConversation(const QString& id) {
    ChatAssistant* assistant = services_ ? services_->assistant() : nullptr;
    auto conversation = Uuid::parse(id.toStdString());
    if (!assistant || !conversation) return;
    stopWork(true);
    assistant->conversations().open(*conversation);
    replaceThread();
    closeHistory();
}

// Deleting the active conversation also stops its work and loads whichever thread the store then
// has active. Deleting another one leaves the chat and a running turn alone and updates just the
// history list.
void AskVorstelModel::deleteConversation(const QString& id) {
    ChatAssistant* assistant = services_ ? services_->assistant() : nullptr;
    auto conversation = Uuid::parse(id.toStdString());
    if (!assistant || !conversation) return;
    ConversationStore& conversations = assistant->conversations();
    const StoredConversation* active = conversations.activeConversation();
    if (active && active->id == *conversation) {
        stopWork(true);
        conversations.deleteConversation(*conversation);
        replaceThread();
        return;
    }
    conversations.deleteConversation(*conversation);
    refreshHistory();
}

void AskVorstelModel::refreshHistory() {
    ChatAssistant* assistant = services_ ? services_->assistant() : nullptr;
    std::vector<QVariantMap> rows;
    // An assistant is found only through services_, so this test covers the uses of services_
    // below. Without one the list is emptied.
    if (assistant) {
        const std::string locale = services_->localeId();
        const std::string zone = services_->calendar().timeZoneId();
        for (const ConversationSummary& summary :
             assistant->conversations().history(services_->store().currentBusiness().id)) {
            rows.push_back(QVariantMap{
                {"id", q(summary.id.text())},
                {"title", q(summary.title)},
                {"detail",
                 q(counted(summary.messageCount, "message") + " \u00B7 " +
                   formatDate(summary.updatedAt, FormatStyle::mediumStyle, locale, zone, FormatStyle::shortStyle))},
                {"active", summary.isActive},
            });
        }
    }
    history_->setRows(std::move(rows));
}

// ---- What the rows show ---------------------------------------------------------------------------

QString AskVorstelModel::caption() const {
    // A label from the assistant goes before the phase's standard caption, while orbState()
    // follows the phase alone.
    if (activityLabel_) return q(*activityLabel_);
    switch (phase_) {
        case Phase::searching: return QStringLiteral("Searching ledger records\u2026");
        case Phase::solving: return QStringLiteral("Solving tax & cashflow rules\u2026");
        case Phase::composing: return QStringLiteral("Composing intelligence response\u2026");
    }
    return {};
}

QString AskVorstelModel::orbState() const {
    switch (phase_) {
        case Phase::searching: return QStringLiteral("searching");
        case Phase::solving: return QStringLiteral("solving");
        case Phase::composing: return QStringLiteral("composing");
    }
    return {};
}

std::string AskVorstelModel::timeText(Date date) const {
    if (!services_) return {};
    return formatDate(date, FormatStyle::none, services_->localeId(), services_->calendar().timeZoneId(),
                      FormatStyle::shortStyle);
}

// Builds what the view shows for one message. The person's own line is passed as plain text,
// without AnswerMarkup, and returns early, so its row has no card or calculation keys. An answer
// goes through AnswerMarkup::html().
QVariantMap AskVorstelModel::row(const AskVorstelMessage& message, bool ownsKeys) const {
    QVariantMap row{{"key", q(message.id.text())}, {"isUser", message.isUser}};
    if (message.isUser) {
        row["text"] = q(message.text);
        row["showsText"] = true;
        return row;
    }
    const std::optional<ProposalSummary> summary = summaryOf(message);
    row["text"] = q(AnswerMarkup::html(message.text));
    row["showsText"] = !(summary && summary->replacesText);
    // "View calculation" opens the lines the answer was worked out from, or its calculation text;
    // an answer with neither offers nothing to open.
    const bool hasLines = message.snapshot && !message.snapshot->lines.empty();
    const bool hasText = message.calculation && !message.calculation->empty();
    // An id may stay in expanded_ without anything to open, so the row counts as expanded only
    // when there are lines or a text.
    const bool expanded = expanded_.contains(message.id) && (hasLines || hasText);
    row["hasCalculation"] = hasLines || hasText;
    row["expanded"] = expanded;
    QVariantList lines;
    if (expanded && hasLines) {
        for (const CalculationLine& line : message.snapshot->lines) {
            std::string provenance(label(line.source));
            if (line.note) provenance += " \u00B7 " + *line.note;
            lines.append(
                QVariantMap{{"label", q(line.label)},
                            {"value", line.source == FigureSource::notSet ? QStringLiteral("not set") : q(line.value)},
                            {"notSet", line.source == FigureSource::notSet},
                            {"provenance", q(provenance)}});
        }
        row["workedOut"] = q("Worked out " + timeText(message.snapshot->calculatedAt));
    }
    row["calcLines"] = lines;
    // The lines win over the text: an expanded answer that has both shows its lines, and this
    // stays empty.
    row["calcText"] = expanded && !hasLines && hasText ? q(AnswerMarkup::html(*message.calculation)) : QString();
    const std::size_t records = message.evidence ? message.evidence->items.size() : 0;
    row["recordsLabel"] = records > 0 ? q("See " + counted(records, "record")) : QString();
    row["actionLabel"] = message.actionLabel ? q(*message.actionLabel) : QString();
    row["hasCard"] = summary.has_value();
    if (summary) {
        const LedgerMutationProposal& proposal = *message.proposal;
        QVariantList cardRows;
        for (const auto& [label, value] : summary->rows)
            cardRows.append(QVariantMap{{"label", q(label)}, {"value", q(value)}});
        QString outcome = QStringLiteral("pending");
        QString line;
        if (message.isProposalDecided) {
            // The outcome is worked out by elimination: dismissed, then refused, and a decided
            // card in neither set counts as confirmed. Code that marks a card as decided without
            // confirming it must therefore put its id in one of the sets.
            if (dismissed_.contains(proposal.id)) {
                outcome = QStringLiteral("dismissed");
                line = q("Dismissed \u00B7 " + summary->title);
            } else if (refused_.contains(proposal.id)) {
                outcome = QStringLiteral("refused");
                line = q("Not recorded \u00B7 " + summary->title);
            } else {
                outcome = QStringLiteral("confirmed");
                line = q(ProposalSummary::receipt(*summary, proposal,
                                                  services_ ? services_->store().moneySign() : std::string("$")));
            }
        }
        row["cardTitle"] = q(summary->title);
        row["cardDestructive"] = summary->destructive;
        row["cardRows"] = cardRows;
        row["cardConfirm"] = q(summary->confirm);
        row["cardOutcome"] = outcome;
        row["cardLine"] = line;
        // Work disables only cards still to be decided; a decided one stays enabled.
        row["cardEnabled"] = !(processing_ && !message.isProposalDecided);
        row["cardReturn"] = ownsKeys && !summary->destructive;
        row["cardEscape"] = ownsKeys;
    }
    return row;
}

// Rebuilds all rows from messages_, and is called wherever something they show changes: messages,
// processing_, the composer's text, decisions, expanded ids or tips. A change to such state
// without this call leaves the view as it was.
void AskVorstelModel::refreshRows() {
    const std::optional<std::size_t> keyed = keyedCard();
    std::optional<std::size_t> firstPending;
    const bool confirmTip = services_ && services_->tips().isEligible(QStringLiteral("confirm"));
    std::vector<QVariantMap> rows;
    rows.reserve(messages_.size());
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        // The comparison is false when no card owns the keys. The keys go to the newest pending
        // card and the tip to the oldest: with pending cards at 1 and 4, the tip is on 1 and
        // Return acts on 4. The person's rows have no "cardOutcome", which reads as an empty
        // string and so isn't pending.
        QVariantMap next = row(messages_[i], keyed == i);
        const bool pending = next.value("cardOutcome").toString() == QLatin1String("pending");
        if (pending && !firstPending) firstPending = i;
        // The confirm tip shows once, in the first pending card, until its card closes it.
        next["cardTip"] = pending && firstPending == i && confirmTip;
        rows.push_back(std::move(next));
    }
    rows_->setRows(std::move(rows));
    emit rowsChanged();
}

}  // namespace vorstel

#include "moc_AskVorstelModel.cpp"
