// Fills a program folder with a data folder of the given size: items spread
// over the three warehouses and sale lines referring to them.
#include "storage/datamodule.h"
#include "storage/clock.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"

#include <QCoreApplication>
#include <cstdio>

using namespace merkant;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Three arguments are needed: the program folder, the number of items and the number of sale
    // lines; with fewer, the usage goes to stderr and the exit code is 2.
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_bench_folder <program folder> <items> <sale lines>\n");
        return 2;
    }
    // Table paths below are built by plain string joining, so the folder gets a trailing slash.
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const int items = std::atoi(argv[2]);
    const int lines = std::atoi(argv[3]);
    ScriptedPrompter prompter;
    SystemClock clock;
    TDM dm(folder, prompter, clock);
    dm.initStorage();
    Database &db = dm.db();
    const QString df = dm.dataFolder();
    const char *tables[] = {"hlavni_vozer_sur.db", "hlavni_vozer_prod.db", "hlavni_vozer_vyr.db"};
    // Every insert runs inside this one transaction, which is committed only after the last sale
    // line.
    Transaction t(db);
    for (int w = 0; w < 3; ++w)
        db.execute(QStringLiteral("insert into '%1skupiny.db' values(1, 'Skupina %2', %2)").arg(df).arg(w));
    for (int i = 1; i <= items; ++i) {
        // Item i goes to table i % 3: item 1 to the prod table, 2 to the vyr table, 3 to the sur
        // table, and so on in turn.
        const int w = i % 3;
        db.execute(QStringLiteral("insert into '%1%2' values(%3, 'Polozka %3', 10, 12.5, 20, 21, 1, 0, 0)")
                       .arg(df, QString::fromLatin1(tables[w]))
                       .arg(i));
    }
    for (int i = 1; i <= lines; ++i) {
        db.execute(QStringLiteral("insert into '%1prodej.db' (sur_id, sur_name, ks, in_mon, out_mon, dph, prod_id, datum, kod_prodavace, vozer_id) "
                                  "values(%2, 'Polozka %2', 1, 12.5, 20, 21, %3, '12.12.2026', 1, %4)")
                       .arg(df)
                       .arg(i % items + 1)
                       .arg(202600001 + i / 50)
                       .arg(i % 3));
    }
    t.commit();
    std::printf("%d items, %d sale lines in %s\n", items, lines, qPrintable(df));
    return 0;
}
