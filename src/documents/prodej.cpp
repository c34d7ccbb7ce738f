/*
 * A screen for building a pending sale and posting it. It has a header with the sale number, date
 * and seller, a grid over the data module's Qprodejky holding the pending lines, totals, and
 * buttons to add, delete, print and post. Each action calls a function of the sale logic
 * (PutProdejLine, deletePendingLines, commitSale and others) and then re-runs the lines statement
 * through reopenLines. Re-running fires contentReset, which marks the totals stale so updateTotals
 * sums them again. Picking items and employees, running the line dialog and printing go through
 * SaleModule callbacks, and any of these callbacks may be missing.
 */
#include "documents/prodej.h"

#include "documents/prodej_logic.h"
#include "documents/sale_module.h"
#include "reports/tisk_prijem_surovin.h"
#include "stock/new_surovina.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/screenparts.h"
#include "widgets/appcontext.h"
#include "widgets/codeedit.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace merkant::documents {

namespace {

constexpr int kBarButtonWidth = 120;

// All three questions are asked with No as the default answer, so pressing Enter without reading
// does nothing.
const QString kDeleteSelectedQuestion =
    u"** !! POZOR !! **\r\n\nChystáte se vymazat všechny vybrané položky z prodejky hlavního skladu.\r\n\nChcete je opravdu vymazat ?"_s;
const QString kDeleteAllQuestion =
    u"** !! POZOR !! **\r\n\nChystáte se vymazat všechny položky z prodejky hlavního skladu.\r\n\nChcete je opravdu vymazat ?"_s;
const QString kCommitQuestion =
    u"NEVRATNÁ OPERACE !\r\n\nChystáte zaúčtovat prodejku položek z hlavního skladu.\r\nTato operace je bez možnosti návratu a "
    u"dalších úprav.\r\n\nChcete přezto provést zaúčtování ?"_s;

} // namespace

