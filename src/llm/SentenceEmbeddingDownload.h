#pragma once
// SentenceEmbeddingDownload: the sentence-embedding model file for users, offered in Settings →
// Assistant model beside the model files. The model host publishes it as weights, not in the
// runtime's GGUF form, so it is fetched as its source files and converted here:
//
//   1. each source file of kSources is downloaded and checked like a model file (its size and its
//      SHA-256, pinned from the host at the revision in its address), one after the other, into the
//      folder kSourcesFolder beside the models (GemmaModelDownloadManager does each one);
//   2. `verifying`: the converter turns them into "<kFileName>.part" on this object's worker;
//   3. the converted file is renamed over kFileName in the models folder (atomic on one file
//      system), the sources folder is removed, and `ready(path)` follows.
//
// Progress runs over all source bytes. A build without a converter refuses at start(), with
// kNoConverterMessage, before any byte is fetched (the application uses builtInConverter()). A failed download or conversion says why in
// `failed` and leaves neither the staging file nor the sources folder; the installed file, if any,
// stays as it was. cancel() stops whatever runs and clears the same. A second start (or a manager
// made later) finds an installed file and is `ready` at once.
//
// The installed file is what LlamaSentenceEmbedding loads; readyChanged tells its owner when the
// file enters or leaves `ready`.
//
// Thread-safety: members on the main thread; observers and hooks run there. The transfers run on
// their managers' workers and the conversion on this object's worker.

#include "kit/Result.h"
#include "llm/GemmaModelDescriptor.h"
#include "llm/GemmaModelDownloadManager.h"
#include "llm/GemmaModelState.h"
#include "platform/HttpClient.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class SentenceEmbeddingDownload {
public:
    static constexpr std::string_view kDisplayName = "Sentence meaning (all-MiniLM-L6-v2)";
    static constexpr std::string_view kFileName = "all-MiniLM-L6-v2.gguf";
    static constexpr std::string_view kSourcesFolder = "all-MiniLM-L6-v2.sources";
    static constexpr std::string_view kNoConverterMessage =
        "This build can't convert the sentence model to the runtime's format, so nothing was downloaded.";
    static constexpr std::string_view kConversionFailedMessage =
        "The sentence model was downloaded but couldn't be converted, so it was discarded: ";

    // The source files at the revision the host served them at (its X-Repo-Commit), with their sizes
    // and digests as that host gives them.
    static const std::array<GemmaModelDescriptor, 3> kSources;

    // Writes the model file at `target` from the source files in `sources` (named by their
    // descriptors' fileName); the failure is one sentence. Runs on a worker.
    using Convert = std::function<Result<void, std::string>(const std::filesystem::path& sources,
                                                            const std::filesystem::path& target)>;

    // The converter of this build (GgufModelConverter, bert architecture).
    static Convert builtInConverter();

    struct Services {
        MainQueue& mainQueue;
        HttpClient& http;
        Settings& settings;
        std::optional<std::filesystem::path> modelsFolder;  // none: books in memory, nothing found or fetched
        Convert convert;                                    // empty: no converter, nothing fetched
        std::function<void()> readyChanged;                 // the file entered or left `ready`
        bool allowLoopbackHttp = false;                     // tests
        std::vector<GemmaModelDescriptor> sources;          // tests; empty: kSources
    };

    explicit SentenceEmbeddingDownload(Services services);
    ~SentenceEmbeddingDownload();
    SentenceEmbeddingDownload(const SentenceEmbeddingDownload&) = delete;
    SentenceEmbeddingDownload& operator=(const SentenceEmbeddingDownload&) = delete;

    const GemmaModelState& state() const { return state_; }
    bool isReady() const { return state_.isReady(); }
    // The installed file's place; none while the books are kept in memory.
    std::optional<std::filesystem::path> modelURL() const;

    void start();
    void cancel();
    void deleteModel();
    void refreshState();

    using Observer = std::function<void(const GemmaModelState&)>;
    using SubscriptionToken = std::uint64_t;
    SubscriptionToken subscribe(Observer observer);
    void unsubscribe(SubscriptionToken token);

private:
    void setState(GemmaModelState next);
    void fetch(std::size_t index);
    void heard(std::size_t index, const GemmaModelState& state);
    void convert();
    void clearSources();
    void stopSource();

    Services services_;
    std::vector<GemmaModelDescriptor> sources_;
    GemmaModelState state_;
    std::map<SubscriptionToken, Observer> observers_;
    SubscriptionToken nextToken_ = 1;
    // The source being fetched, while one is.
    std::unique_ptr<GemmaModelDownloadManager> source_;
    std::size_t sourceIndex_ = 0;
    std::uint64_t run_ = 0;  // counts starts and cancels; a report of an older run is dropped
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SerialQueue worker_{"com.vorstel.sentence-model-convert"};  // last: joined first
};

}  // namespace vorstel
