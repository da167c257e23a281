// Fuzz target for the decoding of statement files: any bytes a person picks. The text must be
// valid UTF-8 without a leading byte-order mark; valid UTF-8 without a mark or a zero byte must come
// back unchanged; and decoding the text again must give it back unchanged.
#include "DocumentFuzzSupport.h"
#include "FuzzTarget.h"
#include "capture/StatementTextDecoder.h"
#include "kit/Text.h"

#include <cstdint>
#include <string_view>

VORSTEL_FUZZ_TARGET(TextDecodeFuzz) {
    using namespace vorstel;
    if (size > fuzzing::kMaxDocumentInput) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = StatementTextDecoder::decode(bytes);
    if (!decoded) {
        if (decoded.error() != StatementFileError::notText) fuzzing::failDocument("decoding failed for another reason");
        return 0;
    }
    const std::string& text = *decoded;
    if (!text::isValidUtf8(text)) fuzzing::failDocument("the decoded text is not UTF-8");
    if (text.starts_with("\xEF\xBB\xBF")) fuzzing::failDocument("a byte-order mark survived");

    const bool plainUtf8 = text::isValidUtf8(bytes) && bytes.find('\0') == std::string_view::npos &&
                           !bytes.starts_with("\xEF\xBB\xBF") && !bytes.starts_with("\xFF\xFE") &&
                           !bytes.starts_with("\xFE\xFF");
    if (plainUtf8 && text != bytes) fuzzing::failDocument("UTF-8 text was changed");

    // Text decodes to itself, unless it happens to start like a file that is surely not text.
    const bool looksBinary =
        text.starts_with("PK") || text.starts_with("\xD0\xCF\x11\xE0") || text.starts_with("%PDF-");
    const auto again = StatementTextDecoder::decode(text);
    if (!looksBinary && text.find('\0') == std::string::npos && (!again || *again != text))
        fuzzing::failDocument("decoded text does not decode to itself");
    return 0;
}
