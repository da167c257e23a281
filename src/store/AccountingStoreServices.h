#pragma once
// AccountingStoreServices: what a store is made over (AccountingStore::Services): the books file,
// the settings, clock, calendar and queues it runs on, and the services around it (StoreServices.h),
// each of which may be missing.

#include "kit/Calendar.h"
#include "ledger/AccountingDatabase.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"
#include "store/StoreServices.h"

#include <memory>
#include <string>

namespace vorstel {

class WidgetDataManager;

struct AccountingStoreServices {
    std::shared_ptr<AccountingDatabase> database;
    Settings& settings;
    const Clock& clock;
    Calendar calendar;
    MainQueue& mainQueue;
    SerialQueue& saveQueue;  // labelled "com.vorstel.ledger-save"
    std::string localeId = "en_AU";
    StoreAccounts* accounts = nullptr;
    CloudSync* cloud = nullptr;
    SafetyBackupWriter* backups = nullptr;
    LearningMemory* learning = nullptr;
    const ReceiptFolder* receipts = nullptr;
    LedgerChainVerifier* chain = nullptr;
    WidgetDataManager* widgets = nullptr;
    WidgetFigureSource widgetFigures = {};
};

}  // namespace vorstel
