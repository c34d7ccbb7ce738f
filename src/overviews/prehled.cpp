/*
 * Implements the period overview screen for received or sold items. The constructor builds the
 * condition controls, a grid on Qprehled, the totals row and the print button, and m_building
 * keeps refresh idle until construction ends. Any change to the dates, warehouse boxes, code box
 * or code reruns refresh. refresh joins the base statement, overviewCondition and the grouping,
 * reopens Qprehled and, when the form is the active workspace entry, records the statement, filter
 * and a reset sort. The totals labels and the print button's state are not set here. preparePrint
 * configures the report and reruns Qprehled's statement into a ResultSet, and print hands both to
 * the preview.
 */
#include "overviews/prehled.h"

#include "partners/tseznam_firem.h"
#include "partners/tseznam_zamestnancu.h"
#include "reports/reportoutput.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/resultset.h"
#include "storage/sqlengine.h"
#include "storage/clock.h"
#include "widgets/screenparts.h"
#include "widgets/appcontext.h"
#include "widgets/codeedit.h"
#include "widgets/dateedit.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace merkant::overviews {

Tprehled::Tprehled(AppContext &context, int kind, QWidget *parent)
    : QWidget(parent), m_context(context), m_kind(kind == Sold ? Sold : Received)
{
    setObjectName(u"prehled"_s);
    setWindowTitle(u"Přehled"_s);
    // This is the default preview, which can be replaced.
    preview = [](const BandReport &report, const ResultSet &rows, QWidget *p) { showReportPreview(report, rows, p); };
    auto *layout = new QVBoxLayout(this);

    auto *conditions = new QGroupBox(u" Podmínky přehledu "_s, this);
    auto *cond = new QHBoxLayout(conditions);

    auto *dates = new QGridLayout;
    sel_date_od = new DateEdit(conditions);
    sel_date_od->setObjectName(u"sel_date_od"_s);
    sel_date_do = new DateEdit(conditions);
    sel_date_do->setObjectName(u"sel_date_do"_s);
    sel_date_od->setDate(context.clock.today());
    sel_date_do->setDate(context.clock.today());
    auto *lblOd = new QLabel(u"Datum &od"_s, conditions);
    lblOd->setBuddy(sel_date_od);
    auto *lblDo = new QLabel(u"Datu&m do"_s, conditions);
    lblDo->setBuddy(sel_date_do);
    dates->addWidget(lblOd, 0, 0);
    dates->addWidget(sel_date_od, 0, 1);
    dates->addWidget(lblDo, 1, 0);
    dates->addWidget(sel_date_do, 1, 1);
    cond->addLayout(dates);
    cond->addSpacing(16);

    auto *stores = new QVBoxLayout;
    stores->addWidget(new QLabel(u"Zahrnout sklady"_s, conditions));
    // Top to bottom: goods, raw materials, products.
    for (int w : {1, 0, 2}) {
        auto *box = new QCheckBox(VozerNames(w), conditions);
        box->setObjectName(u"skl%1"_s.arg(w));
        (w == 0 ? skl0 : w == 1 ? skl1 : skl2) = box;
        stores->addWidget(box);
    }
    cond->addLayout(stores);
    cond->addSpacing(16);

    auto *partner = new QGridLayout;
    ChbxKod = new QCheckBox(conditions);
    ChbxKod->setObjectName(u"ChbxKod"_s);
    KodDodavatel = new CodeEdit(conditions);
    KodDodavatel->setObjectName(u"KodDodavatel"_s);
    KodDodavatel->setMaximumWidth(90);
    SpeedButton8 = new QToolButton(conditions);
    SpeedButton8->setObjectName(u"SpeedButton8"_s);
    SpeedButton8->setText(u"…"_s);
    SpeedButton8->setFocusPolicy(Qt::NoFocus);
    LabName = new QLabel(conditions);
    LabName->setObjectName(u"LabName"_s);
    NameDodavatel = new QLineEdit(conditions);
    NameDodavatel->setObjectName(u"NameDodavatel"_s);
    NameDodavatel->setMaxLength(100);
    NameDodavatel->setEnabled(false);
    NameDodavatel->setMinimumWidth(220);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(KodDodavatel);
    codeRow->addWidget(SpeedButton8);
    codeRow->addStretch(1);
    partner->addWidget(ChbxKod, 0, 0);
    partner->addLayout(codeRow, 0, 1);
    partner->addWidget(LabName, 1, 0);
    partner->addWidget(NameDodavatel, 1, 1);
    cond->addLayout(partner);
    cond->addStretch(1);

    BitBtn1 = new QPushButton(u"Aktualizovat"_s, conditions);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // The hidden button stays wired to refresh; every control change already refreshes on its own.
    BitBtn1->hide();
    layout->addWidget(conditions);

    // The box texts must be set before the column list below, which reuses ChbxKod's text as the
    // code column's title.
    if (m_kind == Sold) {
        ChbxKod->setText(u"Kód prodávajícího"_s);
        LabName->setText(u"Jméno prodávajícího"_s);
    } else {
        ChbxKod->setText(u"Kód dodavatele"_s);
        LabName->setText(u"Název dodavatele"_s);
    }

    auto *gridLabel = new QLabel(u"D&etailní přehled položek"_s, this);
    layout->addWidget(gridLabel);
    DBTablePrehled = new DBGrid(this, u"DBTablePrehled"_s);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<GridColumn> cols = {
        {u"sur_name"_s, u"Název položky"_s, 260, Qt::AlignLeft | Qt::AlignVCenter},
        {u"datum"_s, u"Datum"_s, 90, Qt::AlignCenter},
        {u"kod"_s, ChbxKod->text(), m_kind == Sold ? 120 : 200, right},
        {u"ks"_s, u"Množství"_s, 100, right},
        {u"in_mon"_s, u"Nák. cena"_s, 110, right},
        {u"out_mon"_s, u"Prod. cena"_s, 110, right},
    };
    // The sale-price column is shown only for sold items.
    cols[5].visible = m_kind == Sold;
    DBTablePrehled->setColumns(cols);
    DBTablePrehled->setRowIndicator(true);
    DBTablePrehled->setMultiSelect(true);
    DBTablePrehled->setNormalBackground(platformColor(13553358));
    DBTablePrehled->setDataSet(context.dm.Qprehled);
    gridLabel->setBuddy(DBTablePrehled);
    FindPan = SearchPanel::addAboveGrid(DBTablePrehled, this, context.workspace, layout);
    FindPan->edit()->setMaxLength(200);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(boldLabel(this, QString(), u"Celkové součty:"_s));
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(u"Počet položek:"_s, this));
    all0 = boldLabel(this, u"all0"_s, u"0"_s);
    bottom->addWidget(all0);
    bottom->addSpacing(24);
    bottom->addWidget(new QLabel(u"Nák. cena celkem:"_s, this));
    all1 = boldLabel(this, u"all1"_s, u"0,00 Kč"_s);
    bottom->addWidget(all1);
    bottom->addSpacing(24);
    salePanel = new QWidget(this);
    auto *saleLayout = new QHBoxLayout(salePanel);
    saleLayout->setContentsMargins(0, 0, 0, 0);
    saleLayout->addWidget(new QLabel(u"Prod. cena celkem:"_s, salePanel));
    all2 = boldLabel(salePanel, u"all2"_s, u"0,00 Kč"_s);
    saleLayout->addWidget(all2);
    salePanel->setVisible(m_kind == Sold);
    bottom->addWidget(salePanel);
    bottom->addStretch(1);
    but0 = new QToolButton(this);
    but0->setObjectName(u"but0"_s);
    but0->setText(u"Tisk"_s);
    but0->setMinimumWidth(90);
    // Stays disabled until the data-change handler finds rows.
    but0->setEnabled(false);
    bottom->addWidget(but0);
    layout->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &Tprehled::refresh);
    connect(sel_date_od, &QDateEdit::dateChanged, this, &Tprehled::refresh);
    connect(sel_date_do, &QDateEdit::dateChanged, this, &Tprehled::refresh);
    // clicked is not emitted by programmatic setChecked, so only user clicks refresh.
    for (QCheckBox *box : {skl0, skl1, skl2, ChbxKod}) connect(box, &QCheckBox::clicked, this, &Tprehled::refresh);
    // textChanged fires on every keystroke; editingFinished fires on leaving the field.
    connect(KodDodavatel, &QLineEdit::textChanged, this, &Tprehled::codeEdited);
    connect(KodDodavatel, &QLineEdit::editingFinished, this, &Tprehled::codeLeft);
    connect(SpeedButton8, &QToolButton::clicked, this, &Tprehled::choosePartner);
    connect(but0, &QToolButton::clicked, this, &Tprehled::print);
    // Sorting by a column title works only when a workspace exists.
    connect(DBTablePrehled, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
    // From here on refresh runs. The constructor itself never opens the query.
    m_building = false;
}

