#pragma once
// AskVorstelModel: the assistant chat in the drawer. It holds the conversation as shown, the
// composer (text and attached picture), the running turn and the questions queued behind it, the
// decided cards, the open sheets (history, evidence, statement import, an address to confirm) and
// the chat's own stack of linked pages; QML lays it out.
//
// Sending: a blank question without a picture does nothing. While idle the question (and the
// picture's "📎 <name>" label) is recorded and one turn runs; the engine reads the picture's text
// ahead of the question, cut so the whole still fits the engine's 1,000 characters. While busy a
// question is recorded at once and queued; a picture then waits in the composer. A turn is one
// task with its stop token; the thinking indicator shows at least 0.45 s from the turn's start
// (the injected clock and the services' main queue), and each change of the busy state posts
// "vorstel.companion.thinking" {"on": "true"|"false"}. When a turn or the follow-up after a card
// decision ends, the next queued question runs.
//
// Every cancellation leaves the chat idle: opening, starting or deleting a conversation and a
// switch of business cancel the turn and the follow-up and drop the queue, so no answer lands in a
// conversation it was not asked in; a business switch also forgets the cards decided and shows the
// new business's thread. Following an answer link pushes a page and leaves the turn running.
//
// Rows: "View calculation" is offered on an answer that carries calculation lines (its snapshot's)
// or a calculation text, and on no other.
//
// Cards: confirm and dismiss act once per card, only while idle; a refused commit shows
// "Not recorded · <title>". Only the newest pending card takes Return (never a destructive one)
// and Escape, and only while the composer is empty and idle.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "ask/AskVorstelMessage.h"
#include "assistant/ChatDestination.h"
#include "assistant/PictureReader.h"
#include "assistant/ProposalSummary.h"
#include "platform/Task.h"
#endif
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AskVorstelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(vorstel::RowListModel* rows READ rowList CONSTANT)
    Q_PROPERTY(bool starter READ starter NOTIFY rowsChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY turnChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY turnChanged)
    Q_PROPERTY(QString orbState READ orbState NOTIFY turnChanged)
    Q_PROPERTY(QString liveAnswer READ liveAnswer NOTIFY turnChanged)
    Q_PROPERTY(QString queryText READ queryText WRITE setQueryText NOTIFY composerChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY composerChanged)
    Q_PROPERTY(QString pictureName READ pictureName NOTIFY composerChanged)
    Q_PROPERTY(bool historyOpen READ historyOpen NOTIFY historyChanged)
    Q_PROPERTY(vorstel::RowListModel* history READ historyList CONSTANT)
    Q_PROPERTY(QVariantMap evidence READ evidence NOTIFY evidenceChanged)
    Q_PROPERTY(bool evidenceOpen READ evidenceOpen NOTIFY evidenceChanged)
    Q_PROPERTY(QStringList pages READ pages NOTIFY pagesChanged)
    // The raw value of the page on top ("contacts"); empty without one.
    Q_PROPERTY(QString topPage READ topPage NOTIFY pagesChanged)
    Q_PROPERTY(QString statementFile READ statementFile NOTIFY statementChanged)
    Q_PROPERTY(QUrl statementUrl READ statementUrl NOTIFY statementChanged)
    Q_PROPERTY(QString pendingAddress READ pendingAddress NOTIFY addressChanged)
