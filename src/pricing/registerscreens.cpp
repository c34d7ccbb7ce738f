/*
 * Registers the fixed-price list and the tax calculator with the screen registry, and adds a
 * change handler for the price list. The price list first checks that the warehouse has items. It
 * then points the shared TprodejCen table at that warehouse's file, builds the form and opens the
 * table only in afterOpen. The calculator is looked up under the main window by its object name
 * and reused, so each later run shows the same window.
 */
#include "pricing/registerscreens.h"

#include "pricing/tdanova_kalkulacka.h"
#include "pricing/tprodejni_ceny.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace merkant::pricing {

namespace {

// Only a warehouse with items has prices to fix.
bool warehouseHasItems(AppContext &ctx, int warehouse)
{
    int rows = 0;
    DataSet &q = *ctx.dm.Qpom;
    // The count runs on the warehouse's own table file in the data folder.
    OpenQuery(ctx.dm, q, u"select count(*) from '%1%2'"_s.arg(ctx.dm.dataFolder(), VozerTableName(warehouse)));
    // A count that could not be opened blocks the screen without showing the empty-warehouse
    // message.
    if (!q.isOpen()) return false;
    rows = q.text(0).toInt();
    q.close();
    if (rows > 0) return true;
    ctx.prompter.message(u"Nelze upravovat prodejní ceny u prázdného skladu !"_s, u"Potvrzení"_s, Prompter::Icon::Warning,
                         Prompter::Ok);
    return false;
}

} // namespace

void registerScreens(ScreenRegistry &registry)
{
    ScreenCommand prices;
    prices.formName = u"prodejni_ceny"_s;
    prices.needsWarehouse = true;
    prices.prepare = [](AppContext &ctx, OpenRequest &request) {
        return warehouseHasItems(ctx, normalizedKind(request.warehouse));
    };
    prices.createTab = [](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        const int w = normalizedKind(request.warehouse);
        // TprodejCen is one table shared by every warehouse. It is closed and given this
        // warehouse's file before the form binds the grid to it.
        DataSet &table = *ctx.dm.TprodejCen;
        table.close();
        table.setTableName(ctx.dm.dataFolder() + VozerTableName(w));
        auto *form = new Tprodejni_ceny(ctx, w, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = u"Pevné prodejní ceny"_s;
        tab.query = ctx.dm.TprodejCen;
        tab.grid = form->DBTableProdejniCeny;
        tab.layoutCode = w;
        tab.tag = w;
        tab.keyField = 0;
        tab.helpContext = 8;
        // ctx is captured by reference, so the context must outlive the tab. An open failure is
        // shown as a message and not thrown to the registry.
        tab.afterOpen = [&ctx] {
            try {
                ctx.dm.TprodejCen->open();
            } catch (const DbError &e) {
                ctx.prompter.generalError(e.message());
            }
        };
        return tab;
    };
    registry.add(Command::FixedPrices, prices);

    ScreenCommand calculator;
    calculator.formName = u"danova_kalkulacka"_s;
    calculator.run = [](AppContext &ctx, const OpenRequest &) {
        // One window for the whole run, owned by the main window.
        QWidget *owner = ctx.mainWindow;
        // The name must match the object name the calculator's constructor sets. If the two
        // differ, every run builds a new window.
        auto *calc = owner ? owner->findChild<Tdanova_kalkulacka *>(u"danova_kalkulacka"_s, Qt::FindDirectChildrenOnly)
                           : nullptr;
        // Without a main window nothing is found, so each run makes a new top-level calculator.
        if (!calc) {
            const Settings settings(ctx.programFolder);
            // Row 0 is 0 %, then the two rates from the settings of the program folder.
            calc = new Tdanova_kalkulacka({0, settings.dphZ(), settings.dphSn()}, owner);
        }
        calc->showCalculator();
    };
    registry.add(Command::TaxCalculator, calculator);

    // The row guard: a sale price emptied in the list becomes 0.
    registry.addChangeHandler({u"TprodejCen"_s, u"prodejni_ceny"_s, false,
                               [](AppContext &, QWidget *form, DataSet &) {
                                   // Any other form fails the cast, and the handler does nothing.
                                   if (auto *screen = qobject_cast<Tprodejni_ceny *>(form)) screen->guardCurrentRow();
                               },
                               false});
}

} // namespace merkant::pricing
