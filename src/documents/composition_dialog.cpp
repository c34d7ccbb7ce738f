/*
 * Builds and runs the product-composition dialog: a form for the product's name, portion count,
 * VAT rate and group, above a grid of the raw-material rows stored under item number m_P. Each
 * composition command writes straight to the database through the composition_logic functions.
 * After that, reopen re-runs the grid query and updateState refreshes the count, the summed value
 * and the enabled buttons. The composition as it stood when the dialog opened is kept in m_before,
 * and done puts it back unless the dialog is accepted. Child dialogs run through run and picked
 * stock items come from pickItems, both replaceable function members, while guarded turns a
 * DbError into an error box.
 */
#include "documents/composition_dialog.h"

#include "documents/composition_logic.h"
#include "stock/editskupina.h"
#include "stock/new_surovina.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "widgets/screenparts.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/numberedit.h"
#include "widgets/searchpanel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace merkant::documents {

namespace {

const QString kWarning = u"Varování"_s;

// Multiplies through double and back, so the result has whatever precision Currency::fromDouble
// keeps; used as quantity times unit price for a row's value, e.g. 2.5 portions at 40 gives 100.
Currency times(Currency a, Currency b) { return Currency::fromDouble(a.toDouble() * b.toDouble()); }

} // namespace

Tnew_vyrobni_sur::Tnew_vyrobni_sur(AppContext &context, int P, DataSet &groups, QWidget *parent)
    : QDialog(parent), m_context(context), m_P(P), m_groups(groups), m_rows(*context.dm.Qnew_vyr_sur)
{
    setObjectName(u"new_vyrobni_sur"_s);
    setWindowTitle(u"Nový prodejní výrobek"_s);
    setProperty("Tag", P);
    // Default hooks; both are public members, so they can be swapped before a command runs, and
    // run falls back to exec when runDialog is left empty.
    runDialog = [](QDialog &d) { return d.exec(); };
    pickItems = [this](const PickerRequest &r) { return Tseznam_surovin_prijem::pickItems(m_context, r, this); };
    // m_vat decides the price captions and whether the VAT panel is shown; it is read once here,
    // so a changed setting shows only in a dialog built afterwards.
    m_vat = Settings(context.dm.programFolder()).dphPl();

    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    auto *nameLabel = new QLabel(u"Náze&v položky"_s, this);
    NewPolName = new QLineEdit(this);
    NewPolName->setObjectName(u"NewPolName"_s);
    NewPolName->setMaxLength(100);
    nameLabel->setBuddy(NewPolName);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(NewPolName, 1, 0, 1, 3);

    auto *ksLabel = new QLabel(u"M&nožství (ks porcí)"_s, this);
    NewPolKs = new NumberEdit(4, u",0.00;-,0.00"_s, this);
    NewPolKs->setObjectName(u"NewPolKs"_s);
    ksLabel->setBuddy(NewPolKs);
    LabCena = new QLabel(m_vat ? u"Nák. cena bez DPH"_s : u"Nákupní cena"_s, this);
    LabCena->setObjectName(u"LabCena"_s);
    NewPolMon = new NumberEdit(3, u",0.000 Kč;-,0.000 Kč"_s, this);
    NewPolMon->setObjectName(u"NewPolMon"_s);
    // The price is computed, not typed: updateState fills it with the summed value of the
    // composition, and canAccept requires it to be above zero.
    NewPolMon->setReadOnly(true);
    NewPolMon->setFocusPolicy(Qt::NoFocus);
    fields->addWidget(ksLabel, 2, 0);
    fields->addWidget(NewPolKs, 3, 0);
    fields->addWidget(LabCena, 2, 1);
    fields->addWidget(NewPolMon, 3, 1);

    PanlDPH = new QWidget(this);
    PanlDPH->setObjectName(u"PanlDPH"_s);
    auto *vatLayout = new QVBoxLayout(PanlDPH);
    vatLayout->setContentsMargins(0, 0, 0, 0);
    auto *vatLabel = new QLabel(u"&DPH %"_s, PanlDPH);
    NewPolDPH = new QComboBox(PanlDPH);
    NewPolDPH->setObjectName(u"NewPolDPH"_s);
    vatLabel->setBuddy(NewPolDPH);
    vatLayout->addWidget(vatLabel);
    vatLayout->addWidget(NewPolDPH);
    fields->addWidget(PanlDPH, 2, 2, 2, 1);
    PanlDPH->setVisible(m_vat);

    auto *groupLabel = new QLabel(u"Skladová skupina"_s, this);
    NewPolSkup = new QComboBox(this);
    NewPolSkup->setObjectName(u"NewPolSkup"_s);
    groupLabel->setBuddy(NewPolSkup);
    SpeedButton2 = new QPushButton(u"+"_s, this);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setToolTip(u"Přidat skupinu"_s);
    SpeedButton2->setAutoDefault(false);
    SpeedButton2->setFixedWidth(28);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(NewPolSkup, 1);
    groupRow->addWidget(SpeedButton2);
    fields->addWidget(groupLabel, 4, 0);
    fields->addLayout(groupRow, 5, 0, 1, 3);
    layout->addLayout(fields);

    auto *listLabel = new QLabel(u"&Seznam surovin položky skladu"_s, this);
    layout->addWidget(listLabel);
    DBTableSurVyr = new DBGrid(this, u"DBTableSurVyr"_s);
    std::vector<GridColumn> columns;
    const std::tuple<const char *, const char *, int> cols[] = {
        {"id", "Kód", 60}, {"name", "Název položky", 240}, {"ks", "Množství", 90}, {"in_mon", "", 110}};
    for (const auto &[field, title, width] : cols) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        // Every column but the one at index 1 (the name) is right-aligned.
        if (columns.size() != 1) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns.push_back(c);
    }
    columns[3].title = m_vat ? u"Nák. cena bez DPH"_s : u"Nákupní cena"_s;
    DBTableSurVyr->setColumns(columns);
    DBTableSurVyr->setMultiSelect(true);
    DBTableSurVyr->setRowIndicator(true);
    DBTableSurVyr->setNormalBackground(platformColor(kGridBackground));
    // The colouring reads the grid's own data set for each row and does nothing while no data set
    // is attached, as during destruction.
    DBTableSurVyr->setCellColorHook([this](int row, int, CellColors &colors) {
        if (DataSet *d = DBTableSurVyr->dataSet())
            ColorStockCell(*d, row, colors.font, colors.background, DBTableSurVyr->normalBackground(), 3, 2);
    });
    listLabel->setBuddy(DBTableSurVyr);
    FindPan = new SearchPanel(DBTableSurVyr, this);
    FindPan->setSortState(&m_sort);
    FindPan->setFullStopCloses(true);
    layout->addWidget(FindPan);
    layout->addWidget(DBTableSurVyr, 1);

    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(u"Celkové součty:"_s, this));
    totals->addSpacing(12);
    totals->addWidget(new QLabel(u"Počet surovin:"_s, this));
    All0 = new QLabel(u"0"_s, this);
    All0->setObjectName(u"All0"_s);
    QFont bold = All0->font();
    bold.setBold(true);
    All0->setFont(bold);
    totals->addWidget(All0);
    totals->addStretch(1);
    layout->addLayout(totals);

    auto *buttons = new QHBoxLayout;
    ButNova = new QToolButton(this);
    ButNova->setObjectName(u"ButNova"_s);
    ButNova->setText(u"&Nová položka"_s);
    auto *novaMenu = new QMenu(ButNova);
    ZVyrobnihoSkladu = novaMenu->addAction(u"Z výrobního skladu"_s);
    ZVyrobnihoSkladu->setObjectName(u"ZVyrobnihoSkladu"_s);
    ButNova->setMenu(novaMenu);
    ButNova->setPopupMode(QToolButton::MenuButtonPopup);
    ButUpravit = new QPushButton(u"&Upravit"_s, this);
    ButUpravit->setObjectName(u"ButUpravit"_s);
    ButVymazat = new QToolButton(this);
    ButVymazat->setObjectName(u"ButVymazat"_s);
    ButVymazat->setText(u"&Vymazat vybrané"_s);
    auto *deleteMenu = new QMenu(ButVymazat);
    VsechnyPolozky = deleteMenu->addAction(u"Všechny položky"_s);
    VsechnyPolozky->setObjectName(u"VsechnyPolozky"_s);
    ButVymazat->setMenu(deleteMenu);
    ButVymazat->setPopupMode(QToolButton::MenuButtonPopup);
    ButVlozit = new QPushButton(u"Vl&ožit"_s, this);
    ButVlozit->setObjectName(u"ButVlozit"_s);
    ButZavrit = new QPushButton(u"&Zavřít"_s, this);
    ButZavrit->setObjectName(u"ButZavrit"_s);
    for (QPushButton *b : {ButUpravit, ButVlozit, ButZavrit}) b->setAutoDefault(false);
    buttons->addWidget(ButNova);
    buttons->addWidget(ButUpravit);
    buttons->addWidget(ButVymazat);
    buttons->addStretch(1);
    buttons->addWidget(ButVlozit);
    buttons->addWidget(ButZavrit);
    layout->addLayout(buttons);
    resize(620, 520);

    FillDphCombo(*NewPolDPH, 0, Settings(context.dm.programFolder()));

    connect(ButNova, &QToolButton::clicked, this, &Tnew_vyrobni_sur::newRawMaterial);
    connect(ZVyrobnihoSkladu, &QAction::triggered, this, &Tnew_vyrobni_sur::rawMaterialsFromStock);
    connect(ButUpravit, &QPushButton::clicked, this, &Tnew_vyrobni_sur::editRawMaterial);
    connect(ButVymazat, &QToolButton::clicked, this, &Tnew_vyrobni_sur::deleteSelected);
    connect(VsechnyPolozky, &QAction::triggered, this, &Tnew_vyrobni_sur::deleteAll);
    connect(ButVlozit, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButZavrit, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tnew_vyrobni_sur::addGroup);
    connect(NewPolName, &QLineEdit::textChanged, this, &Tnew_vyrobni_sur::updateAccept);
    connect(NewPolKs, &NumberEdit::valueChanged, this, &Tnew_vyrobni_sur::updateAccept);
    connect(NewPolMon, &NumberEdit::valueChanged, this, &Tnew_vyrobni_sur::updateAccept);
    connect(NewPolSkup, &QComboBox::currentIndexChanged, this, &Tnew_vyrobni_sur::updateAccept);
    connect(DBTableSurVyr, &DBGrid::doubleClicked, this, [this] {
        if (ButUpravit->isEnabled()) editRawMaterial();
    });
    connect(DBTableSurVyr, &DBGrid::titleClicked, this, &Tnew_vyrobni_sur::sortByColumn);
    connect(DBTableSurVyr->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tnew_vyrobni_sur::updateState);
    // When the search panel closes on Escape or a full stop, the grid is re-sorted by the last
    // clicked column, using the field that column shows now.
    connect(FindPan, &SearchPanel::finished, this, [this](int key) {
        if (key != Qt::Key_Escape && key != Qt::Key_Period) return;
        const QString field = DBTableSurVyr->columnFieldName(m_sort.sortedColumn.toInt());
        if (field.isEmpty()) return;
        m_sort.sortField = field;
        m_sort.direction = u" DESC"_s;   // the sort toggles it back to ascending
        guarded([&] { SortGridByColumn(*DBTableSurVyr, m_sort, 0, compositionSql(m_context.dm, m_P)); });
    });
    // These four fields hand Return and Enter to eventFilter, so the key walks through the form
    // instead of pressing a default button.
    for (QWidget *w : {static_cast<QWidget *>(NewPolName), static_cast<QWidget *>(NewPolKs), static_cast<QWidget *>(NewPolDPH),
                       static_cast<QWidget *>(NewPolSkup)})
        w->installEventFilter(this);

    // What the composition is now is what "&Zavřít" puts back.
    guarded([&] { m_before = compositionSnapshot(context.dm, P); });
    // The grid starts in id order; m_sort is shared with the search panel and with sortByColumn.
    m_sort.previousField = u"id"_s;
    // updateState is called directly after opening as well, so the totals are right even if
    // opening the query emits no dataChanged.
    DBTableSurVyr->setDataSet(&m_rows);
    connect(&m_rows, &DataSet::dataChanged, this, &Tnew_vyrobni_sur::updateState);
    OpenQuery(context.dm, m_rows, compositionSql(context.dm, P));
    updateState();
    LoadSaveLocationForm(this, QString(), -1, u"data"_s);
}

