/*
 * Shows the stocktaking of one main warehouse in one of two roles. Live edits the working table
 * Tinventura count by count and can close the stocktaking, while History shows archived rows from
 * Qpom1 read-only. buildGrid binds the grid to the dataset the role picks and installs the count
 * delegate. dataChanged recomputes differences and the four totals, guarded against its own
 * notifications. closeInventura forces any typed count into the table, asks for confirmation, then
 * runs InventuraClose with a throttled progress bar.
 */
#include "documents/inventura_hl_vozer.h"

#include "documents/inventura_countdelegate.h"
#include "documents/inventura_logic.h"
#include "documents/inventura_print.h"
#include "documents/stocktaking_module.h"
#include "stock/warehousepicture.h"
#include "storage/clock.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/warehouse.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace merkant::documents {

namespace {

// Grid columns: layout code 6 binds them to the working table's fields.
constexpr int kCountColumn = 5;
// In the titles buildGrid sets, index 6 is Rozdíl and 7 is DPH %, just as kCountColumn's 5 is
// Skut. množ.
constexpr int kDifferenceColumn = 6;
constexpr int kVatColumn = 7;

// A bold, right-aligned total that reads 0 until showTotals fills it.
QLabel *totalLabel(QWidget *owner, const QString &name)
{
    auto *l = new QLabel(QStringLiteral("0"), owner);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

Tinventura_hl_vozer::Tinventura_hl_vozer(AppContext &context, StocktakingModule &module, int warehouse, Role role,
                                         QWidget *parent)
    : QDialog(parent), m_context(context), m_module(module), m_warehouse(normalizedKind(warehouse)), m_role(role)
{
    setObjectName(QStringLiteral("inventura_hl_vozer"));
    // The normalized kind serves as the Tag property and drives the title, the pictures and every
    // statement.
    setProperty("Tag", m_warehouse);
    setWindowTitle(QStringLiteral("Inventura - ") + VozerNames(m_warehouse));
    resize(940, 620);
    // One setting decides both the VAT column and the bez DPH labels beside the money totals.
    const bool vat = Settings(context.programFolder).dphPl();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);

    // Header: number, date, warehouse and the progress of a close.
    auto *head = new QHBoxLayout;
    auto *box = new QGroupBox(QStringLiteral(" Inventura "), this);
    auto *boxLayout = new QHBoxLayout(box);
    auto *numberCol = new QVBoxLayout;
    numberCol->addWidget(new QLabel(QStringLiteral("Číslo inventury"), box));
    // The module's current number, which the close, the prints and the history statements also
    // use.
    NumInventur = new QLineEdit(m_module.currentNumber, box);
    NumInventur->setObjectName(QStringLiteral("NumInventur"));
    NumInventur->setReadOnly(true);
    NumInventur->setMaximumWidth(110);
    numberCol->addWidget(NumInventur);
    boxLayout->addLayout(numberCol);
    auto *dateCol = new QVBoxLayout;
    auto *dateLabel = new QLabel(QStringLiteral("D&atum inventury"), box);
    // Starts at today; History replaces it with the archived date in dataChanged, and Live passes
    // it to InventuraClose.
    DateTimePicker1 = new QDateEdit(context.clock.today(), box);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    dateLabel->setBuddy(DateTimePicker1);
    dateCol->addWidget(dateLabel);
    dateCol->addWidget(DateTimePicker1);
    boxLayout->addLayout(dateCol);
    auto *nameCol = new QVBoxLayout;
    nameCol->addWidget(new QLabel(QStringLiteral("Název skladu"), box));
    auto *nameRow = new QHBoxLayout;
    LabNameSkl = new QLabel(VozerNames(m_warehouse), box);
    LabNameSkl->setObjectName(QStringLiteral("LabNameSkl"));
    QFont bold = LabNameSkl->font();
    bold.setBold(true);
    LabNameSkl->setFont(bold);
    nameRow->addWidget(LabNameSkl);
    stock::addWarehousePictures(box, nameRow, m_warehouse);
    nameRow->addStretch(1);
    nameCol->addLayout(nameRow);
    boxLayout->addLayout(nameCol, 1);
    head->addWidget(box, 1);
    auto *progressBox = new QGroupBox(QStringLiteral("Průběh zpracování..."), this);
    auto *progressLayout = new QVBoxLayout(progressBox);
    Gauge1 = new QProgressBar(progressBox);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    progressLayout->addWidget(Gauge1);
    progressBox->setMinimumWidth(220);
    head->addWidget(progressBox);
    layout->addLayout(head);

    // The items.
    auto *gridLabel = new QLabel(QStringLiteral("&Seznam položek vybraného skladu"), this);
    layout->addWidget(gridLabel);
    DBTableInventuraHl = new DBGrid(this, QStringLiteral("DBTableInventuraHl"));
    gridLabel->setBuddy(DBTableInventuraHl);
    buildGrid();
    // Set after buildGrid, which creates the column it hides.
    DBTableInventuraHl->setColumnVisible(kVatColumn, vat);
    layout->addWidget(DBTableInventuraHl, 1);

    // Totals.
    auto *totals = new QGroupBox(QStringLiteral("Celkové součty"), this);
    auto *totalsLayout = new QHBoxLayout(totals);
    // The flag marks the money panels, which get a bez DPH label shown only with VAT.
    const std::pair<const char *, bool> captions[] = {{"Počet položek skladu\r\nv položkách", false},
                                                      {"Ve skladu celkem\r\nza (Kč) před inventurou", true},
                                                      {"Ve skladu celkem\r\nza (Kč) po inventuře", true},
                                                      {"Rozdíl v Kč", true}};
    // Pointers to the members let the loop create All0 to All3 in caption order.
    QLabel **values[] = {&All0, &All1, &All2, &All3};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QGroupBox(totals);
        auto *panelLayout = new QVBoxLayout(panel);
        // The captions keep CRLF breaks, turned into plain newlines for the labels.
        panelLayout->addWidget(new QLabel(QString::fromUtf8(captions[i].first).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), panel));
        auto *valueRow = new QHBoxLayout;
        if (captions[i].second) {
            auto *noVat = new QLabel(QStringLiteral("bez DPH"), panel);
            noVat->setObjectName(QStringLiteral("LabBezDph%1").arg(i));
            noVat->setVisible(vat);
            valueRow->addWidget(noVat);
        }
        *values[i] = totalLabel(panel, QStringLiteral("All%1").arg(i));
        valueRow->addWidget(*values[i], 1);
        panelLayout->addLayout(valueRow);
        totalsLayout->addWidget(panel, 1);
    }
    layout->addWidget(totals);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    ButUzavrit = new QPushButton(QStringLiteral("Uzavřít inventuru"), this);
    ButUzavrit->setObjectName(QStringLiteral("ButUzavrit"));
    ButTisk = new QToolButton(this);
    ButTisk->setObjectName(QStringLiteral("ButTisk"));
    ButTisk->setText(QStringLiteral("Tisk inventury"));
    // A click on the button prints the filled stocktaking; its arrow opens the menu with the blank
    // form.
    ButTisk->setPopupMode(QToolButton::MenuButtonPopup);
    ButTisk->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *printMenu = new QMenu(ButTisk);
    TiskPrazdny = printMenu->addAction(QStringLiteral("Tisk &prázdného formuláře"));
    TiskPrazdny->setObjectName(QStringLiteral("TiskPrazdny"));
    ButTisk->setMenu(printMenu);
    ButZavrit = new QPushButton(QStringLiteral("Zavřít"), this);
    ButZavrit->setObjectName(QStringLiteral("ButZavrit"));
    // With auto-default a QDialog button would be pressed by Enter in the grid, where Enter opens
    // the count editor instead.
    for (QPushButton *b : {ButUzavrit, ButZavrit}) b->setAutoDefault(false);
    ButTisk->setMinimumHeight(ButUzavrit->sizeHint().height());
    buttons->addWidget(ButUzavrit);
    buttons->addWidget(ButTisk);
    buttons->addStretch(1);
    buttons->addWidget(ButZavrit);
    layout->addLayout(buttons);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(role == Role::Live);
    layout->addWidget(StatusBar1);

    connect(ButUzavrit, &QPushButton::clicked, this, &Tinventura_hl_vozer::closeInventura);
    connect(ButTisk, &QToolButton::clicked, this, &Tinventura_hl_vozer::printInventura);
    connect(TiskPrazdny, &QAction::triggered, this, &Tinventura_hl_vozer::printBlank);
    // Live closes the dialog; History closes its workspace tab, and only while this window is the
    // active entry.
    connect(ButZavrit, &QPushButton::clicked, this, [this] {
        if (m_role == Role::Live) {
            QDialog::reject();
        } else if (m_context.workspace && m_context.workspace->entryIfActive(this)) {
            m_context.workspace->closeActiveTab();
        }
    });
    // Enter starts typing the count of the current row.
    connect(DBTableInventuraHl, &DBGrid::enterPressed, this, [this] {
        DBGrid *g = DBTableInventuraHl;
        // Enter that confirms a typed count reaches the grid too: no new editor then.
        for (const QWidget *editor : g->findChildren<QWidget *>(QStringLiteral("CountEdit")))
            if (editor->isVisible()) return;
        // Only Live opens an editor, always in the count column of the current row, whichever cell
        // is current.
        if (m_role == Role::Live && g->currentIndex().isValid())
            g->edit(g->model()->index(g->currentIndex().row(), kCountColumn));
    });
    connect(DBTableInventuraHl, &DBGrid::titleClicked, this, [this](int column, const QString &field) {
        // Without a workspace, header clicks do nothing.
        if (m_context.workspace) m_context.workspace->sortByColumn(this, column, field);
    });

    // History can neither close the stocktaking nor change its date, and has no status messages.
    if (role == Role::History) {
        ButUzavrit->hide();
        DateTimePicker1->setEnabled(false);
        StatusBar1->hide();
    }
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
}

