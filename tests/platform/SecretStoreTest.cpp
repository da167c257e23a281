/*
 * Checks secret storage through one set of read, write and remove calls. The contract tests run
 * against a store in memory and again against one backed by files, so a rule tested there binds
 * both. The later tests cover what each store adds: a switchable failure for the first, and file
 * modes, names, contents and interrupted writes for the second. A read result has two layers, an
 * error or a value that may be absent, and mustRead unwraps both. A second store object opened on
 * the same folder shows what really reached the disk.
 */
#include "platform/SecretStore.h"

#include "kit/Log.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testing::TempFolder;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The mask drops the file type bits and keeps the permission bits with setuid, setgid and sticky.
// If stat fails, the zeroed struct makes this return 0, which matches neither 0600 nor 0700.
mode_t secretFileModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Hidden and temporary files are listed too, so an exact comparison also shows leftovers.
std::set<std::string> secretNamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Reads a value that must be there.
Bytes mustRead(SecretStore& store, std::string_view service, std::string_view account) {
    auto read = store.read(service, account);
    EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error().message);
    // An error and an absent value are different outcomes. Both return empty bytes, which equal a
    // stored empty secret, so the failure recorded here is what tells them apart.
    if (!read.ok() || !read->has_value()) {
        ADD_FAILURE() << "nothing stored for " << service << " / " << account;
        return {};
    }
    return **read;
}

// MARK: Behaviour every SecretStore shares

enum class Kind { inMemory, file };

class SecretStoreContract : public ::testing::TestWithParam<Kind> {
protected:
    // The file store gets a folder below the temporary one that the test itself does not create.
    std::unique_ptr<SecretStore> open() {
        if (GetParam() == Kind::inMemory) return std::make_unique<InMemorySecretStore>();
        return std::make_unique<FileSecretStore>(folder_.path() / "Secrets");
    }
    TempFolder folder_;
};

TEST_P(SecretStoreContract, AMissingAccountIsNothingNotAnError) {
    auto store = open();
    auto read = store->read("com.vorstel.local-security", "master.mk1");
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read->has_value());
    EXPECT_TRUE(store->remove("com.vorstel.local-security", "master.mk1").ok());
}

TEST_P(SecretStoreContract, WritesReplaceAndStayApartByServiceAndAccount) {
    auto store = open();
    // Zero bytes and bytes that are not valid UTF-8 show that a secret is handled as raw bytes,
    // neither cut at a zero nor treated as text.
    const Bytes key{0x00, 0x01, 0xFF, 0x00, 0x80};
    ASSERT_TRUE(store->write("svc", "master.mk1", key).ok());
    ASSERT_TRUE(store->write("svc", "recovery.wrap", bytesOf("{\"wrap\":1}")).ok());
    // The same account name under another service must not collide with the first.
    ASSERT_TRUE(store->write("other", "master.mk1", bytesOf("other")).ok());
    ASSERT_TRUE(store->write("svc", "empty", Bytes{}).ok());

    EXPECT_EQ(mustRead(*store, "svc", "master.mk1"), key);
    EXPECT_EQ(mustRead(*store, "svc", "recovery.wrap"), bytesOf("{\"wrap\":1}"));
    EXPECT_EQ(mustRead(*store, "other", "master.mk1"), bytesOf("other"));
    EXPECT_EQ(mustRead(*store, "svc", "empty"), Bytes{}) << "an empty secret is still a secret";

    ASSERT_TRUE(store->write("svc", "master.mk1", bytesOf("replaced")).ok());
    EXPECT_EQ(mustRead(*store, "svc", "master.mk1"), bytesOf("replaced"));

    // The file store keeps the accounts of a service in one file, so removing one means keeping
    // its neighbours there intact.
    ASSERT_TRUE(store->remove("svc", "master.mk1").ok());
    auto gone = store->read("svc", "master.mk1");
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone->has_value());
    EXPECT_EQ(mustRead(*store, "svc", "recovery.wrap"), bytesOf("{\"wrap\":1}"));
    EXPECT_EQ(mustRead(*store, "other", "master.mk1"), bytesOf("other"));
}

// A new Kind needs a branch in open() and a name of its own here, because names within a suite
// must be unique.
INSTANTIATE_TEST_SUITE_P(Stores, SecretStoreContract, ::testing::Values(Kind::inMemory, Kind::file),
                         [](const auto& info) { return info.param == Kind::inMemory ? "InMemory" : "File"; });

// MARK: In memory