Tnew_vyrobni_sur::~Tnew_vyrobni_sur()
{
    // m_rows belongs to the data module, not the dialog, so its link to updateState is cut and the
    // grid detached before it is closed; the next dialog then starts from a closed query.
    disconnect(&m_rows, nullptr, this, nullptr);
    DBTableSurVyr->setDataSet(nullptr);
    m_rows.close();
}

// Only DbError is caught and shown through the prompter; the rest of the command is skipped, and
// any other exception passes on to the caller.
void Tnew_vyrobni_sur::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
}

int Tnew_vyrobni_sur::run(QDialog &dialog) { return runDialog ? runDialog(dialog) : dialog.exec(); }

// Acceptance is re-checked because the chosen group is part of canAccept.
void Tnew_vyrobni_sur::fillGroups(const QString &group)
{
    FillComboFromDataSet(m_groups, *NewPolSkup, group);
    updateAccept();
}

// A text not in the list leaves the current rate selected.
void Tnew_vyrobni_sur::selectVat(const QString &text)
{
    const int i = NewPolDPH->findText(text);
    if (i >= 0) NewPolDPH->setCurrentIndex(i);
}

// Re-runs the composition query so the grid shows what the last command wrote; with a name the
// cursor moves to that row.
void Tnew_vyrobni_sur::reopen(const QString &name)
{
    OpenQuery(m_context.dm, m_rows, compositionSql(m_context.dm, m_P));
    if (!name.isEmpty() && m_rows.isOpen()) LocateAndCount(m_rows, name, 1);
    DBTableSurVyr->setFocus();
}

