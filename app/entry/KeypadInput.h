#pragma once
// KeypadInput: the on-screen number pad of the keypad entry sheet as plain rules: its twelve keys in
// four rows of three (telephone letter groups on 2 to 9), and what one key press does to the amount
// text the sheet owns. The pad parses nothing: reading the text as a number is the sheet's work.
//
// The editing rule: backspace drops the last character; "." is ignored when the text holds one
// already and turns an empty text into "0."; a digit is ignored once two decimals are typed,
// replaces a lone "0", and is ignored when the text already has more than 8 characters (the point
// is not held to that limit). The rule acts on whatever text it is given, also one the sheet set
// (a text with three decimals takes no digit, and backspace still works on it).
//
// Thread-safe: plain values and functions.

#include <array>
#include <string>
#include <string_view>

namespace vorstel::keypad {

struct Key {
    std::string_view id;       // unique within the pad; the key's name for the window's tests
    std::string_view digit;    // "0" to "9" or "."; empty on backspace
    std::string_view letters;  // the letter group under the digit; empty on keys without one
    bool isBackspace = false;
    bool isDecimal = false;
};

// The pad's rows, top to bottom, keys left to right.
inline constexpr std::array<std::array<Key, 3>, 4> kRows{{
    {{{"1", "1", "", false, false}, {"2", "2", "ABC", false, false}, {"3", "3", "DEF", false, false}}},
    {{{"4", "4", "GHI", false, false}, {"5", "5", "JKL", false, false}, {"6", "6", "MNO", false, false}}},
    {{{"7", "7", "PQRS", false, false}, {"8", "8", "TUV", false, false}, {"9", "9", "WXYZ", false, false}}},
    {{{".", ".", "", false, true}, {"0", "0", "", false, false}, {"backspace", "", "", true, false}}},
}};

// The key of that id; null for any other text.
const Key* keyNamed(std::string_view id);

// The text after one press of `key` on `text` (UTF-8; characters are counted as code points).
std::string pressed(std::string_view text, const Key& key);

}  // namespace vorstel::keypad
