/*
 * Registers the received and sold overview commands, the calendar command, and the data-change
 * handler for Qprehled in the screen registry. Each command's createTab lambda builds the form
 * when a tab opens and fills a TabScreen with its query, grid, statement pieces and codes. The
 * handler fills the overview's count and totals and enables printing whenever Qprehled's data
 * changes, and it reads the filter that refresh stores in the workspace entry.
 */
#include "overviews/registerscreens.h"

#include "overviews/kalendar.h"
#include "overviews/prehled.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/services.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace merkant::overviews {

namespace {

ScreenCommand overviewCommand(int kind)
{
    ScreenCommand c;
    c.formName = u"prehled"_s;
    // The kind is captured by value, so each of the two commands keeps its own.
    c.createTab = [kind](AppContext &ctx, QWidget *page, const OpenRequest &request) -> std::optional<TabScreen> {
        auto *form = new Tprehled(ctx, kind, page);
        TabScreen tab;
        tab.form = form;
        // A caption given by the request takes precedence over the kind's default.
        tab.caption = !request.caption.isEmpty() ? request.caption
                      : kind == Sold            ? u"Prodané položky v období"_s
                                                : u"Přijaté položky v období"_s;
        tab.baseSql = ctx.dm.baseSql(overviewBaseIndex(kind));
        // From the opening on, the statement in force is today's filtered one:
        // coming back to the tab before any change must not run the bare base
        // statement (one aggregate row over every document).
        tab.filter = openingCondition(ctx.clock.today());
        tab.grouping = kOverviewGrouping;
        tab.query = ctx.dm.Qprehled;
        tab.grid = form->DBTablePrehled;
        // The codes are derived from the kind. For sold items these give layout 9, tag 1 and help
        // context 21.
        tab.layoutCode = 8 + kind;
        tab.tag = kind;
        tab.keyField = 0;
        tab.helpContext = 20 + kind;
        // After opening, the statement Qprehled actually ran is recorded, but only while the form
        // is the active entry.
        tab.afterOpen = [&ctx, form] {
            if (OpenFormInfo *e = ctx.workspace ? ctx.workspace->entryIfActive(form) : nullptr)
                e->currentSql = ctx.dm.Qprehled->sql();
        };
        return tab;
    };
    return c;
}

void DSprehledDataChange(AppContext &ctx, QWidget *form, DataSet &data)
{
    auto *view = qobject_cast<Tprehled *>(form);
    if (!view) return;
    // A closed query counts as zero rows, and printing is enabled only when at least one row
    // exists.
    const int rows = data.isOpen() ? data.recordCount() : 0;
    view->all0->setText(countText(rows));
    view->but0->setEnabled(rows > 0);
    const OpenFormInfo *e = ctx.workspace ? ctx.workspace->entryIfActive(form) : nullptr;
    // Without an active entry the sums run with an empty filter.
    const QString filter = e ? e->filter : QString();
    const QString table = overviewTable(view->kind());
    // The totals are summed over the whole table under the same filter, not read from the grid's
    // grouped rows. all2 is filled only for sold items; for received items its panel is hidden.
    view->all1->setText(SumQuery(ctx.dm, u"in_mon * ks"_s, table, filter).text);
    if (view->kind() == Sold) view->all2->setText(SumQuery(ctx.dm, u"out_mon * ks"_s, table, filter).text);
}

} // namespace

void registerScreens(ScreenRegistry &registry)
{
    registry.add(Command::ReceivedItems, overviewCommand(Received));
    registry.add(Command::SoldItems, overviewCommand(Sold));

    ScreenCommand calendar;
    calendar.formName = u"kalendar"_s;
    calendar.createTab = [](AppContext &ctx, QWidget *page, const OpenRequest &) -> std::optional<TabScreen> {
        auto *form = new Tkalendar(ctx.clock.today(), page);
        TabScreen tab;
        tab.form = form;
        tab.caption = u"Kalendář"_s;
        // The calendar has no query or key column.
        tab.keyField = -1;
        tab.helpContext = 26;
        return tab;
    };
    registry.add(Command::Calendar, calendar);

    registry.addChangeHandler({u"Qprehled"_s, u"prehled"_s, false,
                               [](AppContext &ctx, QWidget *form, DataSet &data) { DSprehledDataChange(ctx, form, data); },
                               false});
}

} // namespace merkant::overviews