void Tnew_vyrobni_sur::updateState()
{
    // A closed query counts as empty, which disables editing and deleting.
    const int rows = m_rows.isOpen() ? m_rows.recordCount() : 0;
    All0->setText(countText(rows));
    Currency value;
    // The value is summed in the database, not from the grid rows; if the sum fails the error is
    // shown and the field gets a default-constructed Currency.
    guarded([&] { value = compositionValue(m_context.dm, m_P); });
    NewPolMon->setValue(value);
    // Editing works on the current row only, so it is disabled when two or more rows are selected.
    ButUpravit->setEnabled(rows > 0 && DBTableSurVyr->selectedRowCount() < 2);
    ButVymazat->setEnabled(rows > 0);
    VsechnyPolozky->setEnabled(rows > 0);
    updateAccept();
}

bool Tnew_vyrobni_sur::canAccept() const
{
    // A product needs a non-blank name, a positive portion count, a composition whose summed value
    // is positive, and a chosen group with text.
    return !NewPolName->text().trimmed().isEmpty() && NewPolKs->value() > Currency() && NewPolMon->value() > Currency()
        && NewPolSkup->currentIndex() >= 0 && !NewPolSkup->currentText().isEmpty();
}

void Tnew_vyrobni_sur::updateAccept() { ButVlozit->setEnabled(canAccept()); }

