/*
 * Turns picture bytes into a small opaque JPEG, or a Refusal. readFile checks the size and loads
 * the bytes; fromBytes does the rest, with the cheap checks of length, format and header ahead of
 * the decode, then white ground, 32-bit colour, scaling and encoding. An ImportPix holds each
 * intermediate picture, so an early return frees it.
 */
#include "capture/PictureImport.h"

#include "capture/PageImage.h"
#include "platform/AtomicFile.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace vorstel {
namespace {

struct ImportPixDestroyer {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using ImportPix = std::unique_ptr<PIX, ImportPixDestroyer>;

constexpr int kImportJpegQuality = 85;

// The severity is set for the whole process, so other users of Leptonica fall silent too.
void quietImportDecoding() {
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

bool isImportedFormat(l_int32 format) {
    return format == IFF_PNG || format == IFF_JFIF_JPEG || L_FORMAT_IS_TIFF(format) || format == IFF_BMP ||
           format == IFF_GIF || format == IFF_WEBP;
}

}  // namespace

Result<std::vector<std::uint8_t>, PictureImport::Refusal> PictureImport::fromBytes(std::string_view bytes) {
    quietImportDecoding();
    if (bytes.size() > kMaxFileBytes) return makeFailure(Refusal::tooLarge);
    // findFileFormatBuffer takes no length and looks at the leading bytes, so a shorter buffer
    // must not reach it.
    if (bytes.size() < 12) return makeFailure(Refusal::notAPicture);
    const auto* data = reinterpret_cast<const l_uint8*>(bytes.data());
    l_int32 format = IFF_UNKNOWN;
    if (findFileFormatBuffer(data, &format) != 0 || !isImportedFormat(format)) return makeFailure(Refusal::notAPicture);
    l_int32 width = 0, height = 0, bits = 0, samples = 0, mapped = 0;
    if (pixReadHeaderMem(data, bytes.size(), &format, &width, &height, &bits, &samples, &mapped) != 0 ||
        !PageImage::fitsLimits(width, height))
        return makeFailure(Refusal::notAPicture);

    // Checked again because the decoded size may differ from the one in the header.
    ImportPix pix(pixReadMem(data, bytes.size()));
    if (!pix || !PageImage::fitsLimits(pixGetWidth(pix.get()), pixGetHeight(pix.get())))
        return makeFailure(Refusal::notAPicture);
    if (pixGetDepth(pix.get()) == 32 && pixGetSpp(pix.get()) == 4) {
        ImportPix onWhite(pixRemoveAlpha(pix.get()));
        if (!onWhite) return makeFailure(Refusal::notAPicture);
        pix = std::move(onWhite);
    }
    ImportPix colour(pixConvertTo32(pix.get()));
    if (!colour) return makeFailure(Refusal::notAPicture);
    pixSetSpp(colour.get(), 3);

    const int longest = std::max(pixGetWidth(colour.get()), pixGetHeight(colour.get()));
    // 2048 by 1024 gives a factor of 0.25 and so 512 by 256; 300 by 200 stays as it is.
    if (longest > kLongestSide) {
        const auto factor = static_cast<l_float32>(kLongestSide) / static_cast<l_float32>(longest);
        ImportPix smaller(pixScale(colour.get(), factor, factor));
        if (!smaller) return makeFailure(Refusal::notAPicture);
        colour = std::move(smaller);
    }

    l_uint8* written = nullptr;
    size_t writtenSize = 0;
    if (pixWriteMemJpeg(&written, &writtenSize, colour.get(), kImportJpegQuality, 0) != 0 || !written)
        return makeFailure(Refusal::notAPicture);
    std::vector<std::uint8_t> out(written, written + writtenSize);
    // Leptonica allocated the buffer, so it is released with lept_free once copied.
    lept_free(written);
    return out;
}

Result<std::vector<std::uint8_t>, PictureImport::Refusal> PictureImport::readFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return makeFailure(Refusal::unreadable);
    // Too large to keep: refused before it is read.
    if (size > kMaxFileBytes) return makeFailure(Refusal::tooLarge);
    // Qualified, since a bare readFile here would name this class's own method.
    auto bytes = vorstel::readFile(path);
    if (!bytes) return makeFailure(Refusal::unreadable);
    return fromBytes(*bytes);
}

}  // namespace vorstel
