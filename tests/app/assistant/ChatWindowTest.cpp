// The assistant chat in the real window's drawer, driven with the mouse and keys as a person
// drives it (offscreen, and in the Xvfb run on a real display): a
// question typed and sent, a card confirmed, an answer's link followed and its records opened;
// quit, start again, and the thread is still there; its menu's history and a new conversation.
#include "app/DesktopAppFixture.h"
#include "app/assistant/ScriptedChat.h"
#include "store/transactions/TransactionOperations.h"

#include "assistant/AskVorstelModel.h"
#include "shell/RootModel.h"
#include "shell/ShellModel.h"

#include <QFile>

#include <tuple>

namespace vorstel::testing {
namespace {

class ChatWindowTest : public DesktopAppFixture {
protected:
    void openDrawer() {
        app->root().shell()->setShowAI(true);
        ASSERT_TRUE(waitUntil([this] { return shown("askVorstel"); }));
        settle();
    }
    AskVorstelModel* chat() const { return window ? window->findChild<AskVorstelModel*>("askVorstelModel") : nullptr; }
    bool idleWith(int rows) const { return chat() && !chat()->busy() && chat()->rowList()->count() == rows; }
    QString rowText(int row) const { return chat()->rowList()->value(row, "text").toString(); }
};

TEST_F(ChatWindowTest, AskConfirmFollowALinkOpenTheRecordsAndFindTheThreadAfterARestart) {
    start();
    startLocally();
    openDrawer();
    ASSERT_NE(chat(), nullptr);
    EXPECT_TRUE(shown("chatStarter"));
    EXPECT_FALSE(item("sendButton")->isEnabled()) << "nothing to send yet";
    platformShot("N-chat-starter");

    // A question, typed and sent with Return, answered by the session's own engine.
    typeInto("chatComposer", "What is my cash?");
    EXPECT_TRUE(item("sendButton")->isEnabled());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return idleWith(2); })) << logText();
    EXPECT_FALSE(shown("chatStarter"));
    EXPECT_EQ(rowText(0), "What is my cash?");
    EXPECT_FALSE(rowText(1).isEmpty());
    EXPECT_NE(rowText(1), QString::fromUtf8(AskVorstelModel::kFailed.data(), AskVorstelModel::kFailed.size()));
    EXPECT_EQ(text("chatComposer"), "");

    // An entry typed in words becomes a card; "Record it" writes it once.
    const std::size_t before = app->session()->store().transactions().size();
    typeInto("chatComposer", "Spent 12.50 at Cafe Luna");
    click("sendButton");
    ASSERT_TRUE(waitUntil([this] { return idleWith(4); })) << logText();
    ASSERT_TRUE(chat()->rowList()->value(3, "hasCard").toBool()) << rowText(3).toStdString();
    EXPECT_EQ(chat()->rowList()->value(3, "cardTitle"), "Review entry");
    EXPECT_EQ(visibleNamed("cardRowValue").size(), 3) << "Amount, Who and Safe to spend";
    clickAnywhere("cardConfirm");
    ASSERT_TRUE(waitUntil([this] { return chat()->rowList()->value(3, "cardOutcome") != "pending"; }));
    EXPECT_EQ(chat()->rowList()->value(3, "cardOutcome"), "confirmed");
    const QString receipt = chat()->rowList()->value(3, "cardLine").toString();
    EXPECT_TRUE(receipt.startsWith(QString::fromUtf8("Recorded \u00B7 ")) && receipt.endsWith("$12.50"))
        << receipt.toStdString();
    EXPECT_EQ(app->session()->store().transactions().size(), before + 1);
    ASSERT_TRUE(waitUntil([this] { return !chat()->busy(); }));

    // Escape dismisses the newest waiting card and leaves the drawer open.
    const int beforeLunch = chat()->rowList()->count();
    typeInto("chatComposer", "Spent 4 at the bakery");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return idleWith(beforeLunch + 2); })) << logText();
    ASSERT_EQ(chat()->rowList()->value(beforeLunch + 1, "cardOutcome"), "pending");
    key(Qt::Key_Escape);
    EXPECT_EQ(chat()->rowList()->value(beforeLunch + 1, "cardOutcome"), "dismissed");
    EXPECT_TRUE(app->root().shell()->showAI());
    ASSERT_TRUE(waitUntil([this] { return !chat()->busy(); }));

    // An answer with a link and its records (scripted), the link followed and the records opened.
    ManualMainQueue unused;
    ScriptedChat scripted(app->session()->conversations(), unused);
    AskVorstelMessage answer = AskVorstelMessage::answer("Money in this month is **$1250**.");
    answer.actionLabel = "View Home";
    answer.actionTarget = "home";
    CalculationEvidence evidence;
    evidence.metricName = "Money In This Month";
    evidence.formattedValue = "$1250";
    evidence.formulaExplanation = "Every amount received this month";
    for (auto [title, amount] : {std::pair{"Acme retainer", 1234.5}, {"Interest", 10.0}, {"Refund", 5.5}}) {
        EvidenceItem record;
        record.title = title;
        record.amount = amount;
        record.date = app->session()->clock().now();
        record.category = "Income";
        record.source = "Manual";
        evidence.items.push_back(record);
    }
    answer.evidence = evidence;
    answer.snapshot = ResultSnapshot(Uuid::random(), ToolName::getRevenue, std::nullopt, "Money in",
                                     {CalculationLine("Invoices paid", "$1,234.50", FigureSource::recorded),
                                      CalculationLine("Other money in", "$15.50", FigureSource::recorded)},
                                     app->session()->clock().now(), 3);
    scripted.answers = {answer};
    chat()->services()->setAssistant(&scripted);
    const int asked = chat()->rowList()->count();
    typeInto("chatComposer", "How much came in?");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return idleWith(asked + 2); })) << logText();
    EXPECT_EQ(rowText(asked + 1), "Money in this month is <b>$1250</b>.");

    EXPECT_TRUE(visibleNamed("calculationLine").isEmpty());
    settle();  // the list scrolls to its new end
    click(visibleNamed("viewCalculation").last());
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("calculationLine").size() == 2; }));

    // "View Home" shows the window's overview: the drawer closes over the Overview page.
    app->root().shell()->selectSection("Invoices");  // which closes the drawer: open it again
    app->root().shell()->setShowAI(true);
    settle();
    ASSERT_TRUE(shown("askVorstel"));
    clickAnywhere("answerLink");
    ASSERT_TRUE(waitUntil([this] { return !app->root().shell()->showAI(); }));
    EXPECT_EQ(app->root().shell()->section(), "Overview");
    EXPECT_FALSE(shown("chatPage"));
    app->root().shell()->setShowAI(true);
    settle();

    ASSERT_FALSE(visibleNamed("seeRecords").isEmpty());
    click(visibleNamed("seeRecords").last());
    ASSERT_TRUE(waitUntil([this] { return anywhere("evidenceSheet") != nullptr; }));
    EXPECT_EQ(chat()->evidence().value("caption"), "CONTRIBUTING RECORDS (3)");
    EXPECT_EQ(visibleNamed("evidenceAmount").size(), 3);
    EXPECT_EQ(visibleNamed("evidenceDivider").size(), 2);
    platformShot("N-chat-evidence");
    clickAnywhere("evidenceDone");
    ASSERT_TRUE(waitUntil([this] { return anywhere("evidenceSheet") == nullptr; }));
    EXPECT_FALSE(chat()->evidenceOpen());
    chat()->services()->setAssistant(&app->session()->chatAssistant());

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    openDrawer();
    ASSERT_TRUE(waitUntil([&] { return chat() && chat()->rowList()->count() == asked + 2; }));
    EXPECT_EQ(rowText(0), "What is my cash?");
    EXPECT_EQ(rowText(asked), "How much came in?");
    EXPECT_FALSE(chat()->rowList()->value(3, "hasCard").toBool()) << "a restored thread shows no cards";

    // A web address in an answer waits for the person to confirm it.
    chat()->openTextLink("https://example.com/help");
    ASSERT_TRUE(waitUntil([this] { return anywhere("addressAlertCancel") != nullptr; }));
    EXPECT_EQ(anywhere("alertMessage")->property("text").toString(), "https://example.com/help");
    clickAnywhere("addressAlertCancel");
    ASSERT_TRUE(waitUntil([this] { return chat()->pendingAddress().isEmpty(); }));
    settle();  // the question fades out; until it has, it takes the clicks below

    // A statement file opens the import sheet with it.
    const QString statement = home.filePath("STATEMENT.CSV");
    {
        QFile file(statement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Date,Description,Amount\n2025-12-01,Coffee,-4.50\n");
    }
    chat()->attach(QUrl::fromLocalFile(statement).toString());
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheet") != nullptr; }));
    clickAnywhere("importDoneButton");
    ASSERT_TRUE(waitUntil([this] { return chat()->statementFile().isEmpty(); }));
    ASSERT_TRUE(waitUntil([this] { return anywhere("importSheet") == nullptr && !chat()->busy(); }));
    settle();  // the sheet's popup leaves the overlay and the chat lays out again

    // The menu: the history lists this conversation, open; a new conversation shows the starter.
    click("chatMenuButton");
    clickAnywhere("showHistory");
    ASSERT_TRUE(waitUntil([this] { return anywhere("historySheet") != nullptr; }));
    ASSERT_EQ(chat()->historyList()->count(), 1);
    EXPECT_EQ(chat()->historyList()->value(0, "title"), "What is my cash?");
    EXPECT_TRUE(chat()->historyList()->value(0, "active").toBool());
    clickAnywhere("historyDone");
    ASSERT_TRUE(waitUntil([this] { return anywhere("historySheet") == nullptr; }));
    click("chatMenuButton");
    clickAnywhere("newConversation");
    ASSERT_TRUE(waitUntil([this] { return shown("chatStarter"); }));
    EXPECT_EQ(chat()->rowList()->count(), 0);
}

