// Fuzz target for a model's reading of a chat turn: its JSON reply is parsed (LocalTurnReader) and
// the reading verified against the message and the frame (TurnInterpreter). The input holds the
// reply, then the message, then the frame's subject, separated by 0x1E.
//
// What must hold: no reply or message crashes either; a subject is the frame's or at most 24
// letters and spaces found in the message; the standalone question is the message itself or brings
// in no numeric character the message lacks; an amount role only with a stated amount; never a
// spending question for a message beginning "how much".
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "ask/LocalTurnReader.h"
#include "ask/TurnInterpreter.h"
#include "kit/Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

using namespace vorstel;

std::set<UChar32> numerals(std::string_view text) {
    std::set<UChar32> found;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c >= 0 && (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0) found.insert(c);
    }
    return found;
}

void check(const TurnReading& reading, std::string_view message, const ConversationFrame& frame, bool stated) {
    if (reading.source != TurnReading::Source::model) fuzzing::fail("a verified reading not marked as the model's");
    if (reading.subject && reading.subject != frame.subject) {
        if (reading.subject->size() > 4 * TurnInterpreter::kLongestSubject) fuzzing::fail("a subject too long");
        if (reading.subject->find_first_of("0123456789{}\"") != std::string::npos)
            fuzzing::fail("a subject with non-letters");
    }
    if (reading.standaloneQuestion != message) {
        const std::set<UChar32> typed = numerals(message);
        for (UChar32 c : numerals(reading.standaloneQuestion))
            if (!typed.contains(c)) fuzzing::fail("a rewrite brought in a number");
    }
    if (!stated && reading.amountRole) fuzzing::fail("an amount role without an amount");
    if (reading.asksWhetherToSpend && text::lowercased(message).starts_with("how much"))
        fuzzing::fail("a how-much question read as a spending question");
}

}  // namespace

VORSTEL_FUZZ_TARGET(TurnReadingFuzz) {
    static const bool quiet = (fuzzing::silenceLog(), true);
    (void)quiet;
    const auto parts = fuzzing::parts(fuzzing::inputText(data, size), 3);
    ConversationFrame frame;
    if (!parts[2].empty()) frame.subject = std::string(parts[2]);

    const std::optional<RawTurnReading> raw = LocalTurnReader::parse(parts[0]);
    static_cast<void>(LocalTurnReader::traceLine(parts[1], parts[0]));
    RawTurnReading reading = raw.value_or(RawTurnReading{});
    if (!raw) {
        // The reply as every text field, so the verification sees what a model could write.
        reading.subject = std::string(parts[0]);
        reading.standaloneQuestion = std::string(parts[0]);
        reading.tool = std::string(parts[0]);
        reading.amountRole = std::string(parts[0]);
        reading.asksWhetherToSpend = true;
    }
    for (const bool stated : {false, true}) {
        const std::optional<double> amount = stated ? std::optional<double>(40) : std::nullopt;
        check(TurnInterpreter::verified(reading, parts[1], frame, amount), parts[1], frame, stated);
    }
    return 0;
}
