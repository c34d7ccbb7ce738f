#pragma once

#include "storage/currency.h"

#include <QStyledItemDelegate>

namespace merkant::documents {

// Reads a counted quantity as typed ("8", "12,5", "1 234,5"); false for
// anything that is no number or lies outside what the stock can hold.
bool parseCount(const QString &text, Currency *out);

// Cells of the stocktaking grid drawn in bold; the counted column also edits
// through here. Text that is no number is refused: Enter and Tab keep the
// editor open, and leaving the cell otherwise keeps the stored count.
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
