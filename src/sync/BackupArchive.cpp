/*
 * Writes sealed archives of the books into a folder, once a day and before risky steps, and thins
 * old ones out. An export is prepared from the store, then written and tidied either at once or on
 * a worker, which posts the outcome back to the main queue. Only there are the pause, the daily
 * problem and the last write's result changed after a worker job. Which files count as archives,
 * and for which business, is read from their names alone, while their age comes from the file
 * system's modification time.
 */
#include "sync/BackupArchive.h"

#include "kit/Log.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <system_error>

namespace vorstel {
namespace {

constexpr std::string_view kBackupArchiveArea = "[BackupArchive]";
// A date that cannot be read sorts behind every real one.
constexpr Date kDistantPast = Date::fromReferenceSeconds(-63'113'904'000.0);

// An unreadable time makes the file the oldest of its folder rather than an error, so it is the
// last to be picked for a period and is not kept for being young.
Date modified(const std::filesystem::path& file) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    if (error) return kDistantPast;
    const auto system = std::chrono::file_clock::to_sys(written);
    const double unix = std::chrono::duration<double>(system.time_since_epoch()).count();
    return Date::fromUnixSeconds(unix);
}

// Keeps the first file of each new period, walking newest first, until `periods` were seen.
template <class Period>
void keepNewestPerPeriod(const std::vector<BackupArchive::DatedFile>& sorted, std::size_t periods, Period period,
                         std::set<std::filesystem::path>& kept) {
    // The call inside decltype is not evaluated, so an empty list is fine here.
    std::vector<decltype(period(sorted.front().date))> seen;
    for (const auto& file : sorted) {
        // Counts periods that have files, not calendar time: seven days may lie months apart.
        // Relies on newest-first order, since the first file met stands for its period.
        if (seen.size() >= periods) break;
        auto which = period(file.date);
        if (std::find(seen.begin(), seen.end(), which) != seen.end()) continue;
        seen.push_back(which);
        kept.insert(file.path);
    }
}

}  // namespace

BackupArchive::BackupArchive(Services services) : services_(std::move(services)) {}

// A completion already posted to the main queue holds only a weak pointer to alive_, finds it gone
// and leaves this object alone.
BackupArchive::~BackupArchive() {
    if (scheduled_) scheduled_->cancel();
    alive_.reset();
}

// Gives the id between the business's name and the time stamp, or nothing when the name has
// another form. Listing and pruning both go through this test, so a file a person put in the
// folder under another name is neither shown nor removed. A counter before the extension, such as
// -2, is accepted.
std::optional<std::string> BackupArchive::archiveBusiness(const std::string& fileName) {
    static const std::regex form(
        R"(^Vorstel_Backup_.*_([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})_\d{4}-\d{2}-\d{2}_\d{6}(-\d+)?\.vorstel$)");
    // No folder holds a longer name, and the match would walk a long one at length.
    constexpr std::size_t kLongestName = 255;
    if (fileName.size() > kLongestName) return std::nullopt;
    std::smatch match;
    if (!std::regex_match(fileName, match, form)) return std::nullopt;
    return match[1].str();
}

// One entry in one of these lists is enough. A deleted transaction still counts, as it stays in
// the list with its mark.
bool BackupArchive::hasBooks(const AccountingStore& store) {
    return !store.transactions().empty() || !store.invoices().empty() || !store.bills().empty() ||
           !store.people().empty();
}

namespace {

CloudSyncService::ExportOptions archiveOptions(const std::filesystem::path& directory) {
    CloudSyncService::ExportOptions options;
    options.folder = directory;
    options.timestamped = true;
    options.includeReceipts = true;
    options.verifyIntegrity = false;
    options.replaceExisting = false;
    options.archiveName = true;
    return options;
}

}  // namespace

std::optional<std::filesystem::path> BackupArchive::write(const AccountingStore& store, std::string_view reason) {
    return finishWrite(services_.files.exportBooks(store, archiveOptions(services_.directory)), reason);
}

// Records how a write ended, for both the direct and the worker path. The names of left-out
// receipts are cleared first, so a failure does not show those of an earlier write. Pass `tidied`
// as true when the worker has pruned and copied already; a failed write prunes nothing.
std::optional<std::filesystem::path> BackupArchive::finishWrite(CloudSyncService::ExportOutcome outcome,
                                                                std::string_view reason, bool tidied) {
    lastWriteLeftOut_.clear();
    if (!outcome.file) {
        log::error(kBackupArchiveArea, "{}: write failed", reason);
        lastWriteFailure_ = std::move(outcome);
        return std::nullopt;
    }
    lastWriteFailure_.reset();
    lastWriteLeftOut_ = outcome.leftOutReceipts;
    log::info(kBackupArchiveArea, "{}: wrote {}", reason, outcome.file->filename().string());
    if (!tidied) tidyAfter(*outcome.file, tidying());
    return outcome.file;
}

// The settings and the time that tidying needs are read here, in the calling thread, and travel
// with the job. The worker tidies before it posts, which is why the callers' `done` passes true
// for `tidied` to finishWrite. If the archive is gone by then, `done` is not called.
void BackupArchive::writeOnWorker(CloudSyncService::PreparedExport prepared,
                                  std::function<void(CloudSyncService::ExportOutcome)> done) {
    auto job = std::make_shared<CloudSyncService::PreparedExport>(std::move(prepared));
    worker_.async([this, job, tidy = tidying(), done = std::move(done), alive = std::weak_ptr<bool>(alive_)]() mutable {
        auto outcome =
            std::make_shared<CloudSyncService::ExportOutcome>(CloudSyncService::writePreparedExport(std::move(*job)));
        if (outcome->file) tidyAfter(*outcome->file, tidy);
        services_.mainQueue.post([outcome, done = std::move(done), alive] {
            if (alive.lock()) done(std::move(*outcome));
        });
    });
}

// Uses the mark up whatever the comparison gives, so one copy spares at most one further snapshot,
// and only while the store still holds the same book.
bool BackupArchive::justCopied(const AccountingStore& store) {
    if (!copiedBook_) return false;
    const bool same = *copiedBook_ == store.sharedBook();
    copiedBook_.reset();
    return same;
}

// True also when there was nothing to copy or the same book was copied a moment ago; false means
// that a copy was needed and could not be written.
bool BackupArchive::safetySnapshot(const AccountingStore& store, std::string_view reason) {
    if (!hasBooks(store) || justCopied(store)) return true;
    return write(store, reason).has_value();
}

// `done` runs before this returns when no copy is needed or the export cannot be prepared, and
// otherwise later from the main queue. A step run inside `done` may call safetySnapshot itself: it
// finds the book in copiedBook_ and writes no second archive.
void BackupArchive::safetySnapshotThen(const AccountingStore& store, std::string_view reason,
                                       std::function<void(bool)> done) {
    if (!hasBooks(store) || justCopied(store)) return done(true);
    auto prepared = services_.files.prepareExport(store, archiveOptions(services_.directory));
    if (!prepared) {
        log::error(kBackupArchiveArea, "{}: write failed", reason);
        return done(false);
    }
    // Taken before `prepared` is moved into the job below.
    auto book = std::make_shared<AccountingStore::SharedBook>(prepared->book);
    writeOnWorker(std::move(*prepared), [this, book, done = std::move(done),
                                         reason = std::string(reason)](CloudSyncService::ExportOutcome outcome) {
        const bool written = finishWrite(std::move(outcome), reason, true).has_value();
        // Held only while `done` runs: the lists stay shared no longer than the step needs.
        if (written) copiedBook_ = std::move(*book);
        done(written);
        copiedBook_.reset();
    });
}

// The keyring advice is added only while the daily backup is paused over the keyring; a pause for
// integrity adds nothing.
std::string BackupArchive::safetyCopyRefusal(std::string_view refusal) const {
    std::string sentence(refusal);
    if (paused_ == pausedForKeyring) sentence.append(" ").append(keyringAdvice);
    return sentence;
}

bool BackupArchive::safetyCopyOfBooksFile(const AccountingDatabase&, std::string_view reason) {
    // Books that could not be read leave next to nothing in memory to seal, and a sealed copy of
    // that would keep nothing: the step that needs the copy is refused instead.
    log::error(kBackupArchiveArea, "{}: write failed (the books could not be read, so no copy of them can be made)",
               reason);
    return false;
}

std::string BackupArchive::writeFailedSentence(std::string_view reason) {
    return "The last automatic backup could not be written (" + std::string(reason) + "). Vorstel will try again.";
}

// Names three files at most but counts them all: five names a to e give "5 receipt files" and "(a,
// b, c, …)".
std::string BackupArchive::receiptsLeftOutSentence(const std::vector<std::string>& names, std::string_view backup) {
    const std::string count = names.size() == 1 ? "1 receipt file" : std::to_string(names.size()) + " receipt files";
    std::string listed;
    for (std::size_t i = 0; i < names.size() && i < 3; ++i) listed += (i ? ", " : "") + names[i];
    if (names.size() > 3) listed += ", …";
    return std::string(backup) + " left out " + count + " over its 150 MB limit for receipts (" + listed + ").";
}

// Shares its listener with setPaused. Both stay silent when nothing changes, so repeated checks
// with the same result do not notify again.
void BackupArchive::setDailyProblem(std::optional<std::string> problem) {
    if (problem == dailyProblem_) return;
    dailyProblem_ = std::move(problem);
    if (pausedListener_) pausedListener_();
}

void BackupArchive::setPaused(std::optional<std::string> reason) {
    if (reason == paused_) return;
    paused_ = std::move(reason);
    if (paused_) log::warning(kBackupArchiveArea, "{}", *paused_);
    if (pausedListener_) pausedListener_();
}

void BackupArchive::writeDailyIfDue(AccountingStore& store) {
    if (!hasBooks(store)) return;
    if (services_.settings.boolValue(autoKey) == false) return;
    const Date now = services_.clock.now();
    // Compares calendar days, not elapsed hours: after a backup at 23:50 the check at 00:10 is
    // due, while after one at 00:10 the check at 23:50 is not.
    if (auto last = services_.settings.doubleValue(lastDailyKey);
        last && services_.calendar.isSameDay(Date::fromReferenceSeconds(*last), now))
        return;
    // The store's last check (start-up runs one): running it again here would read the whole
    // journal on the main thread at the first frame.
    if (store.isReadOnlyForIntegrity()) return setPaused(std::string(pausedForIntegrity));
    // The date is stored only when the write has ended, so until then this flag alone keeps a
    // second check from starting another export.
    if (dailyUnderWay_) return;
    // Whether the keyring gives a key is found on the worker, which asks it for the key: the
    // keyring may take long to answer, or wait for the person to unlock it.
    auto prepared = services_.files.prepareExport(store, archiveOptions(services_.directory));
    if (!prepared) {
        log::error(kBackupArchiveArea, "daily: write failed");
        return setDailyProblem(writeFailedSentence(prepared.error()));
    }
    dailyUnderWay_ = true;
    // `now` is the time of the check, so a write that ends after midnight still counts for the day
    // it began.
    writeOnWorker(std::move(*prepared), [this, now](CloudSyncService::ExportOutcome outcome) {
        dailyUnderWay_ = false;
        // Leaves the stored date and the last write's result as they were; the next check tries
        // the keyring again.
        if (outcome.keyUnavailable) return setPaused(std::string(pausedForKeyring));
        setPaused(std::nullopt);
        // Worked out before finishWrite, which takes the outcome away. A failure goes before
        // left-out receipts.
        std::optional<std::string> problem;
        if (outcome.failure) problem = writeFailedSentence(*outcome.failure);
        else if (!outcome.leftOutReceipts.empty()) problem = receiptsLeftOutSentence(outcome.leftOutReceipts);
        // Only a written file counts: a failed attempt leaves the date, so the next check tries again.
        if (finishWrite(std::move(outcome), "daily", true))
            services_.settings.setDouble(lastDailyKey, now.secondsSinceReference);
        // After a complete write this is empty and clears the sentence of an earlier attempt.
        setDailyProblem(std::move(problem));
    });
}

// The first check comes one interval after the call, not at once, and a second call does nothing.
// The store is held by reference, so it must outlive the schedule. The function knows itself only
// weakly, as a strong pointer would make it own itself and never be freed.
void BackupArchive::scheduleBackground(AccountingStore& store) {
    if (scheduled_) return;
    // Re-armed after each firing; cancelled when the archive goes.
    auto fire = std::make_shared<std::function<void()>>();
    *fire = [this, &store, weakFire = std::weak_ptr<std::function<void()>>(fire)] {
        writeDailyIfDue(store);
        if (auto again = weakFire.lock())
            scheduled_ = services_.mainQueue.postAfter(backgroundInterval, [again] { (*again)(); });
    };
    // Keeps the function alive between firings, so that the weak pointer inside it can be locked
    // to arm the next one.
    firing_ = fire;
    scheduled_ = services_.mainQueue.postAfter(backgroundInterval, [fire] { (*fire)(); });
}

// A folder that is missing or cannot be opened gives an empty list, and an error midway gives the
// files found so far. Subfolders are not entered, and the order is whatever the file system
// returns.
std::vector<BackupArchive::DatedFile> BackupArchive::archiveFiles(const std::filesystem::path& folder) {
    std::vector<DatedFile> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return files;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        const auto& path = it->path();
        if (!archiveBusiness(path.filename().string())) continue;
        std::error_code kindError;
        // A folder named like an archive is passed over, so pruning is not handed one to remove.
        if (!it->is_regular_file(kindError) || kindError) continue;
        files.push_back(DatedFile{path, modified(path)});
    }
    return files;
}

