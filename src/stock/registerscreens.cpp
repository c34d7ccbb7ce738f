/*
 * Registers three stock screens and four data-change handlers with the screen registry, and
 * returns one StockModule shared by them. The lambdas capture the module by shared_ptr, so its
 * state lives as long as any registered command holds it. Each createTab builds the form on the
 * given page and describes the tab: caption, base statement, query, grid, tag, key field and help
 * context.
 */
#include "stock/registerscreens.h"

#include "stock/changehandlers.h"
#include "stock/hl_vozer_vyrobni.h"
#include "stock/prehled_stavu.h"
#include "stock/seznam_skupin_edit.h"
#include "stock/stockmodule.h"
#include "storage/datamodule.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

namespace merkant::stock {

std::shared_ptr<StockModule> registerStockScreens(ScreenRegistry &registry)
{
    auto module = std::make_shared<StockModule>();
    module->registry = &registry;

    ScreenCommand view;
    view.formName = QStringLiteral("hl_vozer_vyrobni");
    view.needsWarehouse = true;
    // module->view is a single shared state. Each time a stock view opens it is reset to the
    // requested warehouse with no sort field and no filter, so opening another view overwrites it.
    view.createTab = [module](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        const int w = normalizedKind(request.warehouse);
        // A new stock view starts unfiltered and in the order of its first column.
        module->view.warehouse = w;
        module->view.itemSort.sortField.clear();
        module->view.stateFilter.clear();
        auto *form = new Thl_vozer_vyrobni(ctx, *module, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = VozerNames(w);
        // This is base statement 6 plus the warehouse number, the same text openGroupList uses
        // before its ordering.
        tab.baseSql = ctx.dm.baseSql(6) + QString::number(w);
        tab.query = ctx.dm.Qskupina;
        tab.grid = form->DBTableSkupina;
        tab.tag = w;
        tab.keyField = 0;
        tab.helpContext = 9;
        return tab;
    };
    registry.add(Command::StockView, view);

    ScreenCommand groups;
    groups.formName = QStringLiteral("seznam_skupin_edit");
    groups.needsWarehouse = true;
    // This screen does not capture the module. Its tag is w + 6, so warehouse 2 gets tag 8, apart
    // from the stock view's tag 2. Its key field is 1, where the stock view uses 0.
    groups.createTab = [](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        const int w = normalizedKind(request.warehouse);
        auto *form = new Tseznam_skupin_edit(ctx, w, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = QStringLiteral("Skladové skupiny");
        tab.baseSql = ctx.dm.baseSql(6) + QString::number(w);
        tab.query = ctx.dm.Qskupina;
        tab.grid = form->DBTableSeznSkupin;
        tab.tag = w + 6;
        tab.keyField = 1;
        tab.helpContext = 10;
        return tab;
    };
    registry.add(Command::StockGroups, groups);

    ScreenCommand levels;
    levels.formName = QStringLiteral("prehled_stavu");
    levels.createTab = [module](AppContext &ctx, QWidget *page, const OpenRequest &) -> std::optional<TabScreen> {
        auto *form = new Tprehled_stavu(ctx, *module, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = QStringLiteral("Přehled stavu zásob");
        // The base statement repeats the form's defaults, below-minimum for warehouse 1: tag 1 and
        // layout 11 match BindGridColumns(…, 11) in the form's constructor.
        tab.baseSql = ctx.dm.baseSql(14) + QStringLiteral(" where p_ks < min_ks and min_ks > 0 ");
        tab.query = ctx.dm.QprehledStav;
        tab.grid = form->DBTablePrehledStav;
        tab.layoutCode = 11;
        tab.tag = 1;
        tab.keyField = 0;
        tab.helpContext = 13;
        return tab;
    };
    registry.add(Command::StockLevels, levels);

    // Each handler is keyed by query name and form name, so the same query Qskupina gets one
    // handler for the stock view and another for the groups tab.
    registry.addChangeHandler({QStringLiteral("Qskupina"), QStringLiteral("hl_vozer_vyrobni"), false,
                               [module](AppContext &ctx, QWidget *form, DataSet &data) {
                                   DSskupinaDataChange(ctx, *module, form, data);
                               },
                               false});
    registry.addChangeHandler({QStringLiteral("Qopen_vozer"), QStringLiteral("hl_vozer_vyrobni"), false,
                               [module](AppContext &ctx, QWidget *form, DataSet &data) {
                                   DSopen_vozerDataChange(ctx, *module, form, data);
                               },
                               false});
    // The groups tab: its two buttons follow whether there are groups.
    registry.addChangeHandler({QStringLiteral("Qskupina"), QStringLiteral("seznam_skupin_edit"), false, nullptr, true});
    // This handler receives the context, form and data but no module.
    registry.addChangeHandler({QStringLiteral("QprehledStav"), QStringLiteral("prehled_stavu"), false,
                               [](AppContext &ctx, QWidget *form, DataSet &data) { DSprehledStavDataChange(ctx, form, data); },
                               false});
    return module;
}

} // namespace merkant::stock
