/*
 * Builds the query parameters for the receipt, sale and stocktaking history lists, fills an icon
 * list from such a query, and runs the dialog that shows one of them. Each builder names a table
 * in the data folder, a "distinct key, datum" select list, a current-year filter and an all-years
 * filter. The dialog reads these from the module's uppList and picks a filter from its check box.
 * FillHistoryList stores each row's key in module.keys.first. Selecting an item maps it back into
 * that key list to set the dialog's Tag, which OK returns through documentNumber(). The check box
 * state and window placement are saved once, on done or on destruction.
 */
#include "documents/history_list.h"

#include "storage/datamodule.h"
#include "storage/dataset.h"
#include "storage/settings.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace merkant::documents {

using namespace Qt::StringLiterals;

namespace {

// " where <key> > Y00000 and <key> < (Y+1)00000"
QString yearRange(const QString &key, int year)
{
    // Document numbers carry the year before a five-digit sequence, so year 2026 gives " where
    // pr_id > 202600000 and pr_id < 202700000"; both bounds are exclusive.
    const QString from = QString::number(year) + u"00000"_s;
    const QString to = QString::number(year + 1) + u"00000"_s;
    return u" where %1 > %2 and %1 < %3"_s.arg(key, from, to);
}

} // namespace

UppListDB receiptHistoryList(const TDM &dm, int warehouse, int year)
{
    const QString w = QString::number(normalizedKind(warehouse));
    UppListDB p;
    p.table = dm.dataFolder() + u"prijem_hl_vozer.DB"_s;
    p.selectList = u"distinct pr_id, datum"_s;
    p.keyField = u"pr_id"_s;
    // The warehouse condition follows the year range; the all-years filter instead leaves out rows
    // whose number is 0 or below.
    p.actualYearFilter = yearRange(p.keyField, year) + u" and vozer_id = "_s + w + u" "_s;
    p.allYearsFilter = u" where vozer_id = "_s + w + u" and pr_id > 0 "_s;
    // The icon number selects this kind's image for FillIconList: 11 for receipts, 10 for sales, 9
    // for stocktakings.
    p.icon = 11;
    return p;
}

UppListDB saleHistoryList(const TDM &dm, int year)
{
    UppListDB p;
    p.table = dm.dataFolder() + u"prodej.DB"_s;
    p.selectList = u"distinct prod_id, datum"_s;
    p.keyField = u"prod_id"_s;
    p.actualYearFilter = yearRange(p.keyField, year);
    // Sales get no warehouse condition, so every warehouse's sales are listed.
    p.allYearsFilter = u" where prod_id > 0 "_s;
    p.icon = 10;
    return p;
}

UppListDB stocktakingHistoryList(const TDM &dm, int warehouse, int year)
{
    const QString w = QString::number(normalizedKind(warehouse));
    UppListDB p;
    p.table = dm.dataFolder() + u"inventur.db"_s;
    p.selectList = u"distinct inv_id, datum"_s;
    p.keyField = u"inv_id"_s;
    p.actualYearFilter = yearRange(p.keyField, year) + u" and vozer_id = "_s + w;
    // Only the warehouse restricts this filter; unlike the other two kinds, no positive-number
    // condition is added.
    p.allYearsFilter = u" where vozer_id = "_s + w;
    p.icon = 9;
    return p;
}

bool FillHistoryList(TDM &dm, const QString &table, const QString &selectList, const QString &filter, QStringList &keys,
                     QListWidget &view, int icon, int keyIndex)
{
    // Numbers ascending, as the list shows them; "distinct" alone promises no order.
    QString columns = selectList.trimmed();
    // A leading "distinct " (9 characters, any case) is cut off so the rest can serve as the order
    // by list: "distinct pr_id, datum" orders by "pr_id, datum".
    if (columns.startsWith(u"distinct "_s, Qt::CaseInsensitive)) columns = columns.mid(9).trimmed();
    // The data module's shared Qpom query is reused here and closed again once its rows are read.
    DataSet &q = *dm.Qpom;
    OpenQuery(dm, q, u"select %1 from '%2' %3 order by %4"_s.arg(selectList, table, filter, columns));
    keys.clear();
    QStringList lines;
    // When the statement fails the query stays closed, keys stays cleared and no lines are
    // collected.
    const bool ok = q.isOpen();
    if (ok) {
        const ResultSet &rows = q.result();
        for (int r = 0; r < rows.recordCount(); ++r) {
            // The key comes from column keyIndex and is cut to 255 characters, while the caption
            // always joins columns 0 and 1, whatever keyIndex is.
            keys << rows.textAt(r, keyIndex).left(255);
            lines << rows.textAt(r, 0) + u" "_s + rows.textAt(r, 1);
        }
    }
    q.close();
    // This also runs after a failure, with an empty line list.
    FillIconList(view, lines, historyImages(), icon);
    return ok;
}

