#include "capture/RecognizedPage.h"

#include "kit/Text.h"

#include <algorithm>

namespace vorstel {
namespace {

PixelBox around(const PixelBox& a, const PixelBox& b) {
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    const int right = std::max(a.right(), b.right());
    const int bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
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

std::vector<PlacedText> RecognizedPage::phrases() const {
    std::vector<PlacedText> out;
    if (width <= 0 || height <= 0) return out;
    const double pageWidth = width;
    const double pageHeight = height;
    const auto place = [&](std::string text, const PixelBox& box) {
        out.push_back(PlacedText{std::move(text), box.left / pageWidth, 1.0 - (box.top + box.height / 2.0) / pageHeight,
                                 box.height / pageHeight});
    };

    for (const auto& line : lines) {
        std::string phrase;
        PixelBox phraseBox;
        int lastRight = 0;
        for (const auto& word : line.words) {
            std::string text = text::trimmed(word.text);
            if (text.empty()) continue;
            if (!phrase.empty() && word.box.left - lastRight < line.box.height) {
                phrase += ' ';
                phrase += text;
                phraseBox = around(phraseBox, word.box);
            } else {
                if (!phrase.empty()) place(std::move(phrase), phraseBox);
                phrase = std::move(text);
                phraseBox = word.box;
            }
            lastRight = word.box.right();
        }
        if (!phrase.empty()) place(std::move(phrase), phraseBox);
    }
    return out;
}

std::optional<std::string> RecognizedPage::tableText() const {
    const auto rows = TableReading::rows(phrases(), TableReading::kCellSeparator);
    if (rows.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += '\n';
        out += rows[i];
    }
    return out;
}

}  // namespace vorstel