Tprehled::~Tprehled() { LoadSaveLocationForm(this, QString(), 0, u"data"_s); }

OverviewConditions Tprehled::conditions() const
{
    OverviewConditions c;
    c.kind = m_kind;
    c.from = sel_date_od->date();
    c.to = sel_date_do->date();
    c.codeChecked = ChbxKod->isChecked();
    c.code = KodDodavatel->text();
    // The array order follows the warehouse numbers, not the on-screen order 1, 0, 2.
    c.warehouses = {skl0->isChecked(), skl1->isChecked(), skl2->isChecked()};
    return c;
}

void Tprehled::refresh()
{
    // Signals raised during construction are ignored.
    if (m_building) return;
    const QString base = m_context.dm.baseSql(overviewBaseIndex(m_kind));
    const QString condition = overviewCondition(conditions());
    const QString sql = base + condition + kOverviewGrouping;
    // Without an active entry the query is still reopened, but nothing is recorded.
    OpenFormInfo *entry = m_context.workspace ? m_context.workspace->entryIfActive(this) : nullptr;
    // The totals of the change handler read the filter: it is in place before the rows arrive.
    if (entry) entry->filter = condition;
    OpenQuery(m_context.dm, *m_context.dm.Qprehled, sql);
    if (entry) {
        // The base, grouping, statement and filter are all stored again after opening, so the
        // entry matches what Qprehled ran.
        entry->baseSql = base;
        entry->grouping = kOverviewGrouping;
        entry->currentSql = sql;
        entry->filter = condition;
        // The statement has no ordering: an earlier column sort is gone.
        entry->sort.previousField = DBTablePrehled->columnFieldName(0);
        entry->sort.sortField.clear();
        entry->sort.direction.clear();
        // The sorted column is stored as text, here the first column.
        entry->sort.sortedColumn = u"0"_s;
    }
}

