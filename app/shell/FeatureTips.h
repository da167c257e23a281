#pragma once
// FeatureTips: the one-time tips that introduce a feature where it lives: asking the assistant
// ("ask", above the sidebar's entry), dictating ("dictate"), confirming a proposed change
// ("confirm", in the chat's first pending card), importing a statement ("import", on the
// transactions page) and the backups ("backup", on the settings page).
//
// A tip is eligible until it is invalidated, for good: by its card, which shows for about three
// seconds and then closes its tip (also when the card leaves the screen early), or by using the
// feature (opening the assistant drawer closes "ask", pressing "Import" closes "import"). The
// import tip is eligible only once the assistant drawer has been opened ("+chatOpened").
//
// Stored format: one settings value, `kSettingsKey`, a JSON array of texts: the ids of the
// invalidated tips and, once the drawer was opened, "+chatOpened". Unknown texts are kept.
//
// The application switches tips on at launch (`startForProcess`, which does nothing under the
// test harness); services made before or without it show no tip. Tests switch them on with
// `setEnabled`.
//
// Thread-safety: GUI thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class Settings;

class FeatureTips : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen services")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    // The ids of the tips that may show now.
    Q_PROPERTY(QStringList eligible READ eligible NOTIFY changed)
public:
    static constexpr std::string_view kSettingsKey = "vorstel_feature_tips";
    static constexpr std::string_view kChatOpened = "+chatOpened";

    explicit FeatureTips(Settings* settings, QObject* parent = nullptr);

    // Tips show in the services made from now on (not under the test harness).
    static void startForProcess();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    QStringList eligible() const;
    Q_INVOKABLE bool isEligible(const QString& id) const;
    Q_INVOKABLE QString title(const QString& id) const;
    Q_INVOKABLE QString message(const QString& id) const;

    // Closes the tip for good.
    Q_INVOKABLE void invalidate(const QString& id);
    // The assistant drawer opened: closes "ask" and makes "import" eligible.
    Q_INVOKABLE void chatOpened();
    // The microphone was pressed: closes "dictate".
    Q_INVOKABLE void dictated();

signals:
    void changed();

private:
    QStringList stored() const;
    void store(QStringList values);

    Settings* settings_;
    bool enabled_;
};

}  // namespace vorstel
