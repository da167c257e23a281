// The AI agents panel and the shell's booking of agent requests in the running application, as a
// new person uses them: full access books what agents leave in the folders; under summary figures
// the requests wait in the panel to be approved or rejected; quit and start again. Then the
// keyboard's way through the panel. Screenshots at the window's two first sizes.
#include "app/settings/SettingsWindowFixture.h"

#include "agent/AgentRequestFiles.h"

#include <fstream>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class AgentsWindowTest : public SettingsWindowFixture, public ::testing::WithParamInterface<WindowSize> {
protected:
    AgentRequestFolder<AgentBillRequest> bills() const {
        return AgentRequestFolder<AgentBillRequest>(paths().applicationSupport);
    }
    AgentRequestFolder<AgentPaymentRequest> payments() const {
        return AgentRequestFolder<AgentPaymentRequest>(paths().applicationSupport);
    }
    Date now() const { return app->session()->clock().now(); }
    AgentBillRequest leaveBill(std::string supplier, std::string detail, double amount, std::string number,
                               double minutesAgo) {
        AgentBillRequest request(std::move(supplier), std::move(detail), amount, std::nullopt, std::move(number),
                                 now().addingSeconds(-60 * minutesAgo));
        EXPECT_TRUE(bills().save(request).ok());
        return request;
    }
    // A bill request whose amount is refused: it is set aside as soon as it is listed.
    void leaveRefusedBill() {
        const Uuid id = Uuid::random();
        fs::create_directories(bills().directory());
        std::ofstream(bills().directory() / (id.text() + ".json"))
            << R"({"id":")" << id.text()
            << R"(","supplier":"Flux","detail":"","amount":-5,"requestedAt":"2025-12-13T08:00:00Z"})";
    }
    QString access() const {
        return QString::fromStdString(app->session()->settings().textValue("vorstel_mcp_access").value_or(""));
    }
    // The access row that carries the check mark, "" for none.
    QString checkedAccess() {
        for (const char* key : {"off", "figures", "auto"}) {
            QQuickItem* row = item(QStringLiteral("access ") + QString::fromLatin1(key));
            QQuickItem* check = row ? findQuickItem(row, "accessCheck") : nullptr;
            if (check && check->isVisible()) return QString::fromLatin1(key);
        }
        return {};
    }
    void clickIn(const char* row, const char* control) {
        reveal(row);
        QQuickItem* found = item(QString::fromLatin1(row));
        ASSERT_NE(found, nullptr) << row;
        QQuickItem* target = findQuickItem(found, QString::fromLatin1(control));
        ASSERT_NE(target, nullptr) << control;
        click(target);
        settle(100);
    }
    std::size_t postedBills() {
        std::size_t posted = 0;
        for (const Bill& bill : app->session()->store().bills()) posted += bill.lifecycle == BillLifecycle::posted;
        return posted;
    }
    // The focused control shows a ring: its own, or the table row's.
    bool ringShown() {
        if (ringOnFocus()) return true;
        QQuickItem* focused = window->activeFocusItem();
        QQuickItem* ring = focused ? findQuickItem(focused, QStringLiteral("rowFocusRing")) : nullptr;
        return ring && ring->isVisible();
    }
    void shot(const char* what) {
        platformShot(QStringLiteral("agents-") + QString::fromLatin1(what) + QStringLiteral("-") +
                     QString::fromStdString(sizeName(GetParam())));
    }
};