std::vector<BackupArchive::DatedFile> BackupArchive::list() const {
    auto files = archiveFiles(services_.directory);
    std::stable_sort(files.begin(), files.end(),
                     [](const DatedFile& a, const DatedFile& b) { return a.date > b.date; });
    return files;
}

std::optional<BackupArchive::DatedFile> BackupArchive::newest() const {
    auto files = list();
    if (files.empty()) return std::nullopt;
    return files.front();
}

// A file stays if any one rule picks it: newest of its day, week or month, or still young. With
// three archives today and one yesterday, the day rule keeps today's newest and yesterday's;
// today's other two stay only until they reach youngSeconds.
std::set<std::filesystem::path> BackupArchive::retained(std::vector<DatedFile> files, Date now,
                                                        const Calendar& calendar, std::string_view keep) {
    std::set<std::filesystem::path> kept;
    if (keep == "all") {
        for (const auto& file : files) kept.insert(file.path);
        return kept;
    }
    if (files.empty()) return kept;
    std::stable_sort(files.begin(), files.end(),
                     [](const DatedFile& a, const DatedFile& b) { return a.date > b.date; });
    // Any text but "all" and "30" means 7 days, the default "standard" included.
    const std::size_t days = keep == "30" ? 30 : 7;
    keepNewestPerPeriod(
        files, days,
        [&](Date d) {
            const auto c = calendar.components(d);
            return std::tuple(c.year, c.month, c.day);
        },
        kept);
    keepNewestPerPeriod(
        files, 4, [&](Date d) { return calendar.weekOfYear(d); }, kept);
    // The year is part of the key, so the same month of two years counts as two.
    keepNewestPerPeriod(
        files, 12,
        [&](Date d) {
            const auto c = calendar.components(d);
            return std::pair(c.year, c.month);
        },
        kept);
    // A file dated in the future gives a negative age and is kept too.
    for (const auto& file : files)
        if (now.secondsSince(file.date) < youngSeconds) kept.insert(file.path);
    return kept;
}

