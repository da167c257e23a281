#include "shell/ScreenServices.h"

#include "shell/DesktopSession.h"

namespace vorstel {

ScreenServices::ScreenServices(StoreBridge& bridge, DesktopSession& session, QObject* parent)
    : ScreenServices(bridge, session.clock(), session.calendar(), session.localeId(), session.settings(),
                     session.learningMemory(), session.receiptStorage(), &session.language(), parent) {
    setAssistant(&session.chatAssistant());
    setAuth(&session.auth());
    // The settings page reads the account service, the backup archive and the on-device model of
    // the session these services were made over (SettingsPanelModel::session).
    setProperty("desktopSession", QVariant::fromValue(static_cast<void*>(&session)));
}

}  // namespace vorstel
