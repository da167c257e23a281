/*
 * Checks SparseRecord alone and as part of a coded record. Tally places its sparse members among
 * plain ones, and the same text then goes through the ordinary, the direct and the threaded
 * reader, which must agree. Equality is defaulted throughout, so comparing two tallies covers the
 * sparse members too.
 */
#include "kit/SparseRecord.h"

#include "kit/JsonCoding.h"
#include "kit/JsonCodingText.h"
#include "kit/ParallelJsonCoding.h"
#include "kit/TextFieldWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {
namespace {

struct Extras {
    std::optional<std::vector<int>> counts;
    std::optional<std::string> note;
    bool operator==(const Extras&) const = default;
};

// A sparse record between plain members, one of its members a list long enough to be read on
// several threads.
struct Tally {
    static constexpr std::string_view codingName = "Tally";
    std::string name;
    SparseRecord<Extras> extras;
    bool closed = false;

    template <class Fields>
    void coding(Fields& f) {
        f.required("name", name);
        // Sparse members are coded one by one, so their keys can stand apart: the text has the
        // order name, counts, closed, note.
        extras.code(f, "counts", &Extras::counts);
        f.fallback("closed", closed, false);
        extras.code(f, "note", &Extras::note);
    }
    bool operator==(const Tally&) const = default;
};

TEST(SparseRecord, HoldsABlockOnlyWhileAMemberIsSet) {
    SparseRecord<Extras> extras;
    EXPECT_TRUE(extras.empty());
    EXPECT_FALSE(extras.get(&Extras::note).has_value());

    extras.set(&Extras::note, std::optional<std::string>("kept"));
    // An empty list inside the optional is still a set member; only an empty optional unsets it.
    extras.set(&Extras::counts, std::optional<std::vector<int>>(std::vector<int>{}));
    EXPECT_FALSE(extras.empty());
    EXPECT_EQ(extras.get(&Extras::note), "kept");
    EXPECT_EQ(extras.get(&Extras::counts), std::vector<int>{}) << "an empty list is a value";

    extras.set(&Extras::note, std::optional<std::string>());
    EXPECT_FALSE(extras.empty()) << "the list is still set";
    extras.set(&Extras::counts, std::optional<std::vector<int>>());
    EXPECT_TRUE(extras.empty());
    // After the last member is unset, the record equals one that was never filled.
    EXPECT_EQ(extras, SparseRecord<Extras>());
}

TEST(SparseRecord, CodesEachMemberAsAnOptionalKeyInItsPlace) {
    Tally tally{"till", {}, true};
    // Unset members leave no key behind, not even a null.
    EXPECT_EQ(*json::writeRecord(tally), R"({"name":"till","closed":true})");
    tally.extras.set(&Extras::note, std::optional<std::string>("late"));
    tally.extras.set(&Extras::counts, std::optional<std::vector<int>>(std::vector<int>{1, 2}));
    const std::string text = *json::writeRecord(tally);
    EXPECT_EQ(text, R"({"name":"till","counts":[1,2],"closed":true,"note":"late"})");
    EXPECT_EQ(text, json::encode(tally)->dump());
    EXPECT_EQ(*json::decodeText<Tally>(text), tally);
    // Gives an optional, so a reader that declined the text would fail this comparison.
    EXPECT_EQ(json::decodeTextDirectly<Tally>(text), tally);

    auto wrong = json::decodeText<Tally>(R"({"name":"till","note":7})");
    ASSERT_FALSE(wrong.ok());
    // The path names the key directly under Tally; the sparse record adds no level of its own.
    EXPECT_EQ(wrong.error().path, "Tally.note");
}

// The threaded reader fills the long list into a record whose other members are already read: the
// member it does not fill must keep its value.
TEST(SparseRecord, AListReadOnSeveralThreadsKeepsTheOtherMembers) {
    Tally tally{"till", {}, false};
    // Long enough a text for the threads to be worth it.
    std::vector<int> counts(json::kElementsWorthSharing * 12);
    // Seven-digit numbers make the text longer for the same count of elements, and the pattern
    // repeats only after 1000 of them, so a misplaced part is likely to show. Element 150, for
    // example, is 1000050.
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = 1000000 + static_cast<int>(i * 7 % 1000);
    tally.extras.set(&Extras::counts, std::optional<std::vector<int>>(counts));
    tally.extras.set(&Extras::note, std::optional<std::string>("kept"));
    const std::string text = *json::writeRecord(tally);

    auto threaded = json::decodeTextInParallel<Tally>(text, {});
    // Without this, a reader that declined the text would leave nothing to compare below.
    ASSERT_TRUE(threaded) << "the threaded reader took the text";
    EXPECT_EQ(threaded->extras.get(&Extras::note), "kept");
    EXPECT_EQ(threaded->extras.get(&Extras::counts), counts);
    EXPECT_EQ(*threaded, *json::decodeText<Tally>(text));
}

}  // namespace
}  // namespace vorstel
