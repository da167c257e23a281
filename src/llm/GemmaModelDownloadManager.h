#pragma once
// GemmaModelDownloadManager: one downloadable model file (any descriptor, Gemma and Qwen alike):
// where it is installed, its download on the person's request, the check of the download against
// the descriptor's SHA-256 digest, its installation, and the file's state for the settings screens.
//
// Where files live: every model file is kept in the models folder ("VorstelModels",
// AppPaths::models) under its descriptor's fileName; the back ends look for it there and the
// downloads install it there. The static functions need no manager.
//
// A download, from start() on:
// - A descriptor without a digest is refused at once, in `failed` with kUnverifiableMessage: the
//   file could never be checked, so not one byte of it is fetched.
// - The address is the model-file host (the setting kHostKey, an https:// base address; kDefaultHost
//   while the setting is absent or blank) followed by the descriptor's url path. A host that is not
//   https:// ends at once in `failed` with one sentence; nothing is fetched.
// - The body is written to "<fileName>.part" beside the installed file, on the manager's own worker
//   queue. Progress is the bytes written over the announced length, or over expectedBytes when the
//   host announces none, and never above 1. A body longer than twice expectedBytes cannot be the file
//   and is stopped. An HTTP status other than 2xx fails with a sentence naming it.
// - Then `verifying`: a file whose size is not the descriptor's expectedBytes (when it gives one) is
//   discarded with kWrongSizeMessage without being hashed, since the model's check before loading
//   would refuse it anyway; otherwise the .part file is hashed on the worker in 1 MiB pieces and
//   compared with the descriptor's digest, ignoring letter case. A file that matches is synced and renamed over the installed file and the folder synced, so the old
//   model keeps working until the new one replaces it whole; `ready(path)` follows. Any failure
//   removes the .part file and leaves the installed file as it was.
// - Nothing resumes: a transfer does not outlive the manager, and a .part file left by an earlier run
//   is removed when the manager is made.
//
// A file the person chose (one they fetched themselves, installFrom) takes the same way, copied in
// place of the download: `downloading` shows the copy's progress (isCopying() says so), then
// `verifying`: a file whose size is not the descriptor's expectedBytes is refused with
// kChosenWrongSizeMessage, a ".gguf" file that does not begin as one with kNotAModelFileMessage, and
// it is hashed and compared only when this build has the descriptor's digest
// (kChosenMismatchMessage): the file is the person's own choice, where a download is a stranger's.
//
// Operations (main thread):
// - start(): begins a download unless the file is ready or a transfer is running (then nothing).
//   After `failed` it begins again from 0.
// - installFrom(file): the same for a chosen file.
// - cancel(): stops the running transfer, if any, and sets `notDownloaded`; the stopped transfer
//   never turns into `failed`.
// - deleteModel(): cancels first, then removes the installed file and sets `notDownloaded`.
// - refreshState(): `ready` when the file is in place; otherwise leaves a running transfer's state
//   and sets `notDownloaded` for any other.
// Reports from a transfer that was cancelled or replaced by a newer one are ignored. A transfer
// error while the state is `ready` changes nothing.
//
// Whenever the state enters or leaves `ready`, the manager calls its redetectTier hook once (the
// language service chooses its model tier again); other changes, progress included, do not. A
// manager made while its file is installed therefore calls it once as it starts.
//
// Thread-safety: members are called on the main thread, and observers and the hook run there. The
// transfer and the hash run on the manager's worker; only state changes come back to the main queue.
// The static functions may be called from any thread.

#include "kit/Result.h"
#include "llm/GemmaModelDescriptor.h"
#include "llm/GemmaModelState.h"
#include "llm/ModelFileCheck.h"
#include "platform/HttpClient.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "platform/Task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace vorstel {

class GemmaModelDownloadManager {
public:
    // The model-file host: an https:// base address, without a path of its own.
    static constexpr std::string_view kHostKey = "vorstel_model_file_host";
    // The host the descriptors' paths belong to, used while kHostKey is absent or blank.
    static constexpr std::string_view kDefaultHost = "https://huggingface.co";
    static constexpr std::string_view kStagingSuffix = ".part";

    static constexpr std::string_view kChecksumMismatchMessage =
        "The downloaded model didn't match its checksum and was discarded.";
    static constexpr std::string_view kUnverifiableMessage =
        "This build has no checksum for the model, so it can't be verified. Not installing it.";
    static constexpr std::string_view kWrongSizeMessage =
        "The download wasn't the size of the model, so it was discarded.";
    static constexpr std::string_view kHostNotSecureMessage =
        "The address for downloading model files must start with https://, so nothing was downloaded.";
    static constexpr std::string_view kTooLargeMessage =
        "The download was much larger than the model, so it was stopped and discarded.";
    static constexpr std::string_view kChosenWrongSizeMessage =
        "That file isn't the size of the model, so it wasn't installed.";
    static constexpr std::string_view kChosenMismatchMessage =
        "That file didn't match the model's checksum, so it wasn't installed.";
    static constexpr std::string_view kNotAModelFileMessage =
        "That file isn't a model file the assistant can run, so it wasn't installed.";
    static constexpr std::string_view kNoFolderMessage =
        "There is no folder for model files while the books are kept in memory.";

