// Stocktaking of a warehouse of 20,000 items: opening the live window
// (working table refilled from the stock), moving the grid's cursor one row
// (the difference check, the four totals and the repaint), and closing the
// stocktaking (archive and stock rewrite in one transaction), both through
// the window and through the closing service alone. Prints medians in
// milliseconds.
//
//   stocktaking_bench [ITEMS] [MOVES] [CLOSES]

#include "../benchsupport.h"
#include "documents/inventura_hl_vozer.h"
#include "documents/inventura_logic.h"
#include "documents/stocktaking_commands.h"
#include "documents/stocktaking_module.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace merkant;
using merkant::bench::median;
using merkant::bench::OneTab;
using namespace merkant::documents;

namespace {

// Elapsed time in milliseconds as a double.
double ms(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the window be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int moves = argc > 2 ? std::atoi(argv[2]) : 300;
    const int closes = argc > 3 ? std::atoi(argv[3]) : 3;

    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/");
    QDir().mkpath(program + QStringLiteral("data"));
    ProgramPaths::setProgramFolder(program);
    ScriptedPrompter prompter;
    FixedClock clock;
    TDM dm(program, prompter, clock);
    dm.initStorage();
    Settings(program).setHlPrint(false);
    {
        Transaction t(dm.db());
        // Item numbers are scattered as (i * 7919) % 1000003, so items 1 and 2 get 7919 and 15838;
        // names are padded to six digits, as in Položka 000001.
        for (int i = 1; i <= items; ++i)
            dm.db().execute(QStringLiteral("insert into '%1hlavni_vozer_prod.db' values(%2, 'Položka %3', %4, %5, %6, 21, 1, 0, 0)")
                                .arg(dm.dataFolder())
                                .arg((i * 7919) % 1000003)
                                .arg(i, 6, 10, QLatin1Char('0'))
                                .arg(i % 40)
                                .arg(i % 50 + 0.5)
                                .arg(i % 50 + 1.5));
        t.commit();
    }

    OneTab tabs;
    tabs.warehouse = 1;
    AppContext context{dm, prompter, clock, program, &tabs, nullptr};
    StocktakingModule module;
    // The preview callback does nothing, so closing opens no report window.
    module.preview = [](const BandReport &, const ResultSet &, QWidget *) {};

    std::vector<double> opening, moving, windowCloses;
    // Each run opens the live window anew; runDialog stands in for showing it modally and does the
    // timed work inside, and t started before the open so the refill counts.
    for (int run = 0; run < closes; ++run) {
        QElapsedTimer t;
        t.start();
        module.runDialog = [&](QDialog &d) {
            auto &w = dynamic_cast<Tinventura_hl_vozer &>(d);
            // The data module's handler, as the program connects it.
            QObject::connect(dm.Tinventura, &DataSet::dataChanged, &w, [&w] { w.dataChanged(); });
            w.show();
            w.dataChanged();
            QCoreApplication::processEvents();
            opening.push_back(ms(t));

            DBGrid *g = w.DBTableInventuraHl;
            // The cursor is moved in the first run only, down rows 1 to moves in column 5, so the
            // table needs more than moves rows.
            if (run == 0) {
                for (int m = 0; m < moves; ++m) {
                    QElapsedTimer mt;
                    mt.start();
                    g->setCurrentIndex(g->model()->index(m + 1, 5));
                    // repaint draws at once, so the painting counts in each move's time.
                    g->viewport()->repaint();
                    w.All3->repaint();
                    moving.push_back(ms(mt));
                }
            }
            // Some counts differ from the book.
            dm.db().execute(QStringLiteral("update '%1' set ks_sk = ks - 1, rozdil = -1 where id < 300000")
                                .arg(inventuraTable(dm, 1)));
            // The refresh makes the window's data set show the changed counts before closing.
            dm.Tinventura->refresh();
            // The Yes is queued for the confirmation that closing asks for.
            prompter.answer(Prompter::Yes);
            QElapsedTimer ct;
            ct.start();
            w.closeInventura();
            windowCloses.push_back(ms(ct));
            if (w.result() != QDialog::Accepted) std::fprintf(stderr, "close failed: %s\n", qPrintable(prompter.texts().join(u' ')));
            // Returning the window's result lets openLiveStocktaking see whether the close was
            // accepted.
            return w.result();
        };
        openLiveStocktaking(context, module, 1);
    }

    std::vector<double> serviceCloses;
    for (int run = 0; run < closes; ++run) {
        // The working table is prepared before the timer starts, so only the service's close is
        // measured.
        PrepareInventuraTable(dm, 1);
        QElapsedTimer t;
        t.start();
        InventuraClose close(dm, 1, NextInventuraNumber(dm), clock.today());
        close.run();
        serviceCloses.push_back(ms(t));
    }

    std::printf("items %d\n", items);
    std::printf("open live window (refill, number, grid, totals): %.1f ms median of %d\n", median(opening), closes);
    std::vector<double> sorted = moving;
    std::sort(sorted.begin(), sorted.end());
    // With 300 moves the 95th percentile is element 300 * 95 / 100 = 285 of the sorted times.
    const double p95 = sorted.empty() ? 0.0 : sorted[sorted.size() * 95 / 100];
    std::printf("move cursor one row (difference, totals, repaint): %.2f ms median of %d, 95%% under %.2f ms, max %.2f ms\n",
                median(moving), moves, p95, sorted.empty() ? 0.0 : sorted.back());
    std::printf("close stocktaking from the window: %.1f ms median of %d\n", median(windowCloses), closes);
    std::printf("close stocktaking (service alone): %.1f ms median of %d\n", median(serviceCloses), closes);
    // The archive count covers all closes from both loops.
    std::printf("archive rows: %s\n",
                qPrintable(dm.db().query(QStringLiteral("select count(*) from '%1inventur.db'").arg(dm.dataFolder())).asText(0)));
    return 0;
}
