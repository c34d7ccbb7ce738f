/*
 * Builds and runs a modal picker that lists one warehouse's stock rows from the shared query Qpom
 * and returns the rows the user selects as condition and id pairs. The constructor lays out the
 * header, the search panel, the grid and the buttons, binds the grid to Qpom and opens it with the
 * request's statement. Selection changes and content resets keep the take button in step through
 * updateTake. The button, Return or Enter, and a double click all accept, and each is guarded by
 * canTake. pickItems builds the picker inside a scope, so the destructor detaches the grid before
 * Qpom is closed.
 */
#include "documents/tseznam_surovin_prijem.h"

#include "stock/warehousepicture.h"
#include "storage/datamodule.h"
#include "storage/dberror.h"
#include "storage/prompter.h"
#include "storage/settings.h"
#include "storage/warehouse.h"
#include "widgets/screenparts.h"
#include "widgets/appcontext.h"
#include "widgets/dbgrid.h"
#include "widgets/gridservices.h"
#include "widgets/loadsavelocationform.h"
#include "widgets/searchpanel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace merkant::documents {

namespace {

// Grid column indices that match the column table built in the constructor: 3 is "Cena bez DPH", 4
// is "Cena / jed." and 5 is "DPH %".
constexpr int kPurchaseColumn = 3;
constexpr int kSaleColumn = 4;
constexpr int kVatColumn = 5;

} // namespace

