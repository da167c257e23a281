#include "kit/Uuid.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace vorstel {
namespace {

TEST(Uuid, RandomIsVersionFourWithTheStandardVariant) {
    std::set<Uuid> seen;
    // Several of the blocks the random bytes are drawn in.
    constexpr int kMade = 300;
    for (int i = 0; i < kMade; ++i) {
        const Uuid id = Uuid::random();
        EXPECT_EQ(id.bytes()[6] >> 4, 0x4);
        EXPECT_EQ(id.bytes()[8] & 0xC0, 0x80);
        EXPECT_FALSE(id.isNil());
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kMade));
}

TEST(Uuid, AForkedChildMakesOtherIdentifiersThanItsParent) {
    (void)Uuid::random();  // the parent's block now holds bytes not handed out yet
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Uuid id = Uuid::random();
        const bool written = write(pipeEnds[1], id.bytes().data(), id.bytes().size()) == 16;
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    Uuid::Bytes childBytes{};
    const ssize_t got = read(pipeEnds[0], childBytes.data(), childBytes.size());
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 16);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(Uuid(childBytes), Uuid::random());
}

// Made faster than one a microsecond, so thousands share a millisecond and the count runs out and
// moves on: each id still sorts after the one before, by its bytes and by its text.
TEST(Uuid, TimeOrderedIdsSortInTheOrderTheyWereMade) {
    const auto millisecondsNow = [] {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    const std::uint64_t before = millisecondsNow();
    constexpr int kMade = 20000;
    std::vector<Uuid> made;
    made.reserve(kMade);
    for (int i = 0; i < kMade; ++i) made.push_back(Uuid::timeOrdered());
    const std::uint64_t after = millisecondsNow();

    std::set<Uuid> distinct(made.begin(), made.end());
    EXPECT_EQ(distinct.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const auto& bytes = made[i].bytes();
        ASSERT_EQ(bytes[6] >> 4, 0x7) << made[i].text();
        ASSERT_EQ(bytes[8] & 0xC0, 0x80) << made[i].text();
        ASSERT_EQ(made[i].text()[14], '7');
        ASSERT_EQ(Uuid::parse(made[i].text()), made[i]);
        if (i > 0) {
            ASSERT_LT(made[i - 1], made[i]) << "made " << i;
            ASSERT_LT(made[i - 1].text(), made[i].text()) << "made " << i;
        }
    }
    // The time is the clock's, except where a full count has moved it on: never before the first
    // was asked for, and at most one millisecond a full count (4,096) past the last.
    const auto millisecondsOf = [](const Uuid& id) {
        std::uint64_t milliseconds = 0;
        for (std::size_t i = 0; i < 6; ++i) milliseconds = (milliseconds << 8) | id.bytes()[i];
        return milliseconds;
    };
    EXPECT_GE(millisecondsOf(made.front()), before);
    EXPECT_LE(millisecondsOf(made.back()), after + kMade / 4096 + 1);
}

TEST(Uuid, TextIsHyphenatedUpperCaseAndReadsBack) {
    const Uuid id = Uuid::random();
    const std::string text = id.text();
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(text[i], '-') << text;
        } else {
            const char c = text[i];
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        }
    }
    EXPECT_EQ(text[14], '4');
    EXPECT_EQ(Uuid::parse(text), id);
}

TEST(Uuid, ParseAcceptsAnyCaseOfHexDigits) {
    const Uuid::Bytes bytes{0xE6, 0x21, 0xE1, 0xF8, 0xC3, 0x6C, 0x49, 0x5A,
                            0x93, 0xFC, 0x0C, 0x24, 0x7A, 0x3E, 0x6E, 0x5F};
    for (const char* text : {"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
                             "e621E1f8-C36c-495A-93fC-0c247A3e6E5f"}) {
        const auto id = Uuid::parse(text);
        ASSERT_TRUE(id.has_value()) << text;
        EXPECT_EQ(id->bytes(), bytes) << text;
        EXPECT_EQ(id->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    }
}

TEST(Uuid, ParseRefusesMalformedText) {
    for (const char* text : {
             "",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",     // one digit short
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",   // one digit long
             "E621E1F8C36C495A93FC0C247A3E6E5F",        // no hyphens
             "E621E1F8-C36C-495A-93FC0-C247A3E6E5F",    // hyphen out of place
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",    // not hex
             "E621E1F8_C36C_495A_93FC_0C247A3E6E5F",    // wrong separator
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5",    // leading space
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",  // braces
         }) {
        EXPECT_FALSE(Uuid::parse(text).has_value()) << '"' << text << '"';
    }
}

// Ids sort as their bytes do, so as their text does: the first byte that differs decides, whatever
// follows it. Each place is tried with the bytes after it pulling the other way.
TEST(Uuid, OrderIsTheOrderOfTheBytesAndOfTheText) {
    for (std::size_t place = 0; place < 16; ++place) {
        Uuid::Bytes low{};
        Uuid::Bytes high{};
        for (std::size_t i = 0; i < 16; ++i) {
            low[i] = i < place ? 0x5A : 0xFF;
            high[i] = i < place ? 0x5A : 0x00;
        }
        low[place] = 0x7F;
        high[place] = 0x80;
        EXPECT_LT(Uuid(low), Uuid(high)) << "differing first at byte " << place;
        EXPECT_GT(Uuid(high), Uuid(low)) << "differing first at byte " << place;
        EXPECT_EQ(Uuid(low) <=> Uuid(low), std::strong_ordering::equal);
    }
    std::vector<Uuid> ids;
    for (int i = 0; i < 2000; ++i) ids.push_back(Uuid::random());
    std::vector<Uuid> byId = ids;
    std::sort(byId.begin(), byId.end());
    std::sort(ids.begin(), ids.end(), [](const Uuid& a, const Uuid& b) { return a.text() < b.text(); });
    EXPECT_EQ(byId, ids);
}

}  // namespace
}  // namespace vorstel
