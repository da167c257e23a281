/*
 * Resolves a symbol name and a tint name to the resource URL of one pre-coloured SVG. Two fixed
 * tables drive it: one maps symbols to file names, the other lists the tints that may serve as
 * folder names. A lookup alone reports an unknown symbol as nothing, while building a URL replaces
 * unknown names with defaults, so a caller that must tell the two apart asks the lookup first, as
 * IconSource::has does. Nothing here checks that the resource exists, so a new row or tint needs
 * its drawings bundled as well.
 */
#include "controls/IconNames.h"

#include <algorithm>
#include <string>

#include "kit/Log.h"

namespace vorstel {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The views point at string literals, which live as long; text built at run time would leave them
// dangling. Each spelling needs its own row, because no suffix is stripped: "bag" and "bag.fill"
// both name "shopping-bag", and without the second row "bag.fill" would show the fallback icon.
const std::vector<IconNames::Entry>& IconNames::table() {
    // Files come from the bundled outline set; "filled-" files from its filled set. A ".fill"
    // symbol without a filled drawing uses the outline one.
    static const std::vector<Entry> entries = {
        // Controls.
        {"chevron.down", "chevron-down"},
        {"chevron.up", "chevron-up"},
        {"chevron.left", "chevron-left"},
        {"chevron.right", "chevron-right"},
        {"checkmark", "check"},
        {"calendar", "calendar"},
        {"magnifyingglass", "search"},
        {"xmark.circle", "circle-x"},
        {"xmark", "x"},
        {"plus", "plus"},
        {"questionmark.circle", "help-circle"},
        {"ellipsis", "dots"},
        {"exclamationmark.circle", "alert-circle"},
        {"square.and.arrow.down", "download"},
        {"trash", "trash"},
        // The assistant chat.
        {"paperclip", "paperclip"},
        {"arrow.right", "arrow-right"},
        {"arrow.up", "arrow-up"},
        {"photo", "photo"},
        {"checkmark.circle.fill", "circle-check"},
        {"xmark.circle.fill", "circle-x"},
        {"doc.text.magnifyingglass", "file-search"},
        // Row icons (SmartIconResolver).
        {"app.badge.fill", "filled-app-window"},
        {"bag.fill", "shopping-bag"},
        {"bag", "shopping-bag"},
        {"cup.and.saucer.fill", "coffee"},
        {"briefcase.fill", "filled-briefcase"},
        {"house.fill", "filled-home"},
        {"creditcard.fill", "filled-credit-card"},
        {"macwindow", "app-window"},
        {"fuelpump.fill", "filled-gas-station"},
        {"airplane", "plane"},
        {"shippingbox.fill", "package"},
        {"doc.plaintext.fill", "filled-file-text"},
        {"megaphone.fill", "speakerphone"},
        {"arrow.down.left", "arrow-down-left"},
        // Window, sidebar and pages.
        {"house", "home"},
        {"arrow.left.arrow.right", "arrows-left-right"},
        {"building.columns", "building-bank"},
        {"building.2", "building"},
        {"doc.text", "file-text"},
        {"doc.badge.plus", "file-plus"},
        {"arrow.triangle.2.circlepath", "repeat"},
        {"person.2", "users"},
        {"person.2.fill", "users"},
        {"line.3.horizontal", "menu-2"},
        {"line.3.horizontal.decrease.circle.fill", "filter-lines"},
        {"mic", "microphone"},
        {"clock.arrow.circlepath", "history"},
        {"percent", "percentage"},
        {"chart.bar", "chart-bar"},
        {"archivebox", "archive"},
        {"gearshape", "settings"},
        {"bubble.left", "message"},
        {"sidebar.left", "layout-sidebar"},
        {"arrow.up.right", "arrow-up-right"},
        {"arrow.down.right", "arrow-down-right"},
        {"arrow.down.doc", "file-download"},
        {"arrow.down.circle.fill", "filled-circle-arrow-down"},
        {"exclamationmark.triangle.fill", "filled-alert-triangle"},
        {"exclamationmark.shield.fill", "shield-exclamation"},
        {"icloud.and.arrow.down.fill", "cloud-download"},
        {"questionmark.circle.fill", "filled-help-circle"},
        {"person.crop.circle", "user-circle"},
        {"person.crop.circle.fill", "user-circle"},
        {"lock.fill", "filled-lock"},
        {"clock.fill", "filled-clock"},
        {"clock", "clock"},
        {"square.grid.2x2", "grid-four"},
        {"square.grid.2x2.fill", "filled-grid-four"},
        {"keyboard", "keyboard"},
        {"doc", "file-text"},
        {"tray", "inbox"},
        {"tray.and.arrow.down", "inbox"},
        {"sparkles", "sparkles"},
        {"banknote", "cash-banknote"},
        // Statement import.
        {"doc.text.viewfinder", "file-search"},
        {"camera.viewfinder", "camera"},
        {"doc.on.clipboard", "clipboard"},
        {"arrow.uturn.backward", "arrow-back-up"},
        {"link", "link"},
        {"checkmark.seal.fill", "filled-rosette-discount-check"},
        {"calendar.badge.clock", "calendar-time"},
        {"tablecells", "table"},
        {"eye.slash", "eye-off"},
        // The window's own file dialog.
        {"folder", "folder"},
        // The account types' row icons.
        {"creditcard", "filled-credit-card"},
        {"wallet.pass", "cash-banknote"},
        // The business hub and the profile screens.
        {"chart.pie.fill", "table"},
        {"chart.bar.fill", "chart-bar"},
        {"doc.text.fill", "filled-file-text"},
        {"storefront.fill", "building"},
        {"tag.fill", "folder"},
        {"globe", "percentage"},
        {"gearshape.fill", "settings"},
        {"cloud.fill", "cloud-download"},
        {"desktopcomputer", "app-window"},
        {"exclamationmark.circle.fill", "alert-circle"},
        {"person.fill", "user-circle"},
        {"camera.fill", "camera"},
        {"square.and.arrow.up", "arrow-up"},
    };
    return entries;
}

// The names double as folder names in the icon URLs, so renaming one here without renaming its
// folder breaks every icon in that tint. The URL uses the name alone; changing a hex value here
// does not recolour any drawing.
const std::vector<IconNames::Tint>& IconNames::tints() {
    // Keep in step with icons/make-tints.sh; the first six are the theme tokens of the same names.
    static const std::vector<Tint> values = {
        {"textPrimary", "#000000"},
        {"textSecondary", "#8E8E93"},
        {"textTertiary", "#AEAEB2"},
        {"textInverted", "#FFFFFF"},
        {"destructive", "#FF3B30"},
        {"warning", "#FF9500"},
        // The statement import's role colours: money in and links, problems, the assistant at work.
        {"success", "#2E7D32"},
        {"error", "#C62828"},
        {"assistant", "#5856D6"},
    };
    return values;
}

std::optional<std::string_view> IconNames::fileFor(std::string_view symbol) {
    const auto& entries = table();
    // A linear search on the exact, case-sensitive symbol. If a symbol were listed twice, the
    // earlier row would win. The returned view refers to the static table's text, so it outlives
    // the call and does not depend on the caller's `symbol`.
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.symbol == symbol; });
    if (it == entries.end()) return std::nullopt;
    return it->file;
}

