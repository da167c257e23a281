// The shell's booking of agent requests: the shell's poll over fixture folders in a temporary
// application-support folder and the in-memory books, driven on a manual main queue. Only the
// exact access "auto" books, never while the books are read-only, and only while the shell shows.
#include "AppFixture.h"

#include "agent/AgentRequestBooking.h"
#include "shell/AgentRequestPoll.h"
#include "shell/ShellModel.h"
#include "shell/StoreBridge.h"
#include "support/LogCapture.h"
#include "support/StoreTestAccess.h"
#include "support/TempFolder.h"

#include <fstream>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

// A chain check whose findings the test sets: problems make the books read-only, none clears them.
class SwitchedChain final : public LedgerChainVerifier {
public:
    // Read at every check, so a test changes the outcome by editing this list and having the store
    // verify again.
    std::vector<LedgerIntegrity::Problem> problems;
    // Reports success without touching the database, leaving `problems` as the only thing that
    // decides the books' state.
    Result<void, LedgerStorageError> chainExistingEntries(AccountingDatabase&) override { return {}; }
    LedgerIntegrity::Check verifyChain(AccountingDatabase&, const NewestFirst<JournalEntry>*) override {
        return LedgerIntegrity::Check::found(problems);
    }
};

class AgentRequestPollTest : public AppFixture {
protected:
    // The base class has already made a session, but without this chain check. It is replaced by
    // one with the same clock, zone and locale whose options point at `chain`, a member that
    // exists by the time this body runs.
    AgentRequestPollTest() {
        DesktopSession::Options options;
        options.inMemory = true;
        options.clock = clock;
        options.timeZoneId = kZone;
        options.localeId = "en_AU";
        options.chain = &chain;
        session = std::make_unique<DesktopSession>(options);
        // Must follow the replacement above: made earlier, the bridge would be given the store of
        // the session that was just discarded.
        bridge = std::make_unique<StoreBridge>(store());
    }
    std::unique_ptr<ShellModel> showShell() {
        auto shell = std::make_unique<ShellModel>(*bridge, session->settings(), session->coordinator());
        // The poll works on the manual queue, so a test decides when a pass runs by calling
        // `runPending` or `advance`. It looks under the same root as `bills` and `payments`, which
        // is how files saved by a test reach it.
        shell->followAgentRequests(queue, support.path());
        return shell;
    }
    // No value removes the key, so a setting that was never made can be told apart from one that
    // holds some text.
    void setAccess(std::optional<std::string> value) {
        if (value) session->settings().setText(AgentRequestPoll::kAccessKey, *value);
        else session->settings().remove(AgentRequestPoll::kAccessKey);
    }
    // A bill request from Acme numbered B-7 for 110 and a payment of it, written together.
    void writeBillAndPayment() {
        // A failed ASSERT here leaves only this helper; the calling test carries on and fails at
        // its own counts.
        ASSERT_TRUE(bills.save(AgentBillRequest("Acme", "Paper", 110, std::nullopt, "B-7", clock->now())).ok());
        ASSERT_TRUE(payments.save(AgentPaymentRequest("B-7", "Acme", 110, std::nullopt, "EFT 1", clock->now())).ok());
    }
    static void write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any pass can read it.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::size_t filesIn(const fs::path& folder) {
        std::size_t count = 0;
        std::error_code ignored;
        // With the error code a folder that does not exist counts as 0 instead of throwing, which
        // the case without folders relies on. Subfolders such as "Failed" are neither counted nor
        // entered.
        for (const auto& entry : fs::directory_iterator(folder, ignored)) count += entry.is_regular_file();
        return count;
    }
    std::size_t paidBills() const {
        std::size_t paid = 0;
        // 110 dollars are 11,000 cents. The comparison is exact, so a bill paid in part or paid
        // twice does not count.
        for (const Bill& bill : session->store().bills()) paid += bill.paidCents() == 11000;
        return paid;
    }

    SwitchedChain chain;
    std::unique_ptr<StoreBridge> bridge;
    ManualMainQueue queue;
    TempFolder support{"vorstel-agent-poll"};
    AgentRequestFolder<AgentBillRequest> bills{support.path()};
    AgentRequestFolder<AgentPaymentRequest> payments{support.path()};
};

