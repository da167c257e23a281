#include "kit/InternedTriple.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

using namespace std::string_literals;

struct Texts {
    std::string first;
    std::string second;
    std::string third;
};

// Three texts of every length class: empty, kept in the object together, shared, one at the
// lengths where a length takes a second byte, and past the shared table's limit; with bytes a C
// string would lose and the chain's separators.
const std::vector<Texts>& tripleSamples() {
    static const std::vector<Texts> samples{
        {""s, ""s, ""s},
        {"1"s, ""s, "A"s},
        {"1010"s, "Cash at Bank"s, "AUD"s},
        {""s, "Accounts Receivable"s, ""s},
        {"4000"s, "Sales\0Returns"s, "NZD"s},
        {"\0"s, "\0\0"s, "\0\0\0"s},
        {"\x1E"s, "Name \x1F with separators"s, "\x1F"s},
        {"2100"s, "M\xC3\xBCnchen Geb\xC3\xBChren"s, "EUR"s},
        {std::string(127, 'a'), std::string(128, 'b'), "AUD"s},
        {std::string(InternedText::kLongestShared, 'c'), std::string(InternedText::kLongestShared, 'd'),
         std::string(InternedText::kLongestShared, 'e')},
        {"5000"s, std::string(InternedTriple::kLongestShared, 'f'), "GBP"s},
        {std::string(20000, 'g'), "x"s, std::string(300, 'h')},
    };
    return samples;
}

std::size_t joinedSize(const Texts& texts) {
    const auto lengthBytes = [](std::size_t size) { return size < 128 ? 1u : size < 16384 ? 2u : 3u; };
    return lengthBytes(texts.first.size()) + lengthBytes(texts.second.size()) + texts.first.size() +
           texts.second.size() + texts.third.size();
}

// Whether the shared table still takes new texts: a test of InternedText fills it, and it stays full
// for the rest of the process. Each call asks with a text never made before.
bool tableTakesNewTexts() {
    static int asked = 0;
    return InternedText("a text the table has not met, number " + std::to_string(++asked)).isShared();
}

TEST(InternedTriple, KeepsEachOfTheThreeTextsExactly) {
    for (const auto& texts : tripleSamples()) {
        const InternedTriple triple(texts.first, texts.second, texts.third);
        EXPECT_EQ(triple.first(), texts.first);
        EXPECT_EQ(triple.second(), texts.second);
        EXPECT_EQ(triple.third(), texts.third);
        const std::size_t joined = joinedSize(texts);
        const bool shareable = joined > InternedText::inlineCapacity && joined <= InternedTriple::kLongestShared;
        if (!shareable) {
            EXPECT_FALSE(triple.isShared()) << joined;
        } else if (tableTakesNewTexts()) {
            EXPECT_TRUE(triple.isShared()) << joined;
        }
    }
    const InternedTriple empty;
    EXPECT_EQ(empty.first(), "");
    EXPECT_EQ(empty.second(), "");
    EXPECT_EQ(empty.third(), "");
    EXPECT_EQ(empty, InternedTriple("", "", ""));
}

TEST(InternedTriple, TextsOfEveryFieldUpToTheSharedLengthShareOneCopy) {
    const std::string name(InternedText::kLongestShared, 'n');
    const bool room = tableTakesNewTexts();
    const InternedTriple first("1010", name, "AUD");
    const InternedTriple second(std::string("1010"), std::string(name), std::string("AUD"));
    EXPECT_EQ(first.isShared(), room);
    if (room) {
        EXPECT_EQ(first.second().data(), second.second().data()) << "one copy for every line that carries them";
    } else {
        EXPECT_NE(first.second().data(), second.second().data());
    }

    // Past the limit, each holder has a copy of its own, whatever the table holds.
    const InternedTriple own("1010", std::string(InternedTriple::kLongestShared, 'o'), "AUD");
    const InternedTriple copied(own);
    EXPECT_FALSE(own.isShared());
    EXPECT_NE(copied.second().data(), own.second().data());
    EXPECT_EQ(copied, own);
}

TEST(InternedTriple, CopiesMovesAndAssignmentsKeepTheTexts) {
    const auto& samples = tripleSamples();
    for (const auto& from : samples) {
        for (const auto& to : samples) {
            InternedTriple target(from.first, from.second, from.third);
            const InternedTriple source(to.first, to.second, to.third);
            const InternedTriple copied(source);
            target = source;
            EXPECT_EQ(target, source);
            EXPECT_EQ(copied, source);
            EXPECT_EQ(target.second(), to.second);
            InternedTriple moved(std::move(target));
            EXPECT_EQ(moved.first(), to.first);
            EXPECT_EQ(moved.third(), to.third);
            // What a move leaves behind reads as three empty texts.
            EXPECT_EQ(target.first(), "");  // NOLINT(bugprone-use-after-move)
            EXPECT_EQ(target.third(), "");  // NOLINT(bugprone-use-after-move)
            target = std::move(moved);
            EXPECT_EQ(target.second(), to.second);
        }
    }
}

TEST(InternedTriple, EqualOnlyWhenAllThreeTextsAreEqual) {
    // Texts whose joined bytes would be alike without the lengths between them.
    const std::vector<InternedTriple> distinct{
        {"ab", "c", "d"}, {"a", "bc", "d"},    {"a", "b", "cd"},    {"abc", "", "d"},
        {"", "", "abcd"}, {"a\0"s, "b", "cd"}, {"a", "\0b"s, "cd"},
    };
    for (std::size_t i = 0; i < distinct.size(); ++i)
        for (std::size_t j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " against " << j;
    const std::string longName(InternedTriple::kLongestShared + 5, 'z');
    EXPECT_EQ(InternedTriple("1", longName, "AUD"), InternedTriple("1", longName, "AUD"));
    EXPECT_FALSE(InternedTriple("1", longName, "AUD") == InternedTriple("1", longName, "NZD"));
}

}  // namespace
}  // namespace vorstel
