/*
 * Registers the goods receipt as an openable tab and hooks the receipt screen to changes of the
 * shared Qprijemky query. The tab factory builds a Tprijem_na_hl_vozer for the normalized
 * warehouse.
 */
#include "documents/receipt_screen.h"
#include "documents/registerscreens.h"
#include "storage/datamodule.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"

using namespace Qt::Literals::StringLiterals;

namespace merkant::documents {

void registerReceiptScreens(ScreenRegistry &registry)
{
    ScreenCommand receipt;
    receipt.formName = u"prijem_na_hl_vozer"_s;
    receipt.needsWarehouse = true;
    receipt.createTab = [](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        // The one normalized warehouse feeds the form, the caption and, through linesSql, the base
        // statement, so all three describe the same warehouse.
        const int w = normalizedKind(request.warehouse);
        auto *form = new Tprijem_na_hl_vozer(ctx, w, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = u"Příjemka -> "_s + VozerNames(w);
        tab.baseSql = form->linesSql();
        tab.query = ctx.dm.Qprijemky;
        tab.grid = form->DBTablePrijemHl;
        tab.layoutCode = 3;
        tab.tag = 3;
        tab.keyField = 1;
        tab.helpContext = 15;
        return tab;
    };
    registry.add(Command::GoodsReceipt, receipt);

    registry.addChangeHandler({u"Qprijemky"_s, u"prijem_na_hl_vozer"_s, false,
                               [](AppContext &, QWidget *form, DataSet &) {
                                   // The cast passes over any other form the handler is given, so
                                   // only a receipt screen recomputes its totals.
                                   if (auto *screen = qobject_cast<Tprijem_na_hl_vozer *>(form)) screen->updateTotals();
                               },
                               false});
}

} // namespace merkant::documents
