#pragma once
// The learnt memory a fuzz target of the language readers works against: the merchant memory and
// the learning memory over settings in memory, written behind on a queue nobody drains, with no
// sentence embeddings, at a fixed moment. Each target teaches it what its readers should know.

#include "language/LearningMemoryEngine.h"
#include "memory/NeuralVectorMemoryEngine.h"
#include "memory/TextEmbedding.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "platform/SettingsWriteBehind.h"

namespace vorstel::fuzzing {

struct LearntMemory {
    FakeClock clock;
    InMemorySettings settings;
    ManualMainQueue queue;
    SettingsWriteBehind writer{settings, queue, "com.vorstel.fuzz-memory"};
    UnavailableEnglishEmbeddings embeddings;
    NeuralVectorMemoryEngine merchants{{clock, writer, embeddings}};
    LearningMemoryEngine memory{{clock, writer, merchants}};

    explicit LearntMemory(Date now = Date{}) : clock(now) {}
};

}  // namespace vorstel::fuzzing
