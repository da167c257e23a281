// The stored chain read back from a books file large enough to be read in several ranges at once,
// after odd edits to its rows: each case pins exactly what the check reports (which problems, for
// which entries, in which order), both when the check reads everything from the file and when it
// checks against the journal the caller has just read.

#include "ledger/AccountingDatabase.h"
#include "ledger/AppendOnlyGuards.h"
#include "ledger/LocalKeyStore.h"

#include "LedgerFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using LedgerIntegrity::Check;
using LedgerIntegrity::Problem;
using testing::balancedEntry;
using testing::posting;

constexpr int kStoredEntries = 5000;

LedgerKey storedChainKey() {
    LedgerKey key;
    key.fill(0x5A);
    return key;
}

std::shared_ptr<AccountingDatabase> openBooks(const fs::path& file) {
    auto books = AccountingDatabase::openFile(file, testing::fakeClock());
    books->setLedgerKey([] { return std::optional<LedgerKey>(storedChainKey()); });
    return books;
}

// A few entries out of the ordinary among many plain ones: memos with the separators and
// non-ASCII text, an entry with more lines than fit the short sort, and a reversal.
std::vector<JournalEntry> journalEntries() {
    std::vector<JournalEntry> entries;
    entries.reserve(kStoredEntries);
    for (int i = 0; i < kStoredEntries; ++i) {
        const double amount = 10 + i % 97;
        if (i == 10) {
            entries.push_back(balancedEntry(amount, testing::sampleDate(),
                                            "Caf\xC3\xA9 \xE2\x98\x95 a\x1E"
                                            "b\x1F"
                                            "c"));
        } else if (i == 20) {
            std::vector<JournalPosting> lines;
            for (int k = 0; k < 20; ++k) lines.push_back(posting(BalanceDirection::debit, 1 + k, "6010", "Rent"));
            lines.push_back(posting(BalanceDirection::credit, 210));
            entries.push_back(testing::makeEntry(std::move(lines), testing::sampleDate(), "Many lines"));
        } else if (i == 30) {
            const JournalEntry& reversed = entries[5];
            std::vector<JournalPosting> lines;
            for (const auto& line : reversed.postings)
                lines.push_back(JournalPosting(
                    Uuid::random(), line.accountId(), line.accountName(),
                    line.direction == BalanceDirection::debit ? BalanceDirection::credit : BalanceDirection::debit,
                    line.amount, "AUD"));
            entries.push_back(JournalEntry(Uuid::random(), std::nullopt, std::nullopt, testing::sampleDate(),
                                           "Reversal", std::move(lines), reversed.id, true));
        } else {
            entries.push_back(balancedEntry(amount, testing::sampleDate(), "Entry " + std::to_string(i)));
        }
    }
    return entries;
}

// One linked books file, made once and copied for each case.
struct Master {
    testing::TempFolder folder{"vorstel-chain-reading"};
    fs::path file = folder.path() / "master.sqlite";
    std::vector<Uuid> ids;  // in storing order

    Master() {
        auto books = openBooks(file);
        const auto entries = journalEntries();
        if (!books->saveJournalEntries(entries).ok()) throw std::runtime_error("the journal could not be stored");
        for (const auto& entry : entries) ids.push_back(entry.id);
    }
};

const Master& master() {
    static const Master made;
    return made;
}

// The cases are made when the program starts, in every process that runs it, the ones the kill
// tests start and kill included, so they name entries by their storing position and the master is
// made only by the cases that run: a master made at start in a killed process was never removed.
std::string idText(int at) { return "'{" + std::to_string(at) + "}'"; }

// The case's text with each position written as the id of the master's entry stored there.
std::string withIds(const std::string& sql) {
    static const std::regex position(R"(\{(\d+)\})");
    std::string text;
    auto from = sql.cbegin();
    for (std::sregex_iterator at(sql.begin(), sql.end(), position), end; at != end; ++at) {
        text.append(from, sql.cbegin() + at->position());
        text += master().ids[std::stoul((*at)[1].str())].text();
        from = sql.cbegin() + at->position() + at->length();
    }
    text.append(from, sql.cend());
    return text;
}

// A problem named by the storing position of its entry (-1 for the nil id), or by an id of its own.
struct ExpectedProblem {
    Problem::Kind kind;
    int at = -1;
    std::optional<Uuid> id{};

    Problem problem() const {
        if (id) return {kind, *id};
        return {kind, at < 0 ? Uuid() : master().ids[static_cast<std::size_t>(at)]};
    }
};

ExpectedProblem problem(Problem::Kind kind, int at) { return {kind, at}; }

struct ReadingCase {
    const char* name;
    std::string sql;  // run with every trigger dropped, positions as idText writes them
    std::vector<ExpectedProblem> expected;
};

using Kind = Problem::Kind;