Tprodej::Tprodej(AppContext &context, SaleModule &module, QWidget *parent)
    : QWidget(parent), m_context(context), m_module(module)
{
    setObjectName(u"prodej"_s);
    setWindowTitle(u"Prodej skladových položek"_s);
    TDM &dm = context.dm;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Header.
    auto *box = new QGroupBox(u" Prodejka "_s, this);
    auto *grid = new QGridLayout(box);
    auto *numLabel = new QLabel(u"Číslo p&rodejky"_s, box);
    NumPrijemka = new QLineEdit(box);
    NumPrijemka->setObjectName(u"NumPrijemka"_s);
    // The number is read-only. It is set from NextProdejNumber after construction and again after
    // each successful posting.
    NumPrijemka->setReadOnly(true);
    NumPrijemka->setMaximumWidth(140);
    numLabel->setBuddy(NumPrijemka);
    auto *dateLabel = new QLabel(u"D&atum prodeje"_s, box);
    DatumProdeje = new QDateEdit(box);
    DatumProdeje->setObjectName(u"DatumProdeje"_s);
    DatumProdeje->setDisplayFormat(u"dd.MM.yyyy"_s);
    DatumProdeje->setCalendarPopup(true);
    DatumProdeje->setMaximumWidth(140);
    dateLabel->setBuddy(DatumProdeje);
    auto *codeLabel = new QLabel(u"Kó&d prodávajícího"_s, box);
    KodDodavatel = new CodeEdit(box);
    KodDodavatel->setObjectName(u"KodDodavatel"_s);
    KodDodavatel->setMaximumWidth(110);
    codeLabel->setBuddy(KodDodavatel);
    ButVyberProdavace = new QToolButton(box);
    ButVyberProdavace->setObjectName(u"ButVyberProdavace"_s);
    ButVyberProdavace->setText(u"..."_s);
    ButVyberProdavace->setToolTip(u"Vybrat prodávajícího ze seznamu zaměstnanců"_s);
    auto *nameLabel = new QLabel(u"&Jméno prodávajícího"_s, box);
    NameDodavatel = new QLineEdit(box);
    NameDodavatel->setObjectName(u"NameDodavatel"_s);
    NameDodavatel->setReadOnly(true);
    NameDodavatel->setMaxLength(100);
    NameDodavatel->setMinimumWidth(260);
    nameLabel->setBuddy(NameDodavatel);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(KodDodavatel);
    codeRow->addWidget(ButVyberProdavace);
    codeRow->addStretch(1);
    grid->addWidget(numLabel, 0, 0);
    grid->addWidget(NumPrijemka, 1, 0);
    grid->addWidget(dateLabel, 0, 1);
    grid->addWidget(DatumProdeje, 1, 1);
    grid->addWidget(codeLabel, 0, 2);
    grid->addLayout(codeRow, 1, 2);
    grid->addWidget(nameLabel, 0, 3);
    grid->addWidget(NameDodavatel, 1, 3);
    grid->setColumnStretch(3, 1);
    layout->addWidget(box);

    // Lines.
    auto *listLabel = new QLabel(u"&Seznam prodávaných položek"_s, this);
    layout->addWidget(listLabel);
    DBTableProdejHl = new DBGrid(this, u"DBTableProdejHl"_s);
    // The grid columns in order are code, name, quantity, unit price, total and VAT; initialise
    // hides column 5 when VAT is off.
    const std::pair<const char *, int> columns[] = {{"Kód", 60},         {"Název položky", 300}, {"Množství", 100},
                                                    {"Cena / jed.", 100}, {"Celkem", 110},        {"DPH %", 60}};
    std::vector<GridColumn> lineColumns;
    for (const auto &[title, width] : columns) {
        GridColumn c;
        c.title = QString::fromUtf8(title);
        c.width = width;
        // Only the second column, the item name, is left-aligned.
        if (lineColumns.size() != 1) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        lineColumns.push_back(c);
    }
    DBTableProdejHl->setColumns(lineColumns);
    BindGridColumns(*DBTableProdejHl, 4);
    DBTableProdejHl->setRowIndicator(true);
    DBTableProdejHl->setMultiSelect(true);
    DBTableProdejHl->setNormalBackground(platformColor(kGridBackground));
    DBTableProdejHl->setDataSet(dm.Qprodejky);
    DBTableProdejHl->setCellColorHook([this](int row, int, CellColors &colors) {
        if (DataSet *d = DBTableProdejHl->dataSet())
            ColorStockCell(*d, row, colors.font, colors.background, DBTableProdejHl->normalBackground(), 5, 3);
    });
    // Esc in the grid, and Enter in the date and code fields, are handled in eventFilter.
    DBTableProdejHl->installEventFilter(this);
    listLabel->setBuddy(DBTableProdejHl);
    FindPan = SearchPanel::addAboveGrid(DBTableProdejHl, this, context.workspace, layout);

    // Totals.
    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(u"Celkové součty:"_s, this));
    totals->addSpacing(12);
    totals->addWidget(new QLabel(u"Počet položek:"_s, this));
    All0 = boldLabel(this, u"All0"_s, u"0"_s);
    totals->addWidget(All0);
    totals->addSpacing(24);
    LabAll1 = new QLabel(this);
    LabAll1->setObjectName(u"LabAll1"_s);
    totals->addWidget(LabAll1);
    All1 = boldLabel(this, u"All1"_s, u"0,00 Kč"_s);
    All1->setMinimumWidth(120);
    totals->addWidget(All1);
    PanAll2 = new QWidget(this);
    PanAll2->setObjectName(u"PanAll2"_s);
    auto *all2Layout = new QHBoxLayout(PanAll2);
    all2Layout->setContentsMargins(0, 0, 0, 0);
    auto *separator = new QFrame(PanAll2);
    separator->setFrameShape(QFrame::VLine);
    all2Layout->addWidget(separator);
    LabAll2 = new QLabel(PanAll2);
    LabAll2->setObjectName(u"LabAll2"_s);
    all2Layout->addWidget(LabAll2);
    All2 = boldLabel(PanAll2, u"All2"_s, u"0,00 Kč"_s);
    All2->setMinimumWidth(120);
    all2Layout->addWidget(All2);
    totals->addWidget(PanAll2);
    totals->addStretch(1);
    layout->addLayout(totals);

    // Buttons.
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    but2 = barButton(this, bar, u"but2"_s, u"Zaúčtovat prodejku"_s, kBarButtonWidth);
    but0 = barButton(this, bar, u"but0"_s, u"Tisk"_s, kBarButtonWidth);
    but1 = barButton(this, bar, u"but1"_s, u"Vymazat vybrané"_s, kBarButtonWidth);
    PopupVymazat = new QMenu(this);
    PopupVymazat->setObjectName(u"PopupVymazat"_s);
    VsechnyPolozky = PopupVymazat->addAction(u"Všechny položky"_s);
    VsechnyPolozky->setObjectName(u"VsechnyPolozky"_s);
    but1->setMenu(PopupVymazat);
    // A click on but1 deletes the selected lines, and its drop-down offers deleting every line.
    but1->setPopupMode(QToolButton::MenuButtonPopup);
    ButPridat = barButton(this, bar, u"ButPridat"_s, u"Přidat"_s, kBarButtonWidth);
    ButZavrit = barButton(this, bar, u"ButZavrit"_s, u"Zavřít"_s, kBarButtonWidth);
    ButZavrit->setVisible(false);
    // Print, delete and post stay disabled until updateTotals finds at least one line.
    for (QToolButton *b : {but0, but1, but2}) b->setEnabled(false);
    layout->addLayout(bar);

    // Wiring.
    connect(ButPridat, &QToolButton::clicked, this, &Tprodej::addItems);
    connect(but1, &QToolButton::clicked, this, &Tprodej::deleteSelected);
    connect(VsechnyPolozky, &QAction::triggered, this, &Tprodej::deleteAll);
    connect(but2, &QToolButton::clicked, this, &Tprodej::commit);
    connect(but0, &QToolButton::clicked, this, &Tprodej::print);
    connect(ButVyberProdavace, &QToolButton::clicked, this, &Tprodej::chooseSeller);
    // Typing looks the name up on every change, and leaving the field erases a code that names
    // nobody.
    connect(KodDodavatel, &QLineEdit::textChanged, this, &Tprodej::sellerCodeEdited);
    connect(KodDodavatel, &QLineEdit::editingFinished, this, &Tprodej::sellerCodeLeft);
    connect(DBTableProdejHl, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });
    // Totals are summed again only when the lines were re-read, not on every
    // move of the cursor.
    connect(dm.Qprodejky, &DataSet::contentReset, this, [this] { m_totalsStale = true; });
    for (QWidget *w : {static_cast<QWidget *>(DatumProdeje), static_cast<QWidget *>(KodDodavatel)}) w->installEventFilter(this);

    initialise();
    NumPrijemka->setText(NextProdejNumber(dm));
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tprodej::~Tprodej()
{
    // The last seller code is stored in settings, so the next time the screen opens it starts with
    // that code.
    Settings(m_context.programFolder).setKodZamestnance(KodDodavatel->text());
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
}