public:
    static constexpr double kShortestThinking = 0.45;
    static constexpr std::size_t kPictureTextLimit = 3000;
    static constexpr std::string_view kThinkingNotification = "vorstel.companion.thinking";
    static constexpr std::string_view kFailed = "I couldn't finish that. Please ask again.";
    static const QStringList kSuggestions;

    explicit AskVorstelModel(QObject* parent = nullptr);
    AskVorstelModel(ScreenServices& services, QObject* parent = nullptr);
    ~AskVorstelModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    // Tests read pictures with canned text; the window's reader otherwise.
    void setPictureReader(std::unique_ptr<PictureReader> reader) { reader_ = std::move(reader); }
    // Tests see the addresses opened; the desktop's browser otherwise.
    void setAddressOpener(std::function<void(const QUrl&)> opener) { openAddress_ = std::move(opener); }

    RowListModel* rowList() const { return rows_; }
    RowListModel* historyList() const { return history_; }
    bool starter() const { return messages_.empty(); }
    QStringList suggestions() const { return kSuggestions; }
    bool busy() const { return processing_; }
    QString caption() const;
    QString orbState() const;
    QString liveAnswer() const { return QString::fromStdString(liveAnswer_); }
    QString queryText() const { return QString::fromStdString(queryText_); }
    void setQueryText(const QString& text);
    bool canSend() const;
    QString pictureName() const { return picture_ ? QString::fromStdString(picture_->name) : QString(); }
    std::string pictureText() const { return picture_ ? picture_->text : std::string(); }
    bool historyOpen() const { return historyOpen_; }
    QVariantMap evidence() const;
    bool evidenceOpen() const { return evidence_.has_value(); }
    QStringList pages() const;
    QString topPage() const;
    QString statementFile() const { return QString::fromStdString(statementFile_.value_or("")); }
    QUrl statementUrl() const { return statementFile_ ? QUrl::fromLocalFile(statementFile()) : QUrl(); }
    QString pendingAddress() const { return QString::fromStdString(pendingAddress_.value_or("")); }
    const std::vector<AskVorstelMessage>& messages() const { return messages_; }
    std::size_t queuedCount() const { return queue_.size(); }

    // The composer's send (and Return in it).
    Q_INVOKABLE void send();
    // A quick question, or any text, sent as the composer's send would send it.
    Q_INVOKABLE void ask(const QString& text);
    Q_INVOKABLE void removePicture();
    // Asks for a statement or a picture with the window's open dialog; the pick is attached.
    Q_INVOKABLE void pickFile();
    // A picked or dropped file (a local path or file URL): a statement file opens the import sheet,
    // anything else is read as a picture.
    Q_INVOKABLE void attach(const QString& file);
    Q_INVOKABLE void closeStatement();

    // Rows are named by their `key` role.
    Q_INVOKABLE void toggleCalculation(const QString& key);
    Q_INVOKABLE void openEvidence(const QString& key);
    Q_INVOKABLE void closeEvidence();
    Q_INVOKABLE void followLink(const QString& key);
    // A link inside an answer's text: "https:" waits for the person to confirm the address,
    // "vorstel:" opens its page inside the chat, anything else does nothing.
    Q_INVOKABLE void openTextLink(const QString& address);
    Q_INVOKABLE void confirmAddress();
    Q_INVOKABLE void cancelAddress();
    Q_INVOKABLE void back();
    Q_INVOKABLE void confirmCard(const QString& key);
    Q_INVOKABLE void dismissCard(const QString& key);
    // Return and Escape outside the composer: the newest pending card's keys, when it has them.
    Q_INVOKABLE bool returnPressed();
    Q_INVOKABLE bool escapePressed();

    Q_INVOKABLE void newConversation();
    Q_INVOKABLE void showHistory();
    Q_INVOKABLE void closeHistory();
    Q_INVOKABLE void openConversation(const QString& id);
    Q_INVOKABLE void deleteConversation(const QString& id);
    Q_INVOKABLE void deleteActiveConversation();

signals:
    void servicesChanged();
    void rowsChanged();
    void turnChanged();
    void composerChanged();
    void historyChanged();
    void evidenceChanged();
    void pagesChanged();
    void statementChanged();
    void addressChanged();
    // A link named the overview: the window leaves the chat for its Overview page.
    void overviewRequested();

private:
    enum class Phase { searching, solving, composing };
    struct Picture {
        std::string name;
        std::string text;
    };

    void sendQuestion(const std::string& text);
    void runQuestion(std::string question);
    Task<std::optional<AskVorstelMessage>> turn(std::string question, std::stop_token stop);
    void finishTurn(AskVorstelMessage answer);
    void applyStage(const AskVorstelEngine::TurnStage& stage);
    void continueAfterDecision(LedgerMutationProposal proposal, bool confirmed);
    void runNextQueued();
    void record(AskVorstelMessage message);
    void notice(std::string text);
    void setProcessing(bool on);
    // Stops the turn and the follow-up and returns to idle; the queue goes too when asked.
    void stopWork(bool dropQueue);
    void restoreThread();
    void replaceThread();
    void watchBusiness();
    void pushPage(ChatDestination destination);
    void follow(ChatDestination destination);
    std::string engineText(const std::string& question) const;
    AskVorstelMessage* find(const QString& key);
    std::optional<ProposalSummary> summaryOf(const AskVorstelMessage& message) const;
    std::optional<std::size_t> keyedCard() const;
    void refreshRows();
    void refreshHistory();
    QVariantMap row(const AskVorstelMessage& message, bool ownsKeys) const;
    std::string timeText(Date date) const;

    QPointer<ScreenServices> services_;
    RowListModel* rows_;
    RowListModel* history_;
    std::unique_ptr<PictureReader> reader_;
    std::function<void(const QUrl&)> openAddress_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::vector<AskVorstelMessage> messages_;
    std::string queryText_;
    std::optional<Picture> picture_;
    bool processing_ = false;
    Phase phase_ = Phase::searching;
    std::optional<std::string> activityLabel_;
    std::string liveAnswer_;
    std::deque<std::string> queue_;
    std::optional<std::stop_source> turn_;
    std::optional<std::stop_source> followUp_;
    std::set<Uuid> dismissed_;
    std::set<Uuid> refused_;
    std::set<Uuid> expanded_;
    bool historyOpen_ = false;
    std::optional<CalculationEvidence> evidence_;
    std::vector<ChatDestination> pages_;
    std::optional<std::string> statementFile_;
    std::optional<std::string> pendingAddress_;
    std::optional<Uuid> business_;
    QMetaObject::Connection storeWatch_;
    QMetaObject::Connection tipsWatch_;
};

}  // namespace vorstel
