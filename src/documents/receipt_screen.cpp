/*
 * Implements the window for receiving goods into one warehouse: a header (receipt number,
 * supplier's document number, date, supplier), a grid on the shared Qprijemky query listing the
 * pending lines, totals, and buttons to add, edit, delete, print and commit. Database work goes
 * through the receipt_logic functions, and after each change reopenLines re-runs the lines
 * statement so the grid shows what the database now holds. Warehouse 2, the product warehouse,
 * takes its own path through productDialog and the slip import, where a new line also gets a
 * composition. Every dialog runs through the function members runDialog, chooseSupplier, pickItems
 * and printList, which the constructor sets to the real dialogs. Database failures arrive as
 * DbError, and guarded turns them into an error message so they do not leave a slot.
 */
#include "documents/receipt_screen.h"

#include "documents/composition_dialog.h"
#include "documents/composition_logic.h"
#include "documents/import_dialog.h"
#include "documents/import_logic.h"
#include "storage/clock.h"
#include "widgets/screenparts.h"
#include "widgets/numberedit.h"
#include <QComboBox>
#include "documents/receipt_logic.h"
#include "partners/tseznam_firem.h"
#include "stock/new_surovina.h"
#include "stock/seznam_skupin.h"
#include "stock/warehousepicture.h"
#include "storage/czechformat.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/paths.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/codeedit.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace merkant::documents {

