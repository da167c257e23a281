/*
 * Checks the JSON layer from both ends: records to and from parsed JSON values, and the paths that
 * work on the text itself. Two sample records list their keys in a coding function that serves
 * decoding and encoding alike, and many tests start from one minimal entry and change a key or
 * two. Strict failures are checked by the key path in the error. The text tests hold the element
 * walk, parallel decoding and direct reading against a full parse, which sets the right answer.
 */
#include "kit/JsonCoding.h"
#include "kit/JsonCodingText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace vorstel {

enum class Payer { bank, personal };
template <>
struct EnumRaw<Payer> {
    static constexpr std::array<EnumCase<Payer>, 2> cases{{{Payer::bank, "Bank"}, {Payer::personal, "Personal funds"}}};
};

namespace {

using json::Json;

struct Share {
    // Starts the key path in errors when a Share is the outermost value, as in "Share.amount".
    // Inside an Entry the path names the list position instead, as in "Entry.shares[1].amount".
    static constexpr std::string_view codingName = "Share";
    Uuid id;
    double amount = 0;
    std::optional<Date> settledAt;
    // One function serves both directions: decoding fills the fields through f, encoding reads
    // them. The order of the calls is the order of keys in the written JSON, so moving a line
    // changes the output.
    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("amount", amount);
        f.optional("settledAt", settledAt);
    }
    bool operator==(const Share&) const = default;
};

struct Entry {
    static constexpr std::string_view codingName = "Entry";
    Uuid id;
    std::string title;
    bool taxInclusive = true;
    std::string currencyCode;
    std::optional<Payer> paymentSource;
    std::optional<std::vector<Share>> shares;
    Date createdAt;
    std::int64_t count = 0;
    template <class Fields>
    void coding(Fields& f) {
        f.required("id", id);
        f.required("title", title);
        // A missing or null key takes the fallback in decoding. Encoding writes the field even
        // when it equals the fallback.
        f.fallback("taxInclusive", taxInclusive, true);
        f.fallback("currencyCode", currencyCode, std::string("AUD"));
        f.optional("paymentSource", paymentSource);
        f.optional("shares", shares);
        // The fallback is a function, so the time is asked for only when the key is missing or
        // null. Documents that carry createdAt can be decoded without options.now, while others
        // fail.
        f.fallback("createdAt", createdAt, [&] { return f.now(); });
        f.fallback("count", count, std::int64_t{0});
    }
    bool operator==(const Entry&) const = default;
};

const char* kId = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";

// Holds only the two required keys, so decoding it needs a time for createdAt.
Json minimalEntry() { return Json{{"id", kId}, {"title", "Fuel"}}; }

json::CodingOptions withNow() {
    json::CodingOptions options;
    options.now = Date::fromReferenceSeconds(1000);
    return options;
}

