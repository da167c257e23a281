/*
 * Holds the threaded JSON writer and reader to the results of the ordinary encode, dump and
 * decode, which serve as the reference. Ledgers with long and short lists are written by
 * writeRecord and read back by decodeTextInParallel, while decodeElementsInParallel reads single
 * elements. Where the threaded path gives nothing, the caller is expected to fall back to the
 * ordinary one, so an empty result is a valid answer here and a differing result is not.
 */
#include "kit/ParallelJsonCoding.h"

#include "kit/JsonCodingText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// One member of each coding kind: required, optional with no value, and fallback to an empty list.
struct Line {
    static constexpr std::string_view codingName = "Line";
    Uuid id;
    std::string memo;
    double amount = 0;
    std::optional<Date> settledAt;
    std::vector<std::string> tags;

    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("memo", memo);
        f.required("amount", amount);
        f.optional("settledAt", settledAt);
        f.fallback("tags", tags, std::vector<std::string>{});
    }
    bool operator==(const Line&) const = default;
};

struct Ledger {
    static constexpr std::string_view codingName = "Ledger";
    std::string name;
    std::vector<Line> lines;
    std::optional<std::vector<Line>> archived;
    std::vector<Line> few;
    std::optional<std::vector<std::uint8_t>> blob;

    template <class Fields>
    void coding(Fields& f) {
        f.required("name", name);
        f.required("lines", lines);
        f.optional("archived", archived);
        f.required("few", few);
        f.optional("blob", blob);
    }
    bool operator==(const Ledger&) const = default;
};

// The memo holds quotes, a newline and a slash so that escaping is exercised. Element 0 has both a
// date and tags, 1 has neither, 3 only a date, 5 only tags. Amounts are quarters, which a double
// holds exactly. Ids are random, so two calls never give comparable lists: a test must keep the
// ledger it compares with.
std::vector<Line> linesOf(std::size_t count) {
    std::vector<Line> lines;
    for (std::size_t i = 0; i < count; ++i) {
        Line line{Uuid::random(), "memo \"" + std::to_string(i) + "\"\nnext line / slash", i * 0.25, std::nullopt, {}};
        if (i % 3 == 0) line.settledAt = Date{i * 1.5};
        if (i % 5 == 0) line.tags = {"a", "b"};
        lines.push_back(std::move(line));
    }
    return lines;
}

// The list lengths differ on purpose: far past kElementsWorthSharing, exactly at it, and only
// three elements.
Ledger largeLedger() {
    return Ledger{"Books", linesOf(5000), linesOf(json::kElementsWorthSharing), linesOf(3),
                  std::vector<std::uint8_t>{1, 2, 255}};
}

TEST(ParallelJsonCoding, WritesExactlyTheTextOfTheOrdinaryPath) {
    for (const Ledger& ledger : {largeLedger(), Ledger{"Empty", {}, std::nullopt, {}, std::nullopt}}) {
        for (auto dates : {json::DateStrategy::referenceSeconds, json::DateStrategy::iso8601Milliseconds}) {
            json::CodingOptions options;
            options.dates = dates;
            // Encoded once for each date strategy; only the dump depends on the indent.
            const json::Json ordinary = *json::encode(ledger, options);
            // An indent of -1 makes dump write everything on one line, without added spaces.
            for (int indent : {-1, 2, 4}) {
                auto shared = json::writeRecord(ledger, options, json::TextWriting{.indent = indent});
                ASSERT_TRUE(shared) << ledger.name << ' ' << indent;
                EXPECT_EQ(*shared, ordinary.dump(indent)) << ledger.name << ' ' << indent;
            }
        }
    }
}

TEST(ParallelJsonCoding, ReadsExactlyWhatTheOrdinaryPathReads) {
    const Ledger ledger = largeLedger();
    const json::CodingOptions options;
    for (int indent : {-1, 2}) {
        const std::string text = json::encode(ledger, options)->dump(indent);
        auto shared = json::decodeTextInParallel<Ledger>(text, options);
        ASSERT_TRUE(shared.has_value()) << indent;
        EXPECT_EQ(*shared, ledger);
    }
}

