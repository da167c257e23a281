/*
 * Keeps one subscription to the settings behind the current services and turns writes to the
 * panel's keys into `changed`. Reads and writes go through `services_` each time, so without
 * services a read gives its fallback and a write does nothing.
 */
#include "settings/SettingsPanelModel.h"

namespace vorstel {

SettingsPanelModel::SettingsPanelModel(std::set<std::string, std::less<>> keys, QObject* parent)
    : QObject(parent), keys_(std::move(keys)) {}

SettingsPanelModel::~SettingsPanelModel() { unsubscribe(); }

void SettingsPanelModel::unsubscribe() {
    // `settings_` is a plain pointer, unlike the guarded `services_`, so the settings have to
    // outlive this subscription.
    if (settings_) settings_->unsubscribe(token_);
    settings_ = nullptr;
}

void SettingsPanelModel::setServices(ScreenServices* services) {
    if (services == services_) return;
    unsubscribe();
    services_ = services;
    if (services_) {
        settings_ = &services_->settings();
        // Observers run on the thread that wrote; the window writes on this one.
        token_ = settings_->subscribe([this](const std::string& key) {
            if (keys_.count(key) > 0) emit changed();
        });
    }
    // Runs for null services too, and before the signals, so a subclass has switched over by the
    // time readers ask for values.
    servicesSet();
    emit servicesChanged();
    emit changed();
}

DesktopSession* SettingsPanelModel::session() const { return services_ ? services_->session() : nullptr; }

QString SettingsPanelModel::text(std::string_view key, std::string_view fallback) const {
    std::string value(fallback);
    // A stored empty text counts as held and wins over `fallback`.
    if (services_) value = services_->settings().textValue(key).value_or(value);
    return QString::fromStdString(value);
}

bool SettingsPanelModel::flag(std::string_view key, bool fallback) const {
    return services_ ? services_->settings().boolValue(key).value_or(fallback) : fallback;
}

void SettingsPanelModel::setText(std::string_view key, const QString& value) {
    if (!services_) return;
    const std::string next = value.toStdString();
    // A key that holds no text differs even from "", so the first empty value is written.
    if (services_->settings().textValue(key) == next) return;
    services_->settings().setText(key, next);
}

void SettingsPanelModel::setFlag(std::string_view key, bool value) {
    if (!services_) return;
    if (services_->settings().boolValue(key) == value) return;
    services_->settings().setBool(key, value);
}

}  // namespace vorstel

#include "moc_SettingsPanelModel.cpp"
