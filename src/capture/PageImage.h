#pragma once
// PageImage: a picture to be read, as 8-bit grey: a rendered PDF page or a decoded receipt photo.
// Text recognition takes nothing else, so every source is turned into this once.
//
// Pictures are bounded (kMaxSide on either side, kMaxPixels in all): the PDF renderer and the
// picture decoder refuse anything larger before they spend the memory on it.
//
// Plain value: may be moved to any thread.

#include <cstdint>
#include <vector>

namespace vorstel {

struct PageImage {
    static constexpr long long kMaxSide = 20'000;
    static constexpr long long kMaxPixels = 50'000'000;

    int width = 0;
    int height = 0;
    int dotsPerInch = 0;               // 0 when the source does not say
    std::vector<std::uint8_t> pixels;  // width × height bytes, top row first; 0 black, 255 white
    // 1 for the grey pictures above; 4 for a page drawn in colour to be shown (its pixels are then
    // width × height × 4 bytes, as 32-bit ARGB words), which text recognition never takes.
    int bytesPerPixel = 1;

    bool isEmpty() const { return width <= 0 || height <= 0; }

    // Whether a picture of this size may be made at all.
    static bool fitsLimits(long long width, long long height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
    }
};

}  // namespace vorstel