// release runs only once, so an earlier call leaves nothing for this one.
Tinventura_hl_vozer::~Tinventura_hl_vozer() { release(); }

void Tinventura_hl_vozer::buildGrid()
{
    DBGrid *g = DBTableInventuraHl;
    const std::pair<const char *, int> columns[] = {{"Kód položky", 84},     {"Název položky", 240}, {"Nák. cena / jed.", 100},
                                                    {"Prod. cena / jed.", 100}, {"Množství", 90},       {"Skut. množ.", 90},
                                                    {"Rozdíl", 90},           {"DPH %", 55}};
    // Titles go first; layout 6 then binds the columns to the working table's fields in this
    // order.
    setTitledColumns(*g, {std::begin(columns), std::end(columns)});
    BindGridColumns(*g, 6);
    g->setRowIndicator(true);
    g->setTitleStyle(kCountColumn, true, kInventuraCountTitle);
    auto *delegate = new InventuraCellDelegate(g);
    // One delegate serves both columns, so both draw bold and refusals from either reach the
    // status bar; only the count column is made editable below.
    g->setItemDelegateForColumn(kCountColumn, delegate);
    g->setItemDelegateForColumn(kDifferenceColumn, delegate);
    connect(delegate, &InventuraCellDelegate::refused, this, [this](const QString &text) {
        StatusBar1->showMessage(QStringLiteral("„%1“ není číslo, skutečné množství zůstává beze změny.").arg(text), 6000);
    });

    TDM &dm = m_context.dm;
    if (m_role == Role::Live) {
        g->setDataSet(dm.Tinventura);
        // A reset of the rows makes the next dataChanged reread the totals.
        connect(dm.Tinventura, &DataSet::contentReset, this, [this] { m_totalsStale = true; });
        g->setColumnReadOnly(kCountColumn, false);
        g->setEditingAllowed(true);
        g->setPrompter(&m_context.prompter);
        // Cell by cell: no row is selected, so the rows keep their colours.
        g->setSelectionBehavior(QAbstractItemView::SelectItems);
        g->setSelectionMode(QAbstractItemView::NoSelection);
    } else {
        g->setDataSet(dm.Qpom1);
        g->setEditingAllowed(false);
    }
    // The colours are taken once from the palette and captured by value in the hook.
    const QColor counted = palette().color(QPalette::ToolTipBase);
    const QColor window = palette().color(QPalette::Base);
    // The count column gets its background first; ColorInventuraCell then colours the cell by the
    // row's difference field. A grid without data keeps the default colours.
    g->setCellColorHook([g, counted, window](int row, int column, CellColors &colors) {
        DataSet *data = g->dataSet();
        if (!data) return;
        if (column == kCountColumn) colors.background = counted;
        ColorInventuraCell(*data, row, colors.font, colors.background, counted, window, data->fieldIndex(QStringLiteral("rozdil")));
    });
}

