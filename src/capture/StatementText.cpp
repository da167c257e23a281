/*
 * Scans UTF-8 text byte by byte where ASCII tests are enough, and decodes whole code points where
 * white space has to be recognised. The splitting and trimming functions return pieces of their
 * argument without copying, so that text must outlive the pieces. blockRecords builds on them: it
 * joins CR LF pairs, splits and trims the lines, gathers them into blocks and writes the blocks as
 * tab-separated rows, headed by labels when labelled() accepts every record line. Utf16Cursor
 * alone carries state from one call to the next.
 */
#include "capture/StatementText.h"

#include "kit/Money.h"
#include "kit/Text.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace vorstel::statementtext {

bool holdsCents(std::string_view text) {
    // In "1,234.56" the comma at first looks like a decimal mark, but "23" is followed by another
    // digit, so the scan goes on to "4.56" and succeeds there. Writing the bound as i + 3 < size
    // also keeps texts shorter than four bytes from wrapping the unsigned subtraction.
    for (std::size_t i = 0; i + 3 < text.size(); ++i) {
        if (!isAsciiDigit(text[i]) || (text[i + 1] != '.' && text[i + 1] != ',')) continue;
        if (isAsciiDigit(text[i + 2]) && isAsciiDigit(text[i + 3]) &&
            (i + 4 == text.size() || !isAsciiDigit(text[i + 4])))
            return true;
    }
    return false;
}

