/*
 * Checks which model file is chosen for a machine, where it lies on disk and when the model that
 * uses it counts as available. The facts of the machine come from machine(), which replaces the
 * real memory size and environment, and files are put in place with place(). QwenLocalLLM is then
 * asked for its descriptor before and after files appear, so the tests cover both the choice by
 * memory and the fallback to what is installed. No model is loaded or run here.
 */
#include "llm/GemmaModelDescriptor.h"
#include "llm/GemmaModelDownloadManager.h"
#include "llm/QwenLocalLLM.h"

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr std::uint64_t kGiB = 1'073'741'824;

MachineFacts machine(std::uint64_t memory, std::map<std::string, std::string> environment = {}) {
    MachineFacts facts;
    facts.physicalMemory = [memory] { return memory; };
    // The lambda keeps its own copy of the map, so the facts outlive the call that made them. A
    // name not in the map gives nullopt, which differs from a name set to an empty string; the
    // table of choices below has a row for that.
    facts.environment = [environment](std::string_view name) -> std::optional<std::string> {
        auto found = environment.find(std::string(name));
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
    return facts;
}

void place(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is on disk when
    // place returns. Its five bytes match no descriptor's size, yet isInstalled accepts it, so
    // that check does not compare sizes.
    std::ofstream(file) << "model";
}

TEST(GemmaModelDescriptor, TheThreeFiles) {
    struct Case {
        // A reference member: each row points at one of the descriptors kept as static members,
        // which outlive the table.
        const GemmaModelDescriptor& descriptor;
        const char* displayName;
        const char* fileName;
        const char* url;
        std::int64_t bytes;
    };
    const Case cases[] = {
        {GemmaModelDescriptor::gemma4E2B, "Gemma 4 E2B (LiteRT)", "gemma-4-E2B-it.litertlm",
         "/litert-community/gemma-4-E2B-it-litert-lm/resolve/b3ca0d2f076785a8f4b2219ddbd2bdb99954eae1/"
         "gemma-4-E2B-it.litertlm",
         2'588'147'712},
        {GemmaModelDescriptor::qwen35_9B, "Qwen3.5 9B", "Qwen3.5-9B-Q4_K_M.gguf",
         "/unsloth/Qwen3.5-9B-GGUF/resolve/3885219b6810b007914f3a7950a8d1b469d598a5/Qwen3.5-9B-Q4_K_M.gguf",
         5'680'522'464},
        {GemmaModelDescriptor::qwen35_4B, "Qwen3.5 4B", "Qwen3.5-4B-Q4_K_M.gguf",
         "/unsloth/Qwen3.5-4B-GGUF/resolve/e87f176479d0855a907a41277aca2f8ee7a09523/Qwen3.5-4B-Q4_K_M.gguf",
         2'740'937'888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(c.descriptor.displayName, c.displayName);
        EXPECT_EQ(c.descriptor.fileName, c.fileName);
        EXPECT_EQ(c.descriptor.url, c.url);
        EXPECT_EQ(c.descriptor.expectedBytes, c.bytes);
        // The host is put before url when the file is fetched, and fileName names the file on
        // disk; this line catches a row where one was changed without the other.
        EXPECT_TRUE(c.descriptor.url.ends_with("/" + c.descriptor.fileName)) << "the address ends in the file's name";
    }
}

TEST(GemmaModelDescriptor, TheQwenFileForThisMachine) {
    struct Case {
        const char* name;
        std::uint64_t memory;
        std::map<std::string, std::string> environment;
        const GemmaModelDescriptor& expected;
    };
    // The limit is inclusive: 16 * 1,073,741,824 = 17,179,869,184 bytes gives the 9B, and one byte
    // less gives the 4B. Only the exact text "4b" overrides the memory, and it can only lower the
    // choice: "9b" on 8 GiB still gives the 4B.
    const Case cases[] = {
        {"16 GiB exactly chooses the 9B", 17'179'869'184, {}, GemmaModelDescriptor::qwen35_9B},
        {"a byte less chooses the 4B", 17'179'869'183, {}, GemmaModelDescriptor::qwen35_4B},
        {"8 GiB chooses the 4B", 8 * kGiB, {}, GemmaModelDescriptor::qwen35_4B},
        {"\"4b\" forces the 4B", 64 * kGiB, {{"VORSTEL_QWEN_MODEL", "4b"}}, GemmaModelDescriptor::qwen35_4B},
        {"\"4B\" does not", 16 * kGiB, {{"VORSTEL_QWEN_MODEL", "4B"}}, GemmaModelDescriptor::qwen35_9B},
        {"nor does an empty value", 16 * kGiB, {{"VORSTEL_QWEN_MODEL", ""}}, GemmaModelDescriptor::qwen35_9B},
        {"\"9b\" changes nothing", 8 * kGiB, {{"VORSTEL_QWEN_MODEL", "9b"}}, GemmaModelDescriptor::qwen35_4B},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GemmaModelDescriptor::qwenForThisMachine(machine(c.memory, c.environment)), c.expected) << c.name;
    }
}

TEST(GemmaModelDownloadManager, AnInstalledFileIsTheDescriptorsFileInTheModelsFolder) {
    TempFolder temp;
    const fs::path models = temp.path() / "VorstelModels";
    const fs::path file = GemmaModelDownloadManager::installedModelURL(models, GemmaModelDescriptor::qwen35_4B);
    EXPECT_EQ(file, models / "Qwen3.5-4B-Q4_K_M.gguf");
    EXPECT_FALSE(GemmaModelDownloadManager::isInstalled(models, GemmaModelDescriptor::qwen35_4B)) << "no folder yet";

    // create_directories puts a folder at the very path where the model file belongs, so a check
    // for mere existence would answer yes here.
    fs::create_directories(models / "gemma-4-E2B-it.litertlm");
    EXPECT_FALSE(GemmaModelDownloadManager::isModelInstalled(models)) << "a folder of that name is no file";

    // Only the 4B is placed, so the last line shows that one Qwen file does not stand in for the
    // other when a given descriptor is asked about.
    place(file);
    EXPECT_TRUE(GemmaModelDownloadManager::isInstalled(models, GemmaModelDescriptor::qwen35_4B));
    EXPECT_FALSE(GemmaModelDownloadManager::isInstalled(models, GemmaModelDescriptor::qwen35_9B));
}

class QwenModelChoice : public ::testing::Test {
protected:
    // temp must be declared before models, whose initializer calls temp.path(). Each test gets a
    // new fixture, so files placed by one test are not seen by another.
    TempFolder temp;
    fs::path models = temp.path() / "VorstelModels";
    ManualMainQueue queue;
    FakeClock clock;
};

TEST_F(QwenModelChoice, AMachineForThe9BWithOnlyThe4BInstalledUsesThe4B) {
    const MachineFacts large = machine(32 * kGiB);
    EXPECT_EQ(QwenLocalLLM(QwenLocalLLM::Services{queue, clock, models, large, nullptr}).descriptor(),
              GemmaModelDescriptor::qwen35_9B)
        << "nothing installed: the file this machine would download";

    place(models / "Qwen3.5-4B-Q4_K_M.gguf");
    // The machine prefers the 9B, but descriptor() answers with the file that is there.
    // qwenForThisMachine looks at memory and environment alone, so it keeps naming the 9B.
    QwenLocalLLM onlyThe4B(QwenLocalLLM::Services{queue, clock, models, large, nullptr});
    EXPECT_EQ(onlyThe4B.descriptor(), GemmaModelDescriptor::qwen35_4B);
    EXPECT_FALSE(GemmaModelDownloadManager::isInstalled(models, GemmaModelDescriptor::qwenForThisMachine(large)))
        << "the download still wants the 9B";

    place(models / "Qwen3.5-9B-Q4_K_M.gguf");
    // This is the same object as above, made before the 9B was placed: the folder is looked at on
    // each call, not once in the constructor.
    EXPECT_EQ(onlyThe4B.descriptor(), GemmaModelDescriptor::qwen35_9B) << "read anew: the 9B arrived";
    // Both files are installed by now and the memory is enough for the 9B, so the environment
    // value alone decides for the 4B.
    const MachineFacts forced = machine(32 * kGiB, {{"VORSTEL_QWEN_MODEL", "4b"}});
    EXPECT_EQ(QwenLocalLLM(QwenLocalLLM::Services{queue, clock, models, forced, nullptr}).descriptor(),
              GemmaModelDescriptor::qwen35_4B);
}

TEST_F(QwenModelChoice, AvailableOnlyWithEnoughMemoryTheRuntimeAndTheFile) {
    // In a build without the runtime linked() is null and even the last row must be unavailable,
    // so the table holds for both kinds of build.
    const bool runtimeBuiltIn = LlamaLibrary::linked() != nullptr;
    struct Case {
        const char* name;
        std::uint64_t memory;
        bool filePlaced;
        bool supported;
        bool available;
    };
    // The limit is 8 * 1,073,741,824 = 8,589,934,592 bytes, inclusive. isSupported depends on
    // memory only, as the second row shows: supported without a file, but not available.
    const Case cases[] = {
        {"a byte under 8 GiB with the file in place", 8'589'934'591, true, false, false},
        {"8 GiB without the file", 8'589'934'592, false, true, false},
        {"8 GiB with the file", 8'589'934'592, true, true, runtimeBuiltIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row leaves its file behind, and the second needs the folder to be without one.
        fs::remove_all(models);
        if (c.filePlaced) place(models / "Qwen3.5-4B-Q4_K_M.gguf");
        QwenLocalLLM model(QwenLocalLLM::Services{queue, clock, models, machine(c.memory), LlamaLibrary::linked()});
        EXPECT_EQ(model.isSupported(), c.supported);
        EXPECT_EQ(model.isAvailable(), c.available);
    }

    place(models / "Qwen3.5-4B-Q4_K_M.gguf");
    // The 4B is in place and 16 GiB is above the limit, so in a build with the runtime the absent
    // folder is the one reason left for the refusal. The model after it has the folder but is
    // given a null runtime.
    QwenLocalLLM inMemory(
        QwenLocalLLM::Services{queue, clock, std::nullopt, machine(16 * kGiB), LlamaLibrary::linked()});
    EXPECT_FALSE(inMemory.isAvailable()) << "without a models folder nothing is found";
    QwenLocalLLM withoutRuntime(QwenLocalLLM::Services{queue, clock, models, machine(16 * kGiB), nullptr});
    EXPECT_FALSE(withoutRuntime.isAvailable()) << "a build without the runtime";
}

}  // namespace
}  // namespace vorstel