// Reads the grid rather than the setting, so a print matches what is shown.
bool Tinventura_hl_vozer::vatShown() const { return !DBTableInventuraHl->isColumnHidden(kVatColumn); }

void Tinventura_hl_vozer::showTotals(qint64 count, const InventuraTotals &totals)
{
    // The item count is the number of rows of the shown dataset, passed in by dataChanged.
    All0->setText(countText(count));
    All1->setText(currencyText(totals.before));
    All2->setText(currencyText(totals.after));
    All3->setText(currencyText(totals.difference));
}

void Tinventura_hl_vozer::dataChanged()
{
    // Writing the difference notifies again; that round has nothing to do.
    if (m_updating || m_released) return;
    // m_updating blocks the rerun that writing the difference causes; m_released stops all work
    // once the grid is detached.
    m_updating = true;
    TDM &dm = m_context.dm;
    try {
        if (m_role == Role::Live) {
            // The totals change only when a row is written or the rows are
            // read anew; a mere move of the cursor keeps them.
            if (recomputeDifference(*dm.Tinventura)) m_totalsStale = true;
            // The totals are read from the database for this warehouse, and the flag stays clear
            // until the next write or reset.
            if (m_totalsStale) {
                const InventuraTotals t = readTotals(dm, inventuraTotalsSql(dm, m_warehouse));
                showTotals(dm.Tinventura->isOpen() ? dm.Tinventura->recordCount() : 0, t);
                m_totalsStale = false;
            }
        } else {
            // History totals come from the archive of this stocktaking number and are read on
            // every call.
            const InventuraTotals t = readTotals(dm, inventuraHistoryTotalsSql(dm, m_warehouse, m_module.currentNumber));
            showTotals(dm.Qpom1->isOpen() ? dm.Qpom1->recordCount() : 0, t);
            // The archived rows carry the stocktaking's date.
            if (dm.Qpom1->isOpen() && !dm.Qpom1->isEmpty()) {
                const int f = dm.Qpom1->fieldIndex(QStringLiteral("datum"));
                // Only the first row's date is used; a missing field or bad value leaves the
                // picker as it is.
                const QDate d = f >= 0 ? dm.Qpom1->result().valueAt(0, f).toDate() : QDate();
                if (d.isValid()) DateTimePicker1->setDate(d);
            }
        }
    } catch (const DbError &) {
    }
    // A failing read is caught above and leaves the totals shown before; the guard is cleared
    // either way.
    m_updating = false;
}

