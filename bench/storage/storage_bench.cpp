// Measures the local-SQL engine against hand-written SQLite doing the same
// work in the same run, and the shared services on large tables.
//
//   storage_bench [ROWS]      (default 200000 sale lines)

#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/posting.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/sqlengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace merkant;

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void rawExec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err);
        std::exit(1);
    }
}

double rawScalar(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    double v = 0;
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Reads every row and every column, as the engine's materialised results do.
int rawRows(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) sqlite3_column_text(st, c);
            else sqlite3_column_double(st, c);
        }
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

void report(const char *what, double engine, double raw)
{
    std::printf("%-44s engine %9.3f ms   raw %9.3f ms   ratio %.2f\n", what, engine, raw, engine / raw);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    SystemClock clock;
    TDM dm(dir.path(), prompter, clock);
    dm.initStorage();
    const QString df = dm.dataFolder();

    // Fill prodej.db and the raw-material stock directly, quickly.
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(QFile::encodeName(df + "prodej.db").constData(), &raw);
        rawExec(raw, "BEGIN");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, "insert into prodej values(?, ?, ?, ?, ?, ?, 21, ?, '2026-06-01', 1)", -1, &st, nullptr);
        for (int i = 0; i < rows; ++i) {
            sqlite3_bind_int(st, 1, i % 3);
            sqlite3_bind_int(st, 2, i % 20000 + 1);
            const QByteArray name = QStringLiteral("Položka %1").arg(i % 20000).toUtf8();
            sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, 1 + i % 7);
            sqlite3_bind_double(st, 5, 10.5);
            sqlite3_bind_double(st, 6, 15.25);
            sqlite3_bind_int(st, 7, 202600000 + i / 10);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        rawExec(raw, "COMMIT");
        sqlite3_close(raw);

        sqlite3_open(QFile::encodeName(df + "hlavni_vozer_sur.db").constData(), &raw);
        rawExec(raw, "BEGIN");
        sqlite3_prepare_v2(raw, "insert into hlavni_vozer_sur values(?, ?, 10, 20, 30, 21, ?, 0, 0)", -1, &st, nullptr);
        for (int i = 1; i <= 50000; ++i) {
            sqlite3_bind_int(st, 1, i);
            const QByteArray name = QStringLiteral("Surovina %1").arg(i).toUtf8();
            sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, 1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        rawExec(raw, "COMMIT");
        sqlite3_close(raw);
    }

    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(df + "prodej.db").constData(), &raw);
    rawExec(raw, (QStringLiteral("ATTACH '%1hlavni_vozer_sur.db' AS sur").arg(df)).toUtf8().constData());
    Database &db = dm.db();
    const int runs = 15;
    std::printf("prodej.db: %d lines; raw-material stock: 50000 items\n", rows);

    int k = 0;
    const double sumEngine = medianMs(runs, [&] {
        db.query(QStringLiteral("select sum(ks * out_mon) from '%1prodej.db' where prod_id = %2").arg(df).arg(202600000 + (k++ % 1000)));
    });
    k = 0;
    const double sumRaw = medianMs(runs, [&] {
        rawScalar(raw, QStringLiteral("select sum(ks * out_mon) from prodej where prod_id = %1").arg(202600000 + (k++ % 1000)).toUtf8());
    });
    report("sum with a WHERE clause (prodej.db)", sumEngine, sumRaw);

    k = 0;
    const double lookEngine = medianMs(runs, [&] {
        db.query(QStringLiteral("select * from '%1prodej.db' where prod_id = %2").arg(df).arg(202610000 + (k++ % 1000)));
    });
    k = 0;
    const double lookRaw = medianMs(runs, [&] {
        rawRows(raw, QStringLiteral("select * from prodej where prod_id = %1").arg(202610000 + (k++ % 1000)).toUtf8());
    });
    report("lookup by number (prodej.db)", lookEngine, lookRaw);

    const double updEngine = medianMs(5, [&] {
        Transaction tr(db);
        for (int i = 1; i <= 1000; ++i)
            db.execute(QStringLiteral("update '%1hlavni_vozer_sur.db' set s_ks = %2 where s_id = %3").arg(df).arg(i % 17).arg(i * 37 % 50000 + 1));
        tr.commit();
    });
    const double updRaw = medianMs(5, [&] {
        rawExec(raw, "BEGIN");
        for (int i = 1; i <= 1000; ++i) {
            const QByteArray sql = QStringLiteral("update sur.hlavni_vozer_sur set s_ks = %1 where s_id = %2").arg(i % 17).arg(i * 37 % 50000 + 1).toUtf8();
            rawExec(raw, sql.constData());
        }
        rawExec(raw, "COMMIT");
    });
    report("1000 stock updates in one transaction", updEngine, updRaw);

    const double sumQuery = medianMs(runs, [&] { SumQuery(dm, "s_in_mon * s_ks", "hlavni_vozer_sur.db", " where druh = 1 "); });
    std::printf("%-44s %9.3f ms (median of %d)\n", "SumQuery over a 50000-item group", sumQuery, runs);

    const double post = medianMs(3, [&] {
        Transaction tr(db);
        for (int i = 1; i <= 1000; ++i) {
            NewPolPrijem r;
            r.w = 0;
            r.item = i * 41 % 50000 + 1;
            r.ks = Currency::fromDouble(1);
            r.in_mon = Currency::fromDouble(22);
            PostToStock(dm, r);
        }
        tr.commit();
    });
    report("PostToStock of 1000 lines vs 1000 updates", post, updRaw);
    sqlite3_close(raw);
    return 0;
}