// Gathers everything pruning and copying need, so that the worker need not read the settings. An
// empty folder setting counts as none chosen.
BackupArchive::Tidying BackupArchive::tidying() const {
    Tidying tidy{services_.directory, std::nullopt, services_.settings.textValue(keepKey).value_or("standard"),
                 services_.clock.now(), services_.calendar};
    if (auto chosen = services_.settings.textValue(extraFolderKey); chosen && !chosen->empty())
        tidy.chosenFolder = *chosen;
    return tidy;
}

// Each business is thinned on its own; in one common list, a business backed up often would push
// out the archives of another.
void BackupArchive::pruneFolder(const std::filesystem::path& folder, const Tidying& tidying) {
    std::map<std::string, std::vector<DatedFile>> perBusiness;
    for (auto& file : archiveFiles(folder))
        perBusiness[*archiveBusiness(file.path.filename().string())].push_back(std::move(file));
    for (const auto& [business, files] : perBusiness) {
        const auto kept = retained(files, tidying.now, tidying.calendar, tidying.keep);
        for (const auto& file : files) {
            if (kept.contains(file.path)) continue;
            std::error_code ignored;
            // A file that cannot be removed stays and is tried again at the next pruning.
            std::filesystem::remove(file.path, ignored);
        }
    }
}