void Tinventura_hl_vozer::closeInventura()
{
    if (m_role != Role::Live) return;
    TDM &dm = m_context.dm;
    Prompter &prompter = m_context.prompter;
    // A count still being typed is written first: its editor gives up the focus.
    if (QWidget *f = QApplication::focusWidget(); f && f != DBTableInventuraHl && DBTableInventuraHl->isAncestorOf(f))
        DBTableInventuraHl->setFocus();
    // If the pending edit cannot be written, the close stops before any question.
    if (!DBTableInventuraHl->postEdit()) return;

    const QString question = QStringLiteral("** !! POZOR !! **\r\n\nChystáte se uzavřít inventuru hlavního skladu \"%1\".\r\n"
                                            "Tato operace je nevratná, opravdu pokračovat ?")
                                 .arg(VozerNames(m_warehouse));
    // Only an explicit Yes goes on.
    if (prompter.message(question, QStringLiteral("Varování"), Prompter::Icon::Warning, Prompter::Yes | Prompter::No,
                         Prompter::Yes)
        != Prompter::Yes)
        return;
    // The print question comes only when the setting is on, and the print happens before the
    // warehouse is rewritten.
    if (Settings(m_context.programFolder).hlPrint()
        && prompter.message(QStringLiteral("Potvrzení\r\n\nVytisknout inventuru ?"), QStringLiteral("Potvrzení"),
                            Prompter::Icon::Information, Prompter::Yes | Prompter::No, Prompter::Yes)
               == Prompter::Yes)
        printInventura();

    // -1 matches no step, so the first report always paints.
    int shown = -1;
    auto progress = [this, &shown](int done, int total) {
        Gauge1->setMaximum(std::max(1, total));
        // Repainting after every one of thousands of items would cost more
        // than the rewrite: the bar moves in hundredths.
        const int step = total > 0 ? done * 100 / total : 100;
        // With 5000 items the step changes every 50 items, so the bar repaints about 101 times;
        // with a total of 0 the step is 100 and the maximum 1.
        if (step == shown) return;
        shown = step;
        Gauge1->setValue(done);
        Gauge1->repaint();
    };
    // The whole window is disabled during the run, so neither the grid nor the buttons can be
    // used.
    setEnabled(false);
    try {
        InventuraClose close(dm, m_warehouse, m_module.currentNumber, DateTimePicker1->date());
        close.beforeItem = m_module.beforeCloseItem;
        close.progress = progress;
        close.run();
    } catch (const DbError &) {
        // After a database error the window is enabled again with an empty bar and stays open
        // without a result.
        setEnabled(true);
        Gauge1->setValue(0);
        prompter.message(QStringLiteral("Chyba v úpravě skladu !"), QStringLiteral("Varování"), Prompter::Icon::Error, Prompter::Ok);
        return;
    }
    setEnabled(true);
    // Only a completed close accepts the dialog.
    accept();
}

