/*
 * Helpers that set up and drive DBGrid screens: named field layouts bound onto a grid's columns
 * with matching number masks, sorting a query grid by reopening it with an order clause and
 * returning to the same record, colouring stock rows by quantity and price, collecting the
 * selected rows as SQL conditions, and filling combo boxes and icon lists. Most work only through
 * the grid's data set, moving its cursor; CollectSelectedRows and FillComboFromDataSet leave it on
 * a different record than before.
 */
#include "widgets/gridservices.h"

#include "storage/czechformat.h"
#include "storage/dataset.h"
#include "storage/settings.h"
#include "storage/sqlengine.h"
#include "storage/warehouse.h"
#include "widgets/dbgrid.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>

namespace merkant {

QStringList gridLayoutFields(int code)
{
    // Codes 0 to 2 and 10 to 12 share their layouts, differing only in the field prefix that
    // VozerLetter returns; any other unknown code gives an empty list.
    if (code >= 0 && code <= 2) {
        const QString x = VozerLetter(code);
        return {x + "_id", x + "_name", x + "_ks", x + "_in_mon", x + "_out_mon", x + "_dph", "min_ks", "max_ks"};
    }
    if (code >= 10 && code <= 12) {
        const QString x = VozerLetter(code - 10);
        return {x + "_id", x + "_name", x + "_ks", "rozdil", x + "_in_mon", "sm"};
    }
    switch (code) {
    case 3: return {"sur_id", "sur_name", "druh", "ks", "in_mon", "sm", "dph"};
    case 4: return {"sur_id", "sur_name", "ks", "out_mon", "sm", "dph"};
    case 5: return {"id", "firma", "jmeno", "prijmeni", "ico", "dic"};
    case 6: return {"id", "name", "in_mon", "out_mon", "ks", "ks_sk", "rozdil", "dph"};
    case 7: return {"id", "funkce", "jmeno", "prijmeni", "r_c", "ulice", "mesto", "psc"};
    case 8: return {"sur_name", "datum", "kod", "ks", "in_mon"};
    case 9: return {"sur_name", "datum", "kod", "ks", "in_mon", "out_mon", "sm"};
    default: return {};
    }
}

void setTitledColumns(DBGrid &grid, const std::vector<std::pair<const char *, int>> &columns)
{
    std::vector<GridColumn> cols;
    for (const auto &[title, width] : columns) {
        GridColumn c;
        c.title = QString::fromUtf8(title);
        c.width = width;
        // Every column but the second is right-aligned, so only the second title stays left.
        if (cols.size() != 1) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        cols.push_back(c);
    }
    grid.setColumns(cols);
}

void BindGridColumns(DBGrid &grid, int layoutCode)
{
    const QStringList names = gridLayoutFields(layoutCode);
    // Only as many columns as both sides have are bound: a grid of 5 columns with an 8-name layout
    // binds the first 5.
    const int n = std::min(grid.columnCountShown(), static_cast<int>(names.size()));
    for (int i = 0; i < n; ++i) {
        grid.setColumnFieldName(i, names[i]);
        // Each bound column also gets the mask its field name calls for, or an empty one.
        grid.setColumnDisplayMask(i, gridMaskForField(names[i]));
    }
}

bool SortGridByColumn(DBGrid &grid, SortState &state, int keyField, const QString &baseSql)
{
    DataSet *ds = grid.dataSet();
    // Only query data sets can be sorted this way, since their SQL is rebuilt and reopened.
    if (!ds || ds->kind() != DataSet::Kind::Query) return false;

    // The current record's key is read before reopening so the cursor can return to it afterwards.
    const QString keyValue = ds->isOpen() && !ds->eof() ? ds->text(keyField) : QString();
    const QString keyName = ds->fieldName(keyField);

    QString order;
    // First call: sort by the key field. A changed sortField: sort ascending by it. The same field
    // again: flip between ascending and descending.
    if (state.sortField.isEmpty()) {
        order = keyName;
        state.sortField = keyName;
    } else if (state.previousField != state.sortField) {
        order = state.sortField;
        state.direction.clear();
    } else {
        state.direction = state.direction.isEmpty() ? QStringLiteral(" DESC") : QString();
        order = state.sortField + QLatin1Char(' ') + state.direction;
    }
    // Without a sorted column recorded, the first column is marked.
    if (state.sortedColumn.isEmpty()) state.sortedColumn = QStringLiteral("0");
    state.previousField = state.sortField;

    ds->setSql(baseSql + QStringLiteral(" order by ") + order);
    ds->open();

    // All titles are reset to the normal style before the sorted one is made bold, so only one
    // stands out.
    for (int i = 0; i < grid.columnCountShown(); ++i) grid.setTitleStyle(i, false, kTitleColorNormal);
    bool ok = false;
    const int sorted = state.sortedColumn.toInt(&ok);
    if (ok) grid.setTitleStyle(sorted, true, kTitleColorSorted);

    // Returns to the record that was current before sorting, found by its key value.
    LocateAndCount(*ds, keyValue, keyField);
    return true;
}

namespace {

// A field value as a number the way the cell colouring reads it: no value
// counts as 0, a text must be a number.
bool readNumber(const ResultSet &rows, int row, int field, double *out)
{
    if (field < 0 || field >= rows.fieldCount()) return false;
    const QVariant &v = rows.valueAt(row, field);
    double d = 0;
    if (v.isNull()) d = 0;
    else if (v.typeId() == QMetaType::QString) {
        if (!cz::parseFloat(v.toString(), &d)) return false;
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
        d = v.toDouble();
    else
        return false;
    // Infinite and NaN values count as unreadable.
    if (!std::isfinite(d)) return false;
    *out = std::round(d * 10000.0) / 10000.0;
    return true;
}

} // namespace

bool ColorStockCell(const DataSet &data, int row, QColor &font, QColor &background, const QColor &normalBackground,
                    int priceField, int quantityField)
{
    // Rows outside the data set keep their colours and count as handled.
    if (data.isEmpty() || row < 0 || row >= data.recordCount()) return true;
    double quantity = 0;
    double price = 0;
    // An unreadable quantity or price leaves the colours untouched and reports false.
    if (!readNumber(data.result(), row, quantityField, &quantity) || !readNumber(data.result(), row, priceField, &price))
        return false;
    if (quantity < 0) {
        font = platformColor(kStockFontRed);
        // The background only changes when it is still the normal one, so a colour set earlier for
        // the cell is kept.
        if (background == normalBackground) background = platformColor(kStockBackgroundNegative);
    } else if (quantity == 0) {
        font = platformColor(kStockFontRed);
    } else if (price <= 0) {
        if (background == normalBackground) background = platformColor(kStockBackgroundNoPrice);
    }
    return true;
}

bool ColorStockCell(const DBGrid &grid, int row, QColor &font, QColor &background, const QColor &normalBackground,
                    int priceField, int quantityField)
{
    const DataSet *ds = grid.dataSet();
    if (!ds) return true;
    return ColorStockCell(*ds, row, font, background, normalBackground, priceField, quantityField);
}

void CollectSelectedRows(DBGrid &grid, const std::vector<int> &fields, int last, ResFields &out)
{
    out = ResFields();
    DataSet *ds = grid.dataSet();
    // Nothing to collect from an empty set: a condition on an empty value
    // would only ever match rows by accident.
    if (!ds || !ds->isOpen() || ds->isEmpty()) return;

    const std::vector<int> selected = grid.selectedRowsInOrder();
    // Fields up to index last are used: with last = 1 and three fields, conditions use the first
    // two.
    const int n = std::min(last + 1, static_cast<int>(fields.size()));
    auto collect = [&] {
        QStringList conditions;
        QStringList values;
        for (int i = 0; i < n; ++i) {
            const int f = fields[static_cast<size_t>(i)];
            const QString v = ds->text(f);
            conditions << ds->fieldName(f) + QStringLiteral(" = ") + sqlQuote(v);
            values << v;
        }
        out.conditions.push_back(conditions);
        out.values.push_back(values);
    };

    // Without a selection the current record is collected alone.
    if (selected.empty()) {
        out.count = 1;
        collect();
        return;
    }
    out.count = static_cast<int>(selected.size());
    // One notification at the end, not one per visited row.
    ds->disableControls();
    for (int row : selected) {
        // The cursor is moved to each selected row in picking order and stays on the last one.
        ds->setRecNo(row);
        collect();
    }
    ds->enableControls();
}

bool FillDphCombo(QComboBox &combo, int index, const Settings &settings)
{
    combo.clear();
    combo.addItem(QStringLiteral("0"));
    // The INI layer reads a missing file as empty; a file that is there but
    // cannot be opened is a failed read.
    QFile file(settings.filePath(SettingFile::Setup));
    // On a failed read the combo is left holding only the "0" item.
    if (file.exists() && !file.open(QIODevice::ReadOnly)) return false;
    file.close();
    combo.addItem(QString::number(settings.dphSn()));
    combo.addItem(QString::number(settings.dphZ()));
    // The index chooses among the three items: 0, then the two rates from the settings.
    combo.setCurrentIndex(index);
    return true;
}

bool FillComboFromDataSet(DataSet &data, QComboBox &combo, const QString &select)
{
    combo.clear();
    data.disableControls();
    // The cursor is left past the last record afterwards.
    data.first();
    while (!data.eof()) {
        combo.addItem(data.text(0));
        data.next();
    }
    data.enableControls();
    if (combo.count() == 0) return true;
    // With no wish, the first item is chosen; a wished text not found leaves nothing selected.
    if (select.isEmpty()) {
        combo.setCurrentIndex(0);
        return true;
    }
    combo.setCurrentIndex(-1);
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i) == select) combo.setCurrentIndex(i);
    return true;
}

