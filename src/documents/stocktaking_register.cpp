/*
 * Registers the live stocktaking command, three history commands (stocktakings, receipts, sales)
 * and the change handlers of their screens, all sharing one StocktakingModule. Each history
 * command works in two steps: prepare shows the history chooser and writes the chosen document
 * number into the request, and createTab builds the form for that number and describes its tab
 * (query, grid, base statement). The live command has no tab and runs openLiveStocktaking
 * directly. The overload taking a module lets tests supply one with replaced seams.
 */
#include "documents/registerscreens.h"
#include "documents/stocktaking_register.h"

#include "documents/history_list.h"
#include "documents/history_prijem.h"
#include "documents/history_prodej.h"
#include "documents/inventura_hl_vozer.h"
#include "documents/inventura_logic.h"
#include "documents/stocktaking_commands.h"
#include "documents/stocktaking_module.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"

namespace merkant::documents {

using namespace Qt::StringLiterals;

void registerStocktakingScreens(ScreenRegistry &registry)
{
    // The normal entry makes its own module; tests call the overload below with theirs.
    registerStocktakingScreens(registry, std::make_shared<StocktakingModule>());
}

void registerStocktakingScreens(ScreenRegistry &registry, std::shared_ptr<StocktakingModule> module)
{
    ScreenCommand live;
    live.formName = u"inventura_hl_vozer"_s;
    live.needsWarehouse = true;
    // The live window is shown modally inside openLiveStocktaking, so no tab is described here.
    live.run = [module](AppContext &ctx, const OpenRequest &request) { openLiveStocktaking(ctx, *module, request.warehouse); };
    registry.add(Command::Stocktaking, live);

    ScreenCommand stocktakings;
    stocktakings.formName = u"inventura_hl_vozer"_s;
    stocktakings.needsWarehouse = true;
    stocktakings.prepare = [module](AppContext &ctx, OpenRequest &request) {
        // The warehouse is normalized before it selects the history rows and names the list's
        // label.
        const int w = normalizedKind(request.warehouse);
        request.number = chooseHistoryDocument(ctx, *module, stocktakingHistoryList(ctx.dm, w, ctx.clock.year()),
                                               u"Historie inventur skladů"_s, u"&Seznam inventur - "_s + VozerNames(w));
        // Returns whether a document was chosen; the number is empty when the chooser was not
        // accepted.
        return !request.number.isEmpty();
    };
    stocktakings.createTab = [module](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        const int w = normalizedKind(request.warehouse);
        // Set before the form is made, since the window shows the module's currentNumber, which in
        // the history view is the chosen one.
        module->currentNumber = request.number;
        auto *form = new Tinventura_hl_vozer(ctx, *module, w, Tinventura_hl_vozer::Role::History, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = u"Inventura - historie"_s;
        tab.baseSql = inventuraHistorySql(ctx.dm, w, request.number);
        // History rows come through Qpom1, which is why the Qpom1 handler below reacts only to
        // windows in the History role.
        tab.query = ctx.dm.Qpom1;
        tab.grid = form->DBTableInventuraHl;
        tab.layoutCode = 6;
        // The tag here is the normalized warehouse, while the receipt and sale history tabs use 3.
        tab.tag = w;
        tab.keyField = 0;
        tab.helpContext = 24;
        return tab;
    };
    registry.add(Command::StocktakingHistory, stocktakings);

    ScreenCommand receipts;
    receipts.formName = u"prijem_na_hl_vozer_ed"_s;
    receipts.needsWarehouse = true;
    receipts.prepare = [module](AppContext &ctx, OpenRequest &request) {
        const int w = normalizedKind(request.warehouse);
        request.number = chooseHistoryDocument(ctx, *module, receiptHistoryList(ctx.dm, w, ctx.clock.year()),
                                               u"Historie příjmu zboží na sklad"_s, u"&Seznam příjemek - "_s + VozerNames(w));
        return !request.number.isEmpty();
    };
    receipts.createTab = [module](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        // The receipt history form builds its own lines statement for the chosen number, and that
        // becomes the tab's base statement.
        auto *form = new Tprijem_na_hl_vozer_ed(ctx, *module, request.warehouse, request.number, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = u"Příjemka - historie"_s;
        tab.baseSql = form->linesSql();
        tab.query = ctx.dm.Qprijemky;
        tab.grid = form->DBTablePrijemHl;
        tab.layoutCode = 3;
        tab.tag = 3;
        tab.keyField = 1;
        tab.helpContext = 22;
        return tab;
    };
    registry.add(Command::ReceiptHistory, receipts);

    ScreenCommand sales;
    sales.formName = u"prodej_ed"_s;
    // Sales are not tied to a warehouse: needsWarehouse is not set and saleHistoryList takes no
    // warehouse.
    sales.prepare = [module](AppContext &ctx, OpenRequest &request) {
        request.number = chooseHistoryDocument(ctx, *module, saleHistoryList(ctx.dm, ctx.clock.year()),
                                               u"Historie prodeje zboží ze skladu"_s, u"&Seznam prodejek"_s);
        return !request.number.isEmpty();
    };
    sales.createTab = [module](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        auto *form = new Tprodej_ed(ctx, *module, request.number, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = u"Prodejka - historie"_s;
        tab.baseSql = form->linesSql();
        tab.query = ctx.dm.Qprodejky;
        tab.grid = form->DBTableProdejHl;
        tab.layoutCode = 4;
        tab.tag = 3;
        tab.keyField = 1;
        tab.helpContext = 23;
        return tab;
    };
    registry.add(Command::SaleHistory, sales);

    // The live window's working table, and the archive rows under the history tab.
    registry.addChangeHandler({u"Tinventura"_s, u"inventura_hl_vozer"_s, true,
                               [](AppContext &, QWidget *form, DataSet &) {
                                   // Tinventura and Qpom1 both feed the same form name, so the
                                   // role check sends each data set only to the window that shows
                                   // it: the live working table to the live window, the archive
                                   // rows to the history window.
                                   if (auto *w = qobject_cast<Tinventura_hl_vozer *>(form); w && w->role() == Tinventura_hl_vozer::Role::Live)
                                       w->dataChanged();
                               },
                               false});
    registry.addChangeHandler({u"Qpom1"_s, u"inventura_hl_vozer"_s, false,
                               [](AppContext &, QWidget *form, DataSet &) {
                                   if (auto *w = qobject_cast<Tinventura_hl_vozer *>(form); w && w->role() == Tinventura_hl_vozer::Role::History)
                                       w->dataChanged();
                               },
                               false});
    registry.addChangeHandler({u"Qprijemky"_s, u"prijem_na_hl_vozer_ed"_s, false,
                               [](AppContext &, QWidget *form, DataSet &data) {
                                   // qobject_cast skips any other form, so only the receipt
                                   // history screen gets its lines refreshed.
                                   if (auto *s = qobject_cast<Tprijem_na_hl_vozer_ed *>(form)) s->linesChanged(data);
                               },
                               false});
    // Qprodejky also has a handler from the sale registration for the form prodej; this one serves
    // the history form prodej_ed.
    registry.addChangeHandler({u"Qprodejky"_s, u"prodej_ed"_s, false,
                               [](AppContext &, QWidget *form, DataSet &data) {
                                   if (auto *s = qobject_cast<Tprodej_ed *>(form)) s->linesChanged(data);
                               },
                               false});
}

} // namespace merkant::documents
