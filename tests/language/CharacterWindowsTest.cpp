/*
 * Checks the text helpers of the language code: windows of whole characters taken before or after
 * a byte offset, and the building of a pattern that may fail. The first test uses an emoji of
 * several bytes to tell characters from bytes, the second reads the captured log.
 */
#include "language/CharacterWindows.h"
#include "language/LanguagePattern.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel {
namespace {

TEST(CharacterWindows, CountsUserPerceivedCharactersOnEitherSide) {
    const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // one character of two code points
    const std::string text = "a" + thumb + "b";                    // byte boundaries 0, 1, 9, 10
    const CharacterWindows windows(text);
    // The thumb fills bytes 1 to 8, so offset 5 falls between its two code points and each side
    // gets a piece of four bytes. Offset 99 is treated as the end of the text.
    const struct {
        const char* name;
        std::string_view window;
        std::string expected;
    } cases[] = {
        {"last two before the end", windows.before(10, 2), thumb + "b"},
        {"more than there are", windows.before(10, 5), text},
        {"before the start", windows.before(0, 3), ""},
        {"first two", windows.after(0, 2), "a" + thumb},
        {"after the last", windows.after(9, 5), "b"},
        {"at the end", windows.after(10, 1), ""},
        {"none asked", windows.after(0, 0), ""},
        {"cut inside a character, before", windows.before(5, 1), text.substr(1, 4)},
        {"cut inside a character, after", windows.after(5, 1), text.substr(5, 4)},
        {"past the end", windows.before(99, 1), "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(c.window), c.expected) << c.name;

    const CharacterWindows empty("");
    EXPECT_EQ(empty.before(0, 3), "");
    EXPECT_EQ(empty.after(0, 3), "");
}

TEST(LanguagePattern, APatternThatDoesNotBuildGivesNothingAndOneLogLine) {
    testing::LogCapture log;
    EXPECT_FALSE(compileLanguagePattern("(unclosed").has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("[LanguageService] pattern /(unclosed/ does not build"));
    EXPECT_TRUE(compileLanguagePattern(R"(\d+)").has_value());
    // Still one line: a pattern that builds logs nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace vorstel