TEST(JsonCoding, MissingOrNullKeysTakeTheirDefaults) {
    Json input = minimalEntry();
    input["taxInclusive"] = nullptr;
    auto entry = json::decode<Entry>(input, withNow());
    ASSERT_TRUE(entry.ok()) << entry.error().description();
    EXPECT_TRUE(entry->taxInclusive);
    EXPECT_EQ(entry->currencyCode, "AUD");
    EXPECT_FALSE(entry->paymentSource.has_value());
    EXPECT_EQ(entry->createdAt, Date::fromReferenceSeconds(1000));
    EXPECT_EQ(entry->id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(JsonCoding, PresentValuesAreKeptAsWritten) {
    Json input = minimalEntry();
    input["taxInclusive"] = false;
    // Empty is a present value and must not turn into the fallback "AUD".
    input["currencyCode"] = "";
    input["paymentSource"] = "Personal funds";
    input["createdAt"] = 786297600.123456789;
    input["count"] = 3.0;
    input["unknownKey"] = Json::array({1, 2});
    auto entry = json::decode<Entry>(input);
    ASSERT_TRUE(entry.ok()) << entry.error().description();
    EXPECT_FALSE(entry->taxInclusive);
    EXPECT_EQ(entry->currencyCode, "");
    EXPECT_EQ(entry->paymentSource, Payer::personal);
    EXPECT_EQ(entry->createdAt.secondsSinceReference, 786297600.123456789);
    EXPECT_EQ(entry->count, 3);
}

TEST(JsonCoding, StrictReadingNamesTheKeyPath) {
    struct Case {
        const char* name;
        Json patch;
        const char* path;
    };
    // Each patch spoils one key of the minimal entry. Null for title reads as missing, and a
    // required key has no fallback to take its place. In the nested case the first share is
    // complete and the second lacks its amount, so the path carries index 1.
    const std::vector<Case> cases = {
        {"missing required", Json{{"title", nullptr}}, "Entry.title"},
        {"wrong type", Json{{"title", 12}}, "Entry.title"},
        {"case name instead of raw value", Json{{"paymentSource", "personal"}}, "Entry.paymentSource"},
        {"raw value in other case", Json{{"paymentSource", "bank"}}, "Entry.paymentSource"},
        {"untrimmed raw value", Json{{"paymentSource", "Bank "}}, "Entry.paymentSource"},
        {"bool given as number", Json{{"taxInclusive", 1}}, "Entry.taxInclusive"},
        {"fraction for an integer", Json{{"count", 2.5}}, "Entry.count"},
        {"bad uuid", Json{{"id", "not-a-uuid"}}, "Entry.id"},
        {"nested element", Json{{"shares", Json::array({Json{{"id", kId}, {"amount", 1}}, Json{{"id", kId}}})}},
         "Entry.shares[1].amount"},
        {"list of wrong kind", Json{{"shares", Json::object()}}, "Entry.shares"},
    };
    for (const auto& c : cases) {
        Json input = minimalEntry();
        // Replaces or adds single keys, so the rest of the entry stays valid. With the time passed
        // below, the absent createdAt cannot fail either, and the patched key is the only cause
        // left.
        for (auto it = c.patch.begin(); it != c.patch.end(); ++it) input[it.key()] = it.value();
        auto entry = json::decode<Entry>(input, withNow());
        ASSERT_FALSE(entry.ok()) << c.name;
        EXPECT_EQ(entry.error().path, c.path) << c.name << ": " << entry.error().description();
    }
}

TEST(JsonCoding, DefaultThatNeedsTheTimeFailsWithoutOne) {
    auto entry = json::decode<Entry>(minimalEntry());
    ASSERT_FALSE(entry.ok());
    EXPECT_EQ(entry.error().path, "Entry");
}

TEST(JsonCoding, EncodingWritesDeclarationOrderAndLeavesOutAbsentOptionals) {
    Entry entry;
    entry.id = *Uuid::parse(kId);
    entry.title = "Fuel";
    entry.currencyCode = "";
    entry.createdAt = Date::fromReferenceSeconds(12.5);
    auto encoded = json::encode(entry);
    ASSERT_TRUE(encoded.ok());
    // paymentSource and shares are empty optionals and leave no key, not even null. taxInclusive
    // and count are written although they hold their defaults.
    EXPECT_EQ(encoded->dump(), R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"Fuel","taxInclusive":true,)"
                               R"("currencyCode":"","createdAt":12.5,"count":0})");
}

TEST(JsonCoding, RoundTripIsExact) {
    Entry entry;
    entry.id = Uuid::random();
    entry.title = "Café — “quotes” 👍";
    entry.taxInclusive = false;
    entry.paymentSource = Payer::bank;
    // 10.004 and 0.1 have no exact binary form, so the text must carry enough digits to give back
    // the same double. The second share has no date: its key is left out and reads back as no
    // value.
    entry.shares =
        std::vector<Share>{{Uuid::random(), 10.004, Date::fromReferenceSeconds(-3.25)}, {Uuid::random(), 0.1, {}}};
    entry.createdAt = Date::fromReferenceSeconds(786297600.123456789);
    // 9223372036854775807 lies far beyond 2 to the power 53, up to which a double holds each
    // integer, so passing it through a double would change it.
    entry.count = std::numeric_limits<std::int64_t>::max();
    auto encoded = json::encode(entry);
    ASSERT_TRUE(encoded.ok());
    auto decoded = json::decodeText<Entry>(encoded->dump());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(*decoded, entry);
}

TEST(JsonCoding, NonFiniteNumbersAreRefusedAtEncoding) {
    // JSON has no notation for these, and the library would write them as null. Read back, a null
    // amount would be refused as a missing required key, so the error has to come at encoding.
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        Share share{Uuid::random(), bad, {}};
        auto encoded = json::encode(share);
        ASSERT_FALSE(encoded.ok());
        EXPECT_EQ(encoded.error().path, "Share.amount");
    }
}

