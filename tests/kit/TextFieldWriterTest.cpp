/*
 * Checks that the JSON text given by json::writeRecord and json::writeObject is byte for byte what
 * a whole tree gives when it is dumped, and that writeRecord fails with the same path and message.
 * The sample records list their fields in a coding template, and small builders fill them with
 * long lists, nested groups and awkward text. treeText gives the reference result, and writings
 * gives the layouts and ways of splitting a list under which each document is written again and
 * compared.
 */
#include "kit/TextFieldWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vorstel {
namespace {

// Has one field for each way of declaring one: required, optional and fallback. Keep the members
// in this order, because entriesOf and oddTextDoc fill the struct by position.
struct WrittenEntry {
    static constexpr std::string_view codingName = "WrittenEntry";
    std::string memo;
    double amount = 0;
    std::optional<Date> at;
    std::vector<std::string> tags;

    template <class Fields>
    void coding(Fields& f) {
        f.required("memo", memo);
        f.required("amount", amount);
        f.optional("at", at);
        f.fallback("tags", tags, std::vector<std::string>{});
    }
};

struct Group {
    static constexpr std::string_view codingName = "Group";
    std::string name;
    std::vector<WrittenEntry> entries;

    template <class Fields>
    void coding(Fields& f) {
        f.required("name", name);
        f.required("entries", entries);
    }
};

// Short fields stand before, between and after the lists, so the text of a long list has to join
// up with what surrounds it. In an error path only this record's codingName appears, as in
// Doc.lead.entries[2].amount, not those of the records inside it.
struct Doc {
    static constexpr std::string_view codingName = "Doc";
    std::string title;
    std::vector<WrittenEntry> entries;
    std::vector<Group> groups;
    std::optional<std::vector<WrittenEntry>> archived;
    std::vector<std::int64_t> numbers;
    std::optional<Group> lead;
    std::vector<std::uint8_t> blob;

    template <class Fields>
    void coding(Fields& f) {
        f.required("title", title);
        f.required("entries", entries);
        f.required("groups", groups);
        f.optional("archived", archived);
        f.required("numbers", numbers);
        f.optional("lead", lead);
        f.required("blob", blob);
    }
};

std::vector<WrittenEntry> entriesOf(std::size_t count) {
    std::vector<WrittenEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        // Amounts rise by a quarter from -3, so a long list holds negatives, zero (entry 12) and
        // fractions. Entry 15 gets amount 0.75, date 22.5 and two tags, since both 3 and 5 divide
        // it; entry 1 gets neither date nor tags.
        WrittenEntry entry{"memo " + std::to_string(i), static_cast<double>(i) * 0.25 - 3, std::nullopt, {}};
        if (i % 3 == 0) entry.at = Date{static_cast<double>(i) * 1.5};
        if (i % 5 == 0) entry.tags = {"a", "b"};
        entries.push_back(std::move(entry));
    }
    return entries;
}

// More elements than kElementsWorthSharing in three lists; the numbers span several default batches.
Doc longDoc() {
    // Filled by position: title, entries, groups, archived, numbers, lead, blob. Other code here
    // indexes as far as entries[2999] and archived[5], so these lists must not get shorter than
    // that.
    Doc doc{"Books", entriesOf(3000), {}, entriesOf(json::kElementsWorthSharing), {}, std::nullopt, {1, 2, 255}};
    for (std::int64_t i = 0; i < 20000; ++i) doc.numbers.push_back(i * 7919 - 50000);
    return doc;
}

Doc nestedDoc() {
    Doc doc;
    doc.title = "Nested";
    doc.groups = {Group{"first", entriesOf(4)}, Group{"empty", {}}, Group{"second", entriesOf(2)}};
    doc.lead = Group{"lead", entriesOf(3)};
    // Present but empty, which is not the same as the unset optional of a default Doc.
    doc.archived = std::vector<WrittenEntry>{};
    return doc;
}

Doc oddTextDoc() {
    Doc doc = longDoc();
    std::string odd = "quote \" backslash \\ slash / tab \t newline \n nul ";
    // Added on its own because a string built from a literal ends at the first nul.
    odd += '\0';
    // A hex escape takes in every hex digit that follows, so the spaces after \x1f and \x07 also
    // keep the "b" of bell and the "c" of café out of the number.
    odd += "\x01\x1f bell \x07 caf\xC3\xA9 \xF0\x9F\x8D\xB5 \xE2\x82\xAC";
    doc.title = odd;
    for (std::size_t i = 0; i < doc.entries.size(); i += 37) doc.entries[i].memo = odd + std::to_string(i);
    doc.entries[2999].tags = {odd, ""};
    doc.lead = Group{odd, {WrittenEntry{odd, 1e-7, Date{-1.5}, {odd}}}};
    return doc;
}

// The text the whole tree gives, or the error its encoding or its text gives.
Result<std::string, json::CodingError> treeText(const Doc& doc, int indent) {
    // Encoding visits the whole document before any text is made, so a value it refuses is
    // reported ahead of bad UTF-8 anywhere in the document.
    auto tree = json::encode(doc);
    if (!tree) return makeFailure(tree.error());
    try {
        return tree->dump(indent);
    } catch (const nlohmann::json::exception& failure) {
        // dump throws on text that is not UTF-8 and knows nothing of fields, so the path is the
        // record's name alone.
        return makeFailure(json::CodingError{std::string(Doc::codingName), failure.what()});
    }
}

