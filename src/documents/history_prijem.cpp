/*
 * Shows one committed receipt into a warehouse, read-only: header fields, a grid bound to the data
 * module's Qprijemky, totals and a print button. The constructor normalizes the warehouse and
 * reduces the number to an integer literal, and linesSql builds the lines statement from both.
 * linesChanged, the change handler of that query, copies the header from the current row and
 * refreshes the item count and the value total. print rebuilds the statement from the displayed
 * number and passes it to the module's printList, showing any DbError through the prompter. The
 * destructor stores the window placement and closes Qopen_vozer.
 */
#include "documents/history_prijem.h"

#include "documents/history_widgets.h"
#include "documents/stocktaking_module.h"
#include "reports/tisk_prijem_surovin.h"
#include "stock/warehousepicture.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::documents {

using namespace Qt::StringLiterals;

namespace {

// Fields of the receipt-lines statement.
constexpr int kDoklDod = 3;
constexpr int kDodId = 4;
constexpr int kPrId = 5;
constexpr int kDatum = 6;
constexpr int kKs = 7;
constexpr int kInMon = 8;
constexpr int kFirma = 13;
// kVatColumn counts grid columns, not statement fields: it is the seventh titled column, "DPH %".
constexpr int kVatColumn = 6;

} // namespace

Tprijem_na_hl_vozer_ed::Tprijem_na_hl_vozer_ed(AppContext &context, StocktakingModule &module, int warehouse,
                                               const QString &number, QWidget *parent)
    : QWidget(parent), m_context(context), m_module(module), m_warehouse(normalizedKind(warehouse)),
      m_number(documentNumberLiteral(number))
{
    setObjectName(u"prijem_na_hl_vozer_ed"_s);
    setWindowTitle(u"Historie - příjem surovin do hlavního skladu"_s);
    // The dphPl setting controls both the visibility of the VAT column and the wording of the
    // total's label, which then reads "without VAT".
    const bool vat = Settings(context.programFolder).dphPl();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *head = new QHBoxLayout;
    auto *box = new QGroupBox(u" Příjemka "_s, this);
    auto *grid = new QGridLayout(box);
    NumPrijemka = addHeaderField(box, grid, 0, 0, u"Číslo příjemky"_s, u"NumPrijemka"_s, 90);
    KodPrijemkaDod = addHeaderField(box, grid, 0, 1, u"Čís&lo příjemky dod."_s, u"KodPrijemkaDod"_s, 120);
    DatumPrijemky = addHeaderField(box, grid, 0, 2, u"D&atum přijetí"_s, u"DatumPrijemky"_s, 90);
    KodDodavatel = addHeaderField(box, grid, 2, 0, u"Kó&d dodavatele"_s, u"KodDodavatel"_s, 90);
    NameDodavatel = addHeaderField(box, grid, 2, 1, u"Náz&ev dodavatele"_s, u"NameDodavatel"_s, 260);
    head->addWidget(box, 1);
    auto *store = new QGroupBox(u"Příjem na sklad"_s, this);
    auto *storeLayout = new QHBoxLayout(store);
    LabNameVozer = new QLabel(VozerNames(m_warehouse), store);
    LabNameVozer->setObjectName(u"LabNameVozer"_s);
    QFont bold = LabNameVozer->font();
    bold.setBold(true);
    LabNameVozer->setFont(bold);
    storeLayout->addWidget(LabNameVozer);
    stock::addWarehousePictures(store, storeLayout, m_warehouse);
    head->addWidget(store);
    layout->addLayout(head);

    auto *gridLabel = new QLabel(u"&Seznam položek skladu"_s, this);
    layout->addWidget(gridLabel);
    DBTablePrijemHl = new DBGrid(this, u"DBTablePrijemHl"_s);
    setTitledColumns(*DBTablePrijemHl, {{"Kód", 60}, {"Název položky", 240}, {"Skladová skupina", 140}, {"Množství", 90},
                                        {"Cena / pol.", 90}, {"Cena celkem", 100}, {"DPH %", 55}});
    BindGridColumns(*DBTablePrijemHl, 3);
    DBTablePrijemHl->setColumnAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    DBTablePrijemHl->setColumnVisible(kVatColumn, vat);
    DBTablePrijemHl->setRowIndicator(true);
    DBTablePrijemHl->setMultiSelect(true);
    DBTablePrijemHl->setDataSet(context.dm.Qprijemky);
    // The colour of each cell is worked out anew from the in_mon and ks fields of its row. The
    // data set is fetched on every call because the grid may have none.
    DBTablePrijemHl->setCellColorHook([this](int row, int, CellColors &c) {
        if (DataSet *d = DBTablePrijemHl->dataSet())
            ColorStockCell(*d, row, c.font, c.background, DBTablePrijemHl->normalBackground(), kInMon, kKs);
    });
    gridLabel->setBuddy(DBTablePrijemHl);
    FindPan = SearchPanel::addAboveGrid(DBTablePrijemHl, this, context.workspace, layout);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"Celkové součty:"_s, this));
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(u"Počet položek:"_s, this));
    All0 = new QLabel(u"0"_s, this);
    All0->setObjectName(u"All0"_s);
    All0->setFont(bold);
    bottom->addWidget(All0);
    bottom->addSpacing(24);
    LabCelkem = new QLabel(vat ? u"Cena celkem bez DPH:"_s : u"Cena celkem:"_s, this);
    LabCelkem->setObjectName(u"LabCelkem"_s);
    bottom->addWidget(LabCelkem);
    All1 = new QLabel(currencyText(Currency()), this);
    All1->setObjectName(u"All1"_s);
    All1->setFont(bold);
    bottom->addWidget(All1);
    bottom->addStretch(1);
    but0 = new QToolButton(this);
    but0->setObjectName(u"but0"_s);
    but0->setText(u"Tisk"_s);
    but0->setMinimumWidth(90);
    // Print starts disabled; linesChanged passes whether there are rows to
    // controls::enableRowButtons.
    but0->setEnabled(false);
    bottom->addWidget(but0);
    ButZavrit = new QPushButton(u"Zavřít"_s, this);
    ButZavrit->setObjectName(u"ButZavrit"_s);
    // The close button exists but stays hidden.
    ButZavrit->hide();
    bottom->addWidget(ButZavrit);
    layout->addLayout(bottom);

    connect(but0, &QToolButton::clicked, this, &Tprijem_na_hl_vozer_ed::print);
    connect(DBTablePrijemHl, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        // Sorting by a column header happens only when a workspace is present; otherwise the click
        // does nothing.
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tprijem_na_hl_vozer_ed::~Tprijem_na_hl_vozer_ed()
{
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
    // The stock view's items are read again when its tab comes back.
    m_context.dm.Qopen_vozer->close();
}

QString Tprijem_na_hl_vozer_ed::linesSql() const
{
    // Both values are inserted as numbers: a number typed as " 202600003 " has already become
    // "202600003", and text that is not a number has become 0.
    return m_context.dm.baseSql(3) + u" where vozer_id = %1 and pr_id = %2"_s.arg(m_warehouse).arg(m_number);
}

void Tprijem_na_hl_vozer_ed::linesChanged(DataSet &lines)
{
    // The header is copied only when there is a current row, so an empty result leaves the
    // previous header text in place.
    const bool rows = lines.isOpen() && !lines.isEmpty();
    controls::enableRowButtons(this, rows);
    if (rows && !lines.eof()) {
        NumPrijemka->setText(lines.text(kPrId));
        KodPrijemkaDod->setText(lines.text(kDoklDod));
        KodDodavatel->setText(lines.text(kDodId));
        NameDodavatel->setText(lines.text(kFirma));
        DatumPrijemky->setText(lines.text(kDatum));
    }
    All0->setText(countText(lines.isOpen() ? lines.recordCount() : 0));
    // The total comes from its own sum statement over prijem_hl_vozer.db for this receipt and
    // warehouse, not from the grid's rows. For example, 3 pieces at 10 plus 2 at 5 give 40.
    All1->setText(SumQuery(m_context.dm, u"in_mon * ks"_s, u"prijem_hl_vozer.db"_s,
                           u" where pr_id = %1 and vozer_id = %2"_s.arg(m_number).arg(m_warehouse))
                      .text);
}

void Tprijem_na_hl_vozer_ed::print()
{
    PrintListArgs args;
    args.header = true;
    args.title = u"Příjem položek na: "_s + VozerNames(m_warehouse);
    args.statement = m_context.dm.baseSql(3)
        + u" where vozer_id = %1 and pr_id = %2 "_s.arg(m_warehouse).arg(documentNumberLiteral(NumPrijemka->text()));
    args.fields = {u"sur_id"_s, u"sur_name"_s, u"ks"_s, u"in_mon"_s, u"sm"_s, u"dph"_s};
    args.captions = {u"Kód položky"_s, u"Název položky"_s, u"Množství"_s, u"Cena / jed."_s, u"Cena celkem"_s, u"DPH"_s};
    args.sums = {u"SUM(ks)"_s, QString(), u"SUM(ks * in_mon)"_s};
    // The header values go in this order: the supplier's receipt number, the receipt number, the
    // supplier code and the date.
    args.headerValues = {KodPrijemkaDod->text(), NumPrijemka->text(), KodDodavatel->text(), DatumPrijemky->text()};
    // Only a DbError is caught and shown as a general error; any other exception propagates.
    try {
        m_module.printList(m_context, args, this);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

} // namespace merkant::documents