TEST(JsonCoding, DateForms) {
    // 1765580290 is 20434 days of 86400 seconds plus 82690 seconds, hence the 22:58:10 in the text
    // below. It has no fraction that the ISO form could lose.
    Share share{*Uuid::parse(kId), 1, Date::fromUnixSeconds(1765580290)};
    json::CodingOptions iso;
    iso.dates = json::DateStrategy::iso8601;
    auto encoded = json::encode(share, iso);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ((*encoded)["settledAt"], "2025-12-12T22:58:10Z");
    auto back = json::decode<Share>(*encoded, iso);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->settledAt, share.settledAt);

    json::CodingOptions unixForm;
    unixForm.dates = json::DateStrategy::unixSeconds;
    // Both this form and the default are plain numbers, so nothing in the document says which was
    // used. Writer and reader have to be given the same strategy.
    EXPECT_EQ((*json::encode(share, unixForm))["settledAt"].get<double>(), 1765580290.0);

    auto wrongForm = json::decode<Share>(*encoded);  // ISO text where a number is expected
    ASSERT_FALSE(wrongForm.ok());
    EXPECT_EQ(wrongForm.error().path, "Share.settledAt");
}

TEST(JsonCoding, InvalidJsonTextIsAnError) {
    auto decoded = json::decodeText<Share>("{\"id\": ");
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().path, "Share");
}

TEST(JsonCoding, Base64RoundTripsAndRejectsGarbage) {
    // Lengths 0 to 7 cover each remainder of division by 3 at least twice, and so texts with no,
    // one and two padding signs.
    for (std::size_t n = 0; n < 8; ++n) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(250 + i));
        auto text = json::base64Encode(bytes);
        EXPECT_EQ(json::base64Decode(text), bytes) << text;
    }
    EXPECT_EQ(json::base64Encode({'f', 'o', 'o', 'b'}), "Zm9vYg==");
    // In order: a length that is not a multiple of 4, a sign outside the alphabet, a single digit
    // whose 6 bits cannot fill a byte, and data after the padding.
    for (const char* bad : {"Zm9", "Zm9v!g==", "Z===", "Zg=a"}) EXPECT_FALSE(json::base64Decode(bad)) << bad;
}

}  // namespace
}  // namespace vorstel

