/*
 * Checks the rule-based reading of a turn against a conversation frame: which subject it ends up
 * with, which flags it raises and how the question reads on its own. Ordinary sentences come
 * first, then blank, oversized and malformed text, which also goes through the intent resolver.
 */
#include "ask/DeterministicReading.h"

#include "ask/ConversationIntentResolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorstel::testing {
namespace {

// The readings do not build on one another: "forget it" yields no subject, and the next reading
// still starts from the frame's "car".
TEST(DeterministicReading, ReadsATurnAgainstTheFrame) {
    ConversationFrame frame;
    frame.subject = "car";

    const auto stop = DeterministicReading::read("stop", frame);
    EXPECT_FALSE(stop.abandonsSubject) << "stop says stop without dropping the subject";
    EXPECT_EQ(stop.subject, "car");
    EXPECT_EQ(stop.standaloneQuestion, "stop");

    const auto forget = DeterministicReading::read("forget it", frame);
    EXPECT_TRUE(forget.abandonsSubject);
    EXPECT_EQ(forget.subject, std::nullopt);

    const auto followUp = DeterministicReading::read("Then can I purchase or not", frame);
    EXPECT_EQ(followUp.subject, "car");
    EXPECT_EQ(followUp.standaloneQuestion, "then can i purchase the car or not");
    EXPECT_TRUE(followUp.asksWhetherToSpend);
    EXPECT_FALSE(followUp.asksAboutPreviousAnswer);

    // A subject named in the message wins over the frame's, and the question then stays as typed,
    // capitals included.
    const auto newThing = DeterministicReading::read("actually can I buy a boat", frame);
    EXPECT_EQ(newThing.subject, "boat");
    EXPECT_TRUE(newThing.revisesAnEarlierFigure);
    EXPECT_EQ(newThing.standaloneQuestion, "actually can I buy a boat");

    const auto why = DeterministicReading::read("Why?", frame);
    EXPECT_TRUE(why.asksAboutPreviousAnswer);
    EXPECT_FALSE(why.asksWhetherToSpend);
    EXPECT_EQ(why.proposedTool, std::nullopt);
    EXPECT_EQ(why.amountRole, std::nullopt);
    EXPECT_EQ(why.source, TurnReading::Source::deterministic);

    // With no subject in the frame, "it" must not be taken for one.
    EXPECT_EQ(DeterministicReading::read("can i buy it", ConversationFrame{}).subject, std::nullopt);
}

TEST(DeterministicReading, OutsideTextOfEveryShapeGetsADefinedReading) {
    ConversationFrame frame;
    frame.subject = "van";
    std::string huge;
    // Eight bytes repeated 1250 times make 10,000 bytes and 2,500 words.
    for (int i = 0; i < 1250; ++i) huge += "buy buy ";
    // The explicit length keeps the text after the embedded null; built from the bare literal, the
    // string would end at "buy". The twelve bytes include the literal's own terminator.
    const std::string shapes[] = {" \t\n ", "\U0001F600\U0001F44D", huge, "can i buy \xff\xfe van",
                                  std::string("buy\0 a boat", 12)};
    for (const std::string& message : shapes) {
        const auto reading = DeterministicReading::read(message, frame);
        EXPECT_FALSE(reading.abandonsSubject);
        EXPECT_EQ(reading.source, TurnReading::Source::deterministic);
        // The last argument is true here, so a misread shape could come out as a question about
        // the previous answer; it must stay a new request.
        const auto intent = ConversationIntentResolver::resolve(message, std::nullopt, std::nullopt, true);
        EXPECT_EQ(intent.kind, TurnIntent::Kind::newRequest);
    }
    // The word following the first "buy" is another "buy", which is therefore the subject.
    EXPECT_EQ(DeterministicReading::read(huge, frame).subject, "buy");
    EXPECT_EQ(DeterministicReading::read("can i buy \xff\xfe van", frame).standaloneQuestion, "can i buy \xff\xfe van");
    // The null byte breaks up the phrase, so "boat" is not picked up and the frame's subject
    // stands.
    EXPECT_EQ(DeterministicReading::read(std::string("buy\0 a boat", 12), frame).subject, "van");
}

}  // namespace
}  // namespace vorstel::testing
