#pragma once
// The one table from the symbol names the screens and controls use ("chevron.down", "bag.fill",
// the names SmartIconResolver returns, …) to the bundled icon files under app/assets/icons.
//
// Icons are never tinted at draw time: every icon exists once per tint, pre-coloured, at
// qrc:/vorstel/assets/icons/<tint>/<file>.svg (made from icons/source by icons/make-tints.sh).
// The tints carry the names and colours of the theme tokens they match.

#include <optional>
#include <string_view>
#include <vector>

#include <QUrl>

namespace vorstel {

struct IconNames {
    struct Entry {
        std::string_view symbol;
        // File name, without ".svg", in each tint folder.
        std::string_view file;
    };
    struct Tint {
        std::string_view name;
        // "#RRGGBB", the token's colour.
        std::string_view hex;
    };

    // Shown for a name the table does not know, so a missing mapping is visible but harmless.
    static constexpr std::string_view kFallbackSymbol = "questionmark.circle";
    static constexpr std::string_view kDefaultTint = "textPrimary";

    static const std::vector<Entry>& table();
    static const std::vector<Tint>& tints();
    static std::optional<std::string_view> fileFor(std::string_view symbol);
    // "qrc:/vorstel/assets/icons/<tint>/<file>.svg"; an unknown symbol gives the fallback's file and
    // an unknown tint the default tint.
    static QUrl source(std::string_view symbol, std::string_view tint);
};

}  // namespace vorstel
