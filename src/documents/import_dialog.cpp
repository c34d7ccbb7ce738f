/*
 * Lists the issue slip files found in the slip folder's rec subfolder and, for the clicked one,
 * shows its recipes, its raw-material lines summed per code and the slip's total price. A click on
 * a list item drives showSlip, which reopens the data module's shared queries Qpom1 and
 * Qnew_vyr_sur that the two grids display. Changes of Qnew_vyr_sur drive updateTotal, which fills
 * the total and enables the take-over button. Header clicks re-run the same statements sorted.
 * Accept and reject only close the dialog: the choice is read through selectedSlips, and nothing
 * in this file imports it.
 */
#include "documents/import_dialog.h"

#include "documents/import_logic.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace merkant::documents {

namespace {

// Turns (field, title, width) triples into grid columns; the first two keep the default alignment
// and every later one is right-aligned, so in {cislo, nazev, porce} only porce is right-aligned.
std::vector<GridColumn> columns(std::initializer_list<std::tuple<const char *, const char *, int>> list)
{
    std::vector<GridColumn> out;
    for (const auto &[field, title, width] : list) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        // out.size() counts the columns already added, so this holds from the third column on.
        if (!out.empty() && out.size() != 1) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        out.push_back(c);
    }
    return out;
}

} // namespace

Tprijem_vydejek_ornel::Tprijem_vydejek_ornel(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(u"prijem_vydejek_ornel"_s);
    setWindowTitle(u"Přijetí výdejek Ornel do příjemky"_s);
    setMinimumSize(500, 350);
    TDM &dm = context.dm;

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *listLabel = new QLabel(u"Seznam &výdejek Ornel"_s, left);
    // Extended selection lets several slips be chosen at once; selectedSlips collects them.
    TableFileName = new QListWidget(left);
    TableFileName->setObjectName(u"TableFileName"_s);
    TableFileName->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLabel->setBuddy(TableFileName);
    leftLayout->addWidget(listLabel);
    leftLayout->addWidget(TableFileName, 1);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *recipesLabel = new QLabel(u"Seznam prodejních &výrobků výdejky Ornel"_s, right);
    DBTableVyrobkyOrnel = new DBGrid(right, u"DBTableVyrobkyOrnel"_s);
    // These fields come from the rec file that showSlip opens with select *.
    DBTableVyrobkyOrnel->setColumns(columns({{"cislo", "Kód", 60}, {"nazev", "Název prodejního výrobku", 240}, {"porce", "Množství", 80}}));
    recipesLabel->setBuddy(DBTableVyrobkyOrnel);
    auto *linesLabel = new QLabel(u"Seznam pol&ožek všech  prodejních výrobků"_s, right);
    DBTablePolozkyOrnel = new DBGrid(right, u"DBTablePolozkyOrnel"_s);
    // These field names are the aliases of showSlip's grouped statement, so the two must change
    // together.
    DBTablePolozkyOrnel->setColumns(columns(
        {{"cislo", "Kód", 60}, {"Surovina", "Název položky výrobku", 220}, {"mnozstvi", "Množství", 80}, {"cena", "Cena", 80}}));
    linesLabel->setBuddy(DBTablePolozkyOrnel);
    rightLayout->addWidget(recipesLabel);
    rightLayout->addWidget(DBTableVyrobkyOrnel, 1);
    rightLayout->addWidget(linesLabel);
    rightLayout->addWidget(DBTablePolozkyOrnel, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(u"Celkové součty:"_s, this));
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(u"Celková cena:"_s, this));
    All0 = new QLabel(this);
    All0->setObjectName(u"All0"_s);
    QFont bold = All0->font();
    bold.setBold(true);
    All0->setFont(bold);
    bottom->addWidget(All0);
    bottom->addStretch(1);
    ButPrevzit = new QPushButton(u"&Převzít vybrané"_s, this);
    ButPrevzit->setObjectName(u"ButPrevzit"_s);
    // Stays disabled until updateTotal sees rows in the line query of a clicked slip; as the
    // default button it is what Enter presses.
    ButPrevzit->setEnabled(false);
    ButPrevzit->setDefault(true);
    ButZavrit = new QPushButton(u"&Zavřít"_s, this);
    ButZavrit->setObjectName(u"ButZavrit"_s);
    ButZavrit->setAutoDefault(false);
    bottom->addWidget(ButPrevzit);
    bottom->addWidget(ButZavrit);
    layout->addLayout(bottom);
    resize(760, 480);

    // Both buttons only end the dialog with a result, and done runs for either.
    connect(ButPrevzit, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButZavrit, &QPushButton::clicked, this, &QDialog::reject);
    // Only a mouse click shows a slip: the first row that ListLowerFileNames selects is not shown
    // until clicked, and until then m_current stays empty.
    connect(TableFileName, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { showSlip(item->text()); });
    connect(DBTableVyrobkyOrnel, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        // Nothing is sorted before a slip is shown, because the statement needs m_current as its
        // table.
        if (m_current.isEmpty()) return;
        m_recipeSort.sortField = field;
        m_recipeSort.sortedColumn = QString::number(column);
        try {
            // Repeats showSlip's recipe statement with the stored sort field and column; a failing
            // statement is reported rather than thrown out of the slot.
            SortGridByColumn(*DBTableVyrobkyOrnel, m_recipeSort, 0,
                             u"select * from '"_s + slipFolder() + u"rec\\"_s + m_current + u"' "_s);
        } catch (const DbError &e) {
            m_context.prompter.generalError(e.message());
        }
    });
    connect(DBTablePolozkyOrnel, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        if (m_current.isEmpty()) return;
        m_lineSort.sortField = field;
        m_lineSort.sortedColumn = QString::number(column);
        try {
            // Must stay identical to showSlip's line statement, grouping and division by 1000
            // included, or sorting would change what the grid shows.
            SortGridByColumn(*DBTablePolozkyOrnel, m_lineSort, 0,
                             u"select distinct cislo, Surovina, sum(mnozstvi) / 1000 as mnozstvi, sum(cena) as cena from '"_s
                                 + slipFolder() + m_current + u"' group by cislo, Surovina "_s);
        } catch (const DbError &e) {
            m_context.prompter.generalError(e.message());
        }
    });

    // Qpom1 and Qnew_vyr_sur belong to the data module and are shared, so the destructor undoes
    // these bindings and the connection below.
    DBTableVyrobkyOrnel->setDataSet(dm.Qpom1);
    DBTablePolozkyOrnel->setDataSet(dm.Qnew_vyr_sur);
    // Each change of the line query refreshes the total and the button state.
    connect(dm.Qnew_vyr_sur, &DataSet::dataChanged, this, &Tprijem_vydejek_ornel::updateTotal);
    m_recipeSort.sortedColumn = u"0"_s;
    m_lineSort.sortedColumn = u"0"_s;
    // Lists the rec subfolder; showSlip looks up the same file name directly in the slip folder
    // for the lines.
    ListLowerFileNames(*TableFileName, slipFolder() + u"rec\\"_s, u"*.db"_s);
    // Called with -1 here and with 0 in done, bracketing the dialog's lifetime.
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tprijem_vydejek_ornel::~Tprijem_vydejek_ornel()
{
    // The shared query outlives the dialog, so its connection to updateTotal and the grids'
    // bindings are dropped before the widgets go.
    disconnect(m_context.dm.Qnew_vyr_sur, nullptr, this, nullptr);
    DBTableVyrobkyOrnel->setDataSet(nullptr);
    DBTablePolozkyOrnel->setDataSet(nullptr);
}

