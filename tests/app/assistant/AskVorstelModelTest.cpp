// The chat's sending, turns, queue and cancellations over a scripted assistant.

#include "app/assistant/ChatFixture.h"

#include "kit/Text.h"
#include "support/StoreTestAccess.h"

namespace vorstel::testing {
namespace {

using Stage = AskVorstelEngine::TurnStage;

// A question typed here goes through the model to the scripted chat and comes back as rows. With
// `holds` set the chat keeps its answer until `release()`, so a test can act in the middle of a
// turn. Two times are moved by hand: `clock` tells how long a turn has taken, and
// `queue.advance()` runs what the model has put off.
class AskVorstelModelTest : public ChatFixture {};

TEST_F(AskVorstelModelTest, StartsWithTheStarterAndTheFiveQuickQuestions) {
    EXPECT_TRUE(model->starter());
    EXPECT_FALSE(model->busy());
    EXPECT_FALSE(model->canSend());
    // The caption has its first wording even with no turn running; a cancelled turn goes back to
    // the same words.
    EXPECT_EQ(model->caption(), "Searching ledger records\u2026");
    EXPECT_EQ(chat().warmUps, 1) << "the model is readied when the chat is made";
    EXPECT_EQ(model->suggestions(),
              QStringList({"Why did expenses change vs last month?", "Who still needs to pay me?",
                           "What is coming up next week?", "Where did most of my money go?", "Are my books good?"}));
}

// One sending from an idle chat. `bubbles` is what the thread shows afterwards and `asked` is what
// the assistant received. They differ for a picture: the bubble names the file, while the
// assistant gets the text read from it.
struct SendCase {
    const char* name;
    std::string typed;
    // Here nullopt means that nothing is attached; a picture without readable text is not among
    // these cases.
    std::optional<std::string> pictureText;  // a picture "r.png" read with this text
    QStringList bubbles;
    std::vector<std::string> asked;
};

TEST_F(AskVorstelModelTest, SendingWhileIdle) {
    const std::vector<SendCase> cases{
        {"blank, no picture", " \n\t ", std::nullopt, {}, {}},
        {"only a picture",
         "",
         "TOTAL 12.50",
         {"\U0001F4CE r.png", "ok"},
         {"Text read from the attached picture \"r.png\":\nTOTAL 12.50\n\nRecord this."}},
        {"question and picture",
         "  what is this  ",
         "TOTAL 12.50",
         {"what is this\n\U0001F4CE r.png", "ok"},
         {"Text read from the attached picture \"r.png\":\nTOTAL 12.50\n\nwhat is this"}},
        {"a question", " How much cash? ", std::nullopt, {"How much cash?", "ok"}, {"How much cash?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->newConversation();
        // A new conversation empties the thread but not the scripted chat's own record, so that is
        // cleared by hand before each case.
        chat().questions.clear();
        if (c.pictureText) attachPicture("r.png", c.pictureText);
        sendText(c.typed);
        queue.advance(std::chrono::milliseconds(450));
        EXPECT_EQ(texts(), c.bubbles);
        EXPECT_EQ(chat().questions, c.asked);
        EXPECT_FALSE(model->busy());
        EXPECT_EQ(model->pictureName(), "");
        // Without bubbles nothing was sent, so the typed text must still be there unchanged: "
        // \n\t " keeps its blanks. After a sending the composer is empty.
        const std::string left = c.bubbles.isEmpty() ? c.typed : "";
        EXPECT_EQ(model->queryText().toStdString(), left) << "a blank question stays in the composer";
    }
}

TEST_F(AskVorstelModelTest, WhileBusyAQuestionShowsAtOnceAndRunsAfterTheTurnAndAPictureWaits) {
    chat().holds = true;
    sendText("first");
    ASSERT_TRUE(model->busy());
    sendText("second");
    sendText("third");
    EXPECT_EQ(texts(), QStringList({"first", "second", "third"}));
    // The first question is the running turn and does not count as queued, so three sent questions
    // give 2.
    EXPECT_EQ(model->queuedCount(), 2u);

    // Unlike plain text, a question with a picture is not queued: `send()` leaves both the words
    // and the picture in the composer. The list of asked questions below also shows that the
    // queued turns do not pick the waiting picture up.
    attachPicture("r.png", "TOTAL 1");
    type("with a picture");
    model->send();
    EXPECT_EQ(texts(), QStringList({"first", "second", "third"})) << "a picture is not sent during a turn";
    EXPECT_EQ(model->queryText(), "with a picture");
    EXPECT_EQ(model->pictureName(), "r.png");

    // Set while the first turn is held: the scripted chat takes its answer at the release, so
    // "one" still goes to "first".
    chat().answers = {AskVorstelMessage::answer("one"), AskVorstelMessage::answer("two"),
                      AskVorstelMessage::answer("three")};
    // One round for each turn: the release hands over the answer, and the advance after it covers
    // the shortest thinking time, after which the next queued question can run. The answers come
    // below all three questions because the bubbles were added on sending.
    for (int turn = 0; turn < 3; ++turn) {
        queue.advance(std::chrono::milliseconds(450));
        chat().release();
        queue.advance(std::chrono::milliseconds(450));
    }
    EXPECT_EQ(texts(), QStringList({"first", "second", "third", "one", "two", "three"}));
    EXPECT_EQ(chat().questions, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(model->busy());
}

TEST_F(AskVorstelModelTest, TheThinkingIndicatorShowsAtLeastFortyFiveHundredthsOfASecond) {
    chat().holds = true;
    sendText("quick");
    // Only the clock moves, so the answer is 0.1 s old when released. Of the 450 ms, 350 are left
    // to wait: after 349 on the queue the chat is still busy, and one more ends the turn.
    clock->advance(0.1);
    chat().release();
    EXPECT_TRUE(model->busy()) << "an answer ready at 0.1 s waits";
    EXPECT_EQ(texts().size(), 1);
    queue.advance(std::chrono::milliseconds(349));
    EXPECT_TRUE(model->busy());
    queue.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(texts(), QStringList({"quick", "ok"}));

    sendText("slow");
    // 2 s is past the 0.45 s minimum, so nothing is left to wait. The queue is not advanced here,
    // which means the answer has to appear within `release()` itself.
    clock->advance(2.0);
    chat().release();
    EXPECT_FALSE(model->busy()) << "an answer after 2 s shows at once";
    EXPECT_EQ(texts().back(), "ok");
}

TEST_F(AskVorstelModelTest, StagesSetTheCaptionAndTheStreamedTextAndEachBusyChangeIsAnnouncedOnce) {
    chat().holds = true;
    sendText("how much?");
    EXPECT_EQ(model->caption(), "Searching ledger records\u2026");
    // Only the `working` stage brings its own words; the other three have fixed captions.
    // `understanding` comes last to show that the caption can return to its first wording.
    const std::vector<std::pair<Stage, QString>> steps{
        {Stage{Stage::Kind::calculating, ""}, "Solving tax & cashflow rules\u2026"},
        {Stage{Stage::Kind::working, "Checking bills\u2026"}, "Checking bills\u2026"},
        {Stage{Stage::Kind::composing, ""}, "Composing intelligence response\u2026"},
        {Stage{Stage::Kind::understanding, ""}, "Searching ledger records\u2026"},
    };
    for (const auto& [stage, caption] : steps) {
        // The hook the model gave with its question is called directly, standing in for an engine
        // that reports progress while the turn is held.
        chat().lastStageHook(stage);
        EXPECT_EQ(model->caption(), caption);
    }
    // The text written so far is kept apart from the rows and is emptied once the finished answer
    // takes its place.
    chat().lastStageHook(Stage{Stage::Kind::writing, "You have"});
    EXPECT_EQ(model->liveAnswer(), "You have");
    chat().release();
    queue.advance(std::chrono::milliseconds(450));
    EXPECT_EQ(model->liveAnswer(), "");
    // The whole record is compared, so a notice repeated at a stage change would fail here as
    // well.
    EXPECT_EQ(notices.posts,
              (std::vector<std::pair<std::string, std::string>>{{"vorstel.companion.thinking", "true"},
                                                                {"vorstel.companion.thinking", "false"}}));
}

TEST_F(AskVorstelModelTest, AFailingOrSilentEngineAsksAgainAndGoesIdle) {
    // An answer of blanks alone counts as no answer: the thread shows the same request to ask
    // again as after a failure.
    chat().answers = {AskVorstelMessage::answer("  ")};
    sendText("anything");
    queue.advance(std::chrono::milliseconds(450));
    EXPECT_EQ(texts().back(), "I couldn't finish that. Please ask again.");
    EXPECT_FALSE(model->busy());

    chat().fails = true;
    sendText("again");
    queue.advance(std::chrono::milliseconds(450));
    EXPECT_EQ(texts().back(), "I couldn't finish that. Please ask again.");
    EXPECT_FALSE(model->busy());
}

// A cancelled turn used to leave the chat busy for good; a conversation opened, started or deleted
// meanwhile got the old turn's answer.
TEST_F(AskVorstelModelTest, ChangingTheConversationCancelsTheTurnDropsTheQueueAndLeavesTheChatIdle) {
    // Three ways to leave a conversation during a turn. The order helps the last one: the rounds
    // before it leave conversations with questions in the store, which gives it another one to
    // open. If the history holds none, it fails instead of passing without any change.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"new conversation", [this] { model->newConversation(); }},
        {"delete conversation", [this] { model->deleteActiveConversation(); }},
        {"open another",
         [this] {
             const Uuid current = conversations().activeConversation()->id;
             for (const auto& summary : conversations().history(store().currentBusiness().id))
                 if (summary.id != current) {
                     model->openConversation(QString::fromStdString(summary.id.text()));
                     return;
                 }
             ADD_FAILURE() << "no other conversation";
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        model->newConversation();
        // Set anew in each round, because the end of the round lets answers through again.
        chat().holds = true;
        sendText("slow question");
        sendText("queued question");
        ASSERT_TRUE(model->busy());
        change();
        EXPECT_FALSE(model->busy());
        EXPECT_EQ(model->queuedCount(), 0u);
        EXPECT_EQ(model->caption(), "Searching ledger records\u2026");
        // Counted after the change and before the late release, so that anything the old turn
        // still adds shows up as a difference, in the store or on the screen.
        const std::size_t stored = conversations().messages().size();
        const QStringList shown = texts();
        chat().release();
        queue.advance(std::chrono::seconds(1));
        EXPECT_EQ(conversations().messages().size(), stored) << "no answer lands in the new conversation";
        EXPECT_EQ(texts(), shown);
        // An idle flag alone would not prove that the chat works, so a fresh question has to get
        // through a whole turn.
        chat().holds = false;
        sendText("next");
        queue.advance(std::chrono::milliseconds(450));
        EXPECT_EQ(texts().back(), "ok") << "the chat answers again";
    }
}

// A question queued during the follow-up of a card decision used to wait for the next question.
TEST_F(AskVorstelModelTest, TheFollowUpsEndRunsTheQueue) {
    chat().answers = {cardAnswer(entryProposal())};
    sendText("record lunch");
    queue.advance(std::chrono::milliseconds(450));
    // Holding starts only now, so the card itself arrived normally and it is the follow-up of the
    // confirmation that keeps the chat busy.
    chat().holds = true;
    model->confirmCard(keyOfLast());
    ASSERT_TRUE(model->busy());
    sendText("and then?");
    EXPECT_EQ(texts().back(), "and then?");
    chat().followUps = {AskVorstelMessage::answer("Recorded.")};
    chat().releaseFollowUps();
    // Checked before any queue advance: the end of the follow-up itself starts the waiting
    // question.
    EXPECT_EQ(chat().questions.back(), "and then?") << "the queued question runs";
    chat().release();
    queue.advance(std::chrono::milliseconds(450));
    // "and then?" stands above "Recorded." because its bubble was added on sending, while the
    // follow-up was still running.
    EXPECT_EQ(texts().mid(texts().size() - 3), QStringList({"and then?", "Recorded.", "ok"}));
    EXPECT_FALSE(model->busy());
}

// After a business switch the old books' cards could be confirmed into the new.
TEST_F(AskVorstelModelTest, ABusinessSwitchCancelsClearsAndShowsTheNewThread) {
    chat().answers = {cardAnswer(entryProposal())};
    sendText("record lunch");
    queue.advance(std::chrono::milliseconds(450));
    // Remembered before the switch, since the card's row is gone from the thread afterwards.
    const QString oldCard = keyOfLast();
    chat().holds = true;
    sendText("slow");
    sendText("queued");

    // A copy with a new id, so the two businesses differ in nothing but id and name.
    Business other = store().currentBusiness();
    other.id = Uuid::random();
    other.name = "Second Books";
    StoreTestAccess{store()}.setCurrentBusiness(other);
    processEvents();

    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->queuedCount(), 0u);
    EXPECT_TRUE(model->starter()) << "the new business has no thread yet";
    // The old card's key must have no effect now: confirming it may not add an entry to the new
    // books.
    const auto transactions = store().transactions().size();
    model->confirmCard(oldCard);
    EXPECT_EQ(store().transactions().size(), transactions);
    // The old business's answer arrives late and must not start a thread in the new one.
    chat().release();
    queue.advance(std::chrono::seconds(1));
    EXPECT_TRUE(model->starter());
    EXPECT_EQ(conversations().activeConversation()->businessID, other.id);
}

TEST_F(AskVorstelModelTest, PictureTextIsCutSoTheQuestionFitsTheEnginesThousandCharacters) {
    // The picture's text alone is far over the limit. The line naming the picture takes 48
    // characters and the blank line with the question 20, so at most `kLongestMessage` less 68
    // remain for the text. The cut has to fall there, because the question stands last and must
    // arrive whole.
    attachPicture("long.png", std::string(2900, 'x'));
    sendText("what is the total?");
    queue.advance(std::chrono::milliseconds(450));
    ASSERT_EQ(chat().questions.size(), 1u);
    const std::string& asked = chat().questions.front();
    EXPECT_EQ(text::graphemeCount(asked), AskVorstelEngine::kLongestMessage);
    EXPECT_TRUE(asked.ends_with("\n\nwhat is the total?"));
}

TEST_F(AskVorstelModelTest, WithdrawnCardsShowDismissedWhenTheAnswerArrives) {
    const LedgerMutationProposal proposal = entryProposal();
    chat().answers = {cardAnswer(proposal)};
    sendText("record lunch");
    queue.advance(std::chrono::milliseconds(450));
    // Names the first card as withdrawn by the coming turn. Row 1 is that card, below its question
    // in row 0, so an older row changes when the new answer arrives.
    chat().superseded = {proposal.id};
    sendText("no, something else");
    queue.advance(std::chrono::milliseconds(450));
    EXPECT_EQ(row(1).value("cardOutcome"), "dismissed");
    EXPECT_EQ(row(1).value("cardLine"), "Dismissed \u00B7 Review entry");
}

TEST_F(AskVorstelModelTest, TheThreadComesBackWithItsSnapshotWhileTheConversationHoldsTheResult) {
    ResultSnapshot kept(Uuid::random(), ToolName::getCurrentCash, std::nullopt, "Cash", {}, clock->now(), 0);
    // Only this result is stored in the conversation. The other answer's snapshot is never
    // appended, so a restored thread has nothing to attach to it.
    conversations().append(kept);
    AskVorstelMessage withKept = AskVorstelMessage::answer("kept");
    withKept.snapshot = kept;
    AskVorstelMessage withGone = AskVorstelMessage::answer("gone");
    withGone.snapshot =
        ResultSnapshot(Uuid::random(), ToolName::getCurrentCash, std::nullopt, "x", {}, clock->now(), 0);
    withGone.proposal = entryProposal();
    chat().answers = {withKept, withGone};
    sendText("a");
    queue.advance(std::chrono::milliseconds(450));
    sendText("b");
    queue.advance(std::chrono::milliseconds(450));

    // A second model over the same services builds its rows from the stored conversation. Rows 1
    // and 3 are the answers; the proposal of the second does not come back, so a restored thread
    // offers no card to confirm.
    AskVorstelModel again(*services);
    ASSERT_EQ(again.messages().size(), 4u);
    EXPECT_TRUE(again.messages()[1].snapshot.has_value());
    EXPECT_FALSE(again.messages()[3].snapshot.has_value());
    EXPECT_FALSE(again.messages()[3].proposal.has_value());
    EXPECT_NE(again.messages()[1].id, model->messages()[1].id) << "restored rows get new ids";
}

// The session's own assistant: the ask engine in the rule tier over the books.
TEST_F(AskVorstelModelTest, TheSessionsRuleTierEngineAnswers) {
    services->setAssistant(&session->chatAssistant());
    AskVorstelModel real(*services);
    real.ask("What is my cash?");
    EXPECT_TRUE(real.busy());
    // The real engine may need several passes of the event loop. The bound of 20 turns an engine
    // that never finishes into a failed check instead of an endless test.
    for (int round = 0; round < 20 && real.busy(); ++round) {
        processEvents();
        queue.advance(std::chrono::milliseconds(450));
    }
    EXPECT_FALSE(real.busy());
    ASSERT_EQ(real.messages().size(), 2u);
    EXPECT_FALSE(real.messages()[1].isUser);
    EXPECT_FALSE(real.messages()[1].text.empty());
    // The model's own failure text is also a non-empty answer, so it has to be ruled out.
    EXPECT_NE(real.messages()[1].text, AskVorstelModel::kFailed);
    EXPECT_EQ(conversations().messages().size(), 2u) << "question and answer are kept";
}

}  // namespace
}  // namespace vorstel::testing