namespace {

// Title of the warning boxes below; the commit confirmation uses its own title.
const QString kWarning = u"Varování"_s;

// Sets the object name and returns the same pointer, so creating, naming and storing a widget fit
// in one expression.
template <typename B> B *named(B *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Builds and connects the whole window first, and only then restores the header from this
// warehouse's saved settings, because the supplier lookup and the number query write into widgets
// that must already exist.
Tprijem_na_hl_vozer::Tprijem_na_hl_vozer(AppContext &context, int warehouse, QWidget *parent)
    : QWidget(parent), m_context(context), m_w(normalizedKind(warehouse))
{
    setObjectName(u"prijem_na_hl_vozer"_s);
    setWindowTitle(u"Příjem surovin do hlavního skladu"_s);
    setProperty("Tag", 3);
    TDM &dm = context.dm;
    // The defaults show the real dialogs; every dialog in this file is started through these
    // members, so replacing them changes how all of them run.
    runDialog = [](QDialog &d) { return d.exec(); };
    chooseSupplier = [this](const QString &code) { return partners::Tseznam_firem::chooseSupplier(m_context, code, this); };
    pickItems = [this](const PickerRequest &r) { return Tseznam_surovin_prijem::pickItems(m_context, r, this); };
    printList = [this](const PrintListArgs &args) {
        PrintList(m_context.dm.db(), m_context.dm.dataFolder(), Settings(m_context.dm.programFolder()), args, this);
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // The header.
    auto *box = new QGroupBox(u" Příjemka "_s, this);
    auto *grid = new QGridLayout(box);
    auto label = [&](const QString &text, QWidget *buddy, int row, int column) {
        auto *l = new QLabel(text, box);
        l->setBuddy(buddy);
        grid->addWidget(l, row, column);
    };
    NumPrijemka = named(new QLineEdit(box), u"NumPrijemka"_s);
    NumPrijemka->setReadOnly(true);
    NumPrijemka->setFocusPolicy(Qt::NoFocus);
    KodPrijemkaDod = named(new QLineEdit(box), u"KodPrijemkaDod"_s);
    // The same limit that the saved value is cut to on opening and that ReceiptHeader documents
    // for the supplier's number.
    KodPrijemkaDod->setMaxLength(kSupplierDocumentLength);
    DateTimePicker1 = named(new QDateEdit(box), u"DateTimePicker1"_s);
    DateTimePicker1->setDisplayFormat(QString::fromLatin1(cz::kDateFormat));
    DateTimePicker1->setCalendarPopup(true);
    KodDodavatel = named(new CodeEdit(box), u"KodDodavatel"_s);
    ButDodavatel = named(new QToolButton(box), u"ButDodavatel"_s);
    ButDodavatel->setText(u"..."_s);
    ButDodavatel->setToolTip(u"Vybrat dodavatele ze seznamu"_s);
    NameDodavatel = named(new QLineEdit(box), u"NameDodavatel"_s);
    NameDodavatel->setReadOnly(true);
    NameDodavatel->setMaxLength(100);
    NameDodavatel->setFocusPolicy(Qt::NoFocus);
    label(u"Číslo příjemky"_s, NumPrijemka, 0, 0);
    grid->addWidget(NumPrijemka, 1, 0);
    label(u"Čís&lo příjemky dod."_s, KodPrijemkaDod, 0, 1);
    grid->addWidget(KodPrijemkaDod, 1, 1);
    label(u"D&atum přijetí"_s, DateTimePicker1, 0, 2);
    grid->addWidget(DateTimePicker1, 1, 2);
    label(u"Kó&d dodavatele"_s, KodDodavatel, 2, 0);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(KodDodavatel, 1);
    codeRow->addWidget(ButDodavatel);
    grid->addLayout(codeRow, 3, 0);
    label(u"Náz&ev dodavatele"_s, NameDodavatel, 2, 1);
    grid->addWidget(NameDodavatel, 3, 1, 1, 2);

    auto *where = new QVBoxLayout;
    where->addWidget(new QLabel(u"Příjem na sklad"_s, box));
    LabNameVozer = named(new QLabel(VozerNames(m_w), box), u"LabNameVozer"_s);
    QFont bold = LabNameVozer->font();
    bold.setBold(true);
    LabNameVozer->setFont(bold);
    LabNameVozer->setStyleSheet(u"color: blue"_s);
    where->addWidget(LabNameVozer);
    auto *pictureRow = new QHBoxLayout;
    stock::addWarehousePictures(box, pictureRow, m_w);
    where->addLayout(pictureRow);
    grid->addLayout(where, 0, 3, 4, 1);
    auto *progressBox = new QGroupBox(u"Průběh zaúčtování..."_s, box);
    auto *progressLayout = new QVBoxLayout(progressBox);
    Gauge1 = named(new QProgressBar(progressBox), u"Gauge1"_s);
    Gauge1->setValue(0);
    progressLayout->addWidget(Gauge1);
    grid->addWidget(progressBox, 0, 4, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(box);

    // The lines.
    auto *listLabel = new QLabel(u"&Seznam položek skladu"_s, this);
    layout->addWidget(listLabel);
    DBTablePrijemHl = new DBGrid(this, u"DBTablePrijemHl"_s);
    const std::pair<const char *, int> columns[] = {{"Kód", 60},        {"Název položky", 260}, {"Skladová skupina", 150},
                                                    {"Množství", 90},   {"Cena / pol.", 90},    {"Cena celkem", 100},
                                                    {"DPH %", 50}};
    std::vector<GridColumn> gridColumns;
    for (const auto &[title, width] : columns) {
        GridColumn c;
        c.title = QString::fromUtf8(title);
        c.width = width;
        // gridColumns.size() counts the columns already added, so it exceeds 2 from the fourth
        // column on: quantity, both prices and VAT are right-aligned, while code, name and group
        // are not.
        if (gridColumns.size() > 2) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        gridColumns.push_back(c);
    }
    DBTablePrijemHl->setColumns(gridColumns);
    BindGridColumns(*DBTablePrijemHl, 3);
    DBTablePrijemHl->setMultiSelect(true);
    DBTablePrijemHl->setRowIndicator(true);
    DBTablePrijemHl->setNormalBackground(platformColor(kGridBackground));
    // ColorStockCell is given fields 8 and 7 of the lines query, the fields editLine reads as the
    // price and the quantity of a line.
    DBTablePrijemHl->setCellColorHook([this](int row, int, CellColors &colors) {
        if (DataSet *d = DBTablePrijemHl->dataSet())
            ColorStockCell(*d, row, colors.font, colors.background, DBTablePrijemHl->normalBackground(), 8, 7);
    });
    DBTablePrijemHl->setDataSet(dm.Qprijemky);
    listLabel->setBuddy(DBTablePrijemHl);
    FindPan = SearchPanel::addAboveGrid(DBTablePrijemHl, this, context.workspace, layout);

    // Totals.
    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(u"Celkové součty:"_s, this));
    totals->addSpacing(12);
    totals->addWidget(new QLabel(u"Počet položek:"_s, this));
    All0 = named(new QLabel(u"0"_s, this), u"All0"_s);
    All0->setFont(bold);
    totals->addWidget(All0);
    totals->addSpacing(24);
    LabCelkem = named(new QLabel(this), u"LabCelkem"_s);
    totals->addWidget(LabCelkem);
    All1 = named(new QLabel(u"0,00 Kč"_s, this), u"All1"_s);
    All1->setFont(bold);
    totals->addWidget(All1);
    totals->addStretch(1);
    layout->addLayout(totals);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    but0 = named(new QPushButton(u"Tisk"_s, this), u"but0"_s);
    ButNova = named(new QToolButton(this), u"ButNova"_s);
    ButNova->setText(u"Nová položka"_s);
    PopupNova = named(new QMenu(ButNova), u"PopupNova"_s);
    PopupSklad = named(PopupNova->addMenu(u"Převzít ze skladu"_s), u"PopupSklad"_s);
    ZeVsech = named(PopupSklad->addAction(u"Ze všech položek"_s), u"ZeVsech"_s);
    ZNulovych = named(PopupSklad->addAction(u"Z nulových položek"_s), u"ZNulovych"_s);
    ZeZapornych = named(PopupSklad->addAction(u"Ze záporných položek"_s), u"ZeZapornych"_s);
    Separator = PopupNova->addSeparator();
    // The separator stays hidden; the two menu parts around it are never shown together, since one
    // is for warehouse 2 only and the other for every other warehouse.
    Separator->setVisible(false);
    PrevzitOrnel = named(PopupNova->addAction(u"Převzít z ORNEL"_s), u"PrevzitOrnel"_s);
    ButNova->setMenu(PopupNova);
    ButNova->setPopupMode(QToolButton::MenuButtonPopup);
    // Taking lines from stock is offered only outside warehouse 2, and the slip import only for
    // warehouse 2; takeOverFromStock and importOrnel repeat the test, so a direct call on the
    // wrong warehouse does nothing.
    PopupSklad->menuAction()->setVisible(m_w != 2);
    PrevzitOrnel->setVisible(m_w == 2);
    but1 = named(new QPushButton(u"Upravit"_s, this), u"but1"_s);
    but2 = named(new QToolButton(this), u"but2"_s);
    but2->setText(u"Vymazat vybrané"_s);
    auto *deleteMenu = new QMenu(but2);
    VsechnyPolozky = named(deleteMenu->addAction(u"Všechny položky"_s), u"VsechnyPolozky"_s);
    but2->setMenu(deleteMenu);
    but2->setPopupMode(QToolButton::MenuButtonPopup);
    but3 = named(new QPushButton(u"Zaúčtovat příjemku"_s, this), u"but3"_s);
    ButZavrit = named(new QPushButton(u"Zavřít"_s, this), u"ButZavrit"_s);
    ButZavrit->hide();
    buttons->addWidget(but0);
    buttons->addWidget(ButNova);
    buttons->addWidget(but1);
    buttons->addWidget(but2);
    buttons->addWidget(but3);
    buttons->addStretch(1);
    buttons->addWidget(ButZavrit);
    layout->addLayout(buttons);
    // The row buttons start disabled; updateTotals later passes the row count to enableRowButtons
    // and updateEditButton.
    for (QWidget *b : {static_cast<QWidget *>(but0), static_cast<QWidget *>(but1), static_cast<QWidget *>(but2),
                       static_cast<QWidget *>(but3)})
        b->setEnabled(false);

    // Wiring.
    connect(but0, &QPushButton::clicked, this, &Tprijem_na_hl_vozer::print);
    connect(ButNova, &QToolButton::clicked, this, &Tprijem_na_hl_vozer::newItem);
    connect(ZeVsech, &QAction::triggered, this, [this] { takeOverFromStock(StockFilter::All); });
    connect(ZNulovych, &QAction::triggered, this, [this] { takeOverFromStock(StockFilter::Zero); });
    connect(ZeZapornych, &QAction::triggered, this, [this] { takeOverFromStock(StockFilter::Negative); });
    connect(PrevzitOrnel, &QAction::triggered, this, &Tprijem_na_hl_vozer::importOrnel);
    connect(PopupNova, &QMenu::aboutToShow, this, &Tprijem_na_hl_vozer::checkNewMenu);
    connect(but1, &QPushButton::clicked, this, &Tprijem_na_hl_vozer::editLine);
    connect(but2, &QToolButton::clicked, this, &Tprijem_na_hl_vozer::deleteSelected);
    connect(VsechnyPolozky, &QAction::triggered, this, &Tprijem_na_hl_vozer::deleteAll);
    connect(but3, &QPushButton::clicked, this, &Tprijem_na_hl_vozer::commit);
    connect(ButDodavatel, &QToolButton::clicked, this, &Tprijem_na_hl_vozer::chooseSupplierFromList);
    connect(KodDodavatel, &QLineEdit::textChanged, this, &Tprijem_na_hl_vozer::supplierCodeChanged);
    connect(KodDodavatel, &QLineEdit::editingFinished, this, &Tprijem_na_hl_vozer::supplierCodeLeft);
    // Double-click edits only when the edit button is enabled, so it obeys the same rule of one
    // selected row at most.
    connect(DBTablePrijemHl, &DBGrid::doubleClicked, this, [this] {
        if (but1->isEnabled()) editLine();
    });
    connect(DBTablePrijemHl, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        // Sorting is left to the workspace, and a click does nothing when there is none.
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    connect(DBTablePrijemHl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Tprijem_na_hl_vozer::updateEditButton);
    // With this filter, Return or Enter in these three header fields moves focus to the next
    // field; see eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(KodPrijemkaDod), static_cast<QWidget *>(DateTimePicker1),
                       static_cast<QWidget *>(KodDodavatel)})
        w->installEventFilter(this);

    // Opening: placement, the header of this warehouse's pending receipt, today.
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
    const Settings settings(dm.programFolder());
    // The supplier's number saved for this warehouse is cut to the field's 20 characters before it
    // is shown.
    KodPrijemkaDod->setText(settings.cisloPrDod(m_w).left(kSupplierDocumentLength));
    KodDodavatel->setText(settings.kodDod(m_w));
    // Looks up the saved supplier's name and clears a code that names no supplier; it runs inside
    // guarded because supplierCodeLeft catches nothing itself.
    guarded([this] { supplierCodeLeft(); });
    DateTimePicker1->setDate(context.clock.today());
    // A failed number query leaves the number field empty and shows the error; the window still
    // opens.
    guarded([&] { NumPrijemka->setText(NextPrijemNumber(dm)); });

    // With VAT on, the DPH % column (index 6) is shown and the total is labelled as excluding VAT;
    // with VAT off the column is hidden.
    const bool vat = settings.dphPl();
    DBTablePrijemHl->setColumnVisible(6, vat);
    LabCelkem->setText(vat ? u"Cena celkem bez DPH:"_s : u"Cena celkem:"_s);
}

// Saves the supplier's number and code for this warehouse so the next opening restores them,
// closes Qopen_vozer and detaches the grid from Qprijemky, which belongs to the data module and
// not to this form.
Tprijem_na_hl_vozer::~Tprijem_na_hl_vozer()
{
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
    const Settings settings(m_context.dm.programFolder());
    settings.setCisloPrDod(m_w, KodPrijemkaDod->text());
    settings.setKodDod(m_w, KodDodavatel->text());
    m_context.dm.Qopen_vozer->close();
    DBTablePrijemHl->setDataSet(nullptr);
}

// The statement has no ordering; reopenLines and the registered tab add their own.
QString Tprijem_na_hl_vozer::linesSql() const { return receiptLinesSql(m_context.dm, m_w); }

// Catches only DbError and reports it through the prompter; any other exception passes on to the
// caller.
void Tprijem_na_hl_vozer::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

QString Tprijem_na_hl_vozer::currentLineText(int field) const
{
    const DataSet *d = m_context.dm.Qprijemky;
    // Empty text when the query is closed or has no current row, so callers need no check of their
    // own.
    return d->isOpen() && !d->eof() ? d->text(field) : QString();
}

// Keeps the statement in use, including any order by already added to it, as long as it still
// reads prijem_hl_vozer.db; otherwise it starts again from linesSql ordered by sur_id. A non-empty
// name moves the cursor to the line whose field 2 matches it, or to the first line when none does.
void Tprijem_na_hl_vozer::reopenLines(const QString &name)
{
    DataSet &lines = *m_context.dm.Qprijemky;
    QString sql = lines.sql();
    if (!sql.contains(u"prijem_hl_vozer.db"_s)) sql = linesSql() + u" order by sur_id"_s;
    OpenQuery(m_context.dm, lines, sql);
    if (!name.isEmpty() && lines.isOpen()) {
        LocateAndCount(lines, name, 2);
        if (lines.eof()) lines.first();
    }
}

void Tprijem_na_hl_vozer::updateTotals()
{
    const DataSet &lines = *m_context.dm.Qprijemky;
    // A closed query counts as zero rows, which also disables the row buttons.
    const int rows = lines.isOpen() ? lines.recordCount() : 0;
    controls::enableRowButtons(this, rows > 0);
    All0->setText(countText(rows));
    guarded([&] {
        // The sum covers only the pending lines (pr_id 0) of this warehouse; for example 3 ks at
        // 10 plus 1 ks at 5 gives 35. A failed sum leaves the last shown total in place.
        All1->setText(SumQuery(m_context.dm, u"in_mon * ks"_s, u"prijem_hl_vozer.db"_s,
                               u" where pr_id = 0 and vozer_id = "_s + QString::number(m_w))
                          .text);
    });
    updateEditButton();
}

void Tprijem_na_hl_vozer::updateEditButton()
{
    const DataSet &lines = *m_context.dm.Qprijemky;
    const bool rows = lines.isOpen() && !lines.isEmpty();
    // Edit needs at least one line and at most one selected row; with no selection the current row
    // is edited.
    but1->setEnabled(rows && DBTablePrijemHl->selectedRowCount() < 2);
}

void Tprijem_na_hl_vozer::checkNewMenu()
{
    const QString folder = resolvePath(m_context.programFolder + u"data\\Vydejky\\rec\\"_s);
    // The slip import is enabled only for warehouse 2 and only when the slip folder under the
    // program folder exists; this is checked each time the menu opens.
    PrevzitOrnel->setEnabled(m_w == 2 && QFileInfo(folder).isDir());
}

void Tprijem_na_hl_vozer::supplierCodeChanged()
{
    // Looks up the name on every change of the code; an empty code clears the name, and the code 0
    // is not looked up, so its name stays as it was until the field is left.
    const QString code = KodDodavatel->text();
    if (code.isEmpty()) NameDodavatel->clear();
    else if (code != u"0"_s) guarded([&] { NameDodavatel->setText(DodavatelFirma(m_context.dm, code)); });
}

// When the field is left, a code whose lookup gives no name is cleared, so the header never keeps
// a code without a supplier name.
void Tprijem_na_hl_vozer::supplierCodeLeft()
{
    const QString code = KodDodavatel->text();
    if (!code.isEmpty()) NameDodavatel->setText(DodavatelFirma(m_context.dm, code));
    if (NameDodavatel->text().isEmpty()) KodDodavatel->clear();
}

void Tprijem_na_hl_vozer::chooseSupplierFromList()
{
    const std::optional<partners::Chosen> chosen = chooseSupplier(KodDodavatel->text());
    // Nothing changes when the list is cancelled. Setting the code triggers supplierCodeChanged,
    // and the chosen name then replaces whatever that lookup wrote.
    if (!chosen) return;
    KodDodavatel->setText(chosen->code);
    NameDodavatel->setText(chosen->name);
}

// Serves as the GroupAsker for PutPrijemLine and the slip import: shows the group list of the
// line's warehouse and maps the chosen name to an id. It returns nothing on cancel or when the
// chosen name matches no group, and closes the group list in both cases.
std::optional<int> Tprijem_na_hl_vozer::askGroup(const NewPolPrijem &r)
{
    TDM &dm = m_context.dm;
    DataSet &groups = stock::openGroupList(dm, r.w);
    stock::Tseznam_skupin chooser(dm, m_context.prompter, groups, r.w, this);
    chooser.setWindowTitle(u"Skladové skupiny"_s);
    chooser.LabTitle->setText(u"Vybraný prodejní výrobek"_s);
    chooser.LabNameVyr->setText(u"%1 (%2)"_s.arg(r.name).arg(r.item));
    chooser.fill();
    std::optional<int> id;
    if (runDialog(chooser) == QDialog::Accepted) id = groupIdByName(groups, chooser.groupName());
    groups.close();
    return id;
}

void Tprijem_na_hl_vozer::newItem()
{
    // Warehouse 2 lines need a composition, so they are always made in productDialog.
    if (m_w == 2) {
        productDialog(true, 0);
        return;
    }
    TDM &dm = m_context.dm;
    guarded([&] {
        DataSet &groups = stock::openGroupList(dm, m_w);
        stock::Tnew_surovina dialog(dm, m_context.prompter, this);
        dialog.prepare(stock::NewSurovinaSetup::receiptNewItem(m_w, groups, Settings(dm.programFolder()).dphProd()));
        if (runDialog(dialog) == QDialog::Accepted) {
            NewPolPrijem r;
            // A name that matches no group gives 0, the value that means no group.
            r.group = groupIdByName(groups, dialog.groupName()).value_or(0);
            r.name = dialog.itemName();
            r.ks = dialog.quantity();
            r.in_mon = dialog.price();
            r.dph = dialog.vat();
            r.w = m_w;
            // The typed item has no number yet; PutPrijemLine gives it the next temporary negative
            // one, and the grid then moves to the new line by its name.
            if (PutPrijemLine(dm, r)) reopenLines(r.name);
        }
        dm.Qpom2->close();
    });
    DBTablePrijemHl->setFocus();
}

// Builds the picker's statement from the warehouse's base statement, adding a test on the stock
// quantity column for the Zero and Negative filters (for Zero, " where <letter>_ks = 0"). Each
// picked item is then read again by its condition, given a quantity and price in a dialog, and
// added; a line for an item already pending gets the quantity added to it.
void Tprijem_na_hl_vozer::takeOverFromStock(StockFilter filter)
{
    if (m_w == 2) return;
    TDM &dm = m_context.dm;
    const QString x = VozerLetter(m_w);
    QString where;
    if (filter == StockFilter::Zero) where = u" where %1_ks = 0"_s.arg(x);
    else if (filter == StockFilter::Negative) where = u" where %1_ks < 0"_s.arg(x);
    PickerRequest request;
    request.warehouse = m_w;
    request.statement = dm.baseSql(m_w) + where;
    const std::vector<PickedItem> picked = pickItems(request);
    guarded([&] {
        for (const PickedItem &item : picked) {
            // Rereads the row so that its current values are used; an item that no longer matches
            // is skipped.
            OpenQuery(dm, *dm.Qpom, dm.baseSql(m_w) + u" where "_s + item.condition);
            if (!dm.Qpom->isOpen() || dm.Qpom->isEmpty()) continue;
            NewPolPrijem r;
            // Fields of the base statement: 0 item number, 1 name, 2 stock quantity, 3 price, 5
            // VAT, 6 group.
            r.item = static_cast<std::int32_t>(dm.Qpom->result().asInteger(0));
            r.name = dm.Qpom->text(1);
            const Currency stockKs = dm.Qpom->currency(2);
            const Currency price = dm.Qpom->currency(3);
            r.dph = dm.Qpom->text(5);
            r.group = static_cast<std::int32_t>(dm.Qpom->result().asInteger(6));
            r.w = m_w;
            // The values are copied out before the query is closed, so the dialog does not depend
            // on the query's cursor.
            dm.Qpom->close();
            stock::Tnew_surovina dialog(dm, m_context.prompter, this);
            dialog.prepare(stock::NewSurovinaSetup::receiptFromStock(r.name, stockKs, price, r.dph));
            if (runDialog(dialog) == QDialog::Accepted) {
                r.ks = dialog.quantity();
                r.in_mon = dialog.price();
                // A line whose statement fails is not added and is not reported; askGroup is asked
                // only when the line needs a group.
                PutPrijemLine(dm, r, [this](const NewPolPrijem &line) { return askGroup(line); });
            }
            // Runs once per picked item, even when its dialog was cancelled.
            reopenLines();
        }
    });
    // Closes the query again after the loop, so it is closed even when a lookup threw part way
    // through.
    dm.Qpom->close();
    DBTablePrijemHl->setFocus();
}

void Tprijem_na_hl_vozer::editLine()
{
    DataSet &lines = *m_context.dm.Qprijemky;
    if (!lines.isOpen() || lines.isEmpty() || lines.eof()) return;
    // Field 1 holds the item number: stock items have positive numbers, and typed items carry the
    // temporary negative numbers PutPrijemLine gives them, e.g. 125 is a stock item and -3 is
    // typed.
    const int n = static_cast<int>(lines.result().asInteger(1));
    if (m_w == 2) {
        productDialog(false, n);
        return;
    }
    TDM &dm = m_context.dm;
    const bool inStock = n > 0;
    guarded([&] {
        const QString groupName = lines.text(11);
        const QString name = lines.text(2);
        const Currency ks = lines.currency(7);
        const Currency price = lines.currency(8);
        const QString vat = lines.text(9);
        // The stored group is read before the dialog opens, because a stock item's dialog offers
        // no group and its line must keep the one it has.
        const int storedGroup = pendingLineGroup(dm, m_w, n);
        DataSet &groups = stock::openGroupList(dm, m_w);
        stock::Tnew_surovina dialog(dm, m_context.prompter, this);
        dialog.prepare(stock::NewSurovinaSetup::receiptEditLine(m_w, inStock, &groups, groupName, name, ks, price, vat));
        if (runDialog(dialog) == QDialog::Accepted) {
            NewPolPrijem r;
            // A stock item's line keeps the group it has; its dialog shows none.
            r.group = inStock ? storedGroup : groupIdByName(groups, dialog.groupName()).value_or(storedGroup);
            r.name = dialog.itemName();
            r.ks = dialog.quantity();
            r.in_mon = dialog.price();
            r.dph = dialog.vat();
            r.w = m_w;
            // A non-zero target makes PutPrijemLine change line n instead of adding a new line or
            // adding to an existing one.
            r.target = n;
            if (PutPrijemLine(dm, r)) reopenLines();
            // Moves to the edited line by its new name; this runs even when the change failed.
            LocateAndCount(lines, r.name, 2);
        }
        dm.Qpom2->close();
    });
}

// Handles lines of warehouse 2, whose products carry a composition. A new line first drops
// composition rows that belong to no line, then adds the line and attaches the composition rows
// inside one transaction. An edit fills the dialog from the current row, lets only typed items (n
// of 0 or below) change their name and changes just the line itself.
void Tprijem_na_hl_vozer::productDialog(bool newLine, int n)
{
    TDM &dm = m_context.dm;
    DataSet &lines = *dm.Qprijemky;
    guarded([&] {
        QString groupName, name, vat;
        Currency ks;
        if (!newLine) {
            groupName = lines.text(11);
            name = lines.text(2);
            ks = lines.currency(7);
            vat = lines.text(9);
        } else {
            // Rows left over from a product never entered belong to nothing.
            dropUnattachedRows(dm);
        }
        // A new line has no group stored yet, so 0 is used when the chosen name matches none.
        const int storedGroup = newLine ? 0 : pendingLineGroup(dm, 2, n);
        DataSet &groups = stock::openGroupList(dm, 2);
        Tnew_vyrobni_sur dialog(m_context, newLine ? 0 : n, groups, this);
        // The product dialog gets the same dialog and picker hooks, so its nested dialogs run the
        // same way as this screen's.
        dialog.runDialog = runDialog;
        dialog.pickItems = pickItems;
        dialog.fillGroups(groupName);
        if (!newLine) {
            dialog.ButVlozit->setText(u"Z&měnit"_s);
            dialog.NewPolName->setEnabled(n <= 0);
            dialog.NewPolName->setText(name);
            dialog.NewPolKs->setValue(ks);
            dialog.selectVat(vat);
        }
        if (runDialog(dialog) == QDialog::Accepted) {
            NewPolPrijem r;
            r.group = groupIdByName(groups, dialog.NewPolSkup->currentText()).value_or(storedGroup);
            r.name = dialog.NewPolName->text();
            r.ks = dialog.NewPolKs->value();
            r.in_mon = dialog.NewPolMon->value();
            r.dph = dialog.NewPolDPH->currentText();
            r.w = 2;
            r.target = newLine ? 0 : n;
            // The line and its composition come together or not at all.
            Transaction t(dm.db());
            // AttachVyrSurLines runs only for a new line and only after the line was stored; if
            // either step fails, the transaction is never committed and neither step remains.
            if (PutPrijemLine(dm, r) && (!newLine || AttachVyrSurLines(dm, r))) t.commit();
        }
        dm.Qpom2->close();
        // Moves to the product by its name only when the dialog was accepted; otherwise the lines
        // are just reloaded.
        reopenLines(dialog.result() == QDialog::Accepted ? dialog.NewPolName->text() : QString());
    });
    DBTablePrijemHl->setFocus();
}

// Imports the chosen slips as lines of warehouse 2, using the VAT setting dphVyrPr and askGroup
// for items without a group. Recipes the import skipped are reported as one warning; the dialog's
// queries are closed and the lines reloaded even after a cancel.
void Tprijem_na_hl_vozer::importOrnel()
{
    if (m_w != 2) return;
    Tprijem_vydejek_ornel dialog(m_context, this);
    if (runDialog(dialog) == QDialog::Accepted) {
        const QStringList slips = dialog.selectedSlips();
        guarded([&] {
            const SlipImportResult result =
                importSlips(m_context.dm, dialog.slipFolder(), slips, Settings(m_context.dm.programFolder()).dphVyrPr(),
                            [this](const NewPolPrijem &line) { return askGroup(line); });
            if (!result.skippedRecipes.isEmpty()) m_context.prompter.warning(skippedRecipesMessage(result.skippedRecipes));
        });
    }
    dialog.closeQueries();
    reopenLines();
}

void Tprijem_na_hl_vozer::deleteSelected()
{
    TDM &dm = m_context.dm;
    DataSet &lines = *dm.Qprijemky;
    if (lines.isOpen() && !lines.isEmpty()
        && m_context.prompter.message(u"** !! POZOR !! **\r\n\nChystáte se vymazat všechny vybrané suroviny z příjemky hlavního skladu.\r\n\n"
                                      "Chcete je opravdu vymazat ?"_s,
                                      kWarning, Prompter::Icon::Warning, Prompter::Yes | Prompter::No, Prompter::Yes)
            == Prompter::Yes) {
        ResFields rows;
        // Takes field 1, the item number, of each selected row; each entry of rows.values holds
        // that number at index 0.
        CollectSelectedRows(*DBTablePrijemHl, {1}, 0, rows);
        QStringList numbers;
        for (const QStringList &v : rows.values) numbers << v.value(0);
        // deleteReceiptLines removes all the given lines or none of them, so a failure leaves the
        // receipt as it was.
        guarded([&] { deleteReceiptLines(dm, m_w, numbers); });
        reopenLines();
    }
    DBTablePrijemHl->setFocus();
}

void Tprijem_na_hl_vozer::deleteAll()
{
    if (m_context.prompter.message(u"** !! POZOR !! **\r\n\nChystáte se vymazat všechny suroviny z příjemky hlavního skladu.\r\n\n"
                                   "Chcete je opravdu vymazat ?"_s,
                                   kWarning, Prompter::Icon::Warning, Prompter::Yes | Prompter::No, Prompter::Yes)
        == Prompter::Yes) {
        // Also removes every pending composition when the warehouse is 2.
        guarded([&] { deleteAllReceiptLines(m_context.dm, m_w); });
        reopenLines();
    }
    DBTablePrijemHl->setFocus();
}

// Checks run in this order: confirmation, the supplier's document number, the supplier, then the
// prices; the first one that fails stops the commit and focuses the field concerned. Only then is
// the header collected and the receipt posted.
void Tprijem_na_hl_vozer::commit()
{
    Prompter &prompter = m_context.prompter;
    TDM &dm = m_context.dm;
    if (prompter.message(u"NEVRATNÁ OPERACE !\r\n\nChystáte zaúčtovat příjem položek do hlavního skladu.\r\nTato operace je bez "
                         "možnosti návratu a dalších úprav.\r\n\nChcete přezto provést zaúčtování ?"_s,
                         u"Potvrzení"_s, Prompter::Icon::Information, Prompter::Yes | Prompter::No, Prompter::Yes)
        != Prompter::Yes)
        return;
    if (KodPrijemkaDod->text().isEmpty()) {
        prompter.message(u"Nebylo zadáno žádné číslo příjemky dodavatele."_s, kWarning, Prompter::Icon::Warning, Prompter::Ok);
        KodPrijemkaDod->setFocus();
        return;
    }
    if (KodDodavatel->text().isEmpty()) {
        prompter.message(u"Nebyl zadán žádný dodavatel."_s, kWarning, Prompter::Icon::Warning, Prompter::Ok);
        KodDodavatel->setFocus();
        return;
    }
    QString message;
    bool pricesOk = false;
    // If the check throws, pricesOk stays false and the message stays empty, so only the error
    // shown by guarded appears.
    guarded([&] { pricesOk = CheckPrijemPrices(dm, m_w, message); });
    if (!pricesOk) {
        if (!message.isEmpty()) prompter.message(message, kWarning, Prompter::Icon::Warning, Prompter::Ok);
        DBTablePrijemHl->setFocus();
        return;
    }

    ReceiptHeader header;
    header.number = NumPrijemka->text();
    header.supplierDocument = KodPrijemkaDod->text();
    header.supplierCode = KodDodavatel->text();
    header.date = DateTimePicker1->date();
    Gauge1->setValue(0);
    bool committed = false;
    // The grid is kept from following the query while lines are posted, and is released again
    // whether the commit succeeded or threw DbError.
    dm.Qprijemky->disableControls();
    try {
        commitReceipt(dm, m_w, header, [this](int posted, int total) {
            // The maximum is at least 1, so a receipt with no lines still gives a valid range;
            // with 40 lines, 10 posted shows 25 %.
            Gauge1->setMaximum(std::max(1, total));
            Gauge1->setValue(posted);
            Gauge1->repaint();
        });
        committed = true;
    } catch (const DbError &e) {
        prompter.generalError(e.message());
    }
    dm.Qprijemky->enableControls();
    Gauge1->setValue(0);
    // Only a successful commit takes a new receipt number and clears the header; after a failure
    // the header and the pending receipt stay as they were, so the user can correct them and
    // commit again.
    if (committed) {
        guarded([&] { NumPrijemka->setText(NextPrijemNumber(dm)); });
        KodPrijemkaDod->clear();
        KodDodavatel->clear();
        NameDodavatel->clear();
    }
    // Reloads the lines either way, so after a commit the grid shows the now empty pending
    // receipt.
    reopenLines();
    if (committed) KodPrijemkaDod->setFocus();
    else DBTablePrijemHl->setFocus();
}

void Tprijem_na_hl_vozer::print()
{
    PrintListArgs args;
    args.header = true;
    args.title = u"Příjem položek na: "_s + VozerNames(m_w);
    // Prints the same pending lines the grid shows, with the header fields passed as headerValues
    // in this order.
    args.statement = linesSql();
    args.fields = {u"sur_id"_s, u"sur_name"_s, u"ks"_s, u"in_mon"_s, u"sm"_s, u"dph"_s};
    args.captions = {u"Kód položky"_s, u"Název položky"_s, u"Množství"_s, u"Cena / jed."_s, u"Cena celkem"_s, u"DPH"_s};
    args.sums = {u"SUM(ks)"_s, QString(), u"SUM(ks * in_mon)"_s};
    args.headerValues = {KodPrijemkaDod->text(), NumPrijemka->text(), KodDodavatel->text(), cz::formatDate(DateTimePicker1->date())};
    guarded([&] { printList(args); });
}

// Installed only on the three header fields: Return or Enter moves focus on and is consumed, so
// the key does not reach the field; every other event goes on as usual.
bool Tprijem_na_hl_vozer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace merkant::documents
