#include "ledger/AccountingDatabase.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"
#include "ledger/AppendOnlyGuards.h"
#include "ledger/BatchedLogVfs.h"
#include "ledger/ChainHeadCopy.h"
#include "ledger/JournalChainTables.h"
#include "ledger/LedgerRecords.h"
#include "ledger/LedgerSchema.h"
#include "ledger/ProposalAuditSeal.h"
#include "ledger/SnapshotPieces.h"
#include "platform/AtomicFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <tuple>
#include <unordered_set>

namespace vorstel {

namespace {

constexpr std::string_view kAccountingDatabaseArea = "[AccountingDatabase]";
constexpr std::string_view kCopySuffix = ".sqlite";
constexpr std::size_t kStampLength = 20;  // "2026-12-12T22-58-10Z"
// How many of its steps the structure check takes between two looks at whether it is held.
constexpr int kStructureCheckStepsBetweenHolds = 4096;

std::string copyStamp(Date now) {
    std::string stamp = iso8601Text(now);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return stamp;
}

// Creates `path` empty with mode 0600 when it does not exist. True when this call created it.
bool createPrivateFile(const std::filesystem::path& path, int& error) {
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
        return false;
    }
    ::fchmod(fd, 0600);  // whatever the umask
    ::close(fd);
    error = 0;
    return true;
}

// Sort key of a pre-upgrade copy: its time stamp, then its number within that second (the
// un-numbered first copy is 1), so the text order of the stamps stays the age order.
std::tuple<std::string, long> copyAgeKey(std::string_view name) {
    std::string_view rest = name.substr(AccountingDatabase::kCopyPrefix.size());
    rest.remove_suffix(kCopySuffix.size());
    if (rest.size() > kStampLength + 1 && rest[kStampLength] == '-') {
        std::string number(rest.substr(kStampLength + 1));
        char* end = nullptr;
        long n = std::strtol(number.c_str(), &end, 10);
        if (end && *end == '\0' && n > 0) return {std::string(rest.substr(0, kStampLength)), n};
    }
    return {std::string(rest), 1};
}

// Keeps the newest kCopiesKept copies, and always `keep` (the copy this start just made).
void pruneCopies(const std::filesystem::path& folder, const std::filesystem::path& keep) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.starts_with(AccountingDatabase::kCopyPrefix) && name.ends_with(kCopySuffix) &&
            name.size() > AccountingDatabase::kCopyPrefix.size() + kCopySuffix.size())
            names.push_back(std::move(name));
    }
    if (names.size() <= AccountingDatabase::kCopiesKept) return;
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return copyAgeKey(a) < copyAgeKey(b); });
    for (std::size_t i = 0; i + AccountingDatabase::kCopiesKept < names.size(); ++i) {
        if (names[i] == keep.filename().string()) continue;
        std::error_code ignored;
        std::filesystem::remove(folder / names[i], ignored);
    }
}

// Whether an empty books file at `file` is where books were kept: the copy of the chain's head
// names it, or its folder holds a file an earlier session left (a pre-upgrade copy, the
// assistant's files, a write-ahead log that is not empty). Folders do not count: the key store may
// make its own before the first books are written.
bool booksWereKept(const std::filesystem::path& file, ChainHeadCopy& headCopy) {
    if (auto copy = headCopy.load(); copy && copy->has_value()) return true;
    const std::string own = file.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator it(file.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == own || !it->is_regular_file(error)) continue;
        if (name == own + "-shm" || name == own + "-journal") continue;
        if (name == own + "-wal" && it->file_size(error) == 0) continue;
        return true;
    }
    return false;
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AccountingDatabase>& sharedSlot() {
    static std::shared_ptr<AccountingDatabase> instance;
    return instance;
}

}  // namespace

// ---- Environment ------------------------------------------------------------------------------

LedgerEnvironment LedgerEnvironment::fromProcess() {
    LedgerEnvironment environment;
    environment.runningUnderTest = std::getenv("VORSTEL_TEST_HARNESS") != nullptr;
    environment.evalHarness = std::string_view(program_invocation_short_name) == "vorstel-eval";
    environment.paths = AppPaths::fromProcessEnvironment();
    return environment;
}