// A raw material typed in by hand has no stock item (r.item stays 0), so PutVyrSurLine gives it
// the next free negative id within this product.
void Tnew_vyrobni_sur::newRawMaterial()
{
    stock::Tnew_surovina dialog(m_context.dm, m_context.prompter, this);
    stock::NewSurovinaSetup setup = stock::NewSurovinaSetup::compositionAdd();
    setup.vatIndex = Settings(m_context.dm.programFolder()).dphVyr();
    dialog.prepare(setup);
    if (run(dialog) == QDialog::Accepted) {
        NewPolPrijem r;
        r.name = dialog.itemName();
        r.ks = dialog.quantity();
        r.in_mon = times(dialog.quantity(), dialog.price());
        r.dph = dialog.vat();
        r.w = m_P;
        bool ok = false;
        guarded([&] { ok = PutVyrSurLine(m_context.dm, r); });
        // The grid is reloaded only when the row was written, and the new row is then selected by
        // name.
        if (ok) reopen(r.name);
    }
    DBTableSurVyr->setFocus();
}

// For each item picked from warehouse 0, the stock row is read again by the picker's condition,
// the quantity is asked for, and a row carrying the stock id is written; an item already in the
// composition is left unchanged by PutVyrSurLine.
void Tnew_vyrobni_sur::rawMaterialsFromStock()
{
    TDM &dm = m_context.dm;
    PickerRequest request;
    request.warehouse = 0;
    request.statement = dm.baseSql(0);
    const std::vector<PickedItem> picked = pickItems(request);
    for (const PickedItem &item : picked) {
        OpenQuery(dm, *dm.Qpom, dm.baseSql(0) + u" where "_s + item.condition);
        // A picked item that no longer matches is skipped.
        if (!dm.Qpom->isOpen() || dm.Qpom->isEmpty()) continue;
        const int id = static_cast<int>(dm.Qpom->result().asInteger(0));
        const QString name = dm.Qpom->text(1);
        const Currency stockKs = dm.Qpom->currency(2);
        const Currency price = dm.Qpom->currency(3);
        // Qpom is closed before the dialog and PutVyrSurLine, which reuses the same data set for
        // its own queries.
        dm.Qpom->close();
        stock::Tnew_surovina dialog(dm, m_context.prompter, this);
        dialog.prepare(stock::NewSurovinaSetup::compositionFromStock(name, stockKs, price));
        if (run(dialog) == QDialog::Accepted) {
            NewPolPrijem r;
            r.item = id;
            r.name = name;
            r.ks = dialog.quantity();
            r.in_mon = times(dialog.quantity(), dialog.price());
            r.w = m_P;
            // A failure is only shown; the loop goes on with the next picked item.
            guarded([&] { PutVyrSurLine(dm, r); });
        }
        // Reloaded after each item, accepted or not.
        reopen();
    }
    // Also closes Qpom when the last item was skipped with the query still open.
    dm.Qpom->close();
    DBTableSurVyr->setFocus();
}

