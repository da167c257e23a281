// Fuzz target for the picture decoder: any file a person picks as a receipt photo. A decoded
// picture must be within the size limits and hold exactly one grey byte per pixel.
#include "DocumentFuzzSupport.h"
#include "FuzzTarget.h"
#include "capture/PictureDecoder.h"

#include <cstdint>
#include <string_view>

VORSTEL_FUZZ_TARGET(ImageDecodeFuzz) {
    using namespace vorstel;
    if (size > fuzzing::kMaxDocumentInput) return 0;
    const auto image = PictureDecoder::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!image) return 0;
    if (!PageImage::fitsLimits(image->width, image->height)) fuzzing::failDocument("a picture past the limits");
    if (image->width * static_cast<long long>(image->height) >
        PictureDecoder::kReadingPixels + image->width + image->height)
        fuzzing::failDocument("a picture not scaled down for reading");
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
        fuzzing::failDocument("pixels do not match the size");
    return 0;
}