void BackupArchive::prune(const std::filesystem::path& folder) const { pruneFolder(folder, tidying()); }

// Copies under a temporary name and renames only when the copy is complete, so a broken copy is
// not left under an archive's name. An existing target is left alone and counts as a failure,
// which also covers a chosen folder that is the archive folder itself.
bool BackupArchive::copyInto(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path target = folder / file.filename();
    // Staged under a name no listing takes for an archive file.
    const std::filesystem::path staged = folder / ("." + file.filename().string() + ".partial");
    const auto failed = [&staged](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(staged, ignored);
        log::error(kBackupArchiveArea, "chosen folder copy failed: {}", why);
        return false;
    };
    std::error_code error;
    if (std::filesystem::exists(target, error) || error)
        return failed(error ? error.message() : target.filename().string() + " is there already");
    // Overwrites a partial file left by an interrupted copy.
    std::filesystem::copy_file(file, staged, std::filesystem::copy_options::overwrite_existing, error);
    if (error) return failed(error.message());
    if (auto moved = moveFileIntoPlace(staged, target); !moved) return failed(moved.error().message);
    return true;
}

void BackupArchive::copyToChosenFolder(const std::filesystem::path& file) {
    const Tidying tidy = tidying();
    if (tidy.chosenFolder && copyInto(file, *tidy.chosenFolder)) pruneFolder(*tidy.chosenFolder, tidy);
}

// The job captures only the gathered values, not this object. If the newest archive is there
// already, the copy reports failure and the chosen folder is not pruned.
void BackupArchive::copyNewestToChosenFolder() {
    Tidying tidy = tidying();
    if (!tidy.chosenFolder) return;
    worker_.async([tidy = std::move(tidy)] {
        auto files = archiveFiles(tidy.directory);
        const auto newest = std::max_element(files.begin(), files.end(),
                                             [](const DatedFile& a, const DatedFile& b) { return a.date < b.date; });
        if (newest != files.end() && copyInto(newest->path, *tidy.chosenFolder)) pruneFolder(*tidy.chosenFolder, tidy);
    });
}

// The new file is normally its business's newest, so the first pruning leaves it in place for the
// copy. The chosen folder is pruned only once it has received the new archive, so a failed copy
// costs it no older one.
void BackupArchive::tidyAfter(const std::filesystem::path& file, const Tidying& tidying) {
    pruneFolder(tidying.directory, tidying);
    if (tidying.chosenFolder && copyInto(file, *tidying.chosenFolder)) pruneFolder(*tidying.chosenFolder, tidying);
}

}  // namespace vorstel
