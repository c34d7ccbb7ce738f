// The sale screen over prodej.db holding 100,000 committed lines and a
// pending sale of 500 lines: adding one line (from the item dialog's OK to
// the refreshed list and totals), and committing a 500-line sale (from the
// confirmation to the emptied list with the next number). Prints medians in
// milliseconds.
//
//   sale_bench [COMMITTED] [PENDING] [RUNS]

#include "../benchsupport.h"
#include "documents/prodej.h"
#include "documents/sale_module.h"
#include "documents/sale_register.h"
#include "stock/new_surovina.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/sqlengine.h"
#include "widgets/appcontext.h"
#include "widgets/codeedit.h"
#include "widgets/dbgrid.h"
#include "widgets/numberedit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace merkant;
using merkant::bench::median;
using merkant::bench::OneTab;

namespace {

// CPU time of this thread in milliseconds: on a loaded machine the wall
// clock also counts the time other programs held the processor.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void addPendingLines(TDM &dm, int first, int count)
{
    Transaction t(dm.db());
    for (int i = first; i < first + count; ++i)
        dm.db().execute(QStringLiteral("insert into '%1prodej.db' values(1,%2,'Položka %2',1,10,15,21,0,null,0)")
                            .arg(dm.dataFolder())
                            .arg(i));
    t.commit();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int committed = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pending = argc > 2 ? std::atoi(argv[2]) : 500;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 25;

    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/");
    QDir().mkpath(program + QStringLiteral("data"));
    ScriptedPrompter prompter;
    FixedClock clock;
    ProgramPaths::setProgramFolder(program);
    TDM dm(program, prompter, clock);
    dm.initStorage();
    const int items = pending + runs + 10;
    {
        Transaction t(dm.db());
        dm.db().execute(QStringLiteral("insert into '%1zamestnanci.db' (id, jmeno, prijmeni) values (1, 'Jana', 'Malá')")
                            .arg(dm.dataFolder()));
        for (int i = 1; i <= items; ++i)
            dm.db().execute(QStringLiteral("insert into '%1hlavni_vozer_prod.db' values(%2, 'Položka %2', 1000000, 10, 15, 21, 1, 0, 0)")
                                .arg(dm.dataFolder())
                                .arg(i));
        // 1,000 committed sales of 100 lines each.
        for (int i = 0; i < committed; ++i)
            dm.db().execute(QStringLiteral("insert into '%1prodej.db' values(%2,%3,'Položka %3',2,10,15,21,%4,'15.06.2026',1)")
                                .arg(dm.dataFolder())
                                .arg(i % 3)
                                .arg(i % items + 1)
                                .arg(202600001 + i / 100));
        t.commit();
    }
    addPendingLines(dm, 1, pending);

    ScreenRegistry registry;
    std::shared_ptr<documents::SaleModule> sale = documents::registerSale(registry);
    OneTab tabs;
    tabs.warehouse = 1;
    AppContext context{dm, prompter, clock, program, &tabs, nullptr};
    documents::Tprodej screen(context, *sale);
    tabs.form = &screen;
    screen.resize(1000, 600);
    screen.show();
    // The data module's dispatcher: the sale's handler runs on every change of the lines.
    for (const ChangeHandler &h : registry.changeHandlers())
        if (h.dataSet == QLatin1String("Qprodejky"))
            QObject::connect(dm.Qprodejky, &DataSet::dataChanged, &screen, [&, h] { h.update(context, &screen, *dm.Qprodejky); });
    OpenQuery(dm, *dm.Qprodejky, dm.baseSql(7) + QStringLiteral("0 order by sur_id"));

    // Adding: the picker gives one new item each time; the timer starts as the
    // item dialog is confirmed.
    int nextItem = pending + 1;
    QElapsedTimer timer;
    double cpuStart = 0;
    sale->pickItems = [&](AppContext &, int, const QString &, QWidget *) {
        return std::optional<std::vector<QString>>({QStringLiteral("p_id = '%1'").arg(nextItem++)});
    };
    sale->runDialog = [&](QDialog &d) {
        auto *dialog = qobject_cast<stock::Tnew_surovina *>(&d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->NewPolKs->setValue(Currency::fromDouble(1));
        timer.start();
        cpuStart = cpuMs();
        return int(QDialog::Accepted);
    };
    std::vector<double> adds, addsCpu;
    for (int i = 0; i < runs; ++i) {
        screen.addItems();
        adds.push_back(timer.nsecsElapsed() / 1e6);
        addsCpu.push_back(cpuMs() - cpuStart);
        if (screen.All0->text().isEmpty()) return 1;
    }
    std::printf("lines: %d committed, %d pending\n", committed, dm.Qprodejky->recordCount());
    std::printf("add one line, OK to refreshed list and totals: median %.2f ms (min %.2f, max %.2f)\n", median(adds),
                *std::min_element(adds.begin(), adds.end()), *std::max_element(adds.begin(), adds.end()));
    std::printf("  of which processor time: median %.2f ms\n", median(addsCpu));

    // Committing a sale of `pending` lines.
    std::vector<double> commits, commitsCpu;
    const int commitRuns = std::max(3, runs / 5);
    for (int i = 0; i < commitRuns; ++i) {
        dm.db().execute(QStringLiteral("delete from '%1prodej.db' where prod_id = 0").arg(dm.dataFolder()));
        addPendingLines(dm, 1, pending);
        OpenQuery(dm, *dm.Qprodejky, dm.Qprodejky->sql());
        screen.KodDodavatel->setText(QStringLiteral("1"));
        prompter.answer(Prompter::Yes);
        timer.start();
        cpuStart = cpuMs();
        screen.commit();
        commits.push_back(timer.nsecsElapsed() / 1e6);
        commitsCpu.push_back(cpuMs() - cpuStart);
        if (dm.Qprodejky->recordCount() != 0) {
            std::printf("commit failed: %s\n", qPrintable(prompter.texts().join(QLatin1Char('|'))));
            return 1;
        }
    }
    std::printf("commit a %d-line sale: median %.2f ms (min %.2f, max %.2f)\n", pending, median(commits),
                *std::min_element(commits.begin(), commits.end()), *std::max_element(commits.begin(), commits.end()));
    std::printf("  of which processor time: median %.2f ms\n", median(commitsCpu));
    return 0;
}
