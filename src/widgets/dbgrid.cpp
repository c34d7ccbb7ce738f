/*
 * Puts a DataSet on screen as a Qt table. DataSetModel reads each cell from the data set's current
 * result when asked, formats numbers with the column's display mask and writes in-place edits back
 * through the data set. DBGrid is the QTableView that owns the model, sizes and hides columns from
 * their GridColumn records, and keeps its current row and the data set's cursor in step. Both
 * listen to the data set's contentReset and currentChanged signals, the model connected first.
 * m_syncing stops cursor and view from chasing each other, and m_isSelected with m_selectionOrder
 * mirror the selection model so selected rows come back in the order they were picked.
 */
#include "widgets/dbgrid.h"

#include "storage/czechformat.h"
#include "storage/dataset.h"
#include "storage/dberror.h"
#include "storage/displaymask.h"
#include "storage/prompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QStyle>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace merkant {

QColor platformColor(int value)
{
    // Each colour takes one byte of the value, red lowest: platformColor(255) is pure red and
    // platformColor(0xFF0000) pure blue; platformColorValue packs them back the same way.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int platformColorValue(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString gridMaskForField(const QString &fieldName)
{
    // The match ignores case, so "X_IN_MON" counts as money; money is tested before quantities,
    // and a name matching neither gets an empty mask, which leaves the column's numbers as typed.
    const QString f = fieldName.toLower();
    if (f == u"sm" || f.endsWith(u"in_mon") || f.endsWith(u"out_mon")) return QString::fromUtf16(kMoneyMask);
    if (f == u"rozdil" || f == u"ks" || f.endsWith(u"_ks") || f == u"ks_sk") return QString::fromUtf16(kQuantityMask);
    return QString();
}

// ---------------------------------------------------------------- model

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(DataSet *data)
{
    // The whole swap sits inside one reset so views never ask for rows of the old data set through
    // the new one.
    beginResetModel();
    // The old data set is disconnected first, so switching back and forth never leaves two live
    // connections to the same source.
    if (m_data) disconnect(m_data, nullptr, this, nullptr);
    m_data = data;
    // Cached field indices belong to the old data set's fields and are rebuilt on next use; the
    // indicator is cleared as its row number meant nothing in the new data.
    m_fieldsResolved = false;
    m_indicatorRow = -1;
    if (data) {
        connect(data, &DataSet::contentReset, this, &DataSetModel::onContentReset);
        connect(data, &DataSet::currentChanged, this, &DataSetModel::onCurrentChanged);
    }
    endResetModel();
}

void DataSetModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_fieldsResolved = false;
    endResetModel();
}