namespace vorstel {
namespace {

// The reader builds values itself (to avoid copying large documents); it must give exactly what
// the library's parser gives, down to key order, number kinds and repeated keys.
TEST(JsonText, ParsesLikeTheLibraryParser) {
    const std::vector<std::string> texts{
        R"({"b":1,"a":[1,-2,3.5,"x",null,true,false,{}],"c":{"z":{"y":[[]]},"e":"\u00e9"}})",
        R"([{"k":1},{"k":2,"j":18446744073709551615}])",
        R"("just text")",
        R"(-0.0)",
        R"({"dup":1,"other":2,"dup":3})",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        Json ours = json::parseText(text);
        Json theirs = Json::parse(text);
        EXPECT_EQ(ours, theirs);
        // == takes 3 and 3.0, or 0.0 and -0.0, as equal. The written text tells them apart.
        EXPECT_EQ(ours.dump(), theirs.dump());
    }
    EXPECT_EQ(json::parseText(R"({"dup":1,"other":2,"dup":3})").dump(), R"({"dup":3,"other":2})");
}

TEST(JsonText, MalformedTextIsDiscarded) {
    // The last text begins with a complete object, so the reader must also check that nothing
    // follows it. Failure comes back as a discarded value and not as an exception.
    for (const char* text : {"", "{", R"({"a":})", "[1,]", "nul", R"({"a":1} trailing)"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(json::parseText(text).is_discarded());
    }
}

// The quick walk only says where parts lie; whatever it cannot follow it refuses, so the caller
// parses the whole text instead.
TEST(JsonText, TheWalkFindsWhereMembersAndElementsLie) {
    // Brackets and braces inside strings must not count as structure. The value of s ends in two
    // backslashes, which form one escaped backslash, so the quote after them closes the string.
    const std::string text =
        R"( { "a" : "x]}\"{" , "b":[1,{"c":"]"}] ,"n":-1.5e3,"t":true, "a":null, "s":"\/\\\"\/\\" } )";
    auto members = json::objectMembers(text);
    ASSERT_TRUE(members);
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& m : *members) found.emplace_back(m.key, m.value);
    // Values come back as raw text with quotes and escapes in place. The repeated key a is
    // reported twice, in order: the walk does not merge them.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{{"a", R"("x]}\"{")"},
                                                                       {"b", R"([1,{"c":"]"}])"},
                                                                       {"n", "-1.5e3"},
                                                                       {"t", "true"},
                                                                       {"a", "null"},
                                                                       {"s", R"("\/\\\"\/\\")"}}));
    EXPECT_EQ(json::objectMembers(" {} ")->size(), 0u);

    auto elements = json::arrayElements(R"([ {"k":[1,2]}, "s,]", 3 ,null])");
    ASSERT_TRUE(elements);
    EXPECT_EQ(*elements, (std::vector<std::string_view>{R"({"k":[1,2]})", R"("s,]")", "3", "null"}));
    EXPECT_EQ(json::arrayElements("[]")->size(), 0u);

    // A key with an escape is valid JSON, yet the walk refuses it and leaves it to the full parse.
    // In the last text the first two backslashes form a pair and the third escapes the quote, so
    // the string never ends.
    for (const char* refused :
         {"", "[]", R"({"a":1,})", R"({"a" 1})", R"({"a":1} x)", R"({"a":1)", R"({"a\n":1})", R"({"a":"open})",
          R"({"a":[1,2})", R"({a:1})", R"({"a":})", R"({"a":1 2})", R"({"a":"x\"})", R"({"a":"x\)", R"({"a":"\\\"})"}) {
        EXPECT_FALSE(json::objectMembers(refused)) << refused;
    }
    for (const char* refused : {"", "{}", "[1,]", "[,1]", "[1 2]", "[1", "[1] 2", R"(["a)"}) {
        EXPECT_FALSE(json::arrayElements(refused)) << refused;
    }
}

// A bare word is a number or a literal and nothing more: a byte the whole-document parser refuses
// must not end up inside a part that, parsed alone, reads as a value (the parser takes a NUL as
// the end of its input and skips a byte-order mark at the start).
TEST(JsonText, TheWalkRefusesWordsTheParserRefuses) {
    using namespace std::string_literals;
    // Taken as a part, "1\0" would read as 1 if parsed alone. The byte-order mark literal is split
    // because \xBF followed directly by 1 would be read as one longer hex escape.
    for (const std::string& text : {"[1\0]"s,
                                    "[\xEF\xBB\xBF"
                                    "1]"s,
                                    "[tr\x01ue]"s, "[1\x7F]"s}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_TRUE(json::parseText(text).is_discarded());
        EXPECT_FALSE(json::arrayElements(text));
    }
    for (const std::string& text : {"{\"a\":1\0}"s,
                                    "{\"a\":\xEF\xBB\xBF"
                                    "1}"s,
                                    "{\"a\":null\0,\"b\":2}"s}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_TRUE(json::parseText(text).is_discarded());
        EXPECT_FALSE(json::objectMembers(text));
    }
    // Every character a number or literal may hold still counts.
    EXPECT_EQ(*json::arrayElements("[-1.5E+3,true,false,null,0e-0]"),
              (std::vector<std::string_view>{"-1.5E+3", "true", "false", "null", "0e-0"}));
}

