/*
 * Turns a contact's stored data into what the people screens draw, and typed text into what the
 * books may keep. The functions hold no state, so each result depends on its arguments alone. An
 * empty picture source is the signal for a screen to fall back on the initial.
 */
#include "people/PersonFace.h"

#include "kit/EnumRaw.h"
#include "kit/Text.h"
#include "model/Person.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>

namespace vorstel::PersonFace {

namespace {

// Judges the kind by the leading bytes, never by a file name. A null result makes pictureSource
// return an empty string.
const char* pictureKind(const std::vector<std::uint8_t>& bytes) {
    const auto starts = [&bytes](std::initializer_list<std::uint8_t> prefix) {
        // The length is checked first, so a picture of two bytes is not read past its end.
        if (bytes.size() < prefix.size()) return false;
        std::size_t i = 0;
        for (std::uint8_t b : prefix)
            if (bytes[i++] != b) return false;
        return true;
    };
    if (starts({0xFF, 0xD8, 0xFF})) return "image/jpeg";
    if (starts({0x89, 'P', 'N', 'G'})) return "image/png";
    if (starts({'G', 'I', 'F', '8'})) return "image/gif";
    if (starts({'B', 'M'})) return "image/bmp";
    // RIFF is a container that other formats share, so bytes 8 to 11 must also spell WEBP; the
    // size check covers those indexes.
    if (bytes.size() >= 12 && starts({'R', 'I', 'F', 'F'}) && bytes[8] == 'W' && bytes[9] == 'E' && bytes[10] == 'B' &&
        bytes[11] == 'P')
        return "image/webp";
    return nullptr;
}

}  // namespace

QStringList roleTitles() {
    QStringList titles;
    for (const auto& c : allCases<PersonRole>())
        titles << QString::fromUtf8(c.raw.data(), static_cast<qsizetype>(c.raw.size()));
    return titles;
}

QString pictureSource(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes || bytes->empty()) return {};
    const char* kind = pictureKind(*bytes);
    if (!kind) return {};
    const QByteArray raw(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    return QStringLiteral("data:%1;base64,%2").arg(QLatin1String(kind), QString::fromLatin1(raw.toBase64()));
}

QString initialOf(const QString& text) {
    if (text.isEmpty()) return {};
    // A character such as an emoji takes two UTF-16 units; keeping only the first would leave half
    // a character.
    const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper();
}

QString wholeAmount(const QString& sign, double amount) {
    char digits[64];
    // NaN and infinity print as 0. An amount of -12.4 with the sign "$" gives "$-12".
    std::snprintf(digits, sizeof digits, "%.0f", std::isfinite(amount) ? amount : 0.0);
    return sign + QString::fromLatin1(digits);
}

std::optional<std::string> presentText(const QString& text) {
    std::string trimmed = text::trimmed(text.toStdString());
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace vorstel::PersonFace
