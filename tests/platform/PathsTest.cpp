/*
 * Checks how AppPaths::fromEnvironment turns HOME and the XDG variables into the application's
 * folders. The variables come from a map behind a lookup function, so the process's real
 * environment plays no part. A table covers environments in which each folder finds a place, and
 * the tests after it cover those in which one doesn't, and that working out the paths leaves the
 * disk alone.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

using Variables = std::map<std::string, std::string, std::less<>>;

// Wraps a map as the lookup function that AppPaths expects. The map is copied into the function,
// since callers pass temporaries that are gone before a stored function might be used. A missing
// name gives nullopt while an empty value is passed on as it is, so telling the two apart is left
// to AppPaths. The map's transparent comparison lets find take the string_view directly.
AppPaths::Environment environmentOf(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        if (auto found = variables.find(name); found != variables.end()) return found->second;
        return std::nullopt;
    };
}

// One environment and the folders it should lead to. Backups has no field of its own because the
// test derives it from the receipts folder.
struct PathsCase {
    const char* name;
    Variables variables;
    const char* applicationSupport;
    const char* models;
    const char* receipts;
    const char* config;
    const char* secrets;
};

class AppPathsTable : public ::testing::TestWithParam<PathsCase> {};

TEST_P(AppPathsTable, PlacesEveryFolder) {
    const PathsCase& c = GetParam();
    auto paths = AppPaths::fromEnvironment(environmentOf(c.variables));
    // This has to stop the test on failure, as the lines below dereference the result.
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->applicationSupport, fs::path(c.applicationSupport));
    EXPECT_EQ(paths->models, fs::path(c.models));
    EXPECT_EQ(paths->receipts, fs::path(c.receipts));
    EXPECT_EQ(paths->config, fs::path(c.config));
    EXPECT_EQ(paths->secrets, fs::path(c.secrets));
    // The backup archive sits beside the receipts, in the documents folder.
    EXPECT_EQ(paths->backups, fs::path(c.receipts).parent_path() / "Backups");
}

// XDG_DATA_HOME stands in for HOME/.local/share, so with /data the support, models and secrets
// folders all move together, while config and documents each follow their own variable. HOME is
// needed only for those left without a usable value: with all three given as absolute paths it can
// be absent. The function at the end makes the case name part of the test name, so names must be
// unique and, as GoogleTest requires, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Environments, AppPathsTable,
                         ::testing::Values(PathsCase{"HomeOnly",
                                                     {{"HOME", "/home/asha"}},
                                                     "/home/asha/.local/share/Vorstel",
                                                     "/home/asha/.local/share/VorstelModels",
                                                     "/home/asha/Documents/Receipts",
                                                     "/home/asha/.config/vorstel",
                                                     "/home/asha/.local/share/Vorstel/Secrets"},
                                           PathsCase{"XdgVariablesWin",
                                                     {{"HOME", "/home/asha"},
                                                      {"XDG_DATA_HOME", "/data"},
                                                      {"XDG_CONFIG_HOME", "/cfg"},
                                                      {"XDG_DOCUMENTS_DIR", "/home/asha/Dokumente"}},
                                                     "/data/Vorstel",
                                                     "/data/VorstelModels",
                                                     "/home/asha/Dokumente/Receipts",
                                                     "/cfg/vorstel",
                                                     "/data/Vorstel/Secrets"},
                                           PathsCase{"XdgWithoutHome",
                                                     {{"XDG_DATA_HOME", "/data"},
                                                      {"XDG_CONFIG_HOME", "/cfg"},
                                                      {"XDG_DOCUMENTS_DIR", "/docs"}},
                                                     "/data/Vorstel",
                                                     "/data/VorstelModels",
                                                     "/docs/Receipts",
                                                     "/cfg/vorstel",
                                                     "/data/Vorstel/Secrets"},
                                           // Empty and relative values are not usable places: fall back to HOME.
                                           PathsCase{"EmptyOrRelativeXdgIgnored",
                                                     {{"HOME", "/home/asha"},
                                                      {"XDG_DATA_HOME", ""},
                                                      {"XDG_CONFIG_HOME", "relative/cfg"},
                                                      {"XDG_DOCUMENTS_DIR", "./docs"}},
                                                     "/home/asha/.local/share/Vorstel",
                                                     "/home/asha/.local/share/VorstelModels",
                                                     "/home/asha/Documents/Receipts",
                                                     "/home/asha/.config/vorstel",
                                                     "/home/asha/.local/share/Vorstel/Secrets"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The result is all or nothing: if one folder can't be placed, the caller gets no paths at all and
// not a partly filled set.
TEST(AppPaths, NothingWhenAFolderHasNowhereToGo) {
    EXPECT_FALSE(AppPaths::fromEnvironment(environmentOf({})).has_value());
    // A relative HOME is as useless as none, because the folders would then depend on the
    // directory the program was started in.
    EXPECT_FALSE(AppPaths::fromEnvironment(environmentOf({{"HOME", "relative"}})).has_value());
    // Data and config are placed, documents are not.
    EXPECT_FALSE(
        AppPaths::fromEnvironment(environmentOf({{"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}})).has_value());
}

TEST(AppPaths, WorkingThemOutCreatesNothing) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vorstel-paths-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fs::path home(pattern);
    auto paths = AppPaths::fromEnvironment(environmentOf({{"HOME", home.string()}}));
    ASSERT_TRUE(paths.has_value());
    // An empty home shows that not even a parent folder such as .local was made, so creating
    // folders is left to whoever uses the paths.
    EXPECT_TRUE(fs::is_empty(home));
    fs::remove_all(home);
}

}  // namespace
}  // namespace vorstel