std::vector<ReadingCase> readingCases() {
    return {
        {"Untouched", "", {}},
        {"LowerCaseLinkId",
         "UPDATE journal_chain SET entryId = lower(entryId) WHERE seq = 2601",
         {problem(Kind::missing, 2600), problem(Kind::unlinked, 2600)}},
        {"MissingLink",
         "DELETE FROM journal_chain WHERE seq = 1201",
         {problem(Kind::brokenLink, 1201), problem(Kind::chainCut, -1), problem(Kind::unlinked, 1200)}},
        {"LinkForAMissingEntry",
         "DELETE FROM journal_lines WHERE entryId = " + idText(3700) +
             "; DELETE FROM journal_entries WHERE id = " + idText(3700),
         {problem(Kind::missing, 3700)}},
        {"LinkRowsOutOfStoringOrder",
         "UPDATE journal_chain SET rowid = 100000 WHERE seq = 1800; UPDATE journal_chain SET rowid = 100001 WHERE "
         "seq = 40",
         {}},
        {"SeqsSwapped",
         "UPDATE journal_chain SET seq = -1 WHERE seq = 3001; UPDATE journal_chain SET seq = 3001 WHERE seq = 3002; "
         "UPDATE journal_chain SET seq = 3002 WHERE seq = -1",
         {problem(Kind::brokenLink, 3001), problem(Kind::brokenLink, 3000), problem(Kind::brokenLink, 3002),
          problem(Kind::outOfOrder, 3001)}},
        {"SeqAsText",
         "UPDATE journal_chain SET seq = 'x' WHERE seq = 2222",
         {problem(Kind::brokenLink, 2222), problem(Kind::brokenLink, 2221), problem(Kind::chainCut, -1),
          problem(Kind::outOfOrder, 2221)}},
        {"ShortHash",
         "UPDATE journal_chain SET hash = x'00' WHERE seq = 4500",
         {problem(Kind::modified, 4499), problem(Kind::brokenLink, 4500)}},
        {"EmptyHashes",
         "UPDATE journal_chain SET prevHash = x'', hash = x'' WHERE seq = 77",
         {problem(Kind::brokenLink, 76), problem(Kind::modified, 76), problem(Kind::brokenLink, 77)}},
        {"LinkIdNotAnId",
         "UPDATE journal_chain SET entryId = 'not an id' WHERE seq = 15",
         {problem(Kind::missing, -1), problem(Kind::unlinked, 14)}},
        {"SeparatorsPutBackIntoAMemo",
         "UPDATE journal_entries SET memo = replace(memo, ' ', char(30)) WHERE id = " + idText(10),
         {}},
        {"MemoEdited",
         "UPDATE journal_entries SET memo = 'Caf' WHERE id = " + idText(10),
         {problem(Kind::modified, 10)}},
        {"OneOfManyLinesEdited",
         "UPDATE journal_lines SET amountCents = 1000 WHERE rowid = (SELECT min(rowid) FROM journal_lines WHERE "
         "entryId = " +
             idText(20) + ")",
         {problem(Kind::modified, 20)}},
        {"ReversalUnmarked",
         "UPDATE journal_entries SET isReversal = 0 WHERE id = " + idText(30),
         {problem(Kind::modified, 30)}},
        {"EntriesSwapped",
         "UPDATE journal_entries SET rowid = 900000 WHERE id = " + idText(2500) +
             "; UPDATE journal_entries SET rowid = 900001 WHERE id = " + idText(2499),
         {problem(Kind::outOfOrder, 2500), problem(Kind::outOfOrder, 2499)}},
        {"UnlinkedEntryAfterTheHead",
         "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, totalDebitsCents, "
         "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal) VALUES "
         "('0A5B4C00-0000-4000-8000-000000000001', NULL, NULL, '2026-03-01 09:30:00.250', 'Late', 500, 500, 1, "
         "'2026-03-01 09:30:00.250', NULL, 0)",
         {ExpectedProblem{Kind::unlinked, -1, *Uuid::parse("0A5B4C00-0000-4000-8000-000000000001")}}},
        {"KeylessEntryAfterTheHead",
         "INSERT INTO journal_entries (id, transactionId, invoiceId, date, memo, totalDebitsCents, "
         "totalCreditsCents, isBalanced, createdAt, reversesEntryId, isReversal) VALUES "
         "('0A5B4C00-0000-4000-8000-000000000002', NULL, NULL, '2026-03-01 09:30:00.250', 'Late', 500, 500, 1, "
         "'2026-03-01 09:30:00.250', NULL, 0); "
         "INSERT INTO journal_keyless_appends VALUES ('0A5B4C00-0000-4000-8000-000000000002')",
         {}},
    };
}

// The check as "outcome: kind@position ..." (the position in storing order, "nil" for no entry, the
// id itself for one not in the master), for a readable difference.
std::string shown(const Check& check) {
    std::string text = check.outcome == Check::Outcome::clean      ? "clean"
                       : check.outcome == Check::Outcome::problems ? "problems"
                                                                   : "not checked";
    for (const auto& found : check.problems) {
        text += std::string(" ") + std::string(LedgerIntegrity::kindName(found.kind)) + "@";
        const auto& ids = master().ids;
        const auto at = std::find(ids.begin(), ids.end(), found.entryId);
        text += found.entryId == Uuid() ? "nil"
                : at == ids.end()       ? found.entryId.text()
                                        : std::to_string(at - ids.begin());
    }
    return text;
}

class StoredChainReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(StoredChainReading, ReportsExactlyTheProblemsOfTheRows) {
    testing::LogCapture quiet;
    testing::TempFolder folder{"vorstel-chain-reading-case"};
    const fs::path file = folder.path() / "books.sqlite";
    fs::copy_file(master().file, file);
    if (!GetParam().sql.empty()) {
        auto db = SqliteConnection::openFile(file);
        std::vector<std::string> triggers;
        auto query = db->prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
        while (query.step()) triggers.push_back(query.columnText(0));
        for (const auto& name : triggers) db->execute("DROP TRIGGER " + name);
        db->execute(withIds(GetParam().sql));
        // Put back as they were: only what the rows say is looked at here.
        AppendOnlyGuards::restore(*db, AppendOnlyGuards::missing(*db));
    }

    auto books = openBooks(file);
    std::vector<Problem> problems;
    for (const ExpectedProblem& expected : GetParam().expected) problems.push_back(expected.problem());
    const std::string expected = shown(Check::found(problems));
    EXPECT_EQ(shown(books->verifyChain()), expected);
    auto journal = books->fetchJournal("AUD");
    ASSERT_TRUE(journal.ok());
    EXPECT_EQ(shown(books->verifyChain(*journal)), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredChainReading, ::testing::ValuesIn(readingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorstel
