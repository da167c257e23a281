/*
 * Builds accountant packages from a small set of books and reads the finished zip back with libzip
 * to check its entry names, bytes and ledger. Receipts go into a temporary receipt store, books
 * into the fixture's store, and the clock is pinned, so file names and period windows come out the
 * same on each run. Packages are staged in one temporary folder and delivered to another, which
 * lets a test look for leftovers in both. Failures are provoked with a replaced staged-file
 * writer, a folder in the zip's place and a destination that does not exist.
 */
#include "ReportsFixture.h"

#include "capture/ReceiptStorageService.h"
#include "figures/PeriodFigures.h"
#include "reports/AccountantPackage.h"
#include "reports/RecordsCsv.h"
#include "support/TempFolder.h"

#include <unicode/locid.h>
#include <zip.h>

#include <map>

namespace vorstel::testing {
namespace {

// Every entry of a zip: name → bytes (folders with empty bytes).
std::map<std::string, std::string> readZip(const std::filesystem::path& path) {
    // An ordered map, so tests that list the keys get them sorted by bytes, whatever order the
    // archive holds them in.
    std::map<std::string, std::string> entries;
    int code = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks, so a damaged archive is refused
    // here rather than read in part.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive == nullptr) {
        // A non-fatal failure, because gtest's ASSERT macros work only in functions returning
        // void. The empty map then goes back to the caller.
        ADD_FAILURE() << "cannot open " << path << " (" << code << ")";
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        // ZIP_FL_ENC_RAW gives the name bytes as stored, without libzip guessing and converting
        // the encoding, so the tests compare what was really written.
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
        std::string bytes(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // Folders and empty files have nothing to read and keep the empty string.
        if (stat.size > 0) {
            EXPECT_EQ(zip_fread(file, bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        }
        zip_fclose(file);
        entries[stat.name] = bytes;
    }
    zip_close(archive);
    return entries;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // directory_iterator gives no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
}

class AccountantPackageTest : public ReportsFixture {
protected:
    // The clock stands at 14 March 2025, which is where the "2025-03" in the package names comes
    // from. The business name has a space, an ampersand and a full stop, so each package made here
    // also passes through name cleaning: "Smith & Co." becomes "Smith_Co".
    AccountantPackageTest() : receipts(receiptsFolder.path()) {
        clock->set(at(2025, 3, 14, 9, 30));
        Business business = store->currentBusiness();
        business.name = "Smith & Co.";
        StoreTestAccess{*store}.setCurrentBusiness(business);
    }

    // Makes an expense and, when bytes are given, stores them under the file name taken from the
    // attachment. Bytes therefore need an attachment, which is dereferenced without a check. An
    // attachment without bytes stands for a receipt whose file is gone. The transaction is only
    // returned; the caller puts it in the store.
    Transaction withReceipt(std::string title, double amount, Date date, std::optional<std::string> attachment,
                            std::string_view bytes = {}) {
        Transaction t(Uuid::random(), std::move(title), amount, TransactionType::expense, "Supplies", date);
        t.currencyCode = "AUD";
        t.documentAttachmentUrl = attachment;
        if (!bytes.empty()) {
            EXPECT_TRUE(receipts.restoreReceipt(receiptFileName(*attachment), bytes));
        }
        return t;
    }

    // Reads the store and receipts afresh on each call, so a test can change either between two
    // packages. Passing a writer replaces how staged files are written, which is how a full disk
    // is imitated.
    Result<std::filesystem::path, AccountantPackageError> make(AccountingTimeScope period,
                                                               StagedFileWriter writeStaged = {}) {
        return createAccountantPackage(AccountantPackageSource::of(*store, period),
                                       [this](std::string_view name) { return receipts.loadReceiptData(name); },
                                       destination.path(),
                                       {.stagingParent = staging.path(), .writeStaged = std::move(writeStaged)});
    }

    TempFolder receiptsFolder{"vorstel-receipts"};
    TempFolder destination{"vorstel-destination"};
    TempFolder staging{"vorstel-staging"};
    // Declared after receiptsFolder because members are constructed in declaration order and this
    // one is given that folder's path.
    ReceiptStorageService receipts;
};

TEST_F(AccountantPackageTest, ZipHoldsTheWindowsLedgerAndItsReceipts) {
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(5000, '\x11');
    // Each entry has its own case: a plain receipt, an attachment without an extension (named
    // .jpg), two lunches whose names differ only in letter case, a title with no usable characters
    // (named "Receipt"), an attachment that is a whole path, a receipt file that is absent, no
    // attachment, and a date before the March window.
    const std::vector<Transaction> books{
        withReceipt("Officeworks", 45.5, at(2025, 3, 4, 10), "A1.jpg", jpeg),
        withReceipt("Coffee", 12.5, at(2025, 3, 5), "B2", "no extension"),
        withReceipt("Lunch", 20, at(2025, 3, 6, 12), "C3.png", "first lunch"),
        withReceipt("lunch", 20, at(2025, 3, 6, 13), "D4.PNG", "second lunch"),
        withReceipt("!!!", 7, at(2025, 3, 7), "/old/device/path/../E5.pdf", "%PDF-1.4"),
        withReceipt("Missing", 9, at(2025, 3, 8), "F6.jpg"),
        withReceipt("No receipt", 3, at(2025, 3, 9), std::nullopt),
        withReceipt("February", 5, at(2025, 2, 28), "G7.jpg", "not in the window"),
    };
    StoreTestAccess{*store}.setTransactions(books);

    const auto made = make(AccountingTimeScope::month);
    ASSERT_TRUE(made.ok()) << made.error().detail;
    EXPECT_EQ(*made, destination.path() / "Vorstel_Smith_Co_2025-03_Accountant_Package.zip");

    const std::string root = "Vorstel_Smith_Co_2025-03_Accountant_Package/";
    const auto entries = readZip(*made);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) names.push_back(name);
    // Five receipts for eight transactions: Missing has no stored file, No receipt has no
    // attachment, and February is outside the window. The second lunch gets "-2" before its
    // extension, since the two names would collide where file names ignore case. "Lunch" sorts
    // before "lunch" by bytes.
    EXPECT_EQ(names, (std::vector<std::string>{
                         root,
                         root + "01_Itemized_Ledger_Month.csv",
                         root + "Receipts/",
                         root + "Receipts/2025-03-04_Officeworks_$45.50.jpg",
                         root + "Receipts/2025-03-05_Coffee_$12.50.jpg",
                         root + "Receipts/2025-03-06_Lunch_$20.00.png",
                         root + "Receipts/2025-03-06_lunch_$20.00-2.PNG",
                         root + "Receipts/2025-03-07_Receipt_$7.00.pdf",
                     }));
    EXPECT_EQ(entries.at(root + "Receipts/2025-03-04_Officeworks_$45.50.jpg"), jpeg);
    // The two lunches hold different bytes, so a receipt filed under the other's name would show
    // here.
    EXPECT_EQ(entries.at(root + "Receipts/2025-03-06_Lunch_$20.00.png"), "first lunch");
    EXPECT_EQ(entries.at(root + "Receipts/2025-03-06_lunch_$20.00-2.PNG"), "second lunch");
    const std::string ledger = entries.at(root + "01_Itemized_Ledger_Month.csv");
    EXPECT_EQ(ledger,
              transactionsCsv(PeriodFigures(*store).transactionsFor(AccountingTimeScope::month), "AUD", calendar));
    // The commas make this match a whole field. An expense whose receipt file is absent keeps its
    // ledger row.
    EXPECT_NE(ledger.find(",Missing,"), std::string::npos);
    EXPECT_EQ(ledger.find(",February,"), std::string::npos);
    // Only the zip is left: nothing beside it, nothing staged.
    EXPECT_EQ(namesIn(destination.path()), std::vector<std::string>{made->filename()});
    EXPECT_TRUE(namesIn(staging.path()).empty());
}

TEST_F(AccountantPackageTest, NamesAreSafeAndGregorian) {
    // Raw name and the part expected in the file name. A run of spaces and punctuation becomes one
    // underscore, and none is left at either end: "  a -- b  " gives "a_b". Accented letters stay,
    // a name with nothing usable becomes "Business", and 80 letters are cut to 60.
    const std::vector<std::pair<std::string, std::string>> businesses{
        {"Smith & Co.", "Smith_Co"},
        {"...", "Business"},
        {"", "Business"},
        {"Café Ñandú", "Café_Ñandú"},
        {"../../x", "x"},
        {"  a -- b  ", "a_b"},
        {std::string(80, 'a'), std::string(60, 'a')},
    };
    for (const auto& [name, safe] : businesses)
        EXPECT_EQ(accountantPackageName(name, at(2025, 3, 14), calendar),
                  "Vorstel_" + safe + "_2025-03_Accountant_Package")
            << name;

    // Under a Buddhist-era default calendar the names still carry the Gregorian month and day.
    UErrorCode status = U_ZERO_ERROR;
    // The default locale belongs to the whole process, so it is put back before the checks and
    // later tests do not inherit it. In the Buddhist era 2025 is 2568, so a name that followed the
    // default calendar would begin with 2568.
    const icu::Locale before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("th_TH@calendar=buddhist"), status);
    const std::string month = accountantPackageName("B", at(2025, 3, 14), calendar);
    const std::string receipt = packageReceiptName(withReceipt("Tea", 4, at(2025, 3, 14), "x.jpeg"), calendar);
    icu::Locale::setDefault(before, status);
    EXPECT_EQ(month, "Vorstel_B_2025-03_Accountant_Package");
    EXPECT_EQ(receipt, "2025-03-14_Tea_$4.00.jpeg");
}

TEST_F(AccountantPackageTest, YearWindowCarriesTheMonthItWasMadeIn) {
    // Moves on from the fixture's March date. The only entry is from January, so the "2025-04" in
    // the name can come only from the clock.
    clock->set(at(2025, 4, 2));
    StoreTestAccess{*store}.setTransactions({withReceipt("January", 10, at(2025, 1, 15), std::nullopt)});
    const auto made = make(AccountingTimeScope::year);
    ASSERT_TRUE(made.ok());
    const auto entries = readZip(*made);
    EXPECT_EQ(made->filename(), "Vorstel_Smith_Co_2025-04_Accountant_Package.zip");
    const auto ledger = entries.find("Vorstel_Smith_Co_2025-04_Accountant_Package/01_Itemized_Ledger_Year.csv");
    ASSERT_NE(ledger, entries.end());
    EXPECT_NE(ledger->second.find(",January,"), std::string::npos);
}

TEST_F(AccountantPackageTest, TheStatementSitsBesideTheLedgerWhenTheCallerMadeIt) {
    StoreTestAccess{*store}.setTransactions({withReceipt("Tea", 4, at(2025, 3, 2), "T.jpg", "tea")});
    // Calls createAccountantPackage directly, because make() builds its own source and leaves no
    // place to add a statement. The entry of 2 March lies 12 days before the clock's date, inside
    // the fortnight.
    AccountantPackageSource source = AccountantPackageSource::of(*store, AccountingTimeScope::fortnight);
    source.statementPdf = "%PDF-1.4 statement";
    const auto made =
        createAccountantPackage(source, [this](std::string_view name) { return receipts.loadReceiptData(name); },
                                destination.path(), {.stagingParent = staging.path()});
    ASSERT_TRUE(made.ok()) << made.error().detail;
    const std::string root = "Vorstel_Smith_Co_2025-03_Accountant_Package/";
    const auto entries = readZip(*made);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{root, root + "01_Itemized_Ledger_Fortnight.csv",
                                               root + "02_Profit_and_Loss_Fortnight.pdf", root + "Receipts/",
                                               root + "Receipts/2025-03-02_Tea_$4.00.jpg"}));
    EXPECT_EQ(entries.at(root + "02_Profit_and_Loss_Fortnight.pdf"), "%PDF-1.4 statement");
}