TEST(InMemorySecretStore, AFailingStoreRefusesEverythingAndKeepsItsContents) {
    InMemorySecretStore store;
    ASSERT_TRUE(store.write("svc", "a", bytesOf("kept")).ok());
    store.setFailing();

    // All four calls run before the first assertion, so the check of the contents below covers
    // their combined effect.
    auto read = store.read("svc", "a");
    auto write = store.write("svc", "a", bytesOf("changed"));
    auto writeNew = store.write("svc", "b", bytesOf("new"));
    auto remove = store.remove("svc", "a");
    ASSERT_FALSE(read.ok());
    ASSERT_FALSE(write.ok());
    ASSERT_FALSE(writeNew.ok());
    ASSERT_FALSE(remove.ok());
    for (int status : {read.error().status, write.error().status, writeNew.error().status, remove.error().status}) {
        // setFailing() was called without an argument, so this is its default status.
        EXPECT_EQ(status, -25308);
    }
    using Values = std::map<InMemorySecretStore::Key, Bytes>;
    // One entry with the old bytes proves three things: "a" was not overwritten, "b" was not added
    // and nothing was removed. allValues still answers while the store is failing.
    EXPECT_EQ(store.allValues(), (Values{{{"svc", "a"}, bytesOf("kept")}}));

    store.setFailing(-25293);
    auto other = store.read("svc", "a");
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.error().status, -25293);

    // An empty optional turns the failure off again.
    store.setFailing(std::nullopt);
    EXPECT_EQ(mustRead(store, "svc", "a"), bytesOf("kept"));
}

// MARK: Files

class FileSecretStoreTest : public ::testing::Test {
protected:
    // Two levels deep, so the tests can also look for strays beside the folder and beside its
    // parent.
    fs::path secrets() const { return folder_.path() / "Vorstel" / "Secrets"; }
    TempFolder folder_;
};

TEST_F(FileSecretStoreTest, KeepsSecretsPrivateAndAcrossReopens) {
    // The temporary store is gone at the end of this statement, so the read below can only succeed
    // from disk.
    ASSERT_TRUE(FileSecretStore(secrets()).write("com.vorstel.local-security", "master.mk1", bytesOf("k1")).ok());

    FileSecretStore reopened(secrets());
    EXPECT_EQ(mustRead(reopened, "com.vorstel.local-security", "master.mk1"), bytesOf("k1"));
    EXPECT_EQ(secretFileModeOf(secrets()), 0700u);
    auto file = reopened.fileFor("com.vorstel.local-security");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->parent_path(), secrets());
    EXPECT_EQ(secretFileModeOf(*file), 0600u);
    // The file is an object from account to Base64 text. "k1" is the bytes 6B 31, which encode as
    // "azE=".
    EXPECT_EQ(nlohmann::json::parse(*readFile(*file)), (nlohmann::json{{"master.mk1", "azE="}}));
}

TEST_F(FileSecretStoreTest, TightensAFolderOthersCouldRead) {
    // The mode of a new folder depends on the umask, so chmod sets the starting point exactly.
    fs::create_directories(secrets());
    ::chmod(secrets().c_str(), 0755);
    ASSERT_TRUE(FileSecretStore(secrets()).write("svc", "a", bytesOf("x")).ok());
    EXPECT_EQ(secretFileModeOf(secrets()), 0700u);
}

TEST_F(FileSecretStoreTest, NoServiceNameReachesOutsideTheFolder) {
    // "a/b" and "a%2Fb" would meet in one file if a slash were escaped as %2F while the percent
    // sign was left alone. The explicit length 8 keeps the zero byte and what follows it; without
    // it the string would end at "nul".
    const std::vector<std::string> services = {
        "../escape",   "..",          ".",         "a/b",     "a%2Fb",
        "/etc/passwd", "..\\windows", "a/../../b", ".hidden", std::string("nul\0byte", 8),
        "sp ace",      "dé",
    };
    FileSecretStore store(secrets());
    for (const auto& service : services) {
        ASSERT_TRUE(store.write(service, "account", bytesOf("secret of " + service)).ok()) << service;
    }
    // Nothing beside the folder, and inside it one plain, visible file per service.
    EXPECT_EQ(secretNamesIn(folder_.path()), std::set<std::string>{"Vorstel"});
    EXPECT_EQ(secretNamesIn(folder_.path() / "Vorstel"), std::set<std::string>{"Secrets"});
    auto names = secretNamesIn(secrets());
    EXPECT_EQ(names.size(), services.size()) << "no two services share a file";
    for (const auto& name : names) {
        EXPECT_NE(name.front(), '.') << name;
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_TRUE(fs::is_regular_file(secrets() / name)) << name;
    }
    // Reading starts after the last write, and each secret names its service, so a file shared by
    // two services would show the wrong text.
    for (const auto& service : services) {
        EXPECT_EQ(mustRead(store, service, "account"), bytesOf("secret of " + service)) << service;
        EXPECT_EQ(store.fileFor(service)->parent_path(), secrets()) << service;
    }
}

