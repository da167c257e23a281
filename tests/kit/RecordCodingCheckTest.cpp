// The shared record-coding check fails on a record whose coding breaks a rule it is told of.

#include "support/RecordCoding.h"

#include "kit/JsonCoding.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {
namespace {

using json::Json;
using testing::RecordKeys;

// The record under check. Its "insured" has a fallback instead of being optional, yet it too may
// be left out, so rightKeys lists it among the optional keys.
struct Parcel {
    static constexpr std::string_view codingName = "Parcel";
    Uuid id;
    std::string label;
    std::vector<double> weights;
    std::optional<std::string> notes;
    double insured = 0;
    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("label", label);
        f.required("weights", weights);
        f.optional("notes", notes);
        f.fallback("insured", insured, 0.0);
    }
};

// Holds a value for each key that Parcel codes, including those that may be absent; the case that
// erases "notes" shows that a gap in the sample is itself a failure.
Json parcel() {
    return Json{{"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                {"label", "Flour"},
                {"weights", Json::array({1.5, 2.0})},
                {"notes", "Fragile"},
                {"insured", 20.0}};
}

// Describes Parcel truthfully; the cases below each spoil one part of it. A wrong value may be
// aimed at an element: "weights[1]" is the 2.0 of the sample, so the sample needs at least two
// weights.
RecordKeys rightKeys() {
    return {.required = {"id", "label", "weights"},
            .optional = {"notes", "insured"},
            .wrong = {{"label", 5}, {"weights[1]", "heavy"}, {"insured", "20"}, {"id", "flour"}}};
}

// The failures the check reports, each by its first line.
std::vector<std::string> failuresOf(const Json& sample, const RecordKeys& keys) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Failures raised here go to the results array instead of failing the running test. That
        // holds only while the reporter lives, so the block has to end before the test makes
        // expectations of its own.
        testing::expectRecordCoding<Parcel>(sample, keys);
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) {
        std::string message = results.GetTestPartResult(i).message();
        // GoogleTest puts "Failed" and a newline, seven characters, before the message of a plain
        // failure. Without this step the cut at the first newline would leave just "Failed".
        if (message.starts_with("Failed\n")) message.erase(0, 7);
        messages.push_back(message.substr(0, message.find('\n')));
    }
    return messages;
}

// The counterpart of the failing cases: a check that complained about a correct record would be
// caught here.
TEST(RecordCodingCheck, PassesARecordThatKeepsItsRules) {
    EXPECT_EQ(failuresOf(parcel(), rightKeys()), std::vector<std::string>{});
}

TEST(RecordCodingCheck, FailsOnEachRuleTheRecordBreaks) {
    struct Case {
        const char* name;
        std::function<void(RecordKeys&, Json&)> change;
        std::vector<std::string> failures;
        // A sample that does not read also fails the keys taken from it: only its first line is the point.
        bool firstOnly = false;
    };
    const std::vector<Case> cases = {
        {"an optional key taken for required",
         [](RecordKeys& k, Json&) {
             // The key is moved, not copied, so that it stands in one list alone. Parcel reads
             // happily with "notes" missing or null, and the check reports each of the two.
             std::erase(k.optional, "notes");
             k.required.push_back("notes");
         },
         {"Parcel read with notes missing", "Parcel read with notes null"}},
        {"a required key taken for optional",
         [](RecordKeys& k, Json&) {
             std::erase(k.required, "label");
             k.optional.push_back("label");
         },
         {"Parcel with label missing did not read: Parcel.label: missing value",
          "Parcel with label null did not read: Parcel.label: missing value"}},
        {"a wrong value that reads",
         [](RecordKeys& k, Json&) {
             // The number 3 is a proper value for a double, so the record reads and the check must
             // object.
             k.wrong.push_back({"insured", 3});
         },
         {"Parcel read with insured set to 3"}},
        {"a wrong value that fails elsewhere",
         [](RecordKeys& k, Json&) {
             // The array itself is fine and its element is not, so the error names weights[0]
             // while the key given was weights.
             k.wrong.push_back({"weights", Json::array({"x"})});
         },
         {"Parcel with weights set to [\"x\"] failed at Parcel.weights[0], not at Parcel.weights"}},
        {"a key of the sample left undecided",
         [](RecordKeys& k, Json&) { std::erase(k.optional, "insured"); },
         {"Parcel.insured is in the sample but neither required nor optional"}},
        {"a key missing from the sample",
         [](RecordKeys&, Json& sample) { sample.erase("notes"); },
         {"Parcel.notes is not in the sample"}},
        {"a sample that does not read",
         [](RecordKeys&, Json& sample) { sample["weights"] = "heavy"; },
         {"Parcel: the sample does not read: Parcel.weights: expected an array, found string"},
         true},
    };
    for (const auto& c : cases) {
        RecordKeys keys = rightKeys();
        Json sample = parcel();
        c.change(keys, sample);
        const auto failures = failuresOf(sample, keys);
        if (c.firstOnly) {
            // Guards the call of front() below, which an empty list doesn't allow.
            ASSERT_FALSE(failures.empty()) << c.name;
            EXPECT_EQ(failures.front(), c.failures.front()) << c.name;
        } else {
            // Compares the whole list, so an extra failure or another order counts as a mismatch
            // too.
            EXPECT_EQ(failures, c.failures) << c.name;
        }
    }
}

}  // namespace
}  // namespace vorstel
