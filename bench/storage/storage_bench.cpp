// Measures the local-SQL engine against hand-written SQLite doing the same
// work on the same (indexed) table files in the same run, and the shared
// services on large tables.
//
//   storage_bench [SALE_LINES] [ITEMS]      (default 10000 sale lines, 50000 items)
//
// The tables are filled with plain SQLite inserts straight into the table
// files (without indexes, as an old program folder has them); the program's
// start-up then adds the indexes, which is measured too.

#include "storage/clock.h"
#include "storage/czechformat.h"
#include "storage/datamodule.h"
#include "storage/posting.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

using namespace merkant;

namespace {

// Runs the work `runs` times and returns the middle time after sorting; with an even count it
// takes the upper middle. It needs runs ≥ 1. Every call in main passes 41, 9 or 5.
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

void rawExec(sqlite3 *db, const QByteArray &sql)
{
    char *err = nullptr;
    // Any SQLite error prints its message and ends the whole process with code 1.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err);
        std::exit(1);
    }
}

// Reads every row and every column, as the engine's materialised results do,
// and shows each row to `row`.
int rawRows(sqlite3 *db, const QByteArray &sql, const std::function<void(sqlite3_stmt *)> &row = {})
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // Reading each column as text or as a number makes SQLite produce the value, so the
            // hand timing includes converting every column.
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) sqlite3_column_text(st, c);
            else sqlite3_column_double(st, c);
        }
        // The callback sees a row after its columns have been read.
        if (row) row(st);
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

// Reads every row and keeps every value in memory, as a hand-written program
// that hands a whole result to its caller (a grid, an overview) must.
using RawCell = std::variant<std::monostate, sqlite3_int64, double, std::string>;
// Cells are kept row after row in one flat vector, without the column count, so the caller must
// know the shape. Text is copied using its byte length.
std::vector<RawCell> rawKeep(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    std::vector<RawCell> cells;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL: cells.emplace_back(); break;
            case SQLITE_INTEGER: cells.emplace_back(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(st, c)); break;
            default:
                cells.emplace_back(std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                               static_cast<size_t>(sqlite3_column_bytes(st, c))));
            }
        }
    }
    sqlite3_finalize(st);
    return cells;
}

