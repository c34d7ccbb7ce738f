#pragma once

#include "storage/currency.h"

#include <QStyledItemDelegate>

namespace merkant::documents {

// Reads a counted quantity by the program's number rule ("8", "12,5",
// "1 234,5"); false for anything that is no number or lies outside the
// number fields' range.
bool parseCount(const QString &text, Currency *out);

// Cells of the stocktaking grid drawn in bold; the counted column also edits
// through here, in the program's number field. Text that is no number (or an
// emptied cell) is refused: Enter and Tab keep the editor open, and leaving
// the cell otherwise keeps the stored count.
class InventuraCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit InventuraCellDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    // A text that is no number was typed and not stored.
    void refused(const QString &text) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;
};

} // namespace merkant::documents
