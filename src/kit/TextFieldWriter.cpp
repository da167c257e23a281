#include "kit/TextFieldWriter.h"

namespace vorstel::json {

void TextFieldWriter::beginMember(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    append(Json(key));
    out_ += ':';
}

void TextFieldWriter::append(const Json& value) { out_ += value.dump(); }

Result<std::string, CodingError> writeObject(std::string_view rootName,
                                             const std::function<void(TextFieldWriter&)>& fields,
                                             const CodingOptions& options, std::size_t reserve) {
    std::string text;
    text.reserve(reserve);
    CodingPath root(nullptr, rootName);
    try {
        text += '{';
        TextFieldWriter writer(text, options, root);
        fields(writer);
        text += '}';
    } catch (const CodingFailure& failure) {
        std::string what = failure.what();
        auto split = what.find('\n');
        return makeFailure(
            CodingError{what.substr(0, split), split == std::string::npos ? "" : what.substr(split + 1)});
    } catch (const nlohmann::json::exception& failure) {
        return makeFailure(CodingError{std::string(rootName), failure.what()});
    }
    return text;
}

}  // namespace vorstel::json