TEST_F(AgentRequestPollTest, OnlyTheExactAutoAccessBooksAndItBooksTheBillBeforeItsPayment) {
    enum class Folders { billAndPayment, none, upperCase, unreadableBeside };
    struct Case {
        const char* label;
        std::optional<std::string> access;
        Folders folders;
        std::size_t postedBills;
        std::size_t paid;
        std::size_t billFilesLeft;
        std::size_t paymentFilesLeft;
    };
    // Files left behind matter as much as bills booked: a refused access must leave both requests
    // where they are, so they can still be booked later. The counts are for the request folders
    // themselves after one pass.
    const std::vector<Case> cases = {
        {"off", "off", Folders::billAndPayment, 0, 0, 1, 1},
        {"figures", "figures", Folders::billAndPayment, 0, 0, 1, 1},
        {"Auto", "Auto", Folders::billAndPayment, 0, 0, 1, 1},
        {"full", "full", Folders::billAndPayment, 0, 0, 1, 1},
        {"missing", std::nullopt, Folders::billAndPayment, 0, 0, 1, 1},
        {"auto", "auto", Folders::billAndPayment, 1, 1, 0, 0},
        {"no folders", "auto", Folders::none, 0, 0, 0, 0},
        {"upper-case name", "auto", Folders::upperCase, 0, 0, 1, 0},
        {"an unreadable file beside", "auto", Folders::unreadableBeside, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        // All cases share one store and one support folder, so bills and request files of the
        // previous case are cleared first. A leftover B-7 would spoil the counts.
        StoreTestAccess{store()}.setBills({});
        fs::remove_all(bills.directory());
        fs::remove_all(payments.directory());
        setAccess(c.access);
        switch (c.folders) {
            case Folders::billAndPayment: writeBillAndPayment(); break;
            case Folders::none: break;
            // Saved properly and then renamed, so the ending is the only thing wrong with the
            // file. No payment is written here, which is why its row expects 0 payment files
            // without any having been booked.
            case Folders::upperCase: {
                const AgentBillRequest request("Acme", "Paper", 110, std::nullopt, "B-7", clock->now());
                ASSERT_TRUE(bills.save(request).ok());
                fs::rename(bills.file(request), bills.directory() / (request.id.text() + ".JSON"));
                break;
            }
            // The extra file has a normal name but its JSON breaks off. It must stay in place and
            // must not keep the good requests beside it from being booked.
            case Folders::unreadableBeside:
                writeBillAndPayment();
                write(bills.directory() / (Uuid::random().text() + ".json"), "{\"id\": 12");
                break;
        }

        // Made only after the folders and the setting are ready, since its first pass runs without
        // any time going by.
        auto shell = showShell();
        queue.runPending();  // the pass at once
        std::size_t posted = 0;
        // Adds 1 for each posted bill; a bill booked in any other state would leave the count
        // short.
        for (const Bill& bill : store().bills()) posted += bill.lifecycle == BillLifecycle::posted;
        EXPECT_EQ(posted, c.postedBills);
        EXPECT_EQ(paidBills(), c.paid) << "the payment found the bill booked in the same pass";
        EXPECT_EQ(filesIn(bills.directory()), c.billFilesLeft);
        EXPECT_EQ(filesIn(payments.directory()), c.paymentFilesLeft);
        EXPECT_FALSE(fs::exists(payments.directory() / "Failed")) << "no payment failed";
        // Only the unreadable file is worth a log line. A refused access or a file with another
        // ending is passed over silently.
        EXPECT_EQ(log.lines().size(), c.folders == Folders::unreadableBeside ? 1u : 0u) << log.lines().size();
    }
}

TEST_F(AgentRequestPollTest, ReadOnlyBooksBookNothingAndBookingResumesWithinTwoSecondsAfter) {
    setAccess("auto");
    chain.problems = {LedgerIntegrity::Problem::chainCut()};
    // Setting the problems does nothing by itself; the store takes on the read-only state when it
    // verifies.
    store().verifyLedgerIntegrity();
    ASSERT_TRUE(store().isReadOnlyForIntegrity());
    writeBillAndPayment();
    auto shell = showShell();
    // Ten seconds cover several intervals, so this shows that repeated passes hold back, not just
    // the first. The request file has to survive them all.
    queue.advance(std::chrono::milliseconds(10'000));
    EXPECT_TRUE(store().bills().empty());
    EXPECT_EQ(filesIn(bills.directory()), 1u);

    chain.problems.clear();
    store().verifyLedgerIntegrity();
    ASSERT_FALSE(store().isReadOnlyForIntegrity());
    // One interval is enough: the poll kept running while the books were read-only, and the
    // request needs neither saving again nor a new shell.
    queue.advance(AgentRequestPoll::kInterval);
    EXPECT_EQ(paidBills(), 1u);
    EXPECT_EQ(filesIn(bills.directory()), 0u);
}

TEST_F(AgentRequestPollTest, ThePollRunsEveryTwoSecondsOnlyWhileTheShellShows) {
    setAccess("off");
    auto shell = showShell();
    ASSERT_NE(shell->agentRequests(), nullptr);
    EXPECT_TRUE(shell->agentRequests()->running());
    // Uses up the first pass while access is still off and the folders are empty. What is booked
    // below can then only come from a timed pass.
    queue.runPending();
    writeBillAndPayment();
    setAccess("auto");
    // 1,999 ms and then 1 ms more make exactly the two-second interval, so a pass that came early
    // would be caught by the check in between.
    queue.advance(std::chrono::milliseconds(1999));
    EXPECT_TRUE(store().bills().empty());
    queue.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(paidBills(), 1u) << "a change of the setting is read at the next pass";

    // The shell leaving the screen stops it at once; a shell shown again starts with a pass.
    shell->stopAgentRequests();
    // Nothing may remain scheduled, not even a pass that would find itself stopped and do nothing.
    EXPECT_EQ(queue.pendingCount(), 0);
    // A second supplier and number, so this bill cannot be mistaken for the one already booked.
    ASSERT_TRUE(bills.save(AgentBillRequest("Bolt", "", 20, std::nullopt, "B-8", clock->now())).ok());
    queue.advance(std::chrono::milliseconds(10'000));
    EXPECT_EQ(filesIn(bills.directory()), 1u);
    shell.reset();
    EXPECT_EQ(queue.pendingCount(), 0);
    shell = showShell();
    // No time is advanced, so the booking comes from the new shell's opening pass and not from its
    // timer.
    queue.runPending();
    EXPECT_EQ(filesIn(bills.directory()), 0u);
    // Acme's B-7 from before the stop and Bolt's B-8 from after it; the new shell did not book the
    // first one again.
    EXPECT_EQ(store().bills().size(), 2u);
}

}  // namespace
}  // namespace vorstel::testing
