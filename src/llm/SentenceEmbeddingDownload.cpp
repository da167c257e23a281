/*
 * Fetches the source files one after another, converts them on a worker and renames the result
 * into place, publishing each step through setState. Control runs from start to fetch, then
 * through heard back to fetch for the next file, and from the last file to convert. The files go
 * into one folder that is emptied when a run starts and when it ends. Reports and posted calls
 * carry the run number and a weak reference to alive_, so those of a cancelled run or a destroyed
 * object change no state. In the transfer steps, work that destroys a manager is posted to the
 * main queue.
 */
#include "llm/SentenceEmbeddingDownload.h"

#include "kit/Log.h"
#include "llm/GgufModelConverter.h"

#include <cstdint>
#include <system_error>
#include <utility>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view kSentenceEmbeddingDownloadArea = "[SentenceEmbeddingDownload]";

// A macro because adjacent string literals are joined at compile time, which a constexpr
// string_view could not do; it is undefined after the table.
#define VORSTEL_MINILM_SOURCE \
    "/sentence-transformers/all-MiniLM-L6-v2/resolve/1110a243fdf4706b3f48f1d95db1a4f5529b4d41/"

}  // namespace

// The order is the download order, and each size is also that file's weight in the progress
// figure. Path, digest and size describe one revision, so they change together.
const std::array<GemmaModelDescriptor, 3> SentenceEmbeddingDownload::kSources{{
    {"all-MiniLM-L6-v2 configuration", "config.json", VORSTEL_MINILM_SOURCE "config.json",
     "953f9c0d463486b10a6871cc2fd59f223b2c70184f49815e7efbcab5d8908b41", 612},
    {"all-MiniLM-L6-v2 tokenizer", "tokenizer.json", VORSTEL_MINILM_SOURCE "tokenizer.json",
     "be50c3628f2bf5bb5e3a7f17b1f74611b2561a3a27eeab05e5aa30f411572037", 466'247},
    {"all-MiniLM-L6-v2 weights", "model.safetensors", VORSTEL_MINILM_SOURCE "model.safetensors",
     "53aa51172d142c89d9012cce15ae4d6cc0ca6895895114379cacb4fab128d9db", 90'868'376},
}};

#undef VORSTEL_MINILM_SOURCE

// Reduces the converter's typed error to its description, the plain text that convert() adds to
// the failure message.
SentenceEmbeddingDownload::Convert SentenceEmbeddingDownload::builtInConverter() {
    return [](const fs::path& sources, const fs::path& target) -> Result<void, std::string> {
        auto converted = GgufModelConverter::convert(ModelSourceFiles::inFolder(sources), target);
        if (!converted) return makeFailure(converted.error().description());
        return {};
    };
}

// sources_ is built from services_, not from the moved-from parameter, which relies on services_
// being declared first in the class.
SentenceEmbeddingDownload::SentenceEmbeddingDownload(Services services)
    : services_(std::move(services)),
      sources_(services_.sources.empty() ? std::vector<GemmaModelDescriptor>(kSources.begin(), kSources.end())
                                         : services_.sources) {
    // Nothing resumes: sources and a staging file an earlier run left are removed.
    clearSources();
    if (auto installed = modelURL()) {
        std::error_code ignored;
        fs::remove(installed->string() + ".part", ignored);
    }
    refreshState();
}

// alive_ goes first, so a report or posted call that arrives from here on finds it expired and
// returns before touching a member. worker_ is then the first member destroyed, and a conversion
// still running there uses only its own captured copies.
SentenceEmbeddingDownload::~SentenceEmbeddingDownload() {
    alive_.reset();
    source_.reset();
}

std::optional<fs::path> SentenceEmbeddingDownload::modelURL() const {
    if (!services_.modelsFolder) return std::nullopt;
    return *services_.modelsFolder / kFileName;
}

// An unchanged state tells nobody. The observers are copied first, since one of them may subscribe
// or unsubscribe while being told and so change the map under the loop. readyChanged comes after
// them, and only when readiness flips: downloading to verifying does not call it.
void SentenceEmbeddingDownload::setState(GemmaModelState next) {
    if (next == state_) return;
    const bool wasReady = state_.isReady();
    state_ = std::move(next);
    auto observers = observers_;
    for (auto& [token, observer] : observers) observer(state_);
    if (wasReady != state_.isReady() && services_.readyChanged) services_.readyChanged();
}

void SentenceEmbeddingDownload::refreshState() {
    const auto installed = modelURL();
    std::error_code error;
    if (installed && fs::is_regular_file(*installed, error)) {
        setState(GemmaModelState::ready(installed->string()));
        return;
    }
    // During the conversion source_ is already empty, so the verifying state is the only sign of
    // the run. Without this check a refresh would replace its progress with notDownloaded; a
    // failed state, by contrast, does give way to it.
    if (source_ || state_.kind == GemmaModelState::Kind::verifying) return;  // a run is under way
    setState(GemmaModelState::notDownloaded());
}

void SentenceEmbeddingDownload::start() {
    if (state_.isReady() || source_ || state_.kind == GemmaModelState::Kind::verifying) return;
    if (!services_.modelsFolder) {
        setState(GemmaModelState::failed(std::string(GemmaModelDownloadManager::kNoFolderMessage)));
        return;
    }
    if (!services_.convert) {
        log::warning(kSentenceEmbeddingDownloadArea, "Not downloading the sentence model: this build has no converter");
        setState(GemmaModelState::failed(std::string(kNoConverterMessage)));
        return;
    }
    // A new number makes calls still queued from an earlier run stale before this run changes
    // anything.
    ++run_;
    clearSources();
    setState(GemmaModelState::downloading(0));
    fetch(0);
}

// Needs modelsFolder to be set, which start() has checked. Each source gets its own manager,
// pointed at the sources folder instead of the models folder.
void SentenceEmbeddingDownload::fetch(std::size_t index) {
    const fs::path folder = *services_.modelsFolder / kSourcesFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        setState(GemmaModelState::failed(
            "The folder for the sentence model's files couldn't be made: " + error.message() + "."));
        return;
    }
    sourceIndex_ = index;
    source_ = std::make_unique<GemmaModelDownloadManager>(
        sources_[index], GemmaModelDownloadManager::Services{.mainQueue = services_.mainQueue,
                                                             .http = services_.http,
                                                             .settings = services_.settings,
                                                             .modelsFolder = folder,
                                                             .redetectTier = {},
                                                             .allowLoopbackHttp = services_.allowLoopbackHttp,
                                                             .openStagingFile = {}});
    const std::uint64_t run = run_;
    std::weak_ptr<int> alive = alive_;
    // Subscribed before start(), so that no report of the transfer is missed. The run number is
    // captured by value and compared with the member when the report arrives.
    source_->subscribe([this, alive, run, index](const GemmaModelState& state) {
        if (alive.expired() || run != run_) return;
        heard(index, state);
    });
    source_->start();
}

