#include "capture/BusinessCardService.h"

#include "kit/JsonCoding.h"
#include "platform/AtomicFile.h"

#include <qrencode.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <memory>

namespace vorstel {

namespace {

bool filledCardField(const std::optional<std::string>& value) { return value && !value->empty(); }

std::vector<std::string> cardNamePieces(const std::string& name) {
    std::vector<std::string> pieces;
    // Split at blanks only: a tab or line break stays inside its piece.
    std::string current;
    for (char c : name) {
        if (c == ' ') {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

}  // namespace

std::string BusinessCardService::generateVCard(const BusinessCardData& card) {
    std::vector<std::string> lines{"BEGIN:VCARD", "VERSION:3.0"};
    const std::vector<std::string> pieces = cardNamePieces(card.name);
    std::string given = card.name;
    std::string family;
    if (!pieces.empty()) {
        given = pieces.front();
        for (std::size_t i = 1; i < pieces.size(); ++i) family += (i > 1 ? " " : "") + pieces[i];
    }
    lines.push_back("N:" + family + ";" + given + ";;;");
    lines.push_back("FN:" + card.name);
    if (filledCardField(card.businessName)) lines.push_back("ORG:" + *card.businessName);
    if (filledCardField(card.titleOrRole)) lines.push_back("TITLE:" + *card.titleOrRole);
    if (filledCardField(card.phone)) lines.push_back("TEL;TYPE=CELL,VOICE:" + *card.phone);
    if (filledCardField(card.email)) lines.push_back("EMAIL;TYPE=WORK,INTERNET:" + *card.email);
    if (filledCardField(card.address)) lines.push_back("ADR;TYPE=WORK:;;" + *card.address + ";;;;");
    if (filledCardField(card.website)) {
        const std::string& site = *card.website;
        lines.push_back("URL:" + (site.rfind("http", 0) == 0 ? site : "https://" + site));
    }
    std::string note;
    if (filledCardField(card.taxIdentifier)) note = "Tax ID: " + *card.taxIdentifier + " \u00B7 ";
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

std::optional<QRPicture> BusinessCardService::generateQRCode(const std::string& text, int side) {
    if (side <= 0) return std::nullopt;
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0) return std::nullopt;
    const int modules = code->width;
    QRPicture picture;
    picture.side = side;
    picture.pixels.resize(std::size_t(side) * std::size_t(side));
    for (int y = 0; y < side; ++y) {
        const int row = y * modules / side;
        for (int x = 0; x < side; ++x) {
            const int column = x * modules / side;
            const bool dark = (code->data[row * modules + column] & 1) != 0;
            picture.pixels[std::size_t(y) * std::size_t(side) + std::size_t(x)] = dark ? 0 : 255;
        }
    }
    return picture;
}

}  // namespace vorstel
