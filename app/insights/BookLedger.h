#pragma once
// BookLedger: the ledger the report screens export: every active transaction of the open books,
// whatever its date, as CSV (transactionsCsv: a header line, every typed text guarded, ISO days, a
// currency column, the deductible flag), in the books' currency and calendar. The reports screen,
// the tax summary, the country & tax screen's tax records and the compact settings' spreadsheet all
// write this one text.
//
// With large books the text takes long to build, so a save goes in two steps: BookLedgerSource::of
// takes what the text needs from the books in one short step on the main thread (the store's view
// of the active transactions, which later changes leave alone, the currency and the calendar), and
// saveBookLedger builds the text and writes it on bookLedgerWork(), the one worker these files are
// written on.
//
// Thread-safety: bookLedgerCsv and BookLedgerSource::of as the store's accessors, on the main
// thread only; a source once taken, and saveBookLedger, on any thread.

#ifndef Q_MOC_RUN
#include "platform/AtomicFile.h"
#include "platform/SerialQueue.h"
#include "store/AccountingStore.h"
#endif

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vorstel {

std::string bookLedgerCsv(const AccountingStore& store);

struct BookLedgerSource {
    NewestFirstView<Transaction> transactions;
    std::string currencyCode;
    Calendar calendar;

    static BookLedgerSource of(const AccountingStore& store);
    std::string csv() const;
};

// Builds the ledger's text and writes it to `file` atomically (a temporary file beside it, synced,
// then renamed over it) with `mode`: a failed save leaves whatever was there whole. Why it failed,
// or nothing when the file is saved.
std::optional<FileError> saveBookLedger(const BookLedgerSource& source, const std::filesystem::path& file, mode_t mode);

// The worker the ledger files are written on, for the program's life (tests hold it).
SerialQueue& bookLedgerWork();

}  // namespace vorstel
