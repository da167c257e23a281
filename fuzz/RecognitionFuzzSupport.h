#pragma once
// What the fuzz targets of text recognition's output share: a recognised page read from input
// bytes, as an engine could give it. The picture is within the picture limits; every word's box
// lies inside the picture (it may be empty: a speck has no width); words are any bytes without a
// line break; a line's box holds its words.
//
// Layout: two bytes each of width and height, a byte of line count, then per line a byte of word
// count and per word a byte of text length, the text, and four two-byte figures (left, top, width,
// height) folded into the picture. An input that runs out reads as zero bytes.
#include "FuzzSupport.h"

#include "capture/RecognizedPage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorstel::fuzzing {

// A figure from 0 to `largest`.
inline int upTo(ByteSource& in, int largest) { return largest <= 0 ? 0 : in.figure() % (largest + 1); }

inline constexpr int kLargestFuzzedSide = 8000;
inline constexpr std::size_t kMostLines = 60;
inline constexpr std::size_t kMostWords = 16;

inline RecognizedPage recognizedPage(ByteSource& in, int width, int height) {
    RecognizedPage page;
    page.width = width;
    page.height = height;
    const std::size_t lines = in.byte() % (kMostLines + 1);
    for (std::size_t l = 0; l < lines && !in.empty(); ++l) {
        RecognizedLine line;
        const std::size_t words = in.byte() % (kMostWords + 1);
        for (std::size_t w = 0; w < words; ++w) {
            RecognizedWord word;
            word.text = in.text(24);
            std::replace(word.text.begin(), word.text.end(), '\n', ' ');
            word.box.left = upTo(in, width);
            word.box.top = upTo(in, height);
            word.box.width = upTo(in, width - word.box.left);
            word.box.height = upTo(in, height - word.box.top);
            line.words.push_back(std::move(word));
        }
        if (!line.words.empty()) {
            int left = width, top = height, right = 0, bottom = 0;
            for (const auto& word : line.words) {
                left = std::min(left, word.box.left);
                top = std::min(top, word.box.top);
                right = std::max(right, word.box.right());
                bottom = std::max(bottom, word.box.top + word.box.height);
            }
            line.box = {left, top, right - left, bottom - top};
        }
        page.lines.push_back(std::move(line));
    }
    return page;
}

// A page whose picture size comes from the input too.
inline RecognizedPage recognizedPage(ByteSource& in) {
    const int width = 1 + in.figure() % kLargestFuzzedSide;
    const int height = 1 + in.figure() % kLargestFuzzedSide;
    return recognizedPage(in, width, height);
}

}  // namespace vorstel::fuzzing
