// The rate supplier bills are read at. The bills' changes are the area's operations
// (bills/BillOperations.h).
#include "store/AccountingStore.h"

#include "engines/TaxEngine.h"

namespace vorstel {

double AccountingStore::billRate() const {
    const auto& custom = currentBusiness().customTaxRate;
    if (custom && *custom > 0) return *custom;
    return defaultTaxRate(TaxEngine::currentSystem(currentBusiness().country));
}

}  // namespace vorstel
