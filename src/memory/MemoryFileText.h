#pragma once
// Text rules shared by the readers and writers of the assistant's memory files.
//
// Thread-safety: plain functions.

#include "kit/JsonCoding.h"

#include <string>
#include <string_view>

namespace vorstel {

// A decoding problem cut to a length fit for one log line (a bad value of megabytes is quoted in
// the coding error), never splitting a character.
std::string shortenedProblem(std::string_view problem);

// Compact JSON text. Bytes that are not UTF-8 (which no reader gives, but a caller might) are
// written as U+FFFD instead of failing the whole file.
std::string compactText(const json::Json& value);

}  // namespace vorstel
