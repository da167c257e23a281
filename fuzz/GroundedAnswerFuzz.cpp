// Fuzz target for the grounded answer writer's tests of what a model wrote: `accepted` against the
// facts text and `attributesProvidedFigures` against the lines the facts came from. The model's
// text is outside the program's control and may be anything: cut off, huge, not UTF-8.
//
// Input: up to three parts (FuzzSupport.h): the reply, the headline, and the value of one figure the
// person provided.
//
// What must hold: nothing throws or crashes; a blank reply or one that is not UTF-8 is never
// accepted; a reply that gives a verdict its facts do not is never accepted; with no provided
// figure a reply naming "you said" never passes attribution.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "agent/AnswerCheck.h"
#include "ask/GroundedAnswerWriter.h"
#include "kit/Text.h"

VORSTEL_FUZZ_TARGET(GroundedAnswerFuzz) {
    using namespace vorstel;
    fuzzing::silenceLog();
    const auto input = fuzzing::parts(fuzzing::inputText(data, size), 3);
    const std::string_view reply = input[0];

    const std::vector<CalculationLine> facts = {
        CalculationLine("Cash", "$4,200", FigureSource::recorded),
        CalculationLine("Available funds", std::string(input[2]), FigureSource::provided),
    };
    const std::string source = GroundedAnswerWriter::factsText(input[1], facts);
    const bool accepted = GroundedAnswerWriter::accepted(reply, source);
    if (text::isBlank(reply) || !text::isValidUtf8(reply)) VORSTEL_FUZZ_CHECK(!accepted);
    if (AnswerCheck::grantsPermission(reply, source)) VORSTEL_FUZZ_CHECK(!accepted);
    static_cast<void>(GroundedAnswerWriter::attributesProvidedFigures(reply, facts));

    if (text::lowercased(reply).find("you said") != std::string::npos)
        VORSTEL_FUZZ_CHECK(!GroundedAnswerWriter::attributesProvidedFigures(reply, {}));
    static_cast<void>(GroundedAnswerWriter::sentences(reply));
    return 0;
}
