/*
 * Exercises file replacement through a temporary file and a rename on a real folder, looking at
 * contents, permission bits and leftover names. AtomicFileWriter asks a hook before its steps, and
 * the tests use that hook to make a chosen step fail or to imitate a crash there. Up to the rename
 * a fault must leave the old content; after it the new content counts as written. Each test works
 * in its own TempFolder, but the umask and the log sink belong to the whole process, so tests that
 * change them put them back.
 */
#include "platform/AtomicFile.h"

#include "kit/Log.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

// Restores the process umask when a test has changed it.
class UmaskScope {
public:
    // umask returns the mask it replaces, so one call both sets the new mask and saves the old
    // one.
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    // Runs on an early return from a failed ASSERT as well, so later tests don't inherit the mask.
    ~UmaskScope() { ::umask(previous_); }

private:
    mode_t previous_;
};

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    // ASSERT macros need a function returning void, so this one reports and carries on; the zeroed
    // struct then yields mode 0.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type bits and keeps the permissions together with the setuid, setgid and
    // sticky bits.
    return info.st_mode & 07777;
}

// A set makes the comparison independent of directory order. Hidden names are listed too, so a
// temporary file starting with a dot cannot go unnoticed.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string contentOf(const fs::path& path) {
    auto content = readFile(path);
    // The failure is recorded here, because the empty string returned below would otherwise pass
    // for the content of an empty file.
    EXPECT_TRUE(content.ok()) << (content.ok() ? "" : content.error().message);
    return content.ok() ? *content : std::string();
}

TEST(AtomicFile, WritesExactlyTheRequestedModeWhateverTheUmask) {
    TempFolder folder;
    // Under 077 a mode given only at creation would lose its group and other bits: 0640 and 0644
    // would both come out as 0600. The writer therefore has to set the mode explicitly.
    UmaskScope mask(077);
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644)}) {
        fs::path target = folder.path() / fmt::format("mode-{:o}", mode);
        ASSERT_TRUE(writeFileAtomically(target, "x", mode).ok());
        EXPECT_EQ(modeOf(target), mode) << std::oct << mode;
    }
    fs::path byDefault = folder.path() / "default";
    ASSERT_TRUE(writeFileAtomically(byDefault, "x").ok());
    // Without a mode argument the file is readable and writable by its owner alone.
    EXPECT_EQ(modeOf(byDefault), 0600u);
}

TEST(AtomicFile, ReplacesContentWithAnyBytes) {
    TempFolder folder;
    fs::path target = folder.path() / "blob";
    // The length is given because the bytes contain zeros, and a plain C string would end at the
    // first one.
    const std::string binary("\0\x01\xff\n\r\0end", 9);
    // The contents get shorter each time, from text to nine bytes to nothing, so remains of an
    // earlier, longer version would be seen.
    for (const std::string& bytes : {std::string("first, longer content"), binary, std::string()}) {
        ASSERT_TRUE(writeFileAtomically(target, bytes).ok());
        EXPECT_EQ(contentOf(target), bytes);
    }
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"blob"}) << "no temporary file is left behind";
}

TEST(AtomicFile, ReadErrorsSayWhatAndWhere) {
    TempFolder folder;
    auto missing = readFile(folder.path() / "absent.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().isNotFound());
    // The path has to appear in the message, since the error code alone does not tell which file
    // is meant.
    EXPECT_NE(missing.error().message.find("absent.json"), std::string::npos) << missing.error().message;

    auto aFolder = readFile(folder.path());
    ASSERT_FALSE(aFolder.ok());
    EXPECT_FALSE(aFolder.error().isNotFound());
    // Opening a folder for reading can succeed on Linux and only the read then fails, so this
    // covers an error other than a missing file.
    EXPECT_EQ(aFolder.error().code, EISDIR);

    auto intoMissingFolder = writeFileAtomically(folder.path() / "no-such-folder" / "file", "x");
    ASSERT_FALSE(intoMissingFolder.ok());
    EXPECT_TRUE(intoMissingFolder.error().isNotFound());
    EXPECT_NE(intoMissingFolder.error().message.find("no-such-folder"), std::string::npos);
}

// A failure is a step that reports an error, after which the writer tidies up. A crash stands for
// the process dying at that point, so nothing is cleaned away.
struct FaultCase {
    const char* name;
    AtomicWriteStep step;
    StepFault fault;
    bool leavesTemp;  // a crash after the temporary file exists leaves it behind
};

class AtomicFileFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AtomicFileFaults, OldContentSurvivesAFaultBeforeTheRename) {
    const FaultCase& c = GetParam();
    TempFolder folder;
    fs::path target = folder.path() / "settings.json";
    ASSERT_TRUE(writeFileAtomically(target, "old").ok());

    AtomicFileWriter writer(
        [&](AtomicWriteStep step, const fs::path&) { return step == c.step ? c.fault : StepFault::none; });
    auto written = writer.write(target, "new");
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(written.error().message.empty());
    EXPECT_EQ(contentOf(target), "old");

