#pragma once

#include "storage/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

namespace merkant {

class Prompter;

// Colours are kept as the program has always written them: a platform colour
// value with red in the low byte and blue in the high byte (16768185 is
// RGB 185, 220, 255).
QColor platformColor(int value);
int platformColorValue(const QColor &color);

// How grids show numbers: money as the currency fields always did, with
// thousands separators, two decimals and the currency; quantities with
// thousands separators and at most four decimals.
inline constexpr const char16_t *kMoneyMask = u",0.00 Kč;-,0.00 Kč";
inline constexpr const char16_t *kQuantityMask = u",0.####;-,0.####";

// The mask a grid uses for a field of that name when its column sets none:
// money for prices and amounts (in_mon, x_out_mon, sm), quantities for
// stocks, limits and differences (ks, x_ks, min_ks, rozdil); empty otherwise.
QString gridMaskForField(const QString &fieldName);

// One column of a data-aware grid, bound to a field of the data set by name.
struct GridColumn {
    QString fieldName;
    QString title;
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    bool readOnly = true;
    bool titleBold = false;
    int titleColor = -1;   // platform colour value, -1 for the style's own
    // The display mask of the column's numbers (storage/displaymask.h); when
    // empty, money columns of the table show as money, other numbers as typed.
    QString displayMask = QString();
};

// Colours of one cell, handed to the grid's colouring hook: it starts with
// the grid's normal colours and the hook changes what it wants.
struct CellColors {
    QColor font;
    QColor background;
};

// The Qt model over a data set. Values are read from the data set's rows on
// demand; the model resets only when the data set's rows are replaced.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using ColorHook = std::function<void(int row, int column, CellColors &colors)>;

    explicit DataSetModel(QObject *parent = nullptr);

    void setDataSet(DataSet *data);
    DataSet *dataSet() const { return m_data; }

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }
    GridColumn &column(int index) { return m_columns.at(static_cast<size_t>(index)); }
    // Tells views that titles changed after column(i) was edited.
    void titlesChanged();
    // The data set's field index shown in a column, -1 when it has no such field.
    int fieldOfColumn(int column) const;

    void setColorHook(ColorHook hook) { m_colorHook = std::move(hook); }
    void setNormalColors(const QColor &font, const QColor &background);
    const QColor &normalBackground() const { return m_normalBackground; }
    CellColors cellColors(int row, int column) const;

    // Cells of columns that are not read-only can be edited (table data sets only).
    void setEditable(bool on) { m_editable = on; }

    // Row shown with the indicator in the vertical header; -1 for none.
    void setIndicatorRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // Writing an edited value failed; the message is the engine's.
    void editFailed(const QString &message);

private:
    void onContentReset();
    void onCurrentChanged(int row);
    void resolveFields() const;

    QPointer<DataSet> m_data;
    std::vector<GridColumn> m_columns;
    mutable std::vector<int> m_fields;
    mutable bool m_fieldsResolved = false;
    ColorHook m_colorHook;
    QColor m_normalFont;
    QColor m_normalBackground;
    int m_indicatorRow = -1;
    bool m_editable = false;
};

// The data-aware grid: shows a data set through DataSetModel. Its current
// row is the data set's cursor: moving either moves the other. Titles can be
// clicked, rows selected one or several at a time (kept in the order the user
// selected them), chosen columns of table data sets edited in place (the row
// is written when the cursor leaves it; Escape cancels), and cells coloured
// by a hook.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr, const QString &name = QString());

    void setDataSet(DataSet *data);
    DataSet *dataSet() const { return m_model->dataSet(); }
    DataSetModel *gridModel() const { return m_model; }

    // Columns and their look.
    void setColumns(std::vector<GridColumn> columns);
    int columnCountShown() const { return static_cast<int>(m_model->columns().size()); }
    const GridColumn &gridColumn(int index) const { return m_model->columns().at(static_cast<size_t>(index)); }
    QString columnFieldName(int index) const;
    // Binding a column to another field keeps its title and look.
    void setColumnFieldName(int index, const QString &fieldName);
    void setColumnTitle(int index, const QString &title);
    void setColumnDisplayMask(int index, const QString &mask);
    // The width a column needs to show its whole title.
    int titleWidth(int index) const;
    void setColumnVisible(int index, bool visible);
    void setColumnWidth(int index, int width);
    void setColumnAlignment(int index, Qt::Alignment alignment);
    void setColumnReadOnly(int index, bool readOnly);
    void setTitleStyle(int index, bool bold, int platformColor);
    // The data set's field index of a column, -1 when the column or field is missing.
    int fieldOfColumn(int column) const { return m_model->fieldOfColumn(column); }

    // Colouring: the hook gets each painted cell's row and column with the
    // normal colours and may change them.
    void setCellColorHook(DataSetModel::ColorHook hook);
    // The normal background (the window colour unless set).
    void setNormalBackground(const QColor &color);
    QColor normalBackground() const;

    // Row selection: several rows with Ctrl and Shift when on. Turning it on
    // starts with nothing selected; moving the cursor in code selects nothing.
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    // Selected rows in the order the user selected them.
    std::vector<int> selectedRowsInOrder() const { return m_selectionOrder; }
    int selectedRowCount() const { return static_cast<int>(m_selectionOrder.size()); }
    // Selects a row as a click would (add: as with Ctrl).
    void selectGridRow(int row, bool add);
    void clearRowSelection();

    // The small marker column at the left showing the current row.
    void setRowIndicator(bool on);

    // In-place editing: only for table data sets and columns not read-only.
    void setEditingAllowed(bool on);
    // Writes a pending edit; false (and editFailed) when the engine refused.
    bool postEdit();
    void cancelEdit();
    // Where editing errors are shown; none just emits editFailed.
    void setPrompter(Prompter *prompter) { m_prompter = prompter; }

signals:
    void titleClicked(int column, const QString &fieldName);
    // Every key press reaches this first; a receiver that accepts the event
    // keeps the grid from handling it.
    void keyPressed(QKeyEvent *event);
    // Space, Enter (Return) and Delete; when something listens the grid does
    // nothing else with the key.
    void spacePressed();
    void enterPressed();
    void deletePressed();
    // The focus went to a widget outside the grid (not to its cell editor).
    void focusLeft();
    void editFailed(const QString &message);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyboardSearch(const QString &) override {}

private:
    void followCursor(int row);
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void onContentReset();
    void applyColumnLook();
    void reportEditError(const QString &message);

    DataSetModel *m_model;
    QPointer<DataSet> m_connected;
    Prompter *m_prompter = nullptr;
    bool m_syncing = false;
    bool m_multiSelect = false;
    bool m_editingAllowed = false;
    std::vector<int> m_selectionOrder;
    std::vector<char> m_isSelected;
};

} // namespace merkant