std::optional<std::filesystem::path> LedgerEnvironment::storageDirectory() const {
    if (usesInMemoryBooks()) {
        std::error_code error;
        auto temporary = std::filesystem::temp_directory_path(error);
        if (error) temporary = "/tmp";
        return temporary / "vorstel-eval" / AccountingDatabase::kFolderName;
    }
    if (!paths) return std::nullopt;
    return paths->applicationSupport;
}

std::string_view AccountingDatabase::openProblemFor(const LedgerStorageError& error, int createError) {
    if (error.isDamage()) return kDamagedFileProblem;
    if (createError == EACCES || createError == EPERM || createError == EROFS) return kNoPermissionProblem;
    if (error.kind != LedgerStorageError::Kind::database) return kOpenProblem;
    switch (error.first & 0xFF) {
        case SQLITE_FULL: return kNoSpaceProblem;
        case SQLITE_IOERR: return kDiskErrorProblem;
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH: return kNoPermissionProblem;
        default: return kOpenProblem;
    }
}

// ---- Construction -----------------------------------------------------------------------------

AccountingDatabase::AccountingDatabase(std::unique_ptr<SqliteConnection> writer,
                                       std::unique_ptr<SqliteConnection> reader, std::shared_ptr<const Clock> clock)
    : writer_(std::move(writer)), reader_(std::move(reader)), clock_(std::move(clock)) {
    if (!clock_) clock_ = std::make_shared<SystemClock>();
    ledgerKey_ = defaultLedgerKeyProvider();
}

AccountingDatabase::~AccountingDatabase() {
    // A check aside still running is stopped: closing does not wait for a verdict nobody reads.
    closing_.store(true, std::memory_order_release);
    {
        std::lock_guard lock(structureCheckMutex_);
        if (structureCheckHandle_) sqlite3_interrupt(structureCheckHandle_);
    }
    structureCheckGoesOn_.notify_all();
    structureCheck_.reset();
    logRoomWork_.reset();
    // A file not found whole keeps what was committed meanwhile in the log, out of the file.
    if (checkpointsHeld()) setCheckpointOnClose(false);
}

std::shared_ptr<AccountingDatabase> AccountingDatabase::makeOverMemory(std::shared_ptr<const Clock> clock,
                                                                       std::optional<std::string> startupProblem) {
    std::unique_ptr<SqliteConnection> memory;
    try {
        memory = SqliteConnection::openInMemory();
    } catch (const LedgerFailure& failure) {
        // Nothing can hold the books at all; going on would lose every change silently.
        log::error(kAccountingDatabaseArea, "Failed to initialize AccountingDatabase: {}", failure.what());
        std::abort();
    }
    std::shared_ptr<AccountingDatabase> database(new AccountingDatabase(std::move(memory), nullptr, std::move(clock)));
    database->startupProblem_ = std::move(startupProblem);
    database->migrateAtStart();
    return database;
}

Result<std::shared_ptr<AccountingDatabase>, LedgerStorageError> AccountingDatabase::makeInMemory(
    std::shared_ptr<const Clock> clock) {
    std::unique_ptr<SqliteConnection> memory;
    try {
        memory = SqliteConnection::openInMemory();
    } catch (const LedgerFailure& failure) {
        return makeFailure(failure.error());
    }
    std::shared_ptr<AccountingDatabase> database(new AccountingDatabase(std::move(memory), nullptr, std::move(clock)));
    database->migrateAtStart();
    return database;
}

