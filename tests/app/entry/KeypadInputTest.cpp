// The number pad's editing rule, one press at a time, and its key table.
#include "entry/KeypadInput.h"

#include <gtest/gtest.h>

#include <string>

namespace vorstel::keypad {
namespace {

// Checks the pad in two ways: the editing step by a table of text before, key and text after, and
// the key table by walking its rows. Each case starts from its own text, so none depends on an
// earlier press.
TEST(KeypadInputTest, OnePressChangesTheTextByTheRule) {
    struct Case {
        const char* before;
        const char* key;
        const char* after;
    };
    for (const Case& c : {
             // The dot counts towards the nine characters: "1234567." takes an 8, and the 9 after
             // it is refused although only one decimal stands. A dot is still taken after nine
             // digits, but no digit then follows it.
             Case{"", ".", "0."},
             Case{"", "0", "0"},
             Case{"", "5", "5"},
             Case{"", "backspace", ""},
             Case{"0", "7", "7"},
             Case{"0", "0", "0"},
             Case{"0", ".", "0."},
             Case{"0.", "0", "0.0"},
             Case{"0.0", "5", "0.05"},
             Case{"0.05", "1", "0.05"},
             Case{"0.05", "backspace", "0.0"},
             Case{"12.5", ".", "12.5"},
             Case{"12345678", "9", "123456789"},
             Case{"123456789", "1", "123456789"},
             Case{"123456789", ".", "123456789."},
             Case{"123456789.", "1", "123456789."},
             Case{"1234567.", "8", "1234567.8"},
             Case{"1234567.8", "9", "1234567.8"},
             Case{"1.234", "5", "1.234"},
             Case{"1.234", "backspace", "1.23"},
         }) {
        const Key* key = keyNamed(c.key);
        // Must stop the test here, because the next line dereferences the key.
        ASSERT_NE(key, nullptr) << c.key;
        EXPECT_EQ(pressed(c.before, *key), c.after) << '"' << c.before << "\" + " << c.key;
    }
}

TEST(KeypadInputTest, FourRowsOfThreeWithLetterGroupsOnTwoToNine) {
    std::string order;
    std::string letters;
    for (const auto& row : kRows)
        for (const Key& key : row) {
            order += std::string(key.id) + " ";
            letters += std::string(key.letters) + "|";
        }
    EXPECT_EQ(order, "1 2 3 4 5 6 7 8 9 . 0 backspace ");
    // Each key adds a bar even without letters: 1 gives the leading bar, and the last four belong
    // to 9, the dot, 0 and backspace.
    EXPECT_EQ(letters, "|ABC|DEF|GHI|JKL|MNO|PQRS|TUV|WXYZ||||");
    EXPECT_TRUE(keyNamed("backspace")->isBackspace);
    EXPECT_TRUE(keyNamed(".")->isDecimal);
    EXPECT_EQ(keyNamed("x"), nullptr);
}

}  // namespace
}  // namespace vorstel::keypad
