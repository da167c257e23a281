#include "business/BusinessScreenModel.h"

#include "shell/DesktopSession.h"

namespace vorstel {

BusinessScreenModel::BusinessScreenModel(std::set<std::string, std::less<>> keys, QObject* parent)
    : SettingsPanelModel(std::move(keys), parent) {}

BusinessScreenModel::~BusinessScreenModel() { disconnect(bridgeConnection_); }

void BusinessScreenModel::servicesSet() {
    disconnect(bridgeConnection_);
    if (services())
        bridgeConnection_ = connect(&services()->bridge(), &StoreBridge::changed, this, [this] {
            booksChanged();
            emit changed();
        });
    booksChanged();
}

bool BusinessScreenModel::personalMode() const {
    return services() && services()->store().currentBusiness().usageMode == AppUsageMode::personal;
}

void BusinessScreenModel::adoptStoreBusiness() {
    DesktopSession* const desk = session();
    if (!desk || !desk->auth().currentBusiness()) return;
    desk->adoptBusiness(services()->store().currentBusiness());
}

}  // namespace vorstel
