#pragma once

namespace merkant {

class ScreenRegistry;

namespace pricing {

// "Pevné prodejní ceny" and "Daňová kalkulačka", and the row guard of the
// price list.
void registerScreens(ScreenRegistry &registry);

} // namespace pricing
} // namespace merkant