TEST(JsonText, RunsInParallelCoverEveryIndexOnce) {
    struct Case {
        std::size_t count;
        std::size_t threads;
        std::size_t minimumPerRun;
    };
    // Covers no work, more threads than indexes, a thread count of 0 and fewer indexes than the
    // minimum for one run. In each case the runs must cover the range without gap or overlap.
    for (const Case c : {Case{0, 4, 1}, Case{1, 4, 1}, Case{10, 3, 2}, Case{10, 64, 1}, Case{1000, 4, 100},
                         Case{999, 0, 10}, Case{50, 4, 100}}) {
        std::vector<std::atomic<int>> seen(c.count);
        EXPECT_TRUE(json::runInParallel(c.count, c.threads, c.minimumPerRun, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
            return true;
        }));
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(seen[i].load(), 1) << c.count << " #" << i;
    }
    // One failing run fails the whole, whichever run it is, and every run still finishes.
    for (std::size_t failing : {0u, 500u, 999u}) {
        std::atomic<std::size_t> done = 0;
        EXPECT_FALSE(json::runInParallel(1000, 4, 100, [&](std::size_t begin, std::size_t end) {
            done += end - begin;
            // begin is inside the run and end is not, so exactly one run holds the failing index
            // and returns false.
            return !(begin <= failing && failing < end);
        })) << failing;
        EXPECT_EQ(done.load(), 1000u);
    }
}

TEST(JsonText, ElementsDecodedInParallelMatchTheListDecodedWhole) {
    Json list = Json::array();
    for (int i = 0; i < 2000; ++i) {
        Json entry = minimalEntry();
        entry["title"] = "Fuel " + std::to_string(i);
        entry["count"] = i;
        list.push_back(entry);
    }
    // The elements are views into this string, so it must live as long as they are used.
    const std::string text = list.dump();
    const auto elements = json::arrayElements(text).value();
    const auto whole = json::decode<std::vector<Entry>>(list, withNow()).value();
    auto shared = json::decodeElementsInParallel<Entry>(elements, withNow(), 4);
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, whole);

    // A bad record or bad text anywhere, in the first run or the last, gives nothing.
    for (std::size_t at : {0u, 1000u, 1999u}) {
        auto badType = list;
        // This is valid JSON but not a raw value of Payer, so the element fails at decoding,
        // whereas the broken text below fails at parsing.
        badType[at]["paymentSource"] = "bank";
        const std::string badTypeText = badType.dump();
        EXPECT_FALSE(json::decodeElementsInParallel<Entry>(json::arrayElements(badTypeText).value(), withNow(), 4))
            << at;
        auto badText = elements;
        badText[at] = R"({"id": tru})";
        EXPECT_FALSE(json::decodeElementsInParallel<Entry>(badText, withNow(), 4)) << at;
    }
}

