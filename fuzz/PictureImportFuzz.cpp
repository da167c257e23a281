// Fuzz target for the pictures a person picks as a logo or a contact photo: any bytes are refused
// or come back as a JPEG of at most 512 pixels on its longer side, never a crash.
#include "DocumentFuzzSupport.h"
#include "FuzzTarget.h"
#include "capture/PictureDecoder.h"
#include "capture/PictureImport.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

VORSTEL_FUZZ_TARGET(PictureImportFuzz) {
    using namespace vorstel;
    if (size > fuzzing::kMaxDocumentInput) return 0;
    const auto kept = PictureImport::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!kept) return 0;
    const std::vector<std::uint8_t>& jpeg = kept.value();
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) fuzzing::failDocument("a kept picture that is no JPEG");
    const auto back = PictureDecoder::decode(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    if (!back) fuzzing::failDocument("a kept picture that does not read back");
    if (std::max(back->width, back->height) > PictureImport::kLongestSide || back->width <= 0 || back->height <= 0)
        fuzzing::failDocument("a kept picture larger than the longest side");
    return 0;
}
