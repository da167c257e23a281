#pragma once
// SentenceEmbeddingLoader: brings the installed sentence-embedding model into use without holding
// up the main thread. refresh() is told where the model file is (or that there is none); loading
// the file, embedding the intent vectors' 58 example phrases and the merchant memory's keys all
// happen on the loader's own worker, and one report with everything worked out comes back on the
// main queue. Without a file, or when loading fails (logged with the reason), the report carries no
// embedding: the keyword rules and the hashed merchant vectors decide, as before a download.
//
// The newest refresh wins: a report for a file asked for before another refresh is dropped, and a
// refresh for the file already in use reports nothing again.
//
// Thread-safety: refresh and the destructor on the main thread; `use` runs there. The worker only
// touches the model file, the library and values handed to it.

#include "language/LlamaSentenceEmbedding.h"
#include "language/OnDeviceSemanticVectorEngine.h"
#include "llm/LlamaLibrary.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

class SentenceEmbeddingLoader {
public:
    struct Loaded {
        std::shared_ptr<const LlamaSentenceEmbedding> embedding;  // null: none
        OnDeviceSemanticVectorEngine::AnchorVectors anchors;
        NeuralVectorMemoryEngine::KeyVectors merchantVectors;
    };

    struct Services {
        MainQueue& mainQueue;
        std::shared_ptr<LlamaLibrary> library;  // null: no runtime in this build, so never an embedding
        // The merchant keys to work out with the new embedding, asked on the main thread.
        std::function<std::vector<std::string>()> merchantKeys;
        std::function<void(Loaded)> use;
    };

    explicit SentenceEmbeddingLoader(Services services);
    // Waits for a load in progress; its report is dropped.
    ~SentenceEmbeddingLoader();
    SentenceEmbeddingLoader(const SentenceEmbeddingLoader&) = delete;
    SentenceEmbeddingLoader& operator=(const SentenceEmbeddingLoader&) = delete;

    void refresh(std::optional<std::filesystem::path> file);

    // The file whose embedding is in use (or being loaded); none when there is none.
    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    Services services_;
    std::optional<std::filesystem::path> file_;
    bool asked_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SerialQueue worker_{"com.vorstel.sentence-embedding"};  // last: joined first
};

}  // namespace vorstel
