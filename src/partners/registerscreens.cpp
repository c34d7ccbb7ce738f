/*
 * Registers the supplier, employee and job-function screens with the screen registry. Each screen
 * gets a factory that builds its form on a workspace page and describes the tab: caption, the
 * form's base statement, the data module's query and the grid. It also registers the change
 * handlers that the data module calls when these lists' data changes. The supplier and employee
 * handlers refresh the "LabAllRec" count label; the job-function handler does nothing.
 */
#include "partners/registerscreens.h"

#include "partners/changehandlers.h"
#include "partners/tseznam_firem.h"
#include "partners/tseznam_funkci_edit.h"
#include "partners/tseznam_zamestnancu.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"

namespace merkant::partners {

namespace {

void showRowCount(QWidget *form, DataSet &data)
{
    // A closed data set counts as 0 rows, so the label is never built from a closed set's record
    // count.
    controls::setText(form, QStringLiteral("LabAllRec"), countText(data.isOpen() ? data.recordCount() : 0));
}

} // namespace

void DSdodavateleDataChange(AppContext &, QWidget *form, DataSet &data) { showRowCount(form, data); }

void DSzamestnanciDataChange(AppContext &, QWidget *form, DataSet &data) { showRowCount(form, data); }

// The buttons are all this screen needs; the common steps do them.
void DSfunkceDataChange(AppContext &, QWidget *, DataSet &) {}

void registerScreens(ScreenRegistry &registry)
{
    ScreenCommand suppliers;
    suppliers.formName = QStringLiteral("seznam_firem");
    // The form is parented to the page. Its base statement and grid are taken from the form
    // itself, so the tab carries exactly what the form shows.
    suppliers.createTab = [](AppContext &ctx, QWidget *page, const OpenRequest &) -> std::optional<TabScreen> {
        auto *form = new Tseznam_firem(ctx, PartnerList::Mode::Tab, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = QStringLiteral("Dodavatelé");
        tab.baseSql = form->baseSql();
        tab.query = ctx.dm.Qdodavatele;
        tab.grid = form->grid();
        tab.layoutCode = 5;
        tab.tag = 5;
        tab.keyField = 0;
        tab.helpContext = 11;
        return tab;
    };
    registry.add(Command::Suppliers, suppliers);

    ScreenCommand employees;
    employees.formName = QStringLiteral("seznam_zamestnancu");
    // This is the same pattern as the suppliers, over Qzamestnanci and with the employee form in
    // tab mode.
    employees.createTab = [](AppContext &ctx, QWidget *page, const OpenRequest &) -> std::optional<TabScreen> {
        auto *form = new Tseznam_zamestnancu(ctx, PartnerList::Mode::Tab, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = QStringLiteral("Zaměstnanci");
        tab.baseSql = form->baseSql();
        tab.query = ctx.dm.Qzamestnanci;
        tab.grid = form->grid();
        tab.layoutCode = 7;
        tab.tag = 9;
        tab.keyField = 0;
        tab.helpContext = 19;
        return tab;
    };
    registry.add(Command::Employees, employees);

    ScreenCommand functions;
    functions.formName = QStringLiteral("seznam_funkci_edit");
    // Unlike the other two screens, the function form takes no mode and no layoutCode is set, so
    // the TabScreen default stays.
    functions.createTab = [](AppContext &ctx, QWidget *page, const OpenRequest &) -> std::optional<TabScreen> {
        auto *form = new Tseznam_funkci_edit(ctx, page);
        TabScreen tab;
        tab.form = form;
        tab.caption = QStringLiteral("Funkce zaměstnanců");
        tab.baseSql = form->baseSql();
        tab.query = ctx.dm.Qfunkce;
        tab.grid = form->grid();
        tab.tag = 10;
        tab.keyField = 0;
        tab.helpContext = 18;
        return tab;
    };
    registry.add(Command::JobFunctions, functions);

    // The lists as tabs and as choosers (a window of the same name).
    for (bool window : {false, true}) {
        // Each handler is added twice: once for the tab (window false) and once for the chooser
        // window of the same name (window true). This keeps the count current in both uses.
        registry.addChangeHandler({QStringLiteral("Qdodavatele"), QStringLiteral("seznam_firem"), window, DSdodavateleDataChange});
        registry.addChangeHandler(
            {QStringLiteral("Qzamestnanci"), QStringLiteral("seznam_zamestnancu"), window, DSzamestnanciDataChange});
    }
    // The function list is only ever a tab, so it gets just the window-false handler.
    registry.addChangeHandler({QStringLiteral("Qfunkce"), QStringLiteral("seznam_funkci_edit"), false, DSfunkceDataChange});
}

} // namespace merkant::partners
