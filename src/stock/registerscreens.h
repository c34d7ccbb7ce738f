#pragma once

#include <memory>

namespace merkant {

class ScreenRegistry;

namespace stock {

class StockModule;

// Registers the stock screens ("Sklady položek a výrobků", "Skladové
// skupiny", "Podstav a nadstav zásob") and the data module's handlers for
// them. The returned module is shared with the registered commands; callers
// may keep it (tests replace its dialog and print seams).
std::shared_ptr<StockModule> registerStockScreens(ScreenRegistry &registry);

// The feature entry the program calls.
inline void registerScreens(ScreenRegistry &registry) { registerStockScreens(registry); }

} // namespace stock
} // namespace merkant
