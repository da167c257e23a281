/*
 * Checks that a compact text value behaves like the std::string it was made from, whether its
 * bytes lie inside the object, in one shared copy or in a block of its own. One list of sample
 * texts feeds the tests of reading, assignment, comparison and hashing, and addresses from data()
 * show which texts share storage. The tests use one table per process, and the last test fills it
 * for good, so those that expect new texts to be shared must run before it.
 */
#include "kit/InternedText.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorstel {
namespace {

using namespace std::string_literals;

// Texts on both sides of the in-object limit (7 bytes) and the longest shared text, with bytes a C
// string would lose.
const std::vector<std::string>& internedSamples() {
    // The s suffix keeps the full length: "a\0b"s has 3 bytes, where a plain literal would end at
    // the NUL. No two samples are equal, which the hash set test relies on.
    static const std::vector<std::string> texts{
        ""s,
        "A"s,
        "AUD"s,
        "Revenue"s,   // 7: the last kept in the object
        "Revenue!"s,  // 8: shared
        "Accounts Receivable"s,
        std::string(InternedText::kLongestShared, 'x'),      // the longest shared
        std::string(InternedText::kLongestShared + 1, 'y'),  // a block of its own
        "Caf\xC3\xA9"s,                                      // UTF-8, 5 bytes
        "M\xC3\xBCnchen Geb\xC3\xBChren"s,                   // UTF-8, shared
        "a\0b"s,                                             // NUL inside, in the object
        std::string(7, '\0'),                                // NULs filling the object's bytes
        "eight\0\0\0"s,                                      // NULs at the end, shared
        "\x1E\x1F\xFF\x01"s,
    };
    return texts;
}

TEST(InternedText, KeepsEveryTextExactlyWhereverItIsKept) {
    for (const auto& text : internedSamples()) {
        const InternedText interned(text);
        EXPECT_EQ(interned.size(), text.size()) << text;
        EXPECT_EQ(interned.empty(), text.empty());
        EXPECT_EQ(interned.view(), std::string_view(text));
        EXPECT_EQ(interned.str(), text);
        const std::string_view viewed = interned;
        EXPECT_EQ(viewed, text);
        // With 7 bytes "Revenue" stays in the object, with 8 "Revenue!" is shared. This holds only
        // while the table has room.
        const bool shared = text.size() > InternedText::inlineCapacity && text.size() <= InternedText::kLongestShared;
        EXPECT_EQ(interned.isShared(), shared) << text.size();
    }
    EXPECT_EQ(InternedText().str(), "");
    EXPECT_EQ(sizeof(InternedText), 8u);
}

TEST(InternedText, EqualLongTextsShareOneCopyAndLongerOnesOwnTheirs) {
    const std::string name = "Accounts Payable";
    const InternedText first(name);
    const InternedText second(std::string_view(name.data(), name.size()));
    EXPECT_EQ(first.data(), second.data()) << "one copy for every line that carries the name";
    EXPECT_NE(first.data(), name.data());

    const std::string longest(InternedText::kLongestShared + 10, 'z');
    const InternedText own(longest);
    const InternedText copied(own);
    EXPECT_NE(copied.data(), own.data()) << "a text too long to share is copied with its holder";
    EXPECT_EQ(copied, own);
}

TEST(InternedText, CopyMoveAndAssignmentAcrossEveryKind) {
    const auto& texts = internedSamples();
    for (const auto& from : texts) {
        for (const auto& to : texts) {
            InternedText target(from);
            const InternedText source(to);
            // The loops pair each sample with each, itself included, so the target goes from one
            // kind of storage to another in both directions.
            target = source;
            EXPECT_EQ(target.str(), to);
            EXPECT_EQ(source.str(), to);
            InternedText fromString(from);
            fromString = to;  // a std::string, as a field of text takes one
            EXPECT_EQ(fromString.str(), to);
            InternedText moved(std::move(fromString));
            EXPECT_EQ(moved.str(), to);
            EXPECT_EQ(fromString.str(), "");  // NOLINT: a moved-from text is empty and can be reused
            fromString = from;
            EXPECT_EQ(fromString.str(), from);
        }
        InternedText self(from);
        InternedText& alias = self;
        // An assignment that dropped the old text before reading its source would lose it here, as
        // both are one object.
        self = alias;
        EXPECT_EQ(self.str(), from);
        self = std::move(alias);
        EXPECT_EQ(self.str(), from);
        InternedText part(from);
        // The view points into the storage being replaced, so its bytes must be copied before that
        // storage goes. "Revenue!" leaves "nue!", which moves from a shared copy into the object.
        part = part.view().substr(part.size() / 2);  // a piece of its own text
        EXPECT_EQ(part.str(), from.substr(from.size() / 2));
    }
}

TEST(InternedText, ComparesOrdersAndHashesAsTheSameStdString) {
    const auto& texts = internedSamples();
    for (const auto& a : texts) {
        const InternedText internedA(a);
        EXPECT_EQ(std::hash<InternedText>{}(internedA), std::hash<std::string>{}(a)) << a;
        for (const auto& b : texts) {
            const InternedText internedB(b);
            EXPECT_EQ(internedA == internedB, a == b);
            EXPECT_EQ(internedA < internedB, a < b);
            EXPECT_EQ(internedA == b, a == b);
            EXPECT_EQ(internedA < b, a < b);
            EXPECT_EQ(internedA == std::string_view(b), a == b);
        }
    }
    EXPECT_TRUE(InternedText("1010") == "1010");
    EXPECT_TRUE(InternedText("1010") < "2000");
    EXPECT_FALSE(InternedText("a\0b"s) == "a");

    std::unordered_set<InternedText> set;
    for (const auto& text : texts) set.insert(InternedText(text));
    // Comparing only up to a NUL would merge the empty text with the seven NULs and give a smaller
    // set.
    EXPECT_EQ(set.size(), texts.size());

    std::ostringstream out;
    out << InternedText("a\0b"s) << '|' << InternedText("Cash at bank"s);
    EXPECT_EQ(out.str(), "a\0b|Cash at bank"s);
}

TEST(InternedText, ThreadsMakingTheSameTextsAtOnceGetOneCopyEach) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("Supplier account number " + std::to_string(i));
    constexpr int kThreads = 8;
    // Each thread appends only to its own inner vector and the outer one keeps its size, so no
    // lock is needed.
    std::vector<std::vector<InternedText>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (const auto& name : names) made[t].emplace_back(name);
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(made[t].size(), names.size() * 50);
        for (std::size_t i = 0; i < made[t].size(); ++i) {
            // Names repeat every 200 entries: entry 250 is name 50 from the second round.
            const std::string& name = names[i % names.size()];
            ASSERT_EQ(made[t][i].view(), name);
            ASSERT_EQ(made[t][i].data(), made[0][i % names.size()].data());
        }
    }
}