// A GST question on books with GST on purchases only, asked in the drawer: the refund and its
// figure, the calculation it came from under "View calculation", and its records; at both window
// sizes nothing of the answer is cut.
TEST_F(ChatWindowTest, TheGSTQuestionAnswersWithTheRefundAndOpensItsCalculation) {
    start();
    startLocally();
    for (auto [title, amount, gst] : {std::tuple{"Officeworks", 110.0, 10.0}, {"Bunnings", 55.0, 5.0}}) {
        Transaction t;
        t.id = Uuid::random();
        t.title = title;
        t.amount = amount;
        t.type = TransactionType::expense;
        t.category = "Supplies";
        t.taxAmount = gst;
        t.taxRate = 0.1;
        t.taxInclusive = true;
        t.date = app->session()->clock().now();
        ASSERT_TRUE(TransactionOperations(app->session()->store()).addTransaction(t));
    }
    openDrawer();

    typeInto("chatComposer", "How much GST do I owe this quarter?");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return idleWith(2); })) << logText();
    EXPECT_TRUE(rowText(1).contains("a refund of $15.00 is due to you")) << rowText(1).toStdString();
    EXPECT_FALSE(rowText(1).contains("No invoices")) << rowText(1).toStdString();
    settle();
    ASSERT_EQ(visibleNamed("viewCalculation").size(), 1);
    click(visibleNamed("viewCalculation").last());
    // Collected, paid, the quarter's net and what is due back as the books stand.
    ASSERT_TRUE(waitUntil([this] { return visibleNamed("calculationLine").size() == 4; }));
    EXPECT_EQ(visibleNamed("seeRecords").size(), 1);
    for (QSize size : {QSize(1360, 820), QSize(1180, 700)}) {
        window->resize(size);
        settle();
        QQuickItem* drawer = item("askVorstel");
        ASSERT_NE(drawer, nullptr);
        expectTextsWhole(drawer, inWindow(drawer), QStringLiteral("chat %1x%2").arg(size.width()).arg(size.height()));
        platformShot(QStringLiteral("N-chat-gst-%1x%2").arg(size.width()).arg(size.height()));
    }

    // A greeting carries no calculation: no chip.
    typeInto("chatComposer", "hello");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return idleWith(4); })) << logText();
    settle();
    EXPECT_FALSE(chat()->rowList()->value(3, "hasCalculation").toBool());
    EXPECT_EQ(visibleNamed("viewCalculation").size(), 1) << "the GST answer's chip only";
}