// titlesChanged follows edits made through column(i); a changed fieldName or mask also changes the
// cells, so besides the header the whole cell range is repainted.
void DataSetModel::titlesChanged()
{
    // A column may have been bound to another field, so the cached indices are dropped.
    m_fieldsResolved = false;
    if (!m_columns.empty()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0 && !m_columns.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Builds the column-to-field cache lazily: it runs at most once between invalidations (setDataSet,
// setColumns, titlesChanged, a content reset), and columns without a field name or with a name the
// data set lacks keep -1.
void DataSetModel::resolveFields() const
{
    if (m_fieldsResolved) return;
    m_fields.assign(m_columns.size(), -1);
    if (m_data) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (!m_columns[i].fieldName.isEmpty()) m_fields[i] = m_data->fieldIndex(m_columns[i].fieldName);
    }
    m_fieldsResolved = true;
}

int DataSetModel::fieldOfColumn(int column) const
{
    // Out-of-range columns answer -1 without touching the cache, so m_fields is indexed only
    // within m_columns' size.
    if (column < 0 || column >= columnCount()) return -1;
    resolveFields();
    return m_fields[static_cast<size_t>(column)];
}

void DataSetModel::setNormalColors(const QColor &font, const QColor &background)
{
    m_normalFont = font;
    m_normalBackground = background;
}

CellColors DataSetModel::cellColors(int row, int column) const
{
    CellColors colors{m_normalFont, m_normalBackground};
    // The hook only sees real rows of an attached data set; everything else keeps the normal
    // colours.
    if (m_colorHook && m_data && row >= 0 && row < rowCount()) m_colorHook(row, column, colors);
    return colors;
}

void DataSetModel::setIndicatorRow(int row)
{
    // Only the old and the new header sections are repainted, not the whole header; a row outside
    // the current row count is stored but nothing is repainted for it.
    if (row == m_indicatorRow) return;
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A closed data set shows as empty rather than reading rows it does not have.
    if (parent.isValid() || !m_data || !m_data->isOpen()) return 0;
    return m_data->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against rowCount, which is 0 for a closed data set, so no cell is read
    // from a closed one.
    if (!index.isValid() || !m_data || index.row() >= rowCount()) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int field = fieldOfColumn(index.column());
        if (field < 0) return QVariant();
        const ResultSet &rows = m_data->result();
        const QVariant &v = rows.valueAt(index.row(), field);
        // The editor gets the plain number; the cell shows it with its mask.
        if (role == Qt::EditRole || v.isNull()) return rows.textAt(index.row(), field);
        QString mask = m_columns[static_cast<size_t>(index.column())].displayMask;
        // Without a column mask, a Money field still gets the money mask; other types fall through
        // to their plain text.
        if (mask.isEmpty() && rows.field(field).type == ColType::Money) mask = QString::fromUtf16(kMoneyMask);
        if (mask.isEmpty()) return rows.textAt(index.row(), field);
        double d = 0;
        // A text value that cannot be read as a number is shown unchanged instead of as a masked
        // 0; one that parses is formatted from numberAt like a numeric value.
        if (v.typeId() == QMetaType::QString && !cz::parseFloat(v.toString(), &d)) return v.toString();
        return formatMask(rows.numberAt(index.row(), field), mask);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[static_cast<size_t>(index.column())].alignment);
    case Qt::ForegroundRole:
        if (!m_colorHook) return QVariant();
        return cellColors(index.row(), index.column()).font;
    case Qt::BackgroundRole:
        if (!m_colorHook) return QVariant();
        return cellColors(index.row(), index.column()).background;
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Only the indicator row gets the marker text; every other vertical section stays blank.
        if (role == Qt::DisplayRole) return section == m_indicatorRow ? QStringLiteral("\u25B8") : QString();
        return QVariant();
    }
    if (section < 0 || section >= columnCount()) return QVariant();
    const GridColumn &c = m_columns[static_cast<size_t>(section)];
    switch (role) {
    case Qt::DisplayRole: return c.title;
    case Qt::FontRole: {
        if (!c.titleBold) return QVariant();
        QFont f;
        f.setBold(true);
        return f;
    }
    // titleColor -1 leaves the background to the style.
    case Qt::BackgroundRole: return c.titleColor >= 0 ? QVariant(platformColor(c.titleColor)) : QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alignment);
    default: return QVariant();
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when every condition holds: editing switched on, a table data set, a
    // column not marked read-only and a column bound to a field that exists.
    if (index.isValid() && m_editable && m_data && m_data->kind() == DataSet::Kind::Table
        && !m_columns[static_cast<size_t>(index.column())].readOnly && fieldOfColumn(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Going through flags() first means that past this line the data set exists and the column's
    // field index is at least 0.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int field = fieldOfColumn(index.column());
    QVariant stored = value;
    const ColType type = m_data->result().field(field).type;
    // Only non-empty text aimed at a number field is parsed; empty text and values of other types
    // are written as they come.
    if ((type == ColType::Integer || type == ColType::Float || type == ColType::Money) && value.typeId() == QMetaType::QString
        && !value.toString().trimmed().isEmpty()) {
        // The same rule as every number field: what is no number is refused,
        // never written as 0 or as text into a number column.
        const QString text = value.toString();
        const std::optional<Currency> number = parseCzechNumber(text);
        // raw() carries four decimal places here, so the limit is 999 999 999 and an integer
        // column refuses any raw value not divisible by 10000: 2,5 is refused there while 3
        // becomes raw 30000 and is stored as 3.
        static constexpr Currency kLimit = Currency::fromRaw(999'999'999LL * 10000);
        if (!number || *number > kLimit || *number < -kLimit
            || (type == ColType::Integer && number->raw() % 10000 != 0)) {
            emit editFailed(u"\u201e%1\u201c není platné číslo.\r\nZadejte číslo s desetinnou čárkou v rozsahu -999 999 999 až 999 999 999."_s
                                .arg(text.trimmed()));
            return false;
        }
        // Integer fields get the whole number as qint64, float and money fields a double.
        stored = type == ColType::Integer ? QVariant(static_cast<qint64>(number->raw() / 10000)) : QVariant(number->toDouble());
    }
    try {
        // The edited cell's row becomes current first; that writes the row left.
        if (m_data->recNo() != index.row()) m_data->setRecNo(index.row());
        // If moving the cursor did not land on the edited row, nothing is written, so the value
        // can never land in a different record.
        if (m_data->recNo() != index.row()) return false;
        m_data->setValue(field, stored);
    } catch (const DbError &e) {
        // Engine refusals are passed on as editFailed and the view keeps its old cell value.
        emit editFailed(e.message());
        return false;
    }
    return true;
}

void DataSetModel::onContentReset()
{
    // The data set replaced its rows: row count, field indices and the indicator are all stale, so
    // the model resets wholesale.
    beginResetModel();
    m_fieldsResolved = false;
    m_indicatorRow = -1;
    endResetModel();
}

void DataSetModel::onCurrentChanged(int row)
{
    // The current row's values may have changed (editing); repaint just that row.
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---------------------------------------------------------------- grid

DBGrid::DBGrid(QWidget *parent, const QString &name) : QTableView(parent), m_model(new DataSetModel(this))
{
    // Without a name the object name is left as Qt sets it.
    if (!name.isEmpty()) setObjectName(name);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays off until setEditingAllowed turns it on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Rows all have one height; a fixed vertical header keeps large data sets cheap.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font, plus a small padding, and is the same for every row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The indicator column is hidden until setRowIndicator shows it.
    verticalHeader()->setVisible(false);
    // The model's normal colours start as the palette's text and base, which the colour hook
    // receives for each cell.
    m_model->setNormalColors(palette().color(QPalette::Text), palette().color(QPalette::Base));

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit titleClicked(column, columnFieldName(column)); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DBGrid::onSelectionChanged);
    connect(m_model, &DataSetModel::editFailed, this, &DBGrid::reportEditError);
}

void DBGrid::setDataSet(DataSet *data)
{
    // m_connected is a QPointer, so a data set deleted meanwhile is not disconnected through a
    // dangling pointer.
    if (m_connected) disconnect(m_connected, nullptr, this, nullptr);
    m_model->setDataSet(data);
    m_connected = data;
    // Connected after the model, so the model has reset when the grid follows.
    if (data) {
        connect(data, &DataSet::contentReset, this, &DBGrid::onContentReset);
        connect(data, &DataSet::currentChanged, this, &DBGrid::followCursor);
    }
    // Run once by hand so selection bookkeeping, column look and current row match the new data
    // set at once.
    onContentReset();
}

void DBGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
    applyColumnLook();
    // New columns reset the model, which drops the view's selection, so the selection bookkeeping
    // is rebuilt too.
    onContentReset();
}

QString DBGrid::columnFieldName(int index) const
{
    if (index < 0 || index >= columnCountShown()) return QString();
    return gridColumn(index).fieldName;
}

void DBGrid::setColumnFieldName(int index, const QString &fieldName)
{
    if (index < 0 || index >= columnCountShown()) return;
    // The index is checked above, so column()'s at() never throws here.
    m_model->column(index).fieldName = fieldName;
    m_model->titlesChanged();
}

void DBGrid::setColumnTitle(int index, const QString &title)
{
    if (index < 0 || index >= columnCountShown()) return;
    m_model->column(index).title = title;
    m_model->titlesChanged();
}

void DBGrid::setColumnDisplayMask(int index, const QString &mask)
{
    if (index < 0 || index >= columnCountShown()) return;
    m_model->column(index).displayMask = mask;
    m_model->titlesChanged();
}

int DBGrid::titleWidth(int index) const
{
    if (index < 0 || index >= columnCountShown()) return 0;
    const GridColumn &c = gridColumn(index);
    QFont font = horizontalHeader()->font();
    if (c.titleBold) font.setBold(true);
    // The header's margins on both sides and room for the sort arrow.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    const int arrow = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, horizontalHeader());
    // Example: a title 50 px wide with a 4 px header margin and a 16 px mark gives 50 + 8 + 16 + 4
    // = 78.
    return QFontMetrics(font).horizontalAdvance(c.title) + 2 * margin + arrow + 4;
}

void DBGrid::setColumnVisible(int index, bool visible)
{
    if (index < 0 || index >= columnCountShown()) return;
    m_model->column(index).visible = visible;
    // The flag is kept in the column record so applyColumnLook restores it after each content
    // reset.
    setColumnHidden(index, !visible);
}

void DBGrid::setColumnWidth(int index, int width)
{
    if (index < 0 || index >= columnCountShown()) return;
    m_model->column(index).width = width;
    // The asked width is stored as given but the section is never made narrower than its title.
    horizontalHeader()->resizeSection(index, std::max(width, titleWidth(index)));
}

void DBGrid::setColumnAlignment(int index, Qt::Alignment alignment)
{
    if (index < 0 || index >= columnCountShown()) return;
    m_model->column(index).alignment = alignment;
    m_model->titlesChanged();
}

void DBGrid::setColumnReadOnly(int index, bool readOnly)
{
    if (index < 0 || index >= columnCountShown()) return;
    // Nothing is repainted: flags() reads this the next time an edit starts.
    m_model->column(index).readOnly = readOnly;
}

void DBGrid::setTitleStyle(int index, bool bold, int color)
{
    if (index < 0 || index >= columnCountShown()) return;
    GridColumn &c = m_model->column(index);
    c.titleBold = bold;
    c.titleColor = color;
    // Only this header section is repainted; the cells do not depend on the title style.
    emit m_model->headerDataChanged(Qt::Horizontal, index, index);
}

void DBGrid::setCellColorHook(DataSetModel::ColorHook hook)
{
    m_model->setColorHook(std::move(hook));
    // A new hook changes colours without any model signal, so the visible cells are repainted by
    // hand.
    viewport()->update();
}

void DBGrid::setNormalBackground(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
    // Palette base and the model's normal background are kept equal; ColorStockCell compares the
    // cell's background with the normal one to tell whether it may still change it.
    m_model->setNormalColors(p.color(QPalette::Text), color);
    viewport()->update();
}

QColor DBGrid::normalBackground() const { return m_model->normalBackground(); }

void DBGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    // ExtendedSelection is what gives Ctrl and Shift their row-adding behaviour.
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // The single-row highlight that followed the cursor is no choice of the user's.
    if (on) clearRowSelection();
}