std::shared_ptr<AccountingDatabase> AccountingDatabase::openFile(const std::filesystem::path& file,
                                                                 std::shared_ptr<const Clock> clock,
                                                                 LedgerFileOptions options) {
    std::unique_ptr<SqliteConnection> writer;
    std::unique_ptr<SqliteConnection> reader;
    int createError = 0;
    std::error_code sizeError;
    const bool foundEmpty = std::filesystem::is_regular_file(file, sizeError) &&
                            std::filesystem::file_size(file, sizeError) == 0 && !sizeError;
    try {
        // SQLite would create the file with the umask's mode; the books are for this user only.
        // Its -wal and -shm files take the main file's mode.
        int& error = createError;
        if (!createPrivateFile(file, error) && error == EEXIST) error = 0;
        writer = SqliteConnection::openFile(file);
        reader = SqliteConnection::openReader(file);
    } catch (const LedgerFailure& failure) {
        log::error(kAccountingDatabaseArea, "Could not open the ledger: {}", failure.what());
        // SQLite says only that it could not open the file; the file system says whether this user may.
        if (createError == 0 && ::access(file.c_str(), R_OK | W_OK) != 0) createError = errno;
        // The file is left as it is: the books shown are empty, and say why.
        return makeOverMemory(std::move(clock), std::string(openProblemFor(failure.error(), createError)));
    }
    std::shared_ptr<AccountingDatabase> database(
        new AccountingDatabase(std::move(writer), std::move(reader), std::move(clock)));
    database->headCopy_ = std::make_shared<ChainHeadCopy>(options.keys, file);
    database->duringChainCheck_ = options.duringChainCheck;
    database->beforeSaveSync_ = options.beforeSaveSync;
    database->structureCheckFound_ = options.structureCheckFound;
    if (foundEmpty && booksWereKept(file, *database->headCopy_)) {
        log::error(kAccountingDatabaseArea, "The books file {} is empty where books were kept; it is left as it is",
                   file.string());
        database->startupProblem_ = std::string(kDamagedFileProblem);
        database->leaveFileAsItIs();
        return database;
    }
    if (!database->checkOwnership(options)) {
        database->leaveFileAsItIs();
        return database;
    }
    if (database->takePreUpgradeCopy(options)) database->migrateAtStart();
    // Put back only once the file is found whole (judgeStructure): nothing is written before.
    if (!database->startupProblem_) database->noteMissingGuards();
    return database;
}

std::shared_ptr<AccountingDatabase> AccountingDatabase::openDefault(const std::optional<AppPaths>& paths,
                                                                    std::shared_ptr<const Clock> clock) {
    if (!paths) {
        log::error(kAccountingDatabaseArea, "Could not open the ledger: {}",
                   LedgerStorageError::migrationMismatch(std::string(kNoFolderReason)).description());
        return makeOverMemory(std::move(clock), std::string(kOpenProblem));
    }
    const auto& folder = paths->applicationSupport;
    if (auto made = ensureDirectory(folder, 0700); !made) {
        log::error(kAccountingDatabaseArea, "Could not open the ledger: {}", made.error().message);
        return makeOverMemory(std::move(clock), std::string(kOpenProblem));
    }
    return openFile(folder / kFileName, std::move(clock));
}

Result<std::shared_ptr<AccountingDatabase>, LedgerStorageError> AccountingDatabase::openForEnvironment(
    const LedgerEnvironment& environment, std::shared_ptr<const Clock> clock, InMemoryMaker inMemoryMaker) {
    if (environment.usesInMemoryBooks()) {
        // Never the person's real file from a test or evaluation run, even when memory fails.
        auto made = inMemoryMaker ? inMemoryMaker(std::move(clock)) : makeInMemory(std::move(clock));
        if (!made)
            log::error(kAccountingDatabaseArea, "Failed to initialize AccountingDatabase: {}",
                       made.error().description());
        return made;
    }
    return openDefault(environment.paths, std::move(clock));
}

std::shared_ptr<AccountingDatabase> AccountingDatabase::shared() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) {
        auto made = openForEnvironment(LedgerEnvironment::fromProcess(), std::make_shared<SystemClock>());
        if (!made) std::abort();  // logged by openForEnvironment
        slot = std::move(made).value();
    }
    return slot;
}

void AccountingDatabase::installShared(std::shared_ptr<AccountingDatabase> database) {
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(database);
}

