/*
 * Shows the stock-level overview tab. Radio buttons choose below-minimum or above-maximum items
 * and one of three warehouses. Each click runs refresh, which binds the grid's columns for that
 * warehouse and opens QprehledStav on the base statement plus the filter from stockLevelQuery.
 * When this tab is the workspace's active entry, refresh also records both parts there. print
 * takes the statement the query last ran and hands it, with fixed captions, fields and sums, to
 * the list report for a preview.
 */
#include "stock/prehled_stavu.h"

#include "reports/tisk_prijem_surovin.h"
#include "stock/stockmodule.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::stock {

Tprehled_stavu::Tprehled_stavu(AppContext &context, StockModule &module, QWidget *parent)
    : QWidget(parent), m_context(context), m_module(module)
{
    setObjectName(QStringLiteral("prehled_stavu"));
    setWindowTitle(QStringLiteral("Přehled stavu zásob"));
    setMinimumWidth(600);
    auto *layout = new QVBoxLayout(this);

    auto *conditions = new QGroupBox(QStringLiteral(" Podmínky stavu zásob "), this);
    auto *condLayout = new QHBoxLayout(conditions);
    auto *kind = new QVBoxLayout;
    kind->addWidget(new QLabel(QStringLiteral("Druh stavu položek"), conditions));
    podstav = new QRadioButton(QStringLiteral("Podstav položek"), conditions);
    podstav->setObjectName(QStringLiteral("podstav"));
    nadstav = new QRadioButton(QStringLiteral("Nadstav položek"), conditions);
    nadstav->setObjectName(QStringLiteral("nadstav"));
    kind->addWidget(podstav);
    kind->addWidget(nadstav);
    auto *kindBox = new QWidget(conditions);
    kindBox->setLayout(kind);
    condLayout->addWidget(kindBox);
    auto *stores = new QVBoxLayout;
    stores->addWidget(new QLabel(QStringLiteral("Zahrnout sklady"), conditions));
    // This array of pointers to the member pointers lets one loop create skl0, skl1 and skl2,
    // named "skl0" to "skl2" and captioned by VozerNames(i).
    QRadioButton **radios[] = {&skl0, &skl1, &skl2};
    for (int i = 0; i < 3; ++i) {
        *radios[i] = new QRadioButton(VozerNames(i), conditions);
        (*radios[i])->setObjectName(QStringLiteral("skl") + QString::number(i));
        stores->addWidget(*radios[i]);
    }
    auto *storeBox = new QWidget(conditions);
    storeBox->setLayout(stores);
    condLayout->addWidget(storeBox);
    condLayout->addStretch(1);
    // The defaults are below-minimum and warehouse 1. No statement is run here; the first refresh
    // comes with a radio click.
    podstav->setChecked(true);
    skl1->setChecked(true);
    layout->addWidget(conditions);

    auto *gridLabel = new QLabel(QStringLiteral("D&etailní přehled položek"), this);
    layout->addWidget(gridLabel);
    DBTablePrehledStav = new DBGrid(this, QStringLiteral("DBTablePrehledStav"));
    const std::pair<const char *, int> columns[] = {{"Kód", 60},      {"Název položky", 240}, {"Množství", 90},
                                                    {"Rozdíl", 90},   {"Nák. cena / jed.", 100}, {"Cena celkem", 100}};
    setTitledColumns(*DBTablePrehledStav, {std::begin(columns), std::end(columns)});
    // Column layout 11 matches refresh's 10 + warehouse for the default warehouse 1.
    BindGridColumns(*DBTablePrehledStav, 11);
    DBTablePrehledStav->setRowIndicator(true);
    DBTablePrehledStav->setMultiSelect(true);
    DBTablePrehledStav->setDataSet(context.dm.QprehledStav);
    gridLabel->setBuddy(DBTablePrehledStav);
    FindPan = SearchPanel::addAboveGrid(DBTablePrehledStav, this, context.workspace, layout);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Celkové součty:"), this));
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("Počet položek:"), this));
    All0 = new QLabel(QStringLiteral("0"), this);
    All0->setObjectName(QStringLiteral("All0"));
    bottom->addWidget(All0);
    bottom->addSpacing(24);
    bottom->addWidget(new QLabel(QStringLiteral("Cena celkem:"), this));
    All1 = new QLabel(QStringLiteral("0 Kč"), this);
    All1->setObjectName(QStringLiteral("All1"));
    QFont bold = All1->font();
    bold.setBold(true);
    All0->setFont(bold);
    All1->setFont(bold);
    bottom->addWidget(All1);
    bottom->addStretch(1);
    but0 = new QToolButton(this);
    but0->setObjectName(QStringLiteral("but0"));
    but0->setText(QStringLiteral("Tisk"));
    but0->setMinimumWidth(90);
    but0->setEnabled(false);
    bottom->addWidget(but0);
    layout->addLayout(bottom);

    // Every click refreshes, even a click on the button that is already checked.
    for (QRadioButton *r : {podstav, nadstav, skl0, skl1, skl2}) connect(r, &QRadioButton::clicked, this, &Tprehled_stavu::refresh);
    connect(but0, &QToolButton::clicked, this, &Tprehled_stavu::print);
    // Sorting by a clicked title happens only when a workspace exists, and the workspace does it.
    connect(DBTablePrehledStav, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
}