void Tprehled::codeEdited()
{
    const QString code = KodDodavatel->text();
    // An empty code clears the name, "0" leaves it as it is, and any other code looks the name up,
    // which gives empty when there is no match. The query is rerun on every keystroke, even when
    // the code box is unchecked and the code is ignored.
    if (code.isEmpty()) NameDodavatel->clear();
    else if (code != u"0"_s) NameDodavatel->setText(partnerName(m_context.dm, m_kind, code));
    refresh();
}

void Tprehled::codeLeft()
{
    const QString code = KodDodavatel->text();
    if (code.isEmpty()) return;
    // An empty code is left alone. A code that names no partner is removed when the field is left.
    const QString name = partnerName(m_context.dm, m_kind, code);
    if (name.isEmpty()) KodDodavatel->clear();   // clears the name and refreshes
}

void Tprehled::choosePartner()
{
    const QString current = KodDodavatel->text();
    // The chooser follows the kind, and dialogRunner is passed through so it can be replaced.
    const std::optional<partners::Chosen> chosen =
        m_kind == Sold ? partners::Tseznam_zamestnancu::chooseEmployee(m_context, current, this, dialogRunner)
                       : partners::Tseznam_firem::chooseSupplier(m_context, current, this, dialogRunner);
    // The chooser used the partners' query: the overview gets its own rows back.
    if (!chosen) {
        refresh();
        return;
    }
    // The same code would not change the text, so refresh is called directly. A different code
    // refreshes through codeEdited.
    if (KodDodavatel->text() == chosen->code) refresh();
    else KodDodavatel->setText(chosen->code);
    // The chooser's name is set last and overrides the one codeEdited looked up.
    NameDodavatel->setText(chosen->name);
}

