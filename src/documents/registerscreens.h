#pragma once

namespace merkant {

class ScreenRegistry;

namespace documents {

// The document commands (receipt, sale, stocktaking, histories) and the data
// module's change handlers of their screens.
void registerScreens(ScreenRegistry &registry);

// Each kind of document registers its own commands.
void registerReceiptScreens(ScreenRegistry &registry);
void registerSaleScreens(ScreenRegistry &registry);
void registerStocktakingScreens(ScreenRegistry &registry);

} // namespace documents
} // namespace merkant
