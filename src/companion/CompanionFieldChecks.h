#pragma once
// The companion's four small rules about the text field being typed in. A field is known only by
// its label (its placeholder, lower-cased, searched for plain keywords in a fixed order); each rule
// returns a short text for the companion's speech line, or nothing, and nothing always means the
// companion says nothing about the field.
//
// Pure functions (the spell check asks its checker); called on the main thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::companion {

class SpellChecker;

// The hint shown when an empty field gains focus: "email", "phone", "abn", "address", in order.
std::optional<std::string> hint(std::string_view label);

// The check shown when the person pauses typing: an e-mail shape, no letters in a phone number,
// eleven digits in an ABN, no letters in an amount ("0.00" or "amount"). A blank text is never
// reported.
std::optional<std::string> issue(std::string_view text, std::string_view label);

// The contact whose name matches what is typed (at least 3 user-perceived characters, trimmed,
// any case): an exact match anywhere in the list first, else the first name it begins. The name is
// returned as the list writes it.
std::optional<std::string> knownPerson(std::string_view text, const std::vector<std::string>& names);

// The word the person just finished, when the checker rejects it. `position` is the caret in UTF-16
// units; the unit before it must be a space, line break or punctuation mark, and the word before
// that at least 4 characters of lower-case letters only. No checker, no typo.
std::optional<std::string> misspelledWord(std::size_t position, std::string_view text, const SpellChecker* checker);

}  // namespace vorstel::companion