TEST_F(FileSecretStoreTest, RefusesNamesItCannotHold) {
    FileSecretStore store(secrets());
    struct Case {
        const char* what;
        std::string service;
        std::string account;
    };
    // 0xE9 opens a multi-byte UTF-8 sequence that never continues, so the account cannot become a
    // JSON key.
    const Case cases[] = {
        {"empty service", "", "a"},
        {"service too long for a file name", std::string(300, 's'), "a"},
        {"account not UTF-8", "svc", "caf\xe9"},
    };
    for (const auto& c : cases) {
        auto written = store.write(c.service, c.account, bytesOf("x"));
        ASSERT_FALSE(written.ok()) << c.what;
        EXPECT_EQ(written.error().status, kSecretStoreBadParameter) << c.what;
    }
    // The refusals come before anything is created on disk.
    EXPECT_FALSE(fs::exists(secrets()));
}

TEST_F(FileSecretStoreTest, AFailedOrCrashedWriteKeepsTheOldSecret) {
    auto writer = std::make_shared<AtomicFileWriter>();
    FileSecretStore store(secrets(), writer);
    ASSERT_TRUE(store.write("svc", "master.mk1", bytesOf("old-key")).ok());

    std::vector<std::string> logLines;
    log::setSink([&](log::Level, const std::string& line) { logLines.push_back(line); });
    for (StepFault fault : {StepFault::crash, StepFault::fail}) {
        // The fault strikes at the rename, when the new content has been prepared but the old file
        // is still in place.
        writer->setFaultHook([fault](AtomicWriteStep step, const fs::path&) {
            return step == AtomicWriteStep::rename ? fault : StepFault::none;
        });
        auto written = store.write("svc", "master.mk1", bytesOf("new-secret-key"));
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().status, kSecretStoreIoError);
        EXPECT_EQ(written.error().message.find("new-secret-key"), std::string::npos);
        // The same secret in Base64, the form in which it is stored, must not leak into the
        // message either.
        EXPECT_EQ(written.error().message.find("bmV3LXNlY3JldC1rZXk="), std::string::npos);
        EXPECT_FALSE(store.remove("svc", "master.mk1").ok());

        EXPECT_EQ(mustRead(store, "svc", "master.mk1"), bytesOf("old-key"));
        // This store does not use the faulty writer and reads the folder afresh, as after a
        // restart.
        EXPECT_EQ(mustRead(*std::make_unique<FileSecretStore>(secrets()), "svc", "master.mk1"), bytesOf("old-key"));
    }
    log::setSink({});
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    writer->setFaultHook(nullptr);
    ASSERT_TRUE(store.write("svc", "master.mk1", bytesOf("new-key")).ok());
    EXPECT_EQ(mustRead(store, "svc", "master.mk1"), bytesOf("new-key"));
    EXPECT_EQ(secretNamesIn(secrets()).size(), 1u) << "the crash's temporary file is swept up";
}

TEST_F(FileSecretStoreTest, AnUnreadableFileIsReportedAndNeverReplaced) {
    FileSecretStore store(secrets());
    ASSERT_TRUE(store.write("svc", "a", bytesOf("x")).ok());
    const fs::path file = *store.fileFor("svc");
    // In order: no JSON at all, JSON that is not an object, a value that is not text, and text
    // that is not Base64.
    const std::string cases[] = {"not json", "[\"a\"]", R"({"a": 5})", R"({"a": "***"})"};
    for (const auto& content : cases) {
        ASSERT_TRUE(writeFileAtomically(file, content).ok());
        auto read = store.read("svc", "a");
        ASSERT_FALSE(read.ok()) << content;
        EXPECT_EQ(read.error().status, kSecretStoreDecodeError) << content;
        // Writing another account has to keep the ones already in the file. As those cannot be
        // decoded, the write is refused.
        EXPECT_FALSE(store.write("svc", "b", bytesOf("y")).ok()) << content;
        EXPECT_EQ(*readFile(file), content);
    }
}

}  // namespace
}  // namespace vorstel