// Maps one file's progress onto the whole download, weighted by bytes. With the built-in sizes,
// the third file at 0.5 gives (466,859 + 45,434,188) / 91,335,235, about 0.503.
void SentenceEmbeddingDownload::heard(std::size_t index, const GemmaModelState& state) {
    std::int64_t total = 0;
    std::int64_t before = 0;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        total += sources_[i].expectedBytes;
        if (i < index) before += sources_[i].expectedBytes;
    }
    const auto share = static_cast<double>(sources_[index].expectedBytes);
    switch (state.kind) {
        case GemmaModelState::Kind::downloading:
            setState(GemmaModelState::downloading((static_cast<double>(before) + share * state.progress) /
                                                  static_cast<double>(total)));
            break;
        // The manager's own verifying is not passed on, because here that state stands for the
        // conversion.
        case GemmaModelState::Kind::verifying:
        case GemmaModelState::Kind::notDownloaded: break;
        case GemmaModelState::Kind::failed: {
            // Copied because the post outlives this call, while the state belongs to the manager
            // that stopSource() will destroy.
            const std::string message = state.message;
            // Posted, since this runs inside a report from the manager and destroying it here
            // would pull it away under its own call. The run is checked again because a cancel may
            // come in between.
            services_.mainQueue.post([this, alive = std::weak_ptr<int>(alive_), message, run = run_] {
                if (alive.expired() || run != run_) return;
                stopSource();
                clearSources();
                setState(GemmaModelState::failed(message));
            });
            break;
        }
        case GemmaModelState::Kind::ready:
            // The next source, or the conversion; the manager that reported is let go on a later turn.
            services_.mainQueue.post([this, alive = std::weak_ptr<int>(alive_), index, run = run_] {
                if (alive.expired() || run != run_) return;
                stopSource();
                if (index + 1 < sources_.size()) {
                    fetch(index + 1);
                } else {
                    convert();
                }
            });
            break;
    }
}

