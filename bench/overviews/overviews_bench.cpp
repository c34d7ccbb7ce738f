// The received and sold items overview over a month, with 1,000,000 sale
// lines and 200,000 receipt lines appended day by day over three years: the refresh (the
// grouped statement into the grid) and the two totals its handler sums.
// Prints medians in milliseconds, and the same statement run by hand on SQLite.
//
//   overviews_bench [SALE_LINES] [RECEIPT_LINES]

#include "../benchsupport.h"
#include "overviews/overviewlogic.h"
#include "overviews/prehled.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/services.h"
#include "storage/sqlengine.h"
#include "widgets/appcontext.h"
#include "widgets/dateedit.h"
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

void fill(const QString &file, const char *insert, int rows, int kind)
{
    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &raw);
    // A single transaction around all the inserts; without it SQLite commits each insert on its
    // own.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(raw, insert, -1, &st, nullptr);
    const QDate first(2024, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const QByteArray name = u"Položka %1"_s.arg(i % 5000).toUtf8();
        // Lines arrive day by day, as a shop appends them.
        const QByteArray day = first.addDays(static_cast<qint64>(i) * 1095 / rows).toString(Qt::ISODate).toUtf8();
        sqlite3_bind_int(st, 1, i % 3);
        // Item ids run 1..5000 and repeat; the name uses the same cycle, numbered one lower than
        // the id.
        sqlite3_bind_int(st, 2, i % 5000 + 1);
        sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, day.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, kind == 0 ? i % 40 + 1 : i % 8 + 1);
        // Document numbers start at 202400001 and go up by one every twenty lines.
        sqlite3_bind_int(st, 6, 202400000 + i / 20 + 1);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the form be created, shown and painted with no display attached.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The counts come from the command line; atoi gives 0 for text that is not a number, and fill
    // then inserts no lines.
    const int sales = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int receipts = argc > 2 ? std::atoi(argv[2]) : 200000;

    QTemporaryDir dir;
    const QString program = dir.path() + u"/"_s;
    QDir().mkpath(program + u"data"_s);
    ProgramPaths::setProgramFolder(program);
    ScriptedPrompter prompter;
    // A fixed clock, so every run sees the same current date.
    FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    TDM dm(program, prompter, clock);
    // Must come before fill, which writes straight into the table files of the data folder this
    // sets up.
    dm.initStorage();
    const QString df = dm.dataFolder();
    fill(df + u"prodej.db"_s,
         "insert into prodej (vozer_id, sur_id, sur_name, datum, kod_prodavace, prod_id, ks, in_mon, out_mon, dph) "
         "values (?, ?, ?, ?, ?, ?, 2, 10.5, 15.25, 21)",
         sales, 1);
    fill(df + u"prijem_hl_vozer.db"_s,
         "insert into prijem_hl_vozer (vozer_id, sur_id, sur_name, datum, dod_id, pr_id, ks, in_mon, dph) "
         "values (?, ?, ?, ?, ?, ?, 3, 12.5, 21)",
         receipts, 0);
    dm.initStorage();   // the indexes of files that existed before
    // Only supplier 1 gets a name, while receipt lines carry dod_id 1..8. In the hand statement's
    // left join, the other seven suppliers leave firma null.
    dm.db().execute(u"insert into '%1dodavatele.db' (id, firma) values (1, 'Mlýn')"_s.arg(df));

    OneTab tabs;
    AppContext ctx{dm, prompter, clock, program, &tabs, nullptr};
    std::printf("prodej.db: %d lines, prijem_hl_vozer.db: %d lines, three years\n", sales, receipts);
    for (int kind = 0; kind < 2; ++kind) {
        // Kind 1 is the sold overview and kind 0 the received one, as the printed label shows.
        overviews::Tprehled form(ctx, kind);
        // The tab entry is rebuilt for each form, so the filter read back from tabs.entry.filter
        // is the one this form's refresh left.
        tabs.form = &form;
        tabs.entry = OpenFormInfo();
        tabs.entry.form = &form;
        form.resize(1000, 600);
        form.show();
        std::vector<double> times;
        int rows = 0;
        // Eleven runs; the median is reported.
        for (int run = 0; run < 11; ++run) {
            QElapsedTimer t;
            t.start();
            // A month: each date change refreshes; the second one is timed.
            form.sel_date_od->setDate(QDate(2026, 11, 1));
            // The end date alternates between 30 (odd runs) and 29 (even runs). Each run therefore
            // sets a value that differs from the one before, and the change triggers a refresh.
            // The last run, run 10, ends on the 29th, which matches the hand statement's date
            // range.
            form.sel_date_do->setDate(QDate(2026, 11, run % 2 ? 30 : 29));
            t.restart();
            form.refresh();
            const QString table = overviews::overviewTable(kind);
            // The totals use the same filter the refresh produced. The out_mon total is summed
            // only for sales, since receipt lines are filled without an out_mon value.
            SumQuery(dm, u"in_mon * ks"_s, table, tabs.entry.filter);
            if (kind == 1) SumQuery(dm, u"out_mon * ks"_s, table, tabs.entry.filter);
            // Pending events, such as grid painting, run inside the timed span.
            app.processEvents();
            times.push_back(t.nsecsElapsed() / 1e6);
            // The row count kept is the one from the last run, which covers 1 to 29 November.
            rows = dm.Qprehled->recordCount();
        }
        // The program's grouped statement alone, through the engine.
        const QString engineSql = dm.Qprehled->sql();
        // Setting SHOW_SQL prints the grouped statement and its translation, to compare with the
        // hand-written one below.
        if (qEnvironmentVariableIsSet("SHOW_SQL")) std::printf("%s\n%s\n", qPrintable(engineSql), qPrintable(dm.db().translated(engineSql)));
        std::vector<double> alone;
        for (int run = 0; run < 11; ++run) {
            QElapsedTimer t;
            t.start();
            // The result is discarded; only the time of the statement counts.
            dm.db().query(engineSql);
            alone.push_back(t.nsecsElapsed() / 1e6);
        }
        // The same grouped statement written by hand, on the same files.
        sqlite3 *raw = nullptr;
        // The overview's table file is opened directly. Its name is relative to the data folder,
        // and the supplier file is attached to it.
        sqlite3_open(QFile::encodeName(df + overviews::overviewTable(kind)).constData(), &raw);
        // What the program's statement asks for: distinct rows, the supplier's
        // name joined in for receipts, the rate taken as a number.
        sqlite3_exec(raw, QStringLiteral("attach '%1dodavatele.db' as d").arg(df).toUtf8().constData(), nullptr, nullptr, nullptr);
        const QByteArray handSql = kind == 1
            ? "select distinct sur_name, datum, kod_prodavace as kod, sum(ks), sum(in_mon * ks), sum(out_mon * ks), "
              "sum(out_mon * ks * (cast(dph as real) / 100 + 1)) from prodej where datum >= '2026-11-01' and datum <= '2026-11-29' "
              "group by sur_name, datum, kod"
            : "select distinct s.sur_name, s.datum, d.firma as kod, sum(s.ks), sum(s.in_mon * s.ks) from prijem_hl_vozer s "
              "left join d.dodavatele d on d.id = s.dod_id "
              "where s.datum >= '2026-11-01' and s.datum <= '2026-11-29' group by s.sur_name, s.datum, kod";
        std::vector<double> hand;
        for (int run = 0; run < 11; ++run) {
            QElapsedTimer t;
            t.start();
            sqlite3_stmt *st = nullptr;
            // Preparation happens inside the timed span on every run, so each hand run pays for
            // parsing, just as each engine run starts from text.
            if (sqlite3_prepare_v2(raw, handSql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(raw));
                return 1;
            }
            // Every row is stepped through without its columns being read.
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
            hand.push_back(t.nsecsElapsed() / 1e6);
        }
        sqlite3_close(raw);
        // The ratio is engine time over hand time, so a value above 1 means the engine was slower.
        std::printf("%s overview, one month (%d rows): refresh with totals %.1f ms (goal < 100 ms); "
                    "the grouped statement through the engine %.1f ms, by hand on SQLite %.1f ms (ratio %.2f)\n",
                    kind == 1 ? "sold" : "received", rows, median(times), median(alone), median(hand), median(alone) / median(hand));
        // The tab stops pointing at the form before the form is destroyed at the end of this
        // iteration.
        tabs.form = nullptr;
    }
    return 0;
}
