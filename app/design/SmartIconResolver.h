#pragma once
// Picks the symbol shown beside a money record from its title (usually the merchant or payer) and its
// category, by a fixed chain of keyword tests. Pure: the same inputs always give the same name, and
// any thread may call it.
//
// The result is always one of fourteen symbol names ("bag.fill", "macwindow", …); the desktop
// window maps them onto its bundled icon set.

#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

struct SmartIconResolver {
    // Both texts are lower-cased (full Unicode mapping) and compared under canonical equivalence; a
    // keyword matches anywhere as a substring, not only as a whole word, but never inside one
    // user-perceived character. Title tests (merchant and trade words) all run before category tests
    // (kinds of spending and income), so a title match always wins. With no match: "arrow.down.left"
    // for income, "bag" for an expense.
    static std::string_view resolveIconName(std::string_view title, std::optional<std::string_view> category,
                                            bool isIncome);
};

// Kinds of icon source. Declared for the screens to come; nothing makes or reads one yet.
struct SmartIconType {
    enum class Kind { merchant, category, person, document, custom, recurring, upcoming, invoice, tax };
    Kind kind = Kind::custom;
    // Set for merchant, category, person, document and custom; empty for the others.
    std::string text;

    bool operator==(const SmartIconType&) const = default;
};

}  // namespace vorstel