bool TabIncSearch(const QWidget *form, DBGrid &grid, const QLineEdit &edit, ActiveTabInfo *tabs)
{
    int column = 0;
    // The sorted column is taken from the tab state only when the form is the active one;
    // otherwise the search runs on the first column.
    if (tabs && form && tabs->activeForm() == form) {
        if (const SortState *s = tabs->activeSortState()) {
            bool ok = false;
            const int c = s->sortedColumn.toInt(&ok);
            if (ok) column = c;
        }
    }
    DataSet *ds = grid.dataSet();
    const int field = grid.fieldOfColumn(column);
    // A column without a field, or a grid without data, means no search; the result is still true.
    if (ds && field >= 0) IncSearch(*ds, field, edit.text());
    return true;
}

bool FillIconList(QListWidget &view, const QStringList &lines, const std::vector<QIcon> &images, int imageIndex)
{
    view.setViewMode(QListView::IconMode);
    view.setIconSize(QSize(32, 32));
    view.clear();
    // All items share one icon; an index outside the list gives an empty icon.
    const QIcon icon = imageIndex >= 0 && imageIndex < static_cast<int>(images.size())
        ? images[static_cast<size_t>(imageIndex)] : QIcon();
    for (int i = 0; i < lines.size(); ++i) {
        auto *item = new QListWidgetItem(icon, lines[i], &view);
        // Each item remembers its line's position under kStateIndexRole.
        item->setData(kStateIndexRole, i);
    }
    return true;
}

} // namespace merkant
