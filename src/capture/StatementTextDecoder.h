#pragma once
// StatementTextDecoder: turns the bytes of a statement file that is neither a PDF nor a workbook
// (a bank's CSV or text export) into UTF-8 text for the statement parser; the customer import reads
// its lists the same way.
//
// Encodings, in the order they are judged:
//   1. a byte-order mark: UTF-8 (EF BB BF), UTF-16 LE (FF FE) or UTF-16 BE (FE FF);
//   2. strict UTF-8 (which takes plain ASCII);
//   3. UTF-16 without a mark, only when the zero bytes fall in one column of the byte pairs the way
//      mostly-Latin UTF-16 text looks, and the text decodes cleanly;
//   4. Windows-1252, which also reads ISO Latin-1 text: every byte has a character (the five bytes
//      Windows-1252 leaves undefined read as their Latin-1 control characters).
// Bytes that cannot be text are refused before any of that: a zero byte outside UTF-16, or the
// signature of a zip archive (an .xlsx under another name), an OLE compound file (an old .xls) or a
// PDF. Leading U+FEFF characters are dropped, so a header cell never starts with an invisible
// character. An empty file is empty text, not an error.
//
// Thread-safe: plain functions; each call opens its own converter.

#include "kit/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorstel {

enum class StatementFileError {
    unreadable,  // the file could not be read
    notText,     // the bytes are not text in any encoding taken
};

// The sentence the import sheet shows for the error.
std::string description(StatementFileError error);

class StatementTextDecoder {
public:
    static constexpr std::string_view kUnreadableMessage = "Couldn't read that file.";
    static constexpr std::string_view kNotTextMessage =
        "That file isn't text. Export a CSV from your bank and try again.";

    // The bytes as UTF-8 text; fails only with notText.
    static Result<std::string, StatementFileError> decode(std::string_view bytes);
    // Reads the whole file and decodes it.
    static Result<std::string, StatementFileError> readFile(const std::filesystem::path& path);
};

}  // namespace vorstel
