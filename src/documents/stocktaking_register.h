#pragma once

#include <memory>

namespace merkant {

class ScreenRegistry;

namespace documents {

class StocktakingModule;

// The stocktaking, the three history commands and their change handlers,
// sharing `module` (tests keep it to replace dialogs and previews).
void registerStocktakingScreens(ScreenRegistry &registry, std::shared_ptr<StocktakingModule> module);

} // namespace documents
} // namespace merkant
