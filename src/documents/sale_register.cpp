/*
 * Gives the sale module its default seams and registers the sale command and the sale screen's
 * change handler. The constructor wires runDialog to QDialog::exec, pickItems to the receipt item
 * picker set to sale prices, chooseEmployee to the employee list and printList to PrintList.
 * registerSale makes one module, captures it in the tab factory and returns it, so tests can
 * replace the seams the sale screen calls.
 */
#include "documents/sale_register.h"

#include "documents/prodej.h"
#include "documents/registerscreens.h"
#include "documents/sale_module.h"
#include "documents/tseznam_surovin_prijem.h"
#include "partners/tseznam_zamestnancu.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/datamodule.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

#include <QDialog>

using namespace Qt::StringLiterals;

namespace merkant::documents {

SaleModule::SaleModule()
{
    runDialog = [](QDialog &dialog) { return dialog.exec(); };
    // The picker lists the sale prices instead of the purchase prices.
    pickItems = [this](AppContext &context, int warehouse, const QString &itemSql,
                       QWidget *parent) -> std::optional<std::vector<QString>> {
        PickerRequest request;
        request.warehouse = warehouse;
        request.statement = itemSql;
        request.purchasePrice = false;
        request.salePrice = true;
        // The picker is handed runDialog as it stands when the picker runs, so a replaced
        // runDialog also drives the picker's dialog. The lambda captures this, which is why
        // SaleModule must stay where it was made.
        const std::vector<PickedItem> items = Tseznam_surovin_prijem::pickItems(context, request, parent, runDialog);
        // An empty pick is reported as a cancel, nullopt rather than an empty list.
        if (items.empty()) return std::nullopt;
        std::vector<QString> conditions;
        // Only each row's condition (field 0) is passed on; prices and other picked data are
        // dropped.
        for (const PickedItem &i : items) conditions.push_back(i.condition);
        return conditions;
    };
    chooseEmployee = [](AppContext &context, const QString &code, QWidget *parent) {
        return partners::Tseznam_zamestnancu::chooseEmployee(context, code, parent);
    };
    printList = [](AppContext &context, const PrintListArgs &args, QWidget *parent) {
        PrintList(context.dm.db(), context.dm.dataFolder(), Settings(context.programFolder), args, parent);
    };
}

std::shared_ptr<SaleModule> registerSale(ScreenRegistry &registry)
{
    // The factory below keeps a copy of this pointer, so the module lives on after this function
    // returns.
    auto module = std::make_shared<SaleModule>();

    ScreenCommand sale;
    sale.formName = u"prodej"_s;
    sale.createTab = [module](AppContext &ctx, QWidget *page, const OpenRequest &) -> std::optional<TabScreen> {
        auto *form = new Tprodej(ctx, *module, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = u"Prodej skladových položek"_s;
        tab.baseSql = ctx.dm.baseSql(7) + u"0"_s;
        tab.query = ctx.dm.Qprodejky;
        tab.grid = form->DBTableProdejHl;
        tab.layoutCode = 4;
        tab.tag = 3;
        tab.keyField = 1;
        tab.helpContext = 16;
        return tab;
    };
    registry.add(Command::Sale, sale);

    registry.addChangeHandler({u"Qprodejky"_s, u"prodej"_s, false,
                               [](AppContext &, QWidget *form, DataSet &data) {
                                   // qobject_cast gives null for any other form, so totals are
                                   // only updated on a Tprodej.
                                   if (auto *screen = qobject_cast<Tprodej *>(form)) screen->updateTotals(data);
                               },
                               false});
    return module;
}

// The returned module is dropped here; the command's captured pointer keeps it alive.
void registerSaleScreens(ScreenRegistry &registry) { registerSale(registry); }

} // namespace merkant::documents