void Tprodej::initialise()
{
    const Settings settings(m_context.programFolder);
    // The VAT setting decides the DPH column, and whether the totals show a net and a gross sum or
    // a single one.
    const bool vat = settings.dphPl();
    DBTableProdejHl->setColumnVisible(5, vat);
    KodDodavatel->setText(settings.kodZamestnance());
    // The stored code is checked at once: a code whose employee no longer exists is erased.
    sellerCodeLeft();
    LabAll1->setText(vat ? u"Celkem bez DPH"_s : u"Cena celkem"_s);
    LabAll2->setText(u"Celkem s DPH"_s);
    PanAll2->setVisible(vat);
    DatumProdeje->setDate(m_context.clock.today());
}

void Tprodej::sellerCodeEdited()
{
    const QString code = KodDodavatel->text();
    if (code.isEmpty()) {
        NameDodavatel->clear();
        return;
    }
    // A code of 0 triggers no lookup and leaves the shown name as it was.
    if (code == u"0"_s) return;
    try {
        // An unknown code blanks the name but keeps the code while the user types. A database
        // error keeps the previous name.
        NameDodavatel->setText(sellerName(m_context.dm, code).value_or(QString()));
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

void Tprodej::sellerCodeLeft()
{
    const QString code = KodDodavatel->text();
    std::optional<QString> name;
    // A failed lookup also leaves name empty, so a database error erases the code as well.
    if (!code.isEmpty()) {
        try {
            name = sellerName(m_context.dm, code);
        } catch (const DbError &e) {
            m_context.prompter.generalError(e.message());
        }
    }
    // A code that names no employee is erased.
    if (!name) {
        KodDodavatel->clear();
        NameDodavatel->clear();
    } else {
        NameDodavatel->setText(*name);
    }
}

void Tprodej::chooseSeller()
{
    if (!m_module.chooseEmployee) return;
    const std::optional<partners::Chosen> chosen = m_module.chooseEmployee(m_context, KodDodavatel->text(), this);
    if (!chosen) return;
    // Signals are blocked so the chosen name is not overwritten by a second lookup from
    // textChanged.
    const QSignalBlocker block(KodDodavatel);
    KodDodavatel->setText(chosen->code);
    NameDodavatel->setText(chosen->name);
}

void Tprodej::updateTotals(DataSet &lines)
{
    // A closed set counts as no lines: all three buttons go off and the count shows 0.
    const int rows = lines.isOpen() ? lines.recordCount() : 0;
    for (QToolButton *b : {but0, but1, but2}) b->setEnabled(rows > 0);
    All0->setText(countText(rows));
    // A closed set is only a step of re-running the statement: the totals
    // follow when it is open again.
    if (!m_totalsStale || !lines.isOpen()) return;
    // The lines query holds exactly the pending lines while this screen's own
    // statement is in it: their totals need no second pass over the table.
    const QString own = m_context.dm.baseSql(7) + u"0"_s;
    // The default statement that reopenLines opens, own followed by " order by sur_id", counts as
    // the pending lines. If own is followed by another digit, as in 05, it names a different set,
    // and the totals come from pendingTotals instead.
    const bool pendingRows = lines.isOpen() && lines.sql().startsWith(own)
        && (lines.sql().size() == own.size() || !lines.sql().at(own.size()).isDigit());
    const SaleTotals t = pendingRows ? linesTotals(lines.result()) : pendingTotals(m_context.dm);
    All1->setText(currencyText(t.withoutVat));
    All2->setText(currencyText(t.withVat));
    // The flag is cleared only after a sum succeeds, so later calls over the same content skip the
    // summing.
    m_totalsStale = false;
}

void Tprodej::reopenLines(int warehouse, int item)
{
    TDM &dm = m_context.dm;
    DataSet &lines = *dm.Qprodejky;
    QString sql = lines.sql();
    // An empty statement means the set was never opened, so it starts with the default over the
    // pending lines, ordered by sur_id.
    if (sql.isEmpty()) sql = dm.baseSql(7) + u"0 order by sur_id"_s;
    OpenQuery(dm, lines, sql);
    // Item 0 means there is no line to return to, and the cursor stays where OpenQuery put it.
    if (item == 0 || !lines.isOpen()) return;
    // Back to the line just written.
    lines.disableControls();
    // Columns 0 and 1 are compared with the warehouse and the item. Without a match, the cursor
    // goes to the first line.
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.value(0).toInt() == warehouse && lines.value(1).toInt() == item) break;
    if (lines.eof()) lines.first();
    lines.enableControls();
}

void Tprodej::showDbError(const QString &what, const QString &message)
{
    m_context.prompter.message(what + u"\r\n\r\n"_s + message, u"Chyba"_s, Prompter::Icon::Error, Prompter::Ok);
}

void Tprodej::addItems()
{
    if (!m_context.workspace) return;
    const int chosen = m_context.workspace->chooseWarehouse();
    // A negative choice means no warehouse was chosen.
    if (chosen < 0) return;
    const int w = normalizedKind(chosen);
    TDM &dm = m_context.dm;
    // The warehouse's rounding is applied both to the price offered in the dialog and to the price
    // the user confirms.
    const SaleRounding rounding = saleRounding(Settings(m_context.programFolder), w);
    const QString itemSql = ProdejItemSql(dm, w);

    std::optional<std::vector<QString>> picked;
    // If there is no picker, or the picker returns nothing, no line is added and focus goes back
    // to the grid.
    if (m_module.pickItems) picked = m_module.pickItems(m_context, w, itemSql, this);
    if (!picked) {
        DBTableProdejHl->setFocus();
        return;
    }
    int lastItem = 0;
    for (const QString &condition : *picked) {
        ResultSet row;
        try {
            // Each picked entry is a where condition added to the item statement. The row is read
            // by position: 0 item, 1 name, 2 the amount saleQuantityOffer turns into the offered
            // and maximum quantity, 3 purchase price, 4 sale price, 5 VAT.
            row = dm.db().query(itemSql + u" where "_s + condition);
        } catch (const DbError &e) {
            m_context.prompter.generalError(e.message());
            // A failed query stops the loop; lines added before it stay in the sale.
            break;
        }
        // An item the condition no longer finds is skipped without a message.
        if (row.isEmpty()) continue;
        const int item = static_cast<int>(row.asInteger(0));
        const QuantityOffer offer = saleQuantityOffer(row.asCurrency(2));

        stock::Tnew_surovina dialog(dm, m_context.prompter, this);
        dialog.prepare(stock::NewSurovinaSetup::saleLine(row.asText(1), offer.offered,
                                                         roundSalePrice(row.asCurrency(4), rounding), row.asText(5),
                                                         offer.maximum));
        if (m_module.runDialog(dialog) == QDialog::Accepted) {
            NewPolPrijem r;
            r.item = item;
            r.name = dialog.itemName();
            r.ks = dialog.quantity();
            r.in_mon = row.asCurrency(3);
            r.out_mon = roundSalePrice(dialog.price(), rounding);
            // With the VAT list hidden the seller neither sees nor picks a rate:
            // the line keeps the item's own, which the list may not offer.
            r.dph = dialog.vatPanelShown() ? dialog.vat() : row.asText(5);
            r.w = w;
            QString error;
            bool ok = false;
            try {
                r.target = pendingLineTarget(dm, w, item);
                // PutProdejLine signals failure either by returning false with a message or by
                // throwing. Both end in the same error box and leave lastItem unchanged.
                ok = PutProdejLine(dm, r, &error);
            } catch (const DbError &e) {
                error = e.message();
            }
            if (ok) lastItem = item;
            else
                showDbError(u"Položku „%1“ se nepodařilo přidat do prodejky; prodejka ani stav skladu se nezměnily."_s.arg(r.name),
                            error);
        }
        // The lines are re-read after every picked item, even after a cancelled dialog. The cursor
        // goes to the last line added so far in this call.
        reopenLines(w, lastItem);
    }
    DBTableProdejHl->setFocus();
}

void Tprodej::deleteSelected()
{
    TDM &dm = m_context.dm;
    DataSet &lines = *dm.Qprodejky;
    if (!lines.isOpen() || lines.isEmpty()) return;
    if (m_context.prompter.message(kDeleteSelectedQuestion, u"Varování"_s, Prompter::Icon::Warning, Prompter::Yes | Prompter::No,
                                   Prompter::No)
        == Prompter::Yes) {
        ResFields rows;
        // Only the warehouse and item columns are collected from each selected row. Rows whose
        // values do not parse as integers are left out of the keys.
        CollectSelectedRows(*DBTableProdejHl, {0, 1}, 1, rows);
        std::vector<SaleLineKey> keys;
        for (const QStringList &v : rows.values) {
            bool okW = false, okItem = false;
            SaleLineKey k{v.value(0).toInt(&okW), v.value(1).toInt(&okItem)};
            if (okW && okItem) keys.push_back(k);
        }
        try {
            deletePendingLines(dm, keys);
        } catch (const DbError &e) {
            showDbError(u"Vybrané položky se nepodařilo vymazat; prodejka ani stav skladu se nezměnily."_s, e.message());
        }
        // The lines are re-read whether or not the deletion failed, so the grid shows what the
        // table now holds.
        reopenLines();
    }
    DBTableProdejHl->setFocus();
}

void Tprodej::deleteAll()
{
    TDM &dm = m_context.dm;
    // Unlike deleteSelected, this asks the question even when there are no lines.
    if (m_context.prompter.message(kDeleteAllQuestion, u"Varování"_s, Prompter::Icon::Warning, Prompter::Yes | Prompter::No,
                                   Prompter::No)
        == Prompter::Yes) {
        try {
            deleteAllPendingLines(dm);
        } catch (const DbError &e) {
            showDbError(u"Položky prodejky se nepodařilo vymazat; prodejka ani stav skladu se nezměnily."_s, e.message());
        }
        reopenLines();
    }
    DBTableProdejHl->setFocus();
}

void Tprodej::commit()
{
    TDM &dm = m_context.dm;
    Prompter &prompter = m_context.prompter;
    if (prompter.message(kCommitQuestion, u"Potvrzení"_s, Prompter::Icon::Information, Prompter::Yes | Prompter::No,
                         Prompter::No)
        != Prompter::Yes)
        return;
    // The code field may still hold a code that names nobody (the click on the
    // button came before the field was left): that counts as no seller.
    sellerCodeLeft();
    // The steps run in a fixed order: confirmation, seller, price check, posting. The price check
    // can stop with its own message before anything is posted.
    if (KodDodavatel->text().isEmpty()) {
        prompter.message(u"Nebyl zadán žádný prodávající."_s, u"Varování"_s, Prompter::Icon::Warning, Prompter::Ok);
        KodDodavatel->setFocus();
        return;
    }
    try {
        QString message;
        if (!CheckProdejPrices(dm, message)) {
            prompter.message(message, u"Varování"_s, Prompter::Icon::Warning, Prompter::Ok);
            DBTableProdejHl->setFocus();
            return;
        }
        commitSale(dm, NumPrijemka->text(), KodDodavatel->code(), DatumProdeje->date());
        // The next number is fetched only after a successful posting, so a failure keeps the same
        // number for a retry.
        NumPrijemka->setText(NextProdejNumber(dm));
    } catch (const DbError &e) {
        // After a failure the seller stays entered and the lines are re-read, so the user can try
        // to post again.
        showDbError(u"Prodejku se nepodařilo zaúčtovat; zůstává rozpracovaná beze změny."_s, e.message());
        reopenLines();
        return;
    }
    {
        // Signals are blocked so clearing the code runs no lookup; the name is cleared on the next
        // line instead.
        const QSignalBlocker block(KodDodavatel);
        KodDodavatel->clear();
    }
    NameDodavatel->clear();
    reopenLines();
    DatumProdeje->setFocus();
}

void Tprodej::print()
{
    DataSet &lines = *m_context.dm.Qprodejky;
    if (!lines.isOpen() || !m_module.printList) return;
    const bool vat = Settings(m_context.programFolder).dphPl();
    PrintListArgs args;
    args.title = u"Prodejka: %1, prodávající: %2 - %3"_s.arg(NumPrijemka->text(), KodDodavatel->text(), NameDodavatel->text());
    // The print-out reuses the grid's statement, so it shows the same lines in the same order.
    args.statement = lines.sql();
    args.fields = {u"sur_id"_s, u"sur_name"_s, u"ks"_s, u"out_mon"_s, u"sm"_s, u"dph"_s};
    args.captions = {u"Kód položky"_s, u"Název položky"_s, u"Množství"_s, u"Cena / jed."_s, u"Cena celkem"_s, u"DPH"_s};
    // The sums are the quantity, the net value (an empty entry when VAT is off), and the value
    // with VAT added.
    args.sums = {u"SUM(ks)"_s, vat ? u"SUM(ks * out_mon)"_s : QString(), u"SUM(ks * out_mon * (dph / 100 + 1))"_s};
    try {
        m_module.printList(m_context, args, this);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

bool Tprodej::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == DBTableProdejHl && key == Qt::Key_Escape) {
            // Esc in the list closes the screen.
            // Closing destroys this form, so it happens after the key is handled.
            if (Workspace *ws = m_context.workspace; ws && ws->entryIfActive(this)) {
                // The key is taken only while this form is the workspace's active entry. The
                // deferred call checks again, through QPointer and entryIfActive, because by then
                // the form may be gone or another tab may be active.
                QTimer::singleShot(0, qApp, [self = QPointer<Tprodej>(this), ws] {
                    if (self && ws->entryIfActive(self)) ws->closeActiveTab();
                });
                return true;
            }
        }
        // Enter in the date and code fields moves focus on, like Tab, and is consumed.
        if (watched != DBTableProdejHl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace merkant::documents
