#pragma once
// PageBooks: the books a desktop page's benchmark runs on: an in-memory session with the clock
// fixed at `now`, in Sydney and en_AU, whose store the benchmark lays out (through the test suite's
// StoreTestAccess) before the store bridge and the screen services are made over it, so the page
// models start on the finished books.
//
// GUI thread only, after the QGuiApplication is made.

#include "kit/Date.h"
#include "platform/Clock.h"
#include "shell/DesktopSession.h"
#include "shell/ScreenServices.h"
#include "shell/StoreBridge.h"
#include "store/AccountingStore.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace vorstel::bench {

struct PageBooks {
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<StoreBridge> bridge;
    std::unique_ptr<ScreenServices> services;

    PageBooks(Date now, const std::function<void(AccountingStore&)>& layOut) {
        DesktopSession::Options options;
        options.inMemory = true;
        options.clock = std::make_shared<FakeClock>(now);
        options.timeZoneId = "Australia/Sydney";
        options.localeId = "en_AU";
        session = std::make_unique<DesktopSession>(options);
        layOut(session->store());
        bridge = std::make_unique<StoreBridge>(session->store());
        services = std::make_unique<ScreenServices>(*bridge, *session);
        QCoreApplication::processEvents();
    }
};

}  // namespace vorstel::bench
