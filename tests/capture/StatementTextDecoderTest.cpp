// Decoding statement files that are neither PDFs nor workbooks: the encodings taken, the files
// refused as not text, and the order in which encodings are judged.
#include "capture/StatementTextDecoder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorstel::testing {
namespace {

using namespace std::string_literals;

// Sample bytes go through the decoder, and the result must be either exact UTF-8 text or the
// refusal for files that are not text. The two UTF-16 helpers write only the code units, low or
// high byte first, so a case that needs a byte order mark puts it in front itself. Most checks
// work on bytes in memory; the last test goes through real files.
std::string utf16le(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// A character beyond U+FFFF is already two units here: U+1F600 is D83D DE00 and becomes the bytes
// D8 3D DE 00.
std::string utf16be(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        out += static_cast<char>(unit >> 8);
        out += static_cast<char>(unit & 0xFF);
    }
    return out;
}

TEST(StatementTextDecoderTest, ReadsEveryEncodingTaken) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // Literals are split after some hex escapes because an escape takes in every hex digit that
    // follows: \xA3 joined to 4.50 would be read as \xA34. Byte order marks must not reach the
    // text, even two in a row, while \r\n and the no-break space must. Byte 0x80 is the euro in
    // Windows-1252 but a control character in Latin-1.
    const Case cases[] = {
        {"ASCII", "Date,Amount\n01/03/2024,4.50\n", "Date,Amount\n01/03/2024,4.50\n"},
        {"UTF-8",
         "Caf\xC3\xA9,\xE2\x82\xAC"
         "4.50",
         "Café,€4.50"},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "Date,Amount",
         "Date,Amount"},
        {"UTF-16 LE with a mark", "\xFF\xFE"s + utf16le(u"Date,Caf\u00E9 \u20AC"), "Date,Café €"},
        {"UTF-16 BE with a mark", "\xFE\xFF"s + utf16be(u"Date,Caf\u00E9 \U0001F600"), "Date,Café 😀"},
        {"UTF-16 LE without a mark", utf16le(u"Date,Description,Amount\r\n01/03/2024,Coffee,4.50\r\n"),
         "Date,Description,Amount\r\n01/03/2024,Coffee,4.50\r\n"},
        {"Windows-1252 pound and euro",
         "Date,Amount\n01/03/2024,\xA3"
         "4.50\n02/03/2024,\x80"
         "3.00\n",
         "Date,Amount\n01/03/2024,£4.50\n02/03/2024,€3.00\n"},
        {"Latin-1",
         "Caf\xE9 Zo\xEB\xA0Stra\xDF"
         "e",
         "Café Zoë\u00A0Straße"},
        {"a leading U+FEFF after UTF-16", "\xFF\xFE"s + utf16le(u"\uFEFFDate"), "Date"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = StatementTextDecoder::decode(c.bytes);
        // decode returns a result that may hold an error, so this has to pass before the text is
        // read. A failure ends the test and skips the later cases.
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(*decoded, c.text);
    }
}

// The bytes of a Windows-1252 export are even in length often enough; reading them as UTF-16
// turned "£4.50" into CJK noise.
TEST(StatementTextDecoderTest, AWindows1252FileOfEvenLengthIsNotReadAsUtf16) {
    const std::string bytes =
        "Date,Description,Amount\n01/03/2024,Tea,\xA3"
        "4.50";
    // Keeps the sample fit for its purpose: 24 bytes of header line and 20 of row make 44. With an
    // odd length the test would pass without trying the UTF-16 question.
    ASSERT_EQ(bytes.size() % 2, 0u);
    const auto decoded = StatementTextDecoder::decode(bytes);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, "Date,Description,Amount\n01/03/2024,Tea,£4.50");
}

TEST(StatementTextDecoderTest, RefusesBytesThatAreNotText) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The s suffix keeps zero bytes in the string; a plain literal would end at the first one.
    // Zero bytes alone cannot decide, since plain Latin text in UTF-16 has one in every unit. The
    // PDF sample is pure ASCII, so it has to be refused for what it says.
    const Case cases[] = {
        {"an .xlsx under another name",
         "PK\x03\x04\x14\x00\x06\x00\x08\x00"
         "abc"s},
        {"an old .xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x00\x00"s},
        {"a PDF", "%PDF-1.7\n1 0 obj\n<<>>\nendobj\n"},
        {"a zero byte in text", "Date,Amount\n\x00\x01\x02,4.50\n"s},
        {"a PNG", "\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR"s},
        {"UTF-16 with a mark and a NUL character", "\xFF\xFE"s + utf16le(u"Date") + "\0\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = StatementTextDecoder::decode(c.bytes);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error(), StatementFileError::notText);
        EXPECT_EQ(description(decoded.error()), "That file isn't text. Export a CSV from your bank and try again.");
    }
}

TEST(StatementTextDecoderTest, ReadsAFileAndSaysWhenItCannot) {
    TempFolder folder;
    const auto path = folder.path() / "export.csv";
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // read. Binary mode keeps \n as one byte on Windows.
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF"
                                             "Date,Amount\n";
    const auto read = StatementTextDecoder::readFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, "Date,Amount\n");

    const auto missing = StatementTextDecoder::readFile(folder.path() / "gone.csv");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(description(missing.error()), "Couldn't read that file.");
    // Some systems let a folder be opened like a file and fail only on reading, so a successful
    // open is not proof enough.
    EXPECT_FALSE(StatementTextDecoder::readFile(folder.path()).ok()) << "a folder is no file";
}

}  // namespace
}  // namespace vorstel::testing