// Safe to spend holds back the GST owed: the answer shows it as a line of its own, with the figure the
// breakdown has, beside the cash and the reserve.
TEST_F(ChatWindowTest, TheSafeToSpendAnswerShowsTheGstOwedLine) {
    start();
    startLocally();
    Transaction sale;
    sale.id = Uuid::random();
    sale.title = "Fit-out";
    sale.amount = 1000;
    sale.type = TransactionType::income;
    sale.category = "Sales";
    sale.taxAmount = 90.91;
    sale.taxRate = 0.1;
    sale.taxInclusive = true;
    sale.date = app->session()->clock().now();
    ASSERT_TRUE(TransactionOperations(app->session()->store()).addTransaction(sale));
    openDrawer();

    typeInto("chatComposer", "How much is safe to spend?");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return idleWith(2); })) << logText();
    settle();
    EXPECT_TRUE(rowText(1).contains("<b>GST Owed</b>: -$91")) << rowText(1).toStdString();
    QQuickItem* shown = nullptr;
    for (QQuickItem* text : visibleNamed("answerText"))
        if (text->property("text").toString().contains("GST Owed")) shown = text;
    ASSERT_NE(shown, nullptr) << "the answer on screen";
    platformShot("N-chat-safe-to-spend-gst");
}

}  // namespace
}  // namespace vorstel::testing
