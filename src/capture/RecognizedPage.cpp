#include "capture/RecognizedPage.h"

#include "capture/StatementText.h"
#include "kit/Text.h"

#include <algorithm>
#include <cmath>

namespace vorstel {
namespace {

PixelBox around(const PixelBox& a, const PixelBox& b) {
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    const int right = std::max(a.right(), b.right());
    const int bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}

// Words shorter than this (specks read as "." or "-") say nothing of the letters' size or the
// lines' slope.
constexpr std::size_t kWordLettersForMeasure = 3;
// Five degrees: a page turned further is not straightened.
constexpr double kSteepestSlope = 0.0875;

// The height of the line's words: the middle one of the words measured, else the line's own.
double wordHeight(const RecognizedLine& line) {
    std::vector<int> heights;
    for (const auto& word : line.words)
        if (text::trimmed(word.text).size() >= kWordLettersForMeasure) heights.push_back(word.box.height);
    if (heights.empty()) return line.box.height;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

// Marks that dust and paper grain are read as. A word of nothing else is no word, and they are
// taken off the ends of a word; signs and brackets ("-", "(", ")") are kept, as they say which
// way money went.
constexpr std::string_view kSpeckMarks[] = {
    "\"",     "'",      "`",      "_",      "|",      ":",      ";",      "=",      "~",      "*",      "^",
    "\u2019", "\u2018", "\u201C", "\u201D", "\u00BB", "\u00AB", "\u00B0", "\u2022", "\u00B7", "\u2014", "\u2013"};

bool startsWithSpeck(std::string_view text, std::size_t& length) {
    for (std::string_view mark : kSpeckMarks) {
        if (text.substr(0, mark.size()) == mark) {
            length = mark.size();
            return true;
        }
    }
    return false;
}

bool endsWithSpeck(std::string_view text, std::size_t& length) {
    for (std::string_view mark : kSpeckMarks) {
        if (text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark) {
            length = mark.size();
            return true;
        }
    }
    return false;
}

bool isAsciiDigitAt(std::string_view text, std::size_t at) {
    return at < text.size() && statementtext::isAsciiDigit(text[at]);
}

// A recognised word without the specks at its ends; empty when it is nothing but specks, points,
// commas and dashes. A point or comma after a figure that already has its two decimals
// ("1,980.00.") or after a date ("27/03/2024.") is a speck too; after anything else it may be
// part of a figure cut short ("4,633."), which then must not read as a whole amount, so it stays.
std::string withoutSpecks(std::string_view word) {
    const bool anyCharacter = std::any_of(word.begin(), word.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
               byte >= 0xC3;  // letters beyond ASCII; the speck marks above start with 0xC2 or 0xE2
    });
    if (!anyCharacter) return {};
    std::size_t length = 0;
    while (!word.empty() && startsWithSpeck(word, length)) word.remove_prefix(length);
    while (!word.empty() && endsWithSpeck(word, length)) word.remove_suffix(length);
    if (word.size() >= 4 && (word.back() == '.' || word.back() == ',')) {
        const std::string_view rest = word.substr(0, word.size() - 1);
        const std::size_t n = rest.size();
        const bool figureWithCents = isAsciiDigitAt(rest, n - 1) && isAsciiDigitAt(rest, n - 2) &&
                                     (rest[n - 3] == '.' || rest[n - 3] == ',') && isAsciiDigitAt(rest, n - 4);
        const bool date = isAsciiDigitAt(rest, n - 1) && rest.find('/') != std::string_view::npos;
        if (figureWithCents || date) word = rest;
    }
    return std::string(word);
}

// Digits with slashes and nothing else: "03/03/2024", "15/03".
bool looksLikeDate(std::string_view word) {
    return word.find('/') != std::string_view::npos &&
           std::all_of(word.begin(), word.end(), [](char c) { return statementtext::isAsciiDigit(c) || c == '/'; });
}

}  // namespace

std::optional<std::string> RecognizedPage::plainText() const {
    std::string out;
    bool any = false;
    for (const auto& line : lines) {
        std::string text;
        for (const auto& word : line.words) {
            const std::string trimmed = text::trimmed(word.text);
            if (trimmed.empty()) continue;
            if (!text.empty()) text += ' ';
            text += trimmed;
        }
        if (text.empty()) continue;
        if (any) out += '\n';
        out += text;
        any = true;
    }
    if (!any) return std::nullopt;
    return out;
}

namespace {

bool hasAsciiDigit(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasAsciiLetter(std::string_view word) {
    return std::any_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Digits with the marks a printed figure carries: a sign, a currency, separators, a percent.
bool isFigure(std::string_view word) {
    if (!hasAsciiDigit(word)) return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '$' || c == '%' || c == '(' ||
               c == ')' || static_cast<unsigned char>(c) >= 0x80;  // £, €: bytes of their UTF-8
    });
}

}  // namespace

int RecognizedPage::figureOnlyLines() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const RecognizedLine& line) {
        bool any = false;
        for (const auto& word : line.words) {
            const std::string trimmed = text::trimmed(word.text);
            if (trimmed.empty()) continue;
            if (!isFigure(trimmed)) return false;
            any = true;
        }
        return any;
    }));
}