Tseznam_surovin_prijem::Tseznam_surovin_prijem(AppContext &context, const PickerRequest &request, QWidget *parent)
    : QDialog(parent), m_context(context), m_request(request)
{
    setObjectName(QStringLiteral("seznam_surovin_prijem"));
    setWindowTitle(QStringLiteral("Výběr surovin ze skladu"));
    // The kind that normalizedKind returns is used for the Tag property, the warehouse label, the
    // pictures and the column binding.
    const int w = normalizedKind(request.warehouse);
    setProperty("Tag", w);
    // The VAT setting decides whether the VAT column is shown and which title the purchase column
    // gets.
    m_vat = Settings(context.dm.programFolder()).dphPl();

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Otevřený sklad:"), this));
    LabNameVozer = new QLabel(VozerNames(w), this);
    LabNameVozer->setObjectName(QStringLiteral("LabNameVozer"));
    QFont bold = LabNameVozer->font();
    bold.setBold(true);
    LabNameVozer->setFont(bold);
    LabNameVozer->setStyleSheet(QStringLiteral("color: blue"));
    header->addWidget(LabNameVozer, 1);
    stock::addWarehousePictures(this, header, w);
    layout->addLayout(header);

    auto *listLabel = new QLabel(QStringLiteral("&Seznam položek skladu"), this);
    layout->addWidget(listLabel);
    DBTableVozer = new DBGrid(this, QStringLiteral("DBTableVozer"));
    const std::pair<const char *, int> columns[] = {{"Kód", 60},          {"Název položky", 260}, {"Množství", 90},
                                                    {"Cena bez DPH", 90}, {"Cena / jed.", 90},    {"DPH %", 50}};
    std::vector<GridColumn> gridColumns;
    for (const auto &[title, width] : columns) {
        GridColumn c;
        c.title = QString::fromUtf8(title);
        c.width = width;
        // The size is read before the push, so it equals the index of the column being added.
        // Every column except index 1, the item name, is right-aligned.
        if (gridColumns.size() != 1) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        gridColumns.push_back(c);
    }
    DBTableVozer->setColumns(gridColumns);
    BindGridColumns(*DBTableVozer, w);
    DBTableVozer->setColumnVisible(kVatColumn, m_vat);
    // Without VAT the purchase column loses "Cena bez DPH" and carries the same title as the sale
    // column.
    if (!m_vat) DBTableVozer->setColumnTitle(kPurchaseColumn, QStringLiteral("Cena / jed."));
    DBTableVozer->setColumnVisible(kPurchaseColumn, request.purchasePrice);
    DBTableVozer->setColumnVisible(kSaleColumn, request.salePrice);
    DBTableVozer->setMultiSelect(true);
    DBTableVozer->setRowIndicator(true);
    DBTableVozer->setNormalBackground(platformColor(kGridBackground));
    // The field passed to ColorStockCell follows the price that is shown. A sale-only request
    // (purchasePrice false, salePrice true) colours rows by field 4.
    const int priceField = request.purchasePrice ? 3 : 4;
    // The hook fetches the data set on every call and draws nothing special once the grid has been
    // detached.
    DBTableVozer->setCellColorHook([this, priceField](int row, int, CellColors &colors) {
        if (DataSet *d = DBTableVozer->dataSet())
            ColorStockCell(*d, row, colors.font, colors.background, DBTableVozer->normalBackground(), priceField, 2);
    });
    listLabel->setBuddy(DBTableVozer);

    FindPan = new SearchPanel(DBTableVozer, this);
    FindPan->setSortState(&m_sort);
    layout->addWidget(FindPan);
    layout->addWidget(DBTableVozer, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButPrevzit = new QPushButton(QStringLiteral("&Převzít vybrané"), this);
    ButPrevzit->setObjectName(QStringLiteral("ButPrevzit"));
    // The button starts disabled, and updateTake at the end of the constructor enables it once
    // rows and a selection exist.
    ButPrevzit->setEnabled(false);
    // Because the buttons are not auto-default, Return is not passed to a button; keyPressEvent
    // handles it with the canTake check.
    ButPrevzit->setAutoDefault(false);
    ButZavrit = new QPushButton(QStringLiteral("&Zavřít"), this);
    ButZavrit->setObjectName(QStringLiteral("ButZavrit"));
    ButZavrit->setAutoDefault(false);
    buttons->addWidget(ButPrevzit);
    buttons->addWidget(ButZavrit);
    layout->addLayout(buttons);
    resize(640, 460);

    connect(ButPrevzit, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButZavrit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBTableVozer, &DBGrid::titleClicked, this, &Tseznam_surovin_prijem::sortByColumn);
    connect(DBTableVozer, &DBGrid::enterPressed, this, [this] {
        if (canTake()) accept();
    });
    connect(DBTableVozer, &DBGrid::doubleClicked, this, [this] {
        if (canTake()) accept();
    });
    connect(DBTableVozer->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tseznam_surovin_prijem::updateTake);

    // The sort state starts with the first column's field as the previous field.
    m_sort.previousField = DBTableVozer->columnFieldName(0);
    DataSet &pom = *context.dm.Qpom;
    DBTableVozer->setDataSet(&pom);
    // Opening the query or re-sorting it resets the content, so the button state is checked again
    // afterwards.
    connect(&pom, &DataSet::contentReset, this, &Tseznam_surovin_prijem::updateTake);
    // Qpom is left open here; it is closed only by pickItems after the dialog is gone.
    OpenQuery(context.dm, pom, request.statement);
    updateTake();
    // The call with -1 here pairs with the call with 0 in done().
    LoadSaveLocationForm(this, QString(), -1, QStringLiteral("data"));
}

Tseznam_surovin_prijem::~Tseznam_surovin_prijem()
{
    // Qpom belongs to the data module and outlives the dialog, so the grid is detached before it
    // is closed.
    DBTableVozer->setDataSet(nullptr);
}

void Tseznam_surovin_prijem::done(int result)
{
    // done runs for accept and for reject alike, so this call happens whichever way the dialog
    // closes, including Esc.
    LoadSaveLocationForm(this, QString(), 0, QStringLiteral("data"));
    QDialog::done(result);
}

bool Tseznam_surovin_prijem::canTake() const
{
    const DataSet *d = DBTableVozer->dataSet();
    // An open but empty query, a missing data set or an empty selection all make this false.
    return d && d->isOpen() && !d->isEmpty() && DBTableVozer->selectedRowCount() > 0;
}

void Tseznam_surovin_prijem::updateTake() { ButPrevzit->setEnabled(canTake()); }

std::vector<PickedItem> Tseznam_surovin_prijem::selectedItems() const
{
    ResFields rows;
    // Each PickedItem pairs the i-th row's condition with the first value collected for that same
    // row.
    CollectSelectedRows(*DBTableVozer, {0}, 0, rows);
    std::vector<PickedItem> out;
    for (size_t i = 0; i < rows.conditions.size(); ++i)
        out.push_back({rows.conditions[i].value(0), rows.values[i].value(0)});
    return out;
}

void Tseznam_surovin_prijem::sortByColumn(int column, const QString &field)
{
    // A title with no field name behind it is ignored.
    if (field.isEmpty()) return;
    m_sort.sortField = field;
    m_sort.sortedColumn = QString::number(column);
    try {
        // The sort is rebuilt from the request's statement. A DbError is reported and the dialog
        // stays open, and the button state is refreshed in both cases.
        SortGridByColumn(*DBTableVozer, m_sort, 0, m_request.statement);
    } catch (const DbError &e) {
        m_context.prompter.generalError(e.message());
    }
    updateTake();
}

void Tseznam_surovin_prijem::keyPressEvent(QKeyEvent *event)
{
    // Return and keypad Enter are consumed even when nothing can be taken, so they never reach
    // QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (canTake()) accept();
        return;
    }
    QDialog::keyPressEvent(event);   // Esc closes
}

std::vector<PickedItem> Tseznam_surovin_prijem::pickItems(AppContext &context, const PickerRequest &request, QWidget *parent,
                                                          const DialogRunner &runner)
{
    std::vector<PickedItem> chosen;
    {
        // Without a parent, the picker is centred on the main window.
        Tseznam_surovin_prijem picker(context, request, parent ? parent : context.mainWindow);
        // The runner can replace exec, for example in tests.
        const int result = runner ? runner(picker) : picker.exec();
        // canTake is checked again because an accepted result alone does not guarantee a
        // selection. The rows are read while the picker still exists.
        if (result == QDialog::Accepted && picker.canTake()) chosen = picker.selectedItems();
    }
    // The picker has been destroyed by this point and its grid detached, so Qpom can be closed.
    context.dm.Qpom->close();
    return chosen;
}

} // namespace merkant::documents
