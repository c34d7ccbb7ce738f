/*
 * Sets the module's three seams to their real behaviour: a modal exec, printing through PrintList
 * with settings from the program folder, and the report preview; tests may replace any of them
 * afterwards.
 */
#include "stock/stockmodule.h"

#include "reports/reportoutput.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/datamodule.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"

#include <QDialog>

namespace merkant::stock {

StockModule::StockModule()
{
    runDialog = [](QDialog &d) { return d.exec(); };
    printList = [](AppContext &ctx, const PrintListArgs &args, QWidget *parent) {
        PrintList(ctx.dm.db(), ctx.dm.dataFolder(), Settings(ctx.dm.programFolder()), args, parent);
    };
    preview = [](const BandReport &report, const ResultSet &rows, QWidget *parent) {
        showReportPreview(report, rows, parent);
    };
}

} // namespace merkant::stock
