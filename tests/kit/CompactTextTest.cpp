/*
 * Checks that CompactText behaves like std::string for storage, copying, moving, comparison,
 * hashing and streaming, whether its bytes lie inside the object or on the heap. One shared list
 * of sample texts drives most tests, and its lengths sit just below, at and above the inline
 * limit. Several samples contain NUL bytes, so code that looks for a terminator instead of using
 * the stored length fails here.
 */
#include "kit/CompactText.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

using namespace std::string_literals;

// Texts on both sides of the inline limit (15 bytes), with bytes a C string would lose.
const std::vector<std::string>& sampleTexts() {
    // Built once and returned by reference, so callers may hold on to it. The s suffix matters: it
    // takes the literal's full length, so "a\0b"s has three bytes where a plain const char* would
    // give one.
    static const std::vector<std::string> texts{
        ""s,
        "A"s,
        "Sales revenue!"s,                               // 14
        "Cash at bank 01"s,                              // 15: the last that stays inline
        "Cash at bank 012"s,                             // 16
        "Cash at bank 0123"s,                            // 17
        std::string(300, 'x') + "end"s,                  // long
        "Caf\xC3\xA9 \xE2\x82\xAC"s,                     // UTF-8, 10 bytes
        "M\xC3\xBCnchen Geb\xC3\xBChren \xE2\x82\xAC"s,  // UTF-8 across the limit
        "a\0b"s,                                         // NUL inside, inline
        "\0"s,                                           // a lone NUL
        std::string(15, '\0'),                           // NULs filling the inline bytes
        "sixteen bytes\0\0\0"s,                          // NULs at the end, on the heap
        "\x1E\x1F\xFF\x01"s,
    };
    return texts;
}

TEST(CompactText, KeepsEveryTextExactly) {
    for (const auto& text : sampleTexts()) {
        const CompactText compact(text);
        EXPECT_EQ(compact.size(), text.size()) << text;
        EXPECT_EQ(compact.empty(), text.empty());
        EXPECT_EQ(compact.view(), std::string_view(text));
        EXPECT_EQ(compact.str(), text);
        // The conversion to string_view is implicit, so the text can be passed wherever a view is
        // taken.
        const std::string_view viewed = compact;
        EXPECT_EQ(viewed, text);
        EXPECT_EQ(CompactText(std::string_view(text)).str(), text);
    }
    EXPECT_EQ(CompactText().str(), "");
    EXPECT_EQ(CompactText("1010").str(), "1010");
}

TEST(CompactText, CopyAndMoveKeepTheTextAndLeaveTheSourceUsable) {
    for (const auto& text : sampleTexts()) {
        CompactText original(text);
        CompactText copied(original);
        EXPECT_EQ(copied.str(), text);
        EXPECT_EQ(original.str(), text);
        // Inline bytes lie inside each object, so their addresses differ anyway; comparing
        // pointers says something only about heap blocks.
        if (text.size() > CompactText::inlineCapacity) {
            EXPECT_NE(copied.data(), original.data()) << "a copy owns its own block";
        }

        CompactText moved(std::move(copied));
        EXPECT_EQ(moved.str(), text);
        EXPECT_EQ(copied.str(), "");  // NOLINT: a moved-from text is empty and can be reused
        copied = "reused";
        EXPECT_EQ(copied.str(), "reused");

        // Starts out on the heap so that the move has to replace a block the target already owns.
        CompactText moveAssigned("some longer text that sits on the heap");
        moveAssigned = std::move(moved);
        EXPECT_EQ(moveAssigned.str(), text);
    }
}

// Takes every pair of samples, so assignment crosses inline to inline, inline to heap, heap to
// inline and heap to heap. Each case must also leave the source as it was.
TEST(CompactText, AssignmentAcrossInlineAndHeapAndOntoItself) {
    const auto& texts = sampleTexts();
    for (const auto& from : texts) {
        for (const auto& to : texts) {
            CompactText target(from);
            const CompactText source(to);
            target = source;
            EXPECT_EQ(target.str(), to);
            EXPECT_EQ(source.str(), to);

            CompactText fromString(from);
            fromString = to;  // a std::string, as a field of text takes one
            EXPECT_EQ(fromString.str(), to);
        }
        CompactText self(from);
        // Assigning through a reference to the same object must keep the text. That holds for the
        // move as well, although moving into another object empties the source.
        CompactText& alias = self;
        self = alias;
        EXPECT_EQ(self.str(), from);
        self = std::move(alias);
        EXPECT_EQ(self.str(), from);
        // Assigning a piece of its own text.
        CompactText part(from);
        // The right side is a view into the target's own bytes, so they must be read before they
        // are overwritten or freed. "Cash at bank 0123" has 17 bytes and is cut at 8, leaving the
        // 9 bytes "bank 0123", which takes it from the heap to inline storage.
        part = part.view().substr(part.size() / 2);
        EXPECT_EQ(part.str(), from.substr(from.size() / 2));
    }
}

TEST(CompactText, ComparesAndHashesAsTheSameStdString) {
    const auto& texts = sampleTexts();
    for (const auto& a : texts) {
        const CompactText compactA(a);
        // The hash must equal the one for std::string and std::string_view, which the standard
        // already makes equal to each other for the same text.
        EXPECT_EQ(std::hash<CompactText>{}(compactA), std::hash<std::string>{}(a)) << a;
        EXPECT_EQ(std::hash<CompactText>{}(compactA), std::hash<std::string_view>{}(a));
        for (const auto& b : texts) {
            const CompactText compactB(b);
            // Samples made up only of NULs differ in nothing but their length, so equality has to
            // compare sizes and not just bytes up to a terminator.
            EXPECT_EQ(compactA == compactB, a == b);
            EXPECT_EQ(compactA < compactB, a < b);
            EXPECT_EQ(compactA == b, a == b);
            EXPECT_EQ(b == compactA, a == b);
            EXPECT_EQ(compactA < b, a < b);
            EXPECT_EQ(b < compactA, b < a);
            EXPECT_EQ(compactA == std::string_view(b), a == b);
            EXPECT_EQ(compactA > std::string_view(b), a > b);
            EXPECT_EQ(compactA != b, a != b);
        }
    }
    const CompactText code("1010");
    EXPECT_TRUE(code == "1010");
    EXPECT_TRUE("1010" == code);
    EXPECT_FALSE(code != "1010");
    EXPECT_TRUE(code < "2000");
    EXPECT_TRUE("0999" < code);
    EXPECT_FALSE(CompactText("a\0b"s) == "a");  // a literal stops at its NUL; the text does not

    std::unordered_set<CompactText> set;
    for (const auto& text : texts) set.insert(CompactText(text));
    // The samples are all different, so none may be merged with another in the set.
    EXPECT_EQ(set.size(), texts.size());
    EXPECT_TRUE(set.contains(CompactText("Cash at bank 0123")));
}

TEST(CompactText, WritesToAStreamAsItsText) {
    std::ostringstream out;
    // The first text is inline with a NUL inside and the second is on the heap; both must be
    // written by length.
    out << CompactText("a\0b"s) << '|' << CompactText(std::string(20, 'y'));
    EXPECT_EQ(out.str(), "a\0b|"s + std::string(20, 'y'));
}

}  // namespace
}  // namespace vorstel