void Tnew_vyrobni_sur::editRawMaterial()
{
    if (!m_rows.isOpen() || m_rows.isEmpty() || m_rows.eof()) return;
    const int id = static_cast<int>(m_rows.result().asInteger(0));
    const QString name = m_rows.text(1);
    const Currency ks = m_rows.currency(2);
    const Currency value = m_rows.currency(3);
    // The row holds a total, so the unit price is got back by dividing: a value of 100 for 4
    // portions gives 25; a zero quantity gives a zero price rather than a division by zero.
    const Currency unitPrice = ks == Currency() ? Currency() : Currency::fromDouble(value.toDouble() / ks.toDouble());
    stock::Tnew_surovina dialog(m_context.dm, m_context.prompter, this);
    // id > 0 marks a row taken from stock; rows typed in by hand carry negative ids.
    dialog.prepare(stock::NewSurovinaSetup::compositionEdit(id > 0, name, ks, unitPrice));
    if (run(dialog) == QDialog::Accepted) {
        NewPolPrijem r;
        r.name = dialog.itemName();
        r.ks = dialog.quantity();
        r.in_mon = times(dialog.quantity(), dialog.price());
        r.w = m_P;
        // A non-zero target makes PutVyrSurLine update the row with that id instead of inserting
        // one.
        r.target = id;
        bool ok = false;
        guarded([&] { ok = PutVyrSurLine(m_context.dm, r); });
        if (ok) reopen(r.name);
    }
}

void Tnew_vyrobni_sur::deleteSelected()
{
    if (!m_rows.isOpen() || m_rows.isEmpty()) return;
    if (m_context.prompter.message(u"** !! POZOR !! **\r\n\nChystáte se vymazat všechny vybrané suroviny z prodejního výrobku.\r\n\n"
                                   "Chcete je opravdu vymazat ?"_s,
                                   kWarning, Prompter::Icon::Warning, Prompter::Yes | Prompter::No, Prompter::Yes)
        == Prompter::Yes) {
        ResFields rows;
        // One condition per selected row, built from column 0, the id.
        CollectSelectedRows(*DBTableSurVyr, {0}, 0, rows);
        guarded([&] {
            // All selected rows are deleted in one transaction that is committed only after every
            // delete has run; a failing delete throws past the commit.
            Transaction t(m_context.dm.db());
            for (const QStringList &c : rows.conditions)
                m_context.dm.db().execute(u"delete from '%1prijem_sur_vyr.db' where pol_id = %2 and %3"_s.arg(m_context.dm.dataFolder())
                                              .arg(m_P)
                                              .arg(c.value(0)));
            t.commit();
        });
        reopen();
    }
    DBTableSurVyr->setFocus();
}

