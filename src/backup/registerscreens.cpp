/*
 * Registers the backup dialog (mode 0 from the menu, mode 1 when quitting), the restore dialog and
 * a start-up step that completes an interrupted restore. All commands capture the same
 * `BackupModule`, so a seam a test replaces applies to every dialog. The module's lifetime is
 * shared between the registry's commands and the caller.
 */
#include "backup/registerscreens.h"

#include "backup/backupmodule.h"
#include "backup/restorejob.h"
#include "backup/tobnova_zalohy.h"
#include "backup/tzalohovani_skladu.h"
#include "widgets/appcontext.h"

namespace merkant::backup {

std::shared_ptr<BackupModule> registerBackupScreens(ScreenRegistry &registry)
{
    auto module = std::make_shared<BackupModule>();

    ScreenCommand backup;
    backup.formName = QStringLiteral("zalohovani_skladu");
    backup.run = [module](AppContext &ctx, const OpenRequest &) {
        Tzalohovani_skladu dialog(ctx, *module, 0, ctx.mainWindow);
        module->runDialog(dialog);
    };
    backup.runForQuit = [module](AppContext &ctx) {
        Tzalohovani_skladu dialog(ctx, *module, 1, ctx.mainWindow);
        module->runDialog(dialog);
        // Returns the opposite of `keepRunning()` for the dialog in its quitting mode.
        return !dialog.keepRunning();
    };
    registry.add(Command::Backup, backup);

    ScreenCommand restore;
    restore.formName = QStringLiteral("obnova_zalohy");
    restore.run = [module](AppContext &ctx, const OpenRequest &) {
        Tobnova_zalohy dialog(ctx, *module, ctx.mainWindow);
        module->runDialog(dialog);
    };
    registry.add(Command::Restore, restore);

    registry.addStartupStep([](const QString &programFolder, Prompter &prompter) {
        // Runs at start-up with the program folder and the prompter, before any screen is opened.
        finishInterruptedRestore(programFolder, &prompter);
    });
    return module;
}

} // namespace merkant::backup