TEST(ParallelJsonCoding, GivesNothingWhenInAnyDoubtSoTheOrdinaryPathDecides) {
    const json::CodingOptions options;
    json::Json document = *json::encode(largeLedger(), options);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(json::Json&);
    };
    const Case cases[] = {
        {"a bad element in a long list", [](json::Json& d) { d["lines"][4000]["amount"] = "x"; }},
        {"a bad short field", [](json::Json& d) { d["name"] = 3; }},
        {"a required field missing", [](json::Json& d) { d.erase("few"); }},
        {"a long list under an unknown key", [](json::Json& d) { d["unknown"] = d["lines"]; }},
        {"a long list where no list belongs", [](json::Json& d) { d["name"] = d["lines"]; }},
        {"a key with an escape", [](json::Json& d) { d["na\"me"] = 1; }},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so one defect can't hide behind an earlier one.
        json::Json changed = document;
        c.change(changed);
        EXPECT_FALSE(json::decodeTextInParallel<Ledger>(changed.dump(), options).has_value()) << c.name;
    }
    // Without its opening brace the text is no longer a JSON object.
    EXPECT_FALSE(json::decodeTextInParallel<Ledger>(document.dump().substr(1), options).has_value());

    // A repeated key keeps its last value, as a whole parse does.
    std::string text = document.dump();
    // Position 1 is just after the opening brace, so "First" precedes the encoded "Books", which
    // must win.
    text.insert(1, R"("name":"First",)");
    auto read = json::decodeTextInParallel<Ledger>(text, options);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, "Books");
    EXPECT_EQ(read, json::decodeText<Ledger>(text, options).value());
}

TEST(ParallelJsonCoding, ARecordOfManyMembersIsReadAsTheWholeParseReadsIt) {
    // Past the first 64 members, and keys sharing the quick mark of an absent one ("memo" and
    // "tags" are four bytes long): each member is still found, checked or overridden as a whole
    // parse would.
    const json::CodingOptions options;
    const Line line{Uuid::random(), "kept", 2.5, std::nullopt, {"t"}};
    json::Json record = *json::encode(line, options);
    std::string text = record.dump();
    // Takes off the closing brace so that members can be appended; each case's tail has to put it
    // back.
    text.pop_back();
    // The 70 unknown members push whatever the tail adds past the 64th place.
    for (int i = 0; i < 70; ++i) text += ",\"x" + std::to_string(i) + "\":[" + std::to_string(i) + "]";
    struct Case {
        const char* name;
        std::string tail;
        bool read;
    };
    const Case cases[] = {
        {"unknown members only", "}", true},
        {"a repeated key past the 64th member", R"(,"memo":"later"})", true},
        {"a member past the 64th that is no JSON", R"(,"x99":[1,,2]})", false},
        {"a key of the same length and last byte as an absent one", R"(,"xxxo":1,"aaas":2})", true},
    };
    for (const auto& c : cases) {
        const std::string element = text + c.tail;
        auto whole = json::decodeText<Line>(element, options);
        auto shared = json::decodeElementsInParallel<Line>({element}, options);
        // Checks the table's own expectation against the ordinary reader before the threaded one
        // is judged by it.
        ASSERT_EQ(static_cast<bool>(whole), c.read) << c.name;
        if (!c.read) {
            EXPECT_FALSE(shared.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(shared.has_value()) << c.name;
        // Must stop the test on failure, since front() needs an element.
        ASSERT_EQ(shared->size(), 1u) << c.name;
        EXPECT_EQ(shared->front(), whole.value()) << c.name;
    }
}

TEST(ParallelJsonCoding, ValuesThatCannotBeWrittenGiveNothing) {
    Ledger ledger = largeLedger();
    // JSON has no number for NaN. Element 4500 lies deep in the long list, so a failure there has
    // to reach the result of the whole record.
    ledger.lines[4500].amount = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(json::writeRecord(ledger, {}, json::TextWriting{.indent = -1}));
    // A fresh ledger drops the NaN, leaving the bad text as the sole cause of the next failure.
    ledger = largeLedger();
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte, so the memo is not
    // valid UTF-8.
    ledger.lines[10].memo = "\xC3\x28";
    EXPECT_FALSE(json::writeRecord(ledger, {}, json::TextWriting{.indent = 2}));
}

}  // namespace
}  // namespace vorstel