std::optional<std::filesystem::path> AccountingDatabase::storageDirectory() {
    return LedgerEnvironment::fromProcess().storageDirectory();
}

bool AccountingDatabase::isRunningUnderTest() { return LedgerEnvironment::fromProcess().runningUnderTest; }

bool AccountingDatabase::isEvalHarness() { return LedgerEnvironment::fromProcess().evalHarness; }

// ---- Start-up steps ---------------------------------------------------------------------------

bool AccountingDatabase::checkOwnership(const LedgerFileOptions& options) {
    std::lock_guard lock(writerMutex_);
    try {
        std::int64_t userVersion = 0;
        {
            auto query = writer_->prepare("PRAGMA user_version");
            if (query.step()) userVersion = query.columnInt(0);
        }
        const auto applied = LedgerMigrations::appliedIdentifiers(*writer_);
        const bool unknownMigration = std::any_of(applied.begin(), applied.end(), [](const std::string& id) {
            const auto& known = LedgerMigrations::all();
            return std::none_of(known.begin(), known.end(), [&](const auto& m) { return m.identifier == id; });
        });
        if (userVersion > kUserVersion || unknownMigration) {
            log::error(kAccountingDatabaseArea,
                       "The books were saved by a newer version (user_version {}, {} recorded migrations)", userVersion,
                       applied.size());
            startupProblem_ = std::string(kNewerVersionProblem);
            return false;
        }
        // Tables, but none of ours: another program's database, which is not ours to change.
        static constexpr std::string_view kOwnTables[] = {"ledger_migrations",  "schema_version", "journal_entries",
                                                          "journal_lines",      "app_state",      "app_state_corrupt",
                                                          "proposal_audit_log", "journal_chain"};
        bool anyTable = false;
        bool ownTable = false;
        auto tables =
            writer_->prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (tables.step()) {
            anyTable = true;
            const std::string_view name = tables.columnTextView(0);
            if (std::find(std::begin(kOwnTables), std::end(kOwnTables), name) != std::end(kOwnTables)) ownTable = true;
        }
        if (anyTable && !ownTable) {
            log::error(kAccountingDatabaseArea, "The books file holds another program's tables; it is left as it is");
            startupProblem_ = std::string(kForeignFileProblem);
            return false;
        }
        // Ours: write-ahead logging, and a commit is on the disk before it is reported done.
        writer_->execute("PRAGMA journal_mode = WAL");
        writer_->execute(options.normalSynchronous ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
        normalSynchronous_ = options.normalSynchronous;
        // Each commit is synced, which is where its gathered log writes go out.
        if (!options.normalSynchronous && BatchedLogVfs::gatherLogWrites(writer_->handle())) {
            // Such a log is kept in room written ahead of its commits.
            auto pageSize = writer_->prepare("PRAGMA page_size");
            if (pageSize.step()) logFrameBytes_ = pageSize.columnInt(0) + kLogFrameHeaderBytes;
            logRoomWork_ = std::make_unique<WorkerPool::Group>();
        }
        sqlite3_wal_hook(writer_->handle(), &AccountingDatabase::afterCommit, this);
    } catch (const LedgerFailure& failure) {
        log::error(kAccountingDatabaseArea, "Could not open the ledger: {}", failure.what());
        startupProblem_ = std::string(openProblemFor(failure.error()));
        return false;
    }
    return true;
}

bool AccountingDatabase::takePreUpgradeCopy(const LedgerFileOptions& options) {
    std::lock_guard lock(writerMutex_);
    std::vector<std::string> applied;
    try {
        applied = LedgerMigrations::appliedIdentifiers(*writer_);
    } catch (const LedgerFailure&) {
        return true;  // the migration will meet the same trouble and report it
    }
    bool allApplied = std::all_of(LedgerMigrations::all().begin(), LedgerMigrations::all().end(), [&](const auto& m) {
        return std::find(applied.begin(), applied.end(), m.identifier) != applied.end();
    });
    if (applied.empty() || allApplied) return true;  // a new file, or nothing to upgrade

    const auto folder = writer_->path().parent_path();
    const std::string stamp = copyStamp(clock_->now());
    std::filesystem::path copy;
    try {
        // Reserve a name no earlier copy holds: VACUUM INTO refuses a non-empty file, and two
        // upgrades in one second must both get their copy.
        for (int number = 1;; ++number) {
            std::string name = std::string(kCopyPrefix) + stamp + (number == 1 ? "" : "-" + std::to_string(number)) +
                               std::string(kCopySuffix);
            int error = 0;
            if (createPrivateFile(folder / name, error)) {
                copy = folder / name;
                break;
            }
            if (error != EEXIST || number >= 1000)
                throw LedgerFailure(LedgerStorageError::database(
                    "cannot create " + (folder / name).string() + ": " + std::strerror(error), SQLITE_CANTOPEN));
        }
        if (options.copyFault)
            if (auto fault = options.copyFault(copy))
                throw LedgerFailure(LedgerStorageError::database(*fault, SQLITE_IOERR));
        auto vacuum = writer_->prepare("VACUUM INTO ?");
        vacuum.bindText(1, copy.string());
        vacuum.run();
    } catch (const LedgerFailure& failure) {
        if (!copy.empty()) {
            std::error_code ignored;
            std::filesystem::remove(copy, ignored);
        }
        log::error(kAccountingDatabaseArea, "Pre-upgrade backup failed: {}", failure.what());
        // Upgrading without a way back could strand the books in a half-understood state.
        startupProblem_ = std::string(kUpgradeProblem);
        return false;
    }
    pruneCopies(folder, copy);
    if (!std::filesystem::exists(copy)) {
        log::error(kAccountingDatabaseArea, "Pre-upgrade backup failed: the copy {} is gone", copy.string());
        startupProblem_ = std::string(kUpgradeProblem);
        return false;
    }
    return true;
}

void AccountingDatabase::leaveFileAsItIs() {
    std::lock_guard lock(writerMutex_);
    for (SqliteConnection* connection : {writer_.get(), reader_.get()})
        if (connection) sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
        writer_->execute("PRAGMA query_only = ON");
    } catch (const LedgerFailure& failure) {
        log::error(kAccountingDatabaseArea, "The books file could not be made read-only: {}", failure.what());
    }
}

