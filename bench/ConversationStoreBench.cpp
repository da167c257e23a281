// Conversation store costs on a full history: 50 conversations of 200 messages each (half the
// person's questions, half answers with a calculation and a result), 20 results per conversation.
//   - the queued save as the main thread pays for it: the posted task copies the archive and hands
//     the copy to the save queue (target: well under 20 ms);
//   - one assistant turn: a dozen commits (question, answer, result, dialogue-state updates), which
//     must stay one file write ("writes" per turn);
//   - the save queue's part: encoding the archive and replacing the file;
//   - reading the file when the store is made.
#include "memory/ConversationArchive.h"
#include "memory/ConversationStore.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace vorstel {
namespace {

// The history built from these counts needs kMessages to be even, since messages come in question
// and answer pairs, and at least 40, since fullHistory keeps the last 20 of kMessages / 2 results.
constexpr int kConversations = 50;
constexpr int kMessages = 200;
// Seconds that all dates here are counted from. The latest message falls at kStart + 49 * 1000 +
// 198, so the harness clock, set to kStart + 100000, is later than the whole history.
constexpr double kStart = 800'100'000;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorstel-bench-conversations-XXXXXX").string();
        // mkdtemp writes the unique name over the six X characters in place, so the pattern has to
        // be a writable string of our own. It returns null when no folder could be made, and then
        // no path is kept.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload taking an error code reports a failed removal there instead of throwing,
        // and an exception leaving a destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// n varies the texts and amounts so that results differ from each other: for n = 2 the line with i
// = 3 reads $1017.50 and the summary says $1202.
ResultSnapshot result(int n, Date at) {
    std::vector<CalculationLine> lines;
    for (int i = 0; i < 5; ++i)
        lines.emplace_back("Line " + std::to_string(i), "$" + std::to_string(1000 + n * 7 + i) + ".50",
                           FigureSource::recorded);
    return ResultSnapshot(Uuid::random(), ToolName::getSafeToSpend, std::string("cash"),
                          "You can spend $" + std::to_string(1200 + n), std::move(lines), at, 120 + n);
}

StoredMessage question(int n, Date at) {
    return StoredMessage(Uuid::random(), true,
                         "Can I afford a new laptop for 2,400 this month? question " + std::to_string(n), std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, at);
}

StoredMessage answer(int n, const Uuid& resultID, Date at) {
    return StoredMessage(Uuid::random(), false,
                         "Yes. After the laptop you would still have $1,840 safe to spend this month, with your GST "
                         "set aside and the two bills due before the 28th paid. Answer " +
                             std::to_string(n) + ". Your buffer of $3,000 stays untouched.",
                         std::string("See what's coming up"), std::string("coming_up"),
                         std::string("4,240 cash - 2,400 laptop = 1,840"), resultID, at);
}

// Each conversation takes 100 rounds of the inner loop, and each round adds one result and two
// messages. The answer takes its id from results.back(), so the result has to be pushed first.
ConversationArchive fullHistory() {
    ConversationArchive archive;
    for (int c = 0; c < kConversations; ++c) {
        auto conversation = StoredConversation::make(Uuid::random(), Date{kStart + c});
        for (int m = 0; m < kMessages; m += 2) {
            const Date at{kStart + c * 1000 + m};
            conversation.results.push_back(result(m, at));
            conversation.messages.push_back(question(m, at));
            conversation.messages.push_back(answer(m, conversation.results.back().id, at));
        }
        // Drops the first 80 of the 100 results and keeps those of m = 160 to 198. The earlier
        // answers stay in the messages and still carry the ids of the dropped results.
        conversation.results.erase(conversation.results.begin(), conversation.results.end() - 20);
        for (int t = 0; t < 12; ++t)
            conversation.context.recentTurns.push_back("you: question about cash flow " + std::to_string(t));
        conversation.context.topic = "laptop";
        archive.conversations.push_back(std::move(conversation));
    }
    archive.activeID = archive.conversations.back().id;
    return archive;
}

// Members are destroyed in reverse order, so the store goes first, while the writer, queue, clock
// and folder it was given still exist. The writer's hook captures this, so a harness has to stay
// where it was built.
struct Harness {
    ScratchFolder folder;
    FakeClock clock{Date{kStart + 100000}};
    ManualMainQueue queue;
    std::atomic<int> writes = 0;
    AtomicFileWriter writer{[this](AtomicWriteStep step, const std::filesystem::path&) {
        // Counting one step of the atomic write gives one count per file written, however many
        // steps the hook is called for.
        if (step == AtomicWriteStep::createTemp) ++writes;
        return StepFault::none;
    }};
    std::unique_ptr<ConversationStore> store;

