#pragma once
// Books for the report engine's tests: a store over StoreFixture's fakes dated in Sydney (en_AU),
// with makers for days, ranges, journal entries and postings.

#include "reports/ReportEngine.h"
#include "store/StoreFixture.h"
#include "support/ReportEngineTestAccess.h"
#include "support/StoreTestAccess.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorstel {
inline void PrintTo(const AccountName& account, std::ostream* out) { *out << account.id << " " << account.name; }
}  // namespace vorstel

namespace vorstel::testing {

class ReportsFixture : public StoreFixture {
protected:
    ReportsFixture() : calendar(Calendar::make("Australia/Sydney").value()) {
        auto s = services();
        s.calendar = calendar;
        store = std::make_unique<AccountingStore>(s, false);
    }

    // A moment in Sydney.
    Date at(int year, int month, int day, int hour = 0, int minute = 0) const {
        return calendar.date({year, month, day, hour, minute, 0}).value();
    }
    ReportRange range(int y1, int m1, int d1, int y2, int m2, int d2) const {
        return ReportRange::make(at(y1, m1, d1), at(y2, m2, d2), calendar);
    }
    ReportEngine engine() const { return ReportEngine(*store, "en_AU"); }
    // One that works every statement out posting by posting.
    ReportEngine walkingEngine() const { return ReportEngineTestAccess::walking(*store, "en_AU"); }

    static JournalPosting debit(std::string account, double amount, std::string name = {}) {
        return JournalPosting(Uuid::random(), std::move(account), std::move(name), BalanceDirection::debit, amount,
                              "AUD");
    }
    static JournalPosting credit(std::string account, double amount, std::string name = {}) {
        return JournalPosting(Uuid::random(), std::move(account), std::move(name), BalanceDirection::credit, amount,
                              "AUD");
    }
    static JournalEntry entry(Date date, std::vector<JournalPosting> postings, std::string memo = "memo",
                              std::optional<Uuid> reverses = std::nullopt) {
        return JournalEntry(Uuid::random(), std::nullopt, std::nullopt, date, std::move(memo), std::move(postings),
                            reverses, reverses.has_value());
    }
    // The reversal of `original`, posted on `date`.
    static JournalEntry reversal(const JournalEntry& original, Date date) {
        std::vector<JournalPosting> flipped;
        for (const auto& p : original.postings)
            flipped.push_back(JournalPosting(
                Uuid::random(), std::string(p.accountId()), std::string(p.accountName()),
                p.direction == BalanceDirection::debit ? BalanceDirection::credit : BalanceDirection::debit, p.amount,
                std::string(p.currencyCode())));
        return entry(date, std::move(flipped), "Reversal", original.id);
    }
    // Lays out the journal, newest first as the store keeps it (the given order is kept).
    void setJournal(std::vector<JournalEntry> entries) {
        StoreTestAccess{*store}.setJournalEntries(std::move(entries));
    }

    // The figure of a row's cell, failing the test when the row is missing.
    static double value(const ReportData& report, std::string_view id, std::size_t cell = 0) {
        const ReportRow* row = report.row(id);
        if (row == nullptr || row->cells.size() <= cell) {
            ADD_FAILURE() << "no cell " << cell << " in row " << id << " of " << report.title;
            return -999999;
        }
        return row->cells[cell].value;
    }

    Calendar calendar;
    std::unique_ptr<AccountingStore> store;
};

}  // namespace vorstel::testing
