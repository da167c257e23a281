// The AI agents panel over a temporary application-support folder and the in-memory books: the
// access rows, the approval queue as the folder changes under it, the requests set aside, and the
// registration commands with paths that would break them.
#include "settings/AgentsPanelModel.h"

#include "app/NotingClipboard.h"
#include "app/books/BooksFixture.h"
#include "shell/AgentRequestPoll.h"
#include "support/TempFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <fstream>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// Tests the panel through what it shares with the rest of the app: the settings, the store and the
// request files under one support folder. A test writes settings or request files, makes a panel
// that reads them, then acts on the panel and checks its rows together with the store and the
// folder. Time passes for the panel only when a test advances the queue, so a file written after
// the panel is made stays unseen until a reload.
class AgentsPanelModelTest : public BooksFixture {
protected:
    // Runs once the members below are built, and before any panel is made, so each panel gets the
    // manual queue and the noting clipboard. The services keep pointers to both, so a panel must
    // not outlive the fixture.
    AgentsPanelModelTest() {
        services.setMainQueue(&queue);
        services.setClipboard(&clipboard);
    }
    // Each call gives a fresh panel that reads the settings and folders as they stand, so set
    // those up first.
    std::unique_ptr<AgentsPanelModel> makePanel() {
        return std::make_unique<AgentsPanelModel>(services, support.path());
    }
    // Saves the request file at once and returns the request for its id. minutesAgo sets the place
    // in the queue, as the time is the clock's now less that many minutes: 20 gives -1200 seconds.
    AgentBillRequest billRequest(std::string supplier, std::string detail, double amount,
                                 std::optional<std::string> number = "B-1", double minutesAgo = 10) {
        AgentBillRequest request(std::move(supplier), std::move(detail), amount, std::nullopt, std::move(number),
                                 clock->now().addingSeconds(-60 * minutesAgo));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(bills.save(request).ok());
        return request;
    }
    // Picks one column out of the rows. A missing key gives an empty string and no failure, so a
    // misspelt name shows up as a list of blanks.
    static QStringList field(const QVariantList& rows, const char* name) {
        QStringList out;
        for (const QVariant& row : rows) out << row.toMap().value(QString::fromLatin1(name)).toString();
        return out;
    }
    // Reads the stored setting itself, which can differ from panel->access(): with nothing stored
    // the panel says "off" while this stays empty.
    std::optional<std::string> access() const { return session->settings().textValue(AgentRequestPoll::kAccessKey); }
    // The store hands out its database as const; the cast lets a test switch the read-only reason
    // on and off.
    AccountingDatabase& database() { return const_cast<AccountingDatabase&>(store().database()); }

    // Must stay above the two request folders: members are built in the order declared, and both
    // take their path from this one.
    TempFolder support{"vorstel-agents-panel"};
    AgentRequestFolder<AgentBillRequest> bills{support.path()};
    AgentRequestFolder<AgentPaymentRequest> payments{support.path()};
    ManualMainQueue queue;
    NotingClipboard clipboard;
};

// ---- Access -----------------------------------------------------------------------------------------

TEST_F(AgentsPanelModelTest, AccessRowsCheckTheStoredLevelAndAClickStoresItsKey) {
    struct Case {
        std::optional<std::string> stored;
        QString checked;                       // the row carrying the check, "" for none
        std::optional<std::string> afterShow;  // what the setting holds once the panel shows
    };
    const std::vector<Case> cases = {
        {std::nullopt, "off", std::nullopt},
        {"figures", "figures", "figures"},
        {"auto", "auto", "auto"},
        {"full", "auto", "auto"},  // the old value for full access
        {"Auto", "", "Auto"},      // not one of the three: nothing checked, kept
        {"sometimes", "", "sometimes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(missing)"));
        // The settings are shared by all cases in the loop, so the missing case has to remove the
        // key and not merely skip writing it.
        if (c.stored) session->settings().setText(AgentRequestPoll::kAccessKey, *c.stored);
        else session->settings().remove(AgentRequestPoll::kAccessKey);
        auto panel = makePanel();
        // Making the panel is enough to turn a stored "full" into "auto". A missing or unknown
        // value is left as it was.
        EXPECT_EQ(access(), c.afterShow);
        const QVariantList rows = panel->accessLevels();
        EXPECT_EQ(field(rows, "title"), QStringList({"Off", "Summary figures", "Full access"}));
        EXPECT_EQ(field(rows, "description"),
                  QStringList({"Agents get nothing.", "Cash, safe to spend, tax, bills, owed, runway.",
                               "Figures and transaction search. To add a bill or record a payment, the agent asks "
                               "you in its own chat first."}));
        EXPECT_EQ(field(rows, "key"), QStringList({"off", "figures", "auto"}));
        // An unknown level such as "Auto" matches no row key, as the comparison minds case, and
        // counts here as nothing checked.
        EXPECT_EQ(field(rows, "key").contains(panel->access()) ? panel->access() : QString(), c.checked)
            << "the row carrying the check";
    }

    // The last case left "sometimes" stored, so each of the three choices below is a real change
    // and raises the signal once.
    auto panel = makePanel();
    int changes = 0;
    QObject::connect(panel.get(), &AgentsPanelModel::changed, [&changes] { ++changes; });
    for (const char* key : {"off", "figures", "auto"}) {
        panel->chooseAccess(key);
        EXPECT_EQ(access(), key);
        EXPECT_EQ(panel->access(), key);
    }
    EXPECT_EQ(changes, 3);
    // "full" is understood when it is found in the settings but not as a choice, so the "auto"
    // from the last click stays.
    panel->chooseAccess("full");  // not a row
    EXPECT_EQ(access(), "auto");
}

// ---- The queue ----------------------------------------------------------------------------------------

TEST_F(AgentsPanelModelTest, TheQueueListsBillRequestsOldestFirstAndNeverPayments) {
    auto empty = makePanel();
    EXPECT_FALSE(empty->queueShown());
    EXPECT_TRUE(empty->requests().isEmpty());
    // Gone before the requests are written, so the rows checked below come from the new panel's
    // own reading.
    empty.reset();

    // Saved first but asked only 5 minutes ago, against 20 for Acme, so the order of saving would
    // give the wrong list.
    billRequest("Bolt", "", 120, "B-2", 5);
    billRequest("Acme", "Paper", 55.5, "B-1", 20);
    ASSERT_TRUE(payments.save(AgentPaymentRequest("B-1", "Acme", 10, std::nullopt, std::nullopt, clock->now())).ok());
    auto panel = makePanel();
    EXPECT_TRUE(panel->queueShown());
    EXPECT_EQ(field(panel->requests(), "title"), QStringList({"Bill \u00B7 Acme", "Bill \u00B7 Bolt"}));
    // Cents appear only when there are some, and an empty detail drops the separator along with
    // the text.
    EXPECT_EQ(field(panel->requests(), "amount"), QStringList({"$55.50 \u00B7 Paper", "$120"}));
    EXPECT_EQ(panel->note(), "");
}

TEST_F(AgentsPanelModelTest, ApprovalsBookAndTheNoteSaysWhatWentWrong) {
    // Three spaces count as no number: enough for a draft to be saved, not enough for it to be
    // posted.
    const auto blankNumber = billRequest("Acme", "Paper", 55.5, "   ", 30);
    const auto good = billRequest("Bolt", "Bolts", 20, "B-2", 20);
    const auto later = billRequest("Cog", "Cogs", 30, "B-3", 10);
    auto panel = makePanel();
    ASSERT_EQ(panel->requests().size(), 3);

    // A draft that cannot be saved: the row stays.
    database().setReadOnlyReason(std::string(AccountingStore::kIntegrityReadOnlyReason));
    panel->approve(QString::fromStdString(good.id.text()));
    EXPECT_TRUE(panel->note().startsWith("Could not add the bill: ")) << panel->note().toStdString();
    EXPECT_EQ(panel->requests().size(), 3);
    EXPECT_TRUE(store().bills().empty());
    // Lifted before the next approval, which has to get past saving the draft to reach the refused
    // posting.
    database().setReadOnlyReason(std::nullopt);

    // A refused posting: the row goes, the draft stays in Bills.
    panel->approve(QString::fromStdString(blankNumber.id.text()));
    EXPECT_EQ(panel->note(), "Saved as a draft in Bills, not posted: Add the supplier\u2019s bill number.");
    EXPECT_EQ(field(panel->requests(), "title"), QStringList({"Bill \u00B7 Bolt", "Bill \u00B7 Cog"}));
    ASSERT_EQ(store().bills().size(), 1u);
    EXPECT_EQ(store().bills().front().lifecycle, BillLifecycle::draft);

    // Rejecting leaves the note; a clean approval clears it.
    panel->reject(QString::fromStdString(later.id.text()));
    // Rejecting deletes the request file, so a later reload cannot bring the row back.
    EXPECT_FALSE(fs::exists(bills.file(later)));
    EXPECT_TRUE(panel->note().startsWith("Saved as a draft"));
    panel->approve(QString::fromStdString(good.id.text()));
    EXPECT_EQ(panel->note(), "");
    EXPECT_TRUE(panel->requests().isEmpty());
    EXPECT_FALSE(panel->queueShown());
    // The Acme draft and the Bolt bill; the rejected Cog request added none. The newest is at the
    // front, so the posted one is Bolt's.
    EXPECT_EQ(store().bills().size(), 2u);
    EXPECT_EQ(store().bills().front().lifecycle, BillLifecycle::posted);

    // A note with no rows left keeps the heading.
    const auto again = billRequest("Dune", "Sand", 5, "", 1);
    // The queue is not advanced in this test, so the panel learns of the new file only by being
    // told to reload.
    panel->reload();
    // The empty number is refused as the blank one was, which leaves a note but no row.
    panel->approve(QString::fromStdString(again.id.text()));
    EXPECT_TRUE(panel->requests().isEmpty());
    EXPECT_TRUE(panel->queueShown());
}

TEST_F(AgentsPanelModelTest, AnApprovalThePollGotToFirstSaysAlreadyBookedAndBooksOnce) {
    const auto request = billRequest("Acme", "Paper", 55.5);
    auto panel = makePanel();
    ASSERT_EQ(panel->requests().size(), 1);
    // The shell's poll books it between the panel's reloads.
    AgentRequestBooking(store(), support.path()).bookPending();
    ASSERT_EQ(store().bills().size(), 1u);

    // The panel has not reloaded and still holds the row, so this approval is for a request that
    // is already in the books. It must report that and drop the row without making a second bill.
    panel->approve(QString::fromStdString(request.id.text()));
    EXPECT_EQ(panel->note(), "Already booked");
    EXPECT_EQ(store().bills().size(), 1u);
    EXPECT_TRUE(panel->requests().isEmpty());
}

