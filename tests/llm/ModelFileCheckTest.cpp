/*
 * Writes small files into a temporary folder and checks when ModelFileCheck::verify accepts them
 * and which error kind it gives otherwise. contentOf makes the bytes, fileDigest hashes them in
 * memory, and a table pairs file contents with descriptors. Two more tests cover a folder at the
 * file's path and a stop in the middle of the digest.
 */
#include "llm/ModelFileCheck.h"

#include "platform/Crypto.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace vorstel {
namespace {

namespace fs = std::filesystem;
using ErrorKind = ModelFileError::Kind;

// Two and a half pieces, so the digest covers whole pieces and a short last one.
std::string contentOf(char last) {
    std::string bytes;
    bytes.reserve(ModelFileCheck::kPieceBytes * 5 / 2);
    // The values run 0, 131, 11 and so on, and repeat only after 251 bytes.
    for (std::size_t i = 0; i < ModelFileCheck::kPieceBytes * 5 / 2; ++i) bytes += static_cast<char>((i * 131) % 251);
    // Contents made with different letters have the same length and differ only in the short last
    // piece, so a digest that left that piece out would not tell them apart.
    bytes.back() = last;
    return bytes;
}

// Hashes the text in one go, so a digest taken piece by piece must come to the same value.
std::string fileDigest(const std::string& bytes) { return crypto::hexText(crypto::sha256(crypto::bytesOf(bytes))); }

TEST(ModelFileCheck, AFileIsLoadedOnlyWhenItsSizeAndDigestAreTheDescriptors) {
    testing::TempFolder temp;
    const fs::path file = temp.path() / "model.gguf";
    const std::string good = contentOf('a');
    const std::int64_t size = static_cast<std::int64_t>(good.size());
    // A size of 0 or an empty digest turns that check off, as the last three cases show.
    auto describe = [&](std::int64_t bytes, std::string sha256) {
        GemmaModelDescriptor descriptor = GemmaModelDescriptor::qwen35_4B;
        descriptor.expectedBytes = bytes;
        descriptor.sha256 = std::move(sha256);
        return descriptor;
    };

    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: no file
        GemmaModelDescriptor expected;
        std::optional<ErrorKind> refused;
        // Left empty, only the error kind is compared.
        std::string message = "";
    };
    const Case cases[] = {
        {"size and digest match", good, describe(size, fileDigest(good)), std::nullopt},
        {"the last byte differs", contentOf('b'), describe(size, fileDigest(good)), ErrorKind::wrongDigest,
         "model.gguf does not match its SHA-256 (found " + fileDigest(contentOf('b')) + ", expected " +
             fileDigest(good) + ")"},
        {"a truncated file", good.substr(0, good.size() - 1), describe(size, fileDigest(good)), ErrorKind::wrongSize,
         "model.gguf is " + std::to_string(size - 1) + " bytes, not " + std::to_string(size)},
        {"a longer file", good + "x", describe(size, fileDigest(good)), ErrorKind::wrongSize},
        {"an empty file", std::string(), describe(size, fileDigest(good)), ErrorKind::wrongSize},
        {"no file", std::nullopt, describe(size, fileDigest(good)), ErrorKind::missing,
         "model.gguf is not in the models folder"},
        {"without a digest only the size counts", contentOf('b'), describe(size, ""), std::nullopt},
        {"and a wrong size still fails", good + "x", describe(size, ""), ErrorKind::wrongSize},
        {"with neither, any file passes", std::string("anything"), describe(0, ""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so without this the case with no file would find the file of
        // the case before it. Removing a file that is not there is no error.
        fs::remove(file);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before verify opens the file.
        if (c.content) std::ofstream(file, std::ios::binary) << *c.content;
        const Result<void, ModelFileError> verdict = ModelFileCheck::verify(file, c.expected);
        ASSERT_EQ(verdict.ok(), !c.refused);
        if (!c.refused) continue;
        EXPECT_EQ(verdict.error().kind, *c.refused);
        if (!c.message.empty()) {
            EXPECT_EQ(verdict.error().description(), c.message);
        }
    }
}

TEST(ModelFileCheck, AFolderInThePlaceOfTheFileIsNoFile) {
    testing::TempFolder temp;
    fs::create_directories(temp.path() / "model.gguf");
    const Result<void, ModelFileError> verdict = ModelFileCheck::verify(temp.path() / "model.gguf", {});
    ASSERT_FALSE(verdict.ok());
    EXPECT_EQ(verdict.error().kind, ErrorKind::missing);
}

TEST(ModelFileCheck, AStopEndsTheDigestBetweenPieces) {
    testing::TempFolder temp;
    const fs::path file = temp.path() / "model.gguf";
    const std::string good = contentOf('a');
    std::ofstream(file, std::ios::binary) << good;
    GemmaModelDescriptor expected;
    expected.sha256 = fileDigest(good);

    int asked = 0;
    // The first two calls give false and the third gives true. The file has two and a half pieces,
    // so the stop comes while the short last piece is still unread.
    auto stopAfterTwoPieces = [&asked] { return ++asked > 2; };
    const Result<void, ModelFileError> stopped = ModelFileCheck::verify(file, expected, stopAfterTwoPieces);
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error().kind, ErrorKind::stopped);
    EXPECT_EQ(asked, 3) << "asked before every piece";

    // The same file and descriptor pass once nothing asks for a stop, so the stop alone caused the
    // refusal above.
    EXPECT_TRUE(ModelFileCheck::verify(file, expected, [] { return false; }).ok());
}

}  // namespace
}  // namespace vorstel