// Once the table holds its limit, new texts get blocks of their own and the texts already shared
// stay shared. The table stays full for the rest of the process, where texts are still kept exactly.
TEST(InternedText, AFullTableGivesNewTextsBlocksOfTheirOwn) {
    const InternedText before("Shared before the table filled");
    std::set<const char*> shared;
    std::size_t made = 0;
    std::vector<InternedText> kept;
    // Each text has at least 57 bytes and counts here as 64, so the loop tries up to twice the
    // limit. Shared texts are dropped at the end of each round, so the table can fill only if it
    // keeps texts that nobody holds.
    for (; made < 2 * InternedText::kSharedBytes / 64; ++made) {
        InternedText text(std::string(56, 'k') + std::to_string(made));
        if (!text.isShared()) {
            kept.push_back(std::move(text));
            break;
        }
    }
    ASSERT_FALSE(kept.empty()) << "the table took " << made << " texts without a limit";
    // The break skips the increment, so made counts only the texts that were shared.
    EXPECT_LE(made * 64, InternedText::kSharedBytes);
    EXPECT_EQ(kept.back().view().substr(0, 56), std::string(56, 'k'));
    const InternedText copy(kept.back());
    EXPECT_NE(copy.data(), kept.back().data());
    EXPECT_EQ(copy, kept.back());
    // A full table still finds a text it already has.
    const InternedText again("Shared before the table filled");
    EXPECT_TRUE(again.isShared());
    EXPECT_EQ(again.data(), before.data());
}

}  // namespace
}  // namespace vorstel
