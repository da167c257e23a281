// Fuzz target for what the on-device model writes back to the agent loop: a reply read for its tool
// call (StepGrammar::parse), a partial reply read for the answer so far (answerSoFar), and an answer
// checked against a session's results (AnswerCheck). The model's text is outside the program's
// control: a grammar keeps a healthy model in line, but a reply can still be cut at the token
// limit, and a damaged runtime or model file can write anything.
//
// Input: up to three parts (FuzzSupport.h): the reply, a tool result the session holds, and the
// person's message.
//
// What must hold: nothing throws or crashes; a call read from a reply is the call read from its
// first JSON object alone; a streamed answer holds no more bytes than the reply it came from; a
// checked answer is never empty, and is either the trimmed answer or the session's fallback.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "agent/AnswerCheck.h"
#include "agent/StepGrammar.h"
#include "kit/Text.h"
#include "language/LanguageService.h"
#include "llm/FirstJSONObject.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"

namespace {

using namespace vorstel;

struct Reader {
    InMemorySettings settings;
    ManualMainQueue queue;
    UnavailableModelBackend qwen;
    LanguageService language{LanguageService::Services{settings, queue, qwen}};
};

}  // namespace

VORSTEL_FUZZ_TARGET(AgentReplyFuzz) {
    fuzzing::silenceLog();
    static Reader reader;
    const auto input = fuzzing::parts(fuzzing::inputText(data, size), 3);
    const std::string_view reply = input[0];

    const auto call = StepGrammar::parse(reply);
    if (call) {
        const auto object = firstJSONObject(reply);
        VORSTEL_FUZZ_CHECK(object.has_value());
        VORSTEL_FUZZ_CHECK(StepGrammar::parse(*object) == call);
    }

    if (const auto streamed = StepGrammar::answerSoFar(reply)) VORSTEL_FUZZ_CHECK(streamed->size() <= reply.size());

    AgentSession session({}, {std::string(input[2])});
    if (!input[1].empty()) session.results.push_back(std::string(input[1]));
    const std::string answer =
        call && call->arguments.contains("text") ? call->arguments.at("text") : std::string(reply);
    static_cast<void>(AnswerCheck::rejection(answer, session, reader.language));
    const std::string shown = AnswerCheck::checkedAnswer(answer, session, reader.language);
    VORSTEL_FUZZ_CHECK(!shown.empty());
    VORSTEL_FUZZ_CHECK(shown == text::trimmed(answer) || shown == AnswerCheck::kNoAnswer ||
                       (!session.results.empty() && shown == session.results.front()));
    static_cast<void>(AnswerCheck::grantsPermission(reply, input[1]));
    return 0;
}