QUrl IconNames::source(std::string_view symbol, std::string_view tint) {
    std::optional<std::string_view> file = fileFor(symbol);
    if (!file) {
        // Logged on each request for an unknown symbol, not once per name. An unknown tint is
        // replaced without a message.
        log::warning("[IconNames]", "no icon for the symbol \"{}\"", symbol);
        // The fallback symbol must keep its row in the table: the result is dereferenced below
        // without another check. Today it resolves to "help-circle".
        file = fileFor(kFallbackSymbol);
    }
    const auto& known = tints();
    // Only listed tints reach the path, so a misspelt or empty tint gives the default folder
    // instead of a URL to a folder that is not there.
    const bool knownTint = std::any_of(known.begin(), known.end(), [&](const Tint& t) { return t.name == tint; });
    const std::string_view folder = knownTint ? tint : kDefaultTint;
    // "chevron.down" in "textSecondary" ends in "textSecondary/chevron-down.svg"; an unknown
    // symbol in an unknown tint ends in "textPrimary/help-circle.svg". The views are copied into
    // strings because std::string's + does not take a string_view before C++26.
    return QUrl(
        QString::fromStdString("qrc:/vorstel/assets/icons/" + std::string(folder) + "/" + std::string(*file) + ".svg"));
}

}  // namespace vorstel
