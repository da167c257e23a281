/*
 * Turns the bytes of a picture file into a grey PageImage. The data passes through steps that can
 * each refuse it: format sniffing, a size check on the header, decoding, flattening onto white,
 * conversion to 8-bit grey and shrinking when it exceeds kReadingPixels; the result is then copied
 * into tightly packed rows. readFile bounds the file size, loads the file whole and hands it to
 * decode, so both entrances end in the same checks.
 */
#include "capture/PictureDecoder.h"

#include "kit/Log.h"

#include <leptonica/allheaders.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace vorstel {
namespace {

constexpr std::string_view kPictureDecoderArea = "[PictureDecoder]";

// pixDestroy wants the address of the pointer so that it can clear it; here that is the local
// copy, which suits unique_ptr.
struct PixDestroyer {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixHandle = std::unique_ptr<PIX, PixDestroyer>;

// The picture library writes its complaints about broken files to standard error; the caller
// gets a PictureError instead.
void quietPictureLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

bool isTakenFormat(l_int32 format) {
    return format == IFF_PNG || format == IFF_JFIF_JPEG || L_FORMAT_IS_TIFF(format) || format == IFF_BMP ||
           format == IFF_GIF || format == IFF_WEBP;
}

}  // namespace

std::string description(PictureError error) {
    switch (error) {
        case PictureError::unreadable: return "Couldn't read that file.";
        case PictureError::notAPicture: return "Couldn't open that picture.";
        case PictureError::tooLarge: return "That picture is too large to read.";
    }
    return {};
}

Result<PageImage, PictureError> PictureDecoder::decode(std::string_view bytes) {
    quietPictureLibrary();
    const auto* data = reinterpret_cast<const l_uint8*>(bytes.data());
    // The format sniffing reads a dozen bytes whatever the size; shorter input is no picture.
    if (bytes.size() < 12) return makeFailure(PictureError::notAPicture);

    l_int32 format = IFF_UNKNOWN;
    if (findFileFormatBuffer(data, &format) != 0 || !isTakenFormat(format))
        return makeFailure(PictureError::notAPicture);

    l_int32 width = 0, height = 0, bitsPerSample = 0, samplesPerPixel = 0, colourMapped = 0;
    // Only the header is parsed here, so a small file that claims huge dimensions is refused
    // before memory for its pixels is taken.
    if (pixReadHeaderMem(data, bytes.size(), &format, &width, &height, &bitsPerSample, &samplesPerPixel,
                         &colourMapped) != 0)
        return makeFailure(PictureError::notAPicture);
    if (!PageImage::fitsLimits(width, height)) {
        log::info(kPictureDecoderArea, "refused a picture of {} × {} pixels", width, height);
        return makeFailure(PictureError::tooLarge);
    }

    PixHandle pix(pixReadMem(data, bytes.size()));
    if (!pix) return makeFailure(PictureError::notAPicture);
    // The header may disagree with what was decoded; the limits hold for the decoded picture.
    if (!PageImage::fitsLimits(pixGetWidth(pix.get()), pixGetHeight(pix.get())))
        return makeFailure(PictureError::tooLarge);

    // Transparent pixels carry colours of their own that the grey conversion would bring out;
    // blending over white turns them into blank paper.
    if (pixGetDepth(pix.get()) == 32 && pixGetSpp(pix.get()) == 4) {
        PixHandle onWhite(pixRemoveAlpha(pix.get()));
        if (!onWhite) return makeFailure(PictureError::notAPicture);
        pix = std::move(onWhite);
    }
    // The 0 asks for a result without a colour map, so each byte is a grey level and not an index
    // into a table.
    PixHandle grey(pixConvertTo8(pix.get(), 0));
    if (!grey) return makeFailure(PictureError::notAPicture);

    const long long pixels = static_cast<long long>(pixGetWidth(grey.get())) * pixGetHeight(grey.get());
    if (pixels > kReadingPixels) {
        // The factor applies to both sides, hence the square root: a picture with four times
        // kReadingPixels is scaled by 0.5 each way, which leaves about a quarter of its pixels.
        const auto factor = static_cast<l_float32>(std::sqrt(static_cast<double>(kReadingPixels) / pixels));
        PixHandle smaller(pixScale(grey.get(), factor, factor));
        if (!smaller) return makeFailure(PictureError::notAPicture);
        grey = std::move(smaller);
    }

    PageImage image;
    image.width = pixGetWidth(grey.get());
    image.height = pixGetHeight(grey.get());
    image.dotsPerInch = std::max(0, static_cast<int>(pixGetXRes(grey.get())));
    if (image.isEmpty()) return makeFailure(PictureError::notAPicture);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    // Leptonica pads each row to whole 32-bit words: a row 5 pixels wide takes 2 words, or 8
    // bytes, while the output takes 5. GET_DATA_BYTE also allows for the byte order within a word,
    // which a plain memcpy would get wrong on a little-endian machine.
    const l_int32 wordsPerLine = pixGetWpl(grey.get());
    l_uint32* const rows = pixGetData(grey.get());
    for (int y = 0; y < image.height; ++y) {
        const l_uint32* line = rows + static_cast<std::ptrdiff_t>(y) * wordsPerLine;
        std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (int x = 0; x < image.width; ++x) out[x] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, x));
    }
    return image;
}

Result<PageImage, PictureError> PictureDecoder::readFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return makeFailure(PictureError::unreadable);
    if (size > kMaxFileBytes) return makeFailure(PictureError::tooLarge);
    std::ifstream file(path, std::ios::binary);
    if (!file) return makeFailure(PictureError::unreadable);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad(), so this catches real read errors; an empty
    // file passes and is refused by decode as notAPicture.
    if (file.bad()) return makeFailure(PictureError::unreadable);
    return decode(bytes);
}

}  // namespace vorstel
