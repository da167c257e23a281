#pragma once
// firstJSONObject: the first balanced JSON object in a text a model wrote, such as a reply that
// wraps its object in prose or a code fence.
//
// The object starts at the first "{" and ends at the "}" that brings the brace depth back to 0.
// Braces inside strings do not count; a backslash inside a string escapes the next character (so
// \" does not end the string), while outside strings it is an ordinary character. When the text ends
// before that "}", there is nothing: the search does not start again at a later "{". The object is
// cut out, not checked: whoever reads it parses it as JSON.
//
// Works on the bytes of UTF-8 text: the characters it looks at are all ASCII, which never occur
// inside a longer character. Any bytes are accepted.
//
// Thread-safety: a pure function.

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

std::optional<std::string> firstJSONObject(std::string_view text);

}  // namespace vorstel
