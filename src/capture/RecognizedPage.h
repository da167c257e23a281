#pragma once
// RecognizedPage: what text recognition found in one picture: lines in reading order, each with
// its words and their boxes in the picture's pixels, and the two readings made from them (plain
// text, and the phrases the table reading places in rows).
//
// Plain values: may be handed to any thread.

#include "capture/TableReading.h"

#include <optional>
#include <string>
#include <vector>

namespace vorstel {

// A box in picture pixels, origin at the top-left corner.
struct PixelBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    bool operator==(const PixelBox&) const = default;
};

struct RecognizedWord {
    std::string text;
    PixelBox box;
};

// One line of text as the engine found it; its box holds all its words.
struct RecognizedLine {
    std::vector<RecognizedWord> words;
    PixelBox box;
};

struct RecognizedPage {
    int width = 0;  // of the picture recognised, in pixels
    int height = 0;
    std::vector<RecognizedLine> lines;  // in reading order

    // Plain reading: each line's words joined with a blank, the lines (empty ones left out)
    // joined with a line feed; nothing when no line has text, never an empty text.
    std::optional<std::string> plainText() const;

    // Lines made of figures alone ("38.00", "-50", "$9.00"): what the automatic layout leaves when
    // it reads a column of prices apart from their words.
    int figureOnlyLines() const;
    // Lines holding a word and a figure with cents ("TOTAL AUD 53.50").
    int labelledFigureLines() const;

    // The pieces of the table reading. A piece is a phrase: the words of one line joined with a
    // blank while the gap to the next word is under the height of the line's words (the middle
    // one; a wider gap is a column break), a date of digits and slashes always a phrase of its
    // own. Marks that specks are read as are left out. Single words would cut "COFFEE SHOP" into two columns;
    // whole lines would glue columns the engine read as one line. Each phrase is placed in the
    // picture normalised to 0-1 with the origin bottom-left: x = left / W, y = 1 − (top + h/2) / H,
    // height = h / H, from the box around its words.
    std::vector<PlacedText> phrases() const;

    // How far the lines of text fall per pixel across (positive when they run down to the right,
    // as on a page scanned turned clockwise): the middle of the slopes of the lines with words
    // across a tenth of the page or more; 0 when no line tells, or when the lines disagree with
    // a straight page by more than 5 degrees.
    double slope() const;

    // Table reading of this page: the phrases, straightened by the page's slope, put into rows
    // (TableReading), each phrase at its place across the page in characters of the page's
    // letter width, at least three blanks after the one before; rows joined with a line feed;
    // nothing when the page has no phrase.
    std::optional<std::string> tableText() const;

private:
    std::vector<PlacedText> placedPhrases(double slope) const;
    // The width of one letter in pixels: the words' widths over their characters, at least one.
    double letterWidth() const;
};

}  // namespace vorstel
