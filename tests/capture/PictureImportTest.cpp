// Pictures picked for contacts: kept small as JPEG, or refused.
#include "capture/PictureDecoder.h"
#include "capture/PictureImport.h"

#include "CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <unistd.h>

namespace vorstel::testing {
namespace {

TEST(PictureImportTest, APictureIsKeptAsASmallJpeg) {
    const std::string receipt = fileBytes(captureFixture("receipt.png"));
    const auto original = PictureDecoder::decode(receipt);
    ASSERT_TRUE(original);
    // Guards the premise: a picture already within the limit would pass the later size check
    // without any scaling having happened.
    ASSERT_GT(std::max(original->width, original->height), PictureImport::kLongestSide);

    const auto kept = PictureImport::fromBytes(receipt);
    ASSERT_TRUE(kept);
    // Must hold before the bytes are indexed below, since an empty result would be read out of
    // bounds.
    ASSERT_GE(kept->size(), 3u);
    EXPECT_EQ((*kept)[0], 0xFF);  // a JPEG's start of image
    EXPECT_EQ((*kept)[1], 0xD8);
    // The kept bytes go back through the decoder, so the checks rest on a picture that can really
    // be read and not on its first bytes alone.
    const auto reread = PictureDecoder::decode(std::string(kept->begin(), kept->end()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(std::max(reread->width, reread->height), PictureImport::kLongestSide);
    // Proportions kept (to a pixel).
    EXPECT_NEAR(double(reread->width) / reread->height, double(original->width) / original->height, 0.01);

    // A small picture is not scaled up.
    const auto again = PictureImport::fromBytes(std::string(kept->begin(), kept->end()));
    // The input here is the JPEG just made, whose longest side is exactly kLongestSide. It covers
    // the boundary: a picture at the limit keeps its width through a second import.
    ASSERT_TRUE(again);
    const auto rereadAgain = PictureDecoder::decode(std::string(again->begin(), again->end()));
    ASSERT_TRUE(rereadAgain);
    EXPECT_EQ(rereadAgain->width, reread->width);
}

TEST(PictureImportTest, WhatIsNoUsablePictureIsRefused) {
    const std::string receipt = fileBytes(captureFixture("receipt.png"));
    struct Case {
        const char* what;
        std::string bytes;
        PictureImport::Refusal refusal;
    };
    // The oversized case begins with the whole valid receipt and exceeds the limit by the
    // receipt's own size, so its length is the reason for refusal, not its content.
    const Case cases[] = {
        {"empty", "", PictureImport::Refusal::notAPicture},
        {"text", "name,email\nAna,ana@x.example\n", PictureImport::Refusal::notAPicture},
        {"a truncated PNG", receipt.substr(0, receipt.size() / 3), PictureImport::Refusal::notAPicture},
        {"over 20 MB", receipt + std::string(PictureImport::kMaxFileBytes, '\0'), PictureImport::Refusal::tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto kept = PictureImport::fromBytes(c.bytes);
        // error() has a meaning just for a failed result, hence the assertion first.
        ASSERT_FALSE(kept);
        EXPECT_EQ(kept.error(), c.refusal);
    }
}

TEST(PictureImportTest, ALargeFileIsRefusedUnreadAndAMissingOneIsUnreadable) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("picture-import-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto big = folder / "big.png";
    std::filesystem::copy_file(captureFixture("receipt.png"), big);
    // Growing the file keeps the PNG at its front and pads the rest with zeros, to one byte past
    // the limit, the smallest size that has to be refused.
    std::filesystem::resize_file(big, PictureImport::kMaxFileBytes + 1);
    const auto refused = PictureImport::readFile(big);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), PictureImport::Refusal::tooLarge);
    const auto missing = PictureImport::readFile(folder / "missing.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), PictureImport::Refusal::unreadable);
    // The same picture at its natural size is accepted, which ties the refusal above to the
    // padding.
    EXPECT_TRUE(PictureImport::readFile(captureFixture("receipt.png")));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorstel::testing
