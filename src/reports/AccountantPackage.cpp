/*
 * Builds the package in two stages: plain files in a staging folder, then one zip made from them.
 * createAccountantPackage drives both and keeps a list of relative names, adding a name once its
 * file is written; writeZip reads that list to find the staged files and to name the entries. The
 * StagingFolder object has to outlive writeZip, because libzip reads the files as it closes the
 * archive. Errors found here are logged where they arise and then handed up unchanged.
 */
#include "reports/AccountantPackage.h"

#include "figures/PeriodFigures.h"
#include "kit/EnumRaw.h"
#include "kit/Log.h"
#include "kit/NumberText.h"
#include "kit/Text.h"
#include "reports/CsvWriter.h"
#include "reports/RecordsCsv.h"
#include "store/StoreServices.h"

#include <fmt/format.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <set>

namespace vorstel {

namespace {

constexpr std::size_t kMaxNamePartCharacters = 60;

using Error = AccountantPackageError;

// Logs and builds the failure in one step. Callers that pass on an error made here use makeFailure
// instead, so one failure is logged once.
Failure<Error> fail(Error::Kind kind, std::string detail) {
    log::error("[AccountantPackage]", "{}", detail);
    return makeFailure(Error{kind, std::move(detail)});
}

// The staging folder, removed with everything in it when this goes out of scope.
class StagingFolder {
public:
    static Result<StagingFolder, Error> make(const std::filesystem::path& parent) {
        // mkdtemp replaces the X's in place, so it needs a writable string; afterwards pattern
        // holds the real path.
        std::string pattern = (parent / "vorstel-package-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)  // mode 0700
            return fail(Error::Kind::staging,
                        fmt::format("cannot make a staging folder in {}: {}", parent.string(), std::strerror(errno)));
        return StagingFolder(std::filesystem::path(pattern));
    }
    // Empties the other path explicitly, as a moved-from path has no promised value. The
    // destructor skips an empty path; otherwise the object moved from in make could delete the
    // folder while it is still needed.
    StagingFolder(StagingFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    StagingFolder& operator=(StagingFolder&&) = delete;
    ~StagingFolder() {
        if (path_.empty()) return;
        // The error_code form keeps a failed removal from throwing filesystem_error out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(path_, error);  // removes links, never what they point at
        if (error) log::error("[AccountantPackage]", "cannot remove {}: {}", path_.string(), error.message());
    }
    const std::filesystem::path& path() const { return path_; }

private:
    explicit StagingFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

Result<void, Error> makeFolder(const std::filesystem::path& path) {
    // A folder that already exists is a failure as well (EEXIST).
    if (::mkdir(path.c_str(), 0700) != 0)
        return fail(Error::Kind::writing, fmt::format("cannot make {}: {}", path.string(), std::strerror(errno)));
    return {};
}

// "Receipt.jpg" → "Receipt", "jpg"; a name of its own ("-2") goes before the extension.
std::string withSuffix(const std::string& name, int number) {
    // The name must contain a dot: without one, rfind gives npos and the second substr throws.
    // packageReceiptName ends its names with an extension, and the last dot is that extension's,
    // so "Lunch_$12.50.jpg" becomes "Lunch_$12.50-2.jpg".
    const auto dot = name.rfind('.');
    return name.substr(0, dot) + "-" + std::to_string(number) + name.substr(dot);
}

// True for formats that are already compressed, where deflating again costs time and gains little.
// The test ignores case, so "A.JPG" counts; a PDF or CSV keeps libzip's default compression.
bool storedUncompressed(std::string_view name) {
    const std::string lower = text::lowercased(std::filesystem::path(std::string(name)).extension().string());
    return lower == ".jpg" || lower == ".jpeg" || lower == ".png" || lower == ".heic" || lower == ".zip";
}

// Writes the zip of the staged package folder to `target`: libzip builds it in a temporary file
// beside the target and renames it over the target when it is complete.
Result<void, Error> writeZip(const std::filesystem::path& staged, const std::string& root,
                             const std::vector<std::string>& files, const std::filesystem::path& target) {
    int code = 0;
    // ZIP_TRUNCATE ignores the contents of an earlier zip, but the file on disk stays as it is
    // until zip_close succeeds.
    zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        // With no archive to ask, the code is turned into words through a zip_error_t. The text
        // belongs to that object, so it is copied into detail before zip_error_fini.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string detail = fmt::format("cannot start {}: {}", target.string(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return fail(Error::Kind::archive, std::move(detail));
    }
    // Ends the attempt without touching the target. The message is read first because zip_discard
    // frees the archive that owns it; the archive must not be used after this.
    auto abandon = [&](const std::string& what) {
        std::string detail = fmt::format("{} for {}: {}", what, target.string(), zip_strerror(archive));
        zip_discard(archive);
        return fail(Error::Kind::archive, std::move(detail));
    };
    // Folder entries are added explicitly, so Receipts appears in the zip even when no receipt was
    // copied.
    for (const std::string& folder : {root + "/", root + "/Receipts/"})
        if (zip_dir_add(archive, folder.c_str(), ZIP_FL_ENC_UTF_8) < 0) return abandon("cannot add " + folder);
    for (const auto& name : files) {
        const std::filesystem::path path = staged / name;
        // Start 0 and length -1 take the whole file. The contents are read during zip_close, not
        // here.
        zip_source_t* file = zip_source_file(archive, path.c_str(), 0, -1);
        if (file == nullptr) return abandon("cannot read " + path.string());
        const std::string entry = root + "/" + name;
        const zip_int64_t index = zip_file_add(archive, entry.c_str(), file, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // zip_file_add takes ownership of the source only when it succeeds. After a failure it
            // is still ours to free; after a success freeing it would be a double free.
            zip_source_free(file);
            return abandon("cannot add " + entry);
        }
        if (storedUncompressed(name) &&
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) < 0)
            return abandon("cannot store " + entry);
    }
    // The zip is really written here, so a full disk shows up at this point. A failed zip_close
    // leaves the archive open, which is why abandon may still read its error and discard it.
    if (zip_close(archive) < 0) return abandon("cannot write");
    return {};
}

}  // namespace

// Leaves out detail, which holds paths and system messages. The last return is reached only by a
// value outside the enum.
std::string AccountantPackageError::description() const {
    switch (kind) {
        case Kind::destination: return "The package could not be saved there. Choose a folder you can write to.";
        case Kind::staging:
        case Kind::writing:
            return "The package could not be put together. Check that the disk has free space and try again.";
        case Kind::archive: return "The package could not be saved. Check that the disk has free space and try again.";
    }
    return {};
}

// Leaves statementPdf unset; a caller that has a statement sets it on the returned source. The
// time comes from the books' clock.
AccountantPackageSource AccountantPackageSource::of(const AccountingStore& books, AccountingTimeScope period) {
    AccountantPackageSource source;
    source.businessName = books.currentBusiness().name;
    source.period = period;
    source.transactions = PeriodFigures(books).transactionsFor(period);
    source.currencyCode = books.currencyCode();
    source.calendar = books.calendar();
    source.now = books.clock().now();
    return source;
}

// The fallback is returned as given, without being cleaned or cut.
std::string packageSafeName(std::string_view text, std::string_view fallback) {
    std::string out;
    for (const std::string_view run : text::wordRuns(text)) {
        if (!out.empty()) out += '_';
        out += run;
    }
    // Cuts between graphemes, so an accented letter is not split. The cut can end on a separator:
    // 59 letters, "_" and another word leave the "_" in 60th place, and the loop below trims it.
    out = text::graphemePrefix(out, kMaxNamePartCharacters);
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? std::string(fallback) : out;
}

// The period is not part of the name, so a week's and a year's package made in the same month
// share it, and in one folder the later replaces the earlier.
std::string accountantPackageName(std::string_view businessName, Date now, const Calendar& calendar) {
    const auto day = calendar.components(now);
    return fmt::format("Vorstel_{}_{:04d}-{:02d}_Accountant_Package", packageSafeName(businessName, "Business"),
                       day.year, day.month);
}

std::string packageStatementName(AccountingTimeScope period) {
    return "02_Profit_and_Loss_" + std::string(rawValue(period)) + ".pdf";
}

// For example, 5 March 2024, "Lunch & Co", 12.5 and a stored PDF give
// "2024-03-05_Lunch_Co_$12.50.pdf".
std::string packageReceiptName(const Transaction& transaction, const Calendar& calendar) {
    std::string extension =
        std::filesystem::path(receiptFileName(transaction.documentAttachmentUrl.value_or(std::string())))
            .extension()
            .string();
    // Catches both no extension and a lone ".", which would leave the name ending in a dot.
    if (extension.size() <= 1) extension = ".jpg";
    return csv::day(transaction.date, calendar) + "_" + packageSafeName(transaction.title, "Receipt") + "_$" +
           numbertext::fixed(transaction.amount, 2) + extension;
}

Result<void, FileError> writeStagedFile(const std::filesystem::path& path, std::string_view bytes) {
    auto failure = [&](std::string_view what) {
        // errno is copied first, since building the message may change it.
        const int code = errno;
        return makeFailure(FileError{code == ENOENT ? FileError::Kind::notFound : FileError::Kind::other, code,
                                     fmt::format("{} {}: {}", what, path.string(), std::strerror(code))});
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failure("creating");
    std::size_t done = 0;
    // write may take only part of the bytes, so each round goes on from done. An interrupted call
    // is retried, and a result of 0 counts as a failure so the loop cannot spin. Empty input skips
    // the loop and leaves an empty file.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // The failure is built before close, which can overwrite errno.
            auto failed = failure("writing");
            ::close(fd);
            return failed;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // close can report a write error that came late, so its result counts too.
    if (::close(fd) != 0) return failure("closing");
    return {};
}

Result<std::filesystem::path, AccountantPackageError> createAccountantPackage(const AccountantPackageSource& source,
                                                                              const ReceiptReader& readReceipt,
                                                                              const std::filesystem::path& destination,
                                                                              const AccountantPackageOptions& options) {
    std::error_code error;
    // Checked before anything is staged. A true result also clears error, so the test after
    // temp_directory_path sees that call's outcome alone.
    if (!std::filesystem::is_directory(destination, error))
        return fail(Error::Kind::destination, fmt::format("{} is not a folder", destination.string()));
    std::filesystem::path parent = options.stagingParent;
    if (parent.empty()) parent = std::filesystem::temp_directory_path(error);
    if (error) return fail(Error::Kind::staging, "no temporary folder: " + error.message());
    auto staging = StagingFolder::make(parent);
    if (!staging) return makeFailure(staging.error());
    const std::filesystem::path staged = staging->path();
    // Either choice yields a temporary std::function, which the const reference keeps alive until
    // this function returns.
    const StagedFileWriter& writeStaged = options.writeStaged ? options.writeStaged : writeStagedFile;
    auto write = [&](const std::string& name, std::string_view bytes) -> Result<void, Error> {
        if (auto written = writeStaged(staged / name, bytes); !written)
            return fail(Error::Kind::writing, written.error().message);
        return {};
    };

    std::vector<std::string> files;
    const std::string ledger = "01_Itemized_Ledger_" + std::string(rawValue(source.period)) + ".csv";
    if (auto written = write(ledger, transactionsCsv(source.transactions, source.currencyCode, source.calendar));
        !written)
        return makeFailure(written.error());
    files.push_back(ledger);
    // Empty PDF bytes count as no statement.
    if (source.statementPdf && !source.statementPdf->empty()) {
        const std::string statement = packageStatementName(source.period);
        if (auto written = write(statement, *source.statementPdf); !written) return makeFailure(written.error());
        files.push_back(statement);
    }
    // Marks where the receipts begin in files: with ledger and statement it is 2, so five files in
    // the end are logged as 3 receipts.
    const std::size_t documents = files.size();
    // Has to come before the receipts are written, as writeStagedFile does not create parent
    // folders.
    if (auto made = makeFolder(staged / "Receipts"); !made) return makeFailure(made.error());

    std::set<std::string> taken;  // case-folded, so the names stay apart on any file system
    for (const auto& transaction : source.transactions) {
        if (!transaction.documentAttachmentUrl || transaction.documentAttachmentUrl->empty()) continue;
        const std::optional<std::string> bytes = readReceipt(*transaction.documentAttachmentUrl);
        // An unreadable receipt is skipped, while one that cannot be written ends the whole
        // package.
        if (!bytes) continue;
        const std::string base = packageReceiptName(transaction, source.calendar);
        std::string name = base;
        // insert both tests and reserves the name. Suffixes are put on base, so three equal names
        // end in ".jpg", "-2.jpg" and "-3.jpg"; "LUNCH" and "Lunch" clash as well.
        for (int number = 2; !taken.insert(text::caseFolded(name)).second; ++number) name = withSuffix(base, number);
        const std::string path = "Receipts/" + name;
        if (auto written = write(path, *bytes); !written) return makeFailure(written.error());
        files.push_back(path);
    }

    const std::string root = accountantPackageName(source.businessName, source.now, source.calendar);
    const std::filesystem::path target = destination / (root + ".zip");
    if (auto zipped = writeZip(staged, root, files, target); !zipped) return makeFailure(zipped.error());
    const std::size_t copies = files.size() - documents;
    log::info("[AccountantPackage]", "wrote {} with {} {}", target.string(), copies,
              copies == 1 ? "receipt" : "receipts");
    return target;
}

}  // namespace vorstel