// Every layout and every way of sharing out a long list.
std::vector<json::TextWriting> writings() {
    std::vector<json::TextWriting> all;
    for (int indent : {-1, 2}) {
        all.push_back({.indent = indent});
        // 97 divides neither 3000 nor 20000, so those lists cannot be cut into equal batches of
        // it; the 1000 below divides both.
        all.push_back({.indent = indent, .batch = 97, .threads = 3});
        all.push_back({.indent = indent, .batch = 1000, .threads = 1});
    }
    return all;
}

std::string describe(const json::TextWriting& writing) {
    return "indent " + std::to_string(writing.indent) + ", batch " + std::to_string(writing.batch) + ", threads " +
           std::to_string(writing.threads);
}

TEST(TextFieldWriter, WritesTheBytesOfTheWholeTree) {
    struct Case {
        const char* name;
        Doc doc;
    };
    const Case cases[] = {
        {"empty lists and no optionals", Doc{}},
        {"long lists over several batches", longDoc()},
        {"nested records", nestedDoc()},
        {"odd texts", oddTextDoc()},
    };
    for (const auto& c : cases) {
        for (const auto& writing : writings()) {
            const auto tree = treeText(c.doc, writing.indent);
            ASSERT_TRUE(tree) << c.name << ": " << tree.error().description();
            const auto written = json::writeRecord(c.doc, {}, writing);
            ASSERT_TRUE(written) << c.name << ", " << describe(writing) << ": " << written.error().description();
            // Compared inside EXPECT_TRUE so that a mismatch prints the case and the layout, not
            // two very long texts.
            EXPECT_TRUE(*written == *tree) << c.name << ", " << describe(writing);
        }
    }
}

TEST(TextFieldWriter, FailsWithTheErrorOfTheWholeTree) {
    struct Case {
        const char* name;
        void (*change)(Doc&);
        const char* path;
    };
    const Case cases[] = {
        {"a number that cannot be written late in a long list",
         [](Doc& d) { d.entries[2500].amount = std::numeric_limits<double>::quiet_NaN(); }, "Doc.entries[2500].amount"},
        {"a date that cannot be written in the first batch",
         [](Doc& d) { d.archived->at(5).at = Date{std::numeric_limits<double>::infinity()}; }, "Doc.archived[5].at"},
        {"two failing values: the earlier is named",
         [](Doc& d) {
             // The later entry is spoiled first and lies far from the other, yet the lower index,
             // 1234, must be the one named.
             d.entries[2990].amount = std::numeric_limits<double>::infinity();
             d.entries[1234].amount = std::numeric_limits<double>::quiet_NaN();
         },
         "Doc.entries[1234].amount"},
        {"text that is not UTF-8 in a long list", [](Doc& d) { d.entries[2600].memo = "\xC3\x28"; }, "Doc"},
        {"text that is not UTF-8 before a value that cannot be written",
         [](Doc& d) {
             // The bad text comes 2800 entries before the bad number, but the number is the error
             // expected. A writer that gave up at the first bad text would name Doc instead.
             d.entries[100].memo = "\xC3\x28";
             d.entries[2900].amount = std::numeric_limits<double>::quiet_NaN();
         },
         "Doc.entries[2900].amount"},
        {"text that is not UTF-8 in a short field before a long list", [](Doc& d) { d.title = "\xFF"; }, "Doc"},
        {"a failing value in a nested record's list",
         [](Doc& d) {
             d.lead = Group{"lead", entriesOf(3)};
             d.lead->entries[2].amount = -std::numeric_limits<double>::infinity();
         },
         "Doc.lead.entries[2].amount"},
    };
    for (const auto& c : cases) {
        Doc doc = longDoc();
        c.change(doc);
        for (const auto& writing : writings()) {
            const auto tree = treeText(doc, writing.indent);
            ASSERT_FALSE(tree) << c.name;
            // Holds the reference to a path written out by hand, so the comparisons below cannot
            // pass on two equally wrong paths.
            EXPECT_EQ(tree.error().path, c.path) << c.name;
            const auto written = json::writeRecord(doc, {}, writing);
            ASSERT_FALSE(written) << c.name << ", " << describe(writing);
            EXPECT_EQ(written.error().path, tree.error().path) << c.name << ", " << describe(writing);
            EXPECT_EQ(written.error().message, tree.error().message) << c.name << ", " << describe(writing);
        }
    }
}

TEST(TextFieldWriter, WritesNewestFirstListsAndSharedPointersAsTheirValues) {
    const Doc doc = longDoc();
    const NewestFirst<WrittenEntry> newest(doc.entries);  // taken newest first: reads in the vector's order
    const auto groups = std::make_shared<const std::vector<Group>>(nestedDoc().groups);
    const std::shared_ptr<const Group> none;
    json::Json expected(json::Json::value_t::object);
    expected["entries"] = *json::encode(doc.entries);
    expected["groups"] = *json::encode(*groups);
    // A null pointer given to required is written as null. The same pointer given to optional
    // leaves no key at all, so "left out" has no entry here.
    expected["none"] = nullptr;
    for (const auto& writing : writings()) {
        const auto written = json::writeObject(
            "Doc",
            [&](json::TextFieldWriter& f) {
                f.required("entries", newest);
                f.required("groups", groups);
                f.required("none", none);
                f.optional("left out", none);
            },
            {}, writing);
        ASSERT_TRUE(written) << written.error().description();
        EXPECT_TRUE(*written == expected.dump(writing.indent)) << describe(writing);
    }
}

}  // namespace
}  // namespace vorstel