// Medians of two ways of doing the same work, run by turns on the same data
// (run r of both gets the same r), so neither finds the other's pages warm.
std::pair<double, double> pairedMs(int runs, const std::function<void(int)> &first, const std::function<void(int)> &second)
{
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        (r % 2 ? second : first)(r);
        (r % 2 ? b : a).push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        // The second timing starts only after the first function has finished.
        t.restart();
        (r % 2 ? first : second)(r);
        (r % 2 ? a : b).push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// Set by report when any case misses its goal; main's exit code comes from it.
bool g_over = false;

// The verdict notes a missed goal, which is checked only when a goal is given, and any ratio above
// 1.5. For example, engine 1.2 ms against raw 0.6 ms with goal 1.0 prints OVER GOAL and ratio over
// 1.5.
void report(const char *what, double engine, double raw, double goalMs = 0)
{
    const double ratio = engine / raw;
    QByteArray verdict;
    if (goalMs > 0) verdict += engine < goalMs ? QByteArray(" goal ok") : QByteArray(" OVER GOAL");
    if (ratio > 1.5) verdict += " ratio over 1.5";
    if (goalMs > 0 && engine >= goalMs) g_over = true;
    std::printf("%-46s engine %9.3f ms   raw %9.3f ms   ratio %5.2f%s\n", what, engine, raw, ratio, verdict.constData());
    // Flushing makes each result line appear as soon as its case finishes.
    std::fflush(stdout);
}

// Fills the table files directly, without the program's indexes.
void fill(const QString &df, int saleLines, int items)
{
    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(df + "prodej.db").constData(), &raw);
    // Journaling and syncing are off for the fill only; this connection is closed afterwards.
    rawExec(raw, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    // The program's indexes are dropped, so the data module's second start has to build them
    // again, and that build is timed.
    rawExec(raw, "DROP INDEX IF EXISTS mk_prodej_prod_id; DROP INDEX IF EXISTS mk_prodej_sur_id; "
                 "DROP INDEX IF EXISTS mk_prodej_vozer_id; DROP INDEX IF EXISTS mk_prodej_datum");
    rawExec(raw, "BEGIN");
    sqlite3_stmt *st = nullptr;
    // Bound values, in order: vozer_id, item id, name, quantity, document number, date. The three
    // prices and the last column are constants.
    sqlite3_prepare_v2(raw, "insert into prodej values(?, ?, ?, ?, 10.5, 15.25, 21, ?, ?, 1)", -1, &st, nullptr);
    for (int i = 0; i < saleLines; ++i) {
        // Ten lines a sale, a million lines a year, the last year 2026.
        const int yearsBack = (saleLines - 1 - i) / 1000000;
        const int year = 2026 - yearsBack;
        const int inYear = i % 1000000;
        sqlite3_bind_int(st, 1, i % 3);
        sqlite3_bind_int(st, 2, i % items + 1);
        const QByteArray name = QStringLiteral("Položka %1").arg(i % items + 1).toUtf8();
        sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, 1 + i % 7);
        sqlite3_bind_int(st, 5, year * 100000 + inYear / 10 + 1);
        const QByteArray date = QStringLiteral("%1-%2-%3").arg(year).arg(inYear / 100000 + 1, 2, 10, QChar('0')).arg(inYear % 28 + 1, 2, 10, QChar('0')).toUtf8();
        sqlite3_bind_text(st, 6, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    rawExec(raw, "COMMIT");
    sqlite3_close(raw);

    sqlite3_open(QFile::encodeName(df + "hlavni_vozer_sur.db").constData(), &raw);
    rawExec(raw, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    rawExec(raw, "DROP INDEX IF EXISTS mk_hlavni_vozer_sur_s_id; DROP INDEX IF EXISTS mk_hlavni_vozer_sur_druh");
    rawExec(raw, "BEGIN");
    // The seventh column, druh, is i % 10 + 1, so druh = 1 covers a tenth of the items, as the
    // group total below expects.
    sqlite3_prepare_v2(raw, "insert into hlavni_vozer_sur values(?, ?, 10, 20, 30, 21, ?, 0, 0)", -1, &st, nullptr);
    for (int i = 1; i <= items; ++i) {
        sqlite3_bind_int(st, 1, i);
        const QByteArray name = QStringLiteral("Surovina %1").arg(i).toUtf8();
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 10 + 1);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    rawExec(raw, "COMMIT");
    sqlite3_close(raw);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int saleLines = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int items = argc > 2 ? std::atoi(argv[2]) : 50000;
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    const QString program = dir.path() + QStringLiteral("/");
    // The first data module only creates the data folder and its files. It is destroyed before
    // fill opens those files directly.
    auto dm = std::make_unique<TDM>(program, prompter, clock);
    dm->initStorage();
    const QString df = dm->dataFolder();
    dm.reset();

    QElapsedTimer t;
    t.start();
    fill(df, saleLines, items);
    std::printf("sale lines %d, raw-material items %d (filled in %.1f s)\n", saleLines, items, t.elapsed() / 1000.0);
    t.restart();
    // The second start is timed, because this is where the dropped indexes get added to the
    // existing files.
    dm = std::make_unique<TDM>(program, prompter, clock);
    dm->initStorage();
    std::printf("%-46s %9.1f ms\n", "first start: indexes added to existing files", static_cast<double>(t.elapsed()));

    sqlite3 *raw = nullptr;
    // The hand-written side opens a scratch database in the data folder and attaches both table
    // files as p and s. The scratch file is removed at the end.
    sqlite3_open(QFile::encodeName(df + ".raw-bench").constData(), &raw);
    rawExec(raw, QStringLiteral("ATTACH '%1prodej.db' AS p; ATTACH '%1hlavni_vozer_sur.db' AS s").arg(df).toUtf8());
    Database &db = dm->db();
    const int runs = 41;
    // Ten lines per document, counted over at most the last year's million lines. With 10000 lines
    // that makes 1000 documents, and someDocument yields 202600001..202601000.
    const int documents = std::max(1, std::min(saleLines, 1000000) / 10);
    // Maps a counter k to an item id from 1 to items, spread out rather than in order.
    const auto someItem = [items](int k) { return (k * 7919) % items + 1; };
    const auto someDocument = [documents](int k) { return 202600000 + (k * 7919) % documents + 1; };

    int k = 0;
    double engine = medianMs(runs, [&] {
        db.query(QStringLiteral("select s_id, s_name, s_ks, s_in_mon from '%1hlavni_vozer_sur.db' where s_id = %2").arg(df).arg(someItem(++k)));
    });
    // The counter is reset, so the hand side looks up the same sequence of items as the engine
    // did.
    k = 0;
    double hand = medianMs(runs, [&] {
        rawRows(raw, QStringLiteral("select s_id, s_name, s_ks, s_in_mon from s.hlavni_vozer_sur where s_id = %1").arg(someItem(++k)).toUtf8());
    });
    report("lookup of an item by number", engine, hand, 1.0);

    k = 0;
    // The hand statement below spells out the columns, the number condition and the order asked
    // for here.
    engine = medianMs(runs, [&] { db.query(dm->baseSql(7) + QString::number(someDocument(++k))); });
    k = 0;
    hand = medianMs(runs, [&] {
        rawRows(raw, QStringLiteral("select vozer_id,sur_id,sur_name,ks,in_mon,out_mon,dph,prod_id,datum,kod_prodavace,ks * out_mon as sm "
                                    "from p.prodej where prod_id = %1 order by rowid")
                         .arg(someDocument(++k))
                         .toUtf8());
    });
    report("lines of one sale (prodej.db by number)", engine, hand, 1.0);

    engine = medianMs(runs, [&] { NextProdejNumber(*dm); });
    // The condition limits the scan to 2026 document numbers.
    hand = medianMs(runs, [&] { rawRows(raw, "select max(prod_id) from p.prodej where prod_id > 202600000"); });
    report("next sale number", engine, hand, 1.0);

    k = 0;
    engine = medianMs(runs, [&] {
        db.query(QStringLiteral("select sum(ks * out_mon) from '%1prodej.db' where prod_id = %2").arg(df).arg(someDocument(++k)));
    });
    k = 0;
    hand = medianMs(runs, [&] {
        rawRows(raw, QStringLiteral("select sum(ks * out_mon) from p.prodej where prod_id = %1").arg(someDocument(++k)).toUtf8());
    });
    report("total of one sale", engine, hand, 1.0);

    k = 0;
    engine = medianMs(runs, [&] {
        // The engine statement takes the date in day.month.year form, while the hand one uses the
        // ISO form stored in the file.
        db.query(QStringLiteral("select count(*) from '%1prodej.db' where sur_id = %2 and datum >= '1.12.2026'").arg(df).arg(someItem(++k)));
    });
    k = 0;
    hand = medianMs(runs, [&] {
        rawRows(raw, QStringLiteral("select count(*) from p.prodej where sur_id = %1 and datum >= '2026-12-01'").arg(someItem(++k)).toUtf8());
    });
    report("sales of one item since a date", engine, hand);

    // Each run updates its own thousand items, the same for both ways. Each
    // way writes values of its own: SQLite leaves a page alone when an update
    // writes the bytes already there, so the second of two equal updates
    // would cost next to nothing.
    std::tie(engine, hand) = pairedMs(
        9,
        [&](int r) {
            Transaction tr(db);
            for (int i = 0; i < 1000; ++i)
                db.execute(QStringLiteral("update '%1hlavni_vozer_sur.db' set s_ks = %2 where s_id = %3").arg(df).arg(100 + 2 * r).arg(someItem(r * 1000 + i)));
            tr.commit();
        },
        [&](int r) {
            rawExec(raw, "BEGIN");
            for (int i = 0; i < 1000; ++i)
                rawExec(raw, QStringLiteral("update s.hlavni_vozer_sur set s_ks = %1 where s_id = %2").arg(101 + 2 * r).arg(someItem(r * 1000 + i)).toUtf8());
            rawExec(raw, "COMMIT");
        });
    report("1000 stock updates in one transaction", engine, hand, 50.0);

    // By hand: the same lookup, the same new stock and averaged price, and the
    // same update per line, the policy read once.
    std::tie(engine, hand) = pairedMs(
        5,
        [&](int r) {
            Transaction tr(db);
            // The stock policy is read once per run.
            const int policy = Settings(program).prHlCeny();   // once per document, as the receipt does
            for (int i = 0; i < 1000; ++i) {
                NewPolPrijem line;
                line.w = 0;
                // Offsetting the sequence by 20000 draws different positions from those the
                // stock-update case used.
                line.item = someItem(20000 + r * 1000 + i);
                line.ks = Currency::fromDouble(1);
                line.in_mon = Currency::fromDouble(22);
                PostToStock(*dm, line, policy);
            }
            tr.commit();
        },
        [&](int r) {
            rawExec(raw, "BEGIN");
            for (int i = 0; i < 1000; ++i) {
                const int id = someItem(20000 + r * 1000 + i);
                double ks = 0, price = 0;
                rawRows(raw, QStringLiteral("select s_id, s_ks, s_in_mon from s.hlavni_vozer_sur where s_id = %1 order by rowid").arg(id).toUtf8(),
                        [&](sqlite3_stmt *st) {
                            ks = sqlite3_column_double(st, 1);
                            price = sqlite3_column_double(st, 2);
                        });
                // With at least one piece in stock and a positive price, the new price is the mean
                // of 22 and the old price; otherwise it is 22. For example, ks 3 and price 30 give
                // 26 and stock 4.
                const double newPrice = ks >= 1 && price > 0 ? (22 + price) / 2 : 22;
                rawExec(raw, QStringLiteral("update s.hlavni_vozer_sur set s_ks = %1, s_in_mon = %2 where s_id = %3")
                                 .arg(ks + 1, 0, 'f', 4)
                                 .arg(newPrice, 0, 'f', 3)
                                 .arg(id)
                                 .toUtf8());
            }
            rawExec(raw, "COMMIT");
        });
    // The goal doubles from 150 ms to 300 ms for a million items or more.
    report("PostToStock of 1000 lines", engine, hand, items >= 1000000 ? 300.0 : 150.0);

    // A thousand sale lines written in one transaction, text and date literals
    // included; each way removes its own lines again afterwards.
    std::tie(engine, hand) = pairedMs(
        9,
        [&](int r) {
            Transaction tr(db);
            for (int i = 0; i < 1000; ++i)
                db.execute(QStringLiteral("insert into '%1prodej.db' values(0, %2, %3, %4, 10.5, 15.25, 21, %5, '12.12.2026', 1)")
                               .arg(df)
                               .arg(someItem(i))
                               .arg(sqlQuote(QStringLiteral("Položka %1").arg(someItem(i))))
                               .arg(i % 7 + 1)
                               .arg(300000000 + r));
            tr.commit();
            db.execute(QStringLiteral("delete from '%1prodej.db' where prod_id = %2").arg(df).arg(300000000 + r));
        },
        [&](int r) {
            rawExec(raw, "BEGIN");
            for (int i = 0; i < 1000; ++i)
                rawExec(raw, QStringLiteral("insert into p.prodej values(0, %1, '%2', %3, 10.5, 15.25, 21, %4, '2026-12-12', 1)")
                                 .arg(someItem(i))
                                 .arg(QStringLiteral("Položka %1").arg(someItem(i)))
                                 .arg(i % 7 + 1)
                                 .arg(400000000 + r)
                                 .toUtf8());
            rawExec(raw, "COMMIT");
            rawExec(raw, QStringLiteral("delete from p.prodej where prod_id = %1").arg(400000000 + r).toUtf8());
        });
    report("1000 sale lines inserted in one transaction", engine, hand);

    // Up to ten thousand lines read whole, as an overview or a grid reads them.
    const QString lastDay = QStringLiteral("2026-%1-%2").arg((std::min(saleLines, 1000000) - 1) / 100000 + 1, 2, 10, QChar('0')).arg(28);
    engine = medianMs(9, [&] {
        db.query(QStringLiteral("select sur_id, sur_name, ks, out_mon, datum from '%1prodej.db' where datum = '%2'")
                     .arg(df, cz::formatDate(QDate::fromString(lastDay, Qt::ISODate))));
    });
    const QByteArray dayByHand =
        QStringLiteral("select sur_id, sur_name, ks, out_mon, datum from p.prodej where datum = '%1' order by rowid").arg(lastDay).toUtf8();
    hand = medianMs(9, [&] { rawKeep(raw, dayByHand); });
    report("the sale lines of one day read whole", engine, hand);
    // Comparing against reading without keeping shows how much of the hand time goes to holding
    // the values.
    hand = medianMs(9, [&] { rawRows(raw, dayByHand); });
    report("  the same against reading without keeping", engine, hand);

    engine = medianMs(5, [&] { db.query(QStringLiteral("select * from '%1hlavni_vozer_sur.db' order by s_id").arg(df)); });
    hand = medianMs(5, [&] { rawKeep(raw, "select * from s.hlavni_vozer_sur order by s_id"); });
    report("the whole stock read in number order", engine, hand);
    hand = medianMs(5, [&] { rawRows(raw, "select * from s.hlavni_vozer_sur order by s_id"); });
    report("  the same against reading without keeping", engine, hand);

    // The table is named relative to the data folder, and the condition comes as a ready clause.
    engine = medianMs(9, [&] { SumQuery(*dm, "s_in_mon * s_ks", "hlavni_vozer_sur.db", " where druh = 1 "); });
    hand = medianMs(9, [&] { rawRows(raw, "select sum(s_in_mon * s_ks) from s.hlavni_vozer_sur where druh = 1"); });
    report("SumQuery over one group (a tenth of items)", engine, hand);

    sqlite3_close(raw);
    QFile::remove(df + ".raw-bench");
    // Exits with 1 if any case missed its goal.
    return g_over ? 1 : 0;
}
