// Pictures for recognition: what is decoded, what is refused and why.
#include "capture/PictureDecoder.h"

#include "CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace vorstel::testing {
namespace {

using namespace std::string_literals;

// Bitwise CRC-32 as PNG chunks carry it: the register starts as all ones, takes the bits low end
// first and is inverted at the end.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The length counts the data alone, while the checksum covers type and data. A 13-byte header
// chunk therefore takes 4 + 4 + 13 + 4 = 25 bytes.
std::string chunk(std::string_view type, std::string_view data) {
    const std::string body = std::string(type) + std::string(data);
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

// The start of a grey PNG of the given size: signature and header chunk, no pixels.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // The s suffix keeps the zero bytes, which would end a plain C string. Signature and chunk
    // come to 8 + 25 = 33 bytes.
    return "\x89PNG\r\n\x1A\n"s + chunk("IHDR", bigEndian(width) + bigEndian(height) + "\x08\x00\x00\x00\x00"s);
}

TEST(PictureDecoderTest, DecodesTheReceiptPictureToGrey) {
    const auto image = PictureDecoder::readFile(captureFixture("receipt.png"));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->width, 600);
    EXPECT_EQ(image->height, 560);
    EXPECT_EQ(image->dotsPerInch, 150);
    // One byte per pixel. The assertion also stops the test before front() could touch an empty
    // buffer.
    ASSERT_EQ(image->pixels.size(), 600u * 560u);
    EXPECT_EQ(image->pixels.front(), 255) << "white paper";
}

TEST(PictureDecoderTest, RefusesWhatIsNoPictureOrTooLarge) {
    const std::string receipt = fileBytes(captureFixture("receipt.png"));
    struct Case {
        const char* name;
        std::string bytes;
        PictureError error;
    };
    // substr(33) drops the receipt's own signature and header, so its remaining chunks follow the
    // forged one. 40,000 by 10 is just 400,000 pixels, close to the receipt's 336,000, so that
    // case is about the side length; 10,000 by 10,000 is about the pixel count.
    const Case cases[] = {
        {"no bytes", "", PictureError::notAPicture},
        {"text", "Date,Amount\n01/03/2024,4.50\n", PictureError::notAPicture},
        {"a truncated PNG", receipt.substr(0, receipt.size() / 2), PictureError::notAPicture},
        {"only a PNG header", receipt.substr(0, 40), PictureError::notAPicture},
        {"40,000 pixels wide", pngHeader(40'000, 10) + receipt.substr(33), PictureError::tooLarge},
        {"more pixels than the limit", pngHeader(10'000, 10'000) + receipt.substr(33), PictureError::tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = PictureDecoder::decode(c.bytes);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error(), c.error);
    }
    EXPECT_EQ(description(PictureError::tooLarge), "That picture is too large to read.");
}

}  // namespace
}  // namespace vorstel::testing
