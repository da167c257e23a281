#pragma once
// SettingsPanelModel: what the settings panels share: the services they are shown over, and the
// settings they edit, read and written by key with the default each key shows while it was never
// written. `changed` follows any write to one of the panel's keys (by this panel or anywhere
// else), so a panel shows a change made elsewhere at once. Setting the services shows the panel.
//
// Thread-safety: GUI thread only; in the window the settings are written on the GUI thread.

#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <set>
#include <string>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class SettingsPanelModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
public:
    ~SettingsPanelModel() override;

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

signals:
    void servicesChanged();
    void changed();

protected:
    SettingsPanelModel(std::set<std::string, std::less<>> keys, QObject* parent);

    // The stored text, or `fallback` while the key holds no text (and without services).
    QString text(std::string_view key, std::string_view fallback = {}) const;
    bool flag(std::string_view key, bool fallback) const;
    // Write only a different value, so an unchanged control writes nothing.
    void setText(std::string_view key, const QString& value);
    void setFlag(std::string_view key, bool value);
    // The session the services were made over (its account service, backup archive and on-device
    // model); none for services made without one.
    DesktopSession* session() const;
    // The panel is shown over new services.
    virtual void servicesSet() {}

private:
    void unsubscribe();

    std::set<std::string, std::less<>> keys_;
    QPointer<ScreenServices> services_;
    Settings* settings_ = nullptr;
    Settings::SubscriptionToken token_ = 0;
};

}  // namespace vorstel
