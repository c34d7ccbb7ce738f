/*
 * Shows one committed sale, read-only: number, date and seller in the header, a grid bound to the
 * data module's Qprodejky, totals without and with VAT, and a print button. The seller code starts
 * as the employee code from the settings, and sellerChanged looks up the matching name.
 * linesChanged, the change handler of the lines query, updates the totals and takes the number,
 * date and seller from the current row. Escape in the grid closes the active tab. print reuses the
 * grid query's statement and reports a DbError through the prompter.
 */
#include "documents/history_prodej.h"

#include "documents/history_widgets.h"
#include "documents/stocktaking_module.h"
#include "reports/tisk_prijem_surovin.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/screenparts.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::documents {

using namespace Qt::StringLiterals;

namespace {

// Fields of the sale-lines statement.
constexpr int kKs = 3;
constexpr int kOutMon = 5;
constexpr int kProdId = 7;
constexpr int kDatum = 8;
constexpr int kProdavac = 9;
// kVatColumn is a grid column index: the sixth titled column, "DPH %".
constexpr int kVatColumn = 5;

} // namespace

Tprodej_ed::Tprodej_ed(AppContext &context, StocktakingModule &module, const QString &number, QWidget *parent)
    : QWidget(parent), m_context(context), m_module(module), m_number(documentNumberLiteral(number))
{
    setObjectName(u"prodej_ed"_s);
    setWindowTitle(u"Prodej - historie"_s);
    // A single Settings read supplies both the VAT switch and the initial seller code.
    const Settings settings(context.programFolder);
    const bool vat = settings.dphPl();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *box = new QGroupBox(u" Prodejka "_s, this);
    auto *grid = new QGridLayout(box);
    NumPrijemka = addHeaderField(box, grid, 0, 0, u"Číslo p&rodejky"_s, u"NumPrijemka"_s, 90);
    DatumProdeje = addHeaderField(box, grid, 0, 1, u"D&atum prodeje"_s, u"DatumProdeje"_s, 90);
    KodDodavatel = addHeaderField(box, grid, 0, 2, u"Kó&d prodávajícího"_s, u"KodDodavatel"_s, 90);
    NameDodavatel = addHeaderField(box, grid, 0, 3, u"&Jméno prodávajícího"_s, u"NameDodavatel"_s, 240);
    // The stretch in column 4 keeps the four header fields packed at the left.
    grid->setColumnStretch(4, 1);
    layout->addWidget(box);

    auto *gridLabel = new QLabel(u"&Seznam položek prodejky"_s, this);
    layout->addWidget(gridLabel);
    DBTableProdejHl = new DBGrid(this, u"DBTableProdejHl"_s);
    setTitledColumns(*DBTableProdejHl,
                     {{"Kód", 60}, {"Název položky", 260}, {"Množství", 90}, {"Cena / jed.", 90}, {"Celkem", 100}, {"DPH %", 55}});
    BindGridColumns(*DBTableProdejHl, 4);
    DBTableProdejHl->setColumnVisible(kVatColumn, vat);
    DBTableProdejHl->setRowIndicator(true);
    DBTableProdejHl->setMultiSelect(true);
    DBTableProdejHl->setDataSet(context.dm.Qprodejky);
    DBTableProdejHl->setCellColorHook([this](int row, int, CellColors &c) {
        if (DataSet *d = DBTableProdejHl->dataSet())
            ColorStockCell(*d, row, c.font, c.background, DBTableProdejHl->normalBackground(), kOutMon, kKs);
    });
    gridLabel->setBuddy(DBTableProdejHl);
    FindPan = SearchPanel::addAboveGrid(DBTableProdejHl, this, context.workspace, layout);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"Celkové součty:"_s, this));
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(u"Počet položek:"_s, this));
    All0 = boldLabel(this, u"All0"_s, u"0"_s);
    bottom->addWidget(All0);
    bottom->addSpacing(24);
    LabCelkem1 = new QLabel(vat ? u"Celkem bez DPH"_s : u"Cena celkem"_s, this);
    LabCelkem1->setObjectName(u"LabCelkem1"_s);
    bottom->addWidget(LabCelkem1);
    All1 = boldLabel(this, u"All1"_s, currencyText(Currency()));
    bottom->addWidget(All1);
    Oddelovac = new QFrame(this);
    Oddelovac->setObjectName(u"Oddelovac"_s);
    Oddelovac->setFrameShape(QFrame::VLine);
    bottom->addWidget(Oddelovac);
    LabCelkem2 = new QLabel(u"Celkem s DPH"_s, this);
    LabCelkem2->setObjectName(u"LabCelkem2"_s);
    bottom->addWidget(LabCelkem2);
    All2 = boldLabel(this, u"All2"_s, currencyText(Currency()));
    bottom->addWidget(All2);
    for (QWidget *w : {static_cast<QWidget *>(Oddelovac), static_cast<QWidget *>(LabCelkem2), static_cast<QWidget *>(All2)})
        w->setVisible(vat);
    bottom->addStretch(1);
    but0 = new QToolButton(this);
    but0->setObjectName(u"but0"_s);
    but0->setText(u"Tisk"_s);
    but0->setMinimumWidth(90);
    but0->setEnabled(false);
    bottom->addWidget(but0);
    layout->addLayout(bottom);

    // The seller of the sale screen until the rows tell whose sale this is.
    KodDodavatel->setText(settings.kodZamestnance());
    // No signal is connected to the seller field, so the name is looked up by calling
    // sellerChanged directly.
    sellerChanged(KodDodavatel->text());

    connect(but0, &QToolButton::clicked, this, &Tprodej_ed::print);
    connect(DBTableProdejHl, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    connect(DBTableProdejHl, &DBGrid::keyPressed, this, [this](QKeyEvent *e) {
        // Escape closes the tab only when the workspace reports this view as its active entry;
        // otherwise the key event is left unaccepted.
        if (e->key() == Qt::Key_Escape && m_context.workspace && m_context.workspace->entryIfActive(this)) {
            e->accept();
            m_context.workspace->closeActiveTab();
        }
    });
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tprodej_ed::~Tprodej_ed() { LoadSaveLocationForm(this, QString(), 0, u"data"_s); }

// The sale number is appended as is to base statement 7, with no separator; it is always an
// integer literal or 0.
QString Tprodej_ed::linesSql() const { return m_context.dm.baseSql(7) + m_number; }

// The VAT switch is read back from the column's visibility, which the constructor set from dphPl.
bool Tprodej_ed::vatShown() const { return !DBTableProdejHl->isColumnHidden(kVatColumn); }

void Tprodej_ed::sellerChanged(const QString &code)
{
    const QString c = code.trimmed();
    // A sale without a seller shows none, not the last one looked up.
    NameDodavatel->setText(c.isEmpty() || c == u"0"_s ? QString() : ZamestnanecJmeno(m_context.dm, c));
}

void Tprodej_ed::linesChanged(DataSet &lines)
{
    const bool rows = lines.isOpen() && !lines.isEmpty();
    controls::enableRowButtons(this, rows);
    TDM &dm = m_context.dm;
    const QString where = u" where prod_id = "_s + m_number;
    All0->setText(countText(lines.isOpen() ? lines.recordCount() : 0));
    All1->setText(SumQuery(dm, u"ks * out_mon"_s, u"prodej.db"_s, where).text);
    // The with-VAT total is ks * (out_mon + out_mon / 100 * dph); for example, 2 pieces at 100
    // with 21 % VAT give 2 * (100 + 21) = 242.
    All2->setText(SumQuery(dm, u"ks * (out_mon + out_mon / 100 * dph)"_s, u"prodej.db"_s, where).text);
    if (rows && !lines.eof()) {
        NumPrijemka->setText(lines.text(kProdId));
        DatumProdeje->setText(lines.text(kDatum));
        const QString code = lines.text(kProdavac);
        // The name is looked up again only when the row's seller code differs from the one shown,
        // not on every change.
        if (code != KodDodavatel->text()) {
            KodDodavatel->setText(code);
            sellerChanged(code);
        }
    }
}

void Tprodej_ed::print()
{
    PrintListArgs args;
    args.title = u"Prodejka: %1, prodávající: %2 - %3"_s.arg(NumPrijemka->text(), KodDodavatel->text(), NameDodavatel->text());
    // The print runs the statement that the grid's query currently holds, rather than building a
    // new one.
    args.statement = m_context.dm.Qprodejky->sql();
    args.fields = {u"sur_id"_s, u"sur_name"_s, u"ks"_s, u"out_mon"_s, u"sm"_s, u"dph"_s};
    args.captions = {u"Kód položky"_s, u"Název položky"_s, u"Množství"_s, u"Cena / jed."_s, u"Cena celkem"_s, u"DPH"_s};
    // The without-VAT sum is requested only while the VAT column is shown. The with-VAT sum gives
    // the same 242 as All2 for 2 pieces at 100 with 21 % VAT: 2 * 100 * 1.21.
    args.sums = {u"SUM(ks)"_s, vatShown() ? u"SUM(ks * out_mon)"_s : QString(), u"SUM(ks * out_mon * (dph / 100 + 1))"_s};
    try {
        m_module.printList(m_context, args, this);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

} // namespace merkant::documents