bool allAsciiDigits(std::string_view text) {
    // all_of is true for an empty range, so emptiness is ruled out first.
    return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// CR and LF each break on their own, so "a\r\nb" gives "a", "" and "b"; a caller that counts blank
// pieces has to join the pair beforehand. The text after the last break is always added, so even
// empty text yields one piece.
std::vector<std::string_view> splitAtLineBreaks(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t breakLength = 0;
        const char c = text[i];
        if (c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            breakLength = 1;
        } else if (text.compare(i, 2, "\u0085") == 0) {
            breakLength = 2;
        } else if (text.compare(i, 3, "\u2028") == 0 || text.compare(i, 3, "\u2029") == 0) {
            breakLength = 3;
        }
        if (breakLength == 0) {
            ++i;
            continue;
        }
        pieces.push_back(text.substr(start, i - start));
        i += breakLength;
        start = i;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string_view> splitAtSpaces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further space, find gives npos; capping it at the size yields the last piece
        // and lets end + 1 finish the loop instead of wrapping to zero.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string withoutDoubleQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '"') out.push_back(c);
    return out;
}

namespace {

bool isTrimmedAway(UChar32 c) {
    // ICU's decoding macros give a negative value for malformed UTF-8, so trimming stops at such
    // bytes and leaves them in place.
    if (c < 0 || c == '\t') return false;
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    const auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

}  // namespace

std::string_view trimmedKeepingTabs(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (!isTrimmedAway(c)) break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        // Stepping back stops at begin, so the two passes never overlap and text of nothing but
        // white space ends up empty.
        U8_PREV(bytes, begin, previous, c);
        if (!isTrimmedAway(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::size_t characterCount(std::string_view text) {
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // "\r\n" is one character; the reader's texts never hold line breaks, so bytes are characters.
    if (ascii && text.find('\r') == std::string_view::npos) return text.size();
    return text::graphemeCount(text);
}

// Counting resumes where the last call stopped, which is why offsets must not decrease: a smaller
// one just gets the count already reached. For one ASCII letter, a two-byte letter and a four-byte
// emoji, offsets 1, 3 and 7 give 1, 2 and 4.
std::size_t Utf16Cursor::unitsAt(std::size_t byteOffset) {
    byteOffset = std::min(byteOffset, text_.size());
    for (; byte_ < byteOffset; ++byte_) {
        const auto b = static_cast<std::uint8_t>(text_[byte_]);
        if ((b & 0xC0) == 0x80) continue;  // inside a sequence: counted at its lead byte
        units_ += b >= 0xF0 ? 2 : 1;       // four-byte sequences lie outside the basic plane
    }
    return units_;
}

namespace {

constexpr std::size_t kLongestLabel = 30;
constexpr std::size_t kMostFieldsPerRecord = 12;

// "Label: value" with a label of letters (and blanks and a little punctuation), no digits: a
// time of day or a date with colons is a value, not a label.
std::optional<std::pair<std::string, std::string>> labelled(std::string_view line) {
    // Only the first colon divides the line, so "Time: 10:30" keeps "10:30" as its value, while
    // "10:30" alone fails on its leading digit. "Note:" still counts as labelled, with an empty
    // value.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > kLongestLabel) return std::nullopt;
    const std::string_view label = line.substr(0, colon);
    if (!((label[0] >= 'A' && label[0] <= 'Z') || (label[0] >= 'a' && label[0] <= 'z'))) return std::nullopt;
    for (char c : label) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && c != ' ' && c != '.' && c != '(' && c != ')' && c != '/' && c != '\'' && c != '-')
            return std::nullopt;
    }
    return std::pair{text::trimmed(label), text::trimmed(line.substr(colon + 1))};
}

}  // namespace

std::optional<std::string> blockRecords(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Blocks of non-blank lines; a CR LF pair is one line break, so it never makes a blank line.
    std::string unified;
    unified.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) unified.push_back(text[i]);
    std::vector<std::vector<std::string>> blocks(1);
    for (const auto piece : splitAtLineBreaks(unified)) {
        std::string line = text::trimmed(piece);
        if (line.empty()) {
            // A run of blank lines opens just one new block. The last block may stay empty; the
            // length test below passes over it.
            if (!blocks.back().empty()) blocks.emplace_back();
        } else {
            blocks.back().push_back(std::move(line));
        }
    }

    // These point into blocks, which must not change from here on.
    std::vector<const std::vector<std::string>*> records;
    for (const auto& block : blocks) {
        if (block.size() < 3) continue;
        if (block.size() > kMostFieldsPerRecord) return std::nullopt;  // a table or a letter, not a record
        // A tab inside a line would shift the columns of the table built below, so one is enough
        // to turn the whole text down.
        for (const auto& line : block)
            if (line.find('\t') != std::string::npos) return std::nullopt;
        records.push_back(&block);
    }
    if (records.size() < 2) return std::nullopt;

    // A single line without a label in any record sends all of them down the bare-field path.
    const bool allLabelled = std::all_of(records.begin(), records.end(), [](const auto* block) {
        return std::all_of(block->begin(), block->end(), [](const std::string& line) { return labelled(line); });
    });
    std::string table;
    auto addRow = [&table](const std::vector<std::string>& fields) {
        // An empty table means no row has been written yet: the first row always holds text, as
        // blank lines never enter a block and labels start with a letter.
        if (!table.empty()) table.push_back('\n');
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) table.push_back('\t');
            table += fields[i];
        }
    };
    if (allLabelled) {
        // Labels are matched exactly, case included. If the first record has Date, Payee and
        // Amount and the second adds Note, the header gets four columns and the first record's row
        // ends in a tab before its empty Note.
        std::vector<std::string> labels;
        for (const auto* block : records) {
            for (const auto& line : *block) {
                const std::string label = labelled(line)->first;
                if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
            }
        }
        addRow(labels);
        for (const auto* block : records) {
            std::vector<std::string> fields(labels.size());
            for (const auto& line : *block) {
                auto [label, value] = *labelled(line);
                // The search always succeeds, since the labels were gathered from these same
                // lines.
                auto& field =
                    fields[static_cast<std::size_t>(std::find(labels.begin(), labels.end(), label) - labels.begin())];
                if (!field.empty()) field.push_back(' ');  // a label given twice continues its value
                field += value;
            }
            addRow(fields);
        }
        return table;
    }
    // Bare fields: every record must have the same number of them, or their places mean nothing.
    const std::size_t fields = records.front()->size();
    for (const auto* block : records)
        if (block->size() != fields) return std::nullopt;
    for (const auto* block : records) addRow(*block);
    return table;
}

// The size is negated as an unsigned value because the lowest long long has no positive
// counterpart. Minus 5 cents gives "0.05", so a caller that needs the sign must add it.
std::string centsText(long long cents) {
    const unsigned long long size =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    return fmt::format("{}.{:02}", size / 100, size % 100);
}

std::optional<long long> wholeCents(double amount) {
    auto cents = toCents(amount);
    if (!cents) return std::nullopt;
    return static_cast<long long>(cents.value());
}

}  // namespace vorstel::statementtext
