/*
 * Cuts a link into scheme, host and path from left to right, each step shortening the text the
 * next one reads. Escapes are decoded only after the cuts, so an escaped separator such as "%2F"
 * cannot move a boundary.
 */
#include "accounts/LinkAddress.h"

#include "kit/HexDigit.h"

#include <cctype>

namespace vorstel {
namespace {

// A "%" not followed by two hex digits stays as it is.
std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes 'A' (4 × 16 + 1 = 65), while "%4" at
        // the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool isSchemeCharacter(char c, bool first) {
    // std::isalpha and std::isdigit are undefined for a negative char, so the byte is made
    // unsigned first.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return true;
    if (first) return false;
    return std::isdigit(u) || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<LinkAddress> LinkAddress::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i)
        if (!isSchemeCharacter(text[i], i == 0)) return std::nullopt;

    LinkAddress link;
    link.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto authorityEnd = rest.find('/');
        std::string_view authority = rest.substr(0, authorityEnd);
        rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
        // The last '@' ends the user information: "a@b@host" gives "host". This comes before the
        // port is cut, since user information may itself hold a colon.
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
        if (authority.starts_with('[')) {
            // A bracketed address keeps its colons; a port may follow the bracket.
            const auto close = authority.find(']');
            if (close != std::string_view::npos) authority = authority.substr(0, close + 1);
        } else if (const auto portColon = authority.rfind(':'); portColon != std::string_view::npos) {
            authority = authority.substr(0, portColon);
        }
        link.host = percentDecoded(authority);
    }
    link.path = percentDecoded(rest);
    return link;
}

}  // namespace vorstel
