/*
 * Runs firstJSONObject over a table of texts and compares each result with the exact substring
 * expected, or with nullopt where the first opening brace is never balanced.
 */
#include "llm/FirstJSONObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorstel {
namespace {

TEST(FirstJSONObjectTest, CutsOutTheFirstBalancedObject) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> object;
    };
    // In the first row the braces inside "a}b{c" and "{{" are string content, so the object ends
    // at the brace after them and {"x":1} is left out. The row with {"b": 2} keeps a rule: once
    // the first brace stays open the answer is nullopt, and no later brace is tried.
    const Case cases[] = {
        {"prose around an object whose strings hold braces",
         R"(Sure! {"merchant": "a}b{c", "note": "{{"} That's all {"x":1})", R"({"merchant": "a}b{c", "note": "{{"})"},
        {"an escaped quote does not end a string", R"(x {"a": "say \"}\" now", "b": 2} y)",
         R"({"a": "say \"}\" now", "b": 2})"},
        {"an escaped backslash before a closing quote", R"({"a": "c:\\"} tail)", R"({"a": "c:\\"})"},
        {"a backslash outside strings is an ordinary character", R"(\{"a": 1\} rest)", R"({"a": 1\})"},
        {"nested objects", R"(```json
{"a": {"b": {"c": 1}}, "d": 2}
```)",
         R"({"a": {"b": {"c": 1}}, "d": 2})"},
        {"a first brace never closed, with a whole object after it", R"({"a": 1 and then {"b": 2})", std::nullopt},
        {"an unclosed string swallows the rest", R"({"a": "open } {"b": 1})", std::nullopt},
        {"no brace at all", "no object here", std::nullopt},
        {"only a closing brace", "} {", std::nullopt},
        {"empty text", "", std::nullopt},
        {"the empty object", "{}", "{}"},
        {"non-ASCII text around and inside", "\xC3\xA9t\xC3\xA9 {\"m\": \"caf\xC3\xA9 }\"} \xF0\x9F\x98\x80",
         "{\"m\": \"caf\xC3\xA9 }\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(firstJSONObject(c.text), c.object) << c.name;
}

}  // namespace
}  // namespace vorstel
