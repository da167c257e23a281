/*
 * Builds a contact card's vCard text and turns any text into a grid of QR pixels. generateVCard is
 * the one place the card's lines are put together: writeVCardFile saves its result, and qrText
 * runs it on a copy without the picture. createVCardFile picks the folder and file name and leaves
 * the writing to writeVCardFile. generateQRCode knows nothing of cards, so a caller passes it
 * qrText's result. The folder kept inside createVCardFile is the only state that outlives a call.
 */
#include "capture/BusinessCardService.h"

#include "capture/ScratchFolder.h"
#include "kit/JsonCoding.h"
#include "kit/Log.h"
#include "platform/AtomicFile.h"

#include <qrencode.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <memory>

namespace vorstel {

namespace {

bool filledCardField(const std::optional<std::string>& value) { return value && !value->empty(); }

// Blanks in a row, or at either end, give no empty pieces, so "  Ann   Lee " yields "Ann" and
// "Lee".
std::vector<std::string> cardNamePieces(const std::string& name) {
    std::vector<std::string> pieces;
    // Split at blanks only: a tab or line break stays inside its piece.
    std::string current;
    for (char c : name) {
        if (c == ' ') {
            if (!current.empty()) pieces.push_back(std::move(current));
            // A moved-from string holds an unspecified value, so it is cleared before the next
            // piece is gathered.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

// A text value as vCard 3.0 writes it: backslash, comma and semicolon escaped, every line break
// (CR LF, CR or LF) as "\\n", so no value can end its line or add a field.
std::string vCardText(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' || c == ',' || c == ';') {
            escaped += '\\';
            escaped += c;
        } else if (c == '\r' || c == '\n') {
            // Steps over the LF of a CR LF pair; otherwise one line break would be written as two.
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// A web address has no escapes: line breaks are only dropped.
std::string vCardAddress(std::string_view value) {
    std::string kept;
    for (char c : value)
        if (c != '\r' && c != '\n') kept += c;
    return kept;
}

}  // namespace

std::string BusinessCardService::generateVCard(const BusinessCardData& card) {
    std::vector<std::string> lines{"BEGIN:VCARD", "VERSION:3.0"};
    const std::vector<std::string> pieces = cardNamePieces(card.name);
    // Stays the whole name when there are no pieces (an empty name or one of blanks only). "Mary
    // Ann Lee" gives "Mary" here and "Ann Lee" as family, hence "N:Ann Lee;Mary;;;".
    std::string given = card.name;
    std::string family;
    if (!pieces.empty()) {
        given = pieces.front();
        for (std::size_t i = 1; i < pieces.size(); ++i) family += (i > 1 ? " " : "") + pieces[i];
    }
    // Each part is escaped before the joining semicolons are added. Escaping the finished line
    // would turn those separators into text.
    lines.push_back("N:" + vCardText(family) + ";" + vCardText(given) + ";;;");
    lines.push_back("FN:" + vCardText(card.name));
    if (filledCardField(card.businessName)) lines.push_back("ORG:" + vCardText(*card.businessName));
    if (filledCardField(card.titleOrRole)) lines.push_back("TITLE:" + vCardText(*card.titleOrRole));
    if (filledCardField(card.phone)) lines.push_back("TEL;TYPE=CELL,VOICE:" + vCardText(*card.phone));
    if (filledCardField(card.email)) lines.push_back("EMAIL;TYPE=WORK,INTERNET:" + vCardText(*card.email));
    if (filledCardField(card.address)) lines.push_back("ADR;TYPE=WORK:;;" + vCardText(*card.address) + ";;;;");
    if (filledCardField(card.website)) {
        const std::string site = vCardAddress(*card.website);
        // Line breaks are already gone here, so one in front of "http" can't hide the prefix from
        // this test.
        lines.push_back("URL:" + (site.rfind("http", 0) == 0 ? site : "https://" + site));
    }
    std::string note;
    if (filledCardField(card.taxIdentifier)) note = "Tax ID: " + vCardText(*card.taxIdentifier) + " \u00B7 ";
    lines.push_back("NOTE:" + note + "Shared via Vorstel");
    if (card.avatarData) lines.push_back("PHOTO;ENCODING=b;TYPE=JPEG:" + json::base64Encode(*card.avatarData));
    lines.push_back("END:VCARD");
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
    return text;
}

std::string BusinessCardService::vCardFileName(const BusinessCardData& card) {
    const std::string& base = card.businessName ? *card.businessName : card.name;
    std::string name;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(base.data());
    const auto length = static_cast<std::int32_t>(base.size());
    for (std::int32_t at = 0; at < length;) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        // U8_NEXT has moved `at` past one whole character, so a letter of several bytes is copied
        // uncut; malformed bytes make c negative and become "_". Slashes and dots become "_" too,
        // which keeps the result a single path component: "Café 2/3" gives "Café_2_3.vcf".
        if (c >= 0 && u_isalnum(c)) name.append(base, std::size_t(start), std::size_t(at - start));
        else name += '_';
    }
    return name + ".vcf";
}

Result<void, std::string> BusinessCardService::writeVCardFile(const BusinessCardData& card,
                                                              const std::filesystem::path& file) {
    auto written = writeFileAtomically(file, generateVCard(card), 0644);
    if (!written.ok()) return makeFailure(written.error().message);
    return {};
}

std::optional<std::filesystem::path> BusinessCardService::createVCardFile(const BusinessCardData& card) {
    // A folder only this user can read, kept for the life of the process.
    static const std::unique_ptr<ScratchFolder> folder = ScratchFolder::make("card");
    // The folder's making is tried once, on the first call, and the outcome is kept: if it failed,
    // later calls end here as well.
    if (!folder) return std::nullopt;
    // Cards with the same file name share this path, so a later one replaces the file an earlier
    // call returned.
    const std::filesystem::path file = folder->path() / vCardFileName(card);
    auto written = writeVCardFile(card, file);
    if (!written.ok()) {
        log::warning("BusinessCard", "Failed to write vCard file: {}", written.error());
        return std::nullopt;
    }
    return file;
}

std::string BusinessCardService::qrText(const BusinessCardData& card) {
    BusinessCardData withoutPicture = card;
    withoutPicture.avatarData.reset();
    return generateVCard(withoutPicture);
}

std::optional<QRPicture> BusinessCardService::generateQRCode(const std::string& text, int side) {
    if (side <= 0) return std::nullopt;
    // Version 0 lets the library pick the smallest code that holds the text. The length is passed
    // explicitly, and the deleter frees the code on every way out. The result is null when the
    // text can't be encoded.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0) return std::nullopt;
    const int modules = code->width;
    QRPicture picture;
    picture.side = side;
    picture.pixels.resize(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y) {
        // Multiplying before dividing spreads the modules evenly over the side. With 25 modules
        // and side 110, rows 0 to 4 take module 0 and row 109 takes 2725 / 110 = 24, the last one;
        // y < side keeps the index in range.
        const int row = y * modules / side;
        for (int x = 0; x < side; ++x) {
            const int column = x * modules / side;
            // Only the lowest bit says dark or light; the library uses the higher bits of the byte
            // for other marks.
            const bool dark = (code->data[row * modules + column] & 1) != 0;
            picture.pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] = dark ? 0 : 255;
        }
    }
    return picture;
}

}  // namespace vorstel