    Harness() {
        auto text = conversationArchiveText(fullHistory());
        // The file has to be in place before the store is made, because the store reads it then.
        // This write is not handed the counting writer, so it stays out of the count.
        if (!text || !writeFileAtomically(folder.path() / ConversationStore::kFileName, text.value()))
            throw std::runtime_error("cannot write the history");
        store = std::make_unique<ConversationStore>(ConversationStore::Services{.clock = clock,
                                                                                .mainQueue = queue,
                                                                                .folder = folder.path(),
                                                                                .resetAgentLoop = {},
                                                                                .writer = &writer});
        if (store->archive().conversations.size() != kConversations) throw std::runtime_error("history not read");
    }
};

void BM_QueuedSaveOnTheMainThread(benchmark::State& state) {
    Harness h;
    ConversationContext context = h.store->context();
    for (auto _ : state) {
        state.PauseTiming();
        context.turnsSinceTopic += 1;
        // The context changes each round, so every update brings a new value and leaves a save
        // waiting for the timed part.
        h.store->update(context);
        state.ResumeTiming();
        h.queue.runPending();  // the posted task: copy the archive, hand it to the save queue
        state.PauseTiming();
        h.store->saveNow();  // the save queue's write, off the main thread
        state.ResumeTiming();
    }
    state.counters["messages"] = kConversations * kMessages;
}
BENCHMARK(BM_QueuedSaveOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_OneTurnOfTwelveCommits(benchmark::State& state) {
    Harness h;
    int turn = 0;
    for (auto _ : state) {
        // The count runs on for the life of the harness, so a turn's own writes are the difference
        // from this value.
        const int before = h.writes;
        const Date now = h.clock.now();
        h.store->append(question(turn, now));
        ConversationContext context = h.store->context();
        // Nine updates, together with the question, the result and the answer, make the twelve
        // commits. The queue is not run until all of them are in, which lets them share one save.
        for (int i = 0; i < 9; ++i) {
            context.turnsSinceTopic = i;
            h.store->update(context);
        }
        const ResultSnapshot snapshot = result(turn, now);
        h.store->append(snapshot);
        h.store->append(answer(turn, snapshot.id, now));
        h.queue.runPending();
        h.store->saveNow();
        // Set anew each turn, so the reported figure is that of the last turn and not a sum or an
        // average.
        state.counters["writes"] = h.writes - before;
        ++turn;
    }
}
BENCHMARK(BM_OneTurnOfTwelveCommits)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EncodeAndWriteOnTheSaveQueue(benchmark::State& state) {
    ScratchFolder folder;
    // Built once outside the loop, so only encoding and writing are timed. Every round writes to
    // the same path, so from the second round on an existing file is replaced.
    const ConversationArchive archive = fullHistory();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = conversationArchiveText(archive);
        if (!text || !writeFileAtomically(folder.path() / "conversations.json", text.value()))
            state.SkipWithError("save failed");
        bytes = text.value().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeAndWriteOnTheSaveQueue)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadingTheFileAtStart(benchmark::State& state) {
    // Encoded once beforehand: the loop times turning text already in memory back into an archive,
    // without the disk access.
    const auto text = conversationArchiveText(fullHistory());
    for (auto _ : state) {
        auto reading = readConversationArchive(text.value());
        if (!reading.whole) state.SkipWithError("history not read");
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_ReadingTheFileAtStart)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vorstel