// Read straight from the text, a record is the one the parsed value gives; whatever the parsed value
// refuses is refused, and a text the direct reading declines is left to the parsed value.
TEST(JsonText, DirectReadingGivesTheRecordTheParsedValueGives) {
    const std::string id = std::string("\"") + kId + "\"";
    enum class Outcome { taken, declined, refused };  // declined: left to the parsed value, which reads it
    using enum Outcome;
    struct Case {
        const char* name;
        std::string text;
        Outcome outcome;
    };
    const Case cases[] = {
        {"minimal", "{\"id\":" + id + ",\"title\":\"Fuel\"}", taken},
        {"spaced, keys out of order, nulls",
         " \n{ \"title\" : \"Fuel\" ,\t\"taxInclusive\": null, \"id\": " + id + ", \"shares\": null }\r\n", taken},
        {"every field",
         "{\"id\":" + id +
             ",\"title\":\"Fuel\",\"taxInclusive\":false,\"currencyCode\":\"NZD\",\"paymentSource\":\"Personal "
             "funds\",\"shares\":[{\"id\":" +
             id + ",\"amount\":1.5,\"settledAt\":12.25},{\"id\":" + id +
             ",\"amount\":-3,\"settledAt\":null}],\"createdAt\":788918400.123456789,\"count\":-42}",
         taken},
        {"escapes", "{\"id\":" + id + R"(,"title":"a\"b\\c\/d\n\t\u00e9\u20AC\ud83d\ude00 \u0000x"})", taken},
        {"raw UTF-8", "{\"id\":" + id + ",\"title\":\"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"}", taken},
        {"unknown keys of every kind",
         "{\"id\":" + id + R"(,"title":"Fuel","x":{"a":[1,2.5e3,{"b":null}],"c":"\u00e9"},"y":[],"z":true})", taken},
        {"numbers as the library reads them",
         "{\"id\":" + id + R"(,"title":"Fuel","count":3.0,"shares":[{"id":)" + id +
             R"(,"amount":12345678901234567890},{"id":)" + id + R"(,"amount":-0.0},{"id":)" + id +
             R"(,"amount":1E-2},{"id":)" + id + R"(,"amount":0}]})",
         taken},
        {"a repeated key", "{\"id\":" + id + ",\"title\":\"Fuel\",\"title\":\"Gas\"}", taken},
        {"a key with an escape", R"({"i\u0064":)" + id + R"(,"title":"Fuel"})", declined},
        {"missing id", R"({"title":"Fuel"})", refused},
        {"id not a UUID", R"({"id":"12","title":"Fuel"})", refused},
        {"title a number", "{\"id\":" + id + ",\"title\":7}", refused},
        {"enumeration not a raw value", "{\"id\":" + id + R"(,"title":"Fuel","paymentSource":"bank"})", refused},
        {"count with a fraction", "{\"id\":" + id + R"(,"title":"Fuel","count":1.5})", refused},
        {"count out of range", "{\"id\":" + id + R"(,"title":"Fuel","count":1e30})", refused},
        {"unknown key not JSON", "{\"id\":" + id + R"(,"title":"Fuel","x":tru})", refused},
        {"unknown key not JSON inside", "{\"id\":" + id + R"(,"title":"Fuel","x":[1,}])", refused},
        {"control character in a string", "{\"id\":" + id + ",\"title\":\"a\tb\"}", refused},
        {"overlong UTF-8", "{\"id\":" + id + ",\"title\":\"\xC0\xAF\"}", refused},
        {"UTF-8 surrogate", "{\"id\":" + id + ",\"title\":\"\xED\xA0\x80\"}", refused},
        {"UTF-8 cut short", "{\"id\":" + id + ",\"title\":\"\xE2\x82\"}", refused},
        {"lone high surrogate", "{\"id\":" + id + R"(,"title":"\ud83d"})", refused},
        {"lone low surrogate", "{\"id\":" + id + R"(,"title":"\ude00x"})", refused},
        {"unknown escape", "{\"id\":" + id + R"(,"title":"\x41"})", refused},
        {"short unicode escape", "{\"id\":" + id + R"(,"title":"\u00e"})", refused},
        {"trailing comma", "{\"id\":" + id + ",\"title\":\"Fuel\",}", refused},
        {"leading zero", "{\"id\":" + id + R"(,"title":"Fuel","count":01})", refused},
        {"bare fraction", "{\"id\":" + id + R"(,"title":"Fuel","count":1.})", refused},
        {"plus sign", "{\"id\":" + id + R"(,"title":"Fuel","count":+1})", refused},
        {"misspelt null", "{\"id\":" + id + R"(,"title":"Fuel","shares":nulll})", refused},
        {"not an object", "[1]", refused},
        {"text after the object", "{\"id\":" + id + ",\"title\":\"Fuel\"} x", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = json::decodeText<Entry>(c.text, withNow());
        const auto direct = json::decodeTextDirectly<Entry>(c.text, withNow());
        // A declined text gives no direct record but still decodes through the parsed value, so
        // these two checks together tell the three outcomes apart.
        EXPECT_EQ(direct.has_value(), c.outcome == taken);
        EXPECT_EQ(whole.ok(), c.outcome != refused);
        if (!direct) continue;
        ASSERT_TRUE(whole) << whole.error().description();
        EXPECT_EQ(*direct, whole.value());
        if (!direct->shares) continue;
        // 0.0 and -0.0 compare equal, so the record comparison above cannot see a lost sign. The
        // sample amount -0.0 needs its sign bit checked.
        for (std::size_t i = 0; i < direct->shares->size(); ++i)
            EXPECT_EQ(std::signbit((*direct->shares)[i].amount), std::signbit((*whole->shares)[i].amount)) << i;
    }
}

}  // namespace
}  // namespace vorstel
