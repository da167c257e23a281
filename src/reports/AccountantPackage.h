#pragma once
// The accountant package: one zip for one reporting window (day, week, fortnight, month, year)
// holding the itemized ledger of the window's transactions and a copy of every receipt attached
// to them under a readable name. Written into a folder the person chooses:
//
//   Vorstel_<business>_<yyyy-MM>_Accountant_Package.zip
//     Vorstel_<business>_<yyyy-MM>_Accountant_Package/
//       01_Itemized_Ledger_<Day|Week|Fortnight|Month|Year>.csv   the transactions CSV (RecordsCsv.h)
//       02_Profit_and_Loss_<Day|Week|Fortnight|Month|Year>.pdf   the window's statement, when made
//       Receipts/<yyyy-MM-dd>_<title>_$<amount>.<extension>
//
// <business> and <title> keep only runs of letters, digits and marks joined by "_" ("Smith & Co."
// → "Smith_Co", "Café Ñandú" → "Café_Ñandú"), "Business" or "Receipt" when nothing is left, cut to
// 60 characters. <yyyy-MM> is the month the package is made in, not the window's. <amount> is
// "%.2f"; <extension> is the stored attachment's, "jpg" when it has none. Receipts that would share
// a name get "-2", "-3", … before the extension; a receipt that cannot be read is left out.
// Every day is Gregorian in the person's zone. Archive names are UTF-8.
//
// The files are gathered in a private staging folder (made with mkdtemp, 0700; files 0600) that is
// removed afterwards whatever happens; the zip is then written beside its final name in the
// destination and moved over it, so an earlier package of the same name is replaced whole. Any
// failure gives no package and the reason, and leaves no part-made file behind.
//
// Thread-safety: `AccountantPackageSource::of` reads the store on the main thread; the package
// itself is made from the copied values on any thread (the receipt reader must allow that).

#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/Result.h"
#include "model/AccountingTimeScope.h"
#include "model/Transaction.h"
#include "platform/AtomicFile.h"
#include "store/AccountingStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

struct AccountantPackageSource {
    std::string businessName;
    AccountingTimeScope period = AccountingTimeScope::month;
    // The window's transactions, in the books' stored order.
    std::vector<Transaction> transactions;
    std::string currencyCode;  // the books'
    Calendar calendar = Calendar::utc();
    Date now;
    // The window's profit-and-loss statement as PDF bytes; the caller makes it (with the printing
    // library) before the package. No statement file without it.
    std::optional<std::string> statementPdf{};

    // The open books' business name, currency, calendar and now, and the transactions of `period`
    // (PeriodFigures::transactionsFor).
    static AccountantPackageSource of(const AccountingStore& books, AccountingTimeScope period);
};

// The bytes of a stored attachment name, or nothing when it cannot be read. In the application
// this is ReceiptStorageService::loadReceiptData, which only looks at the name's last component.
using ReceiptReader = std::function<std::optional<std::string>(std::string_view storedName)>;

struct AccountantPackageError {
    enum class Kind { destination, staging, writing, archive };
    Kind kind = Kind::writing;
    std::string detail;  // the path and the system's words, for the log

    // A sentence for the person.
    std::string description() const;
};

// Writes one new staged file.
using StagedFileWriter = std::function<Result<void, FileError>(const std::filesystem::path&, std::string_view bytes)>;

struct AccountantPackageOptions {
    // Where the private staging folder is made; the system's temporary folder when empty.
    std::filesystem::path stagingParent{};
    // Writes the staged files; `writeStagedFile` when empty (tests make writes fail here).
    StagedFileWriter writeStaged{};
};

// Creates `path` (never through a symbolic link, never over an existing file) with mode 0600 and
// writes the bytes. Staged files are thrown away afterwards, so they are not synced to disk.
Result<void, FileError> writeStagedFile(const std::filesystem::path& path, std::string_view bytes);

// Makes the package in `destination` (an existing folder) and returns the zip's path.
Result<std::filesystem::path, AccountantPackageError> createAccountantPackage(
    const AccountantPackageSource& source, const ReceiptReader& readReceipt, const std::filesystem::path& destination,
    const AccountantPackageOptions& options = {});

// The parts of the names, for screens that show them before the package is made.
std::string packageSafeName(std::string_view text, std::string_view fallback);
std::string accountantPackageName(std::string_view businessName, Date now, const Calendar& calendar);
std::string packageReceiptName(const Transaction& transaction, const Calendar& calendar);
std::string packageStatementName(AccountingTimeScope period);

}  // namespace vorstel
