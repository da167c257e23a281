// What the chat's rows, cards, links, sheets and attachments show over a scripted assistant.

#include "app/assistant/ChatFixture.h"

#include "assistant/AnswerMarkup.h"
#include "assistant/ChatDestination.h"

#include <QSignalSpy>

namespace vorstel::testing {
namespace {

// Tests the chat model from the outside: a scripted assistant is given its replies, a question is
// sent, and the resulting row maps, pages, sheets and notices are compared with exact text. Time
// and queued work move only when a test advances the fixture's clock and queue, so times such as
// 10:00 am can be asserted literally. A question with no scripted reply is answered "ok", which
// several tests rely on. Row maps are copies, so a test reads the row again after an action
// changes it.
class ChatRowsTest : public ChatFixture {
protected:
    // The reply is queued before the question goes out, since a turn that finds none gets "ok"
    // instead. Advancing the queue lets the reply reach the rows before the caller reads them.
    void answerWith(AskVorstelMessage answer, const std::string& question = "question") {
        chat().answers.push_back(std::move(answer));
        sendText(question);
        queue.advance(std::chrono::milliseconds(450));
    }
};

TEST_F(ChatRowsTest, AnswerTextIsRestrictedRichText) {
    // Pairs of answer markdown and the HTML expected from it. Raw tags come out escaped, an
    // ampersand is escaped inside an href too, and an image shrinks to its alt text. The
    // javascript address contains its own parentheses, so ending it at the first closing one would
    // leave a stray ")" after "run". Underscores inside words are not emphasis, which keeps names
    // like unpaid_bills whole.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"**$1,250** in", "<b>$1,250</b> in"},
        {"*maybe* `code`", "<i>maybe</i> <code>code</code>"},
        {"a <script>x</script> & b", "a &lt;script&gt;x&lt;/script&gt; &amp; b"},
        {"see [site](https://example.com/a?b=1&c=2)", "see <a href=\"https://example.com/a?b=1&amp;c=2\">site</a>"},
        {"[bills](vorstel://coming_up)", "<a href=\"vorstel://coming_up\">bills</a>"},
        {"[run](javascript:alert(1))", "run"},
        {"![logo](https://example.com/x.png)", "logo"},
        {"unpaid_bills and_more", "unpaid_bills and_more"},
        {"line\nnext", "line<br>next"},
    };
    for (const auto& [markdown, html] : cases) EXPECT_EQ(AnswerMarkup::html(markdown), html) << markdown;
}

TEST_F(ChatRowsTest, RowsShowBubblesCalculationsAndRecords) {
    AskVorstelMessage answer = AskVorstelMessage::answer("You have **$1,250**.");
    // One line for each source of a figure: recorded, provided with a note, and not set with an
    // empty value. The three provenance texts below come from these.
    answer.snapshot = ResultSnapshot(Uuid::random(), ToolName::getCurrentCash, std::nullopt, "Cash",
                                     {CalculationLine("Cash", "$1,250.00", FigureSource::recorded),
                                      CalculationLine("Price", "$2,000.00", FigureSource::provided, "laptop"),
                                      CalculationLine("Buffer", "", FigureSource::notSet)},
                                     clock->now(), 2);
    answer.evidence = CalculationEvidence{};
    // One item gives the singular label; the later answers with two items and with no evidence
    // cover the plural and the empty label.
    answer.evidence->items = {EvidenceItem{}};
    answerWith(answer, "cash?");

    EXPECT_EQ(row(0).value("isUser"), true);
    EXPECT_EQ(row(0).value("text"), "cash?");
    const QVariantMap reply = row(1);
    EXPECT_EQ(reply.value("text"), "You have <b>$1,250</b>.");
    EXPECT_EQ(reply.value("hasCalculation"), true);
    EXPECT_EQ(reply.value("expanded"), false);
    EXPECT_EQ(reply.value("recordsLabel"), "See 1 record");
    EXPECT_TRUE(reply.value("calcLines").toList().isEmpty());

    // Rows leave calcLines empty until they are expanded, so the lines are read from a fresh
    // row(1); the earlier reply map still holds the collapsed state.
    model->toggleCalculation(reply.value("key").toString());
    const QVariantList lines = row(1).value("calcLines").toList();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toMap().value("provenance"), "recorded");
    EXPECT_EQ(lines[1].toMap().value("provenance"), "you provided \u00B7 laptop");
    EXPECT_EQ(lines[2].toMap().value("value"), "not set");
    EXPECT_EQ(lines[2].toMap().value("provenance"), "not set");
    // The time comes from the snapshot's own timestamp, and a narrow no-break space separates it
    // from "am".
    EXPECT_EQ(row(1).value("workedOut"), "Worked out 10:00\u202Fam");

    AskVorstelMessage two = AskVorstelMessage::answer("two");
    two.evidence = CalculationEvidence{};
    two.evidence->items = {EvidenceItem{}, EvidenceItem{}};
    answerWith(two);
    EXPECT_EQ(lastRow().value("recordsLabel"), "See 2 records");
    answerWith(AskVorstelMessage::answer("none"));
    EXPECT_EQ(lastRow().value("recordsLabel"), "");
}

TEST_F(ChatRowsTest, AnswerLinksPushTheirPage) {
    // Page names and tool-like names both resolve. "Activity" leads to reports, as the unknown
    // "anything" does, while "transactions" is the name that leads to activity. Only a missing
    // target gives no destination.
    const std::vector<std::pair<std::optional<std::string>, std::optional<ChatDestination>>> targets{
        {"Activity", ChatDestination::reports},
        {"unpaid_bills", ChatDestination::comingUp},
        {"bills_owed", ChatDestination::comingUp},
        {"invoice_stock", ChatDestination::invoices},
        {"taxes", ChatDestination::taxSummary},
        {"transactions", ChatDestination::activity},
        {"where_money_went", ChatDestination::whereMoneyWent},
        {"home", ChatDestination::overview},
        {"people", ChatDestination::contacts},
        {"anything", ChatDestination::reports},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [target, destination] : targets) EXPECT_EQ(chatDestination(target), destination);

    AskVorstelMessage home = AskVorstelMessage::answer("Your week.");
    home.actionLabel = "View Home";
    home.actionTarget = "home";
    answerWith(home);
    // The spy starts after the answer has arrived, so it counts just the two follows. Both must
    // signal: a repeated follow of the same link is not swallowed.
    QSignalSpy overview(model.get(), &AskVorstelModel::overviewRequested);
    model->followLink(keyOfLast());
    model->followLink(keyOfLast());
    EXPECT_EQ(overview.count(), 2);
    EXPECT_TRUE(model->pages().isEmpty()) << "the overview is the window's page, not one pushed in the chat";

    AskVorstelMessage noTarget = AskVorstelMessage::answer("No target.");
    // A label without a target is still a valid answer, and following it must do nothing.
    noTarget.actionLabel = "Look";
    answerWith(noTarget);
    model->followLink(keyOfLast());
    EXPECT_TRUE(model->pages().isEmpty());
}

TEST_F(ChatRowsTest, FollowingALinkLeavesTheTurnRunning) {
    AskVorstelMessage linked = AskVorstelMessage::answer("Bills.");
    linked.actionLabel = "Coming up";
    linked.actionTarget = "coming_up";
    answerWith(linked);
    // Holding keeps the "slow" turn unanswered until release(), so the link is followed in the
    // middle of a turn. Row 1 is the earlier linked answer, as row 0 is its question.
    chat().holds = true;
    sendText("slow");
    model->followLink(row(1).value("key").toString());
    EXPECT_EQ(model->pages(), QStringList({"Coming Up"}));
    chat().release();
    queue.advance(std::chrono::milliseconds(450));
    // The held turn's reply still lands last, which shows that opening a page did not cancel it.
    EXPECT_EQ(texts().back(), "ok");
}

// Links inside answer text used to open whatever they named.
TEST_F(ChatRowsTest, TextLinksOpenTheWebOnlyAfterTheAddressShowsAndAppLinksInside) {
    model->openTextLink("https://example.com/help");
    EXPECT_EQ(model->pendingAddress(), "https://example.com/help");
    EXPECT_TRUE(opened.empty());
    model->confirmAddress();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/help"});
    EXPECT_EQ(model->pendingAddress(), "");

    model->openTextLink("https://example.com/other");
    model->cancelAddress();
    EXPECT_EQ(opened.size(), 1u);

    // An app link pushes its page at once, with no address to confirm.
    model->openTextLink("vorstel://tax_summary");
    EXPECT_EQ(model->pages(), QStringList({"Tax summary"}));
    // Plain http is refused along with the script and file schemes; of these web addresses, only
    // https gets as far as the confirmation.
    for (const char* ignored : {"javascript:alert(1)", "file:///etc/passwd", "http://example.com"}) {
        model->openTextLink(ignored);
        EXPECT_EQ(model->pendingAddress(), "") << ignored;
    }
    EXPECT_EQ(model->pages().size(), 1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ChatRowsTest, EvidenceSheet) {
    AskVorstelMessage answer = AskVorstelMessage::answer("Money in: $1250");
    CalculationEvidence evidence;
    evidence.metricName = "Money In This Month";
    evidence.formattedValue = "$1250";
    evidence.formulaExplanation = "Sum of income this month";
    // Only the first element names std::pair; the other braces take their type from it.
    for (auto [title, amount] : {std::pair{"Acme retainer", 1234.5}, {"Interest", 10.0}, {"Refund", 5.5}}) {
        EvidenceItem item;
        item.title = title;
        item.amount = amount;
        item.date = sydney(12);
        item.category = "Income";
        item.source = "Manual";
        evidence.items.push_back(item);
    }
    answer.evidence = evidence;
    answerWith(answer);
    model->openEvidence(keyOfLast());
    ASSERT_TRUE(model->evidenceOpen());
    const QVariantMap sheet = model->evidence();
    EXPECT_EQ(sheet.value("metric"), "MONEY IN THIS MONTH");
    EXPECT_EQ(sheet.value("value"), "$1250");
    EXPECT_EQ(sheet.value("caption"), "CONTRIBUTING RECORDS (3)");
    const QVariantList items = sheet.value("items").toList();
    ASSERT_EQ(items.size(), 3);
    // Sheet amounts carry a plus sign and two decimals but no thousands separator, so 1234.5 reads
    // +$1234.50.
    EXPECT_EQ(items[0].toMap().value("amount"), "+$1234.50");
    EXPECT_EQ(items[0].toMap().value("detail"), "12 Dec 2025 \u00B7 Income \u00B7 Manual");
    EXPECT_EQ(items[0].toMap().value("divider"), true);
    EXPECT_EQ(items[1].toMap().value("divider"), true);
    EXPECT_EQ(items[2].toMap().value("divider"), false) << "dividers sit between rows only";
    model->closeEvidence();
    EXPECT_FALSE(model->evidenceOpen());
}

TEST_F(ChatRowsTest, History) {
    sendText("What is my cash?");
    queue.advance(std::chrono::milliseconds(450));
    // Each advance is 60 seconds, so the four conversations fall at 10:00, 10:01, 10:02 and 10:03,
    // and the list's order can be told from its times.
    clock->advance(60);
    model->newConversation();
    model->attach("/tmp/notes.docx");  // its one message: the notice
    // Another business's newer conversation never shows.
    clock->advance(60);
    const Uuid mine = store().currentBusiness().id;
    // The scope decides which business a stored message belongs to. It is set back to this
    // business before the next question, or that conversation would be filed under the other one.
    conversations().scope(Uuid::random());
    conversations().append(StoredMessage(Uuid::random(), true, "elsewhere", {}, {}, {}, {}, clock->now()));
    conversations().scope(mine);
    model->newConversation();
    // Sixty characters overrun the title limit: the list keeps the first 48 and adds an ellipsis.
    sendText(std::string(60, 'q'));
    queue.advance(std::chrono::milliseconds(450));
    clock->advance(60);
    model->newConversation();

    model->showHistory();
    ASSERT_TRUE(model->historyOpen());
    const auto& rows = model->historyList()->rows();
    // Newest first, and the open conversation is listed even with no messages. The notice about
    // notes.docx counts as a message, so its conversation has one.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].value("active"), true);
    EXPECT_EQ(rows[0].value("title"), "New conversation");
    EXPECT_EQ(rows[0].value("detail"), "0 messages \u00B7 13 Dec 2025, 10:03\u202Fam");
    EXPECT_EQ(rows[1].value("title"), QString::fromStdString(std::string(48, 'q') + "\u2026"));
    EXPECT_EQ(rows[1].value("detail"), "2 messages \u00B7 13 Dec 2025, 10:02\u202Fam");
    EXPECT_EQ(rows[3].value("detail"), "2 messages \u00B7 13 Dec 2025, 10:00\u202Fam");
    EXPECT_EQ(rows[2].value("detail"), "1 message \u00B7 13 Dec 2025, 10:01\u202Fam");
    EXPECT_EQ(rows[3].value("title"), "What is my cash?");
    for (const auto& r : rows) EXPECT_NE(r.value("title"), "elsewhere");

    model->openConversation(rows[3].value("id").toString());
    EXPECT_FALSE(model->historyOpen());
    EXPECT_EQ(texts(), QStringList({"What is my cash?", "ok"}));

    // Deleting every conversation of the business leaves a new one and the starter.
    model->showHistory();
    // Deletes from the oldest end and stops at one. Deleting the last conversation puts a new one
    // in its place, so a loop waiting for an empty list would never end.
    while (model->historyList()->count() > 1)
        model->deleteConversation(model->historyList()->rows().back().value("id").toString());
    model->deleteConversation(model->historyList()->rows().front().value("id").toString());
    EXPECT_TRUE(model->starter());
    ASSERT_EQ(model->historyList()->count(), 1);
    EXPECT_EQ(model->historyList()->rows().front().value("title"), "New conversation");
}

TEST_F(ChatRowsTest, Attachments) {
    model->attach("/tmp/report.docx");
    EXPECT_EQ(texts().back(), "I couldn't open report.docx as a picture.");
    // A file URL and an upper-case extension are both accepted, and the model hands back the plain
    // local path.
    model->attach(QUrl::fromLocalFile("/tmp/STATEMENT.PDF").toString());
    EXPECT_EQ(model->statementFile(), "/tmp/STATEMENT.PDF");
    model->closeStatement();
    EXPECT_EQ(model->statementFile(), "");
    // No recognised text means a notice in the thread, not an attached picture.
    attachPicture("x.png", std::nullopt);
    EXPECT_EQ(texts().back(), "I couldn't read any text in x.png.");
    // Text read from a picture is cut to its first 3,000 characters, so 1,000 of these 4,000 are
    // dropped.
    attachPicture("big.png", std::string(4000, 'a'));
    EXPECT_EQ(model->pictureName(), "big.png");
    EXPECT_EQ(model->pictureText(), std::string(3000, 'a'));
    EXPECT_TRUE(model->canSend()) << "a picture alone can be sent";
}

}  // namespace
}  // namespace vorstel::testing
