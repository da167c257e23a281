/*
 * Builds a chat model whose surroundings the test controls: when an answer arrives, when time
 * passes and what a picture says. A test types or attaches through the helpers, the model asks the
 * scripted chat, and the outcome is read from the model's rows, the chat's record or the recorded
 * notices. The database is shared by the session and the test. What the model works with is set up
 * before it gets its services, and is torn down after it.
 */
#pragma once
// The assistant chat over the in-memory session of AppFixture (13 December 2025, 10:00 in Sydney,
// en_AU), with books of its own whose audit log the test can write to, a scripted assistant, a
// manual main queue for the shortest thinking time, a recorder of the busy notices and a picture
// reader with canned text.

#include "app/AppFixture.h"
#include "app/assistant/ScriptedChat.h"

#include "assistant/AskVorstelModel.h"
#include "ledger/AccountingDatabase.h"
#include "platform/MainQueue.h"
#include "shell/StoreBridge.h"
#include "store/StoreServices.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {

// Keeps each notice with its "on" value and passes nothing on. A notice without "on" is kept with
// an empty string.
class NoticeRecorder final : public InProcessNotifications {
public:
    void post(std::string_view name, const std::map<std::string, std::string>& userInfo) override {
        posts.emplace_back(std::string(name), userInfo.count("on") ? userInfo.at("on") : "");
    }
    std::vector<std::pair<std::string, std::string>> posts;
};

// Canned readings by file name: text, no text (nullopt) or not a picture (absent).
class CannedPictureReader final : public PictureReader {
public:
    // Holds the fixture's map by reference, so pictures added later are found too; the map must
    // outlive the reader.
    explicit CannedPictureReader(std::map<std::string, std::optional<std::string>>& texts) : texts_(texts) {}
    // Looks up the file name alone and opens no file. `done` is called before `read` returns, so
    // no waiting is needed.
    void read(const std::filesystem::path& file, Done done) override {
        auto found = texts_.find(file.filename().string());
        if (found == texts_.end()) {
            done(PictureReading{});
            return;
        }
        // A name listed with nullopt still counts as opened, which sets a picture without text
        // apart from a file that is no picture.
        done(PictureReading{.opened = true, .text = found->second});
    }

private:
    std::map<std::string, std::optional<std::string>>& texts_;
};

class ChatFixture : public AppFixture {
protected:
    ChatFixture() {
        database = AccountingDatabase::makeInMemory(clock).value();
        DesktopSession::Options options;
        options.inMemory = true;
        options.clock = clock;
        options.timeZoneId = kZone;
        options.localeId = "en_AU";
        // The session gets the test's own database, so a proposal recorded by `cardAnswer` is in
        // the log the session uses.
        options.database = database;
        session = std::make_unique<DesktopSession>(options);
        scripted = std::make_unique<ScriptedChat>(session->conversations(), queue);
        bridge = std::make_unique<StoreBridge>(store());
        services = std::make_unique<ScreenServices>(*bridge, *session);
        services->setAssistant(scripted.get());
        services->setMainQueue(&queue);
        services->setNotifications(&notices);
        model = std::make_unique<AskVorstelModel>();
        model->setPictureReader(std::make_unique<CannedPictureReader>(pictures));
        model->setAddressOpener([this](const QUrl& url) { opened.push_back(url.toString().toStdString()); });
        // Last on purpose: taking the services readies the assistant, so the scripted chat, queue,
        // notices and picture reader must be in place by then.
        model->setServices(services.get());
    }
    // Users go before what they use: the model, then the services, then the bridge. The queue, the
    // scripted chat and the notices are members and outlive all three.
    ~ChatFixture() override {
        model.reset();
        services.reset();
        bridge.reset();
    }

    ConversationStore& conversations() { return session->conversations(); }
    ScriptedChat& chat() { return *scripted; }
    QVariantMap row(int index) const { return model->rowList()->rows().at(std::size_t(index)); }
    // Needs at least one row.
    QVariantMap lastRow() const { return model->rowList()->rows().back(); }
    QStringList texts() const {
        QStringList list;
        for (const auto& r : model->rowList()->rows()) list.append(r.value("text").toString());
        return list;
    }
    QString keyOfLast() const { return lastRow().value("key").toString(); }
    void type(const std::string& text) { model->setQueryText(QString::fromStdString(text)); }
    void sendText(const std::string& text) {
        type(text);
        model->send();
    }
    // A picture whose text is `text`, attached and read.
    void attachPicture(const std::string& name, std::optional<std::string> text) {
        // The text is stored first because the reader looks it up during `attach`. Using a name
        // again replaces its text.
        pictures[name] = std::move(text);
        model->attach(QString::fromStdString("/tmp/" + name));
    }
    // An answer carrying a card for `proposal`, recorded in the audit log first when `recorded`.
    AskVorstelMessage cardAnswer(const LedgerMutationProposal& proposal, bool recorded = true) {
        // With `recorded` false the card carries a proposal that was not written to the audit log
        // here.
        if (recorded) {
            EXPECT_TRUE(database->recordProposalAudit(proposal).ok());
        }
        AskVorstelMessage answer = AskVorstelMessage::answer("Here is the card.");
        answer.proposal = proposal;
        return answer;
    }
    // The id is random, so two proposals with the same values remain distinct. An amount of 12.5
    // lowers safe-to-spend by 12.5, hence the minus sign.
    LedgerMutationProposal entryProposal(std::string who = "Cafe Luna", double amount = 12.5) {
        LedgerMutationProposal proposal;
        proposal.id = Uuid::random();
        ProposedMutation::AddTransaction add;
        add.title = who;
        add.amount = amount;
        add.category = "Meals";
        add.date = clock->now();
        proposal.mutation = add;
        proposal.merchantOrCounterparty = who;
        proposal.amount = amount;
        proposal.safeToSpendDelta = -amount;
        proposal.createdAt = clock->now();
        return proposal;
    }

    ManualMainQueue queue;
    std::unique_ptr<ScriptedChat> scripted;
    NoticeRecorder notices;
    std::map<std::string, std::optional<std::string>> pictures;
    // Addresses the model wanted opened, in order; they are only noted here.
    std::vector<std::string> opened;
    std::shared_ptr<AccountingDatabase> database;
    std::unique_ptr<StoreBridge> bridge;
    std::unique_ptr<ScreenServices> services;
    std::unique_ptr<AskVorstelModel> model;
};

}  // namespace vorstel::testing