TEST_F(AgentsPanelModelTest, TheQueueFollowsTheFolderEveryTwoSecondsWhileShown) {
    auto panel = makePanel();
    EXPECT_TRUE(panel->requests().isEmpty());
    billRequest("Acme", "Paper", 55.5);
    // One millisecond short of the two-second interval; the next step of 1 completes it.
    queue.advance(std::chrono::milliseconds(1999));
    EXPECT_TRUE(panel->requests().isEmpty()) << "the folder as it was at the last reload";
    queue.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(panel->requests().size(), 1);
    // An unchanged folder leaves the rows as they are (and the keys where they were).
    int changes = 0;
    QObject::connect(panel.get(), &AgentsPanelModel::queueChanged, [&changes] { ++changes; });
    // Long enough for five reloads, none of which may raise the signal while the files stay the
    // same.
    queue.advance(std::chrono::milliseconds(10'000));
    EXPECT_EQ(changes, 0);
    fs::remove_all(bills.directory());
    queue.advance(AgentsPanelModel::kReloadInterval);
    EXPECT_TRUE(panel->requests().isEmpty()) << "a missing folder lists nothing";

    panel.reset();
    // The panel has to take its waiting reload off the queue as it goes, or the queue would later
    // call into a destroyed object.
    EXPECT_EQ(queue.pendingCount(), 0) << "no reload once the panel is gone";
}

TEST_F(AgentsPanelModelTest, RequestsSetAsideAreListedWithTheirReasonsAndRemoved) {
    // A refused bill request (set aside as it is listed) and a payment for no bill (set aside by
    // the booking).
    const Uuid refused = Uuid::random();
    // The file is written by hand and not through save, so the folder has to be made first.
    fs::create_directories(bills.directory());
    // An amount of -5 is below the allowed range, which is what gets the request refused. The
    // stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it.
    std::ofstream(bills.directory() / (refused.text() + ".json"))
        << R"({"id":")" << refused.text()
        << R"(","supplier":"Acme","detail":"","amount":-5,"requestedAt":"2025-12-13T08:00:00Z"})";
    const AgentPaymentRequest unpaid("NONE-1", std::nullopt, 10, std::nullopt, std::nullopt, clock->now());
    ASSERT_TRUE(payments.save(unpaid).ok());
    // Finds no bill numbered NONE-1 and moves the payment aside with its reason.
    AgentRequestBooking(store(), support.path()).bookPending();
    // Never saved as a request: only its id is used, to name a set-aside file and the reason file
    // beside it.
    const AgentPaymentRequest over("B-9", std::nullopt, 10, std::nullopt, std::nullopt, clock->now());
    fs::create_directories(payments.directory() / "Failed");
    std::ofstream(payments.directory() / "Failed" / (over.id.text() + ".json")) << "{}";
    std::ofstream(payments.directory() / "Failed" / (over.id.text() + ".json.reason.txt"))
        << "Could not record the payment: That's more than is owed.\n";

    auto panel = makePanel();
    // Making the panel has also read the bill folder, and so set the refused request aside before
    // the rows are fetched.
    EXPECT_FALSE(panel->queueShown()) << "set-aside files are not waiting for approval";
    const QVariantList rows = panel->setAside();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap().value("text").toString(),
              "Couldn't read this request: the amount is not a number from 0 to 10,000,000");
    EXPECT_EQ(rows[0].toMap().value("place").toString(),
              QString::fromStdString("Bill request \u00B7 " + refused.text() + ".json"));
    // Sorted because the file names hold random ids, so the two payments may come in either order.
    QStringList paymentTexts = {rows[1].toMap().value("text").toString(), rows[2].toMap().value("text").toString()};
    paymentTexts.sort();
    // The stored reason's opening "Could not record the payment: " gives way to the panel's own
    // wording, and its line end is dropped.
    EXPECT_EQ(paymentTexts, QStringList({"Couldn't record this payment: No single posted bill numbered NONE-1",
                                         "Couldn't record this payment: That's more than is owed."}));

    // rows is a copy taken earlier, so the loop is not disturbed as the panel's own list shrinks.
    for (const QVariant& row : rows) panel->removeSetAside(row.toMap().value("file").toString());
    EXPECT_TRUE(panel->setAside().isEmpty());
    EXPECT_TRUE(fs::is_empty(bills.directory() / "Quarantine"));
    // Empty means the reason files went along with their requests. is_empty throws on a missing
    // folder, so the folders themselves must remain.
    EXPECT_TRUE(fs::is_empty(payments.directory() / "Failed"));
    panel->removeSetAside(QString::fromStdString((support.path() / "elsewhere.json").string()));  // not one: nothing
}

// ---- Server location and commands -------------------------------------------------------------------

// What the shell makes of a command's quoted path: bash prints the one word back.
QString shellReads(const QString& word) {
    QProcess bash;
    // The word is added to the script as it is, so bash does the unquoting. A quote that ended too
    // early would change what is printed or run a second command.
    bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + word});
    // The output is complete only once bash has ended. If bash cannot start the result is empty,
    // which no expected path is, so the check fails.
    bash.waitForFinished();
    return QString::fromUtf8(bash.readAllStandardOutput());
}