int RecognizedPage::labelledFigureLines() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const RecognizedLine& line) {
        bool word = false, figure = false;
        for (const auto& each : line.words) {
            const std::string trimmed = text::trimmed(each.text);
            word = word || (hasAsciiLetter(trimmed) && !hasAsciiDigit(trimmed));
            figure = figure || (isFigure(trimmed) && statementtext::holdsCents(trimmed));
        }
        return word && figure;
    }));
}

std::vector<PlacedText> RecognizedPage::phrases() const { return placedPhrases(0); }

std::vector<PlacedText> RecognizedPage::placedPhrases(double slope) const {
    std::vector<PlacedText> out;
    if (width <= 0 || height <= 0) return out;
    const double pageWidth = width;
    const double pageHeight = height;

    struct Phrase {
        std::string text;
        PixelBox box;
        std::vector<double> middles;  // of its words, straightened
        std::vector<double> heights;
    };
    const auto place = [&](Phrase phrase, int line) {
        // A phrase stands at the middle of its words' middles and heights, so one word made tall
        // by a speck does not move it.
        const auto middleOf = [](std::vector<double>& values) {
            std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                             values.end());
            return values[values.size() / 2];
        };
        const double middle = middleOf(phrase.middles);
        const double tall = middleOf(phrase.heights);
        out.push_back(PlacedText{std::move(phrase.text), phrase.box.left / pageWidth, 1.0 - middle / pageHeight,
                                 tall / pageHeight, line});
    };

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto& line = lines[l];
        const double gap = wordHeight(line);
        std::optional<Phrase> phrase;
        bool phraseIsDate = false;
        int lastRight = 0;
        for (const auto& word : line.words) {
            std::string text = withoutSpecks(text::trimmed(word.text));
            if (text.empty()) continue;
            // Straightened about the left edge of the page: a word further right on a line that
            // falls to the right is lifted by as much as the line fell.
            const double middle = word.box.top + word.box.height / 2.0 - slope * (word.box.left + word.box.width / 2.0);
            // A date is a column of its own, however close the words beside it stand.
            const bool date = looksLikeDate(text);
            if (phrase && word.box.left - lastRight < gap && !date && !phraseIsDate) {
                phrase->text += ' ';
                phrase->text += text;
                phrase->box = around(phrase->box, word.box);
            } else {
                if (phrase) place(std::move(*phrase), static_cast<int>(l));
                phrase = Phrase{std::move(text), word.box, {}, {}};
            }
            phraseIsDate = date;
            phrase->middles.push_back(middle);
            phrase->heights.push_back(word.box.height);
            lastRight = word.box.right();
        }
        if (phrase) place(std::move(*phrase), static_cast<int>(l));
    }
    return out;
}

double RecognizedPage::slope() const {
    std::vector<double> slopes;
    for (const auto& line : lines) {
        // Least squares through the middles of the line's words.
        double n = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
        int leftmost = width;
        int rightmost = 0;
        for (const auto& word : line.words) {
            if (text::trimmed(word.text).size() < kWordLettersForMeasure) continue;
            const double x = word.box.left + word.box.width / 2.0;
            const double y = word.box.top + word.box.height / 2.0;
            n += 1;
            sumX += x;
            sumY += y;
            sumXX += x * x;
            sumXY += x * y;
            leftmost = std::min(leftmost, word.box.left);
            rightmost = std::max(rightmost, word.box.right());
        }
        const double spread = n * sumXX - sumX * sumX;
        if (n < 2 || rightmost - leftmost < width / 10 || spread <= 0) continue;
        slopes.push_back((n * sumXY - sumX * sumY) / spread);
    }
    if (slopes.empty()) return 0;
    std::nth_element(slopes.begin(), slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2), slopes.end());
    const double middle = slopes[slopes.size() / 2];
    return std::abs(middle) > kSteepestSlope ? 0 : middle;
}

double RecognizedPage::letterWidth() const {
    double pixels = 0;
    double letters = 0;
    for (const auto& line : lines) {
        for (const auto& word : line.words) {
            const std::string text = text::trimmed(word.text);
            if (text.size() < kWordLettersForMeasure) continue;
            pixels += word.box.width;
            letters += static_cast<double>(statementtext::characterCount(text));
        }
    }
    if (letters == 0 || pixels <= 0) return 0;
    // No letter is read narrower than a pixel: boxes that say so would stand rows wider than the page.
    return std::max(pixels / letters, 1.0);
}

std::optional<std::string> RecognizedPage::tableText() const {
    const double letter = letterWidth();
    const auto rows = TableReading::rowsInPlace(placedPhrases(slope()), width > 0 ? letter / width : 0);
    if (rows.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += '\n';
        out += rows[i];
    }
    return out;
}

}  // namespace vorstel