TEST_F(AccountantPackageTest, MakingItAgainReplacesTheZip) {
    StoreTestAccess{*store}.setTransactions({withReceipt("Tea", 4, at(2025, 3, 2), "T.jpg", "tea")});
    ASSERT_TRUE(make(AccountingTimeScope::month).ok());
    // Changes what the second package should hold. Had the first zip been kept or added to, the
    // receipt would still be in it.
    ASSERT_TRUE(receipts.deleteReceipt("T.jpg"));
    const auto again = make(AccountingTimeScope::month);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(readZip(*again).size(), 3u);  // the folder, the ledger and an empty Receipts folder
    EXPECT_EQ(namesIn(destination.path()), std::vector<std::string>{again->filename()});
}

TEST_F(AccountantPackageTest, FailuresLeaveNoPackageAndSayWhy) {
    StoreTestAccess{*store}.setTransactions({withReceipt("Tea", 4, at(2025, 3, 2), "T.jpg", "tea")});
    ASSERT_TRUE(make(AccountingTimeScope::month).ok());
    // Kept to show that a failed run leaves the earlier package's entries as they were.
    const auto earlier = readZip(destination.path() / "Vorstel_Smith_Co_2025-03_Accountant_Package.zip");

    // The disk fills while the receipts are copied.
    const auto failed = make(AccountingTimeScope::month,
                             [](const std::filesystem::path& path, std::string_view bytes) -> Result<void, FileError> {
                                 // Fails only for files directly in the Receipts folder; others
                                 // are really written, so the run breaks off with staged files to
                                 // clear away.
                                 if (path.parent_path().filename() == "Receipts")
                                     return makeFailure(FileError{FileError::Kind::other, ENOSPC, "disk full"});
                                 return writeStagedFile(path, bytes);
                             });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, AccountantPackageError::Kind::writing);
    EXPECT_EQ(failed.error().description(),
              "The package could not be put together. Check that the disk has free space and try again.");
    EXPECT_EQ(readZip(destination.path() / "Vorstel_Smith_Co_2025-03_Accountant_Package.zip"), earlier);
    EXPECT_EQ(namesIn(destination.path()).size(), 1u);
    EXPECT_TRUE(namesIn(staging.path()).empty());

    // A staged file is never written through a link someone left in its place.
    const auto elsewhere = receiptsFolder.path() / "T.jpg";
    std::filesystem::create_symlink(elsewhere, staging.path() / "planted.csv");
    EXPECT_FALSE(writeStagedFile(staging.path() / "planted.csv", "overwritten").ok());
    // Writing through the link would have replaced "tea" with "overwritten".
    EXPECT_EQ(receipts.loadReceiptData("T.jpg"), "tea");
    // The link has to go, or the later checks that staging is empty would find it.
    std::filesystem::remove(staging.path() / "planted.csv");

    // The zip cannot take its place (a folder holds its name): no temporary zip is left beside it.
    TempFolder blocked{"vorstel-blocked"};
    std::filesystem::create_directory(blocked.path() / "Vorstel_Smith_Co_2025-03_Accountant_Package.zip");
    const auto unwritable =
        createAccountantPackage(AccountantPackageSource::of(*store, AccountingTimeScope::month),
                                [this](std::string_view name) { return receipts.loadReceiptData(name); },
                                blocked.path(), {.stagingParent = staging.path()});
    ASSERT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.error().kind, AccountantPackageError::Kind::archive);
    // The blocking folder itself is still listed, so this single name means nothing was added
    // beside it.
    EXPECT_EQ(namesIn(blocked.path()), std::vector<std::string>{"Vorstel_Smith_Co_2025-03_Accountant_Package.zip"});
    EXPECT_TRUE(namesIn(staging.path()).empty());

    // A destination that is not a folder.
    const auto nowhere = createAccountantPackage(AccountantPackageSource::of(*store, AccountingTimeScope::month),
                                                 [](std::string_view) { return std::nullopt; },
                                                 destination.path() / "missing", {.stagingParent = staging.path()});
    ASSERT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.error().kind, AccountantPackageError::Kind::destination);
    EXPECT_TRUE(namesIn(staging.path()).empty());
}

}  // namespace
}  // namespace vorstel::testing
