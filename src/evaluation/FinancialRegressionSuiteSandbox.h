#pragma once
// FinancialRegressionSuiteSandbox: a full set of services for one evaluation run that holds
// nothing of the person's: a clock stopped at the chosen moment, in-memory books, in-memory
// standard and shared settings, an in-memory secret store, an account service over them, a network
// client that refuses every request, a main queue that only runs what the sandbox is told to run,
// and the assistant's rule-based answers over learning and merchant memories and a language service
// that keep their values in those in-memory settings (with no language model). Whatever the groups
// change dies with the sandbox.
//
// Thread-safety: main thread only, like the suite.

#include "accounts/AuthService.h"
#include "accounts/WorkspaceBooks.h"
#include "ask/RuleBasedAssistant.h"
#include "evaluation/FinancialRegressionSuite.h"
#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/Result.h"
#include "language/LanguageService.h"
#include "language/LearningMemoryEngine.h"
#include "ledger/AccountingDatabase.h"
#include "llm/LocalModelBackend.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "memory/TextEmbedding.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/MainQueue.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"
#include "store/WidgetDataManager.h"

#include <memory>
#include <string>

namespace vorstel {

class FinancialRegressionSuiteSandbox {
public:
    static constexpr std::string_view kNotAHarness =
        "This process does not keep its books in memory, so the evaluation will not run here. Run it "
        "as \"vorstel-eval\" or under the test harness.";

    // Refuses an environment that would open the books file rather than in-memory books.
    static Result<std::unique_ptr<FinancialRegressionSuiteSandbox>, std::string> make(
        Date now, Calendar calendar, const LedgerEnvironment& environment);

    ~FinancialRegressionSuiteSandbox();
    FinancialRegressionSuiteSandbox(const FinancialRegressionSuiteSandbox&) = delete;
    FinancialRegressionSuiteSandbox& operator=(const FinancialRegressionSuiteSandbox&) = delete;

    // A suite over this sandbox's services; valid while the sandbox lives.
    FinancialRegressionSuite suite();

    // Lets the work the groups left behind (debounced saves) run to its end.
    void finishPendingWork();

    Settings& settings() { return settings_; }
    SecretStore& secrets() { return secrets_; }
    AuthService& accounts() { return *accounts_; }
    AccountingDatabase& database() { return *database_; }
    LearningMemoryEngine& learning() { return learning_; }
    const QuestionRouter& router() const { return assistant_->router(); }
    // How many requests tried to leave the machine (each was refused).
    int refusedRequests() const;

private:
    FinancialRegressionSuiteSandbox(Calendar calendar, std::shared_ptr<FakeClock> clock,
                                    std::shared_ptr<AccountingDatabase> database);

    class OfflineHttpClient;
    class QuietWorkspaceServices;

    std::shared_ptr<FakeClock> clock_;
    Calendar calendar_;
    InMemorySettings settings_;
    InMemorySettings groupSettings_;
    InMemorySecretStore secrets_;
    std::unique_ptr<OfflineHttpClient> http_;
    std::unique_ptr<QuietWorkspaceServices> workspaceServices_;
    ManualMainQueue mainQueue_;
    SerialQueue saveQueue_{"com.vorstel.ledger-save"};
    std::shared_ptr<AccountingDatabase> database_;
    DesktopWidgetReloader reloader_;
    WidgetDataManager widgets_;
    std::unique_ptr<AuthService> accounts_;
    SettingsWriteBehind memoryWriter_{settings_, mainQueue_, "com.vorstel.memory-save"};
    UnavailableEnglishEmbeddings embeddings_;
    NeuralVectorMemoryEngine merchants_{NeuralVectorMemoryEngine::Dependencies{*clock_, memoryWriter_, embeddings_}};
    LearningMemoryEngine learning_{LearningMemoryEngine::Dependencies{*clock_, memoryWriter_, merchants_}};
    UnavailableModelBackend noModel_;
    LanguageService language_{LanguageService::Services{settings_, mainQueue_, noModel_}};
    std::unique_ptr<RuleBasedAssistant> assistant_;
};

}  // namespace vorstel
