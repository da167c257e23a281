#include "capture/StatementTextDecoder.h"

#include "kit/Log.h"
#include "kit/Text.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace vorstel {
namespace {

constexpr std::string_view kStatementTextDecoderArea = "[StatementTextDecoder]";

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Files that are surely not text, by their first bytes.
constexpr std::array<std::string_view, 4> kBinarySignatures = {
    std::string_view("PK\x03\x04", 4),                        // zip archive (.xlsx, .numbers)
    std::string_view("PK\x05\x06", 4),                        // empty zip archive
    std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),  // OLE compound file (.xls)
    std::string_view("%PDF-", 5),
};

// How much of a file the mark-less UTF-16 test looks at.
constexpr std::size_t kSniffBytes = 4096;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, UChar32 c) {
    std::array<std::uint8_t, U8_MAX_LENGTH> bytes{};
    std::int32_t length = 0;
    UBool failed = false;
    U8_APPEND(bytes.data(), length, U8_MAX_LENGTH, c, failed);
    if (!failed) out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length));
}

// The bytes decoded with the named ICU converter, stopping at the first byte sequence it cannot
// map; nothing then. Works in pieces, so inputs beyond ICU's 32-bit lengths are fine.
std::optional<std::string> convert(std::string_view bytes, const char* converterName) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(converterName, &status));
    if (U_FAILURE(status)) {
        log::error(kStatementTextDecoderArea, "no converter for {}: {}", converterName, u_errorName(status));
        return std::nullopt;
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

    std::string out;
    out.reserve(bytes.size());
    std::array<UChar, 8192> units{};
    const char* source = bytes.data();
    const char* const sourceEnd = bytes.data() + bytes.size();
    // A high surrogate at the end of one piece waits for its partner in the next.
    std::optional<UChar> pendingHigh;
    for (;;) {
        UChar* target = units.data();
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, sourceEnd, nullptr,
                       /*flush=*/true, &status);
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) return std::nullopt;
        for (UChar* unit = units.data(); unit < target; ++unit) {
            const UChar u = *unit;
            if (pendingHigh) {
                if (!U16_IS_TRAIL(u)) return std::nullopt;
                appendUtf8(out, U16_GET_SUPPLEMENTARY(*pendingHigh, u));
                pendingHigh.reset();
            } else if (U16_IS_LEAD(u)) {
                pendingHigh = u;
            } else if (U16_IS_TRAIL(u)) {
                return std::nullopt;
            } else {
                appendUtf8(out, u);
            }
        }
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
    }
    if (pendingHigh) return std::nullopt;
    return out;
}

bool hasBinarySignature(std::string_view bytes) {
    for (const auto signature : kBinarySignatures)
        if (bytes.starts_with(signature)) return true;
    return false;
}

// "UTF-16LE" or "UTF-16BE" when the first bytes look like UTF-16 of mostly Latin text: every
// character of the Latin-1 range has a zero high byte, so zeros fill one column of the byte pairs
// and (almost) never the other.
const char* markLessUtf16(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return nullptr;
    const std::size_t pairs = std::min(bytes.size(), kSniffBytes) / 2;
    std::size_t zerosFirst = 0;
    std::size_t zerosSecond = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        if (bytes[2 * i] == '\0') ++zerosFirst;
        if (bytes[2 * i + 1] == '\0') ++zerosSecond;
    }
    // Most characters in the zero column, and at most one pair in a hundred the other way round.
    const auto looksLike = [pairs](std::size_t zeros, std::size_t strays) {
        return zeros * 10 >= pairs * 6 && strays * 100 <= pairs;
    };
    if (looksLike(zerosSecond, zerosFirst)) return "UTF-16LE";
    if (looksLike(zerosFirst, zerosSecond)) return "UTF-16BE";
    return nullptr;
}

// Text decoded from mark-less UTF-16 must not hold NUL or other control characters that text
// files do not carry.
bool readsAsText(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
    }
    return true;
}

// U+FEFF at the start is a byte-order mark that came through the decoding (some exports write it
// twice), never content.
std::string dropLeadingFeff(std::string text) {
    std::size_t marks = 0;
    while (text.compare(marks, kUtf8Mark.size(), kUtf8Mark) == 0) marks += kUtf8Mark.size();
    text.erase(0, marks);
    return text;
}

}  // namespace

std::string description(StatementFileError error) {
    switch (error) {
        case StatementFileError::unreadable: return std::string(StatementTextDecoder::kUnreadableMessage);
        case StatementFileError::notText: return std::string(StatementTextDecoder::kNotTextMessage);
    }
    return {};
}

Result<std::string, StatementFileError> StatementTextDecoder::decode(std::string_view bytes) {
    if (bytes.empty()) return std::string();

    // 1. Byte-order marks.
    // A UTF-8 mark before bytes that are not UTF-8 is judged by the rules below, without the mark.
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    const bool littleEndian = bytes.starts_with(kUtf16LeMark);
    if (littleEndian || bytes.starts_with(kUtf16BeMark)) {
        auto decoded = convert(bytes.substr(2), littleEndian ? "UTF-16LE" : "UTF-16BE");
        if (decoded && decoded->find('\0') == std::string::npos) return dropLeadingFeff(std::move(*decoded));
        return makeFailure(StatementFileError::notText);
    }

    if (hasBinarySignature(bytes)) return makeFailure(StatementFileError::notText);

    // 2. Strict UTF-8. A zero byte is valid UTF-8 but never in a text export.
    const bool hasZero = bytes.find('\0') != std::string_view::npos;
    if (!hasZero && text::isValidUtf8(bytes)) return dropLeadingFeff(std::string(bytes));

    // 3. UTF-16 without a mark.
    if (const char* name = markLessUtf16(bytes)) {
        auto decoded = convert(bytes, name);
        if (decoded && readsAsText(*decoded)) return dropLeadingFeff(std::move(*decoded));
        return makeFailure(StatementFileError::notText);
    }
    if (hasZero) return makeFailure(StatementFileError::notText);

    // 4. Windows-1252 (a superset of Latin-1's printable characters) takes every other byte.
    auto decoded = convert(bytes, "windows-1252");
    if (!decoded) return makeFailure(StatementFileError::notText);
    return dropLeadingFeff(std::move(*decoded));
}

Result<std::string, StatementFileError> StatementTextDecoder::readFile(const std::filesystem::path& path) {
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    if (!file || std::filesystem::is_directory(path, ignored)) {
        log::warning(kStatementTextDecoderArea, "cannot open the chosen file");
        return makeFailure(StatementFileError::unreadable);
    }
    // Read in one piece into its final size: a large statement is held once, not grown by doubling.
    std::string bytes;
    const std::uintmax_t size = std::filesystem::file_size(path, ignored);
    if (!ignored) {
        bytes.resize(static_cast<std::size_t>(size));
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(file.gcount()));
    }
    if (ignored || file.bad()) {
        log::warning(kStatementTextDecoderArea, "reading the chosen file failed");
        return makeFailure(StatementFileError::unreadable);
    }
    // UTF-8 text, by far the usual case, becomes the text without a copy.
    std::string_view body(bytes);
    if (body.starts_with(kUtf8Mark)) body.remove_prefix(kUtf8Mark.size());
    if (!body.starts_with(kUtf16LeMark) && !body.starts_with(kUtf16BeMark) && !hasBinarySignature(body) &&
        body.find('\0') == std::string_view::npos && text::isValidUtf8(body))
        return dropLeadingFeff(std::move(bytes));
    return decode(bytes);
}

}  // namespace vorstel
