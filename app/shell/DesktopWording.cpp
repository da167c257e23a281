/*
 * Swaps a sentence for its desktop wording by comparing the whole text, byte for byte as UTF-8,
 * with a fixed table, and hands back the text itself when no row matches.
 */
#include "shell/DesktopWording.h"

#include "store/AccountingStore.h"

#include <array>
#include <string>

namespace vorstel {

namespace {

// The left side has to equal the incoming text exactly, down to the two spaces before a shortcut;
// the save-failure row uses the store's own constant, so a rewording there still matches.
constexpr std::array<DesktopWording::Entry, 6> kTable{{
    {"Existing books found on this Mac", "Existing books found on this computer"},
    {"This Mac already holds a ledger", "This computer already holds a ledger"},
    {"Start locally keeps your books on this Mac only. Protect with Apple adds encrypted backup, restore and sync. "
     "You can add it later.",
     "Start locally keeps your books on this computer only. Encrypted backup, restore and sync can be added later."},
    {"Open sidebar  \u21E7\u2318S", "Open sidebar  Ctrl+Shift+S"},
    {"Close sidebar  \u21E7\u2318S", "Close sidebar  Ctrl+Shift+S"},
    {AccountingStore::kSaveFailureMessage,
     "Your latest changes could not be saved. Check that this computer has free disk space, then make any change to "
     "try again. Do not quit until this message goes away."},
}};

}  // namespace

const DesktopWording::Entry* DesktopWording::begin() { return kTable.data(); }
const DesktopWording::Entry* DesktopWording::end() { return kTable.data() + kTable.size(); }

QString DesktopWording::shown(std::string_view original) {
    for (const auto& entry : kTable)
        if (entry.original == original) return QString::fromUtf8(entry.desktop.data(), qsizetype(entry.desktop.size()));
    return QString::fromUtf8(original.data(), qsizetype(original.size()));
}

QString DesktopWording::shown(const QString& original) {
    // Kept in a local so the bytes outlive the view passed on, which doesn't own them.
    const QByteArray bytes = original.toUtf8();
    return shown(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace vorstel