void AccountingDatabase::noteMissingGuards() {
    auto found = read<std::vector<std::string>>([](SqliteConnection& db) { return AppendOnlyGuards::missing(db); });
    if (!found) {
        log::error(kAccountingDatabaseArea, "The append-only guards could not be checked: {}",
                   found.error().description());
        return;
    }
    if (found->empty()) return;  // the usual opening
    std::lock_guard lock(stateMutex_);
    guardsToPutBack_ = std::move(found).value();
    removedGuards_ = guardsToPutBack_;
    // Nothing is linked over what was done meanwhile, nor written, before the check reports it.
    readOnlyReason_ = std::string(kIntegrityReadOnlyReason);
}

std::optional<std::string> AccountingDatabase::checkStructure() const {
    auto run = [](SqliteConnection& db) -> std::optional<std::string> {
        auto query = db.prepare("PRAGMA quick_check");
        std::string found;
        while (query.step()) {
            const std::string_view line = query.columnTextView(0);
            if (line == "ok") continue;
            if (!found.empty()) found += "; ";
            found += line;
            if (found.size() > 400) break;  // enough to say what is wrong
        }
        if (found.empty()) return std::nullopt;
        return found;
    };
    try {
        if (reader_) {
            auto db = SqliteConnection::openReader(reader_->path());
            struct Named {
                const AccountingDatabase& books;
                Named(const AccountingDatabase& named, sqlite3* handle) : books(named) {
                    std::lock_guard lock(books.structureCheckMutex_);
                    books.structureCheckHandle_ = handle;
                }
                ~Named() {
                    std::lock_guard lock(books.structureCheckMutex_);
                    books.structureCheckHandle_ = nullptr;
                }
            } named(*this, db->handle());
            // Between its steps the check gives way to holds (holdStructureCheck), and before its
            // first: the pass over the file's pages is a single step, as long as the file is large.
            sqlite3_progress_handler(
                db->handle(), kStructureCheckStepsBetweenHolds,
                [](void* books) {
                    static_cast<const AccountingDatabase*>(books)->waitWhileStructureCheckHeld();
                    return 0;
                },
                const_cast<AccountingDatabase*>(this));
            waitWhileStructureCheckHeld();
            if (closing_.load(std::memory_order_acquire)) return std::nullopt;
            return run(*db);
        }
        std::unique_lock lock(writerMutex_);
        return run(*writer_);
    } catch (const LedgerFailure& failure) {
        // A file whose pages do not even read for the check is damaged; one that cannot be read
        // now for another reason is judged by the reads that follow.
        if (failure.error().isDamage()) return std::string(failure.what());
        log::warning(kAccountingDatabaseArea, "The books file's structure could not be checked: {}", failure.what());
        return std::nullopt;
    }
}

