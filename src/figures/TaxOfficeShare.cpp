/*
 * Decides from the business's usage mode and country which tax parts ownPart takes out; personal
 * use returns early with both flags false.
 */
#include "figures/TaxOfficeShare.h"

#include "engines/CountryTaxSystem.h"
#include "engines/TaxEngine.h"
#include "store/AccountingStore.h"

namespace vorstel {

TaxOfficeShare TaxOfficeShare::of(const AccountingStore& books) {
    if (books.currentBusiness().usageMode == AppUsageMode::personal) return {};
    return {.onSales = true,
            .onPurchases = creditsTaxOnPurchases(TaxEngine::currentSystem(books.currentBusiness().country))};
}

}  // namespace vorstel
