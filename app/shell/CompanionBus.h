#pragma once
// CompanionBus: the window's in-process notification centre. The store posts a cheer when a
// payment settles an invoice, the chat posts thinking on and off, the transfer panel posts a warn
// when a transfer is refused; every companion character on screen hears each as a Qt signal.
//
// Main thread only.

#include "store/StoreServices.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class CompanionBus final : public QObject, public InProcessNotifications {
    Q_OBJECT
public:
    static constexpr std::string_view kCheer = "vorstel.companion.cheer";
    static constexpr std::string_view kWarn = "vorstel.companion.warn";
    static constexpr std::string_view kThinking = "vorstel.companion.thinking";

    using QObject::QObject;

    void post(std::string_view name, const std::map<std::string, std::string>& userInfo) override;

signals:
    // `line` is absent (`hasLine` false) when the notice carried none.
    void cheer(bool hasLine, const QString& line);
    void warn(bool hasLine, const QString& line);
    // "on" read as a flag: anything but "true" is off.
    void thinking(bool on);
};

}  // namespace vorstel
