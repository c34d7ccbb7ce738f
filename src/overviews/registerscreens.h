#pragma once

namespace merkant {

class ScreenRegistry;

namespace overviews {

// "Přijaté položky v období", "Prodané položky v období" and "Kalendář",
// and the totals handler of the overview.
void registerScreens(ScreenRegistry &registry);

} // namespace overviews
} // namespace merkant
