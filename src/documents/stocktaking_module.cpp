/*
 * Fills the stocktaking module's seams with the real modal dialog, report preview and PrintList,
 * and builds the history list's shared icons once.
 */
#include "documents/stocktaking_module.h"

#include "reports/reportoutput.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/datamodule.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"

#include <QApplication>
#include <QDialog>
#include <QStyle>

namespace merkant::documents {

StocktakingModule::StocktakingModule()
{
    runDialog = [](QDialog &d) { return d.exec(); };
    preview = [](const BandReport &report, const ResultSet &rows, QWidget *parent) { showReportPreview(report, rows, parent); };
    printList = [](AppContext &ctx, const PrintListArgs &args, QWidget *parent) {
        PrintList(ctx.dm.db(), ctx.dm.dataFolder(), Settings(ctx.dm.programFolder()), args, parent);
    };
}

const std::vector<QIcon> &historyImages()
{
    // Built on the first call and shared afterwards. The vector always has 12 entries, so indexes
    // 9 to 11 are valid; entries 0 to 8 stay null icons, and 9 to 11 do too when there is no
    // application style.
    static const std::vector<QIcon> images = [] {
        std::vector<QIcon> v(12);
        if (QStyle *style = QApplication::style()) {
            v[9] = style->standardIcon(QStyle::SP_FileDialogContentsView);
            v[10] = style->standardIcon(QStyle::SP_DialogSaveButton);
            v[11] = style->standardIcon(QStyle::SP_FileDialogDetailedView);
        }
        return v;
    }();
    return images;
}

} // namespace merkant::documents
