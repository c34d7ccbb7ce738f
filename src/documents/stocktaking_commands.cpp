/*
 * Opens the live stocktaking window and the history list chooser, both shown through the module's
 * runDialog. openLiveStocktaking counts the warehouse's table through the shared Qpom query,
 * refuses an empty warehouse, closes all tabs, prepares the working table and the next number,
 * then opens Tinventura and shows the window modally. chooseHistoryDocument stores the list
 * parameters in the module before the list is created and turns the chosen number into text.
 */
#include "documents/stocktaking_commands.h"

#include "documents/history_list.h"
#include "documents/inventura_hl_vozer.h"
#include "documents/inventura_logic.h"
#include "documents/stocktaking_module.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"

#include <QLabel>
#include <QStatusBar>

#include <memory>

namespace merkant::documents {

using namespace Qt::StringLiterals;

void openLiveStocktaking(AppContext &context, StocktakingModule &module, int warehouse)
{
    TDM &dm = context.dm;
    const int w = normalizedKind(warehouse);
    DataSet &pom = *dm.Qpom;
    OpenQuery(dm, pom, u"select count(*) from '%1%2'"_s.arg(dm.dataFolder(), VozerTableName(w)));
    // If the count query did not open, the command stops without a message here.
    if (!pom.isOpen()) return;
    // Both an empty result set and a count of 0 mean an empty warehouse.
    const bool empty = pom.isEmpty() || pom.result().asInteger(0) == 0;
    pom.close();
    if (empty) {
        context.prompter.message(u"Nelze provádět inventuru u prázdného skladu !"_s, u"Potvrzení"_s, Prompter::Icon::Warning,
                                 Prompter::Ok);
        return;
    }
    if (context.workspace) context.workspace->closeAllTabs();

    try {
        PrepareInventuraTable(dm, w);
        dm.Tinventura->close();
        dm.Tinventura->setTableName(inventuraTable(dm, w));
        // Any of these steps may throw DbError; the error is shown and the command stops before
        // the window exists.
        module.currentNumber = NextInventuraNumber(dm);
    } catch (const DbError &e) {
        context.prompter.generalError(e.message());
        return;
    }
    // The window is made before Tinventura is opened; if open throws, the unique_ptr destroys the
    // unshown window.
    auto window = std::make_unique<Tinventura_hl_vozer>(context, module, w, Tinventura_hl_vozer::Role::Live, context.mainWindow);
    window->setWindowModality(Qt::ApplicationModal);
    try {
        dm.Tinventura->open();
    } catch (const DbError &e) {
        context.prompter.generalError(e.message());
        return;
    }
    window->StatusBar1->show();
    module.runDialog(*window);
}

QString chooseHistoryDocument(AppContext &context, StocktakingModule &module, const UppListDB &params,
                              const QString &caption, const QString &label)
{
    module.uppList = params;
    Tseznam_historie list(context, module, context.mainWindow);
    list.setWindowTitle(caption);
    list.LabName->setText(label);
    // Anything but Accepted gives an empty text, which callers read as no document chosen.
    if (module.runDialog(list) != QDialog::Accepted) return QString();
    return QString::number(list.documentNumber());
}

} // namespace merkant::documents