OverviewPrint Tprehled::preparePrint()
{
    OverviewPrint out;
    out.report = std::make_unique<TTisk_prijem_surovin>(m_context.clock.today());
    TTisk_prijem_surovin &rep = *out.report;
    rep.setNadpis(m_kind == Sold ? u"Přehled prodaných položek"_s : u"Přehled přijatých položek"_s);
    rep.setCaption(windowTitle());
    // Column 0 is hidden and a date column is added. For received items column 5 has no field and
    // its caption is disabled, but the column stays visible.
    rep.setHeaderBand(false);
    rep.setColumnVisible(0, false);
    rep.setDateColumn(true);
    rep.setColumn(1, u"Název položky"_s, u"sur_name"_s);
    rep.setColumn(2, ChbxKod->text(), u"kod"_s);
    rep.setColumn(3, u"Množství"_s, u"ks"_s);
    rep.setColumn(4, u"Nák. cena"_s, u"in_mon"_s);
    rep.setColumn(5, u"Prod. cena"_s, m_kind == Sold ? u"out_mon"_s : QString());
    rep.setColumnVisible(5, true);
    if (m_kind != Sold) rep.element(u"qrlPol5"_s)->enabled = false;
    // The code column's caption ("Kód prodávajícího") is wider than the gap
    // after the date: it wraps within its column instead of running into "Datum".
    BandElement *codeCaption = rep.element(u"qrlPol2"_s);
    codeCaption->width = 76;
    codeCaption->wordWrap = true;
    codeCaption->stretch = true;
    BandElement *code = rep.element(u"qrPol2"_s);
    if (m_kind == Sold) {
        // The sold overview's code is a number and is printed with a thousands mask.
        code->mask = u",0;-,0"_s;
    } else {
        // The received overview's code column holds the supplier's firm: a
        // text, wrapped in its column instead of running into the date.
        code->mask.clear();
        code->width = 76;
        code->wordWrap = true;
        code->stretch = true;
    }
    // Quantity, purchase and sale prices get two decimals with a thousands mask.
    for (const char *name : {"qrPol3", "qrPol4", "qrPol5"}) rep.element(QString::fromLatin1(name))->mask = u",0.00;-,0.00"_s;
    rep.setSum(0, u"sum(ks)"_s);
    rep.setSum(1, u"sum(in_mon)"_s);
    // The received overview has no third sum.
    rep.setSum(2, m_kind == Sold ? u"sum(out_mon)"_s : QString());
    // Each sum under its own column.
    const std::pair<const char *, double> sums[] = {{"sum0", 525}, {"sum1", 621}, {"sum2", 709}};
    for (const auto &[name, x] : sums) rep.element(QString::fromLatin1(name))->x = x;
    rep.element(u"sum0"_s)->mask = u",0.00;-,0.00"_s;
    rep.element(u"sum1"_s)->mask = u",0 Kč;-,0 Kč"_s;
    rep.element(u"sum2"_s)->mask = u",0 Kč;-,0 Kč"_s;
    // The box spans x from 424 to 424 + 289 = 713, covering the sums placed at 525, 621 and 709.
    rep.element(u"lblSoucty"_s)->x = 420;
    rep.element(u"boxSoucty"_s)->x = 424;
    rep.element(u"boxSoucty"_s)->width = 289;
    // The printed rows come from rerunning the statement Qprehled was last opened with.
    out.rows = std::make_unique<ResultSet>(m_context.dm.db().query(m_context.dm.Qprehled->sql()));
    return out;
}

void Tprehled::print()
{
    try {
        OverviewPrint p = preparePrint();
        // A DbError from either step is shown to the user, and no preview opens.
        preview(p.report->report(), *p.rows, this);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

} // namespace merkant::overviews
