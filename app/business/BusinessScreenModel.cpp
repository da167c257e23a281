/*
 * Connects a business screen to the store: each bridge change first reaches the subclass through
 * booksChanged and then redraws the view, and profile changes are copied from the store's business
 * into the signed-in account's record.
 */
#include "business/BusinessScreenModel.h"

#include "shell/DesktopSession.h"

namespace vorstel {

BusinessScreenModel::BusinessScreenModel(std::set<std::string, std::less<>> keys, QObject* parent)
    : SettingsPanelModel(std::move(keys), parent) {}

BusinessScreenModel::~BusinessScreenModel() { disconnect(bridgeConnection_); }

void BusinessScreenModel::servicesSet() {
    // Dropped first, so a replaced set of services can't keep triggering this screen.
    disconnect(bridgeConnection_);
    if (services())
        bridgeConnection_ = connect(&services()->bridge(), &StoreBridge::changed, this, [this] {
            // Runs before the signal, so getters called by the redraw see what the subclass
            // updated.
            booksChanged();
            emit changed();
        });
    // Also runs when the services are null, so an override must allow for that.
    booksChanged();
}

bool BusinessScreenModel::personalMode() const {
    return services() && services()->store().currentBusiness().usageMode == AppUsageMode::personal;
}

void BusinessScreenModel::adoptStoreBusiness() {
    DesktopSession* const desk = session();
    if (!desk || !desk->auth().currentBusiness()) return;
    // The account service's record keeps its own identity and everything else it holds; it takes
    // the profile fields these screens change.
    const Business& books = services()->store().currentBusiness();
    Business record = *desk->auth().currentBusiness();
    record.name = books.name;
    record.country = books.country;
    record.businessType = books.businessType;
    record.usageMode = books.usageMode;
    desk->adoptBusiness(record);
}

}  // namespace vorstel

#include "moc_BusinessScreenModel.cpp"
