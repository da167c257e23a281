#pragma once
// Small text rules the statement reader's stages share: ASCII case and digit tests for the
// reader's fixed word lists, splitting at line breaks and at the space character, counting
// characters and UTF-16 positions, and writing whole cents as a two-decimal figure. Private to the
// readers of capture/ (the receipt text parser splits its lines the same way).
//
// Thread-safe: plain functions and a cursor value.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel::statementtext {

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text holds an amount with cents: a digit, a point or comma and two digits not
// followed by another ("4.50", "1,234.56-", "(12,00)", "12.00CR", "$53.50").
bool holdsCents(std::string_view text);

// True when the text is one or more ASCII digits.
bool allAsciiDigits(std::string_view text);

// Only A-Z change; every other byte, UTF-8 sequences included, stays as it is.
std::string asciiLowercased(std::string_view text);

// The pieces between line breaks (LF, VT, FF, CR, NEL, LS, PS), in order, blank ones included.
std::vector<std::string_view> splitAtLineBreaks(std::string_view text);

// The pieces between space characters (U+0020 only; tabs are not separators), empty ones dropped.
std::vector<std::string_view> splitAtSpaces(std::string_view text);

std::string withoutDoubleQuotes(std::string_view text);

// White space and line breaks removed from both ends, except tabs: in tab-separated text a tab at
// either end stands between an empty first or last field and its neighbour. A piece of `text`.
std::string_view trimmedKeepingTabs(std::string_view text);

// User-perceived characters; plain ASCII text counts its bytes without asking the break rules.
std::size_t characterCount(std::string_view text);

// Turns increasing UTF-8 byte offsets of one text into UTF-16 code-unit offsets in a single pass.
class Utf16Cursor {
public:
    explicit Utf16Cursor(std::string_view text) : text_(text) {}
    // The UTF-16 offset of `byteOffset`; offsets asked for must not decrease.
    std::size_t unitsAt(std::size_t byteOffset);

private:
    std::string_view text_;
    std::size_t byte_ = 0;
    std::size_t units_ = 0;
};

// Statements written as blocks, one field per line and a blank line between records, as a
// tab-separated table: one row per block. When every line of the records is "Label: value" the
// table starts with a header row of the labels (in the order they first appear) and each record
// gives its values under them; otherwise each block's lines are its fields in order. Lines of
// single-line blocks (a title, "Account: …") are left out. Nothing when the text is not laid out in
// blocks: fewer than two records of three or more lines, or records that hold tabs.
std::optional<std::string> blockRecords(std::string_view text);

// "1234.50" for 123450 cents; the sign is not written.
std::string centsText(long long cents);

// The figure as whole cents by the money rounding rule; nothing when it is not finite or too large
// to hold exactly.
std::optional<long long> wholeCents(double amount);

}  // namespace vorstel::statementtext
