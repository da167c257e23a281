#pragma once
// LinkAddress: the parts of a link ("vorstel://money-in?x=1") that the application reads, split the
// generic way (scheme ":" ["//" authority] path ["?" query] ["#" fragment]). The host drops any user
// information and port; host and path come with percent escapes decoded. Nothing is validated
// beyond the scheme's characters: links arrive from outside and are only compared, never fetched.
//
// Thread-safe: plain functions over values.

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

struct LinkAddress {
    std::string scheme;               // as written
    std::optional<std::string> host;  // absent without "//"; may be empty ("vorstel:///scan")
    std::string path;

    // Nothing when the text has no scheme.
    static std::optional<LinkAddress> parse(std::string_view text);
};

}  // namespace vorstel