    // Opens the staging file for writing and gives its descriptor, or -1 with errno set.
    using OpenStagingFile = std::function<int(const std::filesystem::path& staging)>;

    struct Services {
        MainQueue& mainQueue;
        HttpClient& http;
        Settings& settings;
        // The models folder; none when the books are kept in memory (nothing is found or downloaded).
        std::optional<std::filesystem::path> modelsFolder;
        // Asks the language service to choose its model tier again.
        std::function<void()> redetectTier;
        // Tests: the host may be plain http:// to this machine.
        bool allowLoopbackHttp = false;
        // Tests: how the staging file is opened (a full disk is simulated here). Empty: created or
        // emptied, readable and writable by this user only.
        OpenStagingFile openStagingFile;
    };

    // Removes a leftover staging file, then refreshState().
    GemmaModelDownloadManager(GemmaModelDescriptor descriptor, Services services);
    // Stops a running transfer and waits for it to end.
    ~GemmaModelDownloadManager();
    GemmaModelDownloadManager(const GemmaModelDownloadManager&) = delete;
    GemmaModelDownloadManager& operator=(const GemmaModelDownloadManager&) = delete;

    const GemmaModelState& state() const { return state_; }
    const GemmaModelDescriptor& descriptor() const { return descriptor_; }
    bool isReady() const { return state_.isReady(); }
    // The models folder and the installed file's place; none when the books are kept in memory.
    const std::optional<std::filesystem::path>& modelDirectory() const { return services_.modelsFolder; }
    std::optional<std::filesystem::path> modelURL() const;
    // The model-file host downloads come from: the setting, trimmed and without a trailing '/', or
    // kDefaultHost while it is absent or blank. Read anew on every call.
    std::string host() const;

    void start();
    void installFrom(const std::filesystem::path& chosen);
    // The running transfer copies a chosen file.
    bool isCopying() const { return currentTransfer_ != 0 && copying_; }
    void cancel();
    void deleteModel();
    void refreshState();

    // Observers hear every change of state, on the main thread.
    using Observer = std::function<void(const GemmaModelState&)>;
    using SubscriptionToken = std::uint64_t;
    SubscriptionToken subscribe(Observer observer);
    void unsubscribe(SubscriptionToken token);

    // The file's SHA-256 as 64 lower-case hexadecimal characters, read in pieces of
    // ModelFileCheck::kPieceBytes with one piece in memory at a time. `stopped` is asked between
    // pieces; a stop fails with Kind::stopped.
    static Result<std::string, ModelFileError> sha256Hex(const std::filesystem::path& file,
                                                         const std::function<bool()>& stopped = {});

    // Where the descriptor's file is installed: the models folder and its fileName.
    static std::filesystem::path installedModelURL(const std::filesystem::path& modelsFolder,
                                                   const GemmaModelDescriptor& descriptor);
    // A file (or a link to one) is at that place.
    static bool isInstalled(const std::filesystem::path& modelsFolder, const GemmaModelDescriptor& descriptor);
    // The Gemma file is installed.
    static bool isModelInstalled(const std::filesystem::path& modelsFolder);

    // What one transfer ended in (internal, shared with the worker's code).
    struct TransferOutcome {
        enum class Kind { installed, cancelled, failed };
        Kind kind = Kind::cancelled;
        std::string message;  // failed only
    };

private:
    void setState(GemmaModelState next);
    Task<void> runTransfer(std::uint64_t transfer, std::string address, std::optional<std::filesystem::path> chosen,
                           std::stop_token stop);
    void applyProgress(std::uint64_t transfer, double fraction);
    void applyVerifying(std::uint64_t transfer);
    // Stops the running transfer, if any, so none of its reports counts any more.
    void stopTransfer();

    const GemmaModelDescriptor descriptor_;
    Services services_;
    GemmaModelState state_;
    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
    // The running transfer's number (0: none) and its stop; numbers are never reused.
    std::uint64_t currentTransfer_ = 0;
    std::uint64_t lastTransfer_ = 0;
    bool copying_ = false;
    std::stop_source stop_;
    // Work posted to the main queue and transfers resumed there check this first: the manager may
    // be gone by then.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SerialQueue worker_{"com.vorstel.model-download"};  // last: joined first, before what it uses goes
};

}  // namespace vorstel
