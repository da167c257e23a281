#pragma once
// Damages a books file as a failing disk would: the first page of one table overwritten with
// garbage. The file's write-ahead log is folded into it first, so the garbage is what the next
// opening reads. The file must not be open elsewhere.

#include "ledger/SqliteConnection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace vorstel::testing {

inline void overwriteFirstPageOf(const std::filesystem::path& file, const std::string& table) {
    std::int64_t page = 0;
    std::int64_t pageSize = 0;
    {
        auto db = SqliteConnection::openFile(file);
        ASSERT_TRUE(db);
        db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        auto query = db->prepare("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?");
        query.bindText(1, table);
        ASSERT_TRUE(query.step()) << "no table " << table;
        page = query.columnInt(0);
        auto size = db->prepare("PRAGMA page_size");
        ASSERT_TRUE(size.step());
        pageSize = size.columnInt(0);
    }
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((page - 1) * pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\x5A');
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace vorstel::testing