QString Tprijem_vydejek_ornel::slipFolder() const { return documents::slipFolder(m_context.programFolder); }

// Walks every item rather than the selection so the result follows list order, which is
// alphabetical as ListLowerFileNames fills it.
QStringList Tprijem_vydejek_ornel::selectedSlips() const
{
    QStringList out;
    for (int i = 0; i < TableFileName->count(); ++i)
        if (TableFileName->item(i)->isSelected()) out << TableFileName->item(i)->text();
    return out;
}

// m_current is set first because the sort slots and updateTotal depend on it. Recipes come from
// the rec subfolder and lines from the slip folder under the same name; two lines with cislo 5 and
// mnozstvi 250 and 750 become one row with mnozstvi 1.
void Tprijem_vydejek_ornel::showSlip(const QString &f)
{
    TDM &dm = m_context.dm;
    m_current = f;
    OpenQuery(dm, *dm.Qpom1, u"select * from '"_s + slipFolder() + u"rec\\"_s + f + u"' "_s);
    OpenQuery(dm, *dm.Qnew_vyr_sur,
              u"select distinct cislo, Surovina, sum(mnozstvi) / 1000 as mnozstvi, sum(cena) as cena from '"_s + slipFolder() + f
                  + u"' group by cislo, Surovina "_s);
    // Called directly so the total and the button follow the new slip.
    updateTotal();
}

void Tprijem_vydejek_ornel::updateTotal()
{
    const DataSet &lines = *m_context.dm.Qnew_vyr_sur;
    // Before any slip is shown there is nothing to sum, and the button keeps its state.
    if (m_current.isEmpty()) return;
    // Taken before the file check, so the button follows the query even when the sum is not
    // updated.
    const bool rows = lines.isOpen() && !lines.isEmpty();
    // Without the slip file the previous total stays shown; a failing sum clears it.
    if (QFileInfo::exists(resolvePath(slipFolder() + m_current))) {
        try {
            All0->setText(SumQuery(m_context.dm, u"cena"_s, u"..\\data\\vydejky\\"_s + m_current, QString()).text);
        } catch (const DbError &) {
            All0->clear();
        }
    }
    ButPrevzit->setEnabled(rows);
}

void Tprijem_vydejek_ornel::closeQueries()
{
    m_context.dm.Qpom1->close();
    m_context.dm.Qnew_vyr_sur->close();
}

// Accept, reject and closing the window all pass through here, so the form location is stored by
// one call before the dialog finishes.
void Tprijem_vydejek_ornel::done(int result)
{
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
    QDialog::done(result);
}

} // namespace merkant::documents
