/*
 * Brings one model file into the models folder, by download or from a file the person chose, and
 * tells observers how far it has come. start and installFrom number a transfer and hand it to
 * runTransfer, which runs transferOnWorker on worker_ and then applies its outcome. The worker
 * fills a staging file, checks it and moves it into place. Its progress comes back as posts to the
 * main queue, each carrying the transfer's number. currentTransfer_ holds the running number, or 0
 * for none, so what a stopped transfer still reports is dropped.
 */
#include "llm/GemmaModelDownloadManager.h"

#include "kit/Log.h"
#include "kit/Text.h"
#include "platform/AtomicFile.h"
#include "platform/Crypto.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using Outcome = GemmaModelDownloadManager::TransferOutcome;

constexpr std::string_view kGemmaModelDownloadManagerArea = "[GemmaModelDownloadManager]";

// The staging file lies in the same folder as the installed one, so putting it into place needs no
// move to another folder. The suffix goes after the whole file name, extension included.
std::filesystem::path stagingPathOf(const fs::path& installed) {
    return installed.parent_path() /
           (installed.filename().string() + std::string(GemmaModelDownloadManager::kStagingSuffix));
}

Outcome failedWith(std::string message) { return Outcome{Outcome::Kind::failed, std::move(message)}; }
Outcome cancelled() { return Outcome{Outcome::Kind::cancelled, {}}; }

// Progress as the settings show it: written over the announced length, or over the expected size when
// the host announced none; 0 without either, never above 1.
double fractionOf(std::int64_t written, std::int64_t announced, std::int64_t expectedBytes) {
    // An announced length below 1 counts as none: 500 bytes written with 0 announced and 2000
    // expected gives 0.25.
    const std::int64_t total = announced >= 1 ? announced : expectedBytes;
    if (total < 1) return 0;
    return std::min(static_cast<double>(written) / static_cast<double>(total), 1.0);
}

// A failed write is worded apart from the other failures, because its cause is on this computer
// and not with the host or the network. bodyTooLarge answers the maxBytes limit that runTransfer
// puts in the request.
std::string transferFailure(const HttpError& error) {
    switch (error.kind) {
        case HttpErrorKind::bodyTooLarge: return std::string(GemmaModelDownloadManager::kTooLargeMessage);
        case HttpErrorKind::writeFailed:
            return fmt::format("The download couldn't be saved ({}), so it was discarded.", error.description());
        default: return fmt::format("The download failed: {}.", error.description());
    }
}

// Everything one transfer does off the main thread: download into the staging file, hash it, install
// it. The staging file is gone afterwards unless it became the installed file.
struct TransferPlan {
    HttpClient* http = nullptr;
    GemmaModelDescriptor descriptor;
    // Its address is empty when `chosen` is set, and the request is then not used.
    DownloadRequest request;
    fs::path folder;
    fs::path installed;
    GemmaModelDownloadManager::OpenStagingFile openStagingFile;
    // A file the person chose, copied in place of a download.
    std::optional<fs::path> chosen;
};

// Copies the chosen file into the staging file in pieces, reporting as it goes; the bytes copied,
// or why it could not be.
struct CopyOutcome {
    std::int64_t written = 0;
    // Set for a stop as well as for an error, so it must be looked at before `written` is used.
    std::optional<Outcome> failed;
};

