// The headless program: opens the books in the user's data folder and reports what they hold.
// It stands in for the desktop window until that exists. It never writes to the books.

#include "kit/Log.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace vorstel;

constexpr const char* kDatabaseFileName = "vorstel_ledger.sqlite";

// Prints every table of the books file with its row count, opening the file read-only.
int reportBooks(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        std::printf("The books file could not be opened: %s\n", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt* tables = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &tables,
                            nullptr);
    if (rc != SQLITE_OK) {
        std::printf("The books file is not readable: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::printf("Books: %s\n", file.c_str());
    while (sqlite3_step(tables) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
        // Table names come from the file itself, so they are quoted as identifiers, never spliced raw.
        std::string quoted = "\"";
        for (char c : name) quoted += (c == '"') ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        sqlite3_stmt* count = nullptr;
        std::string sql = "SELECT COUNT(*) FROM " + quoted;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) == SQLITE_OK && sqlite3_step(count) == SQLITE_ROW)
            std::printf("  %-28s %lld rows\n", name.c_str(), static_cast<long long>(sqlite3_column_int64(count, 0)));
        sqlite3_finalize(count);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return 0;
}

}  // namespace

int main() {
    auto paths = AppPaths::fromProcessEnvironment();
    if (!paths) {
        std::printf("No data folder can be placed: neither XDG_DATA_HOME nor HOME is set.\n");
        return 1;
    }
    SystemClock clock;
    auto settings = FileSettings::openStandard(*paths, clock);
    std::printf("Vorstel\n");
    std::printf("Data folder: %s\n", paths->applicationSupport.c_str());
    std::printf("Settings:    %s\n", settings->file().c_str());
    if (auto country = settings->textValue("vorstel_selected_country"))
        std::printf("Country:     %s\n", country->c_str());

    auto books = paths->applicationSupport / kDatabaseFileName;
    std::error_code error;
    if (!std::filesystem::exists(books, error)) {
        std::printf("No books yet: %s does not exist.\n", books.c_str());
        return 0;
    }
    return reportBooks(books);
}
