/*
 * Writes a record as JSON text straight into one string. writeObject runs the caller's field list
 * against a TextFieldWriter, which puts separators, keys and values through a ValueText sharing
 * that same string. A coding failure arrives as an exception, a text failure is kept in the
 * ValueText, and writeObject turns either into an error result.
 */
#include "kit/TextFieldWriter.h"

namespace vorstel::json {

ValueText::ValueText(std::string& out, int indent)
    : out_(out), indent_(indent), serializer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ') {}

void ValueText::separate(bool first, unsigned depth) {
    if (!first) out_ += ',';
    if (laidOut()) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent_) * depth, ' ');
    }
}

void ValueText::close(unsigned depth) {
    if (!laidOut()) return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(indent_) * depth, ' ');
}

void ValueText::write(const Json& value, unsigned depth) {
    // After a failure the output may end mid-value, so nothing more is dumped; callers have
    // already encoded `value`, so coding errors still surface.
    if (failure_) return;
    try {
        // The library's own writer, started at the indentation the value has in the document.
        const auto step = static_cast<unsigned>(std::max(indent_, 0));
        serializer_.dump(value, laidOut(), false, step, step * depth);
    } catch (const nlohmann::json::exception& failure) {
        failure_ = failure.what();  // text that is not UTF-8
    }
}

void ValueText::writeKey(std::string_view key) {
    // Dumping the key as a Json string gives it quotes and escapes.
    write(Json(key), 0);
    out_ += laidOut() ? ": " : ":";
}

TextFieldWriter::TextFieldWriter(std::string& out, const CodingOptions& options, const CodingPath& path,
                                 const TextWriting& writing)
    : EncodingFields(options, path), out_(out), writing_(writing), text_(out, writing.indent) {
    out_ += '{';
}

void TextFieldWriter::close() {
    // With no member written, even laid-out text stays "{}".
    if (!first_) text_.close(0);
    out_ += '}';
}

void TextFieldWriter::reserveFor(std::size_t elements, std::size_t bytesEach) {
    // An eighth is spare: 1000 elements of 80 bytes reserve 90000 beyond the current size.
    const std::size_t wanted = out_.size() + elements * bytesEach + elements * bytesEach / 8;
    if (out_.capacity() < wanted) out_.reserve(wanted);
}

Result<std::string, CodingError> writeObject(std::string_view rootName,
                                             const std::function<void(TextFieldWriter&)>& fields,
                                             const CodingOptions& options, const TextWriting& writing) {
    std::string text;
    text.reserve(writing.reserve);
    CodingPath root(nullptr, rootName);
    try {
        TextFieldWriter writer(text, options, root, writing);
        fields(writer);
        writer.close();
        // Checked only after every field has run, so a CodingFailure takes precedence.
        if (const auto& failure = writer.textFailure())
            return makeFailure(CodingError{std::string(rootName), *failure});
    } catch (const CodingFailure& failure) {
        return makeFailure(codingError(failure));
    }
    return text;
}

}  // namespace vorstel::json
