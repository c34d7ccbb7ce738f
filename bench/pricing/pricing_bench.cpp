// The fixed sale prices over a warehouse of 50,000 items: opening the price
// list, moving its cursor one row (with the row guard), and a bulk price
// change of every item, with its check, in one statement. Prints medians in
// milliseconds.
//
//   pricing_bench [ITEMS] [MOVES]

#include "../benchsupport.h"
#include "pricing/pricelogic.h"
#include "pricing/registerscreens.h"
#include "pricing/tprodejni_ceny.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace merkant;
using merkant::bench::median;
using merkant::bench::OneTab;
using namespace Qt::StringLiterals;

namespace {

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int moves = argc > 2 ? std::atoi(argv[2]) : 200;

    QTemporaryDir dir;
    const QString program = dir.path() + u"/"_s;
    QDir().mkpath(program + u"data"_s);
    ProgramPaths::setProgramFolder(program);
    ScriptedPrompter prompter;
    // The fixed clock is default-constructed; none of the timed steps here sets a date.
    FixedClock clock;
    TDM dm(program, prompter, clock);
    dm.initStorage();
    {
        sqlite3 *raw = nullptr;
        // Warehouse 1's table file is filled directly with plain SQLite in one transaction, before
        // any screen exists.
        sqlite3_open(QFile::encodeName(dm.dataFolder() + VozerTableName(1)).constData(), &raw);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        // Six values are bound per item, and the last three columns are always 1, 0 and 0.
        sqlite3_prepare_v2(raw, "insert into hlavni_vozer_prod values(?, ?, ?, ?, ?, ?, 1, 0, 0)", -1, &st, nullptr);
        for (int i = 1; i <= items; ++i) {
            const QByteArray name = u"Zboží %1"_s.arg(i).toUtf8();
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
            // Column three cycles 0..39, column four 10..99 and column five 15..104. The rate is
            // 21 for odd ids and 12 for even ones; for example, i = 7 gives 7, 17, 22 and 21.
            sqlite3_bind_double(st, 3, i % 40);
            sqlite3_bind_double(st, 4, 10 + i % 90);
            sqlite3_bind_double(st, 5, 15 + i % 90);
            sqlite3_bind_int(st, 6, i % 2 ? 21 : 12);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }

    ScreenRegistry registry;
    pricing::registerScreens(registry);
    OneTab workspace;
    workspace.warehouse = 1;
    AppContext context{dm, prompter, clock, program, &workspace, nullptr};
    // Each data set's dataChanged runs every registered change handler whose data set name matches
    // and whose form name matches the current screen. With no current screen, nothing runs.
    for (DataSet *d : dm.dataSets())
        QObject::connect(d, &DataSet::dataChanged, d, [&, d] {
            for (const ChangeHandler &h : registry.changeHandlers())
                if (h.dataSet == d->objectName() && workspace.form && workspace.form->objectName() == h.formName && h.update)
                    h.update(context, workspace.form, *d);
        });

    std::vector<double> openMs, moveMs, changeMs;
    // Five rounds: opening and the bulk change are timed in each, and cursor moves only in the
    // first.
    for (int round = 0; round < 5; ++round) {
        // The page is the screen's parent widget. The screen is deleted explicitly before the page
        // goes out of scope.
        QWidget page;
        QElapsedTimer t;
        t.start();
        DataSet &table = *dm.TprodejCen;
        // The table is closed before its file name changes and reopened only after the screen
        // exists and is current. This way the handlers reached by the open find the screen.
        table.close();
        table.setTableName(dm.dataFolder() + VozerTableName(1));
        auto *screen = new pricing::Tprodejni_ceny(context, 1, &page);
        workspace.form = screen;
        table.open();
        page.resize(1000, 700);
        page.show();
        QCoreApplication::processEvents();
        openMs.push_back(t.nsecsElapsed() / 1e6);
        if (round == 0) {
            for (int m = 0; m < moves; ++m) {
                QElapsedTimer mt;
                mt.start();
                // Each move is timed together with the events it queues, so the handlers' work and
                // repainting count toward the move.
                table.next();
                QCoreApplication::processEvents();
                moveMs.push_back(mt.nsecsElapsed() / 1e6);
            }
        }
        // Raise every sale price by 5 %: the check, the one update, the list shown again.
        pricing::BulkChange change;
        change.warehouse = 1;
        change.percent = 5;
        change.fromSalePrice = true;
        QElapsedTimer ct;
        ct.start();
        DataSet &check = *dm.Qpom;
        check.setSql(pricing::bulkCheckSql(dm.dataFolder(), change));
        // The check statement is opened and closed without its result being read; only its cost
        // enters the timing.
        check.open();
        check.close();
        screen->runTableUpdate(pricing::bulkUpdateSql(dm.dataFolder(), change));
        QCoreApplication::processEvents();
        changeMs.push_back(ct.nsecsElapsed() / 1e6);
        // The current screen is cleared first, so no handler reaches the screen while it is being
        // deleted.
        workspace.form = nullptr;
        delete screen;
    }
    std::printf("items %d\nopen the price list: median %.1f ms (5 runs)\n"
                "move one row: median %.3f ms, worst %.3f ms (%d moves; goal < 16 ms)\n"
                "bulk change of every item, with its check: median %.1f ms (goal < 500 ms)\n",
                items, median(openMs), median(moveMs), *std::max_element(moveMs.begin(), moveMs.end()), moves,
                median(changeMs));
    // The handlers capture this function's locals by reference, and the data module is declared
    // before them. Disconnecting keeps the handlers from firing while the module is destroyed
    // after those locals.
    for (DataSet *d : dm.dataSets()) QObject::disconnect(d, &DataSet::dataChanged, nullptr, nullptr);
    return 0;
}
