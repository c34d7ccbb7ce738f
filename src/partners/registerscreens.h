#pragma once

namespace merkant {

class ScreenRegistry;

namespace partners {

// The commands "Dodavatelé zboží", "Zaměstnanci" and "Funkce zaměstnanců",
// and the data module's change handlers of their lists.
void registerScreens(ScreenRegistry &registry);

} // namespace partners
} // namespace merkant
