#include "AppFixture.h"

#include "llm/LlamaLibrary.h"
#include "llm/MachineFacts.h"
#include "platform/Task.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fstream>
#include <optional>
#include <string>

namespace vorstel::testing {
namespace {

using DesktopSessionLanguage = AppFixture;
using Reply = std::optional<std::string>;

// Asks the Qwen tier through the window's own event loop; nothing when no reply came in time.
std::optional<Reply> askQwen(LanguageService& language, int waitMilliseconds) {
    std::optional<Reply> outcome;
    spawn(language.respond(ActiveModelTier::qwen, "system", "How much cash do I have?"),
          [&outcome](Reply text) { outcome = std::move(text); });
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (!outcome && waited.elapsed() < waitMilliseconds);
    return outcome;
}

// A session over the person's folders under `root`, at a fixed time and place.
DesktopSession::Options optionsOver(const std::filesystem::path& root) {
    DesktopSession::Options options;
    options.paths = AppPaths{root / "data",   root / "VorstelModels", root / "Receipts",
                             root / "config", root / "data/Secrets",  root / "Backups"};
    options.clock = std::make_shared<FakeClock>(Date::fromReferenceSeconds(787'273'200));
    options.timeZoneId = "Australia/Sydney";
    options.localeId = "en_AU";
    return options;
}

// A session over fresh folders on a machine that can run the Qwen model.
class DesktopSessionModel : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LlamaLibrary::linked()) GTEST_SKIP() << "built without the model runtime";
        if (MachineFacts::ofThisProcess().physicalMemory() < QwenLocalLLM::kLeastPhysicalMemory) {
            GTEST_SKIP() << "this machine has too little memory for a model";
        }
        ASSERT_TRUE(folder.isValid());
        root = folder.path().toStdString();
        options = optionsOver(root);
    }

    QTemporaryDir folder;
    std::filesystem::path root;
    DesktopSession::Options options;
};

// Books in memory find no model file: the window's language service is in the basic tier and a
// prompt to Qwen comes back empty through the window's own event loop.
TEST_F(DesktopSessionLanguage, TheWindowsLanguageServiceRunsInTheBasicTier) {
    LanguageService& language = session->language();
    EXPECT_EQ(language.activeModelTier(), ActiveModelTier::deterministic);
    EXPECT_EQ(language.capabilityLevel(), AICapabilityLevel::light);
    EXPECT_TRUE(language.modelTierOrder().empty());
    EXPECT_FALSE(session->qwen().isAvailable());

    EXPECT_EQ(askQwen(language, 5'000), std::optional<Reply>(Reply())) << "an empty reply";

    // The preference lives in the window's settings.
    language.setPreferredModelTier(ActiveModelTier::qwen);
    EXPECT_EQ(session->settings().textValue(LanguageService::kPreferredTierKey), "Qwen3.5 9B");
    EXPECT_EQ(language.activeModelTier(), ActiveModelTier::deterministic);
}

// The session's question router answers over the session's own books and audits a proposal there,
// without recording the entry until it is confirmed.
TEST_F(DesktopSessionLanguage, TheSessionsQuestionRouterAnswersOverItsBooks) {
    AccountingStore& store = session->store();
    const auto empty = session->questionRouter().processUserQuery("who owes me money", store, std::nullopt);
    EXPECT_EQ(empty.text, "No invoices are recorded yet.");
    EXPECT_EQ(empty.actionTarget, "invoices");

    const auto entry = session->questionRouter().processUserQuery("spent 40 on fuel", store, std::nullopt);
    ASSERT_TRUE(entry.proposal) << entry.text;
    EXPECT_TRUE(entry.text.starts_with("✦ **Proposed Expense** (Awaiting Confirmation):")) << entry.text;
    EXPECT_TRUE(store.transactions().empty());
    EXPECT_EQ(store.database().fetchProposalAudit(entry.proposal->id).value()->status, "proposed");
    EXPECT_TRUE(session->questionRouter()
                    .processUserQuery("what model are you", store, std::nullopt)
                    .text.ends_with("ever leave this device."));
}

// The window's Qwen model looks in the person's models folder. A file placed there under the 4B
// name is found on any machine that can run a model (one that would run the 9B uses the 4B file
// when only that is there), the service moves to the Qwen tier, and a prompt goes through the real
// runtime and back on the window's event loop. This file is no model, so the reply is nothing and
// the runtime says why.
TEST_F(DesktopSessionModel, AModelFilePlacedInTheModelsFolderIsFoundAndUsed) {
    std::filesystem::create_directories(root / "VorstelModels");
    std::ofstream(root / "VorstelModels/Qwen3.5-4B-Q4_K_M.gguf") << "not really a model";

    LogCapture log;
    DesktopSession session(options);
    LanguageService& language = session.language();
    EXPECT_EQ(language.activeModelTier(), ActiveModelTier::qwen);
    EXPECT_EQ(language.modelTierOrder(), std::vector<ActiveModelTier>{ActiveModelTier::qwen});
    EXPECT_EQ(session.qwen().descriptor(), GemmaModelDescriptor::qwen35_4B);

    EXPECT_EQ(askQwen(language, 20'000), std::optional<Reply>(Reply())) << "an empty reply within the wait";
    EXPECT_TRUE(log.contains("[QwenLocalLLM] model load failed"));
    session.qwen().shutdown();  // what the window does on its way out
    EXPECT_TRUE(session.qwen().hasShutDown());
}

// The window's two model files: in memory there is no folder, so nothing is found or downloaded.
TEST_F(DesktopSessionLanguage, ModelFilesInMemoryAreNeverDownloaded) {
    EXPECT_EQ(session->gemmaModelFile().descriptor(), GemmaModelDescriptor::gemma4E2B);
    EXPECT_EQ(session->qwenModelFile().descriptor(),
              GemmaModelDescriptor::qwenForThisMachine(MachineFacts::ofThisProcess()));
    for (GemmaModelDownloadManager* file : {&session->gemmaModelFile(), &session->qwenModelFile()}) {
        EXPECT_EQ(file->state(), GemmaModelState::notDownloaded());
        file->start();
        EXPECT_EQ(file->state(), GemmaModelState::failed(std::string(GemmaModelDownloadManager::kNoFolderMessage)));
    }
}

// The Qwen file's manager finds the file the session's Qwen model uses; deleting it through the
// manager makes the language service leave the Qwen tier at once.
TEST_F(DesktopSessionModel, DeletingTheQwenFileLeavesTheQwenTier) {
    const GemmaModelDescriptor qwenFile = GemmaModelDescriptor::qwenForThisMachine(MachineFacts::ofThisProcess());
    std::filesystem::create_directories(root / "VorstelModels");
    std::ofstream(root / "VorstelModels" / qwenFile.fileName) << "not really a model";
    std::ofstream(root / "VorstelModels" / (qwenFile.fileName + ".part")) << "left by an earlier run";

    DesktopSession session(options);
    EXPECT_TRUE(session.qwenModelFile().isReady());
    EXPECT_FALSE(std::filesystem::exists(root / "VorstelModels" / (qwenFile.fileName + ".part")));
    EXPECT_EQ(session.gemmaModelFile().state(), GemmaModelState::notDownloaded());
    ASSERT_EQ(session.language().activeModelTier(), ActiveModelTier::qwen);

    session.qwenModelFile().deleteModel();
    EXPECT_FALSE(std::filesystem::exists(root / "VorstelModels" / qwenFile.fileName));
    EXPECT_EQ(session.language().activeModelTier(), ActiveModelTier::deterministic);
    session.qwen().shutdown();
}

}  // namespace
}  // namespace vorstel::testing
