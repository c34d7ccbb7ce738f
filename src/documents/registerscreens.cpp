/*
 * Registers document commands by calling the receipt, sale and stocktaking registrations in turn.
 */
#include "documents/registerscreens.h"

namespace merkant::documents {

void registerScreens(ScreenRegistry &registry)
{
    registerReceiptScreens(registry);
    registerSaleScreens(registry);
    registerStocktakingScreens(registry);
}

} // namespace merkant::documents