void AccountingDatabase::judgeStructure(const std::optional<std::string>& damage) {
    std::vector<std::function<void(bool)>> calls;
    {
        std::lock_guard lock(stateMutex_);
        if (structureJudged_) return;
        structureJudged_ = true;
        structureDamaged_ = damage.has_value();
        // Read-only before anyone told goes on.
        if (damage) {
            readOnlyReason_ = std::string(kDamagedFileProblem);
            guardsToPutBack_.clear();
        }
        calls = std::exchange(structureJudgedCalls_, {});
    }
    if (damage) {
        // Whatever was committed while the check ran stays in the log: the checkpoints stay held.
        checkpointsHeld_.store(true, std::memory_order_release);
        log::error(kAccountingDatabaseArea, "The books file is damaged ({}); nothing is written into it", *damage);
        setCheckpointOnClose(false);
    } else {
        checkpointsHeld_.store(false, std::memory_order_release);
        if (!guardsToPutBack_.empty()) restoreGuards();
    }
    for (auto& call : calls) call(damage.has_value());
}

void AccountingDatabase::checkStructureAside(WorkerPool& pool) {
    {
        std::lock_guard lock(stateMutex_);
        if (structureJudged_ || structureCheckAside_) return;
        if (reader_) {
            structureCheck_ = std::make_unique<WorkerPool::Group>(pool);
            structureCheckAside_ = true;
            checkpointsHeld_.store(true, std::memory_order_release);
        }
    }
    if (!reader_) {
        // In memory: nothing reads beside the writer, and nothing is moved into a file.
        judgeStructure(checkStructure());
        return;
    }
    structureCheck_->run([this] {
        if (closing_.load(std::memory_order_acquire)) return;
        std::optional<std::string> damage = checkStructure();
        if (structureCheckFound_) damage = structureCheckFound_(std::move(damage));
        // Books closing mid-check are not judged: their log stays out of the file.
        if (closing_.load(std::memory_order_acquire)) return;
        judgeStructure(damage);
    });
}

void AccountingDatabase::awaitStructureJudgment() {
    {
        std::lock_guard lock(structureCheckMutex_);
        structureCheckAwaited_ = true;
    }
    structureCheckGoesOn_.notify_all();
    WorkerPool::Group* check = nullptr;
    {
        std::lock_guard lock(stateMutex_);
        if (structureJudged_ || !structureCheckAside_) return;
        check = structureCheck_.get();
    }
    check->wait();
}

void AccountingDatabase::holdStructureCheck() {
    std::lock_guard lock(structureCheckMutex_);
    ++structureCheckHolds_;
}

void AccountingDatabase::releaseStructureCheck() {
    {
        std::lock_guard lock(structureCheckMutex_);
        if (structureCheckHolds_ > 0) --structureCheckHolds_;
    }
    structureCheckGoesOn_.notify_all();
}

void AccountingDatabase::waitWhileStructureCheckHeld() const {
    std::unique_lock lock(structureCheckMutex_);
    structureCheckGoesOn_.wait(lock, [this] {
        return structureCheckHolds_ == 0 || structureCheckAwaited_ || closing_.load(std::memory_order_acquire);
    });
}