TEST_F(AgentsPanelModelTest, CommandsCarryThePathQuotedForTheShellAndEscapedForJson) {
    struct Case {
        QString path;
        // Single quotes keep $(id) and backquotes as plain text. A quote inside the path is
        // written as '\'', which closes the string, adds an escaped quote and opens it again. A
        // newline or tab becomes a $'...' piece, and bash joins adjacent pieces into one word.
        QString shell;  // the quoted path in the two commands
    };
    const std::vector<Case> cases = {
        {"", "'/path/to/vorstel-mcp'"},
        {"  ", "'  '"},
        {"/opt/vorstel mcp/bin/vorstel-mcp", "'/opt/vorstel mcp/bin/vorstel-mcp'"},
        {"C:\\tools\\\"mcp\"", "'C:\\tools\\\"mcp\"'"},
        {"/x'; echo injected; echo '", "'/x'\\''; echo injected; echo '\\'''"},
        {"/tmp/$(id)`id`", "'/tmp/$(id)`id`'"},
        {"/tmp/a\nb\tc", "'/tmp/a'$'\\n''b'$'\\t''c'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        auto panel = makePanel();
        panel->setPath(c.path);
        // value_or makes an empty stored path and a missing one count as the same.
        EXPECT_EQ(session->settings().textValue(AgentsPanelModel::kPathKey).value_or(""), c.path.toStdString());
        const QVariantList commands = panel->commands();
        EXPECT_EQ(field(commands, "name"),
                  QStringList({"Claude Code", "OpenAI Codex", "Claude Desktop (config JSON)"}));
        const QStringList texts = field(commands, "text");
        EXPECT_EQ(texts[0], "claude mcp add vorstel -- " + c.shell);
        EXPECT_EQ(texts[1], "codex mcp add vorstel -- " + c.shell);
        // Only a truly empty path gives way to the placeholder; the one made of two spaces is kept
        // as typed.
        const QString bin = c.path.isEmpty() ? QStringLiteral("/path/to/vorstel-mcp") : c.path;
        // A raw line break would split a command when pasted, so newline and tab may appear only
        // in their escaped form, in the JSON as well.
        for (const QString& text : texts) EXPECT_FALSE(text.contains('\n') || text.contains('\t')) << "one line";
        EXPECT_EQ(shellReads(c.shell), bin);

        QJsonParseError error;
        const QJsonDocument config = QJsonDocument::fromJson(texts[2].toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << texts[2].toStdString();
        // Reads the path back out of the parsed JSON, so quotes, backslashes and control
        // characters must survive the escaping unchanged.
        EXPECT_EQ(
            config.object().value("mcpServers").toObject().value("vorstel").toObject().value("command").toString(),
            bin);
        EXPECT_TRUE(texts[2].startsWith("{ \"mcpServers\": { \"vorstel\": { \"command\": \""));
    }
}

TEST_F(AgentsPanelModelTest, CopyPutsTheCommandOnTheClipboardAndMarksThatEntryOnly) {
    auto panel = makePanel();
    panel->setPath("/usr/local/bin/vorstel-mcp");
    EXPECT_EQ(panel->copied(), "");
    panel->copy("OpenAI Codex");
    EXPECT_EQ(clipboard.copied, QStringList{"codex mcp add vorstel -- '/usr/local/bin/vorstel-mcp'"});
    EXPECT_EQ(panel->copied(), "OpenAI Codex");
    panel->copy("Claude Desktop (config JSON)");
    EXPECT_EQ(panel->copied(), "Claude Desktop (config JSON)");
    EXPECT_EQ(clipboard.copied.last(),
              "{ \"mcpServers\": { \"vorstel\": { \"command\": \"/usr/local/bin/vorstel-mcp\" } } }");

    // A clipboard that does not take the text is not said to have it.
    clipboard.refuses = true;
    // The Desktop entry was marked until now. A refused copy clears that mark as well as setting
    // none for Claude Code.
    panel->copy("Claude Code");
    EXPECT_EQ(panel->copied(), "");
    panel->copy("Nobody");  // not an entry: nothing copied
    // Still the two texts from before: neither the refused copy nor the unknown name added one.
    EXPECT_EQ(clipboard.copied.size(), 2);
}

}  // namespace
}  // namespace vorstel::testing
