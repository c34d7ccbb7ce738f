// The child of the kill test (bench/storage/kill_test.sh).
//
//   storage_crash_child work PROGRAM_FOLDER    commits documents until killed
//   storage_crash_child check PROGRAM_FOLDER   starts the storage as the program
//                                              does and checks that the tables agree
//
// Every document is one transaction over four table files: a sale line, a
// receipt line with the same number, the stock of item 1 down by one and a
// job function row. After any kill the four must agree.

#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace merkant;

namespace {

// Returns the first column of the first row as an integer, or 0 when the result is empty or null.
// The max of an empty table therefore counts as 0.
qint64 number(Database &db, const QString &sql)
{
    const ResultSet rs = db.query(sql);
    return rs.isEmpty() || rs.isNull(0) ? 0 : rs.textAt(0, 0).toLongLong();
}

int work(TDM &dm)
{
    Database &db = dm.db();
    const QString df = dm.dataFolder();
    // A quoted file path serves as a table name in the engine's statements.
    const QString stock = "'" + df + "hlavni_vozer_sur.db'";
    // Item 1 is created once, with stock 0. After n committed documents its s_ks is -n, which
    // check negates.
    if (number(db, "select count(*) from " + stock + " where s_id = 1") == 0)
        db.execute("insert into " + stock + " values(1, 'Mouka', 0, 10, 12, 15, 1, 0, 0)");
    // Runs until the process is killed; the function never returns.
    for (;;) {
        Transaction tr(db);
        // The next number is read inside the same transaction as the writes. Committed documents
        // therefore stay numbered 1..n, which check tests as maxSale == sales.
        const qint64 n = number(db, "select max(prod_id) from '" + df + "prodej.db'") + 1;
        db.execute(QStringLiteral("insert into '%1prodej.db' values(0, 1, 'Mouka', 1, 10, 12, 15, %2, '12.12.2026', 1)").arg(df).arg(n));
        db.execute(QStringLiteral("insert into '%1prijem_hl_vozer.db' values(0, 1, 'Mouka', 'D%2', 1, %2, '12.12.2026', 1, 10, 15, 1)")
                       .arg(df)
                       .arg(n));
        db.execute("update " + stock + " set s_ks = s_ks - 1 where s_id = 1");
        db.execute(QStringLiteral("insert into '%1funkce.db' values(%2, 'F%2')").arg(df).arg(n));
        // The four writes above become visible together or not at all.
        tr.commit();
    }
}

int check(TDM &dm)
{
    Database &db = dm.db();
    const QString df = dm.dataFolder();
    const qint64 sales = number(db, "select count(*) from '" + df + "prodej.db'");
    const qint64 receipts = number(db, "select count(*) from '" + df + "prijem_hl_vozer.db'");
    const qint64 functions = number(db, "select count(*) from '" + df + "funkce.db'");
    // The stock count is minus s_ks, or 0 when item 1 was never created.
    const qint64 stock = number(db, "select count(*) from '" + df + "hlavni_vozer_sur.db' where s_id = 1") == 0
        ? 0
        : -number(db, "select s_ks from '" + df + "hlavni_vozer_sur.db' where s_id = 1");
    const qint64 maxSale = number(db, "select max(prod_id) from '" + df + "prodej.db'");
    // Counts the pairs of a sale and a receipt with the same number. It equals sales only when the
    // numbers pair one to one.
    const qint64 matched = number(db, "select count(*) from '" + df + "prodej.db' s, '" + df + "prijem_hl_vozer.db' p where p.pr_id = s.prod_id");
    // Super-journal files left in the data folder count as a failure, as do empty table files.
    const int superJournals = QDir(df).entryList({Database::engineFileName() + "-mj*"}, QDir::Files | QDir::Hidden).size();
    int emptyFiles = 0;
    for (const QFileInfo &f : QDir(df).entryInfoList({"*.db"}, QDir::Files))
        emptyFiles += f.size() == 0;
    const bool agree = sales == receipts && sales == functions && sales == stock && maxSale == sales && matched == sales;
    std::printf("documents %lld receipts %lld functions %lld stock %lld matched %lld super-journals %d empty files %d %s\n",
                static_cast<long long>(sales), static_cast<long long>(receipts), static_cast<long long>(functions),
                static_cast<long long>(stock), static_cast<long long>(matched), superJournals, emptyFiles,
                agree && superJournals == 0 && emptyFiles == 0 ? "OK" : "MISMATCH");
    // The exit code is 0 only when the counts agree and nothing is left over.
    return agree && superJournals == 0 && emptyFiles == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Any other argument count prints usage and exits with 2.
    if (argc != 3) {
        std::fputs("usage: storage_crash_child work|check PROGRAM_FOLDER\n", stderr);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    ScriptedPrompter prompter;
    FixedClock clock;
    try {
        // The folder is made absolute and given a trailing slash, the form the data module's path
        // joins need.
        TDM dm(QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + "/", prompter, clock);
        dm.initStorage();
        // Any mode other than check runs work.
        return mode == QLatin1String("check") ? check(dm) : work(dm);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s (%s)\n", qPrintable(e.message()), qPrintable(e.detail()));
        return 1;
    }
}