// Expects every source to be in the folder and source_ to be released. The first function runs on
// the worker and touches no member; the second runs on the main queue with the failure text, or
// nothing on success.
void SentenceEmbeddingDownload::convert() {
    setState(GemmaModelState::verifying());
    const fs::path sources = *services_.modelsFolder / kSourcesFolder;
    const fs::path installed = *modelURL();
    const std::uint64_t run = run_;
    std::weak_ptr<int> alive = alive_;
    worker_.async(
        [convert = services_.convert, sources, installed]() -> std::optional<std::string> {
            // Staged beside the final file, so the rename stays within one folder and an
            // incomplete conversion never carries the installed name.
            const fs::path staging = installed.string() + ".part";
            auto converted = convert(sources, staging);
            std::error_code error;
            if (!converted) {
                fs::remove(staging, error);
                return converted.error();
            }
            fs::rename(staging, installed, error);
            if (error) {
                fs::remove(staging, error);
                return "the converted file couldn't be put in place (" + error.message() + ")";
            }
            return std::nullopt;
        },
        services_.mainQueue,
        [this, alive, run, installed](std::optional<std::string> failure) {
            // Checked before anything else, because every later line uses a member.
            if (alive.expired()) return;
            clearSources();
            if (run != run_) {
                // Cancelled while converting: what was converted goes too.
                std::error_code ignored;
                if (!failure) fs::remove(installed, ignored);
                return;
            }
            if (failure) {
                log::warning(kSentenceEmbeddingDownloadArea, "The sentence model was not installed: {}", *failure);
                setState(GemmaModelState::failed(std::string(kConversionFailedMessage) + *failure + "."));
                return;
            }
            setState(GemmaModelState::ready(installed.string()));
        });
}

void SentenceEmbeddingDownload::stopSource() {
    if (!source_) return;
    source_->cancel();
    source_.reset();
}

void SentenceEmbeddingDownload::clearSources() {
    if (!services_.modelsFolder) return;
    std::error_code ignored;
    fs::remove_all(*services_.modelsFolder / kSourcesFolder, ignored);
}

// The number moves on before the manager is stopped, so anything it reports while stopping is
// already stale. A conversion on the worker is not interrupted; its completion sees the newer
// number and returns without setting a state.
void SentenceEmbeddingDownload::cancel() {
    if (state_.isReady()) return;
    ++run_;
    stopSource();
    clearSources();
    setState(GemmaModelState::notDownloaded());
}

// cancel() returns at once when the model is ready, so the file and the state are dealt with here
// as well.
void SentenceEmbeddingDownload::deleteModel() {
    cancel();
    if (auto installed = modelURL()) {
        std::error_code ignored;
        fs::remove(*installed, ignored);
    }
    setState(GemmaModelState::notDownloaded());
}

// Tokens count up and are not reused. The observer is not told the current state on subscribing;
// it hears from the next change on.
SentenceEmbeddingDownload::SubscriptionToken SentenceEmbeddingDownload::subscribe(Observer observer) {
    const SubscriptionToken token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void SentenceEmbeddingDownload::unsubscribe(SubscriptionToken token) { observers_.erase(token); }

}  // namespace vorstel