Tprehled_stavu::~Tprehled_stavu() { LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data")); }

// The warehouse is 0 if skl0 is checked, 2 if skl2 is checked, and 1 otherwise. The flag is true
// unless nadstav is checked. For example, skl2 with nadstav gives stockLevelQuery(2, false).
StockLevelQuery Tprehled_stavu::currentQuery() const
{
    const int w = skl0->isChecked() ? 0 : skl2->isChecked() ? 2 : 1;
    return stockLevelQuery(w, !nadstav->isChecked());
}

void Tprehled_stavu::refresh()
{
    const StockLevelQuery q = currentQuery();
    // The column layout follows the warehouse: warehouse 2 binds layout 12.
    BindGridColumns(*DBTablePrehledStav, 10 + q.warehouse);
    const QString base = m_context.dm.baseSql(q.baseIndex);
    // The statement parts are stored only when a workspace exists and this form is its active
    // entry.
    if (OpenFormInfo *e = m_context.workspace ? m_context.workspace->entryIfActive(this) : nullptr) {
        // The filter stays apart from the base statement, so a later column
        // sort (base + filter + ordering) and a tab change run this list.
        e->baseSql = base;
        e->filter = q.filter;
        e->currentSql = base + q.filter;
    }
    // The list runs whether or not a workspace entry was updated.
    OpenQuery(m_context.dm, *m_context.dm.QprehledStav, base + q.filter);
}

// The field names carry the warehouse letter as a prefix, as in letter + "_id". The title joins
// the window title with the chosen kind, for example "Přehled stavu zásob: Podstav položek".
void Tprehled_stavu::print()
{
    const StockLevelQuery q = currentQuery();
    const QString x = VozerLetter(q.warehouse);
    const QString caption = windowTitle();
    PrintListArgs args;
    args.title = caption + QStringLiteral(": ") + (q.belowMinimum ? podstav->text() : nadstav->text());
    // The report reruns the statement the grid's query last ran, so it lists what the grid shows.
    args.statement = m_context.dm.QprehledStav->sql();
    args.captions = {QStringLiteral("Kód položky"), QStringLiteral("Název položky"), QStringLiteral("Množství"),
                     QStringLiteral("Rozdíl"), QStringLiteral("Nák. cena/jed."), QStringLiteral("Cena celkem")};
    args.fields = {x + "_id", x + "_name", x + "_ks", QStringLiteral("rozdil"), x + "_in_mon", QStringLiteral("sm")};
    args.sums = {QStringLiteral("sum(rozdil)"), "sum(" + x + "_in_mon)", QStringLiteral("sum(sm)")};
    try {
        PreparedPrintList p = preparePrintList(m_context.dm.db(), m_context.dm.dataFolder(), true, args);
        TTisk_prijem_surovin &rep = *p.report;
        rep.setCaption(caption);
        rep.setHeaderBand(false);
        if (BandElement *e = rep.element(QStringLiteral("qrPol5"))) e->mask = QStringLiteral(",0.00;-,0.00");
        // The three sum elements are left-aligned and placed at fixed x positions. An element that
        // the report does not contain is skipped.
        const std::pair<const char *, double> sums[] = {{"sum0", 478}, {"sum1", 523}, {"sum2", 632}};
        for (const auto &[name, x0] : sums) {
            if (BandElement *e = rep.element(QString::fromLatin1(name))) {
                e->align = ReportAlign::Left;
                e->x = x0;
            }
        }
        m_module.preview(rep.report(), *p.rows, this);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

} // namespace merkant::stock
