#pragma once

// The shared services that work on widgets: grids, combo boxes and icon lists.
// The ones that need only data sets are in storage/services.h.

#include "storage/services.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace merkant {

class DBGrid;
class DataSet;
class Settings;

// Title colours of a sorted grid (platform colour values).
inline constexpr int kTitleColorNormal = 16768185;   // RGB 185, 220, 255
inline constexpr int kTitleColorSorted = 15921906;   // RGB 242, 242, 242

// Cell colours of stock rows (platform colour values).
inline constexpr int kStockFontRed = 255;                   // RGB 255, 0, 0
inline constexpr int kStockBackgroundNegative = 15790335;   // RGB 255, 240, 240
inline constexpr int kStockBackgroundNoPrice = 15985129;    // RGB 233, 233, 243

// The field names of a layout code, in column order; empty outside 0 to 12.
QStringList gridLayoutFields(int layoutCode);

// Columns with these titles and widths; the second column (the name) is
// left-aligned, the others right-aligned.
void setTitledColumns(DBGrid &grid, const std::vector<std::pair<const char *, int>> &columns);

// Binds column i of the grid to the i-th field of the layout; a code outside
// 0 to 12 leaves the grid untouched.
void BindGridColumns(DBGrid &grid, int layoutCode);

// Orders the grid's query by the column the caller put into the sort state
// (a second click on the same column toggles " DESC"), marks the sorted
// column's title and keeps the record that was current. Database errors are
// not caught.
bool SortGridByColumn(DBGrid &grid, SortState &state, int keyField, const QString &baseSql);

// Colours a stock cell of the given row: quantity below zero red text on light
// red, zero red text, positive with no price a lavender row. The background
// changes only while it is still the normal one. False, and nothing changed,
// when either field does not read as a number.
bool ColorStockCell(const DataSet &data, int row, QColor &font, QColor &background, const QColor &normalBackground,
                    int priceField, int quantityField);
bool ColorStockCell(const DBGrid &grid, int row, QColor &font, QColor &background, const QColor &normalBackground,
                    int priceField, int quantityField);

// Conditions and values of the grid's selected rows (in selection order), or
// of the current row when none is selected, for fields[0..last]. Conditions
// read field = 'value' with the value quoted for SQL. The data set is left on
// the last row visited.
void CollectSelectedRows(DBGrid &grid, const std::vector<int> &fields, int last, ResFields &out);

// "0", dph_sn and dph_z of the settings, then selects the index. False when the
// settings file exists but cannot be read.
bool FillDphCombo(QComboBox &combo, int index, const Settings &settings);

// Field 0 of every record; selects the last item equal to the text, nothing
// when no item is equal, item 0 when the text is empty. The data set is left
// after its last record.
bool FillComboFromDataSet(DataSet &data, QComboBox &combo, const QString &select);

// What TabIncSearch needs to know of the workspace's tabs.
class ActiveTabInfo {
public:
    virtual ~ActiveTabInfo() = default;
    // The form hosted on the active tab, none on the start page.
    virtual const QWidget *activeForm() const = 0;
    // The sort state of the active tab's entry, none when it has no grid.
    virtual SortState *activeSortState() = 0;
};

// IncSearch with the edit's text in the grid's sorted column when the form is
// the active tab's, else in column 0.
bool TabIncSearch(const QWidget *form, DBGrid &grid, const QLineEdit &edit, ActiveTabInfo *tabs);

// The data role that holds an icon-list item's line position.
inline constexpr int kStateIndexRole = Qt::UserRole + 1;

// Shows the lines as large icons with the given image; each item keeps its
// line's position under kStateIndexRole.
bool FillIconList(QListWidget &view, const QStringList &lines, const std::vector<QIcon> &images, int imageIndex);

} // namespace merkant
