#pragma once
// DesktopWording: the one table of texts that name the other platform's hardware, keys or services,
// with the wording this desktop shows instead. Screens pass such texts (their own, and sentences
// that come from the core, such as the store's save-failure sentence) through `shown`; any text not
// in the table comes back unchanged.

#include <QString>

#include <string_view>

namespace vorstel {

struct DesktopWording {
    struct Entry {
        std::string_view original;
        std::string_view desktop;
    };
    static const Entry* begin();
    static const Entry* end();

    static QString shown(std::string_view original);
    static QString shown(const QString& original);
};

}  // namespace vorstel
