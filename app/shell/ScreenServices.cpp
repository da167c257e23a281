#include "shell/ScreenServices.h"

#include "shell/DesktopSession.h"

namespace vorstel {

ScreenServices::ScreenServices(StoreBridge& bridge, DesktopSession& session, QObject* parent)
    : ScreenServices(bridge, session.clock(), session.calendar(), session.localeId(), session.settings(),
                     session.learningMemory(), session.receiptStorage(), &session.language(), parent) {
    setAssistant(&session.chatAssistant());
    setAuth(&session.auth());
    session_ = &session;
}

}  // namespace vorstel
