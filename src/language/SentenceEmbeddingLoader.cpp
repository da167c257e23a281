/*
 * Loads a sentence embedding on a worker and hands the result to `use` on the main queue. Each
 * accepted refresh raises the generation, and its report carries that number back, so only the
 * latest one gets through.
 */
#include "language/SentenceEmbeddingLoader.h"

#include "kit/Log.h"

#include <utility>

namespace vorstel {

SentenceEmbeddingLoader::SentenceEmbeddingLoader(Services services) : services_(std::move(services)) {}

// The token goes before the worker is joined, so a report still queued afterwards finds it
// expired.
SentenceEmbeddingLoader::~SentenceEmbeddingLoader() { alive_.reset(); }

void SentenceEmbeddingLoader::refresh(std::optional<std::filesystem::path> file) {
    // file_ starts empty, so without asked_ a first refresh with no file would look unchanged and
    // report nothing.
    if (asked_ && file == file_) return;
    asked_ = true;
    file_ = file;
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<int> alive = alive_;
    auto report = [this, alive, generation](Loaded loaded) {
        // The token is tested first because reading generation_ needs a living loader.
        if (alive.expired() || generation != generation_) return;
        services_.use(std::move(loaded));
    };
    if (!file || !services_.library) {
        // Posted rather than called, so `use` does not run inside refresh.
        services_.mainQueue.post([report, empty = Loaded{}]() mutable { report(std::move(empty)); });
        return;
    }
    std::vector<std::string> keys = services_.merchantKeys ? services_.merchantKeys() : std::vector<std::string>{};
    worker_.async(
        [library = services_.library, path = *file, keys = std::move(keys)]() {
            Loaded loaded;
            auto embedding = LlamaSentenceEmbedding::load(library, path);
            if (!embedding) {
                log::warning("SentenceEmbedding", "{} The keyword rules read questions alone.", embedding.error());
                return loaded;
            }
            loaded.embedding = embedding.value();
            loaded.anchors = OnDeviceSemanticVectorEngine::anchorVectors(*loaded.embedding);
            for (const std::string& key : keys) {
                if (auto vector = loaded.embedding->vector(key))
                    loaded.merchantVectors.emplace(key, std::move(*vector));
            }
            return loaded;
        },
        services_.mainQueue, std::move(report));
}

}  // namespace vorstel
