/*
 * Assembles JSON text from pieces that are already serialized, so elements can be dumped
 * separately and joined afterwards. The joiners insert values verbatim, without checking them; a
 * nested piece must already carry its deeper indentation, which indented can add.
 */
#include "kit/ParallelJsonCoding.h"

namespace vorstel::json::parallel {

// The first line gets no spaces, so it can continue the line it is placed on. JSON escapes line
// breaks inside strings, so in dumped text only layout shifts.
std::string indented(std::string_view text, std::size_t spaces) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', from)) {
        out.append(text, from, at + 1 - from);
        out.append(spaces, ' ');
        from = at + 1;
    }
    out.append(text, from);
    return out;
}

// Indent 0 still breaks lines here, whereas listText and objectText write one line for it; a
// negative indent gives compact text.
std::optional<std::string> dumped(const Json& value, int indent) {
    try {
        return value.dump(indent);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // text that is not UTF-8
    }
}

// With indent 2 and depth 1, elements start after four spaces and the closing bracket after two.
std::string listText(std::vector<std::string>&& elements, int indent, int depth) {
    if (elements.empty()) return "[]";
    std::size_t size = 2;
    for (const auto& element : elements) size += element.size() + 2 + static_cast<std::size_t>(indent * (depth + 1));
    std::string out;
    out.reserve(size);
    out += '[';
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) out += ',';
        if (indent > 0) {
            out += '\n';
            out.append(static_cast<std::size_t>(indent * (depth + 1)), ' ');
        }
        out += elements[i];
        std::string().swap(elements[i]);  // free each text once copied: the list may be large
    }
    if (indent > 0) {
        out += '\n';
        out.append(static_cast<std::size_t>(indent * depth), ' ');
    }
    out += ']';
    return out;
}

std::string objectText(const std::vector<std::pair<std::string, std::string>>& members, int indent) {
    if (members.empty()) return "{}";
    std::size_t size = 2;
    for (const auto& [key, value] : members) size += key.size() + value.size() + 8 + static_cast<std::size_t>(indent);
    std::string out;
    out.reserve(size);
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        if (indent > 0) {
            out += '\n';
            out.append(static_cast<std::size_t>(indent), ' ');
        }
        // Dumping the key quotes and escapes it; unlike dumped, this lets the exception for
        // invalid UTF-8 through.
        out += Json(members[i].first).dump();
        out += indent > 0 ? ": " : ":";
        out += members[i].second;
    }
    if (indent > 0) out += '\n';
    out += '}';
    return out;
}

}  // namespace vorstel::json::parallel