Tseznam_historie::Tseznam_historie(AppContext &context, StocktakingModule &module, QWidget *parent)
    : QDialog(parent), m_context(context), m_module(module)
{
    setObjectName(u"seznam_historie"_s);
    // Tag starts at 0, so documentNumber() returns 0 until an item has been selected.
    setProperty("Tag", 0);
    resize(460, 360);
    auto *layout = new QVBoxLayout(this);
    LabName = new QLabel(this);
    LabName->setObjectName(u"LabName"_s);
    layout->addWidget(LabName);
    HistoryList = new QListWidget(this);
    HistoryList->setObjectName(u"HistoryList"_s);
    HistoryList->setViewMode(QListView::IconMode);
    HistoryList->setResizeMode(QListView::Adjust);
    HistoryList->setMovement(QListView::Static);
    HistoryList->setGridSize(QSize(150, 64));
    HistoryList->setWordWrap(true);
    HistoryList->setSelectionMode(QAbstractItemView::SingleSelection);
    HistoryList->setCursor(Qt::PointingHandCursor);
    LabName->setBuddy(HistoryList);
    layout->addWidget(HistoryList, 1);

    auto *bottom = new QHBoxLayout;
    ChbAktualniRok = new QCheckBox(u"&Pouze aktuální rok"_s, this);
    ChbAktualniRok->setObjectName(u"ChbAktualniRok"_s);
    bottom->addWidget(ChbAktualniRok);
    bottom->addStretch(1);
    ButOtevrit = new QPushButton(u"&Otevřít"_s, this);
    ButOtevrit->setObjectName(u"ButOtevrit"_s);
    // Open stays disabled until selectionChanged sees a selected item.
    ButOtevrit->setEnabled(false);
    ButOtevrit->setDefault(true);
    ButZavrit = new QPushButton(u"&Zavřít"_s, this);
    ButZavrit->setObjectName(u"ButZavrit"_s);
    ButZavrit->setAutoDefault(false);
    bottom->addWidget(ButOtevrit);
    bottom->addWidget(ButZavrit);
    layout->addLayout(bottom);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    connect(ChbAktualniRok, &QCheckBox::toggled, this, &Tseznam_historie::refill);
    connect(HistoryList, &QListWidget::itemSelectionChanged, this, &Tseznam_historie::selectionChanged);
    connect(HistoryList, &QListWidget::itemDoubleClicked, this, [this] {
        // A double-click opens the document only when Open is enabled, which happens only after a
        // selection.
        if (ButOtevrit->isEnabled()) ButOtevrit->click();
    });
    connect(ButOtevrit, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButZavrit, &QPushButton::clicked, this, &QDialog::reject);

    // The list is filled whichever state the box starts in.
    const QSignalBlocker block(ChbAktualniRok);
    // With the signal blocked, setChecked cannot trigger refill, so the list is filled exactly
    // once, by the next line. Without the blocker, a stored true would fill it twice, and a stored
    // false would never fill it, because an unchecked box emits nothing.
    ChbAktualniRok->setChecked(Settings(context.programFolder).historyActualYear());
    refill();
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

// The destructor saves as well; the m_saved guard keeps this from writing a second time after
// done.
Tseznam_historie::~Tseznam_historie() { saveState(); }

void Tseznam_historie::refill()
{
    const UppListDB &p = m_module.uppList;
    const QString filter = ChbAktualniRok->isChecked() ? p.actualYearFilter : p.allYearsFilter;
    // keys.flag is 0 only while FillHistoryList rewrites keys.first, and -1 after it.
    m_module.keys.flag = 0;
    FillHistoryList(m_context.dm, p.table, p.selectList, filter, m_module.keys.first, *HistoryList, p.icon, p.keyIndex);
    m_module.keys.flag = -1;
    HistoryList->clearSelection();
    HistoryList->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    // The selection is cleared and selectionChanged is called directly, so Open is disabled after
    // every refill.
    selectionChanged();
    StatusBar1->showMessage(u"Počet dokladů: %1"_s.arg(HistoryList->count()));
}

void Tseznam_historie::selectionChanged()
{
    const QList<QListWidgetItem *> selected = HistoryList->selectedItems();
    if (selected.isEmpty()) {
        ButOtevrit->setEnabled(false);
        return;
    }
    // The item's kStateIndexRole value is used as its position in keys.first. The key text
    // converts to the number put in Tag, and non-numeric text gives 0.
    const int line = selected.first()->data(kStateIndexRole).toInt();
    if (line >= 0 && line < m_module.keys.first.size()) setProperty("Tag", m_module.keys.first[line].toInt());
    ButOtevrit->setEnabled(true);
}

void Tseznam_historie::saveState()
{
    // Whichever of done and the destructor runs first does the saving; the other returns here.
    if (m_saved) return;
    m_saved = true;
    Settings(m_context.programFolder).setHistoryActualYear(ChbAktualniRok->isChecked());
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
}

void Tseznam_historie::done(int result)
{
    // Saving before QDialog::done stores the state however the dialog ends: Open, Close or Escape.
    saveState();
    QDialog::done(result);
}

} // namespace merkant::documents
