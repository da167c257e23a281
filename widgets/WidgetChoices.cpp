/*
 * Keeps the user's choices about the tiles and announces changes through one `changed` signal.
 * Hidden kinds and the stay-on-top flag are read from the settings on each call, and start at
 * login is read from the existence of the autostart file, so no copy of them is held here that
 * could go stale. Each WidgetChoices setter compares with the current state first and returns
 * without writing or signalling when nothing would change.
 */
#include "WidgetChoices.h"

#include "WidgetFace.h"
#include "platform/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace vorstel {

AutostartEntry::AutostartEntry(std::filesystem::path file, std::string executable)
    : file_(std::move(file)), executable_(std::move(executable)) {}

std::filesystem::path AutostartEntry::fileIn(const std::filesystem::path& configHome) {
    return configHome / "autostart" / "vorstel-widgets.desktop";
}

bool AutostartEntry::isEnabled() const {
    std::error_code error;
    return std::filesystem::exists(file_, error);
}

std::string AutostartEntry::content() const {
    // An Exec path with spaces or quoting characters is quoted, its own quotes escaped.
    std::string exec = executable_;
    if (exec.find_first_of(" \t\"'\\$`") != std::string::npos) {
        std::string quoted = "\"";
        for (char c : exec) {
            // Two backslashes go in front because the value is unescaped twice, first as a desktop
            // entry string and then as a quoted argument: /opt/a$b is written as "/opt/a\\$b".
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
            quoted += c;
        }
        exec = quoted + "\"";
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vorstel Widgets\n"
           "Comment=Safe to Spend and quick shortcuts on your desktop\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=vorstel\n"
           "Terminal=false\n"
           "Categories=Office;Finance;\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::setEnabled(bool enabled) const {
    std::error_code error;
    if (!enabled) {
        // Removing a file that is not there sets no error, so disabling twice still returns true.
        std::filesystem::remove(file_, error);
        return !error;
    }
    std::filesystem::create_directories(file_.parent_path(), error);
    return writeFileAtomically(file_, content(), 0644).ok();
}

WidgetChoices::WidgetChoices(Settings& settings, const AutostartEntry& autostart, bool keepOnTopAvailable,
                             QObject* parent)
    : QObject(parent), settings_(settings), autostart_(autostart), keepOnTopAvailable_(keepOnTopAvailable) {}

QStringList WidgetChoices::hiddenKinds() const {
    QStringList hidden;
    const auto stored = settings_.jsonValue(kHiddenKindsKey);
    // A missing value or one that is not an array counts as nothing hidden, so every tile shows.
    if (!stored || !stored->is_array()) return hidden;
    for (const auto& kind : *stored)
        if (kind.is_string()) hidden.append(QString::fromStdString(kind.get<std::string>()));
    return hidden;
}

QStringList WidgetChoices::shownKinds() const {
    const auto hidden = hiddenKinds();
    QStringList shown;
    // Walking the table rather than the setting keeps the tiles' order and passes over stored
    // names that match no tile.
    for (const auto& widget : kWidgetKinds) {
        const auto kind = QString::fromUtf8(widget.kind.data(), static_cast<qsizetype>(widget.kind.size()));
        if (!hidden.contains(kind)) shown.append(kind);
    }
    return shown;
}

bool WidgetChoices::isShown(const QString& kind) const { return !hiddenKinds().contains(kind); }

void WidgetChoices::setShown(const QString& kind, bool shown) {
    auto hidden = hiddenKinds();
    if (shown == !hidden.contains(kind)) return;
    if (shown) {
        // A name stored twice must go entirely, or the tile would stay hidden.
        hidden.removeAll(kind);
    } else {
        hidden.append(kind);
    }
    auto stored = nlohmann::json::array();
    for (const auto& name : hidden) stored.push_back(name.toStdString());
    settings_.setJson(kHiddenKindsKey, std::move(stored));
    emit changed();
}

bool WidgetChoices::keepOnTop() const {
    // Where staying on top is unavailable a stored true reads as false, and setKeepOnTop leaves
    // the stored value alone.
    return keepOnTopAvailable_ && settings_.boolValue(kKeepOnTopKey).value_or(false);
}

void WidgetChoices::setKeepOnTop(bool keepOnTop) {
    if (!keepOnTopAvailable_ || keepOnTop == this->keepOnTop()) return;
    settings_.setBool(kKeepOnTopKey, keepOnTop);
    emit changed();
}

bool WidgetChoices::startAtLogin() const { return autostart_.isEnabled(); }

void WidgetChoices::setStartAtLogin(bool start) {
    if (start == startAtLogin()) return;
    autostart_.setEnabled(start);
    // Sent whether or not the file could be written: startAtLogin looks at the disk again, so
    // listeners see the state that really holds.
    emit changed();
}

}  // namespace vorstel

#include "moc_WidgetChoices.cpp"