void DBGrid::selectGridRow(int row, bool add)
{
    if (row < 0 || row >= m_model->rowCount()) return;
    QItemSelectionModel::SelectionFlags f = QItemSelectionModel::Rows;
    // add only extends the selection in multi-select mode; otherwise the row replaces the
    // selection.
    f |= add && m_multiSelect ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    // The current column is kept so the cell cursor does not jump to the first column.
    const QModelIndex idx = m_model->index(row, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(idx, f);
}

void DBGrid::clearRowSelection() { selectionModel()->clearSelection(); }

void DBGrid::setRowIndicator(bool on)
{
    verticalHeader()->setVisible(on);
    // The width is only fixed when shown; hiding leaves it as it was.
    if (on) verticalHeader()->setFixedWidth(14);
}

void DBGrid::setEditingAllowed(bool on)
{
    m_editingAllowed = on;
    m_model->setEditable(on);
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

bool DBGrid::postEdit()
{
    DataSet *ds = dataSet();
    // With no pending edit there is nothing to write, which counts as success.
    if (!ds || ds->state() != DataSet::State::Edit) return true;
    try {
        ds->post();
    } catch (const DbError &e) {
        reportEditError(e.message());
        return false;
    }
    return true;
}

void DBGrid::cancelEdit()
{
    // Cancelling is passed to the data set unconditionally; with no data set it does nothing.
    if (DataSet *ds = dataSet()) ds->cancel();
}

void DBGrid::reportEditError(const QString &message)
{
    emit editFailed(message);
    // The prompter is optional: without one the error only goes out as the signal.
    if (m_prompter) m_prompter->generalError(message);
}

void DBGrid::followCursor(int row)
{
    const int rows = m_model->rowCount();
    // m_syncing is set while the view itself moves the cursor (currentChanged), so the data set's
    // echo is ignored; an empty grid has no row to follow.
    if (m_syncing || rows == 0) return;
    // After the last record the grid stays on the last row, as it shows it.
    const int r = std::clamp(row, 0, rows - 1);
    m_model->setIndicatorRow(r);
    // Already on that row: the indicator is updated above, but selection and scrolling are left
    // alone.
    if (currentIndex().isValid() && currentIndex().row() == r) return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < columnCountShown() - 1 && isColumnHidden(column)) ++column;
    const QModelIndex idx = m_model->index(r, column);
    m_syncing = true;
    // A grid without selection (edited cell by cell) only moves its current cell.
    const auto flags = m_multiSelect || selectionMode() == QAbstractItemView::NoSelection
        ? QItemSelectionModel::NoUpdate
        : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(idx, flags);
    m_syncing = false;
    // Scrolling happens after the flag is cleared; it moves nothing but the view.
    scrollTo(idx);
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class updates the view first so the new cell is current before the data set is
    // asked to follow.
    QTableView::currentChanged(current, previous);
    DataSet *ds = dataSet();
    if (m_syncing || !current.isValid() || !ds) return;
    m_model->setIndicatorRow(current.row());
    // The data set is already on that row, typically because followCursor put the view there.
    if (ds->recNo() == current.row()) return;
    m_syncing = true;
    try {
        // Leaving a row with a pending edit writes it, so this can throw when the engine refuses
        // the row.
        ds->setRecNo(current.row());
    } catch (const DbError &e) {
        // The edited row could not be written: stay on it.
        m_syncing = false;
        reportEditError(e.message());
        // The view is still inside its own current-change handling, so moving it back is deferred
        // until control returns to the event loop; by then the cursor still stands on the
        // unwritten row.
        QTimer::singleShot(0, this, [this] {
            if (DataSet *d = dataSet()) followCursor(d->recNo());
        });
        return;
    }
    m_syncing = false;
}

void DBGrid::onContentReset()
{
    // Row numbers from before the reset mean nothing now; m_isSelected is sized to the new row
    // count so onSelectionChanged stays within range.
    m_selectionOrder.clear();
    m_isSelected.assign(static_cast<size_t>(m_model->rowCount()), 0);
    applyColumnLook();
    if (DataSet *ds = dataSet()) followCursor(ds->recNo());
}

void DBGrid::applyColumnLook()
{
    const auto &cols = m_model->columns();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        setColumnHidden(i, !cols[static_cast<size_t>(i)].visible);
        // Never narrower than the title, so neighbouring titles do not run together.
        const int width = std::max(cols[static_cast<size_t>(i)].width, titleWidth(i));
        // Sections already at the right width are left untouched to avoid needless relayouts.
        if (horizontalHeader()->sectionSize(i) != width) horizontalHeader()->resizeSection(i, width);
    }
}

