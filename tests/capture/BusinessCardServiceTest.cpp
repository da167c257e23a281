// The business card as a contact card: its lines, the name split, the web address, the note, the
// file name, and its QR code (the size asked for, hard module edges, and nothing for a text no QR
// code can hold).
#include "capture/BusinessCardService.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vorstel {
namespace {

// Builds small cards and checks what BusinessCardService makes of them: the vCard text, the file
// name, the file on disk and the QR picture. The expected vCard texts are written out whole, so a
// change in field order, escaping or the closing note shows up here. The file tests take
// generateVCard as their reference and compare it with what they read back. For the picture,
// qrText supplies the text and generateQRCode draws it, or returns nothing. No state is shared
// between the tests.
TEST(BusinessCardServiceTest, VCardLines) {
    BusinessCardData oneWord;
    oneWord.name = "Mira";
    EXPECT_EQ(BusinessCardService::generateVCard(oneWord),
              "BEGIN:VCARD\nVERSION:3.0\nN:;Mira;;;\nFN:Mira\nNOTE:Shared via Vorstel\nEND:VCARD");

    // N splits the name at runs of spaces: the first word is the given name, and the rest, joined
    // by single spaces, is the family name "van Dijk". FN keeps the spaces exactly as typed.
    BusinessCardData full;
    full.name = "  Mira  van  Dijk ";
    full.businessName = "Dijk & Co.";
    full.titleOrRole = "";  // empty counts as absent
    full.phone = "0400 000 000";
    full.email = "mira@dijk.example";
    full.address = "1 Long St,\nSydney";
    full.website = "dijk.example";
    full.taxIdentifier = "12 345 678 901";
    // Three bytes make exactly four base64 characters, so FF D8 FF becomes "/9j/" with no padding.
    full.avatarData = std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF};
    EXPECT_EQ(BusinessCardService::generateVCard(full),
              "BEGIN:VCARD\nVERSION:3.0\nN:van Dijk;Mira;;;\nFN:  Mira  van  Dijk \nORG:Dijk & Co.\n"
              "TEL;TYPE=CELL,VOICE:0400 000 000\nEMAIL;TYPE=WORK,INTERNET:mira@dijk.example\n"
              "ADR;TYPE=WORK:;;1 Long St\\,\\nSydney;;;;\nURL:https://dijk.example\n"
              "NOTE:Tax ID: 12 345 678 901 \u00B7 Shared via Vorstel\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/\nEND:VCARD");
}

// Values are escaped as vCard 3.0 wants: a line break cannot end the line and a value cannot
// add a field of its own.
TEST(BusinessCardServiceTest, ValuesCannotBreakTheirLineOrAddFields) {
    BusinessCardData card;
    // The name splits at spaces, not at the line break, so the first word is "Mira\nTEL:0499" and
    // "999 999" becomes the family name. The break is then written as a backslash and an n.
    card.name = "Mira\nTEL:0499 999 999";
    card.businessName = "Dijk; Co";
    // A CR LF pair gives one escaped break, not two, and a lone CR gives one as well.
    card.address = "1 Long St\r\nSydney\rNSW";
    card.taxIdentifier = "A\\B";
    // In the web address the break is dropped instead of escaped, so what follows it runs on in
    // the same URL line.
    card.website = "dijk.example\nEMAIL:x@y";
    const std::string text = BusinessCardService::generateVCard(card);
    EXPECT_EQ(text,
              "BEGIN:VCARD\nVERSION:3.0\nN:999 999;Mira\\nTEL:0499;;;\nFN:Mira\\nTEL:0499 999 999\n"
              "ORG:Dijk\\; Co\nADR;TYPE=WORK:;;1 Long St\\nSydney\\nNSW;;;;\nURL:https://dijk.exampleEMAIL:x@y\n"
              "NOTE:Tax ID: A\\\\B \u00B7 Shared via Vorstel\nEND:VCARD");
    // Every line starts with a field this service writes.
    std::size_t lines = 0;
    // The pass at position 0 counts the first line and each break found adds one. The text has no
    // break after END:VCARD, so eight breaks mean nine lines.
    for (std::size_t at = 0; at != std::string::npos; at = text.find('\n', at + 1)) ++lines;
    EXPECT_EQ(lines, 9u);
}

TEST(BusinessCardServiceTest, TheQRTextLeavesThePictureOut) {
    BusinessCardData card;
    card.name = "Mira";
    // 60,000 bytes grow to 80,000 base64 characters, while the largest QR code holds 2,953 bytes.
    card.avatarData = std::vector<std::uint8_t>(60'000, 0xAB);
    EXPECT_FALSE(BusinessCardService::generateQRCode(BusinessCardService::generateVCard(card), 500).has_value());
    EXPECT_EQ(BusinessCardService::qrText(card),
              "BEGIN:VCARD\nVERSION:3.0\nN:;Mira;;;\nFN:Mira\nNOTE:Shared via Vorstel\nEND:VCARD");
    const auto picture = BusinessCardService::generateQRCode(BusinessCardService::qrText(card), 500);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->side, 500);
}