TEST_P(AgentsWindowTest, FullAccessBooksWhatAgentsLeaveAndSummaryFiguresAsksFirst) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowAgents"));
    EXPECT_FALSE(shown("agentQueue"));
    EXPECT_TRUE(shown("accessHeading"));
    EXPECT_EQ(checkedAccess(), "off");

    // Full access: two bills and a payment for the second are booked without a word.
    click("access auto");
    EXPECT_EQ(access(), "auto");
    EXPECT_EQ(checkedAccess(), "auto");
    leaveBill("Acme", "Paper", 55.5, "B-1", 30);
    leaveBill("Bolt", "Bolts", 120, "B-2", 20);
    ASSERT_TRUE(payments().save(AgentPaymentRequest("B-2", "Bolt", 120, std::nullopt, "EFT", now())).ok());
    ASSERT_TRUE(waitUntil([this] { return postedBills() == 2 && payments().pending().empty(); }, 8000)) << logText();
    EXPECT_TRUE(bills().pending().empty());
    std::int64_t paid = 0;
    for (const Bill& bill : app->session()->store().bills()) paid += bill.paidCents();
    EXPECT_EQ(paid, 12000);
    // The queue follows the requests' folder on its own refresh, a moment after they are booked.
    EXPECT_TRUE(waitUntil([this] { return !shown("agentQueue"); })) << "nothing waited for approval";

    // Summary figures: requests wait in the panel.
    click("access figures");
    EXPECT_EQ(access(), "figures");
    leaveBill("Cog", "Cogs", 30, "   ", 15);
    leaveBill("Dune", "Sand and gravel", 1250, "D-1", 10);
    leaveBill("Echo", "", 42.25, "E-1", 5);
    leaveRefusedBill();
    ASSERT_TRUE(waitUntil([this] { return shown("agentRequest Echo") && shown("setAside 0"); }, 4000));
    EXPECT_EQ(text("agentNote"), "");
    clickIn("agentRequest Cog", "approveRequest");
    ASSERT_TRUE(waitUntil([this] { return !shown("agentRequest Cog"); }));
    EXPECT_EQ(text("agentNote"), "Saved as a draft in Bills, not posted: Add the supplier\u2019s bill number.");
    EXPECT_TRUE(shown("agentRequest Dune"));
    QQuickItem* setAside = item("setAside 0");
    ASSERT_NE(setAside, nullptr);
    EXPECT_NE(
        findQuickItemByText(setAside, "Couldn't read this request: the amount is not a number from 0 to 10,000,000"),
        nullptr);
    reveal("agentQueue");
    expectTextsWhole(item("settingsDrawer"), QRectF(0, 0, window->width(), 100'000), "agents panel", {});
    shot("queue");
    reveal("command Claude Code");
    shot("commands");

    clickIn("agentRequest Dune", "approveRequest");
    ASSERT_TRUE(waitUntil([this] { return !shown("agentRequest Dune"); }));
    EXPECT_EQ(text("agentNote"), "");
    clickIn("agentRequest Echo", "rejectRequest");
    ASSERT_TRUE(waitUntil([this] { return !shown("agentRequest Echo"); }));
    EXPECT_TRUE(bills().pending().empty());
    EXPECT_EQ(postedBills(), 3u);
    clickIn("setAside 0", "removeSetAside");
    ASSERT_TRUE(waitUntil([this] { return !shown("setAside 0"); }));
    EXPECT_TRUE(bills().setAsideFiles().empty());

    // The path typed shows in the commands and stays.
    reveal("serverPath");
    typeInto("serverPath", "/opt/vorstel/bin/vorstel-mcp");
    EXPECT_EQ(app->session()->settings().textValue("vorstel_mcp_binary_path"), "/opt/vorstel/bin/vorstel-mcp");
    QQuickItem* command = item("command Claude Code");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(findQuickItem(command, "commandText")->property("text").toString(),
              "claude mcp add vorstel -- '/opt/vorstel/bin/vorstel-mcp'");
    closeDrawer();

    ASSERT_NO_FATAL_FAILURE(quitWithKeysAndStartAgain());
    EXPECT_EQ(postedBills(), 3u);
    EXPECT_EQ(app->session()->store().bills().size(), 4u) << "the draft stays in Bills";
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowAgents"));
    EXPECT_EQ(checkedAccess(), "figures");
    EXPECT_EQ(item("serverPath")->property("text").toString(), "/opt/vorstel/bin/vorstel-mcp");
    EXPECT_FALSE(shown("agentQueue")) << "the note went with the panel";
}

TEST_P(AgentsWindowTest, TheKeyboardReachesEveryControlOfThePanel) {
    ASSERT_NO_FATAL_FAILURE(startLocallyAt(GetParam()));
    app->session()->settings().setText("vorstel_mcp_access", "figures");
    leaveBill("Acme", "Paper", 55.5, "B-1", 5);
    leaveRefusedBill();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(openRow("rowAgents"));
    ASSERT_TRUE(waitUntil([this] { return shown("agentRequest Acme"); }));
    EXPECT_EQ(focusedName(), "settingsDrawerClose");

    // Reject, Approve, Remove, the three access rows, the path and the three "Copy" buttons.
    QStringList walk;
    for (int i = 0; i < 10; ++i) {
        key(Qt::Key_Tab);
        walk << focusedName();
        EXPECT_TRUE(ringShown()) << "no focus ring on " << walk.back().toStdString();
    }
    EXPECT_EQ(walk, QStringList({"rejectRequest", "approveRequest", "removeSetAside", "access off", "access figures",
                                 "access auto", "serverPath", "copyCommand", "copyCommand", "copyCommand"}));

    // Space on the last "Copy": that entry alone reads "Copied".
    key(Qt::Key_Space);
    settle(100);
    QQuickItem* desktop = item("command Claude Desktop (config JSON)");
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(findQuickItem(desktop, "copyCommand")->property("text").toString(), "Copied");
    EXPECT_EQ(findQuickItem(item("command Claude Code"), "copyCommand")->property("text").toString(), "Copy");

    // Back to the access rows: Return chooses one.
    for (int i = 0; i < 3; ++i) key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "serverPath");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "access auto");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "access figures");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Return);
    EXPECT_EQ(access(), "off");

    // Return on "Approve" books the request.
    for (int i = 0; i < 2; ++i) key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "approveRequest");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !shown("agentRequest Acme"); }));
    EXPECT_EQ(postedBills(), 1u);

    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return item("settingsDrawer") == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AgentsWindowTest, ::testing::Values(WindowSize{1180, 700}, WindowSize{1360, 820}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace vorstel::testing
