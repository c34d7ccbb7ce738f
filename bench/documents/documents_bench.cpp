// Measures the goods receipt's commit against hand-written SQLite doing the
// same lookups, inserts and updates in the same run, and the issue-slip import.
//
//   documents_bench [ITEMS] [LINES]   (default 20000 stock items, 1000 receipt lines)

#include "../benchsupport.h"
#include "documents/import_logic.h"
#include "documents/receipt_logic.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace merkant;
using merkant::bench::median;

namespace {

// Any SQLite error prints the message with the statement and ends the process, so a broken setup
// never reaches the timings.
void rawExec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s (%s)\n", err, sql);
        sqlite3_free(err);
        std::exit(1);
    }
}

// encodeName gives the path in the file system's byte form, which sqlite3_open expects.
sqlite3 *openRaw(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    return db;
}

// Only files directly in `from` are copied, hidden ones included; both folders must end in a slash
// because names are joined by concatenation.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files | QDir::Hidden)) QFile::copy(from + f, to + f);
}

// A program folder with `items` goods, a supplier and a pending receipt of
// `lines` lines into the goods warehouse: half existing items, half new ones.
void prepareReceipt(const QString &program, int items, int lines)
{
    FixedClock clock;
    ScriptedPrompter prompter;
    {
        TDM dm(program, prompter, clock);
        dm.initStorage();
        dm.db().releaseFiles();
    }
    const QString df = program + QStringLiteral("sklady/");
    sqlite3 *raw = openRaw(df + QStringLiteral("hlavni_vozer_prod.db"));
    rawExec(raw, "BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw, "insert into hlavni_vozer_prod values(?, ?, 10, 20, 30, 21, 1, 0, 0)", -1, &st, nullptr);
    for (int i = 1; i <= items; ++i) {
        sqlite3_bind_int(st, 1, i);
        const QByteArray name = QStringLiteral("Zboží č. %1").arg(i).toUtf8();
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    rawExec(raw, "COMMIT");
    sqlite3_close(raw);

    raw = openRaw(df + QStringLiteral("prijem_hl_vozer.db"));
    rawExec(raw, "BEGIN");
    sqlite3_prepare_v2(raw, "insert into prijem_hl_vozer values(1, ?, ?, '', 0, 0, null, 3, 25, 21, 1)", -1, &st, nullptr);
    for (int i = 1; i <= lines; ++i) {
        const bool existing = i % 2 == 0;
        const int id = existing ? (i * 37) % items + 1 : -(i + 1) / 2;
        const QByteArray name = existing ? QStringLiteral("Zboží č. %1").arg(id).toUtf8() : QStringLiteral("Nová položka %1").arg(i).toUtf8();
        sqlite3_bind_int(st, 1, id);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    rawExec(raw, "COMMIT");
    sqlite3_close(raw);
    raw = openRaw(df + QStringLiteral("dodavatele.db"));
    // Supplier 1 is the one the receipt header names by its code "1".
    rawExec(raw, "insert into dodavatele (id, firma) values(1, 'Velkoobchod')");
    sqlite3_close(raw);
}

// Opening the data module stays outside the timer; only commitReceipt is measured.
double engineCommit(const QString &program)
{
    FixedClock clock;
    ScriptedPrompter prompter;
    TDM dm(program, prompter, clock);
    dm.initStorage();
    documents::ReceiptHeader header;
    header.number = QStringLiteral("202600001");
    header.supplierDocument = QStringLiteral("FA-1");
    header.supplierCode = QStringLiteral("1");
    header.date = QDate(2026, 12, 12);
    QElapsedTimer t;
    t.start();
    documents::commitReceipt(dm, 1, header);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    const ResultSet check = dm.db().query(QStringLiteral("select count(*) from '%1hlavni_vozer_prod.db'").arg(dm.dataFolder()));
    // The check warns when the stock holds fewer than 20000 rows after the commit; the time is
    // returned either way.
    if (check.asInteger(0) < 20000) std::fprintf(stderr, "commit posted nothing?\n");
    return ms;
}

// The same work by hand, done the way the commit does it: the names of the
// typed lines looked up in one pass over the stock, new numbers handed out
// after the highest one, then per line a lookup by number and an update or
// an insert, and the numbering of the lines.
double rawCommit(const QString &program)
{
    // Here the timer starts before the connection opens, so opening and attaching count in the
    // hand-written time.
    const QString df = program + QStringLiteral("sklady/");
    QElapsedTimer t;
    t.start();
    sqlite3 *db = openRaw(df + QStringLiteral("prijem_hl_vozer.db"));
    // Attaching the stock file as s lets one transaction cover the receipt file and the stock
    // file.
    rawExec(db, QStringLiteral("attach '%1hlavni_vozer_prod.db' as s").arg(df).toUtf8().constData());
    rawExec(db, "BEGIN");
    std::unordered_map<std::string, int> byName;
    int highest = 0;
    sqlite3_stmt *st = nullptr;
    // byName maps upper-cased names to numbers; for duplicate names emplace keeps the first
    // number, and highest becomes the base for new ones.
    sqlite3_prepare_v2(db, "select p_id, upper(p_name) from s.hlavni_vozer_prod", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int id = sqlite3_column_int(st, 0);
        byName.emplace(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), id);
        highest = std::max(highest, id);
    }
    sqlite3_finalize(st);

    sqlite3_stmt *lines = nullptr, *byId = nullptr, *update = nullptr, *insert = nullptr;
    // Only pending lines of warehouse 1 are read, those with no document number yet; ordering by
    // sur_id puts the negative, typed lines first.
    sqlite3_prepare_v2(db, "select sur_id, sur_name, ks, in_mon, dph, druh, upper(sur_name) from prijem_hl_vozer "
                           "where vozer_id = 1 and pr_id = 0 order by sur_id",
                       -1, &lines, nullptr);
    sqlite3_prepare_v2(db, "select p_id, p_ks, p_in_mon from s.hlavni_vozer_prod where p_id = ?", -1, &byId, nullptr);
    sqlite3_prepare_v2(db, "update s.hlavni_vozer_prod set p_ks = ?, p_in_mon = ? where p_id = ?", -1, &update, nullptr);
    sqlite3_prepare_v2(db, "insert into s.hlavni_vozer_prod values(?, ?, ?, ?, 0, ?, ?, 0, 0)", -1, &insert, nullptr);
    while (sqlite3_step(lines) == SQLITE_ROW) {
        int item = sqlite3_column_int(lines, 0);
        const double ks = sqlite3_column_double(lines, 2);
        const double price = sqlite3_column_double(lines, 3);
        // A typed line is matched by its upper-cased name; an unknown name takes ++highest and is
        // stored, so a later line with the same name gets the same number. With highest 20000, the
        // first new name gets 20001.
        if (item < 1) {
            auto found = byName.find(reinterpret_cast<const char *>(sqlite3_column_text(lines, 6)));
            if (found == byName.end())
                found = byName.emplace(reinterpret_cast<const char *>(sqlite3_column_text(lines, 6)), ++highest).first;
            item = found->second;
        }
        sqlite3_bind_int(byId, 1, item);
        // An existing stock row gets the quantity added; its price becomes the mean of old and new
        // when the old quantity is at least 1 and the old price positive, otherwise the new price.
        // Old price 20 and line price 25 give 22.5.
        if (sqlite3_step(byId) == SQLITE_ROW) {
            const double oldKs = sqlite3_column_double(byId, 1);
            const double oldPrice = sqlite3_column_double(byId, 2);
            sqlite3_bind_double(update, 1, oldKs + ks);
            sqlite3_bind_double(update, 2, oldKs >= 1 && oldPrice > 0 ? (oldPrice + price) / 2 : price);
            sqlite3_bind_int(update, 3, item);
            sqlite3_step(update);
            sqlite3_reset(update);
        } else {
            sqlite3_bind_int(insert, 1, item);
            sqlite3_bind_text(insert, 2, reinterpret_cast<const char *>(sqlite3_column_text(lines, 1)), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, ks);
            sqlite3_bind_double(insert, 4, price);
            sqlite3_bind_int(insert, 5, sqlite3_column_int(lines, 4));
            sqlite3_bind_int(insert, 6, sqlite3_column_int(lines, 5));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // byId is reset after every line so the next binding starts a new lookup.
        sqlite3_reset(byId);
    }
    for (sqlite3_stmt *s : {lines, byId, update, insert}) sqlite3_finalize(s);
    // All pending lines get the document number, supplier, supplier document and date in one
    // statement, the same values engineCommit sets in its header.
    rawExec(db, "update prijem_hl_vozer set dokl_dod_id = 'FA-1', dod_id = 1, pr_id = 202600001, datum = '2026-12-12' "
                "where vozer_id = 1 and pr_id = 0");
    rawExec(db, "COMMIT");
    sqlite3_close(db);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A slip of `recipes` recipes with `rows` raw materials each.
double slipImport(const QString &program, int recipes, int rows)
{
    FixedClock clock;
    ScriptedPrompter prompter;
    TDM dm(program, prompter, clock);
    dm.initStorage();
    // Slips sit under data/Vydejky/: recipe headers in rec/slip.db, their raw material rows in
    // slip.db, linked by rec_cislo.
    const QString folder = program + QStringLiteral("data/Vydejky/");
    QDir().mkpath(folder + QStringLiteral("rec"));
    Database &db = dm.db();
    db.execute(QStringLiteral("create table '%1rec/slip.db' (cislo integer, nazev varchar(60), porce integer)").arg(folder));
    db.execute(QStringLiteral("create table '%1slip.db' (cislo integer, surovina varchar(60), mnozstvi float, cena money, rec_cislo integer)")
                   .arg(folder));
    {
        Transaction t(db);
        db.execute(QStringLiteral("insert into '%1skupiny.db' values(1, 'Jídla', 2)").arg(dm.dataFolder()));
        for (int r = 1; r <= recipes; ++r) {
            // Portions run from 10 to 39; each recipe is also entered as a product with the same
            // number.
            db.execute(QStringLiteral("insert into '%1rec/slip.db' values(%2, 'Recept %2', %3)").arg(folder).arg(r).arg(10 + r % 30));
            db.execute(QStringLiteral("insert into '%1hlavni_vozer_vyr.db' (v_id, v_name, v_ks, v_in_mon, druh) values(%2, 'Recept %2', 0, 1, 1)")
                           .arg(dm.dataFolder())
                           .arg(r));
            // Recipe r uses raw materials r % 7 + 1 through r % 7 + 10, with quantity 100 * s and
            // price 3.5 * s.
            for (int s = 1; s <= rows; ++s)
                db.execute(QStringLiteral("insert into '%1slip.db' values(%2, 'Surovina %2', %3, %4, %5)")
                               .arg(folder)
                               .arg(s + r % 7)
                               .arg(100 * s)
                               .arg(3.5 * s)
                               .arg(r));
        }
        t.commit();
    }
    QElapsedTimer t;
    t.start();
    // Only the import is timed; the tables were filled before the timer starts.
    const auto result = documents::importSlips(dm, documents::slipFolder(program), {QStringLiteral("slip.db")}, QStringLiteral("15"));
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // A mismatch between imported products and recipes prints a warning, but the time is still
    // returned.
    if (result.products != recipes) std::fprintf(stderr, "imported %d of %d recipes\n", result.products, recipes);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int items = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int runs = 3;

    // The temporary folder and every copy made in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/template/");
    // ProgramPaths is global; it points at the template while that is filled, and at each copy
    // before that copy's commit.
    ProgramPaths::setProgramFolder(base);
    prepareReceipt(base, items, lines);

    // The stock tables carry no index yet; the same run with an index on the
    // item number shows what a line costs once they do.
    for (const bool indexed : {false, true}) {
        // The index is added to the template after the unindexed pass, so every copy in the second
        // pass carries it.
        if (indexed) {
            sqlite3 *db = openRaw(base + QStringLiteral("sklady/hlavni_vozer_prod.db"));
            rawExec(db, "create index if not exists bench_p_id on hlavni_vozer_prod(p_id)");
            sqlite3_close(db);
        }
        std::vector<double> engine, raw;
        for (int run = 0; run < runs; ++run) {
            // Each pass and run commits into its own copy, so every commit starts from the same
            // untouched template.
            const QString e = dir.path() + QStringLiteral("/engine%1%2/").arg(indexed).arg(run);
            copyFolder(base + QStringLiteral("sklady/"), e + QStringLiteral("sklady/"));
            // The engine copy also gets data/, while the hand-written copy needs only the stock
            // and receipt files in sklady/.
            copyFolder(base + QStringLiteral("data/"), e + QStringLiteral("data/"));
            ProgramPaths::setProgramFolder(e);
            engine.push_back(engineCommit(e));
            const QString r = dir.path() + QStringLiteral("/raw%1%2/").arg(indexed).arg(run);
            copyFolder(base + QStringLiteral("sklady/"), r + QStringLiteral("sklady/"));
            raw.push_back(rawCommit(r));
        }
        // A ratio above 1 means the engine's commit took longer than the hand-written SQLite.
        const double em = median(engine), rm = median(raw);
        std::printf("receipt commit, %d lines (half new) into %d items%s: %8.1f ms   hand-written SQLite %8.1f ms   ratio %.2f   (median of %d)\n",
                    lines, items, indexed ? ", item number indexed" : "", em, rm, em / rm, runs);
    }

    const QString slip = dir.path() + QStringLiteral("/slip/");
    // The slip import gets its own program folder, with data/ made before the data module opens
    // it.
    ProgramPaths::setProgramFolder(slip);
    QDir().mkpath(slip + QStringLiteral("data"));
    std::printf("issue-slip import, 200 recipes x 10 raw materials: %9.1f ms\n", slipImport(slip, 200, 10));
    return 0;
}
