#pragma once

namespace merkant {

class ScreenRegistry;

namespace settings {

// Registers "Nastavení programu": the settings dialog, shown modally once
// the workspace has closed every tab.
void registerScreens(ScreenRegistry &registry);

} // namespace settings
} // namespace merkant