    auto names = namesIn(folder.path());
    // Two names are the target and its abandoned temporary file.
    EXPECT_EQ(names.size(), c.leavesTemp ? 2u : 1u);
    if (c.leavesTemp && c.step == AtomicWriteStep::rename) {
        // The crash came after the sync: the new bytes are complete, just never took the name.
        for (const auto& name : names) {
            if (name != "settings.json") {
                EXPECT_EQ(contentOf(folder.path() / name), "new");
            }
        }
    }

    // The next good write wins and sweeps up what the crash left.
    writer.setFaultHook(nullptr);
    ASSERT_TRUE(writer.write(target, "newer").ok());
    EXPECT_EQ(contentOf(target), "newer");
    // The name set must shrink back to the target alone, or each crash would add a file to the
    // folder for good.
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"settings.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFaults,
    ::testing::Values(FaultCase{"FailCreate", AtomicWriteStep::createTemp, StepFault::fail, false},
                      FaultCase{"FailWrite", AtomicWriteStep::writeTemp, StepFault::fail, false},
                      FaultCase{"FailSync", AtomicWriteStep::syncTemp, StepFault::fail, false},
                      FaultCase{"FailRename", AtomicWriteStep::rename, StepFault::fail, false},
                      FaultCase{"CrashBeforeCreate", AtomicWriteStep::createTemp, StepFault::crash, false},
                      FaultCase{"CrashBeforeWrite", AtomicWriteStep::writeTemp, StepFault::crash, true},
                      FaultCase{"CrashBeforeSync", AtomicWriteStep::syncTemp, StepFault::crash, true},
                      FaultCase{"CrashBeforeRename", AtomicWriteStep::rename, StepFault::crash, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, FolderSyncFailureAfterTheRenameStillCountsAsWritten) {
    TempFolder folder;
    fs::path target = folder.path() / "file";
    ASSERT_TRUE(writeFileAtomically(target, "old").ok());
    std::vector<std::string> lines;
    // The sink writes into the local vector, so it must be removed before that vector goes out of
    // scope.
    log::setSink([&](log::Level, const std::string& line) { lines.push_back(line); });

    AtomicFileWriter writer([](AtomicWriteStep step, const fs::path&) {
        return step == AtomicWriteStep::syncFolder ? StepFault::fail : StepFault::none;
    });
    auto written = writer.write(target, "new");
    // Done before the assertions, because a failed ASSERT would return and leave a sink pointing
    // at a dead vector.
    log::setSink({});

    // The rename cannot be taken back, so reporting an error would wrongly suggest the old file is
    // still in place. The failed sync is only logged, in exactly one line.
    EXPECT_TRUE(written.ok()) << "readers already see the new file";
    EXPECT_EQ(contentOf(target), "new");
    ASSERT_EQ(lines.size(), 1u);
    // A search backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[0].rfind("[AtomicFile] ", 0), 0u) << lines[0];
}

TEST(AtomicFile, FaultHookCanFailTheNthWrite) {
    TempFolder folder;
    fs::path target = folder.path() / "counter";
    int writes = 0;
    AtomicFileWriter writer([&](AtomicWriteStep step, const fs::path&) {
        // Counting a single step makes the counter equal the number of writes, as the hook is
        // asked at several steps of each one.
        if (step != AtomicWriteStep::writeTemp) return StepFault::none;
        return ++writes == 3 ? StepFault::fail : StepFault::none;
    });
    std::vector<bool> outcomes;
    for (int i = 1; i <= 4; ++i) outcomes.push_back(writer.write(target, std::to_string(i)).ok());
    // The third write fails without spoiling the writer: the fourth succeeds with the same object
    // and its content is what remains.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(contentOf(target), "4");
}

TEST(AtomicFile, EnsureDirectoryCreatesParentsAndSetsTheLeafMode) {
    TempFolder folder;
    UmaskScope mask(077);
    fs::path leaf = folder.path() / "a" / "b" / "Secrets";
    ASSERT_TRUE(ensureDirectory(leaf, 0750).ok());
    EXPECT_TRUE(fs::is_directory(leaf));
    // 0750 with the bits of 077 removed is 0700, so the leaf's mode must be set after it is
    // created.
    EXPECT_EQ(modeOf(leaf), 0750u) << "the umask would have made it 0700";

    // Already there, with a trailing separator: fine, and its mode is left alone.
    ASSERT_TRUE(ensureDirectory(folder.path() / "a" / "b" / "Secrets/", 0700).ok());
    EXPECT_EQ(modeOf(leaf), 0750u);
    ASSERT_TRUE(ensureDirectory(leaf).ok());
}

TEST(AtomicFile, EnsureDirectoryRefusesAFileInTheWay) {
    TempFolder folder;
    ASSERT_TRUE(writeFileAtomically(folder.path() / "plain", "x").ok());
    // The file may be the last part of the path or stand in the middle of it; both must give
    // ENOTDIR and leave the file's content untouched.
    for (const fs::path& path : {folder.path() / "plain", folder.path() / "plain" / "below"}) {
        auto made = ensureDirectory(path);
        ASSERT_FALSE(made.ok()) << path;
        EXPECT_EQ(made.error().code, ENOTDIR) << made.error().message;
    }
    EXPECT_EQ(contentOf(folder.path() / "plain"), "x");
}

}  // namespace
}  // namespace vorstel
