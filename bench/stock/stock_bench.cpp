// The stock view over a warehouse of 50,000 items in one group: opening the
// view, and moving the item cursor one row, which runs the item handler (the
// group total is summed when the rows change, not on a move). Prints medians
// in milliseconds.
//
//   stock_bench [ITEMS] [MOVES]

#include "../benchsupport.h"
#include "stock/changehandlers.h"
#include "stock/hl_vozer_vyrobni.h"
#include "stock/registerscreens.h"
#include "stock/stockmodule.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include "storage/paths.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace merkant;
using merkant::bench::median;
using merkant::bench::OneTab;

namespace {

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int moves = argc > 2 ? std::atoi(argv[2]) : 200;

    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/");
    QDir().mkpath(program + QStringLiteral("data"));
    ScriptedPrompter prompter;
    FixedClock clock;
    ProgramPaths::setProgramFolder(program);   // window placements stay in the temporary folder
    TDM dm(program, prompter, clock);
    dm.initStorage();
    {
        // All the rows are inserted in one transaction and committed together.
        Transaction t(dm.db());
        // A single group, id 1, which every item below joins.
        dm.db().execute(QStringLiteral("insert into '") + dm.dataFolder() + QStringLiteral("skupiny.db' values(1,'Vše',0)"));
        // Row i gets s_id i. Its name number is (i * 7919) % items, zero-padded to six digits, so
        // names do not follow ids: with 50000 items, i = 7 becomes Položka 005433. The next three
        // columns are i % 13 - 2 (from -2 to 10), i % 50 + 0.5 and i % 50 + 1.5. The seventh
        // column is 1, putting each item in group 1.
        for (int i = 1; i <= items; ++i)
            dm.db().execute(QStringLiteral("insert into '%1hlavni_vozer_sur.db' values(%2, 'Položka %3', %4, %5, %6, 21, 1, 0, 0)")
                                .arg(dm.dataFolder())
                                .arg(i)
                                .arg((i * 7919) % items, 6, 10, QLatin1Char('0'))
                                .arg(i % 13 - 2)
                                .arg(i % 50 + 0.5)
                                .arg(i % 50 + 1.5));
        t.commit();
    }

    ScreenRegistry registry;
    // The module's view holds the stock view's state, which outlives each view widget.
    std::shared_ptr<stock::StockModule> module = stock::registerStockScreens(registry);
    OneTab workspace;
    AppContext context{dm, prompter, clock, program, &workspace, nullptr};
    for (DataSet *d : dm.dataSets())
        QObject::connect(d, &DataSet::dataChanged, d, [&, d] {
            for (const ChangeHandler &h : registry.changeHandlers())
                if (h.dataSet == d->objectName() && workspace.form && workspace.form->objectName() == h.formName && h.update)
                    h.update(context, workspace.form, *d);
        });

    std::vector<double> openMs;
    std::vector<double> moveMs;
    for (int round = 0; round < 5; ++round) {
        QWidget page;
        QElapsedTimer t;
        t.start();
        // The view state is reset at the start of every round, so each round opens the same way.
        module->view.warehouse = 0;
        module->view.itemSort.sortField.clear();
        // The view is owned by the page and destroyed with it at the end of the round.
        auto *view = new stock::Thl_vozer_vyrobni(context, *module, &page);
        workspace.form = view;
        // Opening the group query is the last step inside the open timing. The count check that
        // follows confirms Qopen_vozer then holds every item.
        OpenQuery(dm, *dm.Qskupina, dm.baseSql(6) + QStringLiteral("0 order by skupina"));
        page.resize(1000, 700);
        page.show();
        QCoreApplication::processEvents();
        openMs.push_back(t.nsecsElapsed() / 1e6);
        // A wrong count is only reported; the timings are still printed.
        if (dm.Qopen_vozer->recordCount() != items) std::fprintf(stderr, "unexpected row count %d\n", dm.Qopen_vozer->recordCount());

        if (round == 0) {
            for (int m = 0; m < moves; ++m) {
                QElapsedTimer mt;
                mt.start();
                dm.Qopen_vozer->next();
                QCoreApplication::processEvents();
                moveMs.push_back(mt.nsecsElapsed() / 1e6);
            }
        }
        // The current form is cleared before the page and its view go out of scope.
        workspace.form = nullptr;
    }
    std::printf("items %d\nopen stock view: median %.2f ms (5 runs)\nmove one row: median %.3f ms, worst %.3f ms (%d moves)\n",
                items, median(openMs), median(moveMs), *std::max_element(moveMs.begin(), moveMs.end()), moves);
    // The handlers refer to this function's objects; the data module outlives them.
    for (DataSet *d : dm.dataSets()) QObject::disconnect(d, &DataSet::dataChanged, nullptr, nullptr);
    return 0;
}
