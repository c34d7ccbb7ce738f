// Backup and restore of a data folder of about 300 MB of tables, the way the
// dialogs run them (BackupJob, RestoreJob: staging, table checks, syncs),
// against Info-ZIP on the same folder in the same run. Prints each run and
// the ratios of the best times.
//
//   backup_bench [MEGABYTES] [RUNS]      (work folder: $BACKUP_BENCH_DIR or /tmp/backup-bench)

#include "backup/backupjob.h"
#include "backup/restorejob.h"
#include "storage/clock.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace merkant;

namespace {

// The pool for random names and notes; bounded(18) below picks among exactly these 18 entries, so
// the two must change together.
const char *const kWords[] = {"mouka", "hladká", "cukr", "krupice", "máslo", "mléko", "vejce", "droždí", "sůl",
                              "smetana", "tvaroh", "rohlík", "chléb", "koláč", "povidla", "mák", "ořechy", "kakao"};

// One table file of roughly `megabytes`, rows like the sale and receipt tables.
void makeTable(const QString &path, int megabytes, quint32 stream)
{
    // Removing the old file first means the table is created fresh instead of rows being added to
    // an earlier one.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // With no journal, no syncing and one transaction around all inserts, the fill runs fast; the
    // generated data has no need to survive a crash.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                     "CREATE TABLE t (id integer, pr_id integer, nazev VARCHAR(100), mnozstvi numeric, cena numeric,"
                     " datum date, dodavatel integer, poznamka VARCHAR(200));",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    // A fixed seed per table makes each generation write the same rows into it.
    QRandomGenerator rnd(stream);
    // For 10 MB this gives 10 * 1048576 / 90 = 116508 rows.
    const qint64 rows = static_cast<qint64>(megabytes) * 1024 * 1024 / 90;   // about 90 bytes a row on disk
    for (qint64 i = 0; i < rows; ++i) {
        const QByteArray name = QByteArray(kWords[rnd.bounded(18)]) + ' ' + kWords[rnd.bounded(18)] + ' '
            + QByteArray::number(rnd.bounded(1000));
        const QByteArray note = QByteArray("dodávka ") + QByteArray::number(rnd.bounded(100000)) + ' ' + kWords[rnd.bounded(18)];
        const QByteArray date = QByteArray("2026-") + QByteArray::number(1 + rnd.bounded(12)) + '-' + QByteArray::number(1 + rnd.bounded(28));
        sqlite3_bind_int64(st, 1, i + 1);
        // 2026'00000 is 202600000, so twenty consecutive rows share one document number.
        sqlite3_bind_int64(st, 2, 2026'00000 + i / 20);
        // SQLITE_TRANSIENT makes SQLite copy the text, since name, note and date are destroyed at
        // the end of each pass of the loop.
        sqlite3_bind_text(st, 3, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, rnd.bounded(10000) / 100.0);
        sqlite3_bind_double(st, 5, rnd.bounded(1000000) / 100.0);
        sqlite3_bind_text(st, 6, date.constData(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 7, rnd.bounded(300));
        sqlite3_bind_text(st, 8, note.constData(), static_cast<int>(note.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // Resetting lets the one prepared statement be stepped again with the next row's bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void makeProgramFolder(const QString &program, int megabytes)
{
    const QString data = program + "sklady/";
    // The whole program folder is deleted before it is built again.
    QDir(program).removeRecursively();
    QDir().mkpath(data + "ProdVyr");
    QDir().mkpath(program + "data");
    // A few big history tables and many small ones, as a working data folder has.
    const int shares[] = {40, 25, 15, 10};
    // Each table gets its own seed, so the tables differ from each other while each one repeats
    // across generations.
    quint32 stream = 1;
    for (int i = 0; i < 4; ++i) makeTable(data + QStringLiteral("historie_%1.db").arg(i), megabytes * shares[i] / 100, stream++);
    for (int i = 0; i < 40; ++i) makeTable(data + QStringLiteral("tabulka_%1.db").arg(i), std::max(1, megabytes / 10 / 40), stream++);
    makeTable(data + "ProdVyr/prijem_sur_vyr.db", 2, stream++);
    QFile ini(program + "data/setup.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[Vozer_hl]\r\necho_close=1\r\n");
}

double seconds(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

// Runs an external tool in cwd and waits with no timeout; the returned wall time includes starting
// the process, and a nonzero exit is reported but its time is still returned.
double runTool(const QString &program, const QStringList &args, const QString &cwd)
{
    QProcess p;
    p.setWorkingDirectory(cwd);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    p.waitForFinished(-1);
    const double s = seconds(t);
    if (p.exitCode() != 0) std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return s;
}

// The minimum is taken of a non-empty vector only, which main guarantees by running at least once.
double best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both arguments are raised to at least 1, so a non-numeric argument, which atoi reads as 0,
    // becomes 1.
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString work = qEnvironmentVariable("BACKUP_BENCH_DIR", QStringLiteral("/tmp/backup-bench")) + '/';
    const QString program = work + "program/";
    // A finished generation is remembered by a marker file named with the size, such as
    // program.300MB; later runs with that size reuse the folder.
    const QString marker = work + QStringLiteral("program.%1MB").arg(megabytes);
    if (!QFile::exists(marker)) {
        std::printf("making a data folder of %d MB...\n", megabytes);
        QDir().mkpath(work);
        makeProgramFolder(program, megabytes);
        // The marker is written only after the folder is complete, so an interrupted generation is
        // made again next time.
        QFile(marker).open(QIODevice::WriteOnly);
    }
    ProgramPaths::setProgramFolder(program);
    const QString backups = work + "zalohy/";
    const QString infozip = work + "infozip/";
    QDir().mkpath(backups);

    ScriptedPrompter prompter;
    SystemClock clock;
    std::vector<double> ours, zip, restore, unzip;
    for (int run = 1; run <= runs; ++run) {
        // Flushing the file system's buffers before each timed step keeps writes left over from
        // the previous step out of its time.
        QProcess::execute("sync", {});
        // The old archive is removed so zip builds a new one instead of updating the last.
        QFile::remove(work + "infozip.zip");
        QElapsedTimer t;
        t.start();
        backup::BackupJob job(program, nullptr, prompter, clock);
        // A failed backup prints what the prompter was shown and ends the benchmark with exit code
        // 1.
        if (!job.run({backups, true, true}, nullptr)) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(prompter.texts().join(" | ")));
            return 1;
        }
        ours.push_back(seconds(t));
        // zip runs inside the data folder with "." so its archive holds the same tree as the
        // job's; -1 is its fastest compression.
        zip.push_back(runTool("zip", {"-1", "-r", "-q", work + "infozip.zip", "."}, program + "sklady"));

        // The slot is read from the settings after the backup, and the restore opens the archives
        // named for that slot.
        const int slot = Settings(program).numZal();
        QProcess::execute("sync", {});
        t.restart();
        backup::RestoreJob restoreJob(program, nullptr, prompter, clock);
        if (!restoreJob.run({backups + backup::BackupJob::databaseArchive(slot), backups + backup::BackupJob::dataArchive(slot)}, nullptr)) {
            std::fprintf(stderr, "restore failed: %s\n", qPrintable(prompter.texts().join(" | ")));
            return 1;
        }
        restore.push_back(seconds(t));
        // The restore leaves a safety folder under the program folder; it is removed so the next
        // run starts without it.
        QDir(program + restoreJob.safetyFolder()).removeRecursively();
        // unzip extracts into an emptied folder on every run.
        QDir(infozip).removeRecursively();
        QProcess::execute("sync", {});
        unzip.push_back(runTool("unzip", {"-q", work + "infozip.zip", "-d", infozip}, work));
        std::printf("run %d: backup %.3f s, zip -1 %.3f s; restore %.3f s, unzip %.3f s\n", run, ours.back(), zip.back(),
                    restore.back(), unzip.back());
        // Flushing shows each run's line as soon as it finishes, also when stdout is piped.
        std::fflush(stdout);
    }
    // The ratios compare best times only; below 1 the job was faster than the tool.
    std::printf("best backup:  %.3f s vs zip -1 %.3f s, ratio %.3f (goal <= 0.4)\n", best(ours), best(zip), best(ours) / best(zip));
    std::printf("best restore: %.3f s vs unzip  %.3f s, ratio %.3f (goal <= 0.8)\n", best(restore), best(unzip),
                best(restore) / best(unzip));
    return 0;
}
