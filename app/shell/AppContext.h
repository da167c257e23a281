#pragma once
// AppContext: the core objects the window's view models work on. Whoever opens the books (the
// application at start, a test fixture, the screenshot tool) owns them and keeps them alive for as
// long as any view model made from this context.

#include "accounts/AppIntentCoordinator.h"
#include "accounts/AuthService.h"
#include "capture/ReceiptStorageService.h"
#include "kit/Calendar.h"
#include "language/LearningMemoryEngine.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/AccountingStore.h"

#include <string>

namespace vorstel {

struct AppContext {
    AccountingStore& store;
    AuthService& auth;
    AppIntentCoordinator& coordinator;
    Settings& settings;
    const Clock& clock;
    Calendar calendar;
    std::string localeId;
    // The assistant's learning memory, which suggests the category of a new title.
    const LearningMemoryEngine& learning;
    ReceiptStorageService* receipts = nullptr;  // none for books in memory
};

}  // namespace vorstel
