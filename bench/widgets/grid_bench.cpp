// Times one cursor move in the item grid of a 50,000-item warehouse: the key
// press, the grid moving the data set's cursor, the change handler's stock
// value sum (as the stock view runs it on every move) and the repaint.
// Prints the median and the 90th percentile; the goal is a median under 16 ms.
//
//   QT_QPA_PLATFORM=offscreen build/bench/widgets/grid_bench [moves]

#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace merkant;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, atoi(argv[1])) : 500;
    constexpr int kItems = 50000;

    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/");
    QDir().mkpath(program + QStringLiteral("data"));
    ScriptedPrompter prompter;
    SystemClock clock;
    TDM dm(program, prompter, clock);
    dm.initStorage();

    const QString table = QStringLiteral("'") + dm.dataFolder() + VozerTableName(0) + QStringLiteral("'");
    {
        Transaction t(dm.db());
        for (int i = 1; i <= kItems; ++i)
            dm.db().execute(QStringLiteral("insert into %1 (s_id, s_name, s_ks, s_in_mon, s_out_mon, s_dph, druh, min_ks, max_ks) "
                                           "values (%2, %3, %4, %5, %6, 21, 1, 0, 0)")
                                .arg(table)
                                .arg(i)
                                .arg(sqlQuote(QStringLiteral("Položka %1").arg((i * 7919) % kItems, 5, 10, QLatin1Char('0'))))
                                .arg(i % 13 - 2)
                                .arg(i % 50 + 0.5)
                                .arg(i % 50 + 1.5));
        t.commit();
    }

    const QString groupFilter = QStringLiteral(" where druh = 1 ");
    DataSet &items = *dm.Qopen_vozer;
    items.setSql(dm.baseSql(0) + groupFilter + QStringLiteral(" order by s_name"));
    items.open();

    DBGrid grid(nullptr, QStringLiteral("DBTableVozer"));
    std::vector<GridColumn> cols(8);
    const char *titles[] = {"Kód", "Název položky", "Množství", "Nákupní cena", "Prodejní cena", "DPH %", "Minimální stav",
                            "Maximální stav"};
    for (size_t i = 0; i < cols.size(); ++i) cols[i].title = QString::fromUtf8(titles[i]);
    grid.setColumns(cols);
    BindGridColumns(grid, 0);
    grid.setMultiSelect(true);
    grid.setRowIndicator(true);
    grid.setCellColorHook([&grid](int row, int, CellColors &c) {
        ColorStockCell(grid, row, c.font, c.background, grid.normalBackground(), 3, 2);
    });
    grid.setDataSet(&items);
    grid.resize(900, 600);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid)) {
        std::fprintf(stderr, "the grid was not shown\n");
        return 1;
    }

    // The stock view's item change handler: the stock value of the group.
    bool withSum = true;
    QString total;
    QObject::connect(&items, &DataSet::dataChanged, &grid, [&] {
        if (withSum) total = SumQuery(dm, QStringLiteral("s_in_mon * s_ks"), VozerTableName(0), groupFilter).text;
    });

    QElapsedTimer timer;
    auto measureMoves = [&](int count) {
        std::vector<double> ms;
        for (int i = 0; i < count; ++i) {
            // Walk down, and page now and then, as a user going through the list does.
            timer.start();
            QTest::keyClick(&grid, i % 50 == 49 ? Qt::Key_PageDown : Qt::Key_Down);
            QCoreApplication::processEvents();   // the repaint of the rows that changed
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return ms;
    };

    const std::vector<double> full = measureMoves(moves);
    withSum = false;
    const std::vector<double> gridOnly = measureMoves(moves);
    std::vector<double> sums;
    for (int i = 0; i < moves / 5; ++i) {
        timer.start();
        SumQuery(dm, QStringLiteral("s_in_mon * s_ks"), VozerTableName(0), groupFilter);
        sums.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(sums.begin(), sums.end());

    auto median = [](const std::vector<double> &v) { return v[v.size() / 2]; };
    std::printf("grid over %d items, %d cursor moves (stock value: %s)\n", kItems, moves, total.toUtf8().constData());
    std::printf("cursor move with its SumQuery: median %.2f ms, 90th percentile %.2f ms, worst %.2f ms (goal: median under 16 ms)\n",
                median(full), full[full.size() * 9 / 10], full.back());
    std::printf("  of which the grid alone: median %.2f ms; SumQuery alone: median %.2f ms\n", median(gridOnly), median(sums));
    return median(full) < 16.0 ? 0 : 2;
}
