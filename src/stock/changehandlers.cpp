/*
 * Change handlers for two stock screens; each first checks that the form is the expected view type
 * and otherwise does nothing. A change of the group list sets the group filter in module.view,
 * reopens the items query with base statement, group filter, state filter and sort field, and
 * restores the saved row when the same group comes back. A change of the items updates the row
 * buttons, the count and the stock value. That value is cached in module.view and recomputed only
 * when its statement or the items' content version changes. The overview handler recomputes its
 * sum on every change.
 */
#include "stock/changehandlers.h"

#include "stock/hl_vozer_vyrobni.h"
#include "stock/prehled_stavu.h"
#include "stock/stockmodule.h"
#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

#include <QLabel>

namespace merkant::stock {

namespace {

// A closed data set counts as having no rows.
int rowsOf(const DataSet &d) { return d.isOpen() ? d.recordCount() : 0; }

void showSum(QLabel *label, const ResSum &sum)
{
    label->setText(sum.text);
    QPalette p = label->palette();
    // A negative sum gets platformColor(255); any other sum takes the text colour of the label's
    // parent, so an earlier colour does not stick.
    p.setColor(QPalette::WindowText, sum.value < Currency() ? platformColor(255) : label->parentWidget()->palette().color(QPalette::WindowText));
    label->setPalette(p);
}

} // namespace

void DSskupinaDataChange(AppContext &context, StockModule &module, QWidget *form, DataSet &groups)
{
    auto *view = qobject_cast<Thl_vozer_vyrobni *>(form);
    if (!view) return;
    TDM &dm = context.dm;
    StockViewState &s = module.view;
    const bool hasGroups = rowsOf(groups) > 0;
    // No groups, or the cursor past the end: the group state is cleared and the items query
    // closed, so no stale items stay shown.
    if (!hasGroups || groups.eof()) {
        s.currentGroup.clear();
        s.groupFilter.clear();
        dm.Qopen_vozer->close();
    } else {
        s.currentGroup = groups.text(1);
        s.groupFilter = groupFilterFor(s.currentGroup);
        if (s.itemSort.sortField.isEmpty()) {
            s.itemSort.sortField = view->DBTableVozer->columnFieldName(0);
            // Not empty, so that the next sort by the same field orders ascending.
            s.itemSort.direction = QStringLiteral("0");
        }
        OpenQuery(dm, *dm.Qopen_vozer,
                  dm.baseSql(view->warehouse()) + s.groupFilter + s.stateFilter + QStringLiteral(" order by ")
                      + s.itemSort.sortField);
        // The saved item and field are restored only when returning to the group they were saved
        // in.
        if (dm.Qopen_vozer->isOpen() && s.savedGroup == s.currentGroup)
            LocateAndCount(*dm.Qopen_vozer, s.savedItem, s.savedField.toInt());
    }
    view->enableGroupCommands(hasGroups, rowsOf(*dm.Qopen_vozer) > 0);
}

void DSopen_vozerDataChange(AppContext &context, StockModule &module, QWidget *form, DataSet &items)
{
    auto *view = qobject_cast<Thl_vozer_vyrobni *>(form);
    if (!view) return;
    const int rows = rowsOf(items);
    controls::enableRowButtons(view, rows > 0);
    view->All0->setText(countText(rows));
    view->enableGroupCommands(rowsOf(*context.dm.Qskupina) > 0, rows > 0);
    StockViewState &s = module.view;
    // Without open items or a chosen group, the cached key is cleared, so the next real group
    // recomputes the sum, and the value shows as zero.
    if (!items.isOpen() || s.groupFilter.isEmpty()) {
        s.totalOf.clear();
        showSum(view->All1, {Currency(), currencyText(Currency())});
        return;
    }
    // The value is field 3 times field 2 of the items.
    const QString expression = items.fieldName(3) + QStringLiteral(" * ") + items.fieldName(2);
    const QString table = VozerTableName(view->warehouse());
    const QString where = s.groupFilter + s.stateFilter;
    // The key joins expression, table and filter with newlines; a change in any of them, or in the
    // items' content version, triggers a new SumQuery.
    const QString of = expression + QLatin1Char('\n') + table + QLatin1Char('\n') + where;
    if (s.totalOf != of || s.totalVersion != items.contentVersion()) {
        s.total = SumQuery(context.dm, expression, table, where);
        s.totalOf = of;
        s.totalVersion = items.contentVersion();
    }
    showSum(view->All1, s.total);
}

void DSprehledStavDataChange(AppContext &context, QWidget *form, DataSet &rows)
{
    auto *view = qobject_cast<Tprehled_stavu *>(form);
    if (!view) return;
    const int n = rowsOf(rows);
    controls::enableRowButtons(view, n > 0);
    view->All0->setText(countText(n));
    const StockLevelQuery q = view->currentQuery();
    // Computed anew on every change, since this screen keeps no cache.
    view->All1->setText(SumQuery(context.dm, q.sumExpression, VozerTableName(q.warehouse), q.filter).text);
}

} // namespace merkant::stock
