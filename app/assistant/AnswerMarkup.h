#pragma once
// AnswerMarkup: an answer's inline Markdown as the restricted rich text the chat shows: bold
// (**…** or __…__), italic (*…* or _…_), inline code (`…`) and links ([text](address)); every
// other character is HTML-escaped, line breaks become <br>, and a picture (![…](…)) shows its
// words only. Only links to "https:" and "vorstel:" addresses stay links; any other link shows its
// text alone, so nothing in an answer can open something unseen.
//
// Thread-safety: plain functions.

#include <string>
#include <string_view>

namespace vorstel {

class AnswerMarkup {
public:
    static std::string html(std::string_view markdown);
    // Whether a link to this address may be offered: an "https:" or "vorstel:" address (any case).
    static bool isLinkable(std::string_view address);
    static std::string escaped(std::string_view text);
};

}  // namespace vorstel
