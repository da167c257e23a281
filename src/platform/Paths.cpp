/*
 * Places each application folder by asking a lookup function for environment variables, so the
 * rules do not depend on where the values come from. An XDG variable is tried first and a folder
 * under HOME second; one base folder that neither can place makes the whole answer nothing. The
 * process's own lookup turns to the account database for HOME alone.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absoluteVariable(const AppPaths::Environment& environment, std::string_view name) {
    auto value = environment(name);
    if (!value || value->empty()) return std::nullopt;
    fs::path path(*value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// $name when usable, else $HOME/fallback, else nothing.
std::optional<fs::path> baseFolder(const AppPaths::Environment& environment, std::string_view name,
                                   const fs::path& fallbackUnderHome) {
    // With XDG_DATA_HOME set to the relative "data" and HOME to /home/a, the data folder becomes
    // /home/a/.local/share.
    if (auto path = absoluteVariable(environment, name)) return path;
    if (auto home = absoluteVariable(environment, "HOME")) return *home / fallbackUnderHome;
    return std::nullopt;
}

}  // namespace

std::optional<AppPaths> AppPaths::fromEnvironment(const Environment& environment) {
    auto data = baseFolder(environment, "XDG_DATA_HOME", fs::path(".local") / "share");
    auto documents = baseFolder(environment, "XDG_DOCUMENTS_DIR", "Documents");
    auto config = baseFolder(environment, "XDG_CONFIG_HOME", ".config");
    if (!data || !documents || !config) return std::nullopt;

    AppPaths paths;
    paths.applicationSupport = *data / "Vorstel";
    paths.models = *data / "VorstelModels";
    paths.receipts = *documents / "Receipts";
    paths.backups = *documents / "Backups";
    paths.config = *config / "vorstel";
    // Built from applicationSupport, so it has to come after that field is set.
    paths.secrets = paths.applicationSupport / "Secrets";
    return paths;
}

std::optional<AppPaths> AppPaths::fromProcessEnvironment() {
    return fromEnvironment([](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise.
        std::string variable(name);
        if (const char* value = std::getenv(variable.c_str())) return std::string(value);
        if (name != "HOME") return std::nullopt;
        // No HOME (a service started without one): the account database knows the home folder.
        long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf answers -1 when it has no limit to suggest; 16384 bytes are used then.
        std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        // getpwuid_r also returns 0 when the account has no entry, leaving found null, so both are
        // checked.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            // pw_dir points into buffer, so the text is copied out before buffer goes.
            return std::string(found->pw_dir);
        }
        return std::nullopt;
    });
}

}  // namespace vorstel
