/*
 * Collects the resolver's separate rule tests into one TurnReading, and lets the frame supply the
 * subject only when the message names none and abandons nothing.
 */
#include "ask/DeterministicReading.h"

#include "ask/ConversationIntentResolver.h"
#include "kit/Text.h"

namespace vorstel {

TurnReading DeterministicReading::read(std::string_view message, const ConversationFrame& frame) {
    using Resolver = ConversationIntentResolver;
    const std::string lower = text::lowercased(message);

    TurnReading reading;
    reading.abandonsSubject = Resolver::abandonsSubject(message);
    // The message's own subject wins even beside an abandon word: "forget that, can i buy a van"
    // sets the flag above and still yields "van".
    if (auto own = Resolver::subject(message)) {
        reading.subject = std::move(own);
    } else if (!reading.abandonsSubject) {
        reading.subject = frame.subject;
    }
    reading.standaloneQuestion = Resolver::resolveReferences(message, frame.subject);
    reading.asksAboutPreviousAnswer = Resolver::refersToPreviousAnswer(lower, Resolver::wordSet(lower));
    reading.asksWhetherToSpend = Resolver::isScenarioQuestion(message);
    reading.revisesAnEarlierFigure = Resolver::revisesAFigure(lower);
    reading.source = TurnReading::Source::deterministic;
    return reading;
}

}  // namespace vorstel