void AccountingDatabase::whenStructureJudged(std::function<void(bool damaged)> judged) {
    bool damaged = false;
    {
        std::lock_guard lock(stateMutex_);
        if (structureCheckAside_ && !structureJudged_) {
            structureJudgedCalls_.push_back(std::move(judged));
            return;
        }
        damaged = structureDamaged_;
    }
    judged(damaged);
}

void AccountingDatabase::setCheckpointOnClose(bool allowed) {
    {
        std::lock_guard lock(writerMutex_);
        if (writer_) sqlite3_db_config(writer_->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, allowed ? 0 : 1, nullptr);
    }
    std::lock_guard lock(saveMutex_);
    if (saveConnection_)
        sqlite3_db_config(saveConnection_->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, allowed ? 0 : 1, nullptr);
}

bool AccountingDatabase::structureJudged() const {
    std::lock_guard lock(stateMutex_);
    return structureJudged_;
}

bool AccountingDatabase::structureDamaged() const {
    std::lock_guard lock(stateMutex_);
    return structureDamaged_;
}

void AccountingDatabase::restoreGuards() {
    std::vector<std::string> missing;
    auto found = read<std::vector<std::string>>([](SqliteConnection& db) { return AppendOnlyGuards::missing(db); });
    if (found && found->empty()) return;  // the usual opening writes nothing
    auto restored = write<void>([&](SqliteConnection& db) {
        missing = AppendOnlyGuards::missing(db);
        AppendOnlyGuards::restore(db, missing);
    });
    if (!restored) {
        log::error(kAccountingDatabaseArea, "The append-only guards could not be checked: {}",
                   restored.error().description());
        return;
    }
    if (missing.empty()) return;
    std::string names;
    for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
    log::error(kAccountingDatabaseArea,
               "The books file was changed by another program: {} missing or altered ({}); "
               "put back",
               missing.size(), names);
    std::lock_guard lock(stateMutex_);
    removedGuards_ = std::move(missing);
    // Nothing is linked over what was done meanwhile, nor written, before the check reports it.
    readOnlyReason_ = std::string(kIntegrityReadOnlyReason);
}

std::vector<std::string> AccountingDatabase::removedGuards() const {
    std::lock_guard lock(stateMutex_);
    return removedGuards_;
}

void AccountingDatabase::migrateAtStart() {
    std::lock_guard lock(writerMutex_);
    try {
        LedgerMigrations::migrate(*writer_);
    } catch (const LedgerFailure& failure) {
        log::error(kAccountingDatabaseArea, "Migration failed: {}", failure.what());
        if (!startupProblem_) startupProblem_ = std::string(kUpgradeProblem);
    }
}

// ---- State ------------------------------------------------------------------------------------

std::optional<std::string> AccountingDatabase::readOnlyReason() const {
    std::lock_guard lock(stateMutex_);
    return readOnlyReason_;
}

void AccountingDatabase::setReadOnlyReason(std::optional<std::string> reason) {
    std::lock_guard lock(stateMutex_);
    readOnlyReason_ = std::move(reason);
}

bool AccountingDatabase::isLeftAsItIs() const {
    return startupProblem_ == kNewerVersionProblem || startupProblem_ == kForeignFileProblem;
}

bool AccountingDatabase::isInMemory() const { return writer_->isInMemory(); }

void AccountingDatabase::setLedgerKey(LedgerKeyProvider provider) {
    std::lock_guard lock(stateMutex_);
    ledgerKey_ = std::move(provider);
}

std::optional<LedgerKey> AccountingDatabase::ledgerKey() const {
    LedgerKeyProvider provider;
    {
        std::lock_guard lock(stateMutex_);
        provider = ledgerKey_;
    }
    // The provider may reach the key store; it runs outside the lock.
    return provider ? provider() : std::nullopt;
}

