// Fuzz target for reading a language model's reply: the first balanced JSON object cut out of it
// (firstJSONObject, also used by readers of other outside text) and the spoken-transaction parse read
// from that object (GemmaLocalLLM::readVoiceReply). A model writes whatever it writes, so any bytes
// are possible.
//
// What must hold: the object is the text from the first "{" to a "}", and cutting it again gives it
// unchanged; a reply without "{" has no object; a parse has a finite amount above 0 and is the same
// whether read from the whole reply or from its object alone.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "llm/FirstJSONObject.h"
#include "llm/GemmaLocalLLM.h"

#include <cmath>

VORSTEL_FUZZ_TARGET(ModelReplyFuzz) {
    using namespace vorstel;
    fuzzing::silenceLog();
    const std::string_view text = fuzzing::inputText(data, size);

    const std::optional<std::string> object = firstJSONObject(text);
    const std::size_t start = text.find('{');
    if (start == std::string_view::npos) VORSTEL_FUZZ_CHECK(!object);
    if (object) {
        VORSTEL_FUZZ_CHECK(object->size() >= 2 && object->front() == '{' && object->back() == '}');
        VORSTEL_FUZZ_CHECK(text.substr(start, object->size()) == *object);
        VORSTEL_FUZZ_CHECK(firstJSONObject(*object) == object);
    }

    const std::optional<LocalVoiceParse> parse = GemmaLocalLLM::readVoiceReply(text);
    if (!object) VORSTEL_FUZZ_CHECK(!parse);
    if (parse) {
        VORSTEL_FUZZ_CHECK(std::isfinite(parse->amount) && parse->amount > 0);
        VORSTEL_FUZZ_CHECK(GemmaLocalLLM::readVoiceReply(*object) == parse);
    }
    return 0;
}