void Tinventura_hl_vozer::printInventura() { print(false); }
void Tinventura_hl_vozer::printBlank() { print(true); }

void Tinventura_hl_vozer::print(bool blank)
{
    TDM &dm = m_context.dm;
    // A count still being typed is written first so the print includes it; if it cannot be
    // written, nothing is printed.
    if (m_role == Role::Live && !DBTableInventuraHl->postEdit()) return;
    QString sql;
    try {
        // In History the statement selects the archived rows of the current number.
        sql = inventuraPrintSql(dm, m_warehouse, m_role == Role::History, m_module.currentNumber);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
        return;
    }
    OpenQuery(dm, *dm.Qtisky, sql);
    // A query that did not open ends the print without a message.
    if (!dm.Qtisky->isOpen()) return;
    const QString name = VozerNames(m_warehouse);
    const QDate today = m_context.clock.today();
    if (blank) {
        Ttisk_blank_inventura_hl_vozer report(name, m_module.currentNumber, today);
        m_module.preview(report.report(), dm.Qtisky->result(), this);
    } else {
        Ttisk_inventura_hl_vozer report(name, m_module.currentNumber, vatShown(), today);
        m_module.preview(report.report(), dm.Qtisky->result(), this);
    }
    // Qtisky is shared, so it is closed once the preview returns.
    dm.Qtisky->close();
}

void Tinventura_hl_vozer::release()
{
    // m_released also stops dataChanged.
    if (m_released) return;
    m_released = true;
    if (m_role == Role::Live) {
        // The pending edit is cancelled, not posted, before Tinventura closes; only closeEvent and
        // reject write it.
        DBTableInventuraHl->cancelEdit();
        m_context.dm.Tinventura->close();
    }
    // The grid is detached in both roles, so it no longer reads the shared dataset.
    DBTableInventuraHl->setDataSet(nullptr);
    LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data"));
}

void Tinventura_hl_vozer::closeEvent(QCloseEvent *event)
{
    // A count being typed is posted before the window closes, whatever the outcome.
    if (m_role == Role::Live) DBTableInventuraHl->postEdit();
    QDialog::closeEvent(event);
}

void Tinventura_hl_vozer::reject()
{
    // Escape closes the live window; a tab is closed through the workspace.
    if (m_role == Role::Live) {
        // The typed count is posted first, and the window closes even if that fails.
        DBTableInventuraHl->postEdit();
        QDialog::reject();
    }
}

} // namespace merkant::documents
