/*
 * Builds a closed set of services for the regression suite: in-memory books, a fake clock, an HTTP
 * client that refuses every request, and the account service and assistant on top of them. make()
 * is the way in and gives a sandbox only when the books are in memory. suite() then lends these
 * services to a suite, so the sandbox has to outlive it. Work that the services put off is carried
 * out by finishPendingWork(), and the destructor waits for saves still queued.
 */
#include "evaluation/FinancialRegressionSuiteSandbox.h"

#include <chrono>

namespace vorstel {

// Nothing an evaluation does may reach the network.
class FinancialRegressionSuiteSandbox::OfflineHttpClient final : public HttpClient {
public:
    // Fails as a broken transfer would, so callers take their ordinary error path. The count still
    // shows an attempt whose error the caller ignored; refusedRequests() reports it.
    Result<HttpResponse, HttpError> send(const HttpRequest&) override {
        ++refused;
        return makeFailure(HttpError{HttpErrorKind::transferFailed, "the evaluation sandbox has no network"});
    }
    int refused = 0;
};

// The account service's calls into sync keys and learning memory: nothing to do in a sandbox.
class FinancialRegressionSuiteSandbox::QuietWorkspaceServices final : public WorkspaceServices {
public:
    void enrollSyncKey() override {}
    void clearLastSyncedAt() override {}
    void resetLearningMemory() override {}
};

Result<std::unique_ptr<FinancialRegressionSuiteSandbox>, std::string> FinancialRegressionSuiteSandbox::make(
    Date now, Calendar calendar, const LedgerEnvironment& environment) {
    // Tested before anything is opened, so an environment with books on disk is turned away
    // untouched. The database is asked again once open, as the books themselves have the last
    // word.
    if (!environment.usesInMemoryBooks()) return makeFailure(std::string(kNotAHarness));
    // One clock is shared by the database and the services, so both see the same now.
    auto clock = std::make_shared<FakeClock>(now);
    auto database = AccountingDatabase::openForEnvironment(environment, clock);
    if (!database) return makeFailure("The in-memory books could not be made: " + database.error().description());
    if (!database.value()->isInMemory()) return makeFailure(std::string(kNotAHarness));
    return std::unique_ptr<FinancialRegressionSuiteSandbox>(
        new FinancialRegressionSuiteSandbox(std::move(calendar), std::move(clock), std::move(database).value()));
}

// Members are initialised in the order the class declares them, not the order written here. The
// widgets take the clock, settings and reloader, so those must be declared before them.
FinancialRegressionSuiteSandbox::FinancialRegressionSuiteSandbox(Calendar calendar, std::shared_ptr<FakeClock> clock,
                                                                 std::shared_ptr<AccountingDatabase> database)
    : clock_(std::move(clock)),
      calendar_(std::move(calendar)),
      http_(std::make_unique<OfflineHttpClient>()),
      workspaceServices_(std::make_unique<QuietWorkspaceServices>()),
      database_(std::move(database)),
      widgets_(&groupSettings_, settings_, std::nullopt, reloader_, *clock_) {
    // Built in the body, once the members it is handed exist. It gets the offline client and the
    // quiet workspace services, which keeps sign-up inside the sandbox.
    accounts_ = std::make_unique<AuthService>(
        AuthService::Dependencies{settings_, secrets_, *clock_, *http_, mainQueue_, *workspaceServices_, widgets_},
        AuthService::Options{});
    // The locale is fixed, so answers do not follow the machine's own setting, and the audit log
    // goes to the same in-memory database as the books.
    assistant_ = std::make_unique<RuleBasedAssistant>(RuleBasedAssistant::Services{.language = language_,
                                                                                   .learning = learning_,
                                                                                   .merchants = merchants_,
                                                                                   .clock = *clock_,
                                                                                   .calendar = calendar_,
                                                                                   .localeId = "en_US",
                                                                                   .auditLog = database_,
                                                                                   .sendsBooksToCloud = {}});
}

// The body runs before the members are destroyed, so queue and database are both still there to
// finish the writes.
FinancialRegressionSuiteSandbox::~FinancialRegressionSuiteSandbox() {
    // Stores are gone by now; let any write they queued end before the database goes.
    saveQueue_.waitUntilIdle();
}

FinancialRegressionSuite FinancialRegressionSuiteSandbox::suite() {
    // The database is in memory by construction, so make() cannot refuse.
    return FinancialRegressionSuite::make(FinancialRegressionSuite::Services{.database = database_,
                                                                             .settings = settings_,
                                                                             .clock = *clock_,
                                                                             .calendar = calendar_,
                                                                             .mainQueue = mainQueue_,
                                                                             .saveQueue = saveQueue_,
                                                                             .accounts = *accounts_,
                                                                             .router = assistant_->router(),
                                                                             .learning = learning_})
        .value();
}

// The order matters: moving the main queue on by a second releases delayed work, which may queue
// saves; once those are done, whatever they posted back to the main queue is run.
void FinancialRegressionSuiteSandbox::finishPendingWork() {
    mainQueue_.advance(std::chrono::milliseconds(1000));
    saveQueue_.waitUntilIdle();
    mainQueue_.runPending();
    // The memories store their changes on the writer's own worker, not the save queue.
    memoryWriter_.flush();
}

int FinancialRegressionSuiteSandbox::refusedRequests() const { return http_->refused; }

}  // namespace vorstel