void DBGrid::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Ranges reported by the selection model are clamped to the rows the bookkeeping knows.
    const auto rows = static_cast<int>(m_isSelected.size());
    bool removed = false;
    for (const QItemSelectionRange &r : deselected) {
        for (int row = std::max(0, r.top()); row <= std::min(r.bottom(), rows - 1); ++row) {
            // A row counts as dropped only when no other range still selects it.
            if (m_isSelected[static_cast<size_t>(row)] && !selectionModel()->isRowSelected(row, QModelIndex())) {
                m_isSelected[static_cast<size_t>(row)] = 0;
                removed = true;
            }
        }
    }
    if (removed)
        std::erase_if(m_selectionOrder, [this](int row) { return !m_isSelected[static_cast<size_t>(row)]; });
    for (const QItemSelectionRange &r : selected) {
        for (int row = std::max(0, r.top()); row <= std::min(r.bottom(), rows - 1); ++row) {
            // A row already recorded is not appended again, so the order list holds each row once.
            if (!m_isSelected[static_cast<size_t>(row)]) {
                m_isSelected[static_cast<size_t>(row)] = 1;
                m_selectionOrder.push_back(row);
            }
        }
    }
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // Ignored first so a keyPressed receiver claims the key by accepting it; otherwise the event
    // is accepted again and handled here.
    event->ignore();
    emit keyPressed(event);
    if (event->isAccepted()) return;
    event->accept();

    // The grid only consumes Space, Enter or Delete when a receiver is connected; unwatched keys
    // fall through to normal table navigation.
    auto listened = [this](auto signal) { return isSignalConnected(QMetaMethod::fromSignal(signal)); };
    switch (event->key()) {
    case Qt::Key_Space:
        // Only a bare Space counts, so Ctrl+Space and the like keep their table meaning.
        if (event->modifiers() == Qt::NoModifier && listened(&DBGrid::spacePressed)) {
            emit spacePressed();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (listened(&DBGrid::enterPressed)) {
            emit enterPressed();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (listened(&DBGrid::deletePressed)) {
            emit deletePressed();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape cancels a pending edit; when nothing is being edited the key goes on to the
        // table.
        if (DataSet *ds = dataSet(); ds && ds->state() == DataSet::State::Edit) {
            ds->cancel();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // Focus taken by a popup is temporary and does not count as leaving.
    if (event->reason() == Qt::PopupFocusReason) return;
    // The cell editor is a child: moving into it is not leaving the grid.
    QWidget *next = QApplication::focusWidget();
    // A null focus widget, for instance when the whole window loses focus, still counts as
    // leaving.
    if (next && (next == this || isAncestorOf(next))) return;
    emit focusLeft();
}

} // namespace merkant
