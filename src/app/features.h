#pragma once

namespace merkant {

class ScreenRegistry;

// Lets every feature folder that is built register its commands and change
// handlers. A folder takes part by providing <feature>/registerscreens.h with
// merkant::<feature>::registerScreens(ScreenRegistry &).
void registerFeatureScreens(ScreenRegistry &registry);

} // namespace merkant
