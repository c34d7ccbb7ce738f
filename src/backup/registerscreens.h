#pragma once

#include <memory>

namespace merkant {

class ScreenRegistry;

namespace backup {

struct BackupModule;

// Registers "Zálohování dat" (also in its quitting mode), "Obnova dat ze
// zálohy" and the start-up step that completes an interrupted restore. The
// returned module is shared with the commands; tests replace its seams.
std::shared_ptr<BackupModule> registerBackupScreens(ScreenRegistry &registry);

// The feature entry the program calls.
inline void registerScreens(ScreenRegistry &registry) { registerBackupScreens(registry); }

} // namespace backup
} // namespace merkant
