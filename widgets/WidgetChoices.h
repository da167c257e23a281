#pragma once
// WidgetChoices: which tiles the window shows, whether it stays on top, and whether the program
// starts at login. The first two live in the program's own settings; the third is the autostart
// entry itself (the file in ~/.config/autostart), so that removing it by hand is seen.

#include "platform/Settings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace vorstel {

// The program's entry in the autostart folder.
class AutostartEntry {
public:
    AutostartEntry(std::filesystem::path file, std::string executable);
    // "vorstel-widgets.desktop" in `$XDG_CONFIG_HOME/autostart`.
    static std::filesystem::path fileIn(const std::filesystem::path& configHome);

    bool isEnabled() const;
    // Writes or removes the file; false when that failed.
    bool setEnabled(bool enabled) const;
    std::string content() const;

private:
    std::filesystem::path file_;
    std::string executable_;
};

class WidgetChoices : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList shownKinds READ shownKinds NOTIFY changed)
    Q_PROPERTY(bool keepOnTop READ keepOnTop WRITE setKeepOnTop NOTIFY changed)
    Q_PROPERTY(bool keepOnTopAvailable READ keepOnTopAvailable CONSTANT)
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY changed)

public:
    static constexpr std::string_view kHiddenKindsKey = "widgets_hidden_kinds";
    static constexpr std::string_view kKeepOnTopKey = "widgets_keep_on_top";

    // `keepOnTopAvailable` is false where the window system decides stacking itself (Wayland).
    WidgetChoices(Settings& settings, const AutostartEntry& autostart, bool keepOnTopAvailable,
                  QObject* parent = nullptr);

    // The kinds to show, in the tiles' order.
    QStringList shownKinds() const;
    Q_INVOKABLE bool isShown(const QString& kind) const;
    Q_INVOKABLE void setShown(const QString& kind, bool shown);

    bool keepOnTop() const;
    bool keepOnTopAvailable() const { return keepOnTopAvailable_; }
    void setKeepOnTop(bool keepOnTop);

    bool startAtLogin() const;
    void setStartAtLogin(bool start);

signals:
    void changed();

private:
    QStringList hiddenKinds() const;

    Settings& settings_;
    const AutostartEntry& autostart_;
    bool keepOnTopAvailable_;
};

}  // namespace vorstel
