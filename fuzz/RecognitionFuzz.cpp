// Fuzz target for reading text recognition's output: a recognised page (RecognizedPage: its plain
// text, phrases, slope and table text) and pieces placed on a page put back into rows
// (TableReading). The engine reads scans of anything, so its words, boxes and lines can be any
// that fit the picture (see RecognitionFuzzSupport.h); the pieces a PDF page gives can stand
// anywhere. The input is a page first, then the pieces (RecognitionFuzzSupport.h's layout, then
// per piece a byte of text length, the text, two-byte figures of left edge, middle and height, and
// a byte of line number), then a two-byte letter width.
//
// What must hold:
// - the plain text is nothing exactly when no word has text, and never empty;
// - the slope is finite and within five degrees; phrases stand inside the page;
// - the table text is nothing exactly when there is no phrase, has no more rows than phrases, and
//   no row is wider in blanks than the page is in pixels (beside three blanks between phrases);
// - rows hold every piece's text once, joined by the separator; the rows in place are the same
//   rows, no wider than the pieces' spread in letters beside their texts and separators.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "RecognitionFuzzSupport.h"

#include "capture/TableReading.h"
#include "kit/Text.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using vorstel::PlacedText;
using vorstel::RecognizedPage;
using vorstel::TableReading;
using vorstel::fuzzing::ByteSource;

std::size_t lineCount(const std::string& text) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void checkPage(const RecognizedPage& page) {
    bool anyWord = false;
    std::size_t words = 0;
    for (const auto& line : page.lines)
        for (const auto& word : line.words) {
            ++words;
            if (!vorstel::text::trimmed(word.text).empty()) anyWord = true;
        }
    const auto plain = page.plainText();
    VORSTEL_FUZZ_CHECK(plain.has_value() == anyWord);
    if (plain) VORSTEL_FUZZ_CHECK(!plain->empty());

    const double slope = page.slope();
    VORSTEL_FUZZ_CHECK(std::isfinite(slope) && std::abs(slope) <= 0.0875);

    const std::vector<PlacedText> phrases = page.phrases();
    VORSTEL_FUZZ_CHECK(phrases.size() <= words);
    std::size_t phraseBytes = 0;
    for (const auto& phrase : phrases) {
        VORSTEL_FUZZ_CHECK(!phrase.text.empty());
        VORSTEL_FUZZ_CHECK(phrase.x >= 0 && phrase.x <= 1);
        VORSTEL_FUZZ_CHECK(phrase.y >= 0 && phrase.y <= 1);
        VORSTEL_FUZZ_CHECK(phrase.height >= 0 && phrase.height <= 1);
        VORSTEL_FUZZ_CHECK(phrase.line >= 0 && static_cast<std::size_t>(phrase.line) < page.lines.size());
        phraseBytes += phrase.text.size();
    }

    const auto table = page.tableText();
    VORSTEL_FUZZ_CHECK(table.has_value() == !phrases.empty());
    if (!table) return;
    const std::size_t rows = lineCount(*table);
    VORSTEL_FUZZ_CHECK(rows <= phrases.size());
    // Each phrase's text, three blanks before it, and at most a page's width of blanks in a row.
    VORSTEL_FUZZ_CHECK(table->size() <=
                       phraseBytes + 3 * phrases.size() + rows * (static_cast<std::size_t>(page.width) + 1));
}

std::vector<PlacedText> pieces(ByteSource& in) {
    std::vector<PlacedText> out;
    const std::size_t count = in.byte() % 65;
    for (std::size_t i = 0; i < count && !in.empty(); ++i) {
        PlacedText piece;
        piece.text = in.text(16);
        piece.x = (in.figure() - 32768) / 64.0;
        piece.y = (in.figure() - 32768) / 64.0;
        piece.height = in.figure() / 256.0;
        piece.line = in.byte() % 9 - 1;
        out.push_back(std::move(piece));
    }
    return out;
}

void checkRows(const std::vector<PlacedText>& placed, double characterWidth) {
    std::size_t textBytes = 0;
    double left = 0, right = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        textBytes += placed[i].text.size();
        left = i == 0 ? placed[i].x : std::min(left, placed[i].x);
        right = i == 0 ? placed[i].x : std::max(right, placed[i].x);
    }
    for (const std::string_view separator : {std::string_view(" "), TableReading::kCellSeparator}) {
        const auto rows = TableReading::rows(placed, separator);
        VORSTEL_FUZZ_CHECK(rows.empty() == placed.empty());
        VORSTEL_FUZZ_CHECK(rows.size() <= placed.size());
        std::size_t total = 0;
        for (const auto& row : rows) total += row.size();
        VORSTEL_FUZZ_CHECK(total == textBytes + separator.size() * (placed.size() - rows.size()));
    }
    const auto rows = TableReading::rows(placed, " ");
    const auto inPlace = TableReading::rowsInPlace(placed, characterWidth);
    VORSTEL_FUZZ_CHECK(inPlace.size() == rows.size());
    const double spread = characterWidth > 0 ? std::llround((right - left) / characterWidth) : 0;
    std::size_t total = 0;
    for (const auto& row : inPlace) {
        total += row.size();
        VORSTEL_FUZZ_CHECK(row.size() <= textBytes + 3 * placed.size() + static_cast<std::size_t>(spread));
    }
    VORSTEL_FUZZ_CHECK(total >= textBytes);
}

}  // namespace

VORSTEL_FUZZ_TARGET(RecognitionFuzz) {
    ByteSource in(vorstel::fuzzing::inputText(data, size));
    const RecognizedPage page = vorstel::fuzzing::recognizedPage(in);
    checkPage(page);
    const std::vector<PlacedText> placed = pieces(in);
    checkRows(placed, in.figure() / 1024.0);
    return 0;
}
