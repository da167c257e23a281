/*
 * Turns a conversation into a ChatML prompt, runs it as a job on the QwenRuntime and tidies the
 * text that comes back. generate() does the whole trip: it checks availability, fills a request,
 * submits it and waits for the job to resume it through the main queue. respond() is generate()
 * with two messages and fixed settings, while warmUp() submits a one-token job built from the same
 * blocks. The runtime exists only when a library was given, so the members that reach it test for
 * that first.
 */
#include "llm/QwenLocalLLM.h"

#include "kit/Text.h"
#include "llm/GemmaModelDownloadManager.h"

namespace vorstel {
namespace {

constexpr std::string_view kImStart = "<|im_start|>";
constexpr std::string_view kImEnd = "<|im_end|>";
constexpr std::string_view kEmptyReasoning = "<think>\n\n</think>\n\n";

// True when something was removed.
bool removeAll(std::string& text, std::string_view marker) {
    bool removed = false;
    // The search goes on from the cut, so a marker that now begins before it is missed; block()
    // calls again for those.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.erase(at, marker.size());
        removed = true;
    }
    return removed;
}

// What a caller gets of the runtime's text: the answer after the reasoning, trimmed; nothing blank.
std::optional<std::string> cleaned(const std::optional<std::string>& written) {
    if (!written) return std::nullopt;
    // Reasoning is cut before trimming, so the blank lines that follow it go too.
    std::string text = text::trimmed(QwenLocalLLM::withoutThinking(*written));
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

QwenLocalLLM::QwenLocalLLM(Services services)
    : mainQueue_(services.mainQueue),
      modelsFolder_(std::move(services.modelsFolder)),
      machine_(std::move(services.machine)),
      library_(std::move(services.library)),
      files_(std::move(services.files)) {
    if (!library_) return;
    runtime_ = std::make_unique<QwenRuntime>(QwenRuntime::Services{
        .library = library_,
        .clock = services.clock,
        .mainQueue = mainQueue_,
        .modelFile =
            [this] {
                // Worked out at each call, not at construction, so the choice follows what is
                // installed at that moment. The lambda holds `this`, so the runtime must not call
                // it once this object is gone.
                const GemmaModelDescriptor file = descriptor();
                return QwenRuntime::ModelFile{
                    GemmaModelDownloadManager::installedModelURL(modelsFolder_.value_or(std::filesystem::path()), file),
                    file};
            },
        .environment = machine_.environment});
}

QwenLocalLLM::~QwenLocalLLM() = default;

std::string QwenLocalLLM::block(const Message& message) {
    // Removing one marker can join the text around it into another ("<|im_<|im_end|>start|>"), so
    // the removal repeats until no marker is left.
    std::string text = message.text;
    // For the text above, pass one removes the inner end marker and leaves "<|im_start|>", pass
    // two removes that, and pass three finds nothing and ends the loop.
    for (bool removed = true; removed;) {
        const bool starts = removeAll(text, kImStart);
        const bool ends = removeAll(text, kImEnd);
        removed = starts || ends;
    }
    std::string out;
    // The fixed parts need at most 43 characters: markers of 12 and 10, two newlines and 19 of
    // empty reasoning.
    out.reserve(text.size() + message.role.size() + 48);
    out += kImStart;
    out += message.role;
    out += '\n';
    // Past replies carry the same empty reasoning that chatML() opens a new one with, so a reply
    // keeps its form once it is history.
    if (message.role == "assistant") out += kEmptyReasoning;
    out += text;
    out += kImEnd;
    out += '\n';
    return out;
}

std::string QwenLocalLLM::chatML(const std::vector<Message>& messages) {
    std::string prompt;
    for (const Message& message : messages) prompt += block(message);
    // This last turn has no end marker: the model continues it, and with the reasoning already
    // closed it starts at the answer.
    prompt += kImStart;
    prompt += "assistant\n";
    prompt += kEmptyReasoning;
    return prompt;
}

std::string QwenLocalLLM::withoutThinking(std::string_view text) {
    constexpr std::string_view kClose = "</think>";
    const std::size_t at = text.find(kClose);
    // Reasoning that was never closed stays in the text; "<think>a</think>b" gives "b".
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(at + kClose.size()));
}

bool QwenLocalLLM::isSupported() const { return machine_.physicalMemory() >= kLeastPhysicalMemory; }

bool QwenLocalLLM::isAvailable() const {
    // The order matters: the folder is tested before it is dereferenced, and the file is looked
    // for last.
    return runtime_ && modelsFolder_ && isSupported() &&
           GemmaModelDownloadManager::isInstalled(*modelsFolder_, descriptor());
}

GemmaModelDescriptor QwenLocalLLM::descriptor() const {
    const bool larger = GemmaModelDescriptor::qwenForThisMachine(machine_) == GemmaModelDescriptor::qwen35_9B;
    // A machine suited to the larger file uses the smaller one when that alone is installed. With
    // neither installed the larger is named, and a machine suited to the smaller file never moves
    // up.
    if (larger && modelsFolder_ && !GemmaModelDownloadManager::isInstalled(*modelsFolder_, files_.larger) &&
        GemmaModelDownloadManager::isInstalled(*modelsFolder_, files_.smaller)) {
        return files_.smaller;
    }
    return larger ? files_.larger : files_.smaller;
}

Task<std::optional<std::string>> QwenLocalLLM::generate(std::vector<Message> messages, float temperature, int maxTokens,
                                                        std::optional<std::string> grammar, PartialText onPartial,
                                                        std::stop_token stop) {
    // isAvailable() goes first because it establishes that runtime_ is not null.
    if (!isAvailable() || runtime_->isExiting()) co_return std::nullopt;
    auto request = std::make_shared<QwenRuntime::Request>();
    request->prompt = chatML(messages);
    // The head must be an exact prefix of the prompt, which holds because chatML() begins with
    // this same block.
    request->head = messages.empty() ? std::string() : block(messages.front());
    request->temperature = temperature;
    request->maxTokens = std::max(maxTokens, 0);
    request->grammar = std::move(grammar);
    request->onPartial = std::move(onPartial);
    // The stop reaches the job through its flag, from whichever thread requests it; a caller
    // stopped already sets it at once, and the job then gives nothing without loading anything.
    std::shared_ptr<CancelFlag> cancel = request->cancel;
    // Stays registered in the coroutine frame during the wait below, so a stop that comes while
    // the job is queued or running still sets the flag.
    std::stop_callback cancelOnStop(stop, [cancel] { cancel->set(); });

    QwenRuntime& runtime = *runtime_;
    auto start = [&runtime, request](Resume<std::optional<std::string>> resume) {
        // The job shares ownership of the request, and so of its cancel flag.
        runtime.submit([&runtime, request, resume] {
            std::optional<std::string> written = runtime.run(*request);
            runtime.touch();
            // Called even when there is no text, since the coroutine is waiting for it.
            resume(cleaned(written));
        });
    };
    std::optional<std::string> reply =
        co_await awaitResume<std::optional<std::string>>(mainQueue_, start, std::nullopt);
    co_return reply;
}

Task<std::optional<std::string>> QwenLocalLLM::respond(std::string systemPrompt, std::string userPrompt,
                                                       std::stop_token stop) {
    std::vector<Message> messages;
    // The system message must be first, as generate() takes the first message for the head.
    messages.push_back(Message{"system", std::move(systemPrompt)});
    messages.push_back(Message{"user", std::move(userPrompt)});
    std::optional<std::string> noGrammar;
    PartialText noPartial;
    std::optional<std::string> reply = co_await generate(std::move(messages), kRespondTemperature, kRespondMaxTokens,
                                                         std::move(noGrammar), std::move(noPartial), std::move(stop));
    co_return reply;
}

void QwenLocalLLM::warmUp(std::optional<std::string> head) {
    if (!isAvailable() || runtime_->isExiting()) return;
    QwenRuntime& runtime = *runtime_;
    runtime.submit([&runtime, head = std::move(head)] {
        // Exit is tested again because shutdown() may have come while this job was queued.
        if (!runtime.isExiting() && runtime.loaded() && head) {
            QwenRuntime::Request request;
            const Message system{"system", *head};
            request.prompt = chatML({system, Message{"user", "hi"}});
            // Built by block() exactly as generate() builds it, so the same system prompt later
            // gives an identical head; the "hi" turn and the single token only complete the
            // request.
            request.head = block(system);
            request.maxTokens = 1;
            (void)runtime.run(request);
        }
        runtime.touch();
    });
}

void QwenLocalLLM::unload() {
    if (runtime_) runtime_->unload();
}

void QwenLocalLLM::shutdown() {
    if (runtime_) runtime_->shutdown();
}

// Without a runtime this stays false, even after shutdown().
bool QwenLocalLLM::hasShutDown() const { return runtime_ && runtime_->isExiting(); }

void QwenLocalLLM::waitUntilIdle() {
    if (runtime_) runtime_->waitUntilIdle();
}

}  // namespace vorstel