CopyOutcome copyChosen(const fs::path& chosen, int fd, std::int64_t expectedBytes, const std::stop_token& stop,
                       const std::function<void(std::int64_t, std::int64_t)>& progress) {
    // Builds its message from errno, so it must be called straight after the call that failed,
    // with nothing in between that could change errno.
    const auto cannot = [](std::string_view what) {
        return CopyOutcome{0, failedWith(fmt::format("That file couldn't be {} ({}), so it wasn't installed.", what,
                                                     std::generic_category().message(errno)))};
    };
    const int in = ::open(chosen.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return cannot("read");
    struct CloseAtEnd {
        int fd;
        ~CloseAtEnd() { ::close(fd); }
    } closeIn{in};
    std::error_code error;
    const auto size = fs::file_size(chosen, error);
    // A size that cannot be read becomes 0, meaning unknown: the size limit below lets it through,
    // and the progress falls back on the expected size.
    const std::int64_t total = error ? 0 : static_cast<std::int64_t>(size);
    // A file far larger than the model cannot be it; it is not let fill the disk.
    if (expectedBytes > 0 && total > expectedBytes * 2)
        return CopyOutcome{0, failedWith(std::string(GemmaModelDownloadManager::kChosenWrongSizeMessage))};
    std::vector<char> piece(ModelFileCheck::kPieceBytes);
    std::int64_t written = 0;
    while (true) {
        // The stop is looked at once per piece, so a cancelled copy ends after at most one more
        // read and the writing of that piece.
        if (stop.stop_requested()) return CopyOutcome{written, cancelled()};
        const ssize_t count = ::read(in, piece.data(), piece.size());
        if (count < 0) {
            // A signal interrupted the read before it gave anything; that is no failure, so the
            // same read is tried again.
            if (errno == EINTR) continue;
            return cannot("read");
        }
        if (count == 0) break;
        // write may take fewer bytes than it is given. If it takes 600 of a 1000-byte piece, the
        // next round writes the remaining 400 from offset 600; going on to the next read at once
        // would leave a gap in the copy.
        for (ssize_t done = 0; done < count;) {
            const ssize_t put = ::write(fd, piece.data() + done, static_cast<std::size_t>(count - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return CopyOutcome{written, failedWith(fmt::format("The model couldn't be copied ({}), so it "
                                                                   "wasn't installed.",
                                                                   std::generic_category().message(errno)))};
            }
            done += put;
        }
        written += count;
        progress(written, total);
    }
    return CopyOutcome{written, std::nullopt};
}

// Whether the first bytes of the file say GGUF, the form every model file of the runtime has.
bool startsAsGguf(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    const ssize_t count = ::read(fd, magic, sizeof magic);
    ::close(fd);
    // A file shorter than four bytes gives a smaller count and is turned down without its missing
    // bytes being compared.
    return count == 4 && std::string_view(magic, 4) == "GGUF";
}

// Runs on the worker, so it works from the plan and the two report functions alone and touches no
// member of the manager. The checks go from cheap to dear: size, first bytes, digest. The move
// comes last, so a file that fails a check does not reach the installed path.
Outcome transferOnWorker(const TransferPlan& plan, const std::stop_token& stop,
                         const std::function<void(double)>& reportProgress,
                         const std::function<void()>& reportVerifying) {
    const fs::path staging = stagingPathOf(plan.installed);
    // Removes the staging file on each early return below, so those returns need no clean-up of
    // their own. It holds a reference to `staging`, which is declared before it and therefore
    // outlives it.
    struct RemoveStaging {
        const fs::path& path;
        bool keep = false;
        ~RemoveStaging() {
            std::error_code ignored;
            if (!keep) fs::remove(path, ignored);
        }
    } removeStaging{staging};

    if (auto made = ensureDirectory(plan.folder); !made.ok())
        return failedWith(fmt::format("The models folder couldn't be made: {}.", made.error().message));
    // An opener given by the plan must leave errno set when it fails, as the message below is made
    // from it. The descriptor it returns is closed here. Without one, O_TRUNC empties any staging
    // file left over, and mode 0600 keeps the new file to its owner.
    const int fd = plan.openStagingFile ? plan.openStagingFile(staging)
                                        : ::open(staging.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return failedWith(fmt::format("The download couldn't be saved ({}), so nothing was downloaded.",
                                      std::generic_category().message(errno)));

    // Starts below any real fraction, so the first report goes out even when it is 0.
    double lastShown = -1;
    std::int64_t lastAnnounced = 0;
    const DownloadProgress progress = [&](std::int64_t written, std::int64_t announced) {
        // Returning false asks the download to end. The copy of a chosen file ignores this result
        // and looks at the stop token itself.
        if (stop.stop_requested()) return false;
        // Kept for the exact last report, which is made after the transfer, when the announced
        // length is no longer at hand.
        lastAnnounced = announced;
        const double fraction = fractionOf(written, announced, plan.descriptor.expectedBytes);
        // One report per thousandth: the main queue is not flooded, whatever the transfer's pace.
        if (std::floor(fraction * 1000) != std::floor(lastShown * 1000)) {
            // 0.1234 and 0.1239 both floor to 123, so the second is not reported; 0.1241 floors to
            // 124 and is.
            lastShown = fraction;
            reportProgress(fraction);
        }
        return true;
    };
    std::int64_t written = 0;
    if (plan.chosen) {
        CopyOutcome copied = copyChosen(*plan.chosen, fd, plan.descriptor.expectedBytes, stop,
                                        [&](std::int64_t done, std::int64_t total) { progress(done, total); });
        // close can bring up a write error that the writes themselves did not show, so its result
        // counts. errno is saved at once, before another call can change it.
        const int closeError = ::close(fd) == 0 ? 0 : errno;
        // The stop is tested before the errors, so a transfer the person stopped ends as cancelled
        // even when the stop surfaced as some failure.
        if (stop.stop_requested()) return cancelled();
        if (copied.failed) return *copied.failed;
        if (closeError != 0)
            return failedWith(fmt::format("The model couldn't be copied ({}), so it wasn't installed.",
                                          std::generic_category().message(closeError)));
        written = copied.written;
    } else {
        auto reply = plan.http->download(plan.request, fd, progress);
        // The descriptor is closed whether or not the download went well, and before any return,
        // so the staging file is closed by the time it is removed or read back.
        const int closeError = ::close(fd) == 0 ? 0 : errno;
        if (stop.stop_requested()) return cancelled();
        if (!reply.ok()) {
            if (reply.error().kind == HttpErrorKind::cancelled) return cancelled();
            log::warning(kGemmaModelDownloadManagerArea, "{}: {}", plan.descriptor.fileName,
                         reply.error().description());
            return failedWith(transferFailure(reply.error()));
        }
        // An error page is a complete reply as far as the transfer goes, and its body may already
        // be in the staging file. Only a status from 200 to 299 lets that body count as the model.
        if (reply->status < 200 || reply->status > 299)
            return failedWith(
                fmt::format("The model host answered with HTTP status {}, so nothing was downloaded.", reply->status));
        if (closeError != 0)
            return failedWith(fmt::format("The download couldn't be saved ({}), so it was discarded.",
                                          std::generic_category().message(closeError)));
        written = reply->bytesWritten;
    }
    // The last report is exact, whatever the reports on the way showed.
    reportProgress(fractionOf(written, lastAnnounced, plan.descriptor.expectedBytes));
    reportVerifying();

    // Comparing sizes first spares reading gigabytes back to hash a file that is already known to
    // be wrong. An expected size of 0 skips the test.
    if (plan.descriptor.expectedBytes > 0 && written != plan.descriptor.expectedBytes) {
        log::warning(kGemmaModelDownloadManagerArea, "{} came with {} bytes, not the {} expected",
                     plan.descriptor.fileName, written, plan.descriptor.expectedBytes);
        return failedWith(std::string(plan.chosen ? GemmaModelDownloadManager::kChosenWrongSizeMessage
                                                  : GemmaModelDownloadManager::kWrongSizeMessage));
    }
    // The name tested is the descriptor's, not the chosen file's own, so a chosen file may be
    // called anything. A model whose name does not end in ".gguf" skips this check.
    if (plan.chosen && plan.descriptor.fileName.ends_with(".gguf") && !startsAsGguf(staging))
        return failedWith(std::string(GemmaModelDownloadManager::kNotAModelFileMessage));
    // A chosen file is the person's own: it is checked against the digest when this build has one.
    if (!plan.chosen || !plan.descriptor.sha256.empty()) {
        // Handed on so that a stop also ends the hashing, which reads the whole file.
        const std::function<bool()> stopped = [&stop] { return stop.stop_requested(); };
        auto digest = GemmaModelDownloadManager::sha256Hex(staging, stopped);
        if (!digest.ok()) {
            if (digest.error().kind == ModelFileError::Kind::stopped) return cancelled();
            return failedWith(fmt::format("The model couldn't be read back: {}.", digest.error().description()));
        }
        // Only the expected digest is lowercased, so one written in capitals still matches; the
        // computed one is taken as hexText writes it.
        if (text::lowercased(plan.descriptor.sha256) != *digest) {
            log::warning(kGemmaModelDownloadManagerArea, "{} does not match its SHA-256 (found {}, expected {})",
                         plan.descriptor.fileName, *digest, plan.descriptor.sha256);
            return failedWith(std::string(plan.chosen ? GemmaModelDownloadManager::kChosenMismatchMessage
                                                      : GemmaModelDownloadManager::kChecksumMismatchMessage));
        }
    }
    // The last look at the stop before the move. A stop that comes later goes unseen here, which
    // is why deleteModel removes the installed file a second time on the worker.
    if (stop.stop_requested()) return cancelled();
    if (auto moved = moveFileIntoPlace(staging, plan.installed); !moved.ok())
        return failedWith(fmt::format("The model couldn't be installed: {}.", moved.error().message));
    removeStaging.keep = true;
    return Outcome{Outcome::Kind::installed, {}};
}

// Each prefix ends in ":" or "/", so the host name must end there: a longer name that merely
// begins with "localhost" does not match.
bool isLoopbackHttp(std::string_view address) {
    for (std::string_view prefix : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                                    "http://[::1]:", "http://[::1]/"})
        if (address.starts_with(prefix)) return true;
    return false;
}

}  // namespace

// A staging file found here is left from an earlier run, as this manager has not started a
// transfer yet. It is removed and not resumed, then the state is taken from what is on disk.
GemmaModelDownloadManager::GemmaModelDownloadManager(GemmaModelDescriptor descriptor, Services services)
    : descriptor_(std::move(descriptor)), services_(std::move(services)) {
    if (auto installed = modelURL()) {
        std::error_code ignored;
        fs::remove(stagingPathOf(*installed), ignored);
    }
    refreshState();
}

// Dropping alive_ makes the weak pointers in posted reports and in runTransfer expire, so those
// that run later do not touch the destroyed manager.
GemmaModelDownloadManager::~GemmaModelDownloadManager() {
    stop_.request_stop();
    alive_.reset();
    // worker_ goes first of the members: it waits for the stopped transfer to end.
}

std::optional<fs::path> GemmaModelDownloadManager::modelURL() const {
    if (!services_.modelsFolder) return std::nullopt;
    return installedModelURL(*services_.modelsFolder, descriptor_);
}

std::string GemmaModelDownloadManager::host() const {
    // Trailing slashes go because the descriptor's address begins with one. A setting that is
    // blank or only slashes ends up empty and gives the default host.
    std::string host = text::trimmed(services_.settings.textValue(kHostKey).value_or(""));
    while (host.ends_with('/')) host.pop_back();
    return host.empty() ? std::string(kDefaultHost) : host;
}

// Every change of state_ after construction goes through here. An equal state is dropped without
// telling anyone. Observers are called before setState returns, so callers must have their other
// members in order first. redetectTier runs after the observers, and only when the model became
// ready or stopped being so.
void GemmaModelDownloadManager::setState(GemmaModelState next) {
    if (next == state_) return;
    const bool wasReady = state_.isReady();
    state_ = std::move(next);
    // Observers may unsubscribe (or subscribe) while they are told.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers) observer(state_);
    if (wasReady != state_.isReady() && services_.redetectTier) services_.redetectTier();
}

GemmaModelDownloadManager::SubscriptionToken GemmaModelDownloadManager::subscribe(Observer observer) {
    const SubscriptionToken token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void GemmaModelDownloadManager::unsubscribe(SubscriptionToken token) { observers_.erase(token); }

// A file on disk wins over everything else, even a running transfer. Without a file, a running
// transfer keeps its own state; otherwise an earlier failure is replaced by notDownloaded.
void GemmaModelDownloadManager::refreshState() {
    if (auto installed = modelURL()) {
        std::error_code error;
        if (fs::is_regular_file(*installed, error)) {
            setState(GemmaModelState::ready(installed->string()));
            return;
        }
    }
    if (currentTransfer_ != 0) return;
    setState(GemmaModelState::notDownloaded());
}

// Each refusal comes before a transfer number is taken, so a refused start leaves currentTransfer_
// at 0 and can be tried again. A download needs a digest to be checked against, where installFrom
// does not.
void GemmaModelDownloadManager::start() {
    if (state_.isReady() || currentTransfer_ != 0) return;
    if (!services_.modelsFolder) {
        setState(GemmaModelState::failed(std::string(kNoFolderMessage)));
        return;
    }
    if (descriptor_.sha256.empty()) {
        log::warning(kGemmaModelDownloadManagerArea, "Not downloading {}: this build has no digest to check it against",
                     descriptor_.fileName);
        setState(GemmaModelState::failed(std::string(kUnverifiableMessage)));
        return;
    }
    const std::string host = this->host();
    const bool secure = text::lowercased(host.substr(0, 8)) == "https://";
    if (!secure && !(services_.allowLoopbackHttp && isLoopbackHttp(host))) {
        log::warning(kGemmaModelDownloadManagerArea, "Refusing the model-file host {}: only https addresses are used",
                     host);
        setState(GemmaModelState::failed(std::string(kHostNotSecureMessage)));
        return;
    }

    // Set before setState, so an observer that calls start while being told meets the guard at the
    // top. The number is a new one, which tells this transfer's reports from those of one stopped
    // earlier.
    currentTransfer_ = ++lastTransfer_;
    // A stop source that was asked to stop stays so; reusing it would cancel the new transfer at
    // once.
    stop_ = std::stop_source();
    setState(GemmaModelState::downloading(0));
    copying_ = false;
    spawn(runTransfer(currentTransfer_, host + descriptor_.url, std::nullopt, stop_.get_token()));
}

// Takes the same path as a download, but without the digest and host conditions, since nothing is
// fetched. The file itself is checked on the worker, after it has been copied; the person's own
// file is only read.
void GemmaModelDownloadManager::installFrom(const fs::path& chosen) {
    if (state_.isReady() || currentTransfer_ != 0) return;
    if (!services_.modelsFolder) {
        setState(GemmaModelState::failed(std::string(kNoFolderMessage)));
        return;
    }
    currentTransfer_ = ++lastTransfer_;
    stop_ = std::stop_source();
    copying_ = true;
    setState(GemmaModelState::downloading(0));
    spawn(runTransfer(currentTransfer_, {}, chosen, stop_.get_token()));
}

// Copies what the worker needs into the plan, so the work does not read the manager's members
// while they change. The code after co_await changes state_ and therefore belongs on the main
// queue, like the reports.
Task<void> GemmaModelDownloadManager::runTransfer(std::uint64_t transfer, std::string address,
                                                  std::optional<fs::path> chosen, std::stop_token stop) {
    TransferPlan plan;
    plan.chosen = std::move(chosen);
    plan.http = &services_.http;
    plan.descriptor = descriptor_;
    plan.request.url = std::move(address);
    plan.request.allowLoopbackHttp = services_.allowLoopbackHttp;
    // A body longer than twice the expected size cannot match the digest; it is not let fill the disk.
    if (descriptor_.expectedBytes > 0) plan.request.maxBytes = descriptor_.expectedBytes * 2;
    // Both callers have made sure there is a models folder, so this and modelURL have a value.
    plan.folder = *services_.modelsFolder;
    plan.installed = *modelURL();
    plan.openStagingFile = services_.openStagingFile;

    MainQueue& main = services_.mainQueue;
    const std::weak_ptr<int> alive = alive_;
    // Called on the worker, where it only posts. Whether the manager still lives is tested when
    // the post runs, not when it is made, because the manager may go in between.
    std::function<void(double)> reportProgress = [this, &main, alive, transfer](double fraction) {
        main.post([this, alive, transfer, fraction] {
            if (alive.lock()) applyProgress(transfer, fraction);
        });
    };
    std::function<void()> reportVerifying = [this, &main, alive, transfer] {
        main.post([this, alive, transfer] {
            if (alive.lock()) applyVerifying(transfer);
        });
    };
    auto work = [plan, stop, reportProgress, reportVerifying] {
        return transferOnWorker(plan, stop, reportProgress, reportVerifying);
    };
    const TransferOutcome stopped = cancelled();
    const TransferOutcome outcome = co_await runOn(worker_, main, work, stopped, stop);

    // alive is tested first, because currentTransfer_ can only be read while the manager exists;
    // both alive and transfer are the coroutine's own copies. A different number means the
    // transfer was stopped, and whoever stopped it has dealt with the state.
    if (!alive.lock() || transfer != currentTransfer_) co_return;
    // Cleared before the state is set, so an observer told of a failure can call start again
    // straight away.
    currentTransfer_ = 0;
    switch (outcome.kind) {
        case TransferOutcome::Kind::installed: setState(GemmaModelState::ready(plan.installed.string())); break;
        case TransferOutcome::Kind::cancelled: break;
        case TransferOutcome::Kind::failed:
            // refreshState may have found an installed file while this transfer ran; its failure
            // does not take that ready state back.
            if (!state_.isReady()) setState(GemmaModelState::failed(outcome.message));
            break;
    }
}

// The number keeps out reports of a stopped transfer. The state test keeps a late fraction from
// undoing verifying or ready.
void GemmaModelDownloadManager::applyProgress(std::uint64_t transfer, double fraction) {
    if (transfer != currentTransfer_ || state_.kind != GemmaModelState::Kind::downloading) return;
    setState(GemmaModelState::downloading(fraction));
}

void GemmaModelDownloadManager::applyVerifying(std::uint64_t transfer) {
    if (transfer != currentTransfer_ || state_.kind != GemmaModelState::Kind::downloading) return;
    setState(GemmaModelState::verifying());
}

// Does not wait for the worker. Setting the number to 0 is what makes the transfer's later reports
// and outcome be ignored; the caller sets the new state.
void GemmaModelDownloadManager::stopTransfer() {
    if (currentTransfer_ == 0) return;
    stop_.request_stop();
    currentTransfer_ = 0;
}

void GemmaModelDownloadManager::cancel() {
    stopTransfer();
    setState(GemmaModelState::notDownloaded());
}

// The stop comes first, so the running transfer's outcome can no longer set the state to ready.
// The file is removed here at once, before observers hear that it is gone, and a failed removal is
// ignored.
void GemmaModelDownloadManager::deleteModel() {
    stopTransfer();
    if (auto installed = modelURL()) {
        std::error_code ignored;
        fs::remove(*installed, ignored);
        // A stopped transfer may have been renaming its file into place as it was stopped; the worker
        // removes the file again once that transfer has ended, before any later transfer runs.
        worker_.async([installed = *installed] {
            std::error_code alsoIgnored;
            fs::remove(installed, alsoIgnored);
        });
    }
    setState(GemmaModelState::notDownloaded());
}

// Reads the file piece by piece, so memory use stays the same for a file of any size. `stopped`
// may be empty, and then the reading runs to the end. An empty file is no error: it gives the
// digest of no bytes.
Result<std::string, ModelFileError> GemmaModelDownloadManager::sha256Hex(const fs::path& file,
                                                                         const std::function<bool()>& stopped) {
    const std::string name = file.filename().string();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // errno is read here and again for the message, so nothing that could change it may come
        // between the open and these lines; `name` is made before the open.
        const auto kind = errno == ENOENT ? ModelFileError::Kind::missing : ModelFileError::Kind::unreadable;
        return makeFailure(
            ModelFileError{kind, fmt::format("{} cannot be read: {}", name, std::generic_category().message(errno))});
    }
    struct CloseAtEnd {
        int fd;
        ~CloseAtEnd() { ::close(fd); }
    } closeAtEnd{fd};
    crypto::Sha256Stream digest;
    std::vector<std::uint8_t> piece(ModelFileCheck::kPieceBytes);
    while (true) {
        if (stopped && stopped())
            return makeFailure(ModelFileError{ModelFileError::Kind::stopped, fmt::format("{}: check stopped", name)});
        const ssize_t count = ::read(fd, piece.data(), piece.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return makeFailure(
                ModelFileError{ModelFileError::Kind::unreadable,
                               fmt::format("{} cannot be read: {}", name, std::generic_category().message(errno))});
        }
        if (count == 0) break;
        digest.update(crypto::ByteView(piece.data(), static_cast<std::size_t>(count)));
    }
    return crypto::hexText(digest.finish());
}

fs::path GemmaModelDownloadManager::installedModelURL(const fs::path& modelsFolder,
                                                      const GemmaModelDescriptor& descriptor) {
    return modelsFolder / descriptor.fileName;
}

// Looks only for a regular file at the path, not at its size or digest; a folder of that name does
// not count. Passing `error` makes a failed look-up answer false where it would otherwise throw.
bool GemmaModelDownloadManager::isInstalled(const fs::path& modelsFolder, const GemmaModelDescriptor& descriptor) {
    std::error_code error;
    return fs::is_regular_file(installedModelURL(modelsFolder, descriptor), error);
}

// Asks about the Gemma file alone, whichever model a manager was made for.
bool GemmaModelDownloadManager::isModelInstalled(const fs::path& modelsFolder) {
    return isInstalled(modelsFolder, GemmaModelDescriptor::gemma4E2B);
}

}  // namespace vorstel