Result<std::vector<std::string>, LedgerStorageError> AccountingDatabase::appliedMigrations() const {
    return read<std::vector<std::string>>(
        [](SqliteConnection& db) { return LedgerMigrations::appliedIdentifiers(db); });
}

std::optional<LedgerStorageError> AccountingDatabase::requireWritable() const {
    if (startupProblem_) return LedgerStorageError::immutableLedger(*startupProblem_);
    if (auto reason = readOnlyReason()) return LedgerStorageError::immutableLedger(*reason);
    return std::nullopt;
}

std::string AccountingDatabase::now() const { return databaseText(clock_->now()); }

// ---- Reset and raw access ---------------------------------------------------------------------

std::shared_ptr<ChainHeadCopy> AccountingDatabase::markCopyReplacing() {
    // The copy outside the file and the file change as one step: while the new books are being
    // committed the copy takes either the old or the new as sound, so a process killed at any
    // point leaves books that open clean.
    auto copy = chainHeadCopy();
    if (copy && !copy->markReplacing())
        log::warning(kAccountingDatabaseArea, "The copy of the journal chain's head could not be marked as replaced");
    return copy;
}

void AccountingDatabase::recreateEmptyBooks(SqliteConnection& db) {
    // Re-creation is the only way to empty tables whose triggers refuse every delete. The
    // unreadable snapshots kept aside stay: the person was told a copy was kept for recovery and
    // nothing deleted.
    db.execute("DELETE FROM app_state");
    db.execute("DROP TABLE IF EXISTS app_state_pieces");
    db.execute("DROP TABLE IF EXISTS proposal_audit_log");
    ProposalAuditSeal::remove(db);
    db.execute("DROP TABLE IF EXISTS journal_chain");
    JournalChainTables::drop(db);
    db.execute("DROP TABLE IF EXISTS journal_lines");
    db.execute("DROP TABLE IF EXISTS journal_entries");
    db.execute("DROP TABLE IF EXISTS ledger_migrations");
    LedgerMigrations::migrate(db);
}

Result<void, LedgerStorageError> AccountingDatabase::wipeAllDataForAccountReset() {
    // Drops and re-creation commit together: a failure part-way leaves the books as they were,
    // never without their journal tables.
    const auto copy = markCopyReplacing();
    auto wiped = write<void>([this](SqliteConnection& db) {
        ++replacements_;
        recreateEmptyBooks(db);
    });
    if (copy) copy->endReplacing(wiped.ok());
    if (wiped) {
        stateRow_.store(StateRow::absent, std::memory_order_release);
        noteChainRestarted();
    }
    return wiped;
}

Result<void, LedgerStorageError> AccountingDatabase::replaceBooks(std::string_view snapshot,
                                                                  const std::vector<JournalEntry>& entries) {
    if (startupProblem_) return makeFailure(LedgerStorageError::immutableLedger(*startupProblem_));
    const auto pieces = SnapshotPieces::cut(snapshot);
    const auto copy = markCopyReplacing();
    std::uint64_t sealed = 0;
    auto replaced = write<void>([&](SqliteConnection& db) {
        ++replacements_;
        recreateEmptyBooks(db);
        // The restored journal starts a new chain: the entries stay unlinked here.
        JournalRowWriter rows(db);
        std::unordered_set<Uuid> written;
        for (const auto& entry : entries)
            if (written.insert(entry.id).second) writeJournalEntry(rows, entry);
        sealed = writeStateRow(db, pieces);
    });
    if (copy) copy->endReplacing(replaced.ok());
    if (replaced) {
        stateRow_.store(StateRow::present, std::memory_order_release);
        noteChainRestarted();
        publishSealedRecords(sealed);  // after the copy of the old books is forgotten
    }
    return replaced;
}

Result<void, LedgerStorageError> AccountingDatabase::withWriter(const std::function<void(SqliteConnection&)>& work) {
    std::lock_guard lock(writerMutex_);
    ++writes_;  // raw SQL may change anything
    try {
        work(*writer_);
        return {};
    } catch (const LedgerFailure& failure) {
        return makeFailure(failure.error());
    }
}

}  // namespace vorstel