void Tnew_vyrobni_sur::deleteAll()
{
    if (m_context.prompter.message(u"** !! POZOR !! **\r\n\nChystáte se vymazat všechny suroviny z prodejního výrobku.\r\n\n"
                                   "Chcete je opravdu vymazat ?"_s,
                                   kWarning, Prompter::Icon::Warning, Prompter::Yes | Prompter::No, Prompter::Yes)
        == Prompter::Yes) {
        guarded([&] {
            // Only this product line's rows are removed; like every command here, the change lasts
            // only if the dialog is accepted, since done otherwise restores m_before.
            m_context.dm.db().execute(u"delete from '%1prijem_sur_vyr.db' where pol_id = %2"_s.arg(m_context.dm.dataFolder()).arg(m_P));
        });
        reopen();
    }
    DBTableSurVyr->setFocus();
}

void Tnew_vyrobni_sur::addGroup()
{
    guarded([&] {
        // The group editor works on m_groups; when a group was added, the list is refilled with
        // that group selected.
        const stock::EditSkupinaResult added = stock::EditSkupina(m_context.dm, m_context.prompter, m_groups, 2, stock::AddGroup);
        if (added.changed) fillGroups(added.name);
    });
}

void Tnew_vyrobni_sur::sortByColumn(int column, const QString &field)
{
    // Columns without a field cannot be sorted.
    if (field.isEmpty()) return;
    m_sort.sortField = field;
    // The column is kept so that closing the search panel can re-sort by it.
    m_sort.sortedColumn = QString::number(column);
    guarded([&] { SortGridByColumn(*DBTableSurVyr, m_sort, 0, compositionSql(m_context.dm, m_P)); });
}

void Tnew_vyrobni_sur::done(int result)
{
    TDM &dm = m_context.dm;
    // Any close but acceptance, including Escape and the window's close button, rewrites the
    // composition from the snapshot; updateState then recomputes the value from the restored rows.
    if (result != QDialog::Accepted) {
        // Closing without "Vl&ožit" leaves the composition as it was.
        guarded([&] { restoreComposition(dm, m_P, m_before); });
        updateState();
    }
    // Only an existing product line (m_P of at least 1) is checked: one left with no positive
    // value, for example one rejected after it opened with an empty composition, is offered for
    // deletion.
    if (m_P >= 1 && NewPolMon->value() <= Currency()) {
        if (m_context.prompter.message(u"** !! POZOR !! **\r\n\nNebyla nalezena žádná surovina k vybranému prodejnímu\r\n"
                                       "výrobku. Tento prodejní výrobek bude vymazán !\r\n\nChcete jej opravdu vymazat ?"_s,
                                       kWarning, Prompter::Icon::Warning, Prompter::Yes | Prompter::No, Prompter::Yes)
            != Prompter::Yes) {
            // The dialog stays open; what is put back now is what stands.
            guarded([&] { m_before = compositionSnapshot(dm, m_P); });
            // Returning without calling QDialog::done keeps the dialog open.
            return;
        }
        guarded([&] {
            // The product's receipt line and its composition rows that are not yet on a document
            // (0 in pr_id and prij_id) are deleted together.
            Transaction t(dm.db());
            dm.db().execute(u"delete from '%1prijem_hl_vozer.db' where pr_id = 0 and vozer_id = 2 and sur_id = %2"_s.arg(dm.dataFolder())
                                .arg(m_P));
            dm.db().execute(u"delete from '%1prijem_sur_vyr.db' where prij_id = 0 and pol_id = %2"_s.arg(dm.dataFolder()).arg(m_P));
            t.commit();
        });
        // Reported as rejected so the caller does not go on with a product that was just deleted.
        result = QDialog::Rejected;
    }
    LoadSaveLocationForm(this, QString(), 0, u"data"_s);
    QDialog::done(result);
}

bool Tnew_vyrobni_sur::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter on the VAT box accepts when Vložit is enabled; on the other fields it moves
            // focus on. The key is consumed either way, so the dialog's default button never fires
            // from these fields.
            if (watched == NewPolDPH && ButVlozit->isEnabled()) accept();
            else focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace merkant::documents
