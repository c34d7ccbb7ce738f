/*
 * Registers the settings command. Each run builds fresh Settings and registry key objects and
 * shows the Tsetup dialog modally over the main window.
 */
#include "settings/registerscreens.h"

#include "platform/registry.h"
#include "settings/tsetup.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"

namespace merkant::settings {

void registerScreens(ScreenRegistry &registry)
{
    ScreenCommand command;
    command.formName = QStringLiteral("setup");
    command.run = [](AppContext &ctx, const OpenRequest &) {
        const Settings settings(ctx.programFolder);
        const RegistryKey key(ctx.registryFile);
        Tsetup::Services services{ctx.prompter, AskPassword(), nullptr, ctx.programFolder + QStringLiteral("data")};
        // The base statements embed the margins: rebuild them at once.
        services.afterSave = [&ctx] {
            try {
                ctx.dm.initStorage();
            } catch (const DbError &e) {
                ctx.prompter.generalError(e.message());
            }
        };
        // settings and key outlive the dialog, because exec() returns before this lambda ends.
        Tsetup dialog(settings, key, std::move(services), ctx.mainWindow);
        dialog.exec();
    };
    registry.add(Command::Settings, command);
}

} // namespace merkant::settings
