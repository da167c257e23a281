/*
 * Turns inline Markdown into HTML in one pass from left to right. At each position the reader
 * tries the marks in a fixed order: one that matches appends its markup and moves past its closing
 * mark, one that fails changes nothing, and then the character is escaped and copied. The text
 * inside bold, italic and links goes through a new reader, so marks nest, while code is escaped as
 * it stands.
 */
#include "assistant/AnswerMarkup.h"

#include "kit/Text.h"

#include <cctype>

namespace vorstel {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::string run() {
        std::string out;
        while (at_ < text_.size()) {
            // The double marks come before the single ones, so "**a**" is read as bold before "*"
            // is tried on its stars.
            if (span(out, "**", "b") || span(out, "__", "b") || code(out) || link(out) || span(out, "*", "i") ||
                span(out, "_", "i"))
                continue;
            const char c = text_[at_++];
            if (c == '\n') out += "<br>";
            else out += AnswerMarkup::escaped(std::string_view(&c, 1));
        }
        return out;
    }

private:
    // A run between two marks, when the closing mark follows on the same text.
    bool span(std::string& out, std::string_view mark, std::string_view tag) {
        if (text_.substr(at_, mark.size()) != mark) return false;
        const std::size_t start = at_ + mark.size();
        const std::size_t close = text_.find(mark, start);
        // An empty run is refused, so "****" stays four stars instead of becoming an empty bold.
        if (close == std::string_view::npos || close == start) return false;
        // "_" inside a word ("unpaid_bills") is not emphasis.
        if (mark[0] == '_' && at_ > 0 && std::isalnum(static_cast<unsigned char>(text_[at_ - 1]))) return false;
        Reader inner(text_.substr(start, close - start));
        out += "<" + std::string(tag) + ">" + inner.run() + "</" + std::string(tag) + ">";
        at_ = close + mark.size();
        return true;
    }
    bool code(std::string& out) {
        if (text_[at_] != '`') return false;
        const std::size_t close = text_.find('`', at_ + 1);
        if (close == std::string_view::npos) return false;
        out += "<code>" + AnswerMarkup::escaped(text_.substr(at_ + 1, close - at_ - 1)) + "</code>";
        at_ = close + 1;
        return true;
    }
    bool link(std::string& out) {
        const bool picture = text_.substr(at_, 2) == "![";
        const std::size_t open = picture ? at_ + 1 : at_;
        if (text_[open] != '[') return false;
        const std::size_t closeText = text_.find("](", open);
        if (closeText == std::string_view::npos) return false;
        // The address runs to the parenthesis that closes it; parentheses inside it pair up.
        std::size_t closeAddress = std::string_view::npos;
        int depth = 0;
        // In "[x](a(b)c)" the inner "(" raises depth to 1, the first ")" brings it back to 0, and
        // the second, met at 0, closes the address "a(b)c". Without such a parenthesis the "[" is
        // copied as text.
        for (std::size_t i = closeText + 2; i < text_.size() && closeAddress == std::string_view::npos; ++i) {
            if (text_[i] == '(') ++depth;
            else if (text_[i] == ')' && depth-- == 0) closeAddress = i;
        }
        if (closeAddress == std::string_view::npos) return false;
        const std::string_view words = text_.substr(open + 1, closeText - open - 1);
        const std::string address = text::trimmed(text_.substr(closeText + 2, closeAddress - closeText - 2));
        const std::string shown = Reader(words).run();
        if (!picture && AnswerMarkup::isLinkable(address))
            out += "<a href=\"" + AnswerMarkup::escaped(address) + "\">" + shown + "</a>";
        else out += shown;
        at_ = closeAddress + 1;
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Quotes are escaped too, because link() puts the address inside a double-quoted href.
std::string AnswerMarkup::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

bool AnswerMarkup::isLinkable(std::string_view address) {
    return text::hasPrefixIgnoringCase(address, "https:") || text::hasPrefixIgnoringCase(address, "vorstel:");
}

std::string AnswerMarkup::html(std::string_view markdown) { return Reader(markdown).run(); }

}  // namespace vorstel
