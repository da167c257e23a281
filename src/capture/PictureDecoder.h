#pragma once
// PictureDecoder: receipt and bill pictures (PNG, JPEG, TIFF, BMP, GIF, WebP) decoded into grey
// PageImages for text recognition.
//
// The picture's size is read from its header first, and a picture past PageImage's limits is
// refused before it is decoded. Transparent parts are laid on white (a screenshot of a receipt with
// a transparent background reads as dark text on white, not on black). A picture of more than
// kReadingPixels is scaled down, keeping its proportions, to that many pixels: recognition gains
// nothing from more and its time grows with the pixel count. A multi-page TIFF gives its first page.
//
// Thread-safe: each call works on its own data. Decoding may take a while; call it on a worker.

#include "capture/PageImage.h"
#include "kit/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorstel {

enum class PictureError {
    unreadable,   // the file could not be read
    notAPicture,  // not a picture kind taken here, or broken
    tooLarge,     // past the size limits
};

std::string description(PictureError error);

class PictureDecoder {
public:
    static constexpr long long kReadingPixels = 16'000'000;
    // A picture file larger than this is refused unread.
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

    static Result<PageImage, PictureError> decode(std::string_view bytes);
    static Result<PageImage, PictureError> readFile(const std::filesystem::path& path);
};

}  // namespace vorstel
