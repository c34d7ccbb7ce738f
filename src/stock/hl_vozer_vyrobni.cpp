/*
 * Builds the stock screen of one warehouse: a button bar with three drop-down menus, a groups grid
 * bound to dm.Qskupina on the left, and an item grid bound to dm.Qopen_vozer on the right with a
 * search panel and a totals row. Commands keep their lasting state in the module's StockViewState:
 * the current group, the group and state filters, the item sort and the saved item position.
 * Filtering, sorting and searching rebuild the item query from the warehouse's base SQL plus the
 * two filters. Editing commands run inside guarded, so a DbError becomes a general error message.
 * Afterwards they reopen the queries they touched and return to the row that was current.
 */
#include "stock/hl_vozer_vyrobni.h"

#include "reports/tisk_prijem_surovin.h"
#include "stock/editskupina.h"
#include "stock/minmaxstavy.h"
#include "stock/new_surovina.h"
#include "widgets/screenparts.h"
#include "widgets/numberedit.h"
#include "stock/seznam_skupin.h"
#include "stock/stockmodule.h"
#include "stock/warehousepicture.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::stock {

namespace {

// Every button in the top bar is given this width by barButton.
constexpr int kBarButtonWidth = 110;

// Adds a menu entry and gives it an object name, like every other widget and action built by the
// constructor.
QAction *namedAction(QMenu *menu, const QString &name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

} // namespace

Thl_vozer_vyrobni::Thl_vozer_vyrobni(AppContext &context, StockModule &module, QWidget *parent)
    : QWidget(parent), m_context(context), m_module(module)
{
    setObjectName(QStringLiteral("hl_vozer_vyrobni"));
    const int w = module.view.warehouse;
    setProperty("Tag", w);
    TDM &dm = context.dm;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Button bar.
    auto *bar = new QHBoxLayout;
    but_sk0 = barButton(this, bar, QStringLiteral("but_sk0"), QStringLiteral("Nová příjemka"), kBarButtonWidth);
    but_sk1 = barButton(this, bar, QStringLiteral("but_sk1"), QStringLiteral("Zobrazit vše"), kBarButtonWidth);
    but0 = barButton(this, bar, QStringLiteral("but0"), QStringLiteral("Tisk zásob"), kBarButtonWidth);
    ButSkupiny = barButton(this, bar, QStringLiteral("ButSkupiny"), QStringLiteral("Skladové skupiny"), kBarButtonWidth);
    but1 = barButton(this, bar, QStringLiteral("but1"), QStringLiteral("Úpravy"), kBarButtonWidth);
    bar->addStretch(1);
    layout->addLayout(bar);

    PopupFiltr = new QMenu(this);
    PopupFiltr->setObjectName(QStringLiteral("PopupFiltr"));
    FiltrSkladem = namedAction(PopupFiltr, QStringLiteral("FiltrSkladem"), filterCaption(StockFilter::InStock));
    FiltrNulove = namedAction(PopupFiltr, QStringLiteral("FiltrNulove"), filterCaption(StockFilter::Zero));
    FiltrZaporne = namedAction(PopupFiltr, QStringLiteral("FiltrZaporne"), filterCaption(StockFilter::Negative));
    // With MenuButtonPopup, a click on the main part of the button shows all items, and its arrow
    // opens the three filter choices.
    but_sk1->setMenu(PopupFiltr);
    but_sk1->setPopupMode(QToolButton::MenuButtonPopup);

    PopupSkupiny = new QMenu(this);
    PopupSkupiny->setObjectName(QStringLiteral("PopupSkupiny"));
    Skup_0 = namedAction(PopupSkupiny, QStringLiteral("Skup_0"), QStringLiteral("Změnit skupinu"));
    PridatSkupinu = namedAction(PopupSkupiny, QStringLiteral("PridatSkupinu"), QStringLiteral("Přidat skupinu"));
    Skup_1 = namedAction(PopupSkupiny, QStringLiteral("Skup_1"), QStringLiteral("Převést skupinu"));
    Skup_1->setVisible(false);
    PopupSkupiny->addSeparator();
    Skup_2 = namedAction(PopupSkupiny, QStringLiteral("Skup_2"), QStringLiteral("Smazat skupinu"));
    ButSkupiny->setMenu(PopupSkupiny);
    // InstantPopup makes a click open the menu at once; the groups button has no clicked handler
    // of its own.
    ButSkupiny->setPopupMode(QToolButton::InstantPopup);

    PopupVozer = new QMenu(this);
    PopupVozer->setObjectName(QStringLiteral("PopupVozer"));
    Skup_3 = namedAction(PopupVozer, QStringLiteral("Skup_3"), QStringLiteral("Změna s&kupiny"));
    PopupVozer->addSeparator();
    Skup_4 = namedAction(PopupVozer, QStringLiteral("Skup_4"), QStringLiteral("Změnit prodejní cenu"));
    Skup_5 = namedAction(PopupVozer, QStringLiteral("Skup_5"), QStringLiteral("Definovat stavy zásob"));
    but1->setMenu(PopupVozer);
    but1->setPopupMode(QToolButton::InstantPopup);

    // The group- and item-dependent commands start disabled and stay so until enableGroupCommands
    // runs; but0, ButSkupiny and PridatSkupinu start enabled.
    for (QWidget *b : {static_cast<QWidget *>(but_sk0), static_cast<QWidget *>(but_sk1), static_cast<QWidget *>(but1)})
        b->setEnabled(false);
    for (QAction *a : {Skup_0, Skup_1, Skup_2, Skup_3, Skup_4, Skup_5}) a->setEnabled(false);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // Left: the groups.
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *groupsLabel = new QLabel(QStringLiteral("&Skladové skupiny"), left);
    DBTableSkupina = new DBGrid(left, QStringLiteral("DBTableSkupina"));
    DBTableSkupina->setColumns({GridColumn{QStringLiteral("skupina"), QStringLiteral("Skladová skupina"), 160}});
    DBTableSkupina->setNormalBackground(platformColor(kGridBackground));
    DBTableSkupina->setDataSet(dm.Qskupina);
    DBTableSkupina->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter keeps the single group column as wide as the grid on each resize (see
    // eventFilter).
    DBTableSkupina->installEventFilter(this);
    groupsLabel->setBuddy(DBTableSkupina);
    leftLayout->addWidget(groupsLabel);
    leftLayout->addWidget(DBTableSkupina, 1);

    // Right: the items.
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *itemsLabel = new QLabel(QStringLiteral("&Položky skladové skupiny"), right);
    rightLayout->addWidget(itemsLabel);
    auto *header = new QHBoxLayout;
    auto *headerText = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Název skladu"), right));
    LabNameSkl = new QLabel(VozerNames(w), right);
    LabNameSkl->setObjectName(QStringLiteral("LabNameSkl"));
    QFont bold = LabNameSkl->font();
    bold.setBold(true);
    LabNameSkl->setFont(bold);
    nameRow->addWidget(LabNameSkl, 1);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Aktuálně nastavený filtr"), right));
    LabFilterName = new QLabel(filterCaption(StockFilter::All), right);
    LabFilterName->setObjectName(QStringLiteral("LabFilterName"));
    LabFilterName->setFont(bold);
    filterRow->addWidget(LabFilterName, 1);
    headerText->addLayout(nameRow);
    headerText->addLayout(filterRow);
    header->addLayout(headerText, 1);
    addWarehousePictures(right, header, w);
    rightLayout->addLayout(header);

    DBTableVozer = new DBGrid(right, QStringLiteral("DBTableVozer"));
    const std::pair<const char *, int> columns[] = {{"Kód", 60},           {"Název položky", 240}, {"Množství", 90},
                                                    {"Nákupní cena", 90},  {"Prodejní cena", 90},  {"DPH %", 50},
                                                    {"Minimální stav", 90}, {"Maximální stav", 90}};
    std::vector<GridColumn> itemColumns;
    for (const auto &[title, width] : columns) {
        GridColumn c;
        c.title = QString::fromUtf8(title);
        c.width = width;
        // itemColumns.size() is the index of the column being added. Every column except index 1,
        // the item name, is right-aligned.
        if (itemColumns.size() != 1) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        itemColumns.push_back(c);
    }
    DBTableVozer->setColumns(itemColumns);
    BindGridColumns(*DBTableVozer, w);
    DBTableVozer->setRowIndicator(true);
    DBTableVozer->setMultiSelect(true);
    DBTableVozer->setNormalBackground(platformColor(kGridBackground));
    DBTableVozer->setDataSet(dm.Qopen_vozer);
    DBTableVozer->setContextMenuPolicy(Qt::CustomContextMenu);
    // The hook reads dataSet() on every call, so a cell is left uncoloured while the grid has no
    // data set.
    DBTableVozer->setCellColorHook([this](int row, int, CellColors &colors) {
        if (DataSet *d = DBTableVozer->dataSet())
            ColorStockCell(*d, row, colors.font, colors.background, DBTableVozer->normalBackground(), 3, 2);
    });
    itemsLabel->setBuddy(DBTableVozer);

    FindPan = new SearchPanel(DBTableVozer, right);
    // The panel points at the same itemSort as sortItems and searchFinished, which lives in the
    // module and outlives this screen.
    FindPan->setSortState(&m_module.view.itemSort);
    // A full stop closes the panel; searchFinished then treats Key_Period like Escape.
    FindPan->setFullStopCloses(true);
    rightLayout->addWidget(FindPan);
    rightLayout->addWidget(DBTableVozer, 1);

    // Totals.
    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Celkové součty:"), right));
    totals->addSpacing(12);
    totals->addWidget(new QLabel(QStringLiteral("Počet položek:"), right));
    All0 = new QLabel(QStringLiteral("0"), right);
    All0->setObjectName(QStringLiteral("All0"));
    All0->setFont(bold);
    totals->addWidget(All0);
    totals->addSpacing(24);
    Label3 = new QLabel(right);
    Label3->setObjectName(QStringLiteral("Label3"));
    totals->addWidget(Label3);
    // All1 sits on this panel without a layout, so initialise can place it with move().
    m_sumPanel = new QWidget(right);
    m_sumPanel->setMinimumWidth(260);
    // The panel is 4 px taller than All0, which leaves room for All1 once it is moved to y 2.
    m_sumPanel->setMinimumHeight(All0->sizeHint().height() + 4);
    All1 = new QLabel(QStringLiteral("0,00 Kč"), m_sumPanel);
    All1->setObjectName(QStringLiteral("All1"));
    All1->setFont(bold);
    All1->setMinimumWidth(160);
    totals->addWidget(m_sumPanel, 1);
    rightLayout->addLayout(totals);

    splitter->addWidget(left);
    splitter->addWidget(right);
    // The item pane takes any extra width; it starts at 700 px against 200 px for the groups.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700});
    layout->addWidget(splitter, 1);

    // Wiring.
    connect(but_sk0, &QToolButton::clicked, this, &Thl_vozer_vyrobni::newReceipt);
    connect(but_sk1, &QToolButton::clicked, this, [this] { applyFilter(StockFilter::All); });
    connect(FiltrSkladem, &QAction::triggered, this, [this] { applyFilter(StockFilter::InStock); });
    connect(FiltrNulove, &QAction::triggered, this, [this] { applyFilter(StockFilter::Zero); });
    connect(FiltrZaporne, &QAction::triggered, this, [this] { applyFilter(StockFilter::Negative); });
    connect(but0, &QToolButton::clicked, this, &Thl_vozer_vyrobni::printStock);
    connect(Skup_0, &QAction::triggered, this, [this] { editGroup(RenameGroup); });
    connect(PridatSkupinu, &QAction::triggered, this, [this] { editGroup(AddGroup); });
    connect(Skup_2, &QAction::triggered, this, [this] { editGroup(DeleteGroup); });
    connect(Skup_3, &QAction::triggered, this, &Thl_vozer_vyrobni::moveItems);
    connect(Skup_4, &QAction::triggered, this, &Thl_vozer_vyrobni::changeSalePrice);
    connect(Skup_5, &QAction::triggered, this, &Thl_vozer_vyrobni::defineStockLimits);
    connect(PopupVozer, &QMenu::aboutToShow, this, &Thl_vozer_vyrobni::checkItemMenu);
    // The grid reports the position relative to its viewport, so it is mapped to global
    // coordinates before the menu pops up.
    connect(DBTableVozer, &DBGrid::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupVozer->popup(DBTableVozer->viewport()->mapToGlobal(at)); });
    connect(DBTableSkupina, &DBGrid::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupSkupiny->popup(DBTableSkupina->viewport()->mapToGlobal(at)); });
    connect(DBTableVozer, &DBGrid::titleClicked, this, &Thl_vozer_vyrobni::sortItems);
    // Sorting the group grid is left to the workspace. Without a workspace, a click on a group
    // title does nothing.
    connect(DBTableSkupina, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    connect(DBTableVozer, &DBGrid::focusLeft, this, &Thl_vozer_vyrobni::saveItemPosition);
    connect(FindPan, &SearchPanel::finished, this, &Thl_vozer_vyrobni::searchFinished);

    initialise();
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
}

Thl_vozer_vyrobni::~Thl_vozer_vyrobni() { LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data")); }

int Thl_vozer_vyrobni::warehouse() const { return m_module.view.warehouse; }

// The VAT setting is read from the program folder's settings on every call. When it is on, column
// 5 (DPH %) is shown, column 3 and Label3 say "without VAT", and All1 moves to x 96. When it is
// off, it moves to x 50.
void Thl_vozer_vyrobni::initialise()
{
    const bool vat = Settings(m_context.dm.programFolder()).dphPl();
    DBTableVozer->setColumnVisible(5, vat);
    DBTableVozer->setColumnTitle(3, vat ? QStringLiteral("Cena bez DPH") : QStringLiteral("Cena celkem"));
    Label3->setText(vat ? QStringLiteral("Cena celkem bez DPH:") : QStringLiteral("Cena celkem:"));
    All1->move(vat ? 96 : 50, 2);
}

// The three parts are joined with no separator, in this order: base SQL, group filter, state
// filter. Each filter fragment must therefore carry its own leading connector.
QString Thl_vozer_vyrobni::itemBaseSql() const
{
    const StockViewState &s = m_module.view;
    return m_context.dm.baseSql(warehouse()) + s.groupFilter + s.stateFilter;
}

// Only DbError is caught; any other exception passes on. The caller's code after the guarded call
// runs in either case.
template <typename F> void Thl_vozer_vyrobni::guarded(F &&f)
{
    try {
        f();
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

// Gives an empty name when the groups query is closed or has no current row; printStock uses it in
// the report title.
QString Thl_vozer_vyrobni::currentGroupName() const
{
    const DataSet *g = m_context.dm.Qskupina;
    return g->isOpen() && !g->eof() ? g->text(0) : QString();
}

// groups gates the three group actions and the show-all button. The item actions need both flags.
// For example, groups true and items false turn Skup_0 to Skup_2 on and Skup_3 to Skup_5 off.
// PridatSkupinu is always enabled, because adding needs no existing group. The receipt button also
// needs GoodsReceipt in the registry.
void Thl_vozer_vyrobni::enableGroupCommands(bool groups, bool items)
{
    for (QAction *a : {Skup_0, Skup_1, Skup_2}) a->setEnabled(groups);
    for (QAction *a : {Skup_3, Skup_4, Skup_5}) a->setEnabled(groups && items);
    PridatSkupinu->setEnabled(true);
    const bool receipt = m_module.registry && m_module.registry->has(Command::GoodsReceipt);
    but_sk0->setEnabled(groups && receipt);
    but_sk1->setEnabled(groups);
}

void Thl_vozer_vyrobni::newReceipt()
{
    // Returns silently when there is no registry, no receipt command or no workspace.
    if (!m_module.registry || !m_module.registry->has(Command::GoodsReceipt) || !m_context.workspace) return;
    m_context.workspace->openCommand(Command::GoodsReceipt);
}

// Does nothing until a group is current. Both filters are rebuilt, so the group filter follows
// currentGroup, and the list is re-run with the stored sort. The caption is set after guarded
// returns, including when a DbError was shown.
void Thl_vozer_vyrobni::applyFilter(StockFilter filter)
{
    StockViewState &s = m_module.view;
    if (s.currentGroup.isEmpty()) return;
    s.stateFilter = stateFilterFor(warehouse(), filter);
    s.groupFilter = groupFilterFor(s.currentGroup);
    guarded([&] { SortGridByColumn(*DBTableVozer, s.itemSort, 0, itemBaseSql()); });
    LabFilterName->setText(filterCaption(filter));
}

// Only the field and the column number (stored as text) are replaced; the stored direction is
// kept.
void Thl_vozer_vyrobni::sortItems(int column, const QString &field)
{
    StockViewState &s = m_module.view;
    if (s.currentGroup.isEmpty()) return;
    s.itemSort.sortField = field;
    s.itemSort.sortedColumn = QString::number(column);
    guarded([&] { SortGridByColumn(*DBTableVozer, s.itemSort, 0, itemBaseSql()); });
}

// Only Escape or a full stop re-sorts. The field is looked up again from the saved column number;
// for example, sortedColumn "2" uses column 2's field name. A column without a field leaves the
// list as it is. The direction is forced to " DESC", with the leading space that SQL concatenation
// needs.
void Thl_vozer_vyrobni::searchFinished(int key)
{
    if (key != Qt::Key_Escape && key != Qt::Key_Period) return;
    StockViewState &s = m_module.view;
    if (s.currentGroup.isEmpty()) return;
    const QString field = DBTableVozer->columnFieldName(s.itemSort.sortedColumn.toInt());
    if (field.isEmpty()) return;
    s.itemSort.sortField = field;
    s.itemSort.direction = QStringLiteral(" DESC");
    guarded([&] { SortGridByColumn(*DBTableVozer, s.itemSort, 0, itemBaseSql()); });
}

// Nothing is saved while the item query is closed or past its last row. Otherwise field 6 of the
// current row becomes savedGroup and field 0 becomes savedItem.
void Thl_vozer_vyrobni::saveItemPosition()
{
    const DataSet *items = m_context.dm.Qopen_vozer;
    if (!items->isOpen() || items->eof()) return;
    StockViewState &s = m_module.view;
    s.savedGroup = items->text(6);
    s.savedField = QStringLiteral("0");
    s.savedItem = items->text(0);
}

// The report statement is the item query's current SQL, so the print follows the filter and sort
// on screen. VozerLetter gives the column prefix: with prefix p, the fields are p_id, p_name, p_ks
// and so on. The sums are quantity, quantity × purchase price and quantity × sale price.
void Thl_vozer_vyrobni::printStock()
{
    const DataSet *items = m_context.dm.Qopen_vozer;
    if (!items->isOpen()) return;
    const QString x = VozerLetter(warehouse());
    PrintListArgs args;
    args.title = QStringLiteral("Stav skladu: ") + VozerNames(warehouse()) + QStringLiteral(" - skladová skupina: ")
        + currentGroupName();
    args.statement = items->sql();
    args.fields = {x + "_id", x + "_name", x + "_ks", x + "_in_mon", x + "_out_mon", x + "_dph"};
    args.captions = {QStringLiteral("Kód položky"), QStringLiteral("Název položky"), QStringLiteral("Množství"),
                     QStringLiteral("Nák. cena / jed."), QStringLiteral("Prod. cena / jed."), QStringLiteral("DPH")};
    args.sums = {"SUM(" + x + "_ks)", "SUM(" + x + "_ks * " + x + "_in_mon)", "SUM(" + x + "_ks * " + x + "_out_mon)"};
    guarded([&] { m_module.printList(m_context, args, this); });
}

// EditSkupina's result is not used here. The groups data set it gets is dm.Qskupina, which it
// reopens itself.
void Thl_vozer_vyrobni::editGroup(int mode)
{
    guarded([&] { EditSkupina(m_context.dm, m_context.prompter, *m_context.dm.Qskupina, warehouse(), mode); });
}

// Needs an open, non-empty item list and a current group. The codes of the selected rows (field 0)
// are collected, and an empty selection ends the command before the chooser opens.
void Thl_vozer_vyrobni::moveItems()
{
    TDM &dm = m_context.dm;
    DataSet &groups = *dm.Qskupina;
    if (!groups.isOpen() || groups.eof() || !dm.Qopen_vozer->isOpen() || dm.Qopen_vozer->isEmpty()) return;
    const QString groupName = groups.text(0);
    ResFields rows;
    CollectSelectedRows(*DBTableVozer, {0}, 0, rows);
    if (rows.conditions.empty()) return;

    // The chooser lists the groups from this data set, and the chosen name is looked up in it
    // afterwards.
    DataSet &choices = openGroupList(dm, warehouse());
    Tseznam_skupin chooser(dm, m_context.prompter, choices, warehouse(), this);
    chooser.LabTitle->setText(QStringLiteral("Nynější skladová skupina"));
    chooser.LabNameVyr->setText(groupName);
    chooser.fill();
    if (m_module.runDialog(chooser) != QDialog::Accepted) return;

    guarded([&] {
        // The chosen group is found by name in field 0, and its id is read from field 1.
        LocateAndCount(choices, chooser.groupName(), 0);
        bool ok = false;
        // When the name is no longer found, eof leaves ok false, so no id is used.
        const qlonglong id = choices.eof() ? 0 : choices.text(1).toLongLong(&ok);
        if (!ok) return;   // no such group any more: nothing moves
        std::vector<QString> conditions;
        for (const QStringList &c : rows.conditions) conditions.push_back(c.value(0));
        moveItemsToGroup(dm, warehouse(), conditions, id);
    });
    // Both queries are reopened once the dialog was accepted, whether the move succeeded or a
    // DbError was shown. The groups grid then returns to the group that was current, found by its
    // name.
    OpenQuery(dm, *dm.Qopen_vozer, dm.Qopen_vozer->sql());
    OpenQuery(dm, groups, groups.sql());
    if (groups.isOpen()) LocateAndCount(groups, groupName, 0);
    DBTableVozer->setFocus();
}

// The current item's code is noted first, so the list can return to that row after it is reopened.
void Thl_vozer_vyrobni::forSelectedItems(const std::function<void(const QString &condition, DataSet &row)> &ask,
                                         const std::function<void()> &write)
{
    TDM &dm = m_context.dm;
    DataSet &items = *dm.Qopen_vozer;
    if (!items.isOpen() || items.isEmpty()) return;
    const QString noted = items.eof() ? QString() : items.text(0);
    ResFields rows;
    CollectSelectedRows(*DBTableVozer, {0}, 0, rows);

    // The answers are collected first and written together: every confirmed
    // row changes, or none does when the database refuses one.
    guarded([&] {
        for (const QStringList &condition : rows.conditions) {
            // Each selected row is fetched again by its condition into Qpom1. A row that no longer
            // matches is skipped without calling ask.
            OpenQuery(dm, *dm.Qpom1, dm.baseSql(warehouse()) + QStringLiteral(" where ") + condition.value(0));
            if (!dm.Qpom1->isOpen() || dm.Qpom1->isEmpty()) continue;
            ask(condition.value(0), *dm.Qpom1);
        }
        dm.Qpom1->close();
        // write runs once, after every row has been asked. With an empty selection it still runs,
        // with nothing collected.
        write();
    });
    OpenQuery(dm, items, items.sql());
    if (items.isOpen()) LocateAndCount(items, noted, 0);
    DBTableVozer->setFocus();
}

// The dialog is given the row's field 1, the currencies in fields 3 and 4, and field 5 as text.
void Thl_vozer_vyrobni::changeSalePrice()
{
    TDM &dm = m_context.dm;
    std::vector<SalePriceChange> changes;
    forSelectedItems(
        [&](const QString &condition, DataSet &row) {
            Tnew_surovina dialog(dm, m_context.prompter, this);
            dialog.prepare(NewSurovinaSetup::salePriceChange(row.text(1), row.currency(3), row.currency(4), row.text(5)));
            // Cancelling one row's dialog skips only that row; the remaining selected rows are
            // still asked.
            if (m_module.runDialog(dialog) != QDialog::Accepted) return;
            // With the VAT list hidden the user neither sees nor picks a rate; an
            // item whose rate is not among the list's entries would otherwise get
            // the list's first entry written over its own.
            std::optional<int> vat;
            if (dialog.vatPanelShown()) vat = dialog.vat().toInt();
            changes.push_back({condition, dialog.price(), vat});
        },
        [&] {
            // With no confirmed row, nothing is written.
            if (!changes.empty()) applySalePrices(dm, warehouse(), changes);
        });
}

// Each selected row gets its own dialog, filled with the row's name and its current limits from
// fields 8 and 9.
void Thl_vozer_vyrobni::defineStockLimits()
{
    TDM &dm = m_context.dm;
    std::vector<StockLimitChange> changes;
    forSelectedItems(
        [&](const QString &condition, DataSet &row) {
            TMinMaxStavy dialog(this);
            dialog.NewPolName->setText(row.text(1));
            // The name is shown for reference only; the dialog can change only the two limits.
            dialog.NewPolName->setEnabled(false);
            dialog.NewPolMinKs->setValue(row.currency(8));
            dialog.NewPolMaxKs->setValue(row.currency(9));
            if (m_module.runDialog(dialog) != QDialog::Accepted) return;
            changes.push_back({condition, dialog.minimum(), dialog.maximum()});
        },
        [&] {
            if (!changes.empty()) applyStockLimits(dm, warehouse(), changes);
        });
}

// Runs each time the item menu opens and overrides what enableGroupCommands set. Skup_4 changes
// only when salePriceCommandEnabled returns a value, and otherwise keeps its state. Skup_5 needs a
// current row with a non-empty code.
void Thl_vozer_vyrobni::checkItemMenu()
{
    const DataSet &items = *m_context.dm.Qopen_vozer;
    if (!items.isOpen()) return;
    if (const std::optional<bool> on = salePriceCommandEnabled(items)) Skup_4->setEnabled(*on);
    Skup_5->setEnabled(!items.eof() && !items.text(0).isEmpty());
}

// The width is the grid's width less 18 px, but never under 20. For example, 200 gives 182 and 30
// gives 20. The base filter's result is returned, so the resize still takes place.
bool Thl_vozer_vyrobni::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBTableSkupina && event->type() == QEvent::Resize)
        DBTableSkupina->setColumnWidth(0, std::max(20, DBTableSkupina->width() - 18));
    return QWidget::eventFilter(watched, event);
}

} // namespace merkant::stock
