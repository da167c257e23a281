#pragma once
// The learnt memory the language readers' fuzz targets and benchmarks work against: the merchant
// memory and the learning memory over settings in memory, written behind on a queue of its own,
// with no sentence embeddings, at a fixed moment. Each user teaches it what its readers should know.

#include "language/LearningMemoryEngine.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "memory/TextEmbedding.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"

namespace vorstel::testing {

struct LearntMemory {
    FakeClock clock;
    InMemorySettings settings;
    ManualMainQueue queue;
    SettingsWriteBehind writer{settings, queue, "com.vorstel.learnt-memory"};
    UnavailableEnglishEmbeddings embeddings;
    NeuralVectorMemoryEngine merchants{{clock, writer, embeddings}};
    LearningMemoryEngine memory{{clock, writer, merchants}};

    explicit LearntMemory(Date now = Date{}) : clock(now) {}
};

}  // namespace vorstel::testing