TEST(BusinessCardServiceTest, CreatesTheFileInAPrivateTemporaryFolder) {
    BusinessCardData card;
    card.name = "Mira";
    card.businessName = "Smith & Co. Tax Services";
    const auto file = BusinessCardService::createVCardFile(card);
    ASSERT_TRUE(file.has_value());
    // The business name is preferred to the person's name. Each replaced character gets its own
    // underscore: " & " gives three and ". " gives two.
    EXPECT_EQ(file->filename(), "Smith___Co__Tax_Services.vcf");
    // The mask leaves just the read, write and execute bits, so this demands full access for the
    // owner and none for group or others.
    EXPECT_EQ(std::filesystem::status(file->parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    std::ifstream in(*file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), BusinessCardService::generateVCard(card));
    // Written again, it replaces the file of the same name.
    card.phone = "0400";
    // The same path must come back, so a second call may not pick a fresh folder or a numbered
    // name.
    EXPECT_EQ(BusinessCardService::createVCardFile(card), file);
    std::ifstream again(*file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), BusinessCardService::generateVCard(card));
}

TEST(BusinessCardServiceTest, WebAddressesAndBlankNames) {
    const struct {
        const char* website;
        const char* line;
    } table[] = {{"dijk.example", "URL:https://dijk.example"},
                 {"http://dijk.example", "URL:http://dijk.example"},
                 {"https://dijk.example", "URL:https://dijk.example"}};
    for (const auto& row : table) {
        BusinessCardData card;
        card.name = "Mira";
        card.website = row.website;
        // The added line break pins the end of the address; without it, a longer address with the
        // same beginning would also match. An http address keeps its scheme.
        EXPECT_NE(BusinessCardService::generateVCard(card).find(std::string(row.line) + "\n"), std::string::npos)
            << row.website;
    }
    BusinessCardData blank;
    blank.name = "   ";
    // A name of spaces has no words to split, so it lands unchanged in the given name's place.
    EXPECT_NE(BusinessCardService::generateVCard(blank).find("\nN:;   ;;;\n"), std::string::npos);
}

TEST(BusinessCardServiceTest, FileNameTurnsEveryOtherCharacterIntoAnUnderscore) {
    BusinessCardData card;
    card.name = "Mira";
    EXPECT_EQ(BusinessCardService::vCardFileName(card), "Mira.vcf");
    card.businessName = "Dijk & Co. Trading Pty";
    EXPECT_EQ(BusinessCardService::vCardFileName(card), "Dijk___Co__Trading_Pty.vcf");
    // Accented letters are kept; just the space is replaced.
    card.businessName = "Café Zoë";
    EXPECT_EQ(BusinessCardService::vCardFileName(card), "Café_Zoë.vcf");
}

TEST(BusinessCardServiceTest, WritesTheCardWhereAsked) {
    testing::TempFolder temp;
    BusinessCardData card;
    card.name = "Mira";
    const auto file = temp.path() / "Mira.vcf";
    ASSERT_TRUE(BusinessCardService::writeVCardFile(card, file).ok());
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), BusinessCardService::generateVCard(card));
    // A missing parent folder is reported as a failure and is not created.
    EXPECT_FALSE(BusinessCardService::writeVCardFile(card, temp.path() / "missing" / "Mira.vcf").ok());
}

TEST(BusinessCardServiceTest, QRCodeFillsTheSizeAskedWithHardEdges) {
    const auto picture = BusinessCardService::generateQRCode("BEGIN:VCARD\nFN:Mira\nEND:VCARD", 500);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->side, 500);
    ASSERT_EQ(picture->pixels.size(), 500u * 500u);
    int dark = 0;
    for (std::uint8_t pixel : picture->pixels) {
        // Smoothing while scaling up would leave greys between 0 and 255 at the module edges.
        ASSERT_TRUE(pixel == 0 || pixel == 255);
        dark += pixel == 0;
    }
    // A finder pattern in the top-left corner: its first row is dark across.
    EXPECT_EQ(picture->pixels[0], 0);
    // A dark corner also means that the picture has no light margin around the code.
    EXPECT_EQ(picture->pixels[10], 0);
    // Between 62,500 and 187,500 dark pixels rules out a picture that is nearly all one colour.
    EXPECT_GT(dark, 500 * 500 / 4);
    EXPECT_LT(dark, 500 * 500 * 3 / 4);
}

TEST(BusinessCardServiceTest, TextTooLongForAnyQRCodeGivesNothing) {
    EXPECT_FALSE(BusinessCardService::generateQRCode(std::string(4000, 'x'), 500).has_value());
    // The text would fit, but a side of 0 gives no picture.
    EXPECT_FALSE(BusinessCardService::generateQRCode("Mira", 0).has_value());
    EXPECT_TRUE(BusinessCardService::generateQRCode(std::string(1000, 'x'), 500).has_value());
}

}  // namespace
}  // namespace vorstel
