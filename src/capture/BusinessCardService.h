#pragma once
// BusinessCardService: the owner's business card as a contact card (vCard 3.0) and a QR code of
// any text. BusinessCardData is the card itself; the profile screens build it from the business
// profile, leaving a field absent rather than empty.
//
// The vCard text, one line per row, each ended by a single "\n" except the last; text values
// escaped as vCard 3.0 wants (backslash, comma and semicolon behind a backslash, a line break as
// "\n"), so a two-line address stays on its line and no value can add a field; no folding, no
// character-set parameters. An optional line is written only when its value is present and not
// empty (no trimming):
//
//   BEGIN:VCARD
//   VERSION:3.0
//   N:<family>;<given>;;;           the name split at blanks: given = first piece, family = the
//                                   rest joined by one blank; no piece: given = the name as it is
//   FN:<name>
//   ORG:<businessName>              optional
//   TITLE:<titleOrRole>             optional
//   TEL;TYPE=CELL,VOICE:<phone>     optional
//   EMAIL;TYPE=WORK,INTERNET:<email>                    optional
//   ADR;TYPE=WORK:;;<address>;;;;   optional (the whole address in the street field)
//   URL:<website>                   optional; "https://" put in front unless it starts with "http"
//   NOTE:[Tax ID: <taxIdentifier> · ]Shared via Vorstel
//   PHOTO;ENCODING=b;TYPE=JPEG:<Base64 of avatarData>   when there is a picture
//   END:VCARD
//
// The file name of a card: the business name (else the name) with every character that is not a
// letter or a digit turned into "_", then ".vcf". createVCardFile writes it into a private folder
// (0700) under the temporary folder, made once per process.
//
// A QR code of a card carries its vCard without the picture (qrText): a logo alone would be
// more than any QR code holds.
//
// The QR code: the text's UTF-8 bytes at error-correction level M, scaled to a square of `side`
// pixels exactly (each pixel takes the module it falls in, so the edges stay hard), one byte per
// pixel, 0 for a dark module and 255 for a light one. A text too long for any QR code gives
// nothing.
//
// Thread-safety: plain functions of their arguments; any thread.

#include "kit/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

struct BusinessCardData {
    std::string name;
    std::optional<std::string> businessName;
    std::optional<std::string> titleOrRole;
    std::optional<std::string> phone;
    std::optional<std::string> email;
    std::optional<std::string> address;
    std::optional<std::string> website;
    std::optional<std::string> taxIdentifier;
    std::optional<std::vector<std::uint8_t>> avatarData;  // a JPEG picture
};

// A square grey picture, row by row.
struct QRPicture {
    int side = 0;
    std::vector<std::uint8_t> pixels;
};

struct BusinessCardService {
    BusinessCardService() = delete;

    static std::string generateVCard(const BusinessCardData& card);
    // "Jones___Co__Ltd.vcf" for "Jones & Co. Ltd".
    static std::string vCardFileName(const BusinessCardData& card);
    // Writes the card's vCard text to `file` atomically; the reason when it could not.
    static Result<void, std::string> writeVCardFile(const BusinessCardData& card, const std::filesystem::path& file);
    // The card written as vCardFileName in the process's private temporary folder; nothing (the
    // reason logged) when it could not be written.
    static std::optional<std::filesystem::path> createVCardFile(const BusinessCardData& card);
    // The vCard text a QR code of the card carries: the card without its picture.
    static std::string qrText(const BusinessCardData& card);
    static std::optional<QRPicture> generateQRCode(const std::string& text, int side);
};

}  // namespace vorstel
